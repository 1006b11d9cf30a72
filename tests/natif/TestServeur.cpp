// The server as the site runs it: its port, a stopped or starting service, its example database,
// and the installation's settings given to every launch.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FaussePlateforme.h"
#include "provisioning/Serveur.h"

namespace {

using namespace std::chrono_literals;
using Genre = EtatService::Genre;

// Folder the fake installation lives in. Expected paths are built from it, while the listener
// cases spell it out by hand because letter case and neighbouring folder names matter there.
const std::string Rep = "C:\\FB5";
const std::string Ligne = "lancer C:\\FB5\\gsec.exe | -DATABASE \"localhost:C:\\FB5\\security5.fdb\" -user TALV -display TALV | "
                          "ISC_PASSWORD=SECRETS";

// Gives the fake platform a usable installation. Files and settings are assigned whole, so a test
// that needs others must add them after this call. With the default argument firebird.conf is
// there but empty, which leaves the settings at their defaults: port 3050 in the first case of the
// port test.
void Installation(FaussePlateforme& p, const std::string& conf = "")
{
    p.reglages = {{"MotDePasseAdministrateur", "masterkey"}, {"MotDePasseCompte", "SECRETS"}};
    p.Installer(Rep);
    p.fichiers = {Rep + "\\security5.fdb"};
    p.textes[Rep + "\\firebird.conf"] = conf;
}

// What follows the connection's stage line.
std::vector<std::string> ApresLaRecherche(const std::vector<std::string>& journal)
{
    // When the stage line is missing, the whole journal comes back, so the caller's comparison
    // fails with the full list of what really happened.
    const auto connexion = std::find(journal.begin(), journal.end(), "> Connexion au serveur Firebird");
    if (connexion == journal.end())
        return journal;
    // The route's lines come first: no client library here, the tools do the steps.
    const std::vector<std::string> voie = SansBibliotheque(Rep + "\\fbclient.dll");
    // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which a function
    // returning a vector cannot do.
    EXPECT_EQ(std::vector<std::string>(connexion + 1, connexion + 1 + voie.size()), voie);
    return std::vector<std::string>(connexion + 1 + voie.size(), journal.end());
}

// Closing line of a check that ends with 1012. Its first word depends on the operation, so the
// test that also creates and deletes builds its own.
const std::string Interrompue = "> Vérification interrompue : le serveur Firebird ne répond pas (code 1012)";

}  // namespace

TEST(Serveur, LePortDesClientsDeLInstallation)
{
    // One firebird.conf text and the port it must lead to. No port means that none can be worked
    // out: the run must then stop before any probe.
    struct Cas {
        const char* conf;
        std::optional<unsigned> port;
    };
    // A valid port number wins over the name: 3070 with fb_autre gives 3070, not 3080. 70000 is
    // above 65535, the highest TCP port, so it counts as no number, and with no name set 3050
    // remains. GDS_DB gives 3050 although the test registers only fb_autre.
    const std::vector<Cas> cas = {
        {"", 3050},
        {"RemoteServicePort = 3070", 3070},
        {"RemoteServicePort = 3070\nRemoteServiceName = fb_autre", 3070},
        // 0, or what the server reads as no number, leaves the name to decide.
        {"RemoteServicePort = 0\nRemoteServiceName = fb_autre", 3080},
        {"RemoteServicePort = 30x0", 3050},
        {"RemoteServicePort = 70000", 3050},
        {"RemoteServiceName = fb_autre", 3080},
        {"RemoteServiceName = GDS_DB", 3050},
        {"RemoteServiceName = inconnu", std::nullopt},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.conf);
        // The platform and the progress display write to the same journal, so it holds their
        // events in the order they happened. It is declared first to outlive both, and is new for
        // each case so that nothing carries over.
        Journal journal;
        FaussePlateforme plateforme(journal);
        FauxSuivi suivi(journal);
        // The only network service name this test declares; "inconnu" is left out on purpose, for
        // the last case.
        plateforme.servicesReseau = {{"fb_autre", 3080}};
        Installation(plateforme, c.conf);
        // The tool's one run: exit code 0 and the account's line, which is what lets the check end
        // with 0.
        plateforme.fins = {{0, {"TALV 0 0"}}};
        const unsigned long code = VerificationSansSurveillance(plateforme, suivi);
        if (c.port) {
            EXPECT_EQ(code, 0u);
            ASSERT_FALSE(plateforme.portsEssayes.empty());
            // The first port tried is the one read from the configuration; the wrong one would
            // show here even if the run succeeded.
            EXPECT_EQ(plateforme.portsEssayes.front(), *c.port);
        } else {
            // An unresolved name must not fall back to 3050: no port is tried at all, and the
            // message quotes the name as written in the file.
            EXPECT_EQ(code, 1012u);
            EXPECT_TRUE(plateforme.portsEssayes.empty());
            EXPECT_EQ(ApresLaRecherche(journal.evenements),
                      (std::vector<std::string>{
                          ">   -- Le serveur Firebird ne répond pas : son port est inconnu",
                          ">   -- Le paramètre RemoteServiceName de firebird.conf nomme un service inconnu de Windows : inconnu",
                          Interrompue}));
        }
    }
}

