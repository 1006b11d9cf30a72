// The old clients' client root: made for each launch, found holding only what the program wrote
// before the tool starts, and cleaned of exactly that afterwards.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "provisioning/Creation.h"
#include "provisioning/DossierClient.h"
#include "FaussePlateforme.h"

namespace {

using Genre = EntreeDossier::Genre;

const std::string Rep = "C:\\FB5";
const std::string Conf = "AuthClient = Legacy_Auth\r\n";

// A 5.0 server that admits old clients, Legacy_UserManager listed second: the account's login as
// an old client, isql's creation there, the login again, then the legacy SYSDBA: three launches
// as an old client.
void Installation(FaussePlateforme& p)
{
    p.reglages = {{"MotDePasseAdministrateur", "masterkey"}, {"MotDePasseCompte", "SECRETS"}};
    p.Installer(Rep);
    p.fichiers = {Rep + "\\security5.fdb"};
    p.textes[Rep + "\\firebird.conf"] =
        "AuthServer = Srp256, Srp, Legacy_Auth\nUserManager = Srp, Legacy_UserManager\nWireCrypt = Enabled\n";
    p.fins = {{0, {}}, {0, {"TALV 0 0"}}, {15, {}}, {0, {}}, {0, {}}, {15, {}}};
}

std::vector<std::string> Dossiers(const std::vector<Lancement>& lances)
{
    std::vector<std::string> racines;
    for (const Lancement& l : lances) {
        if (!l.racineMessages.empty())
            racines.push_back(l.racine);
    }
    return racines;
}

// The window's operator quits during the wait for the tool after the first n.
class ConduiteQuiQuitteApres final : public Conduite {
public:
    ConduiteQuiQuitteApres(FaussePlateforme& plateforme, size_t n) : plateforme_(plateforme), reste_(n) {}
    Attente AttendreOutil() override
    {
        if (reste_ == 0)
            return {};
        --reste_;
        return {Attente::Genre::Terminee, plateforme_.AttendreOutil(std::chrono::minutes(5)).value()};
    }
    bool AccepterRemplacement() override { return false; }
    std::string CommentRemplacer() const override { return "relancez autrement"; }
    bool Patienter(std::chrono::milliseconds) override { return true; }

private:
    FaussePlateforme& plateforme_;
    size_t reste_;
};

bool Contient(const Journal& journal, const std::string& ligne)
{
    return std::find(journal.evenements.begin(), journal.evenements.end(), ligne) != journal.evenements.end();
}

}  // namespace

// Each launch as an old client gets a folder of its own, holding only its firebird.conf, its
// messages from the installation; nothing of any of them is left.
TEST(DossierClient, UnDossierParLancementRienNeReste)
{
    Journal journal;
    FaussePlateforme plateforme(journal);
    FauxSuivi suivi(journal);
    Installation(plateforme);
    EXPECT_EQ(ConfigurationSansSurveillance(plateforme, suivi, false), 0u);
    const std::vector<std::string> racines = Dossiers(plateforme.lances);
    EXPECT_EQ(racines, (std::vector<std::string>{"C:\\Temp\\CreationTALV-1", "C:\\Temp\\CreationTALV-2",
                                                 "C:\\Temp\\CreationTALV-3"}));
    EXPECT_EQ(plateforme.confsClient, std::vector<std::string>(3, Conf));
    std::vector<std::string> supprimes;
    for (const std::string& racine : racines) {
        supprimes.push_back(racine + "\\firebird.conf");
        supprimes.push_back(racine);
    }
    EXPECT_EQ(plateforme.supprimes, supprimes);
    EXPECT_TRUE(plateforme.dossiers.empty());
}

