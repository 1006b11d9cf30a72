// A fleet's other two operations: checking that TALV logs in without changing anything, and
// taking TALV away with proof that it is gone.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JusquAuLancement.h"
#include "provisioning/SansSurveillance.h"
#include "FaussePlateforme.h"

namespace {

const std::string Base = "-DATABASE \"localhost:C:\\FB\\security3.fdb\" ";
const std::string Verification =
    "lancer C:\\FB\\gsec.exe | " + Base + "-user TALV -display TALV | ISC_PASSWORD=SECRETS";
const std::string Suppression = "lancer C:\\FB\\gsec.exe | " + Base + "-user SYSDBA -delete TALV | ISC_PASSWORD=masterkey";
const std::string ListeAdmin = "lancer C:\\FB\\gsec.exe | " + Base + "-user SYSDBA -display TALV | ISC_PASSWORD=masterkey";
const std::vector<std::string> Ligne25 = {"     user name                    uid   gid admin     full name",
                                          "TALV                                0     0             "};
const std::string Introuvable = "The user name specified was not found in the security database";
const std::string Refus = "Your user name and password are not defined. Ask your database administrator to set up a "
                          "Firebird login.";

struct Cas {
    const char* nom;
    bool supprimer;
    std::function<void(FaussePlateforme&)> preparer;
    unsigned long code;
    // The platform's launches and the log's lines after the lookup's, in order; without a
    // firebird.conf, after the lines that say so.
    std::vector<std::string> suite;
};

// A server that admits old clients, with this UserManager.
void Anciens(FaussePlateforme& p, const std::string& userManager)
{
    p.textes["C:\\FB\\firebird.conf"] =
        "AuthServer = Srp256, Srp, Legacy_Auth\nWireCrypt = Enabled\nUserManager = " + userManager + "\n";
}
const std::vector<std::string> AdmisAnciens = {"> Détermination des clients admis par le serveur",
                                               ">   -- Le serveur admet aussi les clients antérieurs à Firebird 3 "
                                               "(Legacy_Auth)"};
std::vector<std::string> Puis(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
const std::string VerificationAncienne = Verification + " | client ancien";
const std::string TeteAnciens = "> Vérification de la connexion de l'utilisateur TALV depuis les clients antérieurs à Firebird 3";
const std::string Isql = "lancer C:\\FB\\isql.exe | -q -b localhost:employee | ISC_PASSWORD=masterkey | ISC_USER=SYSDBA | "
                         "entrée : ";
const std::string Compte = "SET LIST ON;\nSELECT COUNT(*) AS RESTE FROM SEC$USERS WHERE SEC$USER_NAME = 'TALV' AND "
                           "SEC$PLUGIN = 'Legacy_UserManager';\n";

const std::vector<std::string> SansConf = {
    "> Détermination des clients admis par le serveur",
    ">   -- firebird.conf introuvable : le serveur prend ses paramètres par défaut",
    ">   -- Le serveur n'admet que les clients de Firebird 3 et plus"};

void PrintTo(const Cas& cas, std::ostream* os)
{
    *os << cas.nom;
}

void Installation(FaussePlateforme& p)
{
    p.reglages = {{"MotDePasseAdministrateur", "masterkey"}, {"MotDePasseCompte", "SECRETS"}};
    p.Installer("C:\\FB");
    p.fichiers = {"C:\\FB\\security3.fdb"};
}

const std::string TeteVerification = "> Vérification de la connexion de l'utilisateur TALV";
const std::string TeteSuppression = "> Suppression de l'utilisateur TALV";
const std::string TetePreuve = "> Vérification de la suppression de l'utilisateur TALV";
const std::string Attente = "attendre 300000 ms";
const std::string Disparu = ">   -- L'utilisateur TALV n'est plus dans le fichier sécurité";

std::vector<Cas> Tous()
{
    return {
        {"verifier_se_connecte", false, [](FaussePlateforme& p) { p.fins = {{0, Ligne25}}; }, 0,
         {TeteVerification, "reglage MotDePasseCompte", Verification, Attente,
          ">   -- L'utilisateur TALV se connecte avec le mot de passe prévu"}},
        {"verifier_refuse", false, [](FaussePlateforme& p) { p.fins = {{15, {Refus, "unable to open database"}}}; },
         1010,
         {TeteVerification, "reglage MotDePasseCompte", Verification, Attente,
          ">   -- L'utilisateur TALV ne se connecte pas avec le mot de passe prévu : il n'existe pas, ou il en a un autre",
          ">   gsec : " + Refus, ">   gsec : unable to open database"}},
        // Without any administrator's password anywhere: it is never read.
        {"verifier_sans_administrateur", false,
         [](FaussePlateforme& p) { p.reglages.erase("MotDePasseAdministrateur"); p.fins = {{0, Ligne25}}; }, 0,
         {TeteVerification, "reglage MotDePasseCompte", Verification, Attente,
          ">   -- L'utilisateur TALV se connecte avec le mot de passe prévu"}},
        {"verifier_echoue", false, [](FaussePlateforme& p) { p.fins = {{1, {"unavailable database"}}}; }, 1,
         {TeteVerification, "reglage MotDePasseCompte", Verification, Attente,
          ">   -- La vérification n'a pas pu être faite : la commande a échoué (code 1)",
          ">   gsec : unavailable database"}},
        {"verifier_sans_fin", false, [](FaussePlateforme&) {}, 1005,
         {TeteVerification, "reglage MotDePasseCompte", Verification, Attente,
          ">   -- La vérification n'a pas pu être faite : la commande ne s'est pas terminée en 5 minutes"}},
        {"verifier_sans_mot_de_passe_du_compte", false, [](FaussePlateforme& p) { p.reglages.clear(); }, 1003,
         {TeteVerification, "reglage MotDePasseCompte",
          ">   -- Le réglage MotDePasseCompte n'est pas enregistré : rien n'est lancé",
          ">   -- Pour l'enregistrer : cmdkey /generic:CreationTALV/MotDePasseCompte /user:TALV /pass"}},
        {"verifier_hors_ansi", false, [](FaussePlateforme& p) { p.reglages["MotDePasseCompte"] = "Łódź"; p.horsAnsi = {"Ł"}; },
         1009,
         {TeteVerification, "reglage MotDePasseCompte",
          ">   -- Mot de passe prévu inutilisable : rien n'est lancé",
          ">   -- Un de ses caractères manque à la page de code ANSI de Windows (1252), la seule que Firebird reçoive"}},
        // A login with a space is no -pw: gsec 2.5 takes ISC_PASSWORD whole.
        {"verifier_une_espace_avant_firebird3", false,
         [](FaussePlateforme& p) {
             p.reglages["MotDePasseCompte"] = "AB CD";
             p.version = VersionProgramme{2, 5};
             p.fins = {{0, Ligne25}};
         },
         0,
         {TeteVerification, "reglage MotDePasseCompte",
          "lancer C:\\FB\\gsec.exe | " + Base + "-user TALV -display TALV | ISC_PASSWORD=AB CD", Attente,
          ">   -- L'utilisateur TALV se connecte avec le mot de passe prévu"}},
        // Old clients admitted: /verifier proves their login too; without Legacy_UserManager, 1011.
        {"verifier_anciens_clients", false,
         [](FaussePlateforme& p) {
             Anciens(p, "Srp, Legacy_UserManager");
             p.fins = {{0, Ligne25}, {0, {}}, {0, {}}};
         },
         0,
         Puis(AdmisAnciens, {TeteVerification, "reglage MotDePasseCompte", Verification, Attente,
                             ">   -- L'utilisateur TALV se connecte avec le mot de passe prévu",
                             TeteAnciens, VerificationAncienne, Attente,
                             ">   -- L'utilisateur TALV se connecte aussi depuis les clients antérieurs à Firebird 3",
                             "lancer C:\\FB\\gsec.exe | " + Base +
                                 "-user SYSDBA -display SYSDBA | ISC_PASSWORD=masterkey | client ancien",
                             Attente,
                             ">   -- Attention : dans Legacy_UserManager, SYSDBA a encore le mot de passe par défaut de "
                             "Firebird",
                             ">   -- Tout client antérieur à Firebird 3 peut s'y connecter en administrateur : changez ce "
                             "mot de passe"})},
        {"verifier_anciens_clients_refuses", false,
         [](FaussePlateforme& p) { Anciens(p, "Legacy_UserManager, Srp"); p.fins = {{0, Ligne25}, {15, {Refus}}}; }, 1010,
         Puis(AdmisAnciens, {TeteVerification, "reglage MotDePasseCompte", Verification, Attente,
                             ">   -- L'utilisateur TALV se connecte avec le mot de passe prévu",
                             TeteAnciens, VerificationAncienne, Attente,
                             ">   -- L'utilisateur TALV ne se connecte pas depuis les clients antérieurs à Firebird 3",
                             ">   gsec : " + Refus})},
        {"verifier_anciens_clients_sans_legacy", false,
         [](FaussePlateforme& p) { Anciens(p, "Srp"); p.fins = {{0, Ligne25}}; }, 1011,
         Puis(AdmisAnciens, {TeteVerification, "reglage MotDePasseCompte", Verification, Attente,
                             ">   -- L'utilisateur TALV se connecte avec le mot de passe prévu",
                             ">   -- L'utilisateur TALV ne peut pas être créé pour les clients antérieurs à Firebird 3",
                             ">   -- Ajoutez Legacy_UserManager au paramètre UserManager de firebird.conf, puis "
                             "relancez"})},
        // /supprimer: from the legacy manager too, where gsec does not reach; proven by the list.
        {"supprimer_anciens_clients", true,
         [](FaussePlateforme& p) {
             Anciens(p, "Srp, Legacy_UserManager");
             p.fins = {{0, {}}, {0, {}}, {0, {}}, {0, {"", "RESTE                           0"}}};
         },
         0,
         Puis(AdmisAnciens,
              {TeteSuppression, "reglage MotDePasseAdministrateur", Suppression, Attente,
               ">   -- L'utilisateur TALV a été supprimé", TetePreuve, ListeAdmin, Attente, Disparu,
               "> Suppression de l'utilisateur TALV dans Legacy_UserManager",
               Isql + "DROP USER TALV USING PLUGIN Legacy_UserManager;\n", Attente,
               ">   -- L'utilisateur TALV a été supprimé de Legacy_UserManager",
               "> Vérification de la suppression de l'utilisateur TALV dans Legacy_UserManager", Isql + Compte, Attente,
               ">   -- L'utilisateur TALV n'est plus dans Legacy_UserManager"})},
        {"supprimer_anciens_clients_absent_puis_encore_la", true,
         [](FaussePlateforme& p) {
             Anciens(p, "Srp, Legacy_UserManager");
             p.fins = {{23, {Introuvable}}, {0, {}}, {1, {"record not found for user: TALV"}}, {0, {"RESTE 1"}}};
         },
         23,
         Puis(AdmisAnciens,
              {TeteSuppression, "reglage MotDePasseAdministrateur", Suppression, Attente,
               ">   -- L'utilisateur TALV n'existe pas : rien à changer", ">   gsec : " + Introuvable, TetePreuve,
               ListeAdmin, Attente, Disparu, "> Suppression de l'utilisateur TALV dans Legacy_UserManager",
               Isql + "DROP USER TALV USING PLUGIN Legacy_UserManager;\n", Attente,
               ">   -- L'utilisateur TALV n'est pas dans Legacy_UserManager : rien à changer",
               "> Vérification de la suppression de l'utilisateur TALV dans Legacy_UserManager", Isql + Compte, Attente,
               ">   -- L'utilisateur TALV est encore dans Legacy_UserManager"})},
        {"supprimer_present", true, [](FaussePlateforme& p) { p.fins = {{0, {}}, {0, {}}}; }, 0,
         {TeteSuppression, "reglage MotDePasseAdministrateur", Suppression, Attente,
          ">   -- L'utilisateur TALV a été supprimé", TetePreuve, ListeAdmin, Attente, Disparu}},
        {"supprimer_absent", true, [](FaussePlateforme& p) { p.fins = {{23, {Introuvable}}, {0, {}}}; }, 0,
         {TeteSuppression, "reglage MotDePasseAdministrateur", Suppression, Attente,
          ">   -- L'utilisateur TALV n'existe pas : rien à changer", ">   gsec : " + Introuvable, TetePreuve,
          ListeAdmin, Attente, Disparu}},
        // 1.5 says both with exit code 0; 2.x with 75.
        {"supprimer_absent_firebird15", true,
         [](FaussePlateforme& p) {
             p.version = VersionProgramme{1, 5};
             p.fins = {{0, {"record not found for user: TALV"}}, {0, {}}};
         },
         0,
         {TeteSuppression, "reglage MotDePasseAdministrateur", Suppression, Attente,
          ">   -- L'utilisateur TALV n'existe pas : rien à changer", ">   gsec : record not found for user: TALV",
          TetePreuve, ListeAdmin, Attente, Disparu}},
        {"supprimer_absent_firebird2", true,
         [](FaussePlateforme& p) {
             p.version = VersionProgramme{2, 1};
             p.fins = {{75, {Introuvable}}, {0, {}}};
         },
         0,
         {TeteSuppression, "reglage MotDePasseAdministrateur", Suppression, Attente,
          ">   -- L'utilisateur TALV n'existe pas : rien à changer", ">   gsec : " + Introuvable, TetePreuve,
          ListeAdmin, Attente, Disparu}},
        {"supprimer_administrateur_refuse", true,
         [](FaussePlateforme& p) { p.fins = {{15, {Refus, "unable to open database"}}}; }, 15,
         {TeteSuppression, "reglage MotDePasseAdministrateur", Suppression, Attente,
          ">   -- Identification refusée (code 15)", ">   gsec : " + Refus,
          ">   gsec : unable to open database"}},
        {"supprimer_administrateur_refuse_firebird15", true,
         [](FaussePlateforme& p) {
             p.version = VersionProgramme{1, 5};
             p.fins = {{0, {Refus, "unable to open database"}}};
         },
         15,
         {TeteSuppression, "reglage MotDePasseAdministrateur", Suppression, Attente,
          ">   -- Identification refusée (code 15)", ">   gsec : " + Refus,
          ">   gsec : unable to open database"}},
        // Refused for another reason (no right): not "rien à changer".
        {"supprimer_refuse", true, [](FaussePlateforme& p) { p.fins = {{23, {"no permission for DELETE access"}}}; },
         23,
         {TeteSuppression, "reglage MotDePasseAdministrateur", Suppression, Attente,
          ">   -- Échec de la commande (code 23)", ">   gsec : no permission for DELETE access"}},
        {"supprimer_mais_encore_la", true, [](FaussePlateforme& p) { p.fins = {{0, {}}, {0, Ligne25}}; }, 23,
         {TeteSuppression, "reglage MotDePasseAdministrateur", Suppression, Attente,
          ">   -- L'utilisateur TALV a été supprimé", TetePreuve, ListeAdmin, Attente,
          ">   -- L'utilisateur TALV est encore dans le fichier sécurité"}},
        {"supprimer_preuve_impossible", true,
         [](FaussePlateforme& p) { p.fins = {{0, {}}, {15, {"unable to open database"}}}; }, 15,
         {TeteSuppression, "reglage MotDePasseAdministrateur", Suppression, Attente,
          ">   -- L'utilisateur TALV a été supprimé", TetePreuve, ListeAdmin, Attente,
          ">   -- La vérification n'a pas pu être faite : la commande a échoué (code 15)",
          ">   gsec : unable to open database"}},
        {"supprimer_sans_administrateur", true, [](FaussePlateforme& p) { p.reglages.clear(); }, 1003,
         {TeteSuppression, "reglage MotDePasseAdministrateur",
          ">   -- Le réglage MotDePasseAdministrateur n'est pas enregistré : rien n'est lancé",
          ">   -- Pour l'enregistrer : cmdkey /generic:CreationTALV/MotDePasseAdministrateur /user:SYSDBA /pass"}},
        {"supprimer_sans_fin", true, [](FaussePlateforme&) {}, 1005,
         {TeteSuppression, "reglage MotDePasseAdministrateur", Suppression, Attente,
          ">   -- La commande ne s'est pas terminée en 5 minutes"}},
    };
}

class CycleDeVie : public ::testing::TestWithParam<Cas> {};

TEST_P(CycleDeVie, CodeEtSuivi)
{
    const Cas& cas = GetParam();
    Journal journal;
    FaussePlateforme plateforme(journal);
    FauxSuivi suivi(journal);
    Installation(plateforme);
    cas.preparer(plateforme);
    const Operation operation = cas.supprimer ? Operation::Suppression : Operation::Verification;
    const Bilan bilan = ExecuterOperation(plateforme, suivi, {.operation = operation});
    EXPECT_EQ(bilan.code, cas.code);
    // What a fleet's tool reads agrees with what the log says was done.
    const bool supprime = std::any_of(journal.evenements.begin(), journal.evenements.end(), [](const std::string& e) {
        return e.rfind(">   -- L'utilisateur TALV a été supprimé", 0) == 0;
    });
    EXPECT_EQ(Modifie(bilan), supprime);
    EXPECT_EQ(ResultatBilan(bilan), cas.code != 0 ? "echec" : !cas.supprimer ? "se_connecte" : supprime ? "supprime" : "absent");
    const auto lookup = std::find(journal.evenements.begin(), journal.evenements.end(),
                                  ">   -- Le fichier sécurité est : security3.fdb");
    ASSERT_NE(lookup, journal.evenements.end());
    const bool firebird3 = !plateforme.version || plateforme.version->majeure >= 3;
    std::vector<std::string> attendu = firebird3 && plateforme.textes.empty() ? SansConf : std::vector<std::string>{};
    // The lines before the operation's own (the clients admitted), the connection, then its lines.
    std::vector<std::string> suite = cas.suite;
    const auto propres = std::find_if(suite.begin(), suite.end(), [](const std::string& e) {
        return e == TeteVerification || e == TeteSuppression;
    });
    // No client library in the installation: the tools do the steps.
    std::vector<std::string> connexion = {"> Connexion au serveur Firebird"};
    const std::vector<std::string> voie = plateforme.version && plateforme.version->majeure < 2
                                              ? std::vector<std::string>{OutilsFirebird15}
                                              : SansBibliotheque("C:\\FB\\fbclient.dll");
    connexion.insert(connexion.end(), voie.begin(), voie.end());
    connexion.push_back(">   -- Le serveur Firebird répond sur le port 3050");
    suite.insert(propres, connexion.begin(), connexion.end());
    attendu.insert(attendu.end(), suite.begin(), suite.end());
    // Every run ends with its outcome and its code.
    attendu.push_back("> " + LigneConclusion(cas.supprimer ? Operation::Suppression : Operation::Verification, cas.code));
    EXPECT_EQ(std::vector<std::string>(lookup + 1, journal.evenements.end()), attendu);
    for (const std::string& e : journal.evenements) {
        // /verifier changes nothing and reads only the account's password.
        if (!cas.supprimer) {
            EXPECT_EQ(e.find(" -add "), std::string::npos) << e;
            EXPECT_EQ(e.find(" -modify "), std::string::npos) << e;
            EXPECT_EQ(e.find(" -delete "), std::string::npos) << e;
            EXPECT_NE(e, "reglage MotDePasseAdministrateur");
        }
        if (e.rfind("> ", 0) == 0) {
            EXPECT_EQ(e.find("masterkey"), std::string::npos) << e;
            EXPECT_EQ(e.find("SECRETS"), std::string::npos) << e;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tous, CycleDeVie, ::testing::ValuesIn(Tous()),
                         [](const auto& info) { return std::string(info.param.nom); });

// The settings given on standard input come first; an unreadable input stops before anything.
TEST(CycleDeVie, EntreeStandard)
{
    Journal journal;
    FaussePlateforme plateforme(journal);
    FauxSuivi suivi(journal);
    Installation(plateforme);
    plateforme.reglages.clear();
    plateforme.fins = {{0, Ligne25}};
    EXPECT_EQ(VerificationSansSurveillance(plateforme, suivi, "MotDePasseCompte=SECRETS\n"), 0u);
    EXPECT_NE(std::find(journal.evenements.begin(), journal.evenements.end(), Verification), journal.evenements.end());
    plateforme.fins = {{0, {}}, {0, {}}};
    EXPECT_EQ(SuppressionSansSurveillance(plateforme, suivi, "MotDePasseAdministrateur=masterkey\n"), 0u);
    EXPECT_NE(std::find(journal.evenements.begin(), journal.evenements.end(), Suppression), journal.evenements.end());
    journal.evenements.clear();
    EXPECT_EQ(SuppressionSansSurveillance(plateforme, suivi, "Autre=x\n"), 1008u);
    EXPECT_EQ(plateforme.lancements, 3u) << "gsec lancé sur une entrée illisible";
}

}  // namespace
