/*
 * Runs an unattended setup of the TALV account in Firebird against a fake platform, and checks the
 * exit code, the outcome and the exact trace that each scenario leaves. The fake platform and the
 * fake log share one journal, so calls to the system and lines shown to the operator are compared
 * in the order they happened. Most scenarios are rows of a table run by one parameterized test; a
 * row scripts how successive tools end, and its ends must stand in the order of the launches. The
 * other tests start runs by hand, or call the smaller functions directly: command-line options,
 * settings given as text, conclusion lines, error texts and the refusal of unsuitable journal
 * files.
 */
#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JusquAuLancement.h"
#include "provisioning/SansSurveillance.h"
#include "FaussePlateforme.h"
#include "provisioning/Options.h"

namespace {

// The launch strings below spell this folder out again instead of building on it, so a change here
// must be made in them too or no expected launch will match.
const std::string Rep = "C:\\FB3";
// A launch is journalled as the program, its arguments and its environment, joined by " | ". The
// administrator's password is expected in the environment, and TALV's new one after -pw. The
// comparison is exact, so a change in quoting or in argument order fails the tests.
const std::string Ajout = "lancer C:\\FB3\\gsec.exe | -DATABASE \"localhost:C:\\FB3\\security3.fdb\" "
                          "-user SYSDBA -add TALV -pw SECRETS | ISC_PASSWORD=masterkey";
// The same command with -modify in place of -add: a replacement reuses the administrator's login
// and TALV's planned password.
const std::string Modification = "lancer C:\\FB3\\gsec.exe | -DATABASE \"localhost:C:\\FB3\\security3.fdb\" "
                                 "-user SYSDBA -modify TALV -pw SECRETS | ISC_PASSWORD=masterkey";
// 300000 ms is 5 × 60 × 1000, the "5 minutes" named by the lines about a command that did not end.
// The event is journalled after a tool has started, so it is absent where the launch itself
// failed.
const std::string Attente = "attendre 300000 ms";

// The baseline from which scenarios depart: both settings recorded, Firebird installed, security
// file present. Call it before any adjustment, because it assigns the settings and the file list
// whole and would wipe out earlier changes. It scripts no tool end, so a scenario that adds none
// gets a tool that never finishes, hence code 1005.
void Complete(FaussePlateforme& p)
{
    p.reglages = {{"MotDePasseAdministrateur", "masterkey"}, {"MotDePasseCompte", "SECRETS"}};
    p.Installer(Rep);
    p.fichiers = {Rep + "\\security3.fdb"};
}

// What follows the launch line of a complete run.
std::vector<std::string> Apres(const std::vector<std::string>& journal)
{
    // The whole launch line is searched for, so a launch with other arguments or another
    // environment counts as not found.
    const auto lancement = std::find(journal.begin(), journal.end(), Ajout);
    // Without the launch the result is empty. The rows that use this function expect at least one
    // event, so a run that launched nothing fails the comparison.
    return lancement == journal.end() ? std::vector<std::string>{} : std::vector<std::string>(lancement + 1, journal.end());
}

// One scenario and its expected end. An empty apres means that no tool may have started, and
// derniere is then checked; otherwise apres is compared and derniere is ignored, which is why
// those rows leave it as "".
struct Cas {
    const char* nom;
    // Receives a newly made platform, so it must install everything the scenario needs, usually
    // through Complete, and then script the tool ends.
    std::function<void(FaussePlateforme&)> preparer;
    bool remplacer;
    // The expected exit code also fixes the expected conclusion line and, when it is not 0, the
    // expected outcome "echec".
    unsigned long code;
    std::string derniere;             // the journal's last event
    std::vector<std::string> apres;   // for a launched tool: what follows its launch
};

// GoogleTest finds this function by argument-dependent lookup and prints the scenario's name on a
// failure, instead of a dump of the structure's bytes.
void PrintTo(const Cas& cas, std::ostream* os)
{
    *os << cas.nom;
}

// Events that start with "> " are lines of the log, and a detail follows "> " with "  -- ". Calls
// to the platform, such as "lancer" or "attendre", carry no such mark, which lets the tests tell
// the two apart.
const std::string Commande = ">   -- Commande exécutée";
// Logged right after a successful launch and before the wait, so it does not mean that the tool
// has ended. Resultat is what shows that the first tool came back: the row outil_sans_fin has Fin
// but no Resultat.
const std::string Fin = "> Fin de la configuration";
const std::string Resultat = "> Résultat de la commande";
// Code 19 from the add does not end the run. The login check comes next and decides between
// "nothing to change", keeping the other password, and replacing it.
const std::string Existant = ">   -- L'utilisateur TALV n'a pas été ajouté, il existe peut-être déjà (code 19)";
// Also serves as a landmark: the Remplacement tests compare the journal from this line to its end.
const std::string Remplacement = "> Remplacement du mot de passe de l'utilisateur TALV";
// The proof that the account logs in: gsec as TALV, its password only in gsec's environment.
const std::string LigneVerification = "> Vérification de la connexion de l'utilisateur TALV";
// An exit code of 0 is not enough for this check: the output must show the account. With the end
// {0, {"TALV 0 0"}} the login is proven, with {0, {"SYSDBA 0 0"}} the run ends with code 1, and
// with 15 the login counts as refused.
const std::string Verification = "lancer C:\\FB3\\gsec.exe | -DATABASE \"localhost:C:\\FB3\\security3.fdb\" "
                                 "-user TALV -display TALV | ISC_PASSWORD=SECRETS";
// The account's own output line is not repeated in the log after a successful check, so this line
// stands alone.
const std::string SeConnecte = ">   -- L'utilisateur TALV se connecte avec le mot de passe prévu";
const std::string NeSeConnectePas = ">   -- L'utilisateur TALV ne se connecte pas avec le mot de passe prévu";
// Old clients admitted: the same proof as such a client, and isql where gsec does not write.
const std::string ConfAnciens = "AuthServer = Srp256, Srp, Legacy_Auth\nWireCrypt = Enabled\nUserManager = ";
const std::string LigneVerificationAnciens =
    "> Vérification de la connexion de l'utilisateur TALV depuis les clients antérieurs à Firebird 3";
// Built on Verification, so that the two proofs cannot drift apart: the same arguments and the
// same environment, with only the old-client mark added.
const std::string VerificationAncienne = Verification + " | client ancien";
const std::string SeConnecteAnciens =
    ">   -- L'utilisateur TALV se connecte aussi depuis les clients antérieurs à Firebird 3";
const std::string NeSeConnectePasAnciens =
    ">   -- L'utilisateur TALV ne se connecte pas depuis les clients antérieurs à Firebird 3";
// The statement goes to isql on its standard input and the administrator's login in the
// environment, so TALV's password is not among the arguments. Rows append the complete statement,
// final semicolon and newline included.
const std::string Isql = "lancer C:\\FB3\\isql.exe | -q -b localhost:employee | ISC_PASSWORD=masterkey | ISC_USER=SYSDBA | "
                         "entrée : ";
const std::string CreationAnciens =
    "> Création de l'utilisateur TALV dans Legacy_UserManager, pour les clients antérieurs à Firebird 3";
// Used twice in a scenario: as the scripted output of the refused login, then as the text expected
// in the log behind the tool's name.
const std::string RefusAncien = "Your user name and password are not defined. Ask your database administrator to set up "
                                "a Firebird login.";
// Then the legacy SYSDBA with Firebird's default password, as an old client: a warning where it logs in.
const std::string SysdbaParDefaut = "lancer C:\\FB3\\gsec.exe | -DATABASE \"localhost:C:\\FB3\\security3.fdb\" "
                                    "-user SYSDBA -display SYSDBA | ISC_PASSWORD=masterkey | client ancien";
// Expected only when the SYSDBA login made as an old client succeeds. An end of 15 leaves the log
// without these two lines, and in both cases the run's code stays 0.
const std::string AvertissementSysdba =
    ">   -- Attention : dans Legacy_UserManager, SYSDBA a encore le mot de passe par défaut de Firebird";
const std::string AvertissementSysdbaSuite =
    ">   -- Tout client antérieur à Firebird 3 peut s'y connecter en administrateur : changez ce mot de passe";
// Ends a run with code 0 when the add found an existing account and the checks then proved its
// password. It appears whether or not replacement was asked for, since a correct password needs
// none.
const std::string RienAChanger = ">   -- L'utilisateur TALV existe déjà avec le mot de passe prévu : rien à changer";
// The answer was no: what stays, and how to change it.
const std::string GardeSonMotDePasse = ">   -- L'utilisateur TALV garde son autre mot de passe : rien n'a été changé";
// Follows the line above when the run ends with 19, whether the other password was found by gsec
// or in Legacy_UserManager.
const std::string PourRemplacer = ">   -- Pour lui donner le mot de passe prévu : relancez avec /remplacer";

// Prepares a server that admits old clients. The order of the names in userManager matters: with
// Srp first, the account made by gsec is not yet usable by old clients and isql has to add it,
// while with Legacy_UserManager first gsec's own add is enough. The ends in fins are used one per
// launch, in order.
void Anciens(FaussePlateforme& p, const std::string& userManager, std::deque<FinOutil> fins)
{
    Complete(p);
    // ConfAnciens stops after "UserManager = ", so the list given by the caller completes that
    // line of the configuration.
    p.textes[Rep + "\\firebird.conf"] = ConfAnciens + userManager + "\n";
    p.fins = std::move(fins);
}

// The scenarios of the main test. In rows with a launched tool, the expected events start with
// Commande, Fin and Attente, then go as far as the scripted ends allow; the conclusion line is
// left out because the test checks and removes it first.
std::vector<Cas> Tous()
{
    // The first row also fixes how output is copied to the log: gsec returns an empty line, "ligne
    // 1" and "ligne 2", and only the last two are expected, each behind the tool's name.
    return {
        {"cree_avec_la_sortie_de_gsec",
         [](FaussePlateforme& p) { Complete(p); p.fins = {{0, {"", "ligne 1", "ligne 2"}}, {0, {"TALV 0 0"}}}; },
         false, 0, "",
         {Commande, Fin, Attente, Resultat, ">   -- L'utilisateur TALV a été créé", ">   gsec : ligne 1",
          ">   gsec : ligne 2", LigneVerification, Verification, Attente, SeConnecte}},
        // Old clients admitted, but no legacy user manager: made for new clients only, never 0.
        {"anciens_clients_sans_legacy_usermanager",
         [](FaussePlateforme& p) {
             // Calls Complete directly instead of Anciens, because Anciens would write a
             // UserManager line and the scenario depends on its absence.
             Complete(p);
             // Legacy_Auth admits old clients and WireCrypt = Enabled lets them connect without
             // encryption, but no UserManager line offers a place for their account. The run still
             // creates and proves TALV for new clients, then ends with 1011: the outcome is
             // "echec" although something was modified.
             p.textes[Rep + "\\firebird.conf"] = "AuthServer = Srp256, Legacy_Auth\nWireCrypt = Enabled\n";
             // Two ends for two launches, the add and the login check. No old-client check is
             // launched, since there is no legacy account to prove.
             p.fins = {{0, {}}, {0, {"TALV 0 0"}}};
         },
         false, 1011, "",
         {Commande, Fin, Attente, Resultat, ">   -- L'utilisateur TALV a été créé", LigneVerification, Verification,
          Attente, SeConnecte,
          ">   -- L'utilisateur TALV ne peut pas être créé pour les clients antérieurs à Firebird 3",
          ">   -- Ajoutez Legacy_UserManager au paramètre UserManager de firebird.conf, puis relancez"}},
        // The same where the wire must be encrypted: old clients cannot come, nothing to say.
        {"anciens_clients_refuses_par_le_chiffrement",
         [](FaussePlateforme& p) {
             Complete(p);
             // Differs from the scenario above by the missing WireCrypt line alone. Encryption is
             // then required by default, which old clients cannot do, so the run ends with 0 and
             // leaves out the old-client steps.
             p.textes[Rep + "\\firebird.conf"] = "AuthServer = Srp256, Legacy_Auth\n";
             p.fins = {{0, {}}, {0, {"TALV 0 0"}}};
         },
         false, 0, "",
         {Commande, Fin, Attente, Resultat, ">   -- L'utilisateur TALV a été créé", LigneVerification, Verification,
          Attente, SeConnecte}},
        // Srp first: gsec made TALV there; old clients are refused, so isql makes it in the
        // legacy manager, and their login is proven again.
        {"anciens_clients_srp_en_premier",
         [](FaussePlateforme& p) {
             // Six ends for six launches: the add (0), the login check (0), the old-client check
             // (15, refused), isql's CREATE USER (0), the old-client check again (0) and the
             // SYSDBA check (15). That last refusal is the good case: the default password no
             // longer works, so no warning follows.
             Anciens(p, "Srp, Legacy_UserManager",
                     {{0, {}}, {0, {"TALV 0 0"}}, {15, {RefusAncien, "unable to open database"}}, {0, {}}, {0, {}},
                      {15, {}}});
         },
         false, 0, "",
         {Commande, Fin, Attente, Resultat, ">   -- L'utilisateur TALV a été créé", LigneVerification, Verification,
          Attente, SeConnecte, LigneVerificationAnciens, VerificationAncienne, Attente, NeSeConnectePasAnciens,
          ">   gsec : " + RefusAncien, ">   gsec : unable to open database", CreationAnciens,
          Isql + "CREATE USER TALV PASSWORD 'SECRETS' USING PLUGIN Legacy_UserManager;\n", Attente,
          ">   -- L'utilisateur TALV a été créé dans Legacy_UserManager", LigneVerificationAnciens, VerificationAncienne,
          Attente, SeConnecteAnciens, SysdbaParDefaut, Attente}},
        // A re-run: both proven, nothing changed.
        {"anciens_clients_rien_a_changer",
         [](FaussePlateforme& p) {
             // The ends are the add (19, already there), the two TALV checks (0 and 0) and the
             // SYSDBA check (15). With both proofs in hand isql is not launched, and the outcome
             // is "inchange".
             Anciens(p, "Srp, Legacy_UserManager", {{19, {}}, {0, {"TALV 0 0"}}, {0, {}}, {15, {}}});
         },
         false, 0, "",
         {Commande, Fin, Attente, Resultat, Existant, LigneVerification, Verification, Attente, SeConnecte,
          LigneVerificationAnciens, VerificationAncienne, Attente, SeConnecteAnciens, SysdbaParDefaut, Attente,
          RienAChanger}},
        // TALV in the legacy manager with another password: the question's 19, as for gsec.
        {"anciens_clients_autre_mot_de_passe",
         [](FaussePlateforme& p) {
             // isql ends with 1, yet the run must end with 19: the text about the violated key
             // constraint is what reveals that the account already exists. Since replacement was
             // not asked for, the run stops there, without a second old-client check and without
             // the SYSDBA check.
             Anciens(p, "Srp, Legacy_UserManager",
                     {{19, {}}, {0, {"TALV 0 0"}}, {15, {}},
                      {1, {"Statement failed, SQLSTATE = 23000", "add record error",
                           "-violation of PRIMARY or UNIQUE KEY constraint \"INTEG_2\" on table \"PLG$USERS\""}}});
         },
         false, 19, "",
         {Commande, Fin, Attente, Resultat, Existant, LigneVerification, Verification, Attente, SeConnecte,
          LigneVerificationAnciens, VerificationAncienne, Attente, NeSeConnectePasAnciens, CreationAnciens,
          Isql + "CREATE USER TALV PASSWORD 'SECRETS' USING PLUGIN Legacy_UserManager;\n", Attente,
          ">   -- L'utilisateur TALV existe déjà dans Legacy_UserManager, avec un autre mot de passe (code 19)",
          ">   isql : Statement failed, SQLSTATE = 23000", ">   isql : add record error",
          ">   isql : -violation of PRIMARY or UNIQUE KEY constraint \"INTEG_2\" on table \"PLG$USERS\"",
          GardeSonMotDePasse, PourRemplacer}},
        {"anciens_clients_autre_mot_de_passe_remplace",
         [](FaussePlateforme& p) {
             // Seven ends: the add (19), the login check (0), the old-client check (15), CREATE
             // USER (1, key violation), ALTER USER (0), the old-client check again (0) and the
             // SYSDBA check (15). The first check succeeded, so gsec's own -modify is not
             // launched; the password is replaced in Legacy_UserManager alone.
             Anciens(p, "Srp, Legacy_UserManager",
                     {{19, {}}, {0, {"TALV 0 0"}}, {15, {}}, {1, {"violation of PRIMARY or UNIQUE KEY constraint"}},
                      {0, {}}, {0, {}}, {15, {}}});
         },
         true, 0, "",
         {Commande, Fin, Attente, Resultat, Existant, LigneVerification, Verification, Attente, SeConnecte,
          LigneVerificationAnciens, VerificationAncienne, Attente, NeSeConnectePasAnciens, CreationAnciens,
          Isql + "CREATE USER TALV PASSWORD 'SECRETS' USING PLUGIN Legacy_UserManager;\n", Attente,
          ">   -- L'utilisateur TALV existe déjà dans Legacy_UserManager, avec un autre mot de passe (code 19)",
          ">   isql : violation of PRIMARY or UNIQUE KEY constraint",
          "> Remplacement du mot de passe de l'utilisateur TALV dans Legacy_UserManager",
          Isql + "ALTER USER TALV PASSWORD 'SECRETS' USING PLUGIN Legacy_UserManager;\n", Attente,
          ">   -- Le mot de passe de l'utilisateur TALV a été remplacé dans Legacy_UserManager", LigneVerificationAnciens,
          VerificationAncienne, Attente, SeConnecteAnciens, SysdbaParDefaut, Attente}},
        // Legacy_UserManager first: gsec wrote there; no isql. The legacy SYSDBA still has its
        // default password: said, nothing changed. Refused after isql: 1010.
        {"anciens_clients_legacy_en_premier",
         [](FaussePlateforme& p) {
             // The old-client check succeeds at once, so the fourth end belongs to the SYSDBA
             // check and not to isql. Its success brings the two warning lines, but the code stays
             // 0 because TALV itself is as planned.
             Anciens(p, "Legacy_UserManager, Srp", {{0, {}}, {0, {"TALV 0 0"}}, {0, {}}, {0, {"SYSDBA 0 0"}}});
         },
         false, 0, "",
         {Commande, Fin, Attente, Resultat, ">   -- L'utilisateur TALV a été créé", LigneVerification, Verification,
          Attente, SeConnecte, LigneVerificationAnciens, VerificationAncienne, Attente, SeConnecteAnciens,
          SysdbaParDefaut, Attente, AvertissementSysdba, AvertissementSysdbaSuite}},
        {"anciens_clients_refuses_apres_isql",
         [](FaussePlateforme& p) {
             // The fifth end refuses the old client again after isql has created the account. The
             // run stops with 1010 and does not go on to the SYSDBA check; having created the
             // account, it still counts as having modified something.
             Anciens(p, "Srp, Legacy_UserManager", {{0, {}}, {0, {"TALV 0 0"}}, {15, {}}, {0, {}}, {15, {"refus"}}});
         },
         false, 1010, "",
         {Commande, Fin, Attente, Resultat, ">   -- L'utilisateur TALV a été créé", LigneVerification, Verification,
          Attente, SeConnecte, LigneVerificationAnciens, VerificationAncienne, Attente, NeSeConnectePasAnciens,
          CreationAnciens, Isql + "CREATE USER TALV PASSWORD 'SECRETS' USING PLUGIN Legacy_UserManager;\n", Attente,
          ">   -- L'utilisateur TALV a été créé dans Legacy_UserManager", LigneVerificationAnciens, VerificationAncienne,
          Attente, NeSeConnectePasAnciens, ">   gsec : refus"}},
        {"cree_mais_ne_se_connecte_pas",
         [](FaussePlateforme& p) { Complete(p); p.fins = {{0, {}}, {15, {"unable to open database"}}}; }, false, 1010,
         "",
         {Commande, Fin, Attente, Resultat, ">   -- L'utilisateur TALV a été créé", LigneVerification, Verification,
          Attente, NeSeConnectePas, ">   gsec : unable to open database"}},
        // A check that ends otherwise than by a login or its refusal proves nothing: its code.
        {"verification_echouee",
         [](FaussePlateforme& p) { Complete(p); p.fins = {{0, {}}, {1, {"unavailable database"}}}; }, false, 1, "",
         {Commande, Fin, Attente, Resultat, ">   -- L'utilisateur TALV a été créé", LigneVerification, Verification,
          Attente, ">   -- La vérification n'a pas pu être faite : la commande a échoué (code 1)",
          ">   gsec : unavailable database"}},
        {"verification_sans_la_ligne_du_compte",
         [](FaussePlateforme& p) { Complete(p); p.fins = {{0, {}}, {0, {"SYSDBA 0 0"}}}; }, false, 1, "",
         {Commande, Fin, Attente, Resultat, ">   -- L'utilisateur TALV a été créé", LigneVerification, Verification,
          Attente, ">   -- La vérification n'a pas pu être faite : la commande a échoué (code 1)",
          ">   gsec : SYSDBA 0 0"}},
        // Nor on an existing account: no question, no replacement, never "rien à changer".
        {"compte_existant_verification_echouee",
         [](FaussePlateforme& p) { Complete(p); p.fins = {{19, {}}, {255, {}}}; }, true, 255, "",
         {Commande, Fin, Attente, Resultat, Existant, LigneVerification, Verification, Attente,
          ">   -- La vérification n'a pas pu être faite : la commande a échoué (code 255)"}},
        {"verification_impossible",
         [](FaussePlateforme& p) {
             // The account is created and then the check cannot start, so the failure must be told
             // apart from a refused login: 1004, not 1010.
             Complete(p);
             p.fins = {{0, {}}};
             p.erreurLancement = "Accès refusé.";
             // Lets one launch through, the add, and makes the next one fail. No wait follows the
             // failed launch in the expected events.
             p.lancementsAvantErreur = 1;
         },
         false, 1004, "",
         {Commande, Fin, Attente, Resultat, ">   -- L'utilisateur TALV a été créé", LigneVerification, Verification,
          ">   -- La vérification n'a pas pu être faite : Accès refusé."}},
        {"verification_sans_fin", [](FaussePlateforme& p) { Complete(p); p.fins = {{0, {}}}; }, false, 1005, "",
         {Commande, Fin, Attente, Resultat, ">   -- L'utilisateur TALV a été créé", LigneVerification, Verification,
          Attente, ">   -- La vérification n'a pas pu être faite : la commande ne s'est pas terminée en 5 minutes"}},
        {"pas_d_installation", [](FaussePlateforme& p) { p.reglages = {{"MotDePasseAdministrateur", "m"}}; }, false,
         1001, ">   -- Impossible de déterminer du répertoire d'installation de Firebird", {}},
        {"pas_de_fichier_securite", [](FaussePlateforme& p) { Complete(p); p.fichiers.clear(); }, false, 1002,
         ">   -- Impossible de déterminer la version du fichier sécurité", {}},
        {"reglage_non_enregistre", [](FaussePlateforme& p) { Complete(p); p.reglages.erase("MotDePasseCompte"); },
         false, 1003,
         ">   -- Pour l'enregistrer : cmdkey /generic:CreationTALV/MotDePasseCompte /user:TALV /pass", {}},
        {"valeur_refusee",
         [](FaussePlateforme& p) {
             Complete(p);
             // The version matters: the refusal of a space concerns gsec of Firebird 1.5 to 2.5.
             // Without this line the same kind of password would be put in quotes and launched, as
             // the test with typed passwords shows further down.
             p.version = VersionProgramme{2, 5};
             p.reglages["MotDePasseCompte"] = "SECRETS SECRETS";
         },
         false, 1009,
         ">   -- Il contient un espace, que gsec de Firebird 1.5 à 2.5 ne transmet pas : choisissez-en un sans espace",
         {}},
        {"lancement_impossible", [](FaussePlateforme& p) { Complete(p); p.erreurLancement = "Accès refusé."; }, false,
         1004, ">   -- Impossible d'exécuter la commande : Accès refusé.", {}},
        {"outil_sans_fin", Complete, false, 1005, "",
         {Commande, Fin, Attente, ">   -- La commande ne s'est pas terminée en 5 minutes"}},
        {"compte_existant_sans_remplacer",
         [](FaussePlateforme& p) { Complete(p); p.fins = {{19, {"exists"}}, {15, {}}}; }, false, 19, "",
         {Commande, Fin, Attente, Resultat, Existant, ">   gsec : exists", LigneVerification, Verification, Attente,
          NeSeConnectePas, GardeSonMotDePasse, PourRemplacer}},
        // A re-run: the account already logs in with the run's password, nothing is changed.
        {"compte_existant_deja_juste", [](FaussePlateforme& p) { Complete(p); p.fins = {{19, {}}, {0, {"TALV 0 0"}}}; },
         true, 0, "",
         {Commande, Fin, Attente, Resultat, Existant, LigneVerification, Verification, Attente, SeConnecte,
          RienAChanger}},
        {"compte_existant_remplace",
         [](FaussePlateforme& p) { Complete(p); p.fins = {{19, {}}, {15, {}}, {0, {"ok"}}, {0, {"TALV 0 0"}}}; }, true, 0, "",
         {Commande, Fin, Attente, Resultat, Existant, LigneVerification, Verification, Attente, NeSeConnectePas,
          Remplacement, Modification, Attente, ">   -- Le mot de passe de l'utilisateur TALV a été remplacé",
          ">   gsec : ok", LigneVerification, Verification, Attente, SeConnecte}},
        {"remplace_mais_ne_se_connecte_pas",
         [](FaussePlateforme& p) { Complete(p); p.fins = {{19, {}}, {15, {}}, {0, {}}, {15, {}}}; }, true, 1010, "",
         {Commande, Fin, Attente, Resultat, Existant, LigneVerification, Verification, Attente, NeSeConnectePas,
          Remplacement, Modification, Attente, ">   -- Le mot de passe de l'utilisateur TALV a été remplacé",
          LigneVerification, Verification, Attente, NeSeConnectePas}},
        {"remplacement_refuse", [](FaussePlateforme& p) { Complete(p); p.fins = {{19, {}}, {15, {}}, {104, {}}}; },
         true, 104, "",
         {Commande, Fin, Attente, Resultat, Existant, LigneVerification, Verification, Attente, NeSeConnectePas,
          Remplacement, Modification, Attente, ">   -- Droits insuffisants pour modifier l'utilisateur TALV (code 104)"}},
        {"remplacement_sans_fin", [](FaussePlateforme& p) { Complete(p); p.fins = {{19, {}}, {15, {}}}; }, true, 1005,
         "",
         {Commande, Fin, Attente, Resultat, Existant, LigneVerification, Verification, Attente, NeSeConnectePas,
          Remplacement, Modification, Attente, ">   -- La commande ne s'est pas terminée en 5 minutes"}},
        {"remplacer_sans_effet_hors_code_19", [](FaussePlateforme& p) { Complete(p); p.fins = {{15, {}}}; }, true, 15,
         "", {Commande, Fin, Attente, Resultat, ">   -- Identification refusée (code 15)"}},
    };
}

// Carries no state of its own. Inside this namespace the class hides the global function of the
// same name, which is why a test on the options has to call that function as ::SansSurveillance.
class SansSurveillance : public ::testing::TestWithParam<Cas> {};

TEST_P(SansSurveillance, CodeDeSortieEtSuivi)
{
    const Cas& cas = GetParam();
    // Given to both fakes, so that platform calls and log lines interleave in a single sequence.
    // Separate journals would lose the order between a launch and the line that announces it.
    Journal journal;
    FaussePlateforme plateforme(journal);
    FauxSuivi suivi(journal);
    cas.preparer(plateforme);
    // Goes through the general entry point with the operation named, so the outcome and the
    // conclusion line are tested along with the code.
    const Bilan bilan = ExecuterOperation(plateforme, suivi, {.operation = Operation::Configuration, .remplacer = cas.remplacer});
    EXPECT_EQ(bilan.code, cas.code);
    // What a fleet's tool reads agrees with what the log says was done.
    const auto dit = [&](const std::string& debut) {
        // rfind with position 0 tests for a prefix. It therefore also accepts the lines that
        // continue with "dans Legacy_UserManager", and a creation or replacement made by isql
        // counts like one made by gsec.
        return std::any_of(journal.evenements.begin(), journal.evenements.end(),
                           [&](const std::string& e) { return e.rfind(">   -- " + debut, 0) == 0; });
    };
    const bool cree = dit("L'utilisateur TALV a été créé");
    const bool remplace = dit("Le mot de passe de l'utilisateur TALV a été remplacé");
    // Says whether something was changed, not whether the run succeeded. An account created and
    // then refused at login gives code 1010 with Modifie true.
    EXPECT_EQ(Modifie(bilan), cree || remplace);
    // The order of the cases is a ranking: a non-zero code gives "echec" whatever was done, then a
    // creation comes before a replacement, and "inchange" is left for a successful run that did
    // neither.
    EXPECT_EQ(ResultatBilan(bilan), cas.code != 0 ? "echec" : cree ? "cree" : remplace ? "remplace" : "inchange");
    // The run's last line: how it ended, and its code.
    ASSERT_FALSE(journal.evenements.empty());
    EXPECT_EQ(journal.evenements.back(), "> " + LigneConclusion(Operation::Configuration, cas.code));
    // The conclusion has just been checked and is taken off, so that back() and Apres see the
    // events that the rows describe.
    journal.evenements.pop_back();
    if (cas.apres.empty()) {
        EXPECT_EQ(journal.evenements.back(), cas.derniere);
        const bool lance = std::any_of(journal.evenements.begin(), journal.evenements.end(),
                                       [](const std::string& e) { return e.rfind("lancer", 0) == 0; });
        // A launch is journalled as it is attempted, even if it fails. Among the rows without a
        // started tool, 1004 is the one that got as far as trying; 1001, 1002, 1003 and 1009 must
        // stop earlier.
        EXPECT_EQ(lance, cas.code == 1004);
        // Counts the tools that really started, unlike the "lancer" events: the impossible launch
        // leaves such an event and still a count of 0.
        EXPECT_EQ(plateforme.lancements, 0u) << "un outil a démarré";
    } else {
        // Compares everything after the add, not just selected lines, so an extra launch or a
        // surplus message fails too.
        EXPECT_EQ(Apres(journal.evenements), cas.apres);
    }
    // Nothing asked of the operator reaches the log, and no password either.
    for (const std::string& e : journal.evenements) {
        // Limited to the lines of the log. Launch events hold the passwords by design, in the
        // arguments or the environment, and would fail this check. Tool output copied to the log
        // starts with "> " as well and is covered.
        if (e.rfind("> ", 0) == 0) {
            EXPECT_EQ(e.find("masterkey"), std::string::npos) << e;
            EXPECT_EQ(e.find("SECRETS"), std::string::npos) << e;
        }
    }
}

// GoogleTest builds the test names from nom and accepts only ASCII letters, digits and
// underscores, without duplicates. A new scenario needs a unique name in that form, without
// accents or spaces.
INSTANTIATE_TEST_SUITE_P(Tous, SansSurveillance, ::testing::ValuesIn(Tous()),
                         [](const auto& info) { return std::string(info.param.nom); });

// A run that stops before its tool ends, as the window makes it, says why by the unattended
// mode's code.
TEST(CodeDeSortie, UnCodeParArretAvantLOutil)
{
    // Each function breaks one thing in a complete platform, so the code it must give has a single
    // cause. The last one breaks nothing: without a scripted end the tool is launched and never
    // finishes, which gives 1005.
    const std::vector<std::pair<std::function<void(FaussePlateforme&)>, unsigned long>> cas = {
        {[](FaussePlateforme& p) { p.valeur = {}; }, 1001},
        {[](FaussePlateforme& p) { p.fichiers.clear(); }, 1002},
        {[](FaussePlateforme& p) { p.reglages.erase("MotDePasseCompte"); }, 1003},
        {[](FaussePlateforme& p) { p.erreurLancement = "Accès refusé."; }, 1004},
        {[](FaussePlateforme& p) { p.horsAnsi = {"SECRETS"}; }, 1009},
        // The operator quit while the tool ran.
        {[](FaussePlateforme&) {}, 1005},
    };
    for (const auto& [preparer, code] : cas) {
        Journal journal;
        FaussePlateforme plateforme(journal);
        FauxSuivi suivi(journal);
        // Must come before preparer, or it would restore the settings and files that the case has
        // just removed.
        Complete(plateforme);
        preparer(plateforme);
        EXPECT_EQ(DemarrerJusquAuLancement(plateforme, true, "", "", suivi), code);
    }
}

TEST(Remplacement, UneLigneParCodeDeSortie)
{
    // After a replacement, 19 has no meaning of its own and gets the general failure line, unlike
    // after an add, where it announces an existing account. The expected texts lack the "> " that
    // precedes them in the journal.
    const std::vector<std::pair<unsigned long, std::string>> cas = {
        {0, "  -- Le mot de passe de l'utilisateur TALV a été remplacé"},
        {15, "  -- Identification refusée (code 15)"},
        {104, "  -- Droits insuffisants pour modifier l'utilisateur TALV (code 104)"},
        {19, "  -- Échec de la commande (code 19)"},
        {1, "  -- Échec de la commande (code 1)"},
    };
    for (const auto& [code, ligne] : cas)
        EXPECT_EQ(LigneResultatRemplacement(code), ligne) << "code " << code;
}

// The passwords typed at the prompts serve the replacement too, without a second prompt.
TEST(Remplacement, ReprendLesMotsDePasseSaisisSansRedemander)
{
    Journal journal;
    FaussePlateforme plateforme(journal);
    FauxSuivi suivi(journal);
    Complete(plateforme);
    // With no recorded setting left, the passwords have to be asked for, and the answers below
    // supply them.
    plateforme.reglages.clear();
    // The administrator's password comes first, then TALV's. Their quotes and space test both ways
    // of passing them: A "B" must reach the environment unchanged, while CD EF must be quoted as
    // an argument.
    plateforme.reponses = {"A \"B\"", "CD EF"};
    // The add finds an existing account and the check refuses the login, which leads to the
    // replacement. Having no end of its own, the -modify command runs into the time limit, hence
    // 1005.
    plateforme.fins = {{19, {}}, {15, {}}};
    ConduiteSansSurveillance conduite(plateforme, true);
    Execution execution(plateforme, conduite, suivi, AucunReglageDonne());
    EXPECT_EQ(DemarrerConfiguration(execution, true, "", ""), 1005u);
    const auto remplacement = std::find(journal.evenements.begin(), journal.evenements.end(), Remplacement);
    ASSERT_NE(remplacement, journal.evenements.end());
    // Compared up to the end of the journal. DemarrerConfiguration adds no conclusion line, unlike
    // ConfigurationSansSurveillance in the next test, so the timeout line is the last event.
    EXPECT_EQ(std::vector<std::string>(remplacement, journal.evenements.end()),
              (std::vector<std::string>{Remplacement,
                                        "lancer C:\\FB3\\gsec.exe | -DATABASE \"localhost:C:\\FB3\\security3.fdb\" "
                                        "-user SYSDBA -modify TALV -pw \"CD EF\" | ISC_PASSWORD=A \"B\"",
                                        Attente, ">   -- La commande ne s'est pas terminée en 5 minutes"}));
    // Counted over the whole journal: two questions in total, one per password, prove that the
    // add, the check and the replacement shared the same answers.
    EXPECT_EQ(std::count_if(journal.evenements.begin(), journal.evenements.end(),
                            [](const std::string& e) { return e.rfind("demander ", 0) == 0; }),
              2);
}

TEST(Remplacement, UnLancementImpossibleDonneLaLigneDEchecSeule)
{
    Journal journal;
    FaussePlateforme plateforme(journal);
    FauxSuivi suivi(journal);
    Complete(plateforme);
    plateforme.fins = {{19, {}}, {15, {}}};
    plateforme.erreurLancement = "Accès refusé.";
    // The add and the check take the two allowed launches, so the third one, -modify, is the one
    // that fails.
    plateforme.lancementsAvantErreur = 2;
    EXPECT_EQ(ConfigurationSansSurveillance(plateforme, suivi, true), 1004u);
    const auto remplacement = std::find(journal.evenements.begin(), journal.evenements.end(), Remplacement);
    ASSERT_NE(remplacement, journal.evenements.end());
    // After the failed launch there is neither a wait nor a result line: the reason for the
    // failure comes next, followed directly by the conclusion.
    EXPECT_EQ(std::vector<std::string>(remplacement, journal.evenements.end()),
              (std::vector<std::string>{Remplacement, Modification,
                                        ">   -- Impossible d'exécuter la commande : Accès refusé.",
                                        "> Configuration interrompue : la commande n'a pas pu être lancée (code 1004)"}));
}

TEST(Erreur, PointFinalSelonLeDernierCaractere)
{
    // A text that ends with a quote is left as it is, whereas a final letter gets a full stop and
    // an existing one is not doubled.
    EXPECT_EQ(TexteErreur("Type de données incorrect pour 'DefaultInstance'"),
              "Type de données incorrect pour 'DefaultInstance'");
    EXPECT_EQ(TexteErreur("Erreur inattendue"), "Erreur inattendue.");
    EXPECT_EQ(TexteErreur("Fini."), "Fini.");
    // In UTF-8 the last letter takes two bytes, neither of them ASCII. A test of the last byte for
    // ASCII letters alone would miss it and leave out the full stop.
    EXPECT_EQ(TexteErreur("Déjà là é"), "Déjà là é.");
    // An empty text must stay empty: it has no last character to look at, and a lone full stop
    // would say nothing.
    EXPECT_EQ(TexteErreur(""), "");
}

// The expected reading of one command line. The flags are checked even when valides is false, so
// the reader must keep what it understood from a faulty line.
struct CasOptions {
    std::vector<std::string> arguments;
    bool valides, silencieux, remplacer, aide;
    std::optional<std::string> journal;
    // Has a default value so that rows without /entree can leave it out.
    bool entree = false;
};

TEST(Options, LigneDeCommande)
{
    // Options may start with "/" or "-" and ignore case, but accents count: "/entrée" is unknown.
    // Reading goes on after an error, as that same row still expects silencieux to be true. A
    // value may start with "-" if it is not itself an option, which is why "-x.log" is accepted as
    // a file name.
    const std::vector<CasOptions> cas = {
        {{}, true, false, false, false, std::nullopt},
        {{"/silencieux"}, true, true, false, false, std::nullopt},
        {{"-SILENCIEUX", "/Journal", "C:\\j k.log"}, true, true, false, false, "C:\\j k.log"},
        {{"/journal", "-x.log", "/silencieux"}, true, true, false, false, "-x.log"},
        {{"/silencieux", "/remplacer"}, true, true, true, false, std::nullopt},
        {{"/?"}, true, false, false, true, std::nullopt},
        {{"-?"}, true, false, false, true, std::nullopt},
        {{"/inconnue"}, false, false, false, false, std::nullopt},
        {{"/silencieux", "/journal"}, false, true, false, false, std::nullopt},
        {{"/journal", "j.log"}, false, false, false, false, "j.log"},
        {{"/remplacer"}, false, false, true, false, std::nullopt},
        {{"/silencieux", "texte"}, false, true, false, false, std::nullopt},
        {{"/"}, false, false, false, false, std::nullopt},
        {{"/silencieux", "/ENTREE", "/remplacer"}, true, true, true, false, std::nullopt, true},
        {{"/entree"}, false, false, false, false, std::nullopt, true},
        {{"/entrée", "/silencieux"}, false, true, false, false, std::nullopt},
    };
    for (const CasOptions& c : cas) {
        const Options o = LireOptions(c.arguments);
        // The arguments joined into one string, so that a failed check shows which command line it
        // concerns.
        std::string nom;
        for (const std::string& a : c.arguments)
            nom += a + " ";
        EXPECT_EQ(o.valides, c.valides) << nom;
        EXPECT_EQ(o.silencieux, c.silencieux) << nom;
        EXPECT_EQ(o.remplacer, c.remplacer) << nom;
        EXPECT_EQ(o.aide, c.aide) << nom;
        EXPECT_EQ(o.journal, c.journal) << nom;
        EXPECT_EQ(o.entree, c.entree) << nom;
    }
}

// A bad command line is said from its first wrong argument, so that the operator sees which.
TEST(Options, LErreurCommenceParLArgumentFaux)
{
    // An empty second string means a valid line. An unknown option is reported where it first
    // occurs and as it was typed, while a conflict between operations has a fixed wording:
    // "/supprimer /verifier" is still reported as "/verifier et /supprimer".
    const std::vector<std::pair<std::vector<std::string>, std::string>> cas = {
        {{"/silencieux", "/inconnue", "/autre"}, "/inconnue : option inconnue"},
        {{"texte", "/silencieux"}, "texte : argument inattendu, une option commence par /"},
        {{"/silencieux", "/JOURNAL"}, "/JOURNAL : le nom du fichier manque après elle"},
        {{"/supprimer", "/verifier"}, "/verifier et /supprimer : une seule opération à la fois"},
        {{"/verifier", "/remplacer"}, "/remplacer : seulement avec /silencieux, ni avec /verifier, ni avec /supprimer"},
        {{"/entree"}, "/entree : seulement avec /silencieux, /verifier ou /supprimer"},
        {{"/journal", "j.log"}, "/journal : seulement avec /silencieux, /verifier ou /supprimer"},
        {{"/silencieux", "/instance"}, "/instance : le nom de l'instance manque après elle"},
        {{"/instance", "", "/silencieux"}, "/instance : le nom de l'instance manque après elle"},
        {{"/silencieux", "/reglages"}, "/reglages : le nom du fichier manque après elle"},
        {{"/verifier", "/reglages", ""}, "/reglages : le nom du fichier manque après elle"},
        {{"/silencieux", "/reglages", "r.txt", "/entree"}, "/reglages et /entree : les réglages viennent d'un seul endroit"},
        {{"/reglages", "r.txt"}, "/reglages : seulement avec /silencieux, /verifier ou /supprimer"},
        {{"/json"}, "/json : seulement avec /silencieux, /verifier ou /supprimer"},
        {{"/supprimer", "/REGLAGES", "r.txt", "/Json"}, ""},
        // A forgotten value never makes the next option a file or a name.
        {{"/verifier", "/reglages", "/json"}, "/reglages : le nom du fichier manque après elle"},
        {{"/silencieux", "/journal", "-Entree"}, "/journal : le nom du fichier manque après elle"},
        {{"/silencieux", "/instance", "/remplacer"}, "/instance : le nom de l'instance manque après elle"},
        {{"/silencieux", "/journal", "/tmp/j.log"}, ""},
        {{"/silencieux", "/json", "/?"}, "/? et /json : l'aide n'est pas une exécution, elle n'a pas d'objet JSON"},
        {{"/silencieux", "/remplacer"}, ""},
    };
    for (const auto& [arguments, erreur] : cas) {
        const Options o = LireOptions(arguments);
        EXPECT_EQ(o.erreur, erreur);
        // Ties the two results together: a line is valid exactly when there is no error text, so a
        // caller can rely on either of them.
        EXPECT_EQ(o.valides, erreur.empty()) << erreur;
        // The usage must begin with the error, a blank line and then the syntax, or directly with
        // the syntax when there is no error. The search at position 0 makes this a prefix test, so
        // the rest of the usage can change freely.
        EXPECT_EQ(TexteUsage(o.erreur).rfind(erreur.empty() ? "Syntaxe :\r\n" : erreur + "\r\n\r\nSyntaxe :\r\n", 0), 0u);
    }
}

// /instance goes with every operation, and alone opens the window on that server.
TEST(Options, Instance)
{
    // fenetre tells whether the command line opens the window. It is true only in the rows where
    // /instance and its name stand alone; an operation, the help or a journal makes it false.
    struct Cas {
        std::vector<std::string> arguments;
        std::optional<std::string> instance;
        bool fenetre;
    };
    // An instance is kept even on a refused line: /instance with /journal and no operation is not
    // valid, yet "Second" is still read. The empty command line gives false too, as it has no
    // option to open the window with.
    const std::vector<Cas> cas = {
        {{"/instance", "Second"}, "Second", true},
        {{"-INSTANCE", "Mon serveur"}, "Mon serveur", true},
        {{"/silencieux", "/instance", "Second"}, "Second", false},
        {{"/instance", "Second", "/verifier"}, "Second", false},
        // A service's name holds no "/": an option after /instance is its missing name.
        {{"/supprimer", "/instance", "/silencieux"}, std::nullopt, false},
        {{"/instance", "Second", "/?"}, "Second", false},
        {{"/instance", "Second", "/journal", "j.log"}, "Second", false},
        {{}, std::nullopt, false},
    };
    for (const Cas& c : cas) {
        const Options o = LireOptions(c.arguments);
        EXPECT_EQ(o.instance, c.instance) << c.arguments.size();
        EXPECT_EQ(FenetreAvecOptions(o), c.fenetre) << (c.instance ? *c.instance : "");
    }
}

// /verifier and /supprimer are unattended by themselves; neither goes with /remplacer, nor with
// each other.
TEST(Options, VerifierEtSupprimer)
{
    // operation is the name that the run goes by, expected for refused lines as well, so that an
    // error can still be attached to an operation.
    struct Cas {
        std::vector<std::string> arguments;
        bool valides, verifier, supprimer;
        const char* operation;
    };
    // When both operations are present, /verifier gives the name whatever the order typed.
    // "/silencieux" is the fallback, which is why the unknown "/vérifier", with its accent, ends
    // up under it.
    const std::vector<Cas> cas = {
        {{"/verifier"}, true, true, false, "/verifier"},
        {{"-VERIFIER", "/entree", "/journal", "j.log"}, true, true, false, "/verifier"},
        {{"/silencieux", "/verifier"}, true, true, false, "/verifier"},
        {{"/supprimer"}, true, false, true, "/supprimer"},
        {{"/Supprimer", "/silencieux", "/entree"}, true, false, true, "/supprimer"},
        {{"/supprimer", "/remplacer"}, false, false, true, "/supprimer"},
        {{"/silencieux", "/supprimer", "/remplacer"}, false, false, true, "/supprimer"},
        {{"/supprimer", "/verifier"}, false, true, true, "/verifier"},
        {{"/verifier", "/remplacer"}, false, true, false, "/verifier"},
        {{"/silencieux", "/verifier", "/remplacer"}, false, true, false, "/verifier"},
        {{"/vérifier"}, false, false, false, "/silencieux"},
    };
    for (const Cas& c : cas) {
        const Options o = LireOptions(c.arguments);
        std::string nom;
        for (const std::string& a : c.arguments)
            nom += a + " ";
        EXPECT_EQ(o.valides, c.valides) << nom;
        EXPECT_EQ(o.verifier, c.verifier) << nom;
        EXPECT_EQ(o.supprimer, c.supprimer) << nom;
        // The leading :: selects the function and not the test class of the same name. Either
        // operation alone must make the run unattended, without /silencieux and even when the line
        // is refused.
        EXPECT_EQ(::SansSurveillance(o), c.verifier || c.supprimer) << nom;
        EXPECT_EQ(NomOperation(o), c.operation) << nom;
    }
}

// The usage in a box only for someone at a visible desktop whose output nobody redirected; the
// mistyped options of a deployment tool (its output redirected, or in session 0) get no box that
// nobody could close.
TEST(Options, UsageDansUneBoiteSeulementDevantQuelquUn)
{
    // redirigee and visible describe the surroundings of the process. They are passed as plain
    // values, so the decision is tested without a real desktop or console.
    struct Cas {
        std::vector<std::string> arguments;
        bool redirigee, visible, boite;
    };
    // Three conditions must hold together: output not redirected, desktop visible, and no
    // unattended option read. "/silent" is not an option, so alone at a visible desktop it gets
    // the box, whereas "/silencieux /?" gets none even there, having asked for a silent run.
    const std::vector<Cas> cas = {
        {{"/?"}, false, true, true},
        {{"/silent"}, false, true, true},
        {{"/silent"}, true, true, false},
        {{"/silent"}, false, false, false},
        {{"/verifer", "/entree"}, true, false, false},
        {{"/silencieux", "/?"}, false, true, false},
        {{"/verifier", "/journal"}, false, true, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.arguments[0] + (c.redirigee ? " redirigée" : "") + (c.visible ? " visible" : ""));
        EXPECT_EQ(UsageDansUneBoite(LireOptions(c.arguments), c.redirigee, c.visible), c.boite);
    }
}

// A network logon has no credential set: the line says how to give the setting instead.
TEST(SessionSansIdentifiants, LigneInaccessibleEtCode1003)
{
    Journal journal;
    FaussePlateforme plateforme(journal);
    FauxSuivi suivi(journal);
    Complete(plateforme);
    // The settings recorded by Complete are still in place, so the failure comes from the session
    // and not from a missing value. The lines must say "inaccessible" and point to /entree.
    plateforme.sansIdentifiants = true;
    EXPECT_EQ(ConfigurationSansSurveillance(plateforme, suivi, false), 1003u);
    const std::string Reseau = ">   -- Une ouverture de session réseau ne lit pas le Gestionnaire d'identification : "
                               "donnez-le avec /entree";
    const std::string Fin = "> Configuration interrompue : un réglage manque (code 1003)";
    // Both settings are reported before the run stops, so the operator learns everything that is
    // missing from a single attempt.
    const std::vector<std::string> attendu = {
        ">   -- Le réglage MotDePasseAdministrateur est inaccessible dans cette session : rien n'est lancé", Reseau,
        ">   -- Le réglage MotDePasseCompte est inaccessible dans cette session : rien n'est lancé", Reseau, Fin};
    // Guards the subtraction below: with fewer than five events, end() - 5 would point before the
    // start of the vector. ASSERT stops the test here where EXPECT would go on.
    ASSERT_GE(journal.evenements.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(journal.evenements.end() - 5, journal.evenements.end()), attendu);

    // One setting given on standard input: only the other is named.
    journal.evenements.clear();
    // The journal was emptied just before, so the final count covers this second run alone. The
    // value given as text replaces the inaccessible one, and the administrator's password remains
    // the one obstacle.
    EXPECT_EQ(ConfigurationSansSurveillance(plateforme, suivi, false, "MotDePasseCompte=X\n"), 1003u);
    EXPECT_EQ(std::vector<std::string>(journal.evenements.end() - 3, journal.evenements.end()),
              (std::vector<std::string>{attendu[0], Reseau, Fin}));
    EXPECT_EQ(std::count_if(journal.evenements.begin(), journal.evenements.end(),
                            [](const std::string& e) { return e.find("inaccessible") != std::string::npos; }),
              1);
}

// Settings on standard input come before the recorded ones; an absent one is read as recorded.
TEST(Entree, LesReglagesDonnesPassentAvantLesEnregistres)
{
    // lus lists the settings still read from the platform, in order. An empty list means that the
    // given text was enough and the recorded settings were not consulted.
    struct Cas {
        const char* entree;
        const char* attendu;  // the launch as the platform sees it
        std::vector<std::string> lus;  // the settings read from the platform
    };
    const std::string debut = "lancer C:\\FB3\\gsec.exe | -DATABASE \"localhost:C:\\FB3\\security3.fdb\" -user SYSDBA ";
    // The first "=" separates name from value and the rest is kept as it is, spaces included:
    // "MotDePasseCompte= x=y " gives " x=y ", quoted in the launch because of its spaces, and
    // "MotDePasseAdministrateur==" gives "=". Line ends of both kinds, empty lines, a leading byte
    // order mark and a missing final newline are accepted.
    const std::vector<Cas> cas = {
        {"", "-add TALV -pw SECRETS | ISC_PASSWORD=masterkey",
         {"reglage MotDePasseAdministrateur", "reglage MotDePasseCompte"}},
        {"MotDePasseAdministrateur=a dmin\r\nMotDePasseCompte= x=y \r\n", "-add TALV -pw \" x=y \" | ISC_PASSWORD=a dmin", {}},
        {"\xEF\xBB\xBFMotDePasseCompte=Ωμέγα", "-add TALV -pw Ωμέγα | ISC_PASSWORD=masterkey",
         {"reglage MotDePasseAdministrateur"}},
        {"\nMotDePasseAdministrateur==\n\n", "-add TALV -pw SECRETS | ISC_PASSWORD==", {"reglage MotDePasseCompte"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.entree);
        Journal journal;
        FaussePlateforme plateforme(journal);
        FauxSuivi suivi(journal);
        Complete(plateforme);
        // The add succeeds and the check shows the account, so the run goes to its end with 0 and
        // the whole reading of the settings is exercised.
        plateforme.fins = {FinOutil{0, {}}, FinOutil{0, {"TALV 0 0"}}};
        EXPECT_EQ(ConfigurationSansSurveillance(plateforme, suivi, false, c.entree), 0u);
        std::vector<std::string> lus;
        for (const std::string& e : journal.evenements) {
            if (e.rfind("reglage ", 0) == 0)
                lus.push_back(e);
        }
        EXPECT_EQ(lus, c.lus);
        // Searches for the complete launch line, which proves at once that the right values were
        // used and that each went to its place, argument or environment.
        EXPECT_NE(std::find(journal.evenements.begin(), journal.evenements.end(), debut + c.attendu),
                  journal.evenements.end());
    }
}

// An input that is not settings stops the run before anything else, its line naming no value.
TEST(Entree, UneEntreeIllisibleNeLanceRien)
{
    Journal journal;
    FaussePlateforme plateforme(journal);
    FauxSuivi suivi(journal);
    Complete(plateforme);
    // The first line is correct and the second has an unknown name, so the whole text is refused
    // and not used in part. The message gives the line number and the names expected, without
    // repeating the value.
    EXPECT_EQ(ConfigurationSansSurveillance(plateforme, suivi, true, "MotDePasseCompte=SECRET\nautre=SECRET\n"), 1008u);
    // The entire journal is compared: two lines, and no platform call before or between them.
    EXPECT_EQ(journal.evenements,
              (std::vector<std::string>{">   -- Entrée standard illisible, ligne 2 : MotDePasseAdministrateur ou "
                                        "MotDePasseCompte attendu",
                                        "> Configuration interrompue : l'entrée standard est illisible (code 1008)"}));
}

}  // namespace

namespace {

// The last line of a run: its outcome in words, and its code; each fits the log's width.
TEST(Conclusion, UneLigneParIssue)
{
    using O = Operation;
    // The same code can read differently by operation. A refused login (1010) is a completed
    // answer for a verification, "terminée", but a failure for a configuration, "interrompue".
    // 1011 has its own word, "incomplète", because the account does exist for new clients. A
    // tool's code without its own wording, such as 104, gets the general sentence.
    const std::vector<std::tuple<O, unsigned long, std::string>> cas = {
        {O::Configuration, 0, "Configuration terminée : l'utilisateur TALV se connecte (code 0)"},
        {O::Configuration, 19, "Configuration interrompue : l'utilisateur TALV existe déjà avec un autre mot de passe (code 19)"},
        {O::Configuration, 1012, "Configuration interrompue : le serveur Firebird ne répond pas (code 1012)"},
        {O::Configuration, 1011,
         "Configuration incomplète : pas d'utilisateur TALV pour les clients antérieurs à Firebird 3 (code 1011)"},
        {O::Configuration, 104, "Configuration interrompue : la commande a échoué (code 104)"},
        {O::Verification, 0, "Vérification terminée : l'utilisateur TALV se connecte (code 0)"},
        {O::Verification, 1010,
         "Vérification terminée : l'utilisateur TALV ne se connecte pas avec le mot de passe prévu (code 1010)"},
        {O::Configuration, 1010,
         "Configuration interrompue : l'utilisateur TALV ne se connecte pas avec le mot de passe prévu (code 1010)"},
        {O::Suppression, 0, "Suppression terminée : l'utilisateur TALV n'existe plus (code 0)"},
        {O::Suppression, 23, "Suppression interrompue : la suppression de l'utilisateur TALV est refusée (code 23)"},
        {O::Suppression, 1007, "Suppression interrompue : le journal est inaccessible (code 1007)"},
    };
    for (const auto& [operation, code, ligne] : cas)
        EXPECT_EQ(LigneConclusion(operation, code), ligne);
    for (const O operation : {O::Configuration, O::Verification, O::Suppression}) {
        // Tries all the codes from 0 to 1014 for the three operations, so a reworded or added
        // conclusion that is too wide is caught even if the table above has no row for it.
        for (unsigned long code = 0; code <= 1014; ++code)
            EXPECT_LE(Caracteres(LigneConclusion(operation, code)), LargeurSuivi) << code;
    }
}

}  // namespace

namespace {

// journal holds the facts about a file that is already open, and refus the expected reason, where
// nullopt means that the file is accepted.
struct CasJournal {
    const char* nom;
    JournalOuvert journal;
    std::optional<std::string> refus;
};

}  // namespace

// A fleet's SYSTEM writes its journal only to the plain file at the path asked for.
TEST(Journal, SeulUnFichierOrdinaireAuCheminDemandeEstEcrit)
{
    // An empty description stands for an ordinary file, and the rows change what they test from
    // there. The order of the checks shows in "lien et deux noms": a link is reported as a link
    // even if the file also has two names.
    const std::vector<CasJournal> cas = {
        {"fichier ordinaire", {}, std::nullopt},
        {"lien", {.pointDAnalyse = true}, "c'est un lien, refusé"},
        {"lien et deux noms", {.pointDAnalyse = true, .nomsPhysiques = 2}, "c'est un lien, refusé"},
        {"tube ou périphérique", {.fichierSurDisque = false}, "ce n'est pas un fichier sur un disque, refusé"},
        {"dossier (un fichier de réglages)", {.dossier = true}, "c'est un dossier, refusé"},
        {"deux noms", {.nomsPhysiques = 2}, "ce fichier a 2 noms (liens physiques), refusé"},
        {"jonction sur le chemin", {.autreChemin = true}, "le chemin passe par un lien ou une jonction, refusé"},
    };
    for (const CasJournal& c : cas)
        EXPECT_EQ(RefusJournal(c.journal), c.refus) << c.nom;
}

TEST(Journal, LeCheminRenduParWindowsSansSonPrefixe)
{
    const std::vector<std::pair<std::string, std::string>> cas = {
        {"\\\\?\\C:\\Journaux\\talv.log", "C:\\Journaux\\talv.log"},
        {"\\\\?\\UNC\\srv\\journaux\\talv.log", "\\\\srv\\journaux\\talv.log"},
        {"C:\\Journaux\\talv.log", "C:\\Journaux\\talv.log"},
        {"\\\\srv\\journaux\\talv.log", "\\\\srv\\journaux\\talv.log"},
        {"\\\\?\\", ""},
    };
    for (const auto& [rendu, attendu] : cas)
        EXPECT_EQ(CheminSansPrefixe(rendu), attendu) << rendu;
}
