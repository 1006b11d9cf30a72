#pragma once

#include <optional>
#include <string>

#include "provisioning/CodesDeSortie.h"
#include "provisioning/Execution.h"

// A run with more rights than its user (elevated, or the system account, as fleets run it) loads
// and starts only code that nobody else can change: otherwise whoever may write the
// installation's folder runs code with those rights.

// Who, besides the system, the administrators and TrustedInstaller, may change that file or
// folder, or rewrite its access list; nothing when nobody may.
struct Ecrivain {
    std::string sid;
    bool proprietaire = false;  // it owns it, and so may always rewrite its access list
    bool herite = true;         // the entry that lets it comes from the folder above
    bool sansListe = false;     // anyone: there is no access list at all
};
std::optional<Ecrivain> EcrivainDe(const Securite& securite);

// Before the client library is loaded and any tool started, for a run with more rights than its
// user: every folder from the installation's root down to the library, gsec.exe and isql.exe, those
// files, the DLLs beside them and the plugins folder. Nothing when they are safe (or the run has no
// more rights than its user); otherwise 1016, the log naming who may write what, and the icacls
// that protects the installation.
std::optional<unsigned long> VerifierCodeDeLInstallation(Execution& e);
