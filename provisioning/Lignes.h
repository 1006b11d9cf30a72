#pragma once

#include <string>

#include "provisioning/Commun.h"
#include "provisioning/Plateforme.h"

// The lines every operation shares: a tool's own words, a failure, a check that could not be made.

// The lines a tool printed, each as "  outil : line", blank ones left out.
void AjouterLignesOutil(Suivi& suivi, const FinOutil& fin, const char* outil);
void AjouterLignesGsec(Suivi& suivi, const FinOutil& fin);

std::string LigneEchec(unsigned long code);
// A tool's failure: the administrator refused (15), or its code.
std::string LigneRefusOuEchec(unsigned long code);
inline constexpr const char* PrefixeVerificationImpossible = "  -- La vérification n'a pas pu être faite : ";
std::string LigneVerificationEchouee(unsigned long code);
