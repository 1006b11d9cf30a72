#pragma once

#include <string>

#include "Options.h"

// The unattended run (/silencieux): the journal file and standard output as its log.
// Returns the exit code.
unsigned long ExecuterSansSurveillance(const Options& options);

// Writes the text to standard output when the process was given one; UTF-8, no mark.
void EcrireSortieStandard(const std::string& texte);
