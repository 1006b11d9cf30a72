#pragma once

#include <string>

#include "provisioning/Plateforme.h"

// ASCII letters in lower case, as Windows file names and Firebird's keys compare.
std::string Minuscules(std::string texte);

// Joins with exactly one backslash, added only when the directory lacks a trailing one.
std::string JoindreChemin(const std::string& repertoire, const std::string& suite);

// The folder that holds the path; empty when it names none.
std::string DossierParent(const std::string& chemin);

// The path lies below that folder (case and a trailing backslash ignored).
bool DansLeDossier(const std::string& chemin, const std::string& dossier);

// The server's installation directory, empty when there is none.
// Throws ErreurConfiguration when the value holds data of a non-string type.
std::string LireRepertoireFirebird(Plateforme& plateforme);

// The bare name of the security database to use, empty when none is present.
std::string ChoisirFichierSecurite(Plateforme& plateforme, const std::string& repertoire);
