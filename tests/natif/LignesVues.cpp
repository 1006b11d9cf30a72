// Once every test has run, the lines they saw go to the file LIGNES_SUIVI names, if any: the
// operator's guide is checked against them (tests/outils/lignes-du-guide).
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "FaussePlateforme.h"

namespace {

class EcrireLignesVues : public ::testing::Environment {
public:
    void TearDown() override
    {
        const char* chemin = std::getenv("LIGNES_SUIVI");
        if (!chemin)
            return;
        std::ofstream fichier(chemin, std::ios::binary);
        for (const std::string& ligne : LignesVues())
            fichier << ligne << '\n';
        if (!fichier)
            ADD_FAILURE() << "impossible d'écrire " << chemin;
    }
};

::testing::Environment* const environnement = ::testing::AddGlobalTestEnvironment(new EcrireLignesVues);

}  // namespace
