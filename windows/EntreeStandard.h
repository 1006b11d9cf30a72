#pragma once

#include <optional>
#include <string>

#include "provisioning/Entree.h"

// Reads standard input, up to one byte past the limit (enough to refuse it), until its end, or
// until the settings the operation needs have come on whole lines, or a whole line is wrong, for
// 30 s at most. Empty when there is none, or when it is a console, where nobody will type. The
// log line of why it could not be read.
std::optional<std::string> LireEntreeStandard(std::string& octets, ReglagesAttendus attendus);
