#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JusquAuLancement.h"
#include "provisioning/SansSurveillance.h"
#include "FaussePlateforme.h"

namespace {

const std::string Rep = "C:\\Program Files\\Firebird\\Firebird_2_5";
const std::string Liste = "lister " + Rep + " security*.fdb";

// A question as the journal records it: the setting, its user, then the prompt. It comes only
// where the setting is missing; the next entry of reponses answers it, and with none left it
// counts as cancelled.
const std::string DemandeAdmin =
    "demander MotDePasseAdministrateur SYSDBA | Le réglage MotDePasseAdministrateur n'est pas enregistré. "
    "Mot de passe de SYSDBA :";
const std::string DemandeCompte =
    "demander MotDePasseCompte TALV | Le réglage MotDePasseCompte n'est pas enregistré. "
    "Mot de passe prévu pour l'utilisateur TALV :";

// The journal must equal attendu from end to end, so a line or call added to the run has to be
// added to the routes it touches.
struct Route {
    const char* nom;
    // True logs in as SYSDBA with the recorded administrator password; false takes the typed name
    // and password and does not read that setting.
    bool parDefaut;
    std::function<void(FaussePlateforme&)> preparer;
    std::vector<std::string> attendu;
};

void Reglages(FaussePlateforme& p)
{
    // Assigning replaces the whole map, so a route that wants other settings assigns its own after
    // this call or does without it.
    p.reglages = {{"MotDePasseAdministrateur", "masterkey"}, {"MotDePasseCompte", "SECRETS"}};
}

// An installation in Rep holding security2.fdb.
void Installation2(FaussePlateforme& p)
{
    p.Installer(Rep);
    p.fichiers = {Rep + "\\security2.fdb"};
}

// The server answers at once on its default port; the tools do the steps, Rep's 2.5 holding no
// client library.
const std::vector<std::string> Connexion = {"> Connexion au serveur Firebird",
                                            SansBibliotheque(Rep + "\\bin\\fbclient.dll")[0],
                                            SansBibliotheque(Rep + "\\bin\\fbclient.dll")[1],
                                            ">   -- Le serveur Firebird répond sur le port 3050"};

// The journal of a run that finds Rep and security2.fdb, then what it reads of the server's
// settings (a gsec of 3.0 or later), up to the account setting's reading, followed by what comes
// next.
std::vector<std::string> JusquAuLancement(bool parDefaut, std::vector<std::string> suite,
                                          std::vector<std::string> admis = {})
{
    // Order matters here: the administrator's setting is read before the tracking is cleared,
    // while the account's is read last, once the server has answered. A run that stops earlier
    // therefore leaves the account's setting unread.
    std::vector<std::string> journal;
    if (parDefaut)
        journal.push_back("reglage MotDePasseAdministrateur");
    journal.insert(journal.end(),
                   {"effacer", "> Détermination du répertoire d'installation de Firebird", "registre",
                    ">   -- Firebird est installé dans : " + Rep,
                    "> Détermination de la version du fichier sécurité", Liste,
                    ">   -- Le fichier sécurité est : security2.fdb"});
    journal.insert(journal.end(), admis.begin(), admis.end());
    journal.insert(journal.end(), Connexion.begin(), Connexion.end());
    journal.insert(journal.end(), {"> Exécution de la commande de création de l'utilisateur TALV", "reglage MotDePasseCompte"});
    journal.insert(journal.end(), suite.begin(), suite.end());
    return journal;
}

// The launch as the platform sees it: the administrator's password only in gsec's environment.
std::string Lancement(const std::string& utilisateur, const std::string& compte, const std::string& motDePasse)
{
    return "lancer " + Rep + "\\bin\\gsec.exe | -DATABASE \"localhost:" + Rep + "\\security2.fdb\" -user " + utilisateur +
           " -add TALV -pw " + compte + " | ISC_PASSWORD=" + motDePasse;
}

// The command shown names the user that goes with the setting: SYSDBA here, TALV for the account.
const std::vector<std::string> ManqueAdmin = {
    ">   -- Le réglage MotDePasseAdministrateur n'est pas enregistré : rien n'est lancé",
    ">   -- Pour l'enregistrer : cmdkey /generic:CreationTALV/MotDePasseAdministrateur /user:SYSDBA /pass"};
const std::vector<std::string> ManqueCompte = {
    ">   -- Le réglage MotDePasseCompte n'est pas enregistré : rien n'est lancé",
    ">   -- Pour l'enregistrer : cmdkey /generic:CreationTALV/MotDePasseCompte /user:TALV /pass"};
const std::string Execute = ">   -- Commande exécutée";
// Holds for the older gsec only: with version 3.0 the same AB CD is launched between quotation
// marks.
const std::vector<std::string> RefusEspace = {
    ">   -- Mot de passe prévu inutilisable : rien n'est lancé",
    ">   -- Il contient un espace, que gsec de Firebird 1.5 à 2.5 ne transmet pas : choisissez-en un sans espace"};
std::vector<std::string> HorsAnsi(const std::string& quoi)
{
    // quoi opens the line and names the value refused: one of the two passwords or the user's
    // name.
    return {">   -- " + quoi + " inutilisable : rien n'est lancé",
            ">   -- Un de ses caractères manque à la page de code ANSI de Windows (1252), la seule que Firebird reçoive"};
}
// Lines then more lines, in order.
std::vector<std::string> Et(std::vector<std::string> a, const std::vector<std::string>& b)
{
    // The first list is taken by value, so the shared constants stay unchanged and calls can be
    // nested to join three lists.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
const std::string Fin = "> Fin de la configuration";
// Firebird 3 and later: the server's firebird.conf read before the launch.
const std::string Admis = "> Détermination des clients admis par le serveur";
const std::string SansConf = ">   -- firebird.conf introuvable : le serveur prend ses paramètres par défaut";
const std::string Nouveaux = ">   -- Le serveur n'admet que les clients de Firebird 3 et plus";
const std::string Anciens = ">   -- Le serveur admet aussi les clients antérieurs à Firebird 3 (Legacy_Auth)";
const std::string HuitOctets = ">   -- Les clients antérieurs à Firebird 3 ne lisent que les 8 premiers caractères du mot de "
                               "passe prévu";
const std::string ConfAnciens = "AuthServer = Srp256, Srp, Legacy_Auth\nWireCrypt = Enabled\nUserManager = ";

std::vector<Route> Routes()
{
    return {
        {"complete_firebird25", true,
         [](FaussePlateforme& p) { Reglages(p); Installation2(p); },
         JusquAuLancement(true, {Lancement("SYSDBA", "SECRETS", "masterkey"), Execute, Fin})},
        {"complete_firebird3_saisie", false,
         [](FaussePlateforme& p) { Reglages(p); p.Installer("D:\\FB3\\"); p.fichiers = {"D:\\FB3\\security3.fdb"}; },
         {"effacer", "> Détermination du répertoire d'installation de Firebird", "registre",
          ">   -- Firebird est installé dans : D:\\FB3\\",
          "> Détermination de la version du fichier sécurité", "lister D:\\FB3\\ security*.fdb",
          ">   -- Le fichier sécurité est : security3.fdb", Admis, SansConf, Nouveaux, Connexion[0],
          SansBibliotheque("D:\\FB3\\fbclient.dll")[0], Connexion[2], Connexion[3],
          "> Exécution de la commande de création de l'utilisateur TALV", "reglage MotDePasseCompte",
          "lancer D:\\FB3\\gsec.exe | -DATABASE \"localhost:D:\\FB3\\security3.fdb\" -user \"Jean Dupont\" "
          "-add TALV -pw SECRETS | ISC_PASSWORD=",
          ">   -- Commande exécutée", "> Fin de la configuration"}},
        {"pas_de_repertoire", true, [](FaussePlateforme& p) { Reglages(p); },
         {"reglage MotDePasseAdministrateur", "effacer",
          "> Détermination du répertoire d'installation de Firebird", "registre",
          ">   -- Impossible de déterminer du répertoire d'installation de Firebird"}},
        {"pas_de_fichier_securite", true, [](FaussePlateforme& p) { Reglages(p); p.Installer(Rep); },
         {"reglage MotDePasseAdministrateur", "effacer",
          "> Détermination du répertoire d'installation de Firebird", "registre",
          ">   -- Firebird est installé dans : " + Rep,
          "> Détermination de la version du fichier sécurité", Liste,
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
          "> Détermination de la version du fichier sécurité", Liste,
          ">   -- Le fichier sécurité est : security.fdb", Connexion[0], OutilsFirebird15, Connexion[3],
          "> Exécution de la commande de création de l'utilisateur TALV", "reglage MotDePasseCompte",
          "lancer " + Rep + "\\bin\\gsec.exe | -DATABASE \"localhost:" + Rep +
              "\\security.fdb\" -user SYSDBA -add TALV -pw SECRETS | ISC_PASSWORD=masterkey",
          ">   -- Impossible d'exécuter la commande : Le fichier spécifié est introuvable."}},
        {"reglages_manquants_premiere_demande_annulee", true, Installation2,
         JusquAuLancement(true, Et(Et({DemandeAdmin}, ManqueAdmin), ManqueCompte))},
        {"reglages_demandes_puis_saisis", true,
         [](FaussePlateforme& p) {
             Installation2(p);
             p.version = VersionProgramme{3, 0};
             p.reponses = {"mot \"de\" passe\\", "AB CD"};
         },
         JusquAuLancement(true, {DemandeAdmin, DemandeCompte, Lancement("SYSDBA", "\"AB CD\"", "mot \"de\" passe\\"),
                                 Execute, Fin},
                          {Admis, SansConf, Nouveaux})},
        // Old clients admitted: the legacy manager keeps 8 bytes of a longer password, and says
        // nothing; the run does. A line the server would refuse is said, the rest read.
        {"anciens_clients_huit_octets", true,
         [](FaussePlateforme& p) {
             Installation2(p);
             p.version = VersionProgramme{5, 0};
             p.reglages = {{"MotDePasseAdministrateur", "masterkey"}, {"MotDePasseCompte", "NEUFOCTET"}};
             p.textes[Rep + "\\firebird.conf"] = ConfAnciens + "Legacy_UserManager, Srp\nWireCrypt = \"x\" y\n";
         },
         JusquAuLancement(true, {HuitOctets, Lancement("SYSDBA", "NEUFOCTET", "masterkey"), Execute, Fin},
                          {Admis,
                           ">   -- firebird.conf : ligne 4 : le serveur refuserait cette ligne, elle est ignorée : "
                           "WireCrypt = \"x\" y",
                           Anciens})},
        {"anciens_clients_huit_octets_au_plus", true,
         [](FaussePlateforme& p) {
             Installation2(p);
             p.version = VersionProgramme{3, 0};
             p.reglages = {{"MotDePasseAdministrateur", "masterkey"}, {"MotDePasseCompte", "HUITOCTE"}};
             p.textes[Rep + "\\firebird.conf"] = ConfAnciens + "Srp, Legacy_UserManager\n";
         },
         JusquAuLancement(true, {Lancement("SYSDBA", "HUITOCTE", "masterkey"), Execute, Fin}, {Admis, Anciens})},
        // gsec 1.5 to 2.5 would cut the account's password at its first space.
        {"espace_refusee_avant_firebird3", true,
         [](FaussePlateforme& p) { Installation2(p); p.reponses = {"mot de passe", "AB CD"}; },
         JusquAuLancement(true, Et({DemandeAdmin, DemandeCompte}, RefusEspace))},
        {"compte_hors_ansi", true,
         [](FaussePlateforme& p) {
             Installation2(p);
             p.horsAnsi = {"Ł"};
             p.reponses = {"masterkey", "Łódź"};
         },
         JusquAuLancement(true, Et({DemandeAdmin, DemandeCompte}, HorsAnsi("Mot de passe prévu")))},
        {"administrateur_hors_ansi", true,
         [](FaussePlateforme& p) {
             Installation2(p);
             p.horsAnsi = {"Ω"};
             p.reponses = {"Ωmega", "SECRETS"};
         },
         JusquAuLancement(true, Et({DemandeAdmin, DemandeCompte}, HorsAnsi("Mot de passe administrateur")))},
        {"utilisateur_hors_ansi", false,
         [](FaussePlateforme& p) {
             Installation2(p);
             p.reglages = {{"MotDePasseCompte", "SECRETS"}};
             p.horsAnsi = {"Dupont"};  // as if the typed name held a letter the code page lacks
         },
         JusquAuLancement(false, HorsAnsi("Nom d'utilisateur"))},
        // é, € and œ are in code page 1252: nothing refused.
        {"accents_de_la_page_ansi", true,
         [](FaussePlateforme& p) { Installation2(p); p.reponses = {"été", "€œ"}; },
         JusquAuLancement(true, {DemandeAdmin, DemandeCompte, Lancement("SYSDBA", "€œ", "été"), Execute, Fin})},
        {"second_reglage_saisi_vide", true,
         [](FaussePlateforme& p) { Installation2(p); p.reponses = {"masterkey", ""}; },
         JusquAuLancement(true, Et({DemandeAdmin, DemandeCompte}, ManqueCompte))},
        {"premier_reglage_saisi_vide", true,
         [](FaussePlateforme& p) {
             p.reglages = {{"MotDePasseCompte", "SECRETS"}};
             Installation2(p);
             p.reponses = {""};
         },
         JusquAuLancement(true, Et({DemandeAdmin}, ManqueAdmin))},
        {"saisie_seul_le_compte_est_demande", false,
         [](FaussePlateforme& p) { Installation2(p); p.reponses = {"ABCDEFG"}; },
         JusquAuLancement(false, {DemandeCompte, Lancement("\"Jean Dupont\"", "ABCDEFG", ""),
                                  Execute, Fin})},
        {"sans_installation_rien_n_est_demande", true, [](FaussePlateforme& p) { p.reponses = {"x", "y"}; },
         {"reglage MotDePasseAdministrateur", "effacer",
          "> Détermination du répertoire d'installation de Firebird", "registre",
          ">   -- Impossible de déterminer du répertoire d'installation de Firebird"}},
        {"sans_fichier_securite_rien_n_est_demande", true,
         [](FaussePlateforme& p) { p.Installer(Rep); p.reponses = {"x", "y"}; },
         {"reglage MotDePasseAdministrateur", "effacer",
          "> Détermination du répertoire d'installation de Firebird", "registre",
          ">   -- Firebird est installé dans : " + Rep,
          "> Détermination de la version du fichier sécurité", Liste,
          ">   -- Impossible de déterminer la version du fichier sécurité"}},
        {"saisie_sans_reglage_administrateur", false,
         [](FaussePlateforme& p) {
             p.reglages = {{"MotDePasseCompte", "SECRETS"}};
             Installation2(p);
         },
         JusquAuLancement(false, {Lancement("\"Jean Dupont\"", "SECRETS", ""), Execute, Fin})},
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
    // The typed name is passed on the default routes too, which must ignore it and use SYSDBA. As
    // the operator quits at the launch, neither gsec's result nor a login proof follows in the
    // journal.
    DemarrerJusquAuLancement(plateforme, route.parDefaut, "Jean Dupont", "", suivi);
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
    // The value is there but has another type than the one expected, which makes the run throw; a
    // missing installation, by contrast, only gives a line.
    plateforme.valeur = {ValeurRegistre::Genre::AutreType, 4, {}};
    // Caught by hand because the message is checked too; FAIL covers a run that throws nothing.
    try {
        DemarrerJusquAuLancement(plateforme, true, "", "", suivi);
        FAIL() << "aucune erreur";
    } catch (const ErreurConfiguration& e) {
        EXPECT_STREQ(e.what(), "Type de données incorrect pour 'DefaultInstance'");
    }
    // The journal stops at the registry: the run writes no line about the error and leaves it to
    // its caller.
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
    Installation2(plateforme);
    DemarrerJusquAuLancement(plateforme, true, "", "", suivi);
    // Has to be a copy, since the journal goes on growing during the second run.
    const auto premiere = journal.evenements;
    // Same platform, nothing reset: a path or setting remembered from the first run would make the
    // second half differ.
    DemarrerJusquAuLancement(plateforme, true, "", "", suivi);
    // Ends the test when the sizes differ; otherwise the comparison below could read past the end
    // of the journal.
    ASSERT_EQ(journal.evenements.size(), premiere.size() * 2);
    EXPECT_TRUE(std::equal(premiere.begin(), premiere.end(), journal.evenements.begin() + premiere.size()));
}

TEST(Configuration, LeMotDePasseNApparaitJamaisDansLeSuivi)
{
    Journal journal;
    FaussePlateforme plateforme(journal);
    FauxSuivi suivi(journal);
    Reglages(plateforme);
    Installation2(plateforme);
    DemarrerJusquAuLancement(plateforme, true, "", "", suivi);
    for (const std::string& e : journal.evenements) {
        // The launch recorded in the same journal does hold both passwords, so the prefix limits
        // the check to what the operator sees.
        if (e.rfind("> ", 0) == 0) {
            EXPECT_EQ(e.find("masterkey"), std::string::npos) << e;
            EXPECT_EQ(e.find("SECRETS"), std::string::npos) << e;
        }
    }
}

TEST(Configuration, UnMotDePasseSaisiNApparaitJamaisDansLeSuivi)
{
    Journal journal;
    FaussePlateforme plateforme(journal);
    FauxSuivi suivi(journal);
    Installation2(plateforme);
    // No setting is recorded here, so both passwords come from the questions, a path that the
    // previous test does not take.
    plateforme.reponses = {"ADMINSAISI", "COMPTESAISI"};
    DemarrerJusquAuLancement(plateforme, true, "", "", suivi);
    // Without this, a run that stopped before asking would pass, having had no password to show.
    ASSERT_EQ(journal.evenements.back(), "> Fin de la configuration");
    for (const std::string& e : journal.evenements) {
        if (e.rfind("> ", 0) == 0) {
            EXPECT_EQ(e.find("ADMINSAISI"), std::string::npos) << e;
            EXPECT_EQ(e.find("COMPTESAISI"), std::string::npos) << e;
        }
    }
}

TEST(Resultat, UneLigneParCodeDeSortieDeGsec)
{
    // The codes 1 and 18 have no message of their own and share the general line. The last code is
    // above 2147483647, so it must be handled as unsigned or it would show as a negative number.
    const std::vector<std::pair<unsigned long, std::string>> cas = {
        {0, "  -- L'utilisateur TALV a été créé"},
        {15, "  -- Identification refusée (code 15)"},
        {19, "  -- L'utilisateur TALV n'a pas été ajouté, il existe peut-être déjà (code 19)"},
        {104, "  -- Droits insuffisants pour ajouter l'utilisateur TALV (code 104)"},
        {1, "  -- Échec de la commande (code 1)"},
        {18, "  -- Échec de la commande (code 18)"},
        {3221225477ul, "  -- Échec de la commande (code 3221225477)"},
    };
    for (const auto& [code, ligne] : cas) {
        // A new journal for each code, so that the comparison sees the lines of this code alone.
        Journal journal;
        FauxSuivi suivi(journal);
        AjouterResultat(suivi, code);
        // The fake tracking puts "> " before each line, so a text that starts with two spaces is
        // recorded with three after the sign.
        EXPECT_EQ(journal.evenements, (std::vector<std::string>{"> Résultat de la commande", "> " + ligne}))
            << "code " << code;
    }
}

TEST(Secret, EffacerMetChaqueOctetAZero)
{
    // Seven characters usually fit inside the string object, while a hundred go to the heap, so
    // both kinds of storage are checked.
    std::string court = "ABCDEFG";
    std::string long_(100, 'p');
    // Taken before the wiping and read after it; both strings must still be alive then, as the
    // pointers lead into their storage.
    const char* donneesCourt = court.data();
    const char* donneesLong = long_.data();
    EffacerSecret(court);
    EffacerSecret(long_);
    EXPECT_TRUE(court.empty());
    // empty() would also hold after a plain clear(), so the old bytes are read back. The length is
    // given because a C string would end at the first zero.
    EXPECT_EQ(std::string(donneesCourt, 7), std::string(7, '\0'));
    EXPECT_EQ(std::string(donneesLong, 100), std::string(100, '\0'));
}

}  // namespace
