#pragma once

#include <optional>
#include <string>

#include "provisioning/Commun.h"
#include "provisioning/Plateforme.h"

// One command-line argument that the Windows parsers read back unchanged, always quoted.
std::string ArgumentEntreGuillemets(const std::string& valeur);
// The same, quoted only when the value is empty or holds a blank, a tab or a quotation mark.
std::string ArgumentCommande(const std::string& valeur);

// Firebird 3 and later keep gsec.exe in the installation directory itself; older ones in bin.
std::string CheminGsec(const std::string& repertoire, const std::string& fichierSecurite);

// Adds the account, gives an existing one the password, shows it (logged in as the account
// itself: proof that it logs in), or deletes it.
enum class OperationGsec { Ajout, Modification, Verification, Suppression };

// No password of the identification is among them: gsec takes it from ISC_PASSWORD. Only the
// addition and the modification carry the account's password (-pw).
std::string ComposerParametresGsec(const std::string& repertoire,
                                   const std::string& fichierSecurite,
                                   const Identification& identification,
                                   const std::string& compte,
                                   const std::string& motDePasseCompte,
                                   OperationGsec operation = OperationGsec::Ajout);

// Clients older than Firebird 3 find only the accounts of Legacy_UserManager, where gsec writes
// only when it is the server's first user manager. Otherwise the account is made there by the
// server's own isql, through the server, on the employee database: Firebird's kits install it
// with isql, and Firebird's own installer uses it to set SYSDBA's password (the security
// database refuses remote connections). The administrator goes in isql's environment, the
// statement, with the account's password, on its standard input: none on a command line.
std::string CheminIsql(const std::string& repertoire);
// Where 1.5 to 2.5 installers put the example database, which their aliases.conf does not name.
std::string CheminBaseExemple(const std::string& repertoire);
inline constexpr const char* ParametresIsql = "-q -b localhost:employee";
// The statement on the account: create, give the password, or drop; then the same on the legacy
// user manager.
std::string InstructionUtilisateur(OperationGsec operation, const std::string& compte, const std::string& motDePasse);
std::string InstructionLegacy(OperationGsec operation, const std::string& compte, const std::string& motDePasse);
// The same users' listing, as proof of a removal: "RESTE" and the number of such accounts.
std::string InstructionCompteLegacy(const std::string& compte);