// Anything in the folder that the program did not write, found before the tool starts: nothing is
// launched, the line names the folder and what was found; the program's own file goes, the rest
// is left as it was, and that is said too. Its own name taken first: the file cannot be written.
TEST(DossierClient, UneEntreeEtrangereArreteLeLancement)
{
    const std::string dossier = "C:\\Temp\\CreationTALV-1";
    const std::string etranger = ">   -- Ce qu'il contient d'autre : ";
    struct Cas {
        std::vector<EntreeDossier> plantes;
        unsigned long code;
        std::string ligne;
        std::string reste;
        std::vector<std::string> supprimes;
    };
    const std::vector<Cas> cas = {
        {{{"plugins.conf", Genre::Fichier}}, 1014, etranger + "plugins.conf", "plugins.conf", {dossier + "\\firebird.conf"}},
        {{{"plugins", Genre::Dossier}}, 1014, etranger + "plugins (dossier)", "plugins (dossier)", {dossier + "\\firebird.conf"}},
        {{{"plugins", Genre::Lien}, {"a.dll", Genre::Fichier}},
         1014,
         etranger + "a.dll, plugins (lien)",
         "a.dll, plugins (lien)",
         {dossier + "\\firebird.conf"}},
        {{{"firebird.conf", Genre::Lien}},
         1004,
         ">   -- La vérification n'a pas pu être faite : Le fichier existe. (dossier client)",
         "firebird.conf (lien)",
         {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ligne);
        Journal journal;
        FaussePlateforme plateforme(journal);
        FauxSuivi suivi(journal);
        Installation(plateforme);
        plateforme.plantesALaCreation = c.plantes;
        EXPECT_EQ(ConfigurationSansSurveillance(plateforme, suivi, false), c.code);
        EXPECT_TRUE(Dossiers(plateforme.lances).empty()) << "un outil a été lancé avec ce dossier";
        EXPECT_TRUE(Contient(journal, c.ligne)) << ::testing::PrintToString(journal.evenements);
        if (c.code == 1014) {
            EXPECT_TRUE(Contient(journal, ">   -- Le dossier client contient ce que le programme n'y a pas écrit : "
                                          "rien n'est lancé"));
            EXPECT_TRUE(Contient(journal, ">   -- Dossier client : " + dossier));
        }
        ASSERT_GE(journal.evenements.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(journal.evenements.end() - 3, journal.evenements.end() - 1),
                  (std::vector<std::string>{">   -- Le dossier client n'a pas pu être supprimé : " + dossier,
                                            ">   -- Il contient : " + c.reste}));
        EXPECT_EQ(plateforme.supprimes, c.supprimes);
        ASSERT_TRUE(plateforme.dossiers.contains(dossier));
        EXPECT_EQ(plateforme.dossiers[dossier].size(), c.plantes.size());
    }
}

// A link planted while the tool runs: the clean-up deletes the program's own file and never goes
// into the link; the folder, kept by it, is said. The tool's verdict stands.
TEST(DossierClient, LeNettoyageNeSupprimeQueCeQueLeProgrammeAEcrit)
{
    Journal journal;
    FaussePlateforme plateforme(journal);
    FauxSuivi suivi(journal);
    Installation(plateforme);
    plateforme.plantesPendantLOutil = {{"lien", Genre::Lien}};
    EXPECT_EQ(ConfigurationSansSurveillance(plateforme, suivi, false), 0u);
    const std::vector<std::string> racines = Dossiers(plateforme.lances);
    ASSERT_EQ(racines.size(), 3u);
    std::vector<std::string> supprimes;
    for (const std::string& racine : racines) {
        supprimes.push_back(racine + "\\firebird.conf");
        EXPECT_TRUE(Contient(journal, ">   -- Le dossier client n'a pas pu être supprimé : " + racine));
        EXPECT_EQ(plateforme.dossiers[racine].size(), 1u);
    }
    EXPECT_EQ(plateforme.supprimes, supprimes);
}

// The folder cannot be made: nothing launched as an old client, the system's reason said (1004);
// a tool that does not end, or whose wait the operator quits, still has its folder removed.
TEST(DossierClient, DossierImpossibleOuOutilSansFin)
{
    {
        Journal journal;
        FaussePlateforme plateforme(journal);
        FauxSuivi suivi(journal);
        Installation(plateforme);
        plateforme.erreurDossier = "Accès refusé.";
        EXPECT_EQ(ConfigurationSansSurveillance(plateforme, suivi, false), 1004u);
        EXPECT_TRUE(Dossiers(plateforme.lances).empty());
        EXPECT_EQ(journal.evenements.end()[-2], ">   -- La vérification n'a pas pu être faite : Accès refusé. (dossier client)");
    }
    {
        Journal journal;
        FaussePlateforme plateforme(journal);
        FauxSuivi suivi(journal);
        Installation(plateforme);
        plateforme.fins.resize(2);  // the old client's gsec never ends
        EXPECT_EQ(ConfigurationSansSurveillance(plateforme, suivi, false), 1005u);
        EXPECT_EQ(Dossiers(plateforme.lances).size(), 1u);
        EXPECT_TRUE(plateforme.dossiers.empty());
    }
    {
        Journal journal;
        FaussePlateforme plateforme(journal);
        FauxSuivi suivi(journal);
        Installation(plateforme);
        ConduiteQuiQuitteApres conduite(plateforme, 2);
        Execution execution(plateforme, conduite, suivi, AucunReglageDonne());
        EXPECT_EQ(DemarrerConfiguration(execution, true, "", ""), 1005u);
        EXPECT_TRUE(execution.abandonnee);
        EXPECT_EQ(Dossiers(plateforme.lances).size(), 1u);
        EXPECT_TRUE(plateforme.dossiers.empty());
    }
}

// The access list: the system, the Administrators and the user, full control, inherited by what the
// folder holds; protected (P), so that nothing of the temporary folder's own list comes in.
TEST(DossierClient, ListeDAccesProtegee)
{
    EXPECT_EQ(ListeDAccesDossierClient("S-1-5-18"), "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;S-1-5-18)");
}
