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

// Adds the account, gives an existing one the password, or, logged in as the account itself,
// shows it: proof that it logs in.
enum class OperationGsec { Ajout, Modification, Verification };

// No password of the identification is among them: gsec takes it from ISC_PASSWORD. The
// verification gives the account as the identification, and no account password.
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
