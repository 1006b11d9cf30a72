#pragma once

#include <optional>

#include "provisioning/CodesDeSortie.h"
#include "provisioning/Execution.h"

// The log cleared, then the installation directory and its security database, each logged and
// kept in the execution; then gsec's generation, the installation's firebird.conf (from Firebird 3,
// which clients the server admits), and the server reached on its port. Nothing when all was found;
// otherwise the exit code of what is missing, the log saying it.
std::optional<unsigned long> Rechercher(Execution& e);
