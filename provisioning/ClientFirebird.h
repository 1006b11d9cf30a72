#pragma once

#include <optional>
#include <string>
#include <vector>

#include "provisioning/CommandeGsec.h"
#include "provisioning/Plateforme.h"
#include "provisioning/ReglesGsec.h"

// Firebird's client library, fbclient.dll, which every installation holds: where gsec.exe or
// isql.exe was left out (they come only with the administration tools), it does their steps,
// through the services API and SQL, with the same meanings.

// The status codes the program reads, as Firebird numbers them.
namespace StatutFirebird {
inline constexpr long IdentificationRefusee = 335544472;  // isc_login
inline constexpr long CleEnDouble = 335544665;            // isc_unique_key_violation
inline constexpr long ValeurEnDouble = 335544349;         // isc_no_dup
inline constexpr long UtilisateurIntrouvable = 335544753;  // the services API's
inline constexpr long EnregistrementIntrouvable = 336723990;  // SQL's "record not found for user"
}  // namespace StatutFirebird

// The library's file: bin\fbclient.dll in the 1.5 to 2.5 layouts; otherwise the root's, or,
// for a 32-bit program, WOW64\fbclient.dll where the installation has one.
std::string CheminClient(Plateforme& plateforme, const std::string& repertoire, const std::string& fichierSecurite);

// Enough of a DLL's first bytes to hold its PE header's machine.
inline constexpr size_t TailleEnTetePE = 4096;
// The width of the code a Windows image holds, from its first bytes: 32 or 64 bits; nothing when
// they are no PE image of x86 or x64, which no build of this program loads.
std::optional<unsigned> BitsDeLImage(const std::string& debut);

// The attachment's parameter block: the user, the password and, when given, settings of the
// attachment's own (firebird.conf's syntax); nothing when a value is longer than a block holds.
std::optional<std::string> BlocAttache(AppelClient::Genre genre, const std::string& utilisateur,
                                       const std::string& motDePasse, const std::string& reglages = "");
// The service's action on the account: add or modify it with the password, delete it, or show it;
// nothing when a value, or the block, is longer than its two bytes of length say, or a value holds
// a NUL.
std::optional<std::string> BlocAction(OperationGsec operation, const std::string& compte, const std::string& motDePasse);

// The call's end with gsec 3.0's meaning: 0; 15 the login refused; 19 the account already there
// (an addition); 20 or 23 the account not there (a change, a removal); any other failure 1.
unsigned long CodeClient(OperationGsec operation, const ReponseClient& reponse);
// The users a service's display answered; nothing when the answer cannot be read.
std::optional<std::vector<std::string>> UtilisateursDeLaReponse(const std::string& donnees);
