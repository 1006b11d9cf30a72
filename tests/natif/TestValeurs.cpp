// Values the server would read as something else, refused before the first step.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "provisioning/ClientFirebird.h"
#include "FaussePlateforme.h"
#include "provisioning/SansSurveillance.h"

namespace {

const std::string Rep = "C:\\FB";
const std::vector<std::string> Ligne25 = {"TALV                                0     0             "};

void Installation(FaussePlateforme& p)
{
    p.Installer(Rep);
    p.fichiers = {Rep + "\\security3.fdb"};
    p.version = VersionProgramme{5, 0};
}

// A value longer than a login carries is refused before the first step, on both routes and for
// every operation: never an account added that could not then be proven.
TEST(ValeursRefusees, PlusDe255OctetsAvantLaPremiereEtape)
{
    struct Cas {
        const char* nom;
        Operation operation;
        bool bibliotheque;
        std::string administrateur;
        std::string compte;
        std::string refus;  // the line that says why; empty: the run goes on
    };
    const std::string long255(255, 'p');
    const std::string long256(256, 'p');
    const std::string refus = "  -- Il a 256 octets : une connexion à Firebird n'en transmet que 255";
    const std::string Tiret = "  -- Il commence par un tiret, que gsec prend pour une option : choisissez-en un autre";
    const std::string Interrogation =
        "  -- Il commence par un point d'interrogation, que gsec prend pour une demande d'aide : choisissez-en un autre";
    const std::vector<Cas> cas = {
        {"compte_255_outils", Operation::Configuration, false, "masterkey", long255, ""},
        {"compte_256_outils", Operation::Configuration, false, "masterkey", long256, refus},
        {"compte_256_bibliotheque", Operation::Configuration, true, "masterkey", long256, refus},
        {"administrateur_256_outils", Operation::Configuration, false, long256, "SECRETS", refus},
        {"administrateur_256_bibliotheque", Operation::Suppression, true, long256, "SECRETS", refus},
        {"verification_256_bibliotheque", Operation::Verification, true, "masterkey", long256, refus},
        {"verification_256_outils", Operation::Verification, false, "masterkey", long256, refus},
        // gsec's switches and its help, on its command line and through the services alike.
        {"tiret_outils", Operation::Configuration, false, "masterkey", "-Ab12cd", Tiret},
        {"tiret_bibliotheque", Operation::Configuration, true, "masterkey", "-Ab12cd", Tiret},
        {"interrogation_outils", Operation::Configuration, false, "masterkey", "?Ab12cd", Interrogation},
        {"interrogation_bibliotheque", Operation::Configuration, true, "masterkey", "?Ab12cd", Interrogation},
        // A login takes it whole: /verifier checks it.
        {"tiret_verification", Operation::Verification, true, "masterkey", "-Ab12cd", ""},
        {"tiret_au_milieu", Operation::Configuration, false, "masterkey", "Ab-12?cd", ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Journal journal;
        FaussePlateforme plateforme(journal);
        FauxSuivi suivi(journal);
        Installation(plateforme);
        if (c.bibliotheque)
            plateforme.bibliotheques[Rep + "\\fbclient.dll"] = EnTetePE(0x8664);
        plateforme.reglages = {{"MotDePasseAdministrateur", c.administrateur}, {"MotDePasseCompte", c.compte}};
        plateforme.fins = {{0, {}}, {0, Ligne25}};
        const Bilan bilan = ExecuterOperation(plateforme, suivi, {.operation = c.operation});
        const bool appele = std::any_of(journal.evenements.begin(), journal.evenements.end(), [](const std::string& e) {
            return e.rfind("lancer", 0) == 0 || e.rfind("appeler", 0) == 0;
        });
        // The outcome names the route that did a step, and none where none was done.
        EXPECT_EQ(bilan.voie, c.refus.empty() ? (c.bibliotheque ? "bibliotheque" : "outils") : "");
        if (c.refus.empty()) {
            EXPECT_TRUE(appele) << "rien n'a été fait";
            if (!c.bibliotheque) {
                ASSERT_FALSE(plateforme.lances.empty());
                EXPECT_EQ(plateforme.lances.back().iscPassword, c.compte) << "la preuve n'a pas eu tout le mot de passe";
            }
            continue;
        }
        EXPECT_EQ(bilan.code, 1009u);
        EXPECT_FALSE(appele) << "une étape a été faite";
        EXPECT_FALSE(Modifie(bilan));
        const std::vector<std::string> lignes = LignesDuSuivi(journal);
        ASSERT_GE(lignes.size(), 2u);
        EXPECT_EQ(lignes.end()[-2], c.refus);
    }
}

// The services' block counts each value, and itself, in two bytes, and the server splits its
// arguments at a NUL: none of those is sent.
TEST(ValeursRefusees, BlocActionHorsDeSesLongueurs)
{
    EXPECT_TRUE(BlocAction(OperationGsec::Ajout, "TALV", std::string(0xFFFF - 16, 'p')));
    EXPECT_FALSE(BlocAction(OperationGsec::Ajout, "TALV", std::string(0xFFFF, 'p'))) << "le bloc dépasse 65 535 octets";
    EXPECT_FALSE(BlocAction(OperationGsec::Ajout, "TALV", std::string(0x10000, 'p')));
    EXPECT_FALSE(BlocAction(OperationGsec::Modification, "TALV", std::string("ab\0cd", 5)));
    EXPECT_FALSE(BlocAction(OperationGsec::Suppression, std::string("TA\0LV", 5), ""));
    // Only the addition and the modification carry the password.
    EXPECT_TRUE(BlocAction(OperationGsec::Suppression, "TALV", std::string("ab\0cd", 5)));
}

}  // namespace
