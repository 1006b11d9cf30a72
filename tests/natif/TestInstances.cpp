// The machine's Firebird servers as Windows services: a service's command line read into its
// installation, /instance choosing one by name, and the other servers named to the operator.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FaussePlateforme.h"
#include "provisioning/Instances.h"

namespace {

using Genre = CommandeService::Genre;

const std::string Etape = "> Détermination du répertoire d'installation de Firebird";

// The lines of the installation's stage, and the run's last when it stops there.
std::vector<std::string> LignesDeLEtape(const std::vector<std::string>& journal)
{
    auto debut = std::find(journal.begin(), journal.end(), Etape);
    EXPECT_NE(debut, journal.end());
    if (debut == journal.end())
        return {};
    auto fin = std::find(debut, journal.end(), "> Détermination de la version du fichier sécurité");
    std::vector<std::string> lignes;
    for (auto l = debut + 1; l != fin; ++l) {
        if (l->rfind("> ", 0) == 0)
            lignes.push_back(*l);
    }
    return lignes;
}

// Two servers: the registry's 3.0 in C:\FB3, and the instance Second's 5.0 in C:\FB5 on 3051.
void DeuxServeurs(FaussePlateforme& p)
{
    p.reglages = {{"MotDePasseAdministrateur", "masterkey"}, {"MotDePasseCompte", "SECRETS"}};
    p.Installer("C:\\FB3\\");
    p.fichiers = {"C:\\FB3\\security3.fdb", "C:\\FB5\\security5.fdb"};
    p.textes["C:\\FB5\\firebird.conf"] = "RemoteServicePort = 3051\n";
    p.servicesInstalles = {{"FirebirdGuardianDefaultInstance", "\"C:\\FB3\\fbguard.exe\" -s DefaultInstance"},
                           {"FirebirdServerDefaultInstance", "C:\\fb3\\firebird.exe -s DefaultInstance"},
                           {"FirebirdGuardianSecond", "\"C:\\FB5\\fbguard.exe\" -s Second"},
                           {"FirebirdServerSecond", "\"C:\\FB5\\firebird.exe\" -s Second"}};
    // No file is named after the unquoted line's words past its program.
    p.absents = {"C:\\fb3\\firebird.exe -s", "C:\\fb3\\firebird.exe -s DefaultInstance"};
}

}  // namespace

