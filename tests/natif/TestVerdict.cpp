// gsec's end, of every generation, as one verdict code with gsec 3.0's meaning.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Configuration.h"
#include "FaussePlateforme.h"

namespace {

struct CasVerdict {
    Generation generation;
    OperationGsec operation;
    unsigned long code;
    std::vector<std::string> lignes;
    unsigned long verdict;
};

const auto G15 = Generation::Firebird15;
const auto G2 = Generation::Firebird2;
const auto G3 = Generation::Firebird3;
const auto Ajout = OperationGsec::Ajout;
const auto Modif = OperationGsec::Modification;
const std::string Refus = "Your user name and password are not defined. Ask your database administrator to set up a "
                          "Firebird login.";

const std::string Avertissement = "Warning - maximum 8 significant bytes of password used";

TEST(Verdict, LaRegleParGeneration)
{
    const std::vector<CasVerdict> cas = {
        // 3.0 and later: the exit code, whatever they print.
        {G3, Ajout, 0, {}, 0},
        {G3, Ajout, 15, {Refus, "unable to open database"}, 15},
        {G3, Ajout, 19, {"add record error"}, 19},
        {G3, Modif, 20, {"modify record error"}, 20},
        {G3, Ajout, 75, {}, 75},
        {G3, Ajout, 1, {"unable to open database"}, 1},
        // 2.0 to 2.5: 75 is a refusal of the operation, 1 with the login message a refused login.
        {G2, Ajout, 0, {}, 0},
        {G2, Ajout, 75, {"An error occurred while attempting to add the user."}, 19},
        {G2, Modif, 75, {"An error occurred while attempting to modify the user."}, 20},
        {G2, Ajout, 15, {"unable to open database"}, 15},
        {G2, Ajout, 1, {Refus, "UNABLE TO OPEN DATABASE"}, 15},
        {G2, Ajout, 1, {"gsec: unexpected error"}, 1},
        {G2, Ajout, 1, {}, 1},
        {G2, Ajout, 7, {}, 7},
        {G2, Ajout, 19, {}, 19},
        // 1.5: always 0; only its messages tell.
        {G15, Ajout, 0, {}, 0},
        {G15, Ajout, 0, {"", "  "}, 0},
        {G15, Ajout, 0, {Refus, "unable to open database"}, 15},
        {G15, Modif, 0, {"unable to open database"}, 15},
        {G15, Ajout, 0, {"add record error", "violation of PRIMARY or UNIQUE KEY constraint"}, 19},
        {G15, Modif, 0, {"modify record error"}, 20},
        {G15, Ajout, 0, {"modify record error"}, 1},
        {G15, Ajout, 0, {"something else entirely"}, 1},
        // Its warning on a -pw of more than 8 bytes is no error: the account was added.
        {G15, Ajout, 0, {Avertissement}, 0},
        {G15, Modif, 0, {"", Avertissement, " "}, 0},
        {G15, Ajout, 0, {Avertissement, "add record error", "violation of PRIMARY or UNIQUE KEY constraint"}, 19},
        {G15, Modif, 0, {Avertissement, "modify record error"}, 20},
        {G15, Ajout, 0, {Avertissement, Refus, "unable to open database"}, 15},
        {G15, Ajout, 0, {Avertissement, "something else entirely"}, 1},
        {G15, Ajout, 0, {"Warning - something else"}, 1},
        // A code that gsec 1.5 never gives came from elsewhere (a crash, a stop): kept.
        {G15, Ajout, 3221225477ul, {}, 3221225477ul},
        {G15, Ajout, 1, {"add record error"}, 1},
    };
    for (const CasVerdict& c : cas) {
        const FinOutil fin{c.code, c.lignes};
        EXPECT_EQ(CodeVerdict(c.generation, c.operation, fin), c.verdict)
            << "génération " << static_cast<int>(c.generation) << ", opération " << static_cast<int>(c.operation)
            << ", code " << c.code << ", " << c.lignes.size() << " lignes";
    }
}

TEST(Verdict, LaGenerationParVersionSinonParFichierSecurite)
{
    struct Cas {
        std::optional<VersionProgramme> version;
        const char* fichier;
        Generation generation;
    };
    const std::vector<Cas> cas = {
        {VersionProgramme{1, 5}, "security3.fdb", G15},
        {VersionProgramme{2, 0}, "security.fdb", G2},
        {VersionProgramme{2, 5}, "security2.fdb", G2},
        {VersionProgramme{3, 0}, "security2.fdb", G3},
        {VersionProgramme{5, 0}, "security5.fdb", G3},
        {VersionProgramme{0, 0}, "security.fdb", G15},
        {std::nullopt, "security.fdb", G15},
        {std::nullopt, "security2.fdb", G2},
        {std::nullopt, "security3.fdb", G3},
        {std::nullopt, "security4.fdb", G3},
        {std::nullopt, "security5.fdb", G3},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(GenerationGsec(c.version, c.fichier), c.generation)
            << c.fichier << " " << (c.version ? std::to_string(c.version->majeure) : "sans version");
}

// gsec launched as the account: refused only when the generation's rule reads a refused login.
TEST(Verdict, LaConnexionDuCompte)
{
    struct Cas {
        Generation generation;
        unsigned long code;
        std::vector<std::string> lignes;
        bool refusee;
    };
    const std::vector<Cas> cas = {
        {G3, 0, {"     user name     uid   gid admin     full name", "TALV 0 0"}, false},
        {G3, 15, {Refus, "unable to open database"}, true},
        {G3, 1, {}, false},
        {G2, 0, {"TALV 0 0"}, false},
        {G2, 15, {Refus, "unable to open database"}, true},  // 2.5
        {G2, 1, {Refus, "unable to open database"}, true},   // 2.0 and 2.1
        {G2, 1, {"gsec: unexpected error"}, false},
        {G15, 0, {"TALV 0 0"}, false},
        {G15, 0, {}, false},
        {G15, 0, {Refus, "unable to open database"}, true},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(ConnexionRefusee(c.generation, FinOutil{c.code, c.lignes}), c.refusee)
            << "génération " << static_cast<int>(c.generation) << ", code " << c.code;
}

// The verdict, then gsec's own non-blank lines; the verdict's code is returned.
TEST(Verdict, LeJournalDeLaFin)
{
    Journal journal;
    FauxSuivi suivi(journal);
    const FinOutil fin{75, {"An error occurred while attempting to add the user.", "", " ", "Problematic key"}};
    EXPECT_EQ(JournaliserFin(suivi, G2, Ajout, fin), 19u);
    EXPECT_EQ(journal.evenements,
              (std::vector<std::string>{"> Résultat de la commande",
                                        ">   -- L'utilisateur TALV n'a pas été ajouté, il existe peut-être déjà (code 19)",
                                        ">   gsec : An error occurred while attempting to add the user.",
                                        ">   gsec : Problematic key"}));
    journal.evenements.clear();
    EXPECT_EQ(JournaliserFin(suivi, G15, Modif, FinOutil{0, {}}), 0u);
    EXPECT_EQ(journal.evenements,
              (std::vector<std::string>{"> " + LigneResultatRemplacement(0)}));
}

// Unattended on a 1.5 server: the verdict, not gsec's 0, is the exit code, and /remplacer fires.
TEST(Verdict, SansSurveillanceSurFirebird15)
{
    Journal journal;
    FaussePlateforme p(journal);
    p.reglages = {{"MotDePasseAdministrateur", "masterkey"}, {"MotDePasseCompte", "SECRETS"}};
    p.Installer("C:\\FB15");
    p.fichiers = {"C:\\FB15\\security.fdb"};
    p.version = VersionProgramme{1, 5};
    const FinOutil refusee{0, {"unable to open database"}};
    p.fins = {FinOutil{0, {"add record error"}}, refusee, FinOutil{0, {"modify record error"}}};
    FauxSuivi suivi(journal);
    EXPECT_EQ(ConfigurationSansSurveillance(p, suivi, true), 20u);
    p.fins = {FinOutil{0, {"add record error"}}, refusee, FinOutil{0, {}}, FinOutil{0, {"TALV 0 0"}}};
    EXPECT_EQ(ConfigurationSansSurveillance(p, suivi, true), 0u);
    p.fins = {FinOutil{0, {"add record error"}}, refusee, FinOutil{0, {}}, refusee};
    EXPECT_EQ(ConfigurationSansSurveillance(p, suivi, true), 1010u);
    p.fins = {FinOutil{0, {"unable to open database"}}};
    EXPECT_EQ(ConfigurationSansSurveillance(p, suivi, true), 15u);
}

}  // namespace
