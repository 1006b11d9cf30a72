#pragma once

#include "provisioning/Execution.h"

// /supprimer: deletes the account with the default identification, then proves, by the
// administrator's listing, that it is gone; the same in Legacy_UserManager, with isql, where it
// is listed after the first user manager. 0 when deleted, or already absent ("rien à changer").
unsigned long SupprimerCompte(Execution& e);
