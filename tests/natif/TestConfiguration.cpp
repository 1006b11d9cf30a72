#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Configuration.h"
#include "FaussePlateforme.h"

namespace {

const std::string Rep = "C:\\Program Files\\Firebird\\Firebird_2_5";
const std::string Sec1 = "fichier " + Rep + "\\security.fdb";
const std::string Sec2 = "fichier " + Rep + "\\security2.fdb";
const std::string Sec3 = "fichier " + Rep + "\\security3.fdb";
const std::string Sec4 = "fichier " + Rep + "\\security4.fdb";
const std::string Sec5 = "fichier " + Rep + "\\security5.fdb";

struct Route {
    const char* nom;
    bool parDefaut;
    std::function<void(FaussePlateforme&)> preparer;
    std::vector<std::string> attendu;
};

void Reglages(FaussePlateforme& p)
{
    p.reglages = {{"MotDePasseAdministrateur", "masterkey"}, {"MotDePasseCompte", "SECRETS"}};
}

std::vector<Route> Routes()
{
    return {
        {"complete_firebird25", true,
         [](FaussePlateforme& p) { Reglages(p); p.Installer(Rep); p.fichiers = {Rep + "\\security2.fdb"}; },
         {"reglage MotDePasseAdministrateur", "effacer",
          "> Détermination du répertoire d'installation de Firebird", "registre",
          ">   -- Firebird est installé dans : " + Rep,
          "> Détermination de la version du fichier sécurité", Sec1, Sec2, Sec3, Sec4, Sec5,
          ">   -- Le fichier sécurité est : security2.fdb",
          "> Exécution de la commande de création de l'utilisateur TALV", "reglage MotDePasseCompte",
          "lancer " + Rep + "\\bin\\gsec.exe | -DATABASE \"localhost:" + Rep +
              "\\security2.fdb\" -user SYSDBA -password masterkey -add TALV -pw SECRETS",
          ">   -- Commande exécutée", "> Fin de la configuration"}},
        {"complete_firebird3_saisie", false,
         [](FaussePlateforme& p) { Reglages(p); p.Installer("D:\\FB3\\"); p.fichiers = {"D:\\FB3\\security3.fdb"}; },
         {"effacer", "> Détermination du répertoire d'installation de Firebird", "registre",
          ">   -- Firebird est installé dans : D:\\FB3\\",
          "> Détermination de la version du fichier sécurité", "fichier D:\\FB3\\security.fdb",
          "fichier D:\\FB3\\security2.fdb", "fichier D:\\FB3\\security3.fdb", "fichier D:\\FB3\\security4.fdb",
          "fichier D:\\FB3\\security5.fdb", ">   -- Le fichier sécurité est : security3.fdb",
          "> Exécution de la commande de création de l'utilisateur TALV", "reglage MotDePasseCompte",
          "lancer D:\\FB3\\gsec.exe | -DATABASE \"localhost:D:\\FB3\\security3.fdb\" -user \"Jean Dupont\" "
          "-password \"\" -add TALV -pw SECRETS",
          ">   -- Commande exécutée", "> Fin de la configuration"}},
        {"pas_de_repertoire", true, [](FaussePlateforme& p) { Reglages(p); },
         {"reglage MotDePasseAdministrateur", "effacer",
          "> Détermination du répertoire d'installation de Firebird", "registre",
          ">   -- Impossible de déterminer du répertoire d'installation de Firebird"}},
        {"pas_de_fichier_securite", true, [](FaussePlateforme& p) { Reglages(p); p.Installer(Rep); },
         {"reglage MotDePasseAdministrateur", "effacer",
          "> Détermination du répertoire d'installation de Firebird", "registre",
          ">   -- Firebird est installé dans : " + Rep,
          "> Détermination de la version du fichier sécurité", Sec1, Sec2, Sec3, Sec4, Sec5,
          ">   -- Impossible de déterminer la version du fichier sécurité"}},
        {"echec_du_lancement", true,
         [](FaussePlateforme& p) {
             Reglages(p);
             p.Installer(Rep);
             p.fichiers = {Rep + "\\security.fdb"};
             p.erreurLancement = "Le fichier spécifié est introuvable.";
         },
         {"reglage MotDePasseAdministrateur", "effacer",
          "> Détermination du répertoire d'installation de Firebird", "registre",
          ">   -- Firebird est installé dans : " + Rep,
          "> Détermination de la version du fichier sécurité", Sec1, Sec2, Sec3, Sec4, Sec5,
          ">   -- Le fichier sécurité est : security.fdb",
          "> Exécution de la commande de création de l'utilisateur TALV", "reglage MotDePasseCompte",
          "lancer " + Rep + "\\bin\\gsec.exe | -DATABASE \"localhost:" + Rep +
              "\\security.fdb\" -user SYSDBA -password masterkey -add TALV -pw SECRETS",
          ">   -- Impossible d'exécuter la commande : Le fichier spécifié est introuvable."}},
        {"reglages_manquants", true,
         [](FaussePlateforme& p) { p.Installer(Rep); p.fichiers = {Rep + "\\security2.fdb"}; },
         {"reglage MotDePasseAdministrateur", "effacer",
          "> Détermination du répertoire d'installation de Firebird", "registre",
          ">   -- Firebird est installé dans : " + Rep,
          "> Détermination de la version du fichier sécurité", Sec1, Sec2, Sec3, Sec4, Sec5,
          ">   -- Le fichier sécurité est : security2.fdb",
          "> Exécution de la commande de création de l'utilisateur TALV", "reglage MotDePasseCompte",
          ">   -- Réglage MotDePasseAdministrateur non enregistré : "
          "cmdkey /generic:CreationTALV/MotDePasseAdministrateur /user:SYSDBA /pass",
          ">   -- Réglage MotDePasseCompte non enregistré : "
          "cmdkey /generic:CreationTALV/MotDePasseCompte /user:TALV /pass"}},
        {"saisie_sans_reglage_administrateur", false,
         [](FaussePlateforme& p) {
             p.reglages = {{"MotDePasseCompte", "SECRETS"}};
             p.Installer(Rep);
             p.fichiers = {Rep + "\\security2.fdb"};
         },
         {"effacer", "> Détermination du répertoire d'installation de Firebird", "registre",
          ">   -- Firebird est installé dans : " + Rep,
          "> Détermination de la version du fichier sécurité", Sec1, Sec2, Sec3, Sec4, Sec5,
          ">   -- Le fichier sécurité est : security2.fdb",
          "> Exécution de la commande de création de l'utilisateur TALV", "reglage MotDePasseCompte",
          "lancer " + Rep + "\\bin\\gsec.exe | -DATABASE \"localhost:" + Rep +
              "\\security2.fdb\" -user \"Jean Dupont\" -password \"\" -add TALV -pw SECRETS",
          ">   -- Commande exécutée", "> Fin de la configuration"}},
    };
}

void PrintTo(const Route& route, std::ostream* os)
{
    *os << route.nom;
}

class RoutesConfiguration : public ::testing::TestWithParam<Route> {};

TEST_P(RoutesConfiguration, LignesEtAppelsDansLOrdre)
{
    const Route& route = GetParam();
    Journal journal;
    FaussePlateforme plateforme(journal);
    FauxSuivi suivi(journal);
    route.preparer(plateforme);
    DemarrerConfiguration(plateforme, route.parDefaut, "Jean Dupont", "", suivi);
    EXPECT_EQ(journal.evenements, route.attendu);
}

INSTANTIATE_TEST_SUITE_P(Toutes, RoutesConfiguration, ::testing::ValuesIn(Routes()),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST(Configuration, ErreurDeTypeArreteLaRunApresLaLigneUn)
{
    Journal journal;
    FaussePlateforme plateforme(journal);
    FauxSuivi suivi(journal);
    Reglages(plateforme);
    plateforme.valeur = {ValeurRegistre::Genre::AutreType, 4, {}};
    try {
        DemarrerConfiguration(plateforme, true, "", "", suivi);
        FAIL() << "aucune erreur";
    } catch (const ErreurConfiguration& e) {
        EXPECT_STREQ(e.what(), "Type de données incorrect pour 'DefaultInstance'");
    }
    const std::vector<std::string> attendu = {"reglage MotDePasseAdministrateur", "effacer",
                                              "> Détermination du répertoire d'installation de Firebird",
                                              "registre"};
    EXPECT_EQ(journal.evenements, attendu);
}

TEST(Configuration, DeuxRunsDeSuiteRelisentToutEtRelancent)
{
    Journal journal;
    FaussePlateforme plateforme(journal);
    FauxSuivi suivi(journal);
    Reglages(plateforme);
    plateforme.Installer(Rep);
    plateforme.fichiers = {Rep + "\\security2.fdb"};
    DemarrerConfiguration(plateforme, true, "", "", suivi);
    const auto premiere = journal.evenements;
    DemarrerConfiguration(plateforme, true, "", "", suivi);
    ASSERT_EQ(journal.evenements.size(), premiere.size() * 2);
    EXPECT_TRUE(std::equal(premiere.begin(), premiere.end(), journal.evenements.begin() + premiere.size()));
}

TEST(Configuration, LeMotDePasseNApparaitJamaisDansLeSuivi)
{
    Journal journal;
    FaussePlateforme plateforme(journal);
    FauxSuivi suivi(journal);
    Reglages(plateforme);
    plateforme.Installer(Rep);
    plateforme.fichiers = {Rep + "\\security2.fdb"};
    DemarrerConfiguration(plateforme, true, "", "", suivi);
    for (const std::string& e : journal.evenements) {
        if (e.rfind("> ", 0) == 0) {
            EXPECT_EQ(e.find("masterkey"), std::string::npos) << e;
            EXPECT_EQ(e.find("SECRETS"), std::string::npos) << e;
        }
    }
}

}  // namespace
