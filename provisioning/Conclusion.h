#pragma once

#include <string>

// Every run ends with one line: how it came out, in the operator's words, and its exit code.

enum class Operation { Configuration, Verification, Suppression };

std::string LigneConclusion(Operation operation, unsigned long code);
