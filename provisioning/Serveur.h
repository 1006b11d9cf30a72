#pragma once

#include <optional>
#include <string>

#include "provisioning/CodesDeSortie.h"
#include "provisioning/Execution.h"

// The server as the site runs it: on the installation's port, as a Windows service that may be
// stopped or still starting.

// The port the installation's clients use: RemoteServicePort, else RemoteServiceName through the
// system's services file, else 3050 for Firebird's own service name; nothing when the name is
// unknown.
std::optional<unsigned> PortDuServeur(Plateforme& plateforme, const ReglagesClient& client);
// The port of another installation, from its own firebird.conf.
std::optional<unsigned> PortDeLInstallation(Plateforme& plateforme, const std::string& repertoire);
// How firebird.conf's reader reaches the installation's files.
AccesFichiers AccesFichiersDe(Plateforme& plateforme);
// The installation's client settings as firebird.conf lines, for a client root of the program's own.
std::string LignesReglagesClient(const ReglagesClient& client);

// Before any tool: the server answers on the installation's port; a starting service is awaited,
// a minute at most since it started; what listens there is the installation's server. Nothing
// when it answers; otherwise 1012, the log saying what the service is doing (nothing more said
// when the operator quit meanwhile), or 1015 when another program listens there.
std::optional<unsigned long> JoindreServeur(Execution& e);