// Nothing answers: the installation's service says why, nothing is launched, 1012; a service
// that starts, or started less than a minute ago, is awaited up to that minute.
TEST(Serveur, UnServeurQuiNeRepondPasEstDitEtAttenduSIlDemarre)
{
    // Sourd is the final verdict and Demarre the opening of a wait. A wait that fails shows both,
    // Demarre first and Sourd once the time is up.
    const std::string Sourd = ">   -- Le serveur Firebird ne répond pas sur le port 3050";
    const std::string Demarre = ">   -- Le serveur Firebird ne répond pas encore sur le port 3050";
    // Used together in the "arrete" case: the guardian has been running for an hour and is listed
    // first, yet the message must name the stopped server.
    const EtatService serveur{"FirebirdServerDefaultInstance", Genre::Arrete, {}};
    const EtatService gardien{"FirebirdGuardianDefaultInstance", Genre::Demarre, 3600s};
    // The services' state, when the port begins to answer, and what the run must then do. The
    // expected lines leave out the naps, which are counted apart, and the closing line, which is
    // added for failures.
    struct Cas {
        const char* nom;
        std::vector<EtatService> services;
        size_t sommesAvantReponse;  // 0: never answers
        unsigned long code;
        size_t sommes;
        std::vector<std::string> lignes;
    };
    // The wait is a minute less the service's age, in naps of one second. A service still starting
    // gets 60 naps; the guardian started 45 s ago leaves 60 - 45 = 15; at 61 s nothing is left, so
    // the run fails at once and advises a restart. After a wait in vain, the state is reported
    // again under Sourd.
    const std::vector<Cas> cas = {
        {"sans_service", {}, 0, 1012, 0,
         {Sourd, ">   -- Cette installation n'a pas de service Windows : démarrez son serveur, puis relancez"}},
        {"arrete", {gardien, serveur}, 0, 1012, 0,
         {Sourd, ">   -- Le service FirebirdServerDefaultInstance est arrêté : démarrez-le, puis relancez"}},
        {"demarre_depuis_longtemps", {{"FirebirdServerDefaultInstance", Genre::Demarre, 61s}}, 0, 1012, 0,
         {Sourd, ">   -- Le service FirebirdServerDefaultInstance est démarré : redémarrez-le, puis relancez"}},
        {"s_arrete", {{"FirebirdServerDefaultInstance", Genre::EnArret, {}}}, 0, 1012, 0,
         {Sourd, ">   -- Le service FirebirdServerDefaultInstance s'arrête : démarrez-le, puis relancez"}},
        {"autre_service_du_dossier", {{"MonFirebird", Genre::Autre, {}}}, 0, 1012, 0,
         {Sourd, ">   -- Le service MonFirebird est suspendu : reprenez-le, puis relancez"}},
        {"demarre_et_repond", {{"FirebirdServerDefaultInstance", Genre::EnDemarrage, {}}}, 3, 0, 3,
         {Demarre, ">   -- Le service FirebirdServerDefaultInstance démarre : attente de 60 s au plus",
          ">   -- Le serveur Firebird répond sur le port 3050"}},
        {"demarre_sans_repondre", {{"FirebirdServerDefaultInstance", Genre::EnDemarrage, {}}}, 0, 1012, 60,
         {Demarre, ">   -- Le service FirebirdServerDefaultInstance démarre : attente de 60 s au plus", Sourd,
          ">   -- Le service FirebirdServerDefaultInstance démarre encore : relancez dans quelques minutes"}},
        // The guardian started 45 s ago: what is left of its minute.
        {"gardien_recent", {serveur, {"FirebirdGuardianDefaultInstance", Genre::Demarre, 45s}}, 0, 1012, 15,
         {Demarre, ">   -- Le service FirebirdGuardianDefaultInstance vient de démarrer : attente de 15 s au plus", Sourd,
          ">   -- Le service FirebirdServerDefaultInstance est arrêté : démarrez-le, puis relancez"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Journal journal;
        FaussePlateforme plateforme(journal);
        FauxSuivi suivi(journal);
        Installation(plateforme);
        // The port is deaf from the start; the next line says after how many naps it begins to
        // answer. With 3, the run must nap exactly three times and then go on.
        plateforme.portsSourds = {3050};
        plateforme.sommesAvantReponse = c.sommesAvantReponse;
        plateforme.services = c.services;
        // Queued for the failing cases too, so a tool launched by mistake would find a normal
        // outcome and be caught by the launch count below.
        plateforme.fins = {{0, {"TALV 0 0"}}};
        EXPECT_EQ(VerificationSansSurveillance(plateforme, suivi), c.code);
        EXPECT_EQ(plateforme.sommes, c.sommes);
        std::vector<std::string> lignes;
        // Naps are taken out so that the messages can be compared alone. Each must last one
        // second, or the nap count would no longer measure the wait.
        for (const std::string& e : ApresLaRecherche(journal.evenements)) {
            if (e.rfind("dormir ", 0) == 0)
                EXPECT_EQ(e, "dormir 1000 ms");
            else
                lignes.push_back(e);
        }
        // A successful run goes on to its other steps, so only the beginning is compared, once the
        // size check has made that range valid. A failed run must match to its last line.
        if (c.code == 0) {
            ASSERT_GE(lignes.size(), c.lignes.size());
            EXPECT_EQ(std::vector<std::string>(lignes.begin(), lignes.begin() + c.lignes.size()), c.lignes);
            EXPECT_EQ(plateforme.lancements, 1u);
        } else {
            std::vector<std::string> attendues = c.lignes;
            attendues.push_back(Interrompue);
            EXPECT_EQ(lignes, attendues);
            EXPECT_EQ(plateforme.lancements, 0u) << "un outil lancé sans serveur";
        }
    }
}

// The window quits while a starting server is awaited: the run stops there, saying nothing more.
TEST(Serveur, QuitterPendantLAttenteArreteLaRun)
{
    Journal journal;
    FaussePlateforme plateforme(journal);
    FauxSuivi suivi(journal);
    Installation(plateforme);
    plateforme.portsSourds = {3050};
    plateforme.services = {{"FirebirdServerDefaultInstance", Genre::EnDemarrage, {}}};
    // The code is the same 1012 as for a wait that ran out; only the journal tells the two apart.
    EXPECT_EQ(DemarrerJusquAuLancement(plateforme, true, "", "", suivi), 1012u);
    // The announcement of the wait stays the last event: neither a nap nor the closing line
    // follows it.
    EXPECT_EQ(journal.evenements.back(),
              ">   -- Le service FirebirdServerDefaultInstance démarre : attente de 60 s au plus");
    EXPECT_EQ(plateforme.lancements, 0u);
}

// Every launch has the installation as its root, whatever this process holds; the old clients'
// own root carries the installation's client settings after Legacy_Auth, their messages stay
// the installation's.
TEST(Serveur, ChaqueLancementPrendLesReglagesDeLInstallation)
{
    Journal journal;
    FaussePlateforme plateforme(journal);
    FauxSuivi suivi(journal);
    // Mixes settings for the server with the two that tell a client where to connect. Only those
    // two may reach the old clients' own configuration.
    Installation(plateforme, "AuthServer = Srp256, Srp, Legacy_Auth\nUserManager = Srp, Legacy_UserManager\n"
                             "WireCrypt = Enabled\nRemoteServicePort = 3070\nRemoteServiceName = fb_autre\n");
    // One outcome per launch, in order. The 15 given to the old client is a refused login, and
    // isql comes next; the last 15 is for SYSDBA.
    plateforme.fins = {{0, {}}, {0, {"TALV 0 0"}}, {15, {}}, {0, {}}, {0, {}}, {15, {}}};
    EXPECT_EQ(ConfigurationSansSurveillance(plateforme, suivi, false), 0u);
    ASSERT_EQ(plateforme.lances.size(), 6u);  // -add, as TALV, as an old client, isql, again, SYSDBA
    for (const Lancement& l : plateforme.lances) {
        SCOPED_TRACE(l.programme);
        // A separate folder for messages is the mark of an old client's launch. The equality below
        // works both ways: an old client must not have the installation as its root, and any other
        // launch must.
        const bool ancien = !l.racineMessages.empty();
        EXPECT_EQ(ancien, l.racine != Rep);
        if (ancien) {
            EXPECT_EQ(l.racineMessages, Rep);
        }
    }
    // Without this, the loop would also pass if no launch at all were made as an old client.
    EXPECT_FALSE(plateforme.lances[2].racineMessages.empty());
    // AuthServer, UserManager and WireCrypt are absent, Legacy_Auth comes first, and the lines end
    // in CRLF although the source text uses LF.
    const std::string conf = "AuthClient = Legacy_Auth\r\nRemoteServicePort = 3070\r\nRemoteServiceName = fb_autre\r\n";
    EXPECT_EQ(plateforme.confsClient, std::vector<std::string>(3, conf));
    EXPECT_EQ(plateforme.lances[3].programme, Rep + "\\isql.exe");
    // The whole vector is compared: one probe serves all six launches, and it goes to 3070 even
    // though fb_autre is also named.
    EXPECT_EQ(plateforme.portsEssayes, std::vector<unsigned>{3070});
}

// isql cannot open Firebird's example database: said plainly, with what to do; its own code.
TEST(Serveur, SansLaBaseDExempleLesEtapesLegacyLeDisent)
{
    const std::vector<std::string> erreur = {"Statement failed, SQLSTATE = 08001",
                                             "I/O error during \"open\" operation for file \"employee\"",
                                             "-Error while trying to open file", "-No such file or directory"};
    // Lines expected before the closing one: four of explanation, then isql's own four, each
    // quoted behind its name.
    std::vector<std::string> isql = {
        ">   -- La base d'exemple employee de Firebird est absente : rien n'est changé",
        ">   -- isql s'y connecte pour gérer l'utilisateur TALV dans Legacy_UserManager",
        ">   -- Réinstallez-la avec les outils de développement et d'administration de Firebird",
        ">   -- Ou faites pointer l'alias employee de databases.conf vers une base existante, puis relancez"};
    for (const std::string& ligne : erreur)
        isql.push_back(">   isql : " + ligne);
    // Completes a copy of the shared lines with the operation's closing line, so both blocks can
    // call it. The result has 4 + 4 + 1 = 9 lines, the 9 taken from the journal's end below; a
    // line added to the message changes that number too.
    const auto fin = [&isql](const char* operation) {
        std::vector<std::string> lignes = isql;
        lignes.push_back("> " + std::string(operation) +
                         " interrompue : la base d'exemple employee de Firebird est absente (code 1013)");
        return lignes;
    };
    // Legacy_Auth and Legacy_UserManager are both enabled here, which brings in the steps that go
    // through isql.
    const std::string conf = "AuthServer = Srp256, Srp, Legacy_Auth\nUserManager = Srp, Legacy_UserManager\nWireCrypt = Enabled\n";
    {
        Journal journal;
        FaussePlateforme plateforme(journal);
        FauxSuivi suivi(journal);
        Installation(plateforme, conf);
        // The first three launches go as in a normal creation up to the old client's refused
        // login; isql is the fourth and fails with 1.
        plateforme.fins = {{0, {}}, {0, {"TALV 0 0"}}, {15, {}}, {1, erreur}};
        EXPECT_EQ(ConfigurationSansSurveillance(plateforme, suivi, false), 1013u);
        EXPECT_EQ(std::vector<std::string>(journal.evenements.end() - 9, journal.evenements.end()), fin("Configuration"));
    }
    {
        Journal journal;
        FaussePlateforme plateforme(journal);
        FauxSuivi suivi(journal);
        Installation(plateforme, conf);
        // In a deletion isql comes third, after two launches that succeed.
        plateforme.fins = {{0, {}}, {0, {}}, {1, erreur}};
        EXPECT_EQ(SuppressionSansSurveillance(plateforme, suivi), 1013u);
        EXPECT_EQ(std::vector<std::string>(journal.evenements.end() - 9, journal.evenements.end()), fin("Suppression"));
    }
}

// The server stops answering after the probe: gsec's network words, whatever its exit code on
// each generation (15 from 2.5 on, 1 on 2.1, 0 on 1.5), end the operation with 1012, saying that
// nothing was changed or proven; never a refused login (1010), never the question.
TEST(Serveur, UnServeurQuiCesseDeRepondreDonne1012)
{
    // The same words for every generation: they, and not the exit code, must decide the result.
    const std::vector<std::string> mots = {"unable to open database",
                                           "Unable to complete network request to host \"localhost\".",
                                           "-Failed to establish a connection."};
    enum class Operation { Creation, Verification, Suppression };
    // The outcomes serve twice: they feed the tools, and their number is the exact number of
    // launches allowed. The line is a bare pointer into one of the two strings declared below,
    // which must outlive the table.
    struct Cas {
        const char* nom;
        Operation operation;
        unsigned majeure;
        std::deque<FinOutil> fins;
        const char* ligne;
    };
    // Which of the two applies depends on the step that lost the server: this one for the add or
    // the delete itself, the next for the proof that follows or for a plain check.
    const std::string rien = "  -- Le serveur Firebird ne répond plus : rien n'a été changé";
    const std::string verification = "  -- Le serveur Firebird ne répond plus : la vérification n'a pas pu être faite";
    // An exit code of 0 is not enough: "ajout 1.5" ends with 0 and must still give 1012. In
    // "existant puis preuve 3.0" the add ends with 19, the proof is tried all the same, and it is
    // the proof that meets the network words.
    const std::vector<Cas> cas = {
        {"ajout 3.0", Operation::Creation, 3, {{15, mots}}, rien.c_str()},
        {"ajout 2.1", Operation::Creation, 2, {{1, mots}}, rien.c_str()},
        {"ajout 1.5", Operation::Creation, 1, {{0, mots}}, rien.c_str()},
        {"preuve après l'ajout 2.5", Operation::Creation, 2, {{0, {}}, {15, mots}}, verification.c_str()},
        {"existant puis preuve 3.0", Operation::Creation, 3, {{19, {}}, {15, mots}}, verification.c_str()},
        {"/verifier 3.0", Operation::Verification, 3, {{15, mots}}, verification.c_str()},
        {"/verifier 1.5", Operation::Verification, 1, {{0, mots}}, verification.c_str()},
        {"suppression 5.0", Operation::Suppression, 5, {{15, mots}}, rien.c_str()},
        {"preuve de la suppression 2.5", Operation::Suppression, 2, {{0, {}}, {15, mots}}, verification.c_str()},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Journal journal;
        FaussePlateforme plateforme(journal);
        FauxSuivi suivi(journal);
        Installation(plateforme);
        // Sets the generation of the tools, so each exit code is met under the version it belongs
        // to.
        plateforme.version = VersionProgramme{c.majeure, 0};
        plateforme.fins = c.fins;
        const unsigned long code = c.operation == Operation::Creation       ? ConfigurationSansSurveillance(plateforme, suivi, true)
                                   : c.operation == Operation::Verification ? VerificationSansSurveillance(plateforme, suivi)
                                                                            : SuppressionSansSurveillance(plateforme, suivi);
        EXPECT_EQ(code, 1012u);
        // The end of the journal, five lines in all: what was or was not done, gsec's three lines
        // quoted in order, then the closing line named after the operation.
        std::vector<std::string> fin = {std::string("> ") + c.ligne};
        for (const std::string& mot : mots)
            fin.push_back(">   gsec : " + mot);
        fin.push_back(std::string("> ") +
                      (c.operation == Operation::Creation       ? "Configuration"
                       : c.operation == Operation::Verification ? "Vérification"
                                                                : "Suppression") +
                      " interrompue : le serveur Firebird ne répond pas (code 1012)");
        // Stops the case here when the journal is too short, since the range below would otherwise
        // start before its beginning.
        ASSERT_GE(journal.evenements.size(), fin.size());
        EXPECT_EQ(std::vector<std::string>(journal.evenements.end() - static_cast<std::ptrdiff_t>(fin.size()),
                                           journal.evenements.end()),
                  fin);
        // Equal sizes mean that every queued outcome was used and that nothing ran after the
        // failure, not even a proof or a second try.
        EXPECT_EQ(plateforme.lances.size(), c.fins.size()) << "un outil a été lancé après";
    }
}

// Each probe of a server that drops SYNs takes its whole delay: the wait for a starting service
// still ends with the minute it announces, by the clock, probes included.
TEST(Serveur, LAttenteTientDansSaMinuteSondesComprises)
{
    Journal journal;
    FaussePlateforme plateforme(journal);
    FauxSuivi suivi(journal);
    Installation(plateforme);
    plateforme.portsSourds = {3050};
    // Each probe moves the fake clock by 2 s, on top of the naps.
    plateforme.dureeSonde = 2000ms;
    plateforme.services = {{"FirebirdServerDefaultInstance", Genre::EnDemarrage, {}}};
    EXPECT_EQ(VerificationSansSurveillance(plateforme, suivi), 1012u);
    // The first probe, then naps of a second each followed by a probe of 2 s.
    EXPECT_LE(plateforme.horloge, 2000ms + 60s + 200ms);
    // The lower bound keeps the wait from being cut short; the upper one leaves 200 ms of slack.
    // Counting only the naps would give 2 + 60 x 3 = 182 s.
    EXPECT_GE(plateforme.horloge, 2000ms + 60s);
    // One nap and one probe take 3 s, so the minute holds 60 / 3 = 20 naps, against 60 when probes
    // take no time.
    EXPECT_EQ(plateforme.sommes, 20u);
    EXPECT_EQ(plateforme.lancements, 0u);
}

// What answers on the port is given SYSDBA's login: each listener where localhost leads must be a
// process of the installation's services or a program of its folder. Any other one: said, 1015,
// nothing launched nor called.
TEST(Serveur, SeulLeServeurDeLInstallationRecoitLaConnexion)
{
    // The last value is the service's process number, which is compared with the listeners' own.
    const EtatService enMarche{"FirebirdServerDefaultInstance", Genre::Demarre, 3600s, 500};
    const EtatService arrete{"FirebirdServerDefaultInstance", Genre::Arrete, {}, {}};
    // Accepted by its process number, 500, even though its program is outside the installation's
    // folder.
    const Ecouteur sien{"::", 500, "C:\\Ailleurs\\firebird.exe"};
    // Accepted by its path: no service has number 600, but the program is under the folder. The
    // lower case and the bin subfolder check that neither matters.
    const Ecouteur dansLeDossier{"0.0.0.0", 600, "c:\\fb5\\bin\\fbserver.exe"};
    const Ecouteur piege{"127.0.0.1", 900, "C:\\Users\\u\\piege.exe"};
    const std::string Etranger = ">   -- Un programme étranger à cette installation écoute sur le port 3050 : rien ne lui est envoyé";
    const std::string Arretez = ">   -- Arrêtez-le, démarrez le serveur Firebird de cette installation, puis relancez";
    const std::string Refus = "> Vérification interrompue : un autre programme écoute sur le port du serveur (code 1015)";
    const std::string Inconnu =
        ">   -- Le programme qui écoute sur le port 3050 ne peut être identifié : rien ne lui est envoyé";
    // The listeners are optional to keep two situations apart: no value when the system's table
    // cannot be read, an empty list when it names nobody on a port that did answer. Both must
    // refuse.
    struct Cas {
        const char* nom;
        std::vector<EtatService> services;
        std::optional<std::vector<Ecouteur>> ecouteurs;
        unsigned long code;
        std::vector<std::string> lignes;  // after "répond", up to the first step
    };
    // One stranger is enough to refuse, even beside the real server. C:\FB5-copie begins with the
    // same letters as C:\FB5 without being inside it, so a plain prefix comparison would wrongly
    // accept it. A listener without a process number is let through with a notice, but does not
    // excuse a stranger next to it. When the program has no path, the message gives its process
    // number.
    const std::vector<Cas> cas = {
        {"processus_du_service", {enMarche}, std::vector<Ecouteur>{sien}, 0, {}},
        {"programme_du_dossier", {}, std::vector<Ecouteur>{dansLeDossier}, 0, {}},
        {"un_etranger_parmi_eux", {enMarche}, std::vector<Ecouteur>{sien, piege}, 1015,
         {Etranger, ">   -- Ce programme est : C:\\Users\\u\\piege.exe", Arretez, Refus}},
        // A stopped service's process is nobody's: its number may be another program's now.
        {"service_arrete", {arrete}, std::vector<Ecouteur>{{"::", 500, ""}}, 1015,
         {Etranger, ">   -- Ce programme est : le processus 500", Arretez, Refus}},
        {"dossier_au_nom_voisin", {}, std::vector<Ecouteur>{{"::1", 700, "C:\\FB5-copie\\firebird.exe"}}, 1015,
         {Etranger, ">   -- Ce programme est : C:\\FB5-copie\\firebird.exe", Arretez, Refus}},
        {"innomme", {}, std::vector<Ecouteur>{{"::", std::nullopt, ""}}, 0,
         {">   -- Le système ne nomme pas le programme qui écoute sur ce port : il n'est pas vérifié"}},
        {"innomme_et_etranger", {}, std::vector<Ecouteur>{{"::", std::nullopt, ""}, piege}, 1015,
         {Etranger, ">   -- Ce programme est : C:\\Users\\u\\piege.exe", Arretez, Refus}},
        {"table_illisible", {enMarche}, std::nullopt, 1015, {Inconnu, Refus}},
        {"table_vide", {enMarche}, std::vector<Ecouteur>{}, 1015, {Inconnu, Refus}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Journal journal;
        FaussePlateforme plateforme(journal);
        FauxSuivi suivi(journal);
        Installation(plateforme);
        plateforme.services = c.services;
        plateforme.ecouteurs = c.ecouteurs;
        plateforme.fins = {{0, {"TALV 0 0"}}};
        EXPECT_EQ(VerificationSansSurveillance(plateforme, suivi), c.code);
        std::vector<std::string> apres = ApresLaRecherche(journal.evenements);
        ASSERT_FALSE(apres.empty());
        EXPECT_EQ(apres.front(), ">   -- Le serveur Firebird répond sur le port 3050");
        // Finds where the identification lines end: the next stage line, which has a single space
        // after the sign where details have three, or the first launch.
        const auto etape = std::find_if(apres.begin(), apres.end(), [](const std::string& e) {
            return e.rfind("> V", 0) == 0 || e.rfind("lancer ", 0) == 0;
        });
        if (c.code == 0) {
            // From just after the "répond" line up to that step: an accepted server must add no
            // line except the notice for an unnamed listener.
            EXPECT_EQ(std::vector<std::string>(apres.begin() + 1, etape), c.lignes);
            EXPECT_EQ(plateforme.lancements, 1u);
        } else {
            // A refusal is compared to the end of the journal, closing line included, so nothing
            // may come after it.
            EXPECT_EQ(std::vector<std::string>(apres.begin() + 1, apres.end()), c.lignes);
            EXPECT_EQ(plateforme.lancements, 0u);
        }
    }
}
