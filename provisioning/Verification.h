#pragma once

#include "provisioning/Execution.h"

inline constexpr const char* LigneVerification = "Vérification de la connexion de l'utilisateur TALV";

// gsec once more, logged in as the account with the run's password in its environment: proof
// that it logs in as clients of Firebird 3 and later do. A refusal is said by ligneRefus, then
// gsec's words.
Preuve ProuverConnexion(Execution& e, const char* ligneRefus);

// /verifier: only the proof that the account logs in, as every client the server admits; nothing
// is added, modified or deleted, and only the account's password is read. 0 when it logs in;
// 1010 when refused (absent, or another password: a refused login cannot tell them apart); 1011
// where old clients are admitted and no tool can make it for them.
unsigned long VerifierConnexion(Execution& e);
