#pragma once

#include <string>

#include "provisioning/Execution.h"

// The configuration: the account added to the server's security database, then proven to log in
// as every client the server admits; an account already there with another password is given
// the run's when the question is answered yes. Each stage is logged; returns the exit code
// (gsec's verdict code, 0 once proven).
unsigned long DemarrerConfiguration(Execution& e, bool identificationParDefaut, const std::string& utilisateurSaisi,
                                    const std::string& motDePasseSaisi);

// What the addition's verdict code (gsec 3.0's meaning) says of the account.
std::string LigneResultat(unsigned long code);
// The verdict once gsec has ended.
void AjouterResultat(Suivi& suivi, unsigned long code);
// What the modification's verdict code says.
std::string LigneResultatRemplacement(unsigned long code);
// Logs the verdict of gsec's end, then the lines it printed; returns the verdict's code.
unsigned long JournaliserFin(Suivi& suivi, Generation generation, OperationGsec operation, const FinOutil& fin);
