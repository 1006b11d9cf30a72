#pragma once

#include "provisioning/CodesDeSortie.h"
#include "provisioning/Execution.h"

// Clients older than Firebird 3 log in only through Legacy_Auth, and find only the accounts of
// Legacy_UserManager. Where the server admits them, the account is made and proven for them too.

class DossierClient;

// The launch's client root removed, once its tool has ended or been given up; said when something
// the program did not write keeps it there.
void FermerDossierClient(Execution& e, DossierClient& dossier);
// Where old clients come, and Legacy_UserManager can hold their account: their login is proven too.
bool PourAnciensClients(const Execution& e);
// The legacy user manager keeps a DES hash, as gsec 1.5 to 2.5 did, and no tool warns.
void AvertirHuitOctets(Execution& e);
// 0, or, where old clients are admitted without Legacy_UserManager, 1011 with the line that names
// the setting to change.
unsigned long CodeSansGestionnaireLegacy(Execution& e);

// gsec as the account, as an old client logs in; once proven, the legacy SYSDBA is tried with
// Firebird's default password, a warning only.
Preuve ProuverConnexionAncienne(Execution& e);
// The creation's steps for old clients: their login proven; refused where gsec does not write to
// Legacy_UserManager, the account is made there with isql (or, after the question, given the
// run's password), and proven again. rienAChanger is cleared when isql changed anything.
// Returns the exit code.
unsigned long AssurerAnciensClients(Execution& e, bool& rienAChanger);
// Drops the account from Legacy_UserManager, listed after the first user manager, then proves
// by the server's list of users that it is no longer there. Returns the exit code.
unsigned long SupprimerDansLegacy(Execution& e);
