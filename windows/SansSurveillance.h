#pragma once

#include <string>

#include "provisioning/Options.h"

// The unattended run (/silencieux): the journal file and standard output as its log.
// Returns the exit code.
unsigned long ExecuterSansSurveillance(const Options& options);
