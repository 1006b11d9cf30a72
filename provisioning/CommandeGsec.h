#pragma once

#include <optional>
#include <string>

#include "Commun.h"
#include "Plateforme.h"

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

// Starts gsec with the administrator's password in its environment; returns the system's
// message when it could not be started.
std::optional<std::string> LancerGsec(Plateforme& plateforme,
                                      const std::string& repertoire,
                                      const std::string& fichierSecurite,
                                      const std::string& parametres,
                                      const std::string& motDePasseAdministrateur);