TEST(Instances, LaCommandeDuServiceDonneSonInstallation)
{
    struct Cas {
        const char* commande;
        Genre genre;
        const char* programme;
        const char* racine;
    };
    const std::set<std::string> presents = {
        "C:\\Program Files\\Firebird\\Firebird_5_0\\firebird.exe",
        "C:\\Program Files\\Firebird\\Firebird_5_0\\fbguard.exe",
        "C:\\Firebird3\\firebird.exe",
        "C:\\Program Files\\Firebird\\Firebird_1_5\\bin\\fbserver.exe",
        "C:\\FB15\\bin\\fbserver.exe",
        "C:\\Program Files\\Firebird\\Firebird_2_5\\bin\\fb_inet_server.exe",
        "C:\\Program Files\\Firebird\\Firebird_2_5\\bin\\fbserver.exe",
        "C:\\Program Files\\Firebird\\Firebird_2_5\\bin\\fbguard.exe",
        "C:\\FB5\\FIREBIRD.EXE",
        "D:\\Program.exe",
        "D:\\Program Files\\FB\\firebird.exe",
        "D:\\Firebird.exe",
        "D:\\Firebird 2.0\\bin\\fbserver.exe",
        "C:\\Windows\\system32\\svchost.exe",
        "\\\\serveur\\fb\\firebird.exe",
    };
    const std::vector<Cas> cas = {
        // 3.0 and later: the root, quoted when it has a blank.
        {"\"C:\\Program Files\\Firebird\\Firebird_5_0\\firebird.exe\" -s Second", Genre::Installation,
         "C:\\Program Files\\Firebird\\Firebird_5_0\\firebird.exe", "C:\\Program Files\\Firebird\\Firebird_5_0"},
        {"C:\\Firebird3\\firebird.exe -s DefaultInstance", Genre::Installation, "C:\\Firebird3\\firebird.exe",
         "C:\\Firebird3"},
        {"  \"C:\\Program Files\\Firebird\\Firebird_5_0\\firebird.exe\"", Genre::Installation,
         "C:\\Program Files\\Firebird\\Firebird_5_0\\firebird.exe", "C:\\Program Files\\Firebird\\Firebird_5_0"},
        {"\"C:\\Program Files\\Firebird\\Firebird_5_0\\fbguard.exe\" -s \"Mon serveur\"", Genre::Installation,
         "C:\\Program Files\\Firebird\\Firebird_5_0\\fbguard.exe", "C:\\Program Files\\Firebird\\Firebird_5_0"},
        {"\"C:\\FB5\\FIREBIRD.EXE\" -s X", Genre::Installation, "C:\\FB5\\FIREBIRD.EXE", "C:\\FB5"},
        {"\\\\serveur\\fb\\firebird.exe -s X", Genre::Installation, "\\\\serveur\\fb\\firebird.exe", "\\\\serveur\\fb"},
        // 1.5: unquoted, blanks and all, with a bare -s; the parent of bin.
        {"C:\\Program Files\\Firebird\\Firebird_1_5\\bin\\fbserver.exe -s", Genre::Installation,
         "C:\\Program Files\\Firebird\\Firebird_1_5\\bin\\fbserver.exe", "C:\\Program Files\\Firebird\\Firebird_1_5"},
        {"C:\\FB15\\bin\\fbserver -s", Genre::Installation, "C:\\FB15\\bin\\fbserver.exe", "C:\\FB15"},
        // 2.x: quoted, Classic's and SuperClassic's forms, the guardian in bin.
        {"\"C:\\Program Files\\Firebird\\Firebird_2_5\\bin\\fb_inet_server.exe\" -s \"Mon serveur\"", Genre::Installation,
         "C:\\Program Files\\Firebird\\Firebird_2_5\\bin\\fb_inet_server.exe", "C:\\Program Files\\Firebird\\Firebird_2_5"},
        {"\"C:\\Program Files\\Firebird\\Firebird_2_5\\bin\\fbserver.exe\" -s Second -m", Genre::Installation,
         "C:\\Program Files\\Firebird\\Firebird_2_5\\bin\\fbserver.exe", "C:\\Program Files\\Firebird\\Firebird_2_5"},
        {"\"C:\\Program Files\\Firebird\\Firebird_2_5\\bin\\fbguard.exe\" -s Second", Genre::Installation,
         "C:\\Program Files\\Firebird\\Firebird_2_5\\bin\\fbguard.exe", "C:\\Program Files\\Firebird\\Firebird_2_5"},
        // Unquoted, Windows runs the first run of words that names a file: here D:\Program.exe, or a
        // planted D:\Firebird.exe, a server's name. Two that do: no installation.
        {"D:\\Program Files\\FB\\firebird.exe -s X", Genre::Ambigu, "D:\\Program.exe", ""},
        {"D:\\Firebird 2.0\\bin\\fbserver.exe -s", Genre::Ambigu, "D:\\Firebird.exe", ""},
        {"D:\\Program Files\\Absent\\firebird.exe -s X", Genre::AutreProgramme, "D:\\Program.exe", ""},
        {"\"C:\\Windows\\system32\\svchost.exe\" -k netsvcs", Genre::AutreProgramme, "C:\\Windows\\system32\\svchost.exe",
         ""},
        {"\"C:\\Absent\\firebird.exe\" -s X", Genre::Absent, "C:\\Absent\\firebird.exe", ""},
        {"C:\\Absent\\firebird.exe -s X", Genre::Absent, "", ""},
        {"", Genre::Illisible, "", ""},
        {"   ", Genre::Illisible, "", ""},
        {"\"C:\\FB5\\firebird.exe -s X", Genre::Illisible, "", ""},
        {"firebird.exe -s X", Genre::Illisible, "", ""},
        {"\"firebird.exe\" -s X", Genre::Illisible, "firebird.exe", ""},
    };
    const auto existe = [&presents](const std::string& chemin) { return presents.contains(chemin); };
    for (const Cas& c : cas) {
        const CommandeService lue = LireCommandeService(c.commande, existe);
        EXPECT_EQ(lue.genre, c.genre) << c.commande;
        EXPECT_EQ(lue.programme, c.programme) << c.commande;
        EXPECT_EQ(lue.racine, c.racine) << c.commande;
    }
    EXPECT_EQ(LireCommandeService("D:\\Firebird 2.0\\bin\\fbserver.exe -s", existe).autre,
              "D:\\Firebird 2.0\\bin\\fbserver.exe");
}

