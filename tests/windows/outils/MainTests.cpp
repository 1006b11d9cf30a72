// GoogleTest's main for the Windows test programs, with a report at each test's first failure:
// the windows then on screen, a screenshot, and what the stand-in gsec saw.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Diagnostic.h"
#include "OutilsFenetre.h"
#include "OutilsTest.h"

namespace {

class RapportDEchec : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { signale_ = false; }

    void OnTestPartResult(const ::testing::TestPartResult& resultat) override
    {
        if (!resultat.failed() || signale_)
            return;
        signale_ = true;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string nom = test ? std::string(test->test_suite_name()) + "." + test->name() : "hors-test";
        std::printf("--- Rapport d'échec (%s)\n%s%s%s---\n", nom.c_str(), Diagnostiquer(nom).c_str(),
                    ProgrammeLance::EtatDesProgrammes().c_str(), CeQueLesFigurantsOntVu().c_str());
        std::fflush(stdout);
    }

    bool signale_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new RapportDEchec);
    const int code = RUN_ALL_TESTS();
    // ctest runs one case per entry, found in the sources: one this program lacks (a stale
    // build) must not pass for run.
    if (code == 0 && ::testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
        std::printf("Aucun test ne correspond au filtre : ce programme ne contient pas ce cas.\n");
        return 1;
    }
    return code;
}
