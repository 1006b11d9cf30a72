#pragma once

#include <functional>
#include <optional>
#include <string>

#include "provisioning/Execution.h"

// The machine's Firebird servers as Windows services: Firebird's instsvc names a server's service
// FirebirdServerNAME, its guardian's FirebirdGuardianNAME. Only the default one is in the registry.
inline constexpr const char* PrefixeServiceServeur = "FirebirdServer";

// What a service's command line runs. Firebird 3 and later: "<root>\firebird.exe" -s NAME;
// 1.5 to 2.5: <root>\bin\fbserver.exe (fb_inet_server.exe for Classic), quoted from 2.1 when the
// path has a blank (1.5 and 2.0: unquoted, with a bare -s); the guardian's fbguard.exe beside them.
struct CommandeService {
    enum class Genre { Installation, Illisible, Absent, AutreProgramme, Ambigu };
    Genre genre = Genre::Illisible;
    std::string programme;  // its path, when one was read
    std::string autre;      // Ambigu: a longer run of the unquoted words that names a file too
    std::string racine;     // Installation: the installation directory
};
// The program is found as Windows finds it: a quoted path, or, unquoted, the shortest run of its
// words that names an existing file (".exe" added to a name without extension); unquoted words
// of which two runs name a file are ambiguous, and no installation.
CommandeService LireCommandeService(const std::string& commande,
                                    const std::function<bool(const std::string&)>& existe);

// The installation of the service FirebirdServerNOM, into e.repertoire, its lines said; nothing
// when found, otherwise 1001, the lines saying why and, for an unknown name, the servers there are.
std::optional<unsigned long> RepertoireDeLInstance(Execution& e, const std::string& instance);

// One line for each Firebird server's service whose installation is not e.repertoire (every one
// when it is empty), with its port and how to choose it; how many.
size_t DireAutresServeurs(Execution& e);