// /instance takes the service's installation: the registry is not read, and the rest of the run
// works there.
TEST(Instances, LInstanceNommeeEstPrise)
{
    Journal journal;
    FaussePlateforme plateforme(journal);
    FauxSuivi suivi(journal);
    DeuxServeurs(plateforme);
    plateforme.fins = {{0, {"TALV                                0     0             "}}};
    EXPECT_EQ(VerificationSansSurveillance(plateforme, suivi, "", "Second"), 0u);
    EXPECT_EQ(LignesDeLEtape(journal.evenements),
              (std::vector<std::string>{"> " "  -- Firebird est installé dans : C:\\FB5",
                                        "> " "  -- C'est l'installation du service FirebirdServerSecond (/instance Second)"}));
    EXPECT_EQ(std::count(journal.evenements.begin(), journal.evenements.end(), "registre"), 0);
    EXPECT_NE(std::find(journal.evenements.begin(), journal.evenements.end(), "lister C:\\FB5 security*.fdb"),
              journal.evenements.end());
    ASSERT_EQ(plateforme.lances.size(), 1u);
    EXPECT_EQ(plateforme.lances[0].programme, "C:\\FB5\\gsec.exe");
    EXPECT_EQ(plateforme.portsEssayes, std::vector<unsigned>{3051});
}

// What the installation's stage says and how the run ends, for each way the machine's servers
// stand: no choice is ever made for the operator.
TEST(Instances, LesServeursDeLaMachineSontDits)
{
    struct Cas {
        const char* nom;
        std::optional<std::string> instance;
        std::function<void(FaussePlateforme&)> machine;
        std::vector<std::string> lignes;
        std::optional<unsigned long> code;  // 1001, or nothing: the run goes on
    };
    const std::string Pris = "  -- Firebird est installé dans : C:\\FB3\\";
    const std::string Autre = "  -- Autre serveur Firebird : l'instance Second, port 3051 ; pour la prendre : /instance Second";
    const std::vector<Cas> cas = {
        {"le registre, l'autre nommé", std::nullopt, [](FaussePlateforme&) {}, {Pris, Autre}, std::nullopt},
        {"le registre seul", std::nullopt,
         [](FaussePlateforme& p) { p.servicesInstalles.resize(2); }, {Pris}, std::nullopt},
        {"plusieurs autres, leurs ports", std::nullopt,
         [](FaussePlateforme& p) {
             p.servicesInstalles.push_back({"FirebirdServerMon serveur", "\"C:\\Vieux FB\\bin\\fbserver.exe\" -s \"Mon serveur\""});
             p.servicesInstalles.push_back({"FirebirdServerInconnu", "\"C:\\FB4\\firebird.exe\" -s Inconnu"});
             p.textes["C:\\FB4\\firebird.conf"] = "RemoteServiceName = fb_nulle_part\n";
             p.servicesInstalles.push_back({"FirebirdServerCasse", "\"C:\\FB6\\firebird.exe -s Casse"});
             p.servicesInstalles.push_back({"FirebirdServer", "\"C:\\FB7\\firebird.exe\""});
             // The registry's installation's own, though its program is no server.
             p.servicesInstalles.push_back({"FirebirdServerEssai", "\"C:\\FB3\\bin\\relais.exe\" -s Essai"});
         },
         {Pris, Autre,
          "  -- Autre serveur Firebird : l'instance Mon serveur, port 3050 ; pour la prendre : /instance \"Mon serveur\"",
          "  -- Autre serveur Firebird : l'instance Inconnu, port inconnu ; pour la prendre : /instance Inconnu",
          "  -- Autre serveur Firebird : l'instance Casse, port inconnu ; pour la prendre : /instance Casse"},
         std::nullopt},
        {"sans registre, l'instance nommée", std::nullopt,
         [](FaussePlateforme& p) {
             p.valeur = {};
             p.servicesInstalles.erase(p.servicesInstalles.begin(), p.servicesInstalles.begin() + 2);
         },
         {"  -- Impossible de déterminer du répertoire d'installation de Firebird",
          "  -- Serveur Firebird : l'instance Second, port 3051 ; pour la prendre : /instance Second"},
         1001},
        {"sans registre ni service", std::nullopt,
         [](FaussePlateforme& p) {
             p.valeur = {};
             p.servicesInstalles.clear();
         },
         {"  -- Impossible de déterminer du répertoire d'installation de Firebird"}, 1001},
        {"un nom inconnu", "Tierce", [](FaussePlateforme&) {},
         {"  -- Aucun service Windows ne s'appelle FirebirdServerTierce : rien n'est lancé",
          "  -- Serveur Firebird : l'instance DefaultInstance, port 3050 ; pour la prendre : /instance DefaultInstance",
          "  -- Serveur Firebird : l'instance Second, port 3051 ; pour la prendre : /instance Second"},
         1001},
        {"un nom, aucun service", "Second", [](FaussePlateforme& p) { p.servicesInstalles.clear(); },
         {"  -- Aucun service Windows ne s'appelle FirebirdServerSecond : rien n'est lancé",
          "  -- Aucun serveur Firebird n'est installé comme service Windows sur cette machine"},
         1001},
        {"une commande illisible", "Second",
         [](FaussePlateforme& p) { p.servicesInstalles[3].commande = "\"C:\\FB5\\firebird.exe -s Second"; },
         {"  -- La commande du service FirebirdServerSecond est illisible : \"C:\\FB5\\firebird.exe -s Second"}, 1001},
        {"un programme absent", "Second",
         [](FaussePlateforme& p) { p.absents.insert("C:\\FB5\\firebird.exe"); },
         {"  -- Le programme du service FirebirdServerSecond est absent : \"C:\\FB5\\firebird.exe\" -s Second"}, 1001},
        {"un autre programme", "Second",
         [](FaussePlateforme& p) { p.servicesInstalles[3].commande = "\"C:\\Outils\\relais.exe\" -s Second"; },
         {"  -- Le service FirebirdServerSecond ne lance pas un serveur Firebird : C:\\Outils\\relais.exe"}, 1001},
        {"deux programmes sans guillemets", "Second",
         [](FaussePlateforme& p) {
             p.servicesInstalles[3].commande = "D:\\Firebird 2.0\\bin\\fbserver.exe -s";
             p.absents.insert("D:\\Firebird");
         },
         {"  -- La commande du service FirebirdServerSecond, sans guillemets, nomme deux programmes : rien n'est lancé",
          "  -- Windows lance : D:\\Firebird.exe", "  -- Et non : D:\\Firebird 2.0\\bin\\fbserver.exe"},
         1001},
    };
    for (const Cas& c : cas) {
        Journal journal;
        FaussePlateforme plateforme(journal);
        FauxSuivi suivi(journal);
        DeuxServeurs(plateforme);
        c.machine(plateforme);
        plateforme.fins = {{0, {}}};
        const unsigned long code = VerificationSansSurveillance(plateforme, suivi, "", c.instance);
        std::vector<std::string> attendues;
        for (const std::string& ligne : c.lignes)
            attendues.push_back("> " + ligne);
        if (c.code)
            attendues.push_back("> Vérification interrompue : aucune installation de Firebird trouvée (code 1001)");
        EXPECT_EQ(LignesDeLEtape(journal.evenements), attendues) << c.nom;
        if (c.code) {
            EXPECT_EQ(code, *c.code) << c.nom;
            EXPECT_TRUE(plateforme.lances.empty()) << c.nom;
        } else {
            EXPECT_EQ(plateforme.lances.size(), 1u) << c.nom;
            EXPECT_EQ(plateforme.lances.at(0).programme, "C:\\FB3\\gsec.exe") << c.nom;
        }
    }
}

