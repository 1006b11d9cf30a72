#pragma once

#include <optional>
#include <string>
#include <vector>

#include "provisioning/Conclusion.h"

// What an unattended run came to, for a fleet's tool (/json): the operation, its exit code, what
// it changed on the server and where it ran. Never a password.
struct Bilan {
    Operation operation = Operation::Configuration;
    unsigned long code = 0;
    // In any user manager.
    bool cree = false;
    bool remplace = false;
    bool supprime = false;
    std::string installation;     // empty until found
    std::string fichierSecurite;  // empty until found
    std::optional<std::string> generation;  // its user management's rules: "1.5", "2", "3+"
    unsigned versionMajeure = 0;             // gsec's, 0 when unknown
    std::optional<std::string> instance;
    std::string voie;  // "bibliotheque" or "outils"; empty when no step was taken
    unsigned port = 0;  // where the server answered, 0 when it did not
};

// "cree", "remplace", "inchange", "supprime", "absent", "se_connecte"; "echec" for any other code
// than 0.
std::string ResultatBilan(const Bilan& bilan);
// Whether the run changed the server, whatever its code.
bool Modifie(const Bilan& bilan);

// /json's one line: the object, UTF-8 without a mark, with the run's lines in order; the last
// one is its message. Bytes that are not UTF-8 become U+FFFD, so that any parser reads it.
std::string ObjetJson(const Bilan& bilan, const std::vector<std::string>& lignes);
