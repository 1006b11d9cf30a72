#pragma once

#include <string>

#include "Commun.h"
#include "Plateforme.h"

// One configuration run: identification, discovery, launch of gsec, each stage logged.
void DemarrerConfiguration(Plateforme& plateforme,
                           bool identificationParDefaut,
                           const std::string& utilisateurSaisi,
                           const std::string& motDePasseSaisi,
                           Suivi& suivi);

// What gsec's exit code (its own message number) means for the account.
std::string LigneResultat(unsigned long code);
// Appends the verdict once the launched tool has ended.
void AjouterResultat(Suivi& suivi, unsigned long code);