// Every operation takes /instance: an unknown name stops each one before anything is read or run.
TEST(Instances, ChaqueOperationPrendLInstance)
{
    using Operation = unsigned long (*)(FaussePlateforme&, FauxSuivi&, const std::optional<std::string>&);
    const std::vector<std::pair<Operation, std::string>> operations = {
        {[](FaussePlateforme& p, FauxSuivi& s, const std::optional<std::string>& i) {
             return ConfigurationSansSurveillance(p, s, false, "", i);
         },
         "Configuration"},
        {[](FaussePlateforme& p, FauxSuivi& s, const std::optional<std::string>& i) {
             return VerificationSansSurveillance(p, s, "", i);
         },
         "Vérification"},
        {[](FaussePlateforme& p, FauxSuivi& s, const std::optional<std::string>& i) {
             return SuppressionSansSurveillance(p, s, "", i);
         },
         "Suppression"},
    };
    for (const auto& [operation, nom] : operations) {
        Journal journal;
        FaussePlateforme plateforme(journal);
        FauxSuivi suivi(journal);
        DeuxServeurs(plateforme);
        EXPECT_EQ(operation(plateforme, suivi, "Tierce"), 1001u) << nom;
        EXPECT_EQ(journal.evenements.back(), "> " + nom + " interrompue : aucune installation de Firebird trouvée (code 1001)");
        EXPECT_EQ(std::count(journal.evenements.begin(), journal.evenements.end(), "registre"), 0) << nom;
        EXPECT_TRUE(plateforme.lances.empty()) << nom;
    }
}
