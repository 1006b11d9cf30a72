#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// A broken invariant is a finding: say which, then stop as a crash does, so that libFuzzer
// keeps the input.
#define EXIGER(condition)                                                                        \
    do {                                                                                         \
        if (!(condition)) {                                                                      \
            std::fprintf(stderr, "invariant rompu : %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                        \
        }                                                                                        \
    } while (0)

// The input cut into fields at each NUL byte.
inline std::vector<std::string> Champs(const uint8_t* donnees, size_t taille)
{
    std::vector<std::string> champs(1);
    for (size_t i = 0; i < taille; ++i) {
        if (donnees[i] == 0)
            champs.emplace_back();
        else
            champs.back() += static_cast<char>(donnees[i]);
    }
    return champs;
}
