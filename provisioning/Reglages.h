#pragma once

#include <optional>
#include <string>

#include "provisioning/Commun.h"
#include "provisioning/Entree.h"
#include "provisioning/Plateforme.h"

struct Execution;

// The run's two settings: given on standard input, recorded in the Credential Manager, or said
// missing with how to record or give them.

// No setting given on standard input: the window, and the unattended mode without /entree.
const ReglagesDonnes& AucunReglageDonne();

// A setting, given or recorded; nothing when neither.
LectureReglage LireReglage(Execution& e, const char* reglage);
// A setting for an operation that asks nobody: into cible, or its line and false.
bool LireReglageSansDemande(Execution& e, const char* reglage, std::string& cible);
// The lines that name a setting that cannot be read, and how to record or give it.
void DireReglageManquant(Suivi& suivi, const std::string& reglage, bool inaccessible);
// Copies rather than moves: a short string's move leaves its characters in the source.
void Prendre(std::optional<std::string>& source, std::string& cible);
