#pragma once

#include <cstddef>
#include <string>

#include "provisioning/CommandeGsec.h"

struct Execution;

// The values a server would read as something else, refused before the first step.

// The operations that carry the account's password.
bool AvecMotDePasse(OperationGsec operation);
// What a login carries of a user name or a password, in the ANSI code page.
inline constexpr size_t TailleMaximaleConnexion = 255;
// A value gsec would not receive as it is: its lines, and true; false when all can go.
bool RefuserAvantLancement(Execution& e, const std::string& utilisateur, const std::string& motDePasse,
                           OperationGsec operation);
