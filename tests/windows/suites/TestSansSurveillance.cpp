// The unattended run (/silencieux), as a deployment tool starts it: no window at any moment,
// the journal and standard output, and the exit code read whole by a Windows launcher.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "provisioning/Conclusion.h"
#include "Generations.h"
#include "OutilsFenetre.h"
#include "Unix.h"
#include "OutilsTest.h"
#include "windows/PlateformeWindows.h"
#include "windows/Texte.h"

namespace fs = std::filesystem;

namespace {

// The UTF-8 byte-order mark. Tests compare a journal's first three bytes with it, then drop them
// with substr(3) before cutting the lines: left in place, it would keep the first date line from
// matching LigneDate.
const std::string Bom = "\xEF\xBB\xBF";

// EnumWindows calls this once per top-level window. The pair behind the LPARAM carries the process
// id in and the window found out; FALSE stops the walk at the first match, TRUE goes on to the
// next window.
BOOL CALLBACK ChercherVisible(HWND hwnd, LPARAM parametre)
{
    auto* cherche = reinterpret_cast<std::pair<DWORD, HWND>*>(parametre);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    // Both conditions count: a process may own hidden top-level windows that no user ever sees,
    // and these must not pass for a box or a dialog.
    if (pid == cherche->first && IsWindowVisible(hwnd)) {
        cherche->second = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Any visible top-level window of the process, or null.
HWND FenetreVisible(DWORD processId)
{
    std::pair<DWORD, HWND> cherche{processId, nullptr};
    // The result is ignored on purpose: EnumWindows also returns zero when the callback stops it,
    // so a match would look like a failure. The pair's second member, still null when nothing
    // matched, is what tells.
    EnumWindows(ChercherVisible, reinterpret_cast<LPARAM>(&cherche));
    return cherche.second;
}

// Reads the whole file in binary mode, so that CRLF reaches Lignes untranslated. A file that
// cannot be opened gives an empty string, not an error; callers that need content must check for
// it.
std::string Lire(const fs::path& fichier)
{
    std::ifstream f(fichier, std::ios::binary);
    std::ostringstream texte;
    texte << f.rdbuf();
    return texte.str();
}

// The text as lines cut at CRLF, which every line must end with.
std::vector<std::string> Lignes(const std::string& texte)
{
    std::vector<std::string> lignes;
    size_t debut = 0;
    // The cut is at CRLF alone: a lone LF stays inside its line and spoils the comparison there.
    // "a\r\nb\r\n" moves debut from 0 to 3 to 6, the text's size, and gives "a" and "b"; an empty
    // text gives no line at all.
    for (size_t fin; (fin = texte.find("\r\n", debut)) != std::string::npos; debut = fin + 2)
        lignes.push_back(texte.substr(debut, fin - debut));
    // What follows the last CRLF is kept under a marker instead of being dropped: "a\r\nb" gives
    // "a" and "<sans fin de ligne> b", which equals no expected line, so that a run cut short or
    // ending without CRLF fails the test.
    if (debut != texte.size())
        lignes.push_back("<sans fin de ligne> " + texte.substr(debut));
    return lignes;
}

// "2026-12-16T10:31:07+01:00 CreationTALV /silencieux, poste NAME, session DOMAIN\name"
bool LigneDate(const std::string& ligne)
{
    // regex_match needs the whole line to fit, not a part of it. The computer, domain and account
    // names may hold spaces but no comma, and the backslash between domain and account is
    // required.
    return std::regex_match(ligne, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d CreationTALV /(silencieux|verifier|supprimer), )"
                                              R"(poste [^,]+, session [^,]+\\[^,]+)"));
}

// What one run of the program left behind. The defaults describe a run that never ended: finie is
// false and code is ~0ul, which equals none of the exit codes the tests expect, so that an
// uncollected code cannot pass for the success code 0.
struct Fin {
    bool finie = false;
    unsigned long code = ~0ul;
    bool fenetreVue = false;
    std::string sortie;  // what the program wrote on its standard output
};

class SansSurveillance : public ::testing::Test {
protected:
    // The default is a Firebird 3 layout, with gsec.exe at the installation's root. The path is
    // kept as text because the expected lines and gsec's -DATABASE argument both contain it.
    void SetUp() override { repertoire = installation.Preparer("security3.fdb", "gsec.exe"); }

    fs::path Dossier() const { return installation.dossier.chemin(); }
    // Pairs of exit code and duration in milliseconds, in launch order: "104 3000" is a tool that
    // takes three seconds and exits 104, "19 0 0 0" is 19 then 0, both at once. Each call replaces
    // the file's earlier content.
    void Sortie(const std::string& paires) const { std::ofstream(Dossier() / "sortie.txt") << paires << "\n"; }
    // What the stand-in prints, one line per launch (see the recorder).
    void Messages(const std::string& lignes) const { std::ofstream(Dossier() / "messages.txt") << lignes << "\n"; }

    // Runs the program with these arguments, its output in a file, its standard input this
    // text when there is one, and watches for any window.
    Fin Executer(const std::wstring& arguments, const std::string& entree = {}) const
    {
        // A file of its own per run: one still held by an earlier run must not pass for this one's.
        const std::wstring n = std::to_wstring(++executions_);
        const fs::path sortie = journaux.chemin() / (L"sortie-standard-" + n + L".txt");
        fs::path fichierEntree;
        // An empty text makes no input file, and the child is given an empty path. A test of an
        // input that stays open needs a pipe instead, see EntreeOuverte.
        if (!entree.empty()) {
            fichierEntree = journaux.chemin() / (L"entree-" + n + L".txt");
            // Binary mode lets CRLF, a lone LF, NUL and invalid UTF-8 through exactly as the test
            // wrote them. The temporary stream is closed at the end of this statement, so the file
            // is complete before the program opens it.
            std::ofstream(fichierEntree, std::ios::binary) << entree;
        }
        ProcessusEnfant programme(L"\"" + Exe() + L"\" " + arguments, sortie, fichierEntree);
        Fin fin;
        // GoogleTest's ASSERT macros return without a value, which a method returning a Fin does
        // not allow. The failed start is recorded here and the default Fin returned below, its
        // finie false, which the callers' ASSERT_TRUE on finie catches.
        EXPECT_TRUE(programme.Demarre()) << "CreationTALV.exe ne démarre pas : " << programme.Erreur();
        if (!programme.Demarre())
            return fin;
        Annoncer("la fin de CreationTALV.exe " + Utf8(arguments));
        // The wait is also the watch: each poll looks for a visible window before asking whether
        // the process still lives, and fenetreVue, once true, stays true even if the window closes
        // again. After 60 seconds the wait gives up.
        AttendreQue([&] {
            fin.fenetreVue = fin.fenetreVue || FenetreVisible(programme.Id()) != nullptr;
            return !programme.EnVie();
        }, std::chrono::seconds(60));
        // The time was already given above, so this waits no longer: it collects the exit code of
        // a program that has ended, and leaves finie false for one still running.
        fin.finie = programme.Attendre(fin.code, std::chrono::milliseconds(0));
        fin.sortie = Lire(sortie);
        return fin;
    }

    // The program under test stands two folders above the tests' own directory, so the build's
    // layout must keep that distance.
    static std::wstring Exe()
    {
        return (RepertoireDesTests().parent_path().parent_path() / L"CreationTALV.exe").wstring();
    }

    std::vector<std::string> LignesDeLaRun(const std::string& verdict, unsigned long code) const
    {
        std::vector<std::string> lignes = {"Détermination du répertoire d'installation de Firebird",
                                           "  -- Firebird est installé dans : " + repertoire,
                                           "Détermination de la version du fichier sécurité",
                                           "  -- Le fichier sécurité est : security3.fdb"};
        // The lines on admitted clients belong to Firebird 3 and later, which is what this fixture
        // installs; the generation fixture adds them under a condition.
        lignes.insert(lignes.end(), LignesClientsAdmisParDefaut.begin(), LignesClientsAdmisParDefaut.end());
        lignes.push_back("Connexion au serveur Firebird");
        const std::vector<std::string> voie = LignesVoieOutils(repertoire, "security3.fdb");
        lignes.insert(lignes.end(), voie.begin(), voie.end());
        lignes.insert(lignes.end(), {
                "  -- Le serveur Firebird répond sur le port 3059",
                LigneEcouteurInnomme,
                "Exécution de la commande de création de l'utilisateur TALV",
                "  -- Commande exécutée",
                "Fin de la configuration",
                "Résultat de la commande",
                verdict,
                "  gsec : gsec factice, code " + std::to_string(code),
                "  gsec : message d'erreur"});
        return lignes;
    }
    // The same, then the check that TALV logs in, after an addition or on an existing account,
    // then the run's outcome.
    std::vector<std::string> LignesAvecVerification(const std::string& verdict, unsigned long code) const
    {
        std::vector<std::string> lignes = LignesDeLaRun(verdict, code);
        // The login check follows an addition (0) or an account that already exists (19). After
        // any other code the run stops at gsec's words and goes straight to its outcome.
        if (code == 0 || code == 19) {
            lignes.push_back("Vérification de la connexion de l'utilisateur TALV");
            lignes.push_back("  -- L'utilisateur TALV se connecte avec le mot de passe prévu");
        }
        if (code == 19)
            lignes.push_back("  -- L'utilisateur TALV existe déjà avec le mot de passe prévu : rien à changer");
        // 19 becomes 0 here: the check has just shown that the existing account has the planned
        // password. So 19 gives the two check lines, "rien à changer", then the outcome with code
        // 0, while 15 gives the outcome with code 15 directly.
        lignes.push_back(LigneConclusion(Operation::Configuration, code == 19 ? 0 : code));
        return lignes;
    }

    // The line before the run's outcome, once that outcome is checked to end its output.
    static std::string AvantLaConclusion(const std::string& sortie, unsigned long code,
                                         Operation operation = Operation::Configuration)
    {
        const std::vector<std::string> lignes = Lignes(sortie);
        // Reading the line before the last needs two lines at least. A shorter output is recorded
        // as a failure with its text, and an empty string returned, because this function returns
        // a value and cannot use ASSERT.
        if (lignes.size() < 2) {
            ADD_FAILURE() << "sortie trop courte : " << sortie;
            return {};
        }
        EXPECT_EQ(lignes.back(), LigneConclusion(operation, code));
        return lignes.end()[-2];
    }

    // The lines of a log made of runs, each opening with its date line, which is checked and
    // replaced by "date".
    static std::vector<std::string> SansDates(std::vector<std::string> lignes)
    {
        for (std::string& ligne : lignes) {
            // A date line of the wrong form is left as it is, so it shows up whole in the
            // comparison with "date". The vector was taken by value, so the caller's lines do not
            // change.
            if (LigneDate(ligne))
                ligne = "date";
        }
        return lignes;
    }

    InstallationFactice installation;
    // Set by SetUp. Tests compare it with the path in the journal, in the -DATABASE argument and
    // in the JSON object, so all of them must spell it the same way.
    std::string repertoire;
    // Holds the journals and the redirected input and output. The space and the accent in its name
    // are useful: each journal path taken from it must be quoted on the command line and go
    // through Unicode intact.
    DossierTemporaire journaux{L"journaux é"};
    // Numbers the files of each run from 1. It is mutable because Executer is const and still has
    // to move on to a new name at each call.
    mutable int executions_ = 0;
};

// One exit code of gsec, the verdict line it must produce and the code the whole run must then
// return. The two codes differ for 19, where the account turns out to be right already.
struct CasCode {
    unsigned long code;
    const char* verdict;
    unsigned long sortie;  // the run's exit code
};

// Each code is played through two runs on the same journal, the first checked against one block of
// lines, the second against two. The output and the journal must hold the same lines, apart from
// the journal's byte-order mark.
TEST_F(SansSurveillance, ChaqueCodeDeGsecDonneSonVerdictSonJournalEtSaSortie)
{
    const std::vector<CasCode> cas = {
        {0, "  -- L'utilisateur TALV a été créé", 0},
        {15, "  -- Identification refusée (code 15)", 15},
        // Already there with the run's password: nothing to change, a success.
        {19, "  -- L'utilisateur TALV n'a pas été ajouté, il existe peut-être déjà (code 19)", 0},
        {104, "  -- Droits insuffisants pour ajouter l'utilisateur TALV (code 104)", 104},
        {7, "  -- Échec de la commande (code 7)", 7},
    };
    for (const CasCode& c : cas) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        const fs::path journal = journaux.chemin() / (L"déploiement-" + std::to_wstring(c.code) + L".log");
        // A single pair serves both runs of the case: the second launch is expected to end with
        // the same code as the first.
        Sortie(std::to_string(c.code) + " 0");
        // Blank lines are left out of the log.
        Messages("out:gsec factice, code " + std::to_string(c.code) + "||  |message d'erreur");
        std::vector<std::string> attendu = {"date"};
        const std::vector<std::string> run = LignesAvecVerification(c.verdict, c.code);
        attendu.insert(attendu.end(), run.begin(), run.end());

        const Fin premiere = Executer(L"/silencieux /journal \"" + journal.wstring() + L"\"");
        ASSERT_TRUE(premiere.finie);
        EXPECT_EQ(premiere.code, c.sortie);
        EXPECT_FALSE(premiere.fenetreVue);
        const std::string contenu = Lire(journal);
        // Fatal on purpose: a missing or very short journal stops the test here, before substr(3)
        // below, which throws on a text of fewer than three bytes.
        ASSERT_EQ(contenu.substr(0, 3), Bom);
        EXPECT_EQ(SansDates(Lignes(contenu.substr(3))), attendu);
        // The output is compared from its first byte, with nothing removed: unlike the journal,
        // standard output must carry no byte-order mark, or its first line would not be recognised
        // as a date.
        EXPECT_EQ(SansDates(Lignes(premiere.sortie)), attendu) << "sortie standard";

        // A second run is appended, with no second mark.
        const Fin seconde = Executer(L"-SILENCIEUX -Journal \"" + journal.wstring() + L"\"");
        // This run gave its options with a dash instead of a slash and in another letter case; the
        // same exit code shows that both spellings are understood.
        EXPECT_EQ(seconde.code, c.sortie);
        std::vector<std::string> deuxRuns = attendu;
        deuxRuns.push_back("date");
        const std::vector<std::string> runDeux = LignesAvecVerification(c.verdict, c.code);
        deuxRuns.insert(deuxRuns.end(), runDeux.begin(), runDeux.end());
        const std::string deux = Lire(journal);
        // rfind looks for the last mark in the file. Finding it at 0 proves in one step that the
        // journal starts with a mark and that the second run added none.
        EXPECT_EQ(deux.rfind(Bom), 0u);
        EXPECT_EQ(SansDates(Lignes(deux.substr(3))), deuxRuns);
        std::filesystem::remove(Dossier() / "termine.txt");
    }
    const auto lancements = LireLancements(Dossier());
    // Five cases of two runs each, with one launch per run. An eleventh would mean that a run,
    // such as one of those with code 19, had also tried to change the account.
    ASSERT_EQ(lancements.size(), 10u);
    // The window's arguments, in both parsers.
    const std::vector<std::string> arguments = {"-DATABASE", "localhost:" + repertoire + "\\security3.fdb",
                                                "-user", "SYSDBA", "-add", "TALV", "-pw", "ABCDEFG"};
    EXPECT_EQ(lancements[0].shell, arguments);
    EXPECT_EQ(lancements[0].crt, arguments);
    // The administrator's password travels in ISC_PASSWORD and never as an argument, whereas the
    // new account's password has to follow -pw. ISC_USER stays unset, since -user already names
    // the administrator.
    EXPECT_EQ(lancements[0].iscPassword, "masterkey");
    EXPECT_EQ(lancements[0].iscUser, std::nullopt);
}

// The program must wait for a slow tool and return the tool's own code, still without showing a
// window during those three seconds.
TEST_F(SansSurveillance, UnOutilDeTroisSecondesEstAttenduSansFenetre)
{
    Sortie("104 3000");
    const Fin fin = Executer(L"/silencieux");
    ASSERT_TRUE(fin.finie);
    EXPECT_EQ(fin.code, 104u);
    EXPECT_FALSE(fin.fenetreVue);
    EXPECT_EQ(Lire(Dossier() / "termine.txt").rfind("104", 0), 0u) << "l'outil n'avait pas fini";
    const std::vector<std::string> lignes = Lignes(fin.sortie);
    ASSERT_FALSE(lignes.empty());
    EXPECT_TRUE(LigneDate(lignes[0])) << lignes[0];
}

// A deployment agent that ends the program at its own deadline ends the tool with it: the job the
// tool runs in closes with the program.
TEST_F(SansSurveillance, UnOutilSansFinSArreteAvecLeProgramme)
{
    // Ten minutes, far longer than any wait in this test, so that the tool cannot end by itself
    // and be taken for one that was stopped.
    Sortie("0 600000");
    // Started directly and not through Executer, which would wait for the program's end: this test
    // has to act while the program is still running.
    ProcessusEnfant programme(L"\"" + Exe() + L"\" /silencieux", journaux.chemin() / L"sortie-arretee.txt");
    ASSERT_TRUE(programme.Demarre()) << programme.Erreur();
    Annoncer("le lancement de l'outil par CreationTALV.exe /silencieux");
    ASSERT_TRUE(AttendreQue([&] { return LireProcessus(Dossier()).size() == 1; })) << "gsec n'a pas été lancé";
    const unsigned long outil = LireProcessus(Dossier())[0];
    // Checked before the kill: if the tool had already ended, its absence afterwards would prove
    // nothing about the job.
    ASSERT_FALSE(ProcessusFini(outil, std::chrono::milliseconds(0))) << "l'outil n'attendait pas";
    // TerminateProcess gives the program no chance to run any clean-up of its own. If the tool
    // ends too, it is because Windows closed the job's last handle with the process.
    ASSERT_TRUE(TerminateProcess(programme.Poignee(), 1));
    unsigned long code = 0;
    ASSERT_TRUE(programme.Attendre(code));
    EXPECT_TRUE(ProcessusFini(outil, std::chrono::seconds(10))) << "l'outil tourne encore après la fin du programme";
    EXPECT_FALSE(fs::exists(Dossier() / "termine.txt")) << "l'outil est allé jusqu'à sa fin";
}

// Every outcome that launches nothing, with its code and its last line.
TEST_F(SansSurveillance, LesAboutissementsSansLancement)
{
    const fs::path journal = journaux.chemin() / L"j.log";
    // Runs the program once and checks the same last two lines on the output and in the journal.
    // The journal grows from case to case, so its end is what is compared, never its size.
    const auto executer = [&](unsigned long code, const std::string& derniere) {
        const Fin fin = Executer(L"/silencieux /journal \"" + journal.wstring() + L"\"");
        EXPECT_TRUE(fin.finie);
        EXPECT_EQ(fin.code, code);
        EXPECT_FALSE(fin.fenetreVue);
        // The stop's own line, then the run's outcome with its code.
        const std::vector<std::string> lignes = Lignes(fin.sortie);
        const std::vector<std::string> dansLeJournal = Lignes(Lire(journal));
        // ASSERT leaves this lambda, not the test: it protects the end()[-2] just below, and the
        // following cases still run.
        ASSERT_GE(lignes.size(), 2u);
        ASSERT_GE(dansLeJournal.size(), 2u);
        EXPECT_EQ(lignes.end()[-2], derniere);
        EXPECT_EQ(lignes.back(), LigneConclusion(Operation::Configuration, code));
        EXPECT_EQ(dansLeJournal.end()[-2], derniere);
        EXPECT_EQ(dansLeJournal.back(), lignes.back());
        EXPECT_FALSE(fs::exists(Dossier() / "arguments.txt")) << "gsec a été lancé";
        // The journal is scanned whole at each case, including the blocks of the earlier ones, for
        // the administrator's password.
        for (const std::string& ligne : Lignes(Lire(journal)))
            EXPECT_EQ(ligne.find("masterkey"), std::string::npos);
    };
    {
        SCOPED_TRACE("réglage non enregistré");
        // Removed for this case and written back at its end; otherwise the next cases would stop
        // at this missing setting and not at their own.
        EffacerReglage(ReglageMotDePasseCompte);
        executer(1003, "  -- Pour l'enregistrer : cmdkey /generic:CreationTALV/MotDePasseCompte /user:TALV /pass");
        EcrireReglage(ReglageMotDePasseCompte, "ABCDEFG");
    }
    {
        SCOPED_TRACE("pas de fichier sécurité");
        // The file's presence is what this step needs: it is put back below with a single byte,
        // which is enough for the next cases to get past the search for the security file.
        fs::remove(Dossier() / "security3.fdb");
        executer(1002, "  -- Impossible de déterminer la version du fichier sécurité");
        std::ofstream(Dossier() / "security3.fdb").put('x');
    }
    {
        SCOPED_TRACE("outil absent, sa bibliothèque cliente aussi");
        // gsec.exe is not put back. The two cases after this one still get their own codes, 1006
        // and 1001, because they stop while the installation is being located, before the tool is
        // looked for.
        fs::remove(Dossier() / "gsec.exe");
        executer(1004, "  -- gsec.exe est absent de l'installation : rien n'est lancé");
    }
    {
        SCOPED_TRACE("erreur inattendue");
        // DefaultInstance is written as a number where the program reads text, so that reading the
        // registry fails in a way no dedicated code covers: this is the general code 1006, with
        // the reason in the line.
        Reg(Ajout(L"REG_DWORD", L"7", L"32"));
        executer(1006, "  -- Type de données incorrect pour 'DefaultInstance'");
    }
    {
        SCOPED_TRACE("pas d'installation");
        // Last, because removing the Firebird key takes away what every case above depends on.
        EffacerCleFirebird();
        executer(1001, "  -- Impossible de déterminer du répertoire d'installation de Firebird");
    }
}

// Three stops before any work: an unknown option, an option without its value, and a journal that
// cannot be opened. The first two return 1000, the third 1007, and none launches gsec.
TEST_F(SansSurveillance, UneLigneDeCommandeIncorrecteOuUnJournalInaccessibleNeLancentRien)
{
    const Fin inconnue = Executer(L"/silencieux /inconnue");
    EXPECT_EQ(inconnue.code, 1000u);
    EXPECT_FALSE(inconnue.fenetreVue);
    // The output must start with the wrong argument and the reason, then a blank line and the
    // syntax. The next check looks further on, for a line of the list of exit codes that the usage
    // also contains.
    EXPECT_EQ(inconnue.sortie.rfind("/inconnue : option inconnue\r\n\r\nSyntaxe :\r\n", 0), 0u) << inconnue.sortie;
    EXPECT_NE(inconnue.sortie.find("1007 : le journal ne peut pas être ouvert"), std::string::npos);

    const Fin sansValeur = Executer(L"/silencieux /journal");
    EXPECT_EQ(sansValeur.code, 1000u);
    EXPECT_EQ(sansValeur.sortie.rfind("/journal : le nom du fichier manque après elle\r\n", 0), 0u) << sansValeur.sortie;

    // The journal's folder does not exist. The program must report it and not create the folder,
    // which the check on parent_path confirms.
    const fs::path absent = journaux.chemin() / L"absent" / L"j.log";
    const Fin journal = Executer(L"/silencieux /journal \"" + absent.wstring() + L"\"");
    EXPECT_EQ(journal.code, 1007u);
    EXPECT_FALSE(journal.fenetreVue);
    EXPECT_FALSE(fs::exists(absent.parent_path()));
    // The text is compared up to the colon; the reason that follows is left open, and the whole
    // output is printed if the search fails.
    EXPECT_NE(journal.sortie.find("  -- Impossible d'ouvrir le journal " + Utf8(absent.wstring()) + " : "),
              std::string::npos)
        << journal.sortie;
    EXPECT_FALSE(fs::exists(Dossier() / "arguments.txt")) << "gsec a été lancé";
}

// A journal at a path that leads elsewhere, as a user could plant one where a fleet's SYSTEM
// writes: refused, what it leads to untouched (nor created), nothing launched. Wine makes hard
// links; it follows a Unix link to a file even when asked to open the link itself, so that the
// path the file was opened at tells, as for a linked folder.
TEST_F(SansSurveillance, UnJournalQuiMeneAilleursEstRefuseEtRienNEstLance)
{
    const std::wstring unixExe = (RepertoireDesTests() / L"unix.exe").wstring();
    const fs::path dossierCible = journaux.chemin() / L"dossier cible";
    fs::create_directory(dossierCible);
    // One way of making a journal path lead elsewhere. planter receives the case itself, so that
    // each function can use its journal and atteint paths without repeating them.
    struct Cas {
        const char* nom;
        fs::path journal;
        fs::path atteint;  // the file the path leads to; "intact" when it existed
        std::function<bool(const Cas&)> planter;
        std::string refus;
    };
    // Plants a link through the helper program unix.exe, which the last step of this test also
    // uses to take the links away.
    const auto lien = [&](const fs::path& cible, const fs::path& lien) {
        return PlanterLien(unixExe, cible.wstring(), lien.wstring());
    };
    // In the first two cases the target exists with the text "intact", so writing through the link
    // would alter it. In the third only the folder exists, so writing through the link would
    // create talv.log there. The hard link makes a file with two names, hence the "2 noms" of its
    // refusal.
    const std::vector<Cas> cas = {
        {"lien physique", journaux.chemin() / L"physique.log", dossierCible / L"physique.log",
         [](const Cas& c) {
             std::ofstream(c.atteint, std::ios::binary) << "intact";
             return CreateHardLinkW(c.journal.c_str(), c.atteint.c_str(), nullptr) != FALSE;
         },
         "ce fichier a 2 noms (liens physiques), refusé"},
        {"lien vers un fichier", journaux.chemin() / L"lien.log", dossierCible / L"lien.log",
         [&](const Cas& c) {
             std::ofstream(c.atteint, std::ios::binary) << "intact";
             return lien(c.atteint, c.journal);
         },
         "le chemin passe par un lien ou une jonction, refusé"},
        {"dossier lié", journaux.chemin() / L"dossier lié" / L"talv.log", dossierCible / L"talv.log",
         [&](const Cas& c) { return lien(dossierCible, c.journal.parent_path()); },
         "le chemin passe par un lien ou une jonction, refusé"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ASSERT_TRUE(c.planter(c));
        // Taken before the run: afterwards, a file created through the linked folder would be
        // mistaken for one that had been there from the start.
        const bool existait = fs::exists(c.atteint);
        const Fin fin = Executer(L"/silencieux /journal \"" + c.journal.wstring() + L"\"");
        EXPECT_EQ(fin.code, 1007u);
        // The reason must be followed directly by the run's outcome, so the search text covers
        // both lines and their CRLF: nothing may come between the refusal and the end.
        EXPECT_NE(fin.sortie.find("  -- Impossible d'ouvrir le journal " + Utf8(c.journal.wstring()) + " : " + c.refus +
                                  "\r\n" + LigneConclusion(Operation::Configuration, 1007) + "\r\n"),
                  std::string::npos)
            << fin.sortie;
        if (existait)
            EXPECT_EQ(Lire(c.atteint), "intact");
        else
            EXPECT_FALSE(fs::exists(c.atteint)) << "le journal a été créé où mène le lien";
        EXPECT_FALSE(fs::exists(Dossier() / "arguments.txt")) << "gsec a été lancé";
    }
    // The links themselves removed: the folder's removal would go through them.
    Annoncer("le retrait des liens plantes");
    // The indexes follow the order of cas: 1 is the link to a file, 2 the linked folder, whose
    // link is the journal's parent. The hard link of case 0 needs no such care, being an ordinary
    // name whose deletion leaves the other one alone.
    for (const fs::path& plante : {cas[1].journal, cas[2].journal.parent_path()})
        EXPECT_TRUE(RetirerLien(unixExe, plante.wstring()));
}

// A mistyped or partial command line whose output is redirected, as a deployment tool's is: the
// usage goes there, no box that nobody could close, and the program ends at once (1000; 0 for /?).
TEST_F(SansSurveillance, LUsageVaDansLaSortieRedirigee)
{
    struct Cas {
        const wchar_t* arguments;
        unsigned long code;
        const char* debut;  // the wrong argument first, then the syntax
    };
    // In "/verifer /entree" the misspelt option is the one named, although /entree without an
    // operation is refused too, as the box test shows: the first wrong argument decides the
    // message.
    for (const Cas& c : {Cas{L"/silent", 1000, "/silent : option inconnue\r\n\r\nSyntaxe :\r\n"},
                         Cas{L"/verifer /entree", 1000, "/verifer : option inconnue\r\n\r\nSyntaxe :\r\n"},
                         Cas{L"/instance", 1000, "/instance : le nom de l'instance manque après elle\r\n\r\nSyntaxe :\r\n"},
                         Cas{L"/?", 0, "Syntaxe :\r\n  CreationTALV.exe [/instance NOM]\r\n"}}) {
        SCOPED_TRACE(Utf8(c.arguments));
        const Fin fin = Executer(c.arguments);
        // Had a message box opened, nobody would close it and the run would still be alive when
        // Executer gives up after 60 seconds; finie would then be false.
        ASSERT_TRUE(fin.finie) << "le programme attend encore";
        EXPECT_EQ(fin.code, c.code);
        EXPECT_FALSE(fin.fenetreVue) << "une boîte est apparue";
        EXPECT_EQ(fin.sortie.rfind(c.debut, 0), 0u) << fin.sortie;
    }
}

// Without /silencieux, and nothing redirected, the usage is a box, captioned with the
// application's title.
TEST_F(SansSurveillance, LUsageEstUneBoiteSansSilencieux)
{
    struct Cas {
        const wchar_t* arguments;
        unsigned long code;
        const wchar_t* debut;
    };
    for (const Cas& c : {Cas{L"/?", 0, L"Syntaxe :\r\n"},
                         Cas{L"/journal j.log", 1000, L"/journal : seulement avec /silencieux, /verifier ou /supprimer\r\n\r\nSyntaxe :"},
                         Cas{L"/inconnue", 1000, L"/inconnue : option inconnue\r\n\r\nSyntaxe :"},
                         Cas{L"/entree", 1000, L"/entree : seulement avec /silencieux, /verifier ou /supprimer\r\n\r\nSyntaxe :"}}) {
        SCOPED_TRACE(Utf8(c.arguments));
        const std::wstring exe = (RepertoireDesTests().parent_path().parent_path() / L"CreationTALV.exe").wstring();
        // No output or input path is given, so nothing is redirected. That absence is what makes
        // the program choose the box over the standard output.
        ProcessusEnfant programme(L"\"" + exe + L"\" " + c.arguments);
        ASSERT_TRUE(programme.Demarre()) << programme.Erreur();
        Annoncer("la boîte d'usage");
        const HWND boite = AttendreBoiteDeMessage(programme.Id());
        ASSERT_NE(boite, nullptr);
        EXPECT_EQ(TexteFenetre(boite), L"Création de l'utilisateur Firebird TALV");
        // A system message box keeps its text in a static control with the identifier 0xFFFF. Its
        // beginning is compared with the same kind of message that the redirected runs print.
        HWND texte = GetDlgItem(boite, 0xFFFF);
        ASSERT_NE(texte, nullptr);
        EXPECT_EQ(TexteFenetre(texte).rfind(c.debut, 0), 0u) << Utf8(TexteFenetre(texte));
        // Imitates a click on OK by posting the notification the button would send. Posting
        // returns at once, without waiting for the box to close; the wait for the program's end
        // comes next.
        PostMessageW(boite, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(boite, IDOK)));
        unsigned long code = ~0ul;
        ASSERT_TRUE(programme.Attendre(code, std::chrono::seconds(30)));
        EXPECT_EQ(code, c.code);
    }
    EXPECT_FALSE(fs::exists(Dossier() / "arguments.txt")) << "gsec a été lancé";
}

// Every generation's gsec, unattended: the exit code is the verdict's, so that a deployment
// tool reads the same 0, 15, 19 and 20 from every server; /remplacer fires on its 19.
class SansSurveillanceGeneration : public SansSurveillance, public ::testing::WithParamInterface<CasGeneration> {
protected:
    // Replaces the base fixture's SetUp without calling it, so that the installation of the
    // generation under test is the only one prepared.
    void SetUp() override
    {
        const CasGeneration& g = GetParam();
        repertoire = installation.Preparer(g.fichier, g.outil, g.modele);
        const fs::path outil = (Dossier() / g.outil).parent_path();
        // Added, refused login, exists; then with /remplacer: exists, modification refused.
        std::ofstream(outil / "sortie.txt") << CodesDeGsec(g, {0, 1, 2, 2, 3});
        // The ranks are 0 for added, 1 for login refused, 2 for already existing and 3 for
        // modification refused. Four runs make five launches, since the run with /remplacer first
        // gets rank 2 for its -add, then rank 3 for its -modify.
        std::ofstream(outil / "messages.txt") << MessagesDeGsec(g, {0, 1, 2, 2, 3});
        // The new account logs in; the existing one does not, as that generation refuses a login.
        std::ofstream(outil / "verification.txt") << VerificationReussie << VerificationRefusee(g);
    }
    // The expected lines of one run up to the point where /remplacer would change what follows.
    // Rank 2 therefore ends with the refused check and has no outcome line; RunEntiere or the
    // caller adds the rest.
    std::vector<std::string> Run(int rang) const
    {
        std::vector<std::string> lignes = {"date",
                                           "Détermination du répertoire d'installation de Firebird",
                                           "  -- Firebird est installé dans : " + repertoire,
                                           "Détermination de la version du fichier sécurité",
                                           "  -- Le fichier sécurité est : " + std::string(GetParam().fichier),
                                           "Connexion au serveur Firebird",
                                           "  -- Le serveur Firebird répond sur le port 3059",
                                           LigneEcouteurInnomme,
                                           "Exécution de la commande de création de l'utilisateur TALV",
                                           "  -- Commande exécutée",
                                           "Fin de la configuration",
                                           "Résultat de la commande",
                                           VerdictsAttendus[rang]};
        // The higher position is filled first. In the base list "Connexion au serveur Firebird" is
        // at 5 and the port line at 6, so these lines go between the two; the lines on admitted
        // clients then go in at 5, before the connection. In the other order, the first insertion
        // would shift the position of the second.
        const std::vector<std::string> voie = LignesVoieOutils(repertoire, GetParam().fichier);
        lignes.insert(lignes.begin() + 6, voie.begin(), voie.end());
        if (DepuisFirebird3(GetParam()))
            lignes.insert(lignes.begin() + 5, LignesClientsAdmisParDefaut.begin(), LignesClientsAdmisParDefaut.end());
        for (const std::string& ligne : LignesGsec(GetParam().messages[rang]))
            lignes.push_back(ligne);
        // Rank 0 is checked and logs in. Rank 2 is checked and refused, with the words that
        // generation uses for a refused login, which are those of rank 1. Rank 1 itself gets no
        // check, since gsec added nothing.
        if (rang == 0) {
            lignes.push_back("Vérification de la connexion de l'utilisateur TALV");
            lignes.push_back("  -- L'utilisateur TALV se connecte avec le mot de passe prévu");
        } else if (rang == 2) {
            lignes.push_back("Vérification de la connexion de l'utilisateur TALV");
            lignes.push_back("  -- L'utilisateur TALV ne se connecte pas avec le mot de passe prévu");
            for (const std::string& ligne : LignesGsec(GetParam().messages[1]))
                lignes.push_back(ligne);
        }
        return lignes;
    }
    // The same run to its end, without /remplacer.
    std::vector<std::string> RunEntiere(int rang) const
    {
        std::vector<std::string> lignes = Run(rang);
        if (rang == 2) {
            lignes.push_back("  -- L'utilisateur TALV garde son autre mot de passe : rien n'a été changé");
            lignes.push_back("  -- Pour lui donner le mot de passe prévu : relancez avec /remplacer");
        }
        lignes.push_back(LigneConclusion(Operation::Configuration, CodesAttendus[rang]));
        return lignes;
    }
};

// A fleet's check and removal on every generation: /verifier reads only the account's password
// and launches nothing but the check; /supprimer deletes, or finds nothing to delete, and proves
// by the administrator's listing that TALV is gone.
TEST_P(SansSurveillanceGeneration, VerifierEtSupprimer)
{
    const CasGeneration& g = GetParam();
    const fs::path outil = (Dossier() / g.outil).parent_path();
    // Removed to prove that a check does without it: had /verifier needed the administrator's
    // password, the run would stop at the missing setting.
    EffacerReglage(ReglageMotDePasseAdministrateur);
    std::ofstream(outil / "verification.txt") << VerificationReussie << VerificationRefusee(g);
    const Fin seConnecte = Executer(L"/verifier");
    EXPECT_EQ(seConnecte.code, 0u) << seConnecte.sortie;
    EXPECT_FALSE(seConnecte.fenetreVue);
    std::vector<std::string> lignes = Lignes(seConnecte.sortie);
    ASSERT_FALSE(lignes.empty());
    EXPECT_TRUE(LigneDate(lignes.front())) << lignes.front();
    ASSERT_GE(lignes.size(), 2u);
    EXPECT_EQ(lignes.end()[-2], "  -- L'utilisateur TALV se connecte avec le mot de passe prévu");
    EXPECT_EQ(lignes.back(), "Vérification terminée : l'utilisateur TALV se connecte (code 0)");
    const Fin refuse = Executer(L"/silencieux /verifier");
    // 1010 is the code of a refused login. The message leaves two causes open, no account or
    // another password, since the refusal does not tell them apart.
    EXPECT_EQ(refuse.code, 1010u) << refuse.sortie;
    EXPECT_NE(refuse.sortie.find("  -- L'utilisateur TALV ne se connecte pas avec le mot de passe prévu : il n'existe "
                                 "pas, ou il en a un autre"),
              std::string::npos)
        << refuse.sortie;
    // The checks are recorded in a file of their own, FichierVerifications, so arguments.txt would
    // appear here only after a launch that adds, changes or deletes.
    EXPECT_FALSE(fs::exists(outil / "arguments.txt")) << "-add, -modify ou -delete lancé par /verifier";
    const auto verifications = LireLancements(outil, FichierVerifications);
    ASSERT_EQ(verifications.size(), 2u);
    // The check logs in as TALV itself: the account's password is in ISC_PASSWORD and the name
    // after -user, at index 3, is TALV and not SYSDBA.
    EXPECT_EQ(verifications[0].iscPassword, std::optional<std::string>(MotDePasseCompteFactice));
    EXPECT_EQ(verifications[0].shell[3], "TALV");

    // Deleted, proven gone; then absent: nothing to change; then the administrator refused.
    EcrireReglage(ReglageMotDePasseAdministrateur, "masterkey");
    // The records of the two checks above are cleared, so that the count of two listings at the
    // end covers the removals alone.
    std::filesystem::remove(outil / "verifications.txt");
    std::filesystem::remove(outil / "termine.txt");
    // One line for each of the three runs that follow: deleted, account not found, login refused.
    // The last two use the generation's own codes and messages, which the program must turn into
    // the same exit codes everywhere.
    std::ofstream(outil / "sortie.txt") << "0 0\n" << g.codeIntrouvable << " 0\n" << g.codes[1] << " 0\n";
    std::ofstream(outil / "messages.txt") << "rien\n" << g.messagesIntrouvable << "\n" << g.messages[1] << "\n";
    // A listing that succeeds and does not mention TALV, which is the proof of its absence. The
    // same line answers both listings.
    std::ofstream(outil / "verification.txt") << "0 rien\n";
    const Fin supprime = Executer(L"/supprimer");
    EXPECT_EQ(supprime.code, 0u) << supprime.sortie;
    lignes = Lignes(supprime.sortie);
    ASSERT_GE(lignes.size(), 5u);
    // The last five lines are compared together, so that the order is checked as well: the
    // deletion and its verdict, then the proof, then the outcome.
    EXPECT_EQ(std::vector<std::string>(lignes.end() - 5, lignes.end()),
              (std::vector<std::string>{"Suppression de l'utilisateur TALV", "  -- L'utilisateur TALV a été supprimé",
                                        "Vérification de la suppression de l'utilisateur TALV",
                                        "  -- L'utilisateur TALV n'est plus dans le fichier sécurité",
                                        "Suppression terminée : l'utilisateur TALV n'existe plus (code 0)"}));
    const Fin absent = Executer(L"/supprimer");
    EXPECT_EQ(absent.code, 0u) << absent.sortie;
    EXPECT_NE(absent.sortie.find("\r\n  -- L'utilisateur TALV n'existe pas : rien à changer\r\n"), std::string::npos)
        << absent.sortie;
    const Fin refusee = Executer(L"/silencieux /supprimer");
    // 15 is expected from every generation, whatever code its gsec returned for a refused login;
    // the verdict is what the exit code follows.
    EXPECT_EQ(refusee.code, 15u) << refusee.sortie;
    EXPECT_NE(refusee.sortie.find("  -- Identification refusée (code 15)"), std::string::npos)
        << refusee.sortie;
    EXPECT_EQ(refusee.sortie.find("Vérification de la suppression"), std::string::npos) << refusee.sortie;
    const auto suppressions = LireLancements(outil);
    ASSERT_EQ(suppressions.size(), 3u);
    // The arguments are -DATABASE, the database, -user, the administrator and the operation, at
    // indexes 0 to 4. The run refused with 15 is included: it also tried -delete.
    for (const auto& lancement : suppressions) {
        EXPECT_EQ(lancement.shell[4], "-delete");
        EXPECT_EQ(lancement.shell[3], "SYSDBA");
        EXPECT_EQ(lancement.iscPassword, std::optional<std::string>("masterkey"));
    }
    const auto listes = LireLancements(outil, FichierVerifications);
    ASSERT_EQ(listes.size(), 2u) << "une preuve après chaque suppression ou absence, aucune après un refus";
    EXPECT_EQ(listes[0].shell[3], "SYSDBA");
    EXPECT_EQ(listes[0].shell[4], "-display");
}

// Four runs on one journal, three plain and one with /remplacer. Each is checked on its own
// output, and the journal must then be the four blocks in order behind a single byte-order mark.
TEST_P(SansSurveillanceGeneration, CodesDeSortieEtJournal)
{
    const fs::path journal = journaux.chemin() / L"generation.log";
    const std::wstring options = L"/silencieux /journal \"" + journal.wstring() + L"\"";
    std::vector<std::string> attendu;
    for (int rang : {0, 1, 2}) {
        SCOPED_TRACE("lancement " + std::to_string(rang + 1));
        const Fin fin = Executer(options);
        EXPECT_EQ(fin.code, CodesAttendus[rang]);
        const std::vector<std::string> run = RunEntiere(rang);
        attendu.insert(attendu.end(), run.begin(), run.end());
        EXPECT_EQ(SansDates(Lignes(fin.sortie)), run);
    }
    const Fin remplacer = Executer(options + L" /remplacer");
    EXPECT_EQ(remplacer.code, CodesAttendus[3]);
    // Run and not RunEntiere: with /remplacer the two lines saying that the old password is kept,
    // and the outcome, are replaced by the attempt to change the password.
    std::vector<std::string> run = Run(2);
    run.push_back("Remplacement du mot de passe de l'utilisateur TALV");
    run.push_back(VerdictsAttendus[3]);
    for (const std::string& ligne : LignesGsec(GetParam().messages[3]))
        run.push_back(ligne);
    run.push_back(LigneConclusion(Operation::Configuration, CodesAttendus[3]));
    EXPECT_EQ(SansDates(Lignes(remplacer.sortie)), run);
    attendu.insert(attendu.end(), run.begin(), run.end());
    const std::string contenu = Lire(journal);
    ASSERT_EQ(contenu.substr(0, 3), Bom);
    EXPECT_EQ(SansDates(Lignes(contenu.substr(3))), attendu);
}

// Each generation's nom becomes the end of the test's name. GoogleTest accepts there only ASCII
// letters, digits and underscores, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(Gsec, SansSurveillanceGeneration, ::testing::ValuesIn(Generations),
                         [](const auto& info) { return std::string(info.param.nom); });

// The settings on standard input (/entree): gsec gets exactly the values given; a setting not
// given is the recorded one.
TEST_F(SansSurveillance, LesReglagesDeLEntreeStandardArriventAGsec)
{
    struct Cas {
        const char* nom;
        std::string entree;
        std::string administrateur;
        std::string compte;
    };
    // The value is everything from the first equals sign to the line's end, unaltered:
    // "MotDePasseAdministrateur==x= " gives "=x= ", with its last space. Quotes and backslashes
    // must also survive the command line built for gsec. A byte-order mark is skipped, and the
    // last line may lack its end.
    const std::vector<Cas> cas = {
        {"les deux, CRLF", "MotDePasseAdministrateur=adm1\r\nMotDePasseCompte=CPT1\r\n", "adm1", "CPT1"},
        {"le compte seul, LF", "MotDePasseCompte=CPT2\n", "masterkey", "CPT2"},
        {"marque d'ordre et sans fin de ligne", "\xEF\xBB\xBFMotDePasseAdministrateur=Être où € œ", "Être où € œ",
         "ABCDEFG"},
        {"blancs et signes =", "MotDePasseCompte= a=b \" c\\ \nMotDePasseAdministrateur==x= \r\n", "=x= ",
         " a=b \" c\\ "},
    };
    for (size_t i = 0; i < cas.size(); ++i) {
        const Cas& c = cas[i];
        SCOPED_TRACE(c.nom);
        const Fin fin = Executer(L"/silencieux /entree", c.entree);
        ASSERT_TRUE(fin.finie);
        EXPECT_EQ(fin.code, 0u) << fin.sortie;
        const auto lancements = LireLancements(Dossier());
        // The record grows by one launch per case, so case i is read at index i.
        ASSERT_EQ(lancements.size(), i + 1);
        const std::vector<std::string> arguments = {"-DATABASE", "localhost:" + repertoire + "\\security3.fdb",
                                                    "-user", "SYSDBA", "-add", "TALV", "-pw", c.compte};
        // The command line as each of the two parsers splits it. A quoting mistake around the
        // spaces, the quote or the backslash of the last case would show in at least one of them.
        EXPECT_EQ(lancements[i].shell, arguments);
        EXPECT_EQ(lancements[i].crt, arguments);
        EXPECT_EQ(lancements[i].iscPassword, c.administrateur);
        EXPECT_EQ(fin.sortie.find(c.compte), std::string::npos) << "un mot de passe dans la sortie";
        EXPECT_EQ(fin.sortie.find(c.administrateur), std::string::npos) << "un mot de passe dans la sortie";
    }
    // Letters that Windows' ANSI code page lacks would reach gsec changed: 1009, nothing launched.
    const Fin horsAnsi = Executer(L"/silencieux /entree", "MotDePasseAdministrateur=Пётр 中文\n");
    EXPECT_EQ(horsAnsi.code, 1009u);
    EXPECT_EQ(AvantLaConclusion(horsAnsi.sortie, 1009),
              "  -- Un de ses caractères manque à la page de code ANSI de Windows (1252), la seule que Firebird reçoive");
    EXPECT_NE(horsAnsi.sortie.find("\r\n  -- Mot de passe administrateur inutilisable : rien n'est lancé\r\n"),
              std::string::npos);
    // No more launches than there were cases: the password outside the code page was refused
    // before gsec was started.
    EXPECT_EQ(LireLancements(Dossier()).size(), cas.size());
    // Empty input: as without /entree.
    const Fin vide = Executer(L"/silencieux /entree");
    EXPECT_EQ(vide.code, 0u);
    const auto lancements = LireLancements(Dossier());
    ASSERT_EQ(lancements.size(), cas.size() + 1);
    EXPECT_EQ(lancements.back().iscPassword, "masterkey");
}

// Each input is refused whole, with the line number and the reason but never the value. A valid
// first line does not help: nothing is used from an input that contains an error.
TEST_F(SansSurveillance, UneEntreeIllisibleDonne1008EtNeLanceRien)
{
    const std::string ok = "MotDePasseCompte=SECRET1\r\n";
    const std::vector<std::pair<std::string, std::string>> cas = {
        {ok + "Inconnu=SECRET2\r\n",
         "ligne 2 : MotDePasseAdministrateur ou MotDePasseCompte attendu"},
        {ok + "SECRET2\r\n", "ligne 2 : pas de signe ="},
        {ok + ok, "ligne 2 : réglage MotDePasseCompte donné deux fois"},
        {"MotDePasseAdministrateur=SECRET\xE9\n", "ligne 1 : texte qui n'est pas de l'UTF-8"},
        {ok + std::string("MotDePasseAdministrateur=SE\0CRET", 32), "ligne 2 : caractère NUL"},
        {ok + std::string(70000, 'x'), "ligne 2 : plus de 64 Kio"},
        {ok + "MotDePasseAdministrateur=\r\n", "ligne 2 : valeur vide pour MotDePasseAdministrateur"},
        // A CR-only line end would carry the administrator's password into the account's.
        {"MotDePasseCompte=SECRET1\rMotDePasseAdministrateur=SECRET2\r", "ligne 1 : caractère de contrôle"},
        {ok + "MotDePasseAdministrateur=SE\tCRET\r\n", "ligne 2 : caractère de contrôle"},
        {ok + "MotDePasseAdministrateur=SE\x7F" "CRET\r\n", "ligne 2 : caractère de contrôle"},
    };
    const fs::path journal = journaux.chemin() / L"illisible.log";
    for (const auto& [entree, raison] : cas) {
        SCOPED_TRACE(raison);
        const Fin fin = Executer(L"/silencieux /entree /journal \"" + journal.wstring() + L"\"", entree);
        ASSERT_TRUE(fin.finie);
        EXPECT_EQ(fin.code, 1008u);
        const std::vector<std::string> lignes = Lignes(fin.sortie);
        // Three lines exactly: the date, the reason and the outcome. The program has not even
        // begun to look for the installation.
        ASSERT_EQ(lignes.size(), 3u) << fin.sortie;
        EXPECT_TRUE(LigneDate(lignes[0])) << lignes[0];
        EXPECT_EQ(lignes[1], "  -- Entrée standard illisible, " + raison);
        EXPECT_EQ(lignes[2], "Configuration interrompue : l'entrée standard est illisible (code 1008)");
        EXPECT_EQ(Lignes(Lire(journal)).back(), lignes[2]);
        // Each password in the inputs contains SECRET or a piece of text around it, so a single
        // search covers the journal of all the runs so far.
        EXPECT_EQ(Lire(journal).find("SECRET"), std::string::npos) << "une valeur dans le journal";
    }
    EXPECT_FALSE(fs::exists(Dossier() / "arguments.txt")) << "gsec a été lancé";
}

// A check that neither logs in nor is refused (the server went down between the addition and the
// check) proves nothing: its code, its line and gsec's words, never success; on an existing
// account, neither "rien à changer" nor a replacement.
TEST_F(SansSurveillance, UneVerificationQuiEchoueNeVautPasConnexion)
{
    // The line gives the check's exit code, then its words, with "err:" for the error stream. Here
    // it is a server that no longer answers, which is neither a login nor a refusal.
    std::ofstream(Dossier() / "verification.txt") << "1 err:unavailable database\n";
    Sortie("0 0");
    const Fin cree = Executer(L"/silencieux");
    EXPECT_EQ(cree.code, 1u) << cree.sortie;
    std::vector<std::string> lignes = Lignes(cree.sortie);
    ASSERT_GE(lignes.size(), 3u) << cree.sortie;
    EXPECT_EQ(lignes[lignes.size() - 3], "  -- La vérification n'a pas pu être faite : la commande a échoué (code 1)");
    EXPECT_EQ(lignes[lignes.size() - 2], "  gsec : unavailable database");
    EXPECT_EQ(lignes.back(), "Configuration interrompue : la commande a échoué (code 1)");
    EXPECT_EQ(cree.sortie.find("se connecte avec"), std::string::npos) << cree.sortie;

    std::filesystem::remove(Dossier() / "termine.txt");
    // This check exits 0 but lists nothing. Without TALV in the listing it does not count as a
    // login, so the run still ends with 1.
    std::ofstream(Dossier() / "verification.txt") << "0 rien\n";
    Sortie("19 0");
    // /remplacer is given and the account exists, yet the password must not be replaced: that is
    // allowed after a check that was clearly refused, not after one that proved nothing.
    const Fin existant = Executer(L"/silencieux /remplacer");
    EXPECT_EQ(existant.code, 1u) << existant.sortie;
    EXPECT_EQ(AvantLaConclusion(existant.sortie, 1),
              "  -- La vérification n'a pas pu être faite : la commande a échoué (code 1)");
    EXPECT_EQ(existant.sortie.find("rien à changer"), std::string::npos) << existant.sortie;
    // Index 4 holds the operation, after -DATABASE, the database, -user and the administrator.
    // Both runs' launches are covered.
    for (const auto& lancement : LireLancements(Dossier()))
        EXPECT_NE(lancement.shell[4], "-modify");
}

// An existing TALV that already logs in with the run's password: nothing is changed, even with
// /remplacer, and the run succeeds. One that does not, once given the password, must log in.
TEST_F(SansSurveillance, UnCompteDejaJusteNEstPasModifie)
{
    Sortie("19 0");
    const Fin fin = Executer(L"/silencieux /remplacer");
    EXPECT_EQ(fin.code, 0u) << fin.sortie;
    EXPECT_EQ(AvantLaConclusion(fin.sortie, 0),
              "  -- L'utilisateur TALV existe déjà avec le mot de passe prévu : rien à changer");
    // One launch, the -add that returned 19. The check that follows it is recorded separately.
    EXPECT_EQ(LireLancements(Dossier()).size(), 1u) << "-modify lancé";
    const auto verifications = LireLancements(Dossier(), FichierVerifications);
    ASSERT_EQ(verifications.size(), 1u);
    EXPECT_EQ(verifications[0].iscPassword, std::optional<std::string>(MotDePasseCompteFactice));
    // The password must be absent from the check's arguments: it goes through ISC_PASSWORD, as
    // checked just above.
    for (const std::string& argument : verifications[0].shell)
        EXPECT_EQ(argument.find(MotDePasseCompteFactice), std::string::npos) << "mot de passe sur la ligne de commande";

    // Created, or its password replaced, yet refused at the check: 1010.
    std::ofstream(Dossier() / "verification.txt") << "15 err:unable to open database\n";
    std::filesystem::remove(Dossier() / "termine.txt");
    Sortie("0 0");
    EXPECT_EQ(Executer(L"/silencieux").code, 1010u);
    std::filesystem::remove(Dossier() / "termine.txt");
    // The -add returns 19, the check is refused, so /remplacer launches -modify, which returns 0.
    // The check made after that is refused as well, and the run ends 1010 although gsec reported
    // success.
    Sortie("19 0 0 0");
    const Fin remplace = Executer(L"/silencieux /remplacer");
    EXPECT_EQ(remplace.code, 1010u);
    EXPECT_EQ(AvantLaConclusion(remplace.sortie, 1010), "  gsec : unable to open database");
    EXPECT_EQ(LireLancements(Dossier()).back().shell[4], "-modify");
}

// Standard input that its writer never closes: the run goes on as soon as both settings have
// come; with less, it gives up after 30 s, its date line and reason in the journal.
class EntreeOuverte : public SansSurveillance {
protected:
    // A pipe whose write end this test keeps open, given to the program as its standard input.
    Fin ExecuterSansFermer(const std::string& texte, const fs::path& journal, const std::wstring& operation = L"/silencieux")
    {
        // The test's process id is part of the name, so that two test programs running at the same
        // time do not share a pipe.
        const std::wstring nom = L"\\\\.\\pipe\\creationtalv-entree-" + std::to_wstring(GetCurrentProcessId());
        // The pipe is one-way, from the test to the program, with a single instance. Its 64 KiB
        // buffers are far larger than the few settings written, so the write does not depend on
        // how fast the program reads.
        const HANDLE tube = CreateNamedPipeW(nom.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 65536,
                                             65536, 0, nullptr);
        EXPECT_NE(tube, INVALID_HANDLE_VALUE);
        // The pipe's name is given where Executer gives a file's path, so the program's standard
        // input is the reading end.
        ProcessusEnfant programme(L"\"" + Exe() + L"\" " + operation + L" /entree /journal \"" + journal.wstring() + L"\"",
                                  journaux.chemin() / L"sortie-ouverte.txt", nom);
        Fin fin;
        EXPECT_TRUE(programme.Demarre()) << programme.Erreur();
        DWORD ecrits = 0;
        // Written after the start: a named pipe to which no client has connected refuses the
        // write. An empty text skips it, and the program then sees an open input on which nothing
        // comes.
        if (!texte.empty())
            WriteFile(tube, texte.data(), static_cast<DWORD>(texte.size()), &ecrits, nullptr);
        Annoncer("la fin de CreationTALV.exe, son entrée standard laissée ouverte");
        // The pipe is still open during this wait, and is closed after it: closing it earlier
        // would end the input, the very event the test must do without. 60 seconds leave room for
        // the program's own limit of 30.
        fin.finie = programme.Attendre(fin.code, std::chrono::seconds(60));
        CloseHandle(tube);
        fin.sortie = Lire(journaux.chemin() / L"sortie-ouverte.txt");
        return fin;
    }
    // Runs the program on an input that never provides enough, then checks the code, the time
    // taken and the three lines of the journal.
    void AbandonApres30Secondes(const std::string& texte)
    {
        const fs::path journal = journaux.chemin() / L"ouverte.log";
        const auto debut = std::chrono::steady_clock::now();
        const Fin fin = ExecuterSansFermer(texte, journal);
        const auto secondes =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - debut).count();
        ASSERT_TRUE(fin.finie);
        EXPECT_EQ(fin.code, 1008u);
        // duration_cast drops the fraction, so 29.9 seconds count as 29: the limit of 30 is
        // checked with one second of margin. There is no upper bound here beyond the wait of 60
        // seconds.
        EXPECT_GE(secondes, 29) << "abandon avant le délai";
        const std::vector<std::string> lignes = SansDates(Lignes(Lire(journal).substr(3)));
        EXPECT_EQ(lignes, (std::vector<std::string>{
                              "date", "  -- Entrée standard illisible : non terminée après 30 s (fermez-la après les réglages)",
                              "Configuration interrompue : l'entrée standard est illisible (code 1008)"}));
        EXPECT_EQ(Lire(journal).find("SECRET"), std::string::npos);
        EXPECT_FALSE(fs::exists(Dossier() / "arguments.txt")) << "gsec a été lancé";
    }
};

// With both settings received, nothing more can be useful, so the program goes on without waiting
// for the end of its input.
TEST_F(EntreeOuverte, LesDeuxReglagesSuffisent)
{
    const Fin fin = ExecuterSansFermer("MotDePasseAdministrateur=adm1\r\nMotDePasseCompte=CPT1\r\n",
                                       journaux.chemin() / L"deux.log");
    ASSERT_TRUE(fin.finie);
    EXPECT_EQ(fin.code, 0u) << fin.sortie;
    const auto lancements = LireLancements(Dossier());
    ASSERT_EQ(lancements.size(), 1u);
    EXPECT_EQ(lancements[0].iscPassword, "adm1");
    EXPECT_EQ(lancements[0].shell.back(), "CPT1");
}

// Each operation waits only for the setting it needs, and a wrong line is said as soon as it is
// read: none of them waits for the input's end.
TEST_F(EntreeOuverte, ChaqueOperationNAttendQueCeQuIlLuiFaut)
{
    // A check uses the account's password alone, so that one line is enough for it, although the
    // pipe stays open.
    const Fin verifier = ExecuterSansFermer("MotDePasseCompte=CPT1\r\n", journaux.chemin() / L"verifier.log", L"/verifier");
    ASSERT_TRUE(verifier.finie);
    EXPECT_EQ(verifier.code, 0u) << verifier.sortie;
    const auto verifications = LireLancements(Dossier(), FichierVerifications);
    ASSERT_EQ(verifications.size(), 1u) << verifier.sortie;
    EXPECT_EQ(verifications[0].iscPassword, "CPT1");

    const Fin supprimer =
        ExecuterSansFermer("MotDePasseAdministrateur=adm1\r\n", journaux.chemin() / L"supprimer.log", L"/supprimer");
    ASSERT_TRUE(supprimer.finie);
    // What matters here is that the administrator's password was enough to go on, hence any code
    // but 1008. The outcome of the removal itself is covered by the generation tests.
    EXPECT_NE(supprimer.code, 1008u) << supprimer.sortie;
    const auto lancements = LireLancements(Dossier());
    ASSERT_EQ(lancements.size(), 1u) << supprimer.sortie;
    EXPECT_EQ(lancements[0].iscPassword, "adm1");

    // An unknown setting is refused as soon as its line is complete. The reason is the one about
    // the name, not the 30-second one, which shows that the program did not wait.
    const Fin fausse = ExecuterSansFermer("Autre=x\r\n", journaux.chemin() / L"fausse.log");
    ASSERT_TRUE(fausse.finie);
    EXPECT_EQ(fausse.code, 1008u);
    EXPECT_EQ(AvantLaConclusion(fausse.sortie, 1008),
              "  -- Entrée standard illisible, ligne 1 : MotDePasseAdministrateur ou MotDePasseCompte attendu")
        << fausse.sortie;
    // The single launch is the -delete of the run before; the wrong line added none.
    EXPECT_EQ(LireLancements(Dossier()).size(), 1u) << "gsec a été lancé";
}

// The account's password alone is accepted when the input ends, the other setting then being the
// recorded one. Here the end never comes, so the program cannot know that nothing will follow, and
// gives up.
TEST_F(EntreeOuverte, UnSeulReglageEtPlusRienAbandonneApres30Secondes)
{
    AbandonApres30Secondes("MotDePasseCompte=SECRET1\r\n");
}

// Nothing is written at all: the limit must also apply to the very first line.
TEST_F(EntreeOuverte, RienAbandonneApres30Secondes)
{
    AbandonApres30Secondes("");
}

// gsec 1.5 warns whenever -pw holds more than 8 bytes, and adds the account all the same.
TEST_F(SansSurveillance, LAvertissementDeGsec15NEstPasUnEchec)
{
    // A second installation, prepared after the fixture's own. The run then uses this one, whose
    // tool is in bin, and the control files must be written there.
    InstallationFactice fb15;
    const std::string rep = fb15.Preparer("security.fdb", "bin\\gsec.exe", L"gsec-1.5.6.exe");
    const fs::path bin = fb15.dossier.chemin() / "bin";
    const std::string avertissement = "Warning - maximum 8 significant bytes of password used";
    std::ofstream(bin / "messages.txt") << "err:" << avertissement << "\n";
    const Fin cree = Executer(L"/silencieux");
    EXPECT_EQ(cree.code, 0u) << cree.sortie;
    std::vector<std::string> lignes = Lignes(cree.sortie);
    const auto verdict = std::find(lignes.begin(), lignes.end(), "  -- L'utilisateur TALV a été créé");
    ASSERT_NE(verdict, lignes.end()) << cree.sortie;
    ASSERT_NE(verdict + 1, lignes.end());
    // The warning is shown as gsec's words, right after the verdict, and does not change it: the
    // account was created and the run returns 0.
    EXPECT_EQ(*(verdict + 1), "  gsec : " + avertissement);
    EXPECT_EQ(AvantLaConclusion(cree.sortie, 0), "  -- L'utilisateur TALV se connecte avec le mot de passe prévu");

    // The warning with gsec's refusal: the account exists, as without it.
    std::ofstream(bin / "messages.txt") << "err:" << avertissement << "|add record error\n";
    // The check exits 0 although its words report a refused login: the words are what tells with
    // this gsec. The existing account therefore has another password, and without /remplacer the
    // run ends with 19.
    std::ofstream(bin / "verification.txt") << "0 err:unable to open database\n";
    const Fin existant = Executer(L"/silencieux");
    EXPECT_EQ(existant.code, 19u) << existant.sortie;
    lignes = Lignes(existant.sortie);
    EXPECT_NE(std::find(lignes.begin(), lignes.end(),
                        "  -- L'utilisateur TALV n'a pas été ajouté, il existe peut-être déjà (code 19)"),
              lignes.end())
        << existant.sortie;
}

// gsec 1.5 to 2.5 would cut the account's password at its first space: refused there, before
// any launch; gsec 3.0 gets it whole.
TEST_F(SansSurveillance, UneEspaceRefuseeAvantFirebird3)
{
    const Fin trois = Executer(L"/silencieux /entree", "MotDePasseCompte=AB CD\n");
    EXPECT_EQ(trois.code, 0u) << trois.sortie;
    const auto lancements = LireLancements(Dossier());
    ASSERT_EQ(lancements.size(), 1u);
    EXPECT_EQ(lancements[0].shell.back(), "AB CD");
    // Both parsers see "AB CD" as one argument, so the space was quoted on the command line.
    EXPECT_EQ(lancements[0].crt.back(), "AB CD");

    // From here on, the run finds a Firebird 2.5 installation, where the same input must be
    // refused with 1009 and gsec never started.
    InstallationFactice fb25;
    fb25.Preparer("security2.fdb", "bin\\gsec.exe", L"gsec-2.5.9.exe");
    const Fin deux = Executer(L"/silencieux /entree", "MotDePasseCompte=AB CD\n");
    EXPECT_EQ(deux.code, 1009u);
    EXPECT_EQ(AvantLaConclusion(deux.sortie, 1009),
              "  -- Il contient un espace, que gsec de Firebird 1.5 à 2.5 ne transmet pas : choisissez-en un sans espace");
    EXPECT_FALSE(fs::exists(fb25.dossier.chemin() / "bin" / "arguments.txt")) << "gsec a été lancé";
}

// What Windows' ANSI code page lacks is refused, with the value's name; what it holds reaches
// gsec exactly.
TEST_F(SansSurveillance, LaPageAnsiRefuseCeQuiChangeraitEtTransmetLeReste)
{
    // The cases below are chosen for code page 1252. With another one, some refused letters would
    // be accepted and the test would fail for no fault of the program, so it stops here.
    ASSERT_EQ(GetACP(), 1252u) << "Wine tourne ici avec la page de code ANSI 1252";
    const std::string horsPage =
        "  -- Un de ses caractères manque à la page de code ANSI de Windows (1252), la seule que Firebird reçoive";
    // Each line gives one setting a letter that 1252 lacks, such as Ł or Ω, and the line that must
    // name that setting. The reason itself is the same for both.
    const std::vector<std::pair<std::string, std::string>> refus = {
        {"MotDePasseCompte=Łódź\n", "  -- Mot de passe prévu inutilisable : rien n'est lancé"},
        {"MotDePasseAdministrateur=Ωmega\n", "  -- Mot de passe administrateur inutilisable : rien n'est lancé"},
    };
    for (const auto& [entree, ligne] : refus) {
        const Fin fin = Executer(L"/silencieux /entree", entree);
        EXPECT_EQ(fin.code, 1009u);
        EXPECT_EQ(AvantLaConclusion(fin.sortie, 1009), horsPage);
        EXPECT_NE(fin.sortie.find("\r\n" + ligne + "\r\n"), std::string::npos) << fin.sortie;
    }
    EXPECT_FALSE(fs::exists(Dossier() / "arguments.txt")) << "gsec a été lancé";
    // é, € and œ all exist in 1252, the last two outside Latin-1, so the values must come back
    // unchanged from the arguments and from ISC_PASSWORD.
    const Fin fin = Executer(L"/silencieux /entree", "MotDePasseAdministrateur=été\nMotDePasseCompte=€œ\n");
    EXPECT_EQ(fin.code, 0u) << fin.sortie;
    const auto lancements = LireLancements(Dossier());
    ASSERT_EQ(lancements.size(), 1u);
    EXPECT_EQ(lancements[0].shell.back(), "€œ");
    EXPECT_EQ(lancements[0].crt.back(), "€œ");
    EXPECT_EQ(lancements[0].iscPassword, "été");
}

// gsec writes Windows' own messages in the ANSI code page: the log shows them exactly.
TEST_F(SansSurveillance, LesMotsDeGsecEnPageAnsi)
{
    Sortie("15 0");
    // Bytes of code page 1252: 0x92 is the curly apostrophe, 0xEA is ê and 0xE9 is é. The literal
    // is cut after \x92 because the "a" that follows would be read as a hexadecimal digit. The
    // program must convert the line to UTF-8.
    Messages("err:Aucune connexion n\x92" "a pu \xEAtre \xE9tablie");
    const Fin fin = Executer(L"/silencieux");
    EXPECT_EQ(fin.code, 15u);
    EXPECT_EQ(AvantLaConclusion(fin.sortie, 15), "  gsec : Aucune connexion n’a pu être établie");
}

// Firebird 6 installs security6.fdb, gsec.exe at its root.
// The server's firebird.conf, included files too: old clients admitted but no legacy user
// manager. TALV is made for new clients, and the run ends 1011 with the setting to change.
TEST_F(SansSurveillance, AnciensClientsSansLegacyUserManagerDonne1011)
{
    std::ofstream(Dossier() / "firebird.conf") << "# réglages\r\nAuthServer = Srp256, Legacy_Auth\r\n"
                                                  "include conf\\*.conf\r\nWireCrypt = \"Enabled\" x\r\n"
                                               << LignePortFactice;
    fs::create_directories(Dossier() / "conf");
    // Reached through the wildcard of the include line. Its value counts, since the main file's
    // own line is ignored, and its lower-case name must be recognised.
    std::ofstream(Dossier() / "conf" / "fil.conf") << "wirecrypt = disabled\n";
    const Fin fin = Executer(L"/silencieux");
    EXPECT_EQ(fin.code, 1011u) << fin.sortie;
    const std::vector<std::string> lignes = Lignes(fin.sortie);
    const std::vector<std::string> attendues = {
        "Détermination des clients admis par le serveur",
        "  -- firebird.conf : ligne 4 : le serveur refuserait cette ligne, elle est ignorée : WireCrypt = \"Enabled\" x",
        "  -- Le serveur admet aussi les clients antérieurs à Firebird 3 (Legacy_Auth)"};
    const auto debut = std::find(lignes.begin(), lignes.end(), attendues[0]);
    ASSERT_NE(debut, lignes.end()) << fin.sortie;
    EXPECT_EQ(std::vector<std::string>(debut, std::min(debut + 3, lignes.end())), attendues) << fin.sortie;
    ASSERT_GE(lignes.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lignes.end() - 3, lignes.end()),
              (std::vector<std::string>{
                  "  -- L'utilisateur TALV ne peut pas être créé pour les clients antérieurs à Firebird 3",
                  "  -- Ajoutez Legacy_UserManager au paramètre UserManager de firebird.conf, puis relancez",
                  "Configuration incomplète : pas d'utilisateur TALV pour les clients antérieurs à Firebird 3 (code 1011)"}))
        << fin.sortie;
    // The run is incomplete, not failed: TALV was created for new clients before the 1011 that
    // reports the rest.
    EXPECT_NE(std::find(lignes.begin(), lignes.end(), "  -- L'utilisateur TALV a été créé"), lignes.end());
}

// Old clients admitted, Legacy_UserManager after Srp: gsec makes TALV in Srp, the proof as an old
// client is refused, the server's isql makes TALV in the legacy manager (the administrator in its
// environment, the statement on its standard input), and the proof then passes.
TEST_F(SansSurveillance, AnciensClientsIsqlCreeTALVDansLegacyUserManager)
{
    std::ofstream(Dossier() / "firebird.conf")
        << "AuthServer = Srp256, Srp, Legacy_Auth\nUserManager = Srp, Legacy_UserManager\nWireCrypt = Enabled\n"
        << LignePortFactice;
    fs::copy_file(RepertoireDesTests() / "gsec.exe", Dossier() / "isql.exe");
    // The old clients' folders that exist before the run. Comparing with this set at the end
    // ignores those left by anything else.
    const std::set<std::wstring> avant = DossiersClients();
    // One line per check, in order: the new client lists TALV, the old client is refused, the old
    // client logs in once isql has made the account, and the legacy SYSDBA with the default
    // password is refused.
    std::ofstream(Dossier() / "verification.txt")
        << "0 out:     user name  uid   gid     full name|TALV     0     0\n"
           "15 err:Your user name and password are not defined. Ask your database administrator to set up a "
           "Firebird login.\n0 rien\n15 rien\n";
    const Fin fin = Executer(L"/silencieux");
    EXPECT_EQ(fin.code, 0u) << fin.sortie;
    const std::vector<std::string> lignes = Lignes(fin.sortie);
    const std::vector<std::string> fin_attendue = {
        "Création de l'utilisateur TALV dans Legacy_UserManager, pour les clients antérieurs à Firebird 3",
        "  -- L'utilisateur TALV a été créé dans Legacy_UserManager",
        "Vérification de la connexion de l'utilisateur TALV depuis les clients antérieurs à Firebird 3",
        "  -- L'utilisateur TALV se connecte aussi depuis les clients antérieurs à Firebird 3",
        "Configuration terminée : l'utilisateur TALV se connecte (code 0)"};
    ASSERT_GE(lignes.size(), fin_attendue.size()) << fin.sortie;
    EXPECT_EQ(std::vector<std::string>(lignes.end() - 5, lignes.end()), fin_attendue) << fin.sortie;

    const auto lancements = LireLancements(Dossier());
    // gsec's -add, then isql. Neither takes the administrator's password as an argument.
    ASSERT_EQ(lancements.size(), 2u) << fin.sortie;
    const LancementVu& isql = lancements[1];
    EXPECT_EQ(isql.shell, (std::vector<std::string>{"-q", "-b", "localhost:employee"}));
    EXPECT_EQ(isql.iscUser, "SYSDBA");
    EXPECT_EQ(isql.iscPassword, "masterkey");
    // The statement goes through standard input, so the account's password does not appear among
    // isql's arguments, checked above. The plugin is named because TALV already exists in Srp.
    EXPECT_EQ(isql.entree,
              std::string("CREATE USER TALV PASSWORD '") + MotDePasseCompteFactice + "' USING PLUGIN Legacy_UserManager;\n");
    // The checks: as a new client, as an old one twice, then the legacy SYSDBA with the default
    // password, refused here, so no warning. The installation is every tool's root, but the old
    // clients', which carries its port.
    EXPECT_EQ(isql.firebird, repertoire);
    const auto verifications = LireLancements(Dossier(), "verifications.txt");
    ASSERT_EQ(verifications.size(), 4u);
    EXPECT_EQ(verifications[0].firebird, repertoire);
    // Each old client's root: its own folder, for the system and this user alone, its messages
    // the installation's; none of them left.
    std::set<std::string> racines;
    for (size_t i : {1u, 2u, 3u}) {
        SCOPED_TRACE(i);
        // Checks 1 and 2 are TALV as an old client, before and after isql. Check 3 is SYSDBA with
        // the default password.
        EXPECT_EQ(verifications[i].iscPassword, i == 3 ? "masterkey" : MotDePasseCompteFactice);
        EXPECT_EQ(verifications[i].firebirdConf, "AuthClient = Legacy_Auth\r\nRemoteServicePort = 3059\r\n");
        EXPECT_EQ(verifications[i].firebirdMsg, repertoire);
        ASSERT_TRUE(verifications[i].firebird.has_value());
        EXPECT_TRUE(EstDossierClient(fs::path(Utf16(*verifications[i].firebird)).filename().wstring()));
        racines.insert(*verifications[i].firebird);
        // When no access list was recorded, "absente" takes its place and fails the next check,
        // which wants a descriptor beginning with "D:".
        const std::string& sddl = verifications[i].firebirdDacl.value_or("absente");
        EXPECT_EQ(sddl.rfind("D:", 0), 0u) << sddl;
        // The SDDL names of wide groups: WD for everyone, BU for the built-in users, AU for
        // authenticated users and IU for interactive ones. None may hold an entry on a folder used
        // for a login.
        for (const char* personne : {";WD)", ";BU)", ";AU)", ";IU)"})
            EXPECT_EQ(sddl.find(personne), std::string::npos) << sddl;
    }
    // A set drops duplicates, so three entries mean that each old-client check had a root of its
    // own.
    EXPECT_EQ(racines.size(), 3u);
    EXPECT_EQ(verifications[3].shell[3], "SYSDBA");
    EXPECT_EQ(DossiersClients(), avant) << "un dossier client est resté";
}

// A link planted in the old client's root while its tool runs, to a folder holding a file: the
// clean-up deletes the program's own file and never goes through the link; the root, kept by the
// link, is said.
TEST_F(SansSurveillance, UnLienPlantePendantLOutilNEstPasSuivi)
{
    std::ofstream(Dossier() / "firebird.conf")
        << "AuthServer = Srp256, Srp, Legacy_Auth\nUserManager = Srp, Legacy_UserManager\nWireCrypt = Enabled\n"
        << LignePortFactice;
    // The folder the planted link leads to. Its file stands for anything a clean-up that followed
    // links would delete.
    DossierTemporaire cible(L"cible");
    std::ofstream(cible.chemin() / "precieux.txt") << "à garder";
    std::wofstream(Dossier() / "planter.txt") << cible.chemin().wstring() << L"\n"
                                              << (RepertoireDesTests() / L"unix.exe").wstring() << L"\n";
    // Three checks: the new client lists TALV, the old client logs in, the legacy SYSDBA is
    // refused. The last two run in old clients' roots.
    std::ofstream(Dossier() / "verification.txt")
        << "0 out:     user name  uid   gid     full name|TALV     0     0\n0 rien\n15 rien\n";
    const std::set<std::wstring> avant = DossiersClients();
    const Fin fin = Executer(L"/verifier");
    EXPECT_EQ(fin.code, 0u) << fin.sortie;
    EXPECT_TRUE(fs::exists(cible.chemin() / "precieux.txt")) << fin.sortie;
    const auto verifications = LireLancements(Dossier(), "verifications.txt");
    // The first check uses the installation as its root; the second is the first old client, so
    // its recorded root is the one to look into.
    ASSERT_GE(verifications.size(), 2u) << fin.sortie;
    ASSERT_TRUE(verifications[1].firebird.has_value());
    const fs::path racine = Utf16(*verifications[1].firebird);
    const std::vector<std::string> lignes = Lignes(fin.sortie);
    // The line must name that exact root, and the next one what kept it from being removed, with
    // its kind in brackets.
    const auto nonSupprime = std::find(lignes.begin(), lignes.end(),
                                       "  -- Le dossier client n'a pas pu être supprimé : " + *verifications[1].firebird);
    ASSERT_NE(nonSupprime, lignes.end()) << fin.sortie;
    ASSERT_NE(nonSupprime + 1, lignes.end());
    EXPECT_EQ(*(nonSupprime + 1), "  -- Il contient : lien (lien)");
    // What is left is the link alone: removed here, from Unix, without following it.
    std::vector<fs::path> restes;
    for (const auto& entree : fs::directory_iterator(racine))
        restes.push_back(entree.path().filename());
    // The link alone is left: the program did delete its own files from the root.
    EXPECT_EQ(restes, std::vector<fs::path>{L"lien"});
    // More than one root may remain, since each old client has its own. Those that were there
    // before the run are left alone.
    for (const std::wstring& nom : DossiersClients()) {
        if (avant.contains(nom))
            continue;
        const fs::path dossier = fs::temp_directory_path() / nom;
        // The link goes first, then the folder with RemoveDirectoryW, which accepts an empty
        // folder only: if anything else were left, it would fail and not delete it.
        EXPECT_TRUE(RetirerLien((RepertoireDesTests() / L"unix.exe").wstring(), (dossier / L"lien").wstring()));
        EXPECT_TRUE(RemoveDirectoryW(dossier.c_str()));
    }
    // Checked a second time because the links have now been removed too, which must not touch
    // their target either.
    EXPECT_TRUE(fs::exists(cible.chemin() / "precieux.txt"));
    EXPECT_EQ(DossiersClients(), avant);
}

// security6.fdb must be recognised, and preferred to an older security file present in the same
// folder.
TEST_F(SansSurveillance, Firebird6EstTrouve)
{
    InstallationFactice fb6;
    fb6.Preparer("security6.fdb", "gsec.exe");
    // An older file beside the new one: the search must choose security6.fdb, both in the log and
    // in the database given to gsec at index 1.
    std::ofstream(fb6.dossier.chemin() / "security3.fdb").put('x');
    const Fin fin = Executer(L"/silencieux");
    EXPECT_EQ(fin.code, 0u) << fin.sortie;
    const std::vector<std::string> lignes = Lignes(fin.sortie);
    EXPECT_NE(std::find(lignes.begin(), lignes.end(), "  -- Le fichier sécurité est : security6.fdb"), lignes.end())
        << fin.sortie;
    EXPECT_NE(std::find(lignes.begin(), lignes.end(), "  -- L'utilisateur TALV a été créé"), lignes.end());
    const auto lancements = LireLancements(fb6.dossier.chemin());
    ASSERT_EQ(lancements.size(), 1u);
    EXPECT_NE(lancements[0].shell[1].find("security6.fdb"), std::string::npos);
}

// Runs started together on one journal, the stand-in taking a second each: every run exits 0,
// and the journal holds one byte-order mark and each run's block whole.
TEST_F(SansSurveillance, CinqRunsPartagentUnJournal)
{
    // A single pair for the five launches: each takes a second, long enough for the runs to
    // overlap.
    Sortie("0 1000");
    const fs::path journal = journaux.chemin() / L"partagé.log";
    // Held by pointer, so that growing the vector never moves a process object. All five are
    // started before the first wait; waiting inside the first loop would run them one after
    // another.
    std::vector<std::unique_ptr<ProcessusEnfant>> runs;
    for (int i = 0; i < 5; ++i) {
        runs.push_back(std::make_unique<ProcessusEnfant>(
            L"\"" + Exe() + L"\" /silencieux /journal \"" + journal.wstring() + L"\"",
            journaux.chemin() / (L"partage-" + std::to_wstring(i) + L".txt")));
        ASSERT_TRUE(runs.back()->Demarre()) << runs.back()->Erreur();
    }
    Annoncer("la fin des cinq runs sur un journal");
    for (size_t i = 0; i < runs.size(); ++i) {
        unsigned long code = ~0ul;
        ASSERT_TRUE(runs[i]->Attendre(code, std::chrono::seconds(60)));
        EXPECT_EQ(code, 0u) << Lire(journaux.chemin() / (L"partage-" + std::to_wstring(i) + L".txt"));
    }
    const std::string contenu = Lire(journal);
    ASSERT_EQ(contenu.substr(0, 3), Bom);
    // The search starts at 3, just past the mark that must open the file: any other find is a
    // second mark, written by a run that also took the journal for new.
    EXPECT_EQ(contenu.find(Bom, 3), std::string::npos) << "une seconde marque";
    std::vector<std::string> attendu;
    for (int i = 0; i < 5; ++i) {
        attendu.push_back("date");
        // The five blocks are identical, so the order in which the runs finished does not matter,
        // while two blocks mixed line by line would break the comparison.
        const std::vector<std::string> run = LignesDeLaRun("  -- L'utilisateur TALV a été créé", 0);
        attendu.insert(attendu.end(), run.begin(), run.end() - 2);  // the stand-in says nothing here
        attendu.push_back("Vérification de la connexion de l'utilisateur TALV");
        attendu.push_back("  -- L'utilisateur TALV se connecte avec le mot de passe prévu");
        attendu.push_back("Configuration terminée : l'utilisateur TALV se connecte (code 0)");
    }
    EXPECT_EQ(SansDates(Lignes(contenu.substr(3))), attendu);
    EXPECT_EQ(LireLancements(Dossier()).size(), 5u);
}

// The date line names the computer and the account the run was made as.
TEST_F(SansSurveillance, LaLigneDeDateNommeLePosteEtLeCompte)
{
    const Fin fin = Executer(L"/silencieux");
    const std::vector<std::string> lignes = Lignes(fin.sortie);
    ASSERT_FALSE(lignes.empty());
    std::smatch m;
    // Groups 1 to 6 are the date and time, 7 the offset from UTC, 8 the computer, 9 the domain and
    // 10 the account. The checks below use these numbers, so a new group would shift them.
    ASSERT_TRUE(std::regex_match(lignes[0], m,
                                 std::regex(R"((\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)([+-]\d\d:\d\d) )"
                                            R"(CreationTALV /silencieux, poste (.+), session (.+)\\(.+))")))
        << lignes[0];
    wchar_t poste[MAX_COMPUTERNAME_LENGTH + 1];
    // The size is in characters and includes the terminating null; GetComputerNameW fails if the
    // buffer is too small.
    DWORD taille = MAX_COMPUTERNAME_LENGTH + 1;
    ASSERT_TRUE(GetComputerNameW(poste, &taille));
    EXPECT_EQ(m[8].str(), Utf8(poste));
    wchar_t nom[256];
    DWORD tailleNom = 256;
    ASSERT_TRUE(GetUserNameW(nom, &tailleNom));
    EXPECT_EQ(m[10].str(), Utf8(nom));
    EXPECT_FALSE(m[9].str().empty());
    // The local time and its offset agree with the clock.
    TIME_ZONE_INFORMATION zone;
    const DWORD mode = GetTimeZoneInformation(&zone);
    // Windows gives the minutes to add to local time to get UTC, the opposite of the sign written
    // in the log. A zone one hour ahead has Bias -60, so ecart is 60 and the text "+01:00"; in
    // summer DaylightBias, -60, makes it -120 and "+02:00".
    const long biais = zone.Bias + (mode == TIME_ZONE_ID_DAYLIGHT ? zone.DaylightBias : 0);
    const long ecart = -biais;
    char decalage[8];
    // The sign is written apart and the hours and minutes come from the absolute value, so -210
    // gives "-03:30" and not a sign on each part. The text takes six characters and its null,
    // within the eight of decalage.
    std::snprintf(decalage, sizeof decalage, "%c%02ld:%02ld", ecart < 0 ? '-' : '+', (ecart < 0 ? -ecart : ecart) / 60,
                  (ecart < 0 ? -ecart : ecart) % 60);
    EXPECT_EQ(m[7].str(), decalage);
    SYSTEMTIME t;
    GetLocalTime(&t);
    // Only the year is compared: the run is already a little in the past, and a finer comparison
    // would have to allow for that.
    EXPECT_EQ(std::stoi(m[1].str()), t.wYear);
}

// A stray ISC_PASSWORD or ISC_USER in the environment the program is started with never reaches
// gsec in place of the configuration's.
TEST_F(SansSurveillance, DesVariablesISCEgareesNeRemplacentPasLaConfiguration)
{
    // Set in the test's own environment, which the program inherits when it is started.
    SetEnvironmentVariableW(L"ISC_PASSWORD", L"égaré");
    SetEnvironmentVariableW(L"ISC_USER", L"INTRUS");
    const Fin fin = Executer(L"/silencieux");
    // Removed as soon as the run is over, before any check: the variables would otherwise stay for
    // the tests that follow in the same process. A null value deletes a variable.
    SetEnvironmentVariableW(L"ISC_PASSWORD", nullptr);
    SetEnvironmentVariableW(L"ISC_USER", nullptr);
    EXPECT_EQ(fin.code, 0u);
    const auto lancements = LireLancements(Dossier());
    ASSERT_EQ(lancements.size(), 1u);
    EXPECT_EQ(lancements[0].iscPassword, "masterkey");
    // ISC_USER must be gone, not merely replaced: the administrator is named by -user, and the
    // stray name must not reach gsec at all.
    EXPECT_EQ(lancements[0].iscUser, std::nullopt);
    EXPECT_EQ(std::count(lancements[0].shell.begin(), lancements[0].shell.end(), "masterkey"), 0);
}

}  // namespace

namespace {

// /json's object, read by a real parser: standard output must be that one line and nothing else.
nlohmann::json ObjetDeLaSortie(const std::string& sortie)
{
    // The first CRLF must also be the last two bytes: for "{}\r\n", of size 4, it is found at 2.
    // An earlier one means several lines, and none at all gives npos, which differs from the size
    // less two.
    EXPECT_EQ(sortie.find("\r\n"), sortie.size() - 2) << "plus d'une ligne, ou pas de fin de ligne : " << sortie;
    EXPECT_NE(sortie.rfind(Bom, 0), 0u) << "une marque d'ordre";
    // The parser reports bad text by an exception. It is turned into a test failure that shows the
    // output, instead of ending the test without it.
    try {
        return nlohmann::json::parse(sortie);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "pas un objet JSON (" << e.what() << ") : " << sortie;
        return {};
    }
}

}  // namespace

// The settings from a file the program opens itself, UTF-16LE with its mark as Notepad's
// "Unicode" writes it, and the outcome as one JSON object: the journal holds the same lines.
TEST_F(SansSurveillance, LesReglagesDUnFichierEtLObjetJson)
{
    const fs::path reglages = journaux.chemin() / L"réglages.txt";
    std::string utf16 = "\xFF\xFE";
    // UTF-16LE made by hand: each character is followed by a zero byte, which is right for ASCII
    // text alone. "M" becomes 4D 00. A letter outside ASCII would need a real conversion.
    for (const char c : std::string("MotDePasseAdministrateur=adm1\r\nMotDePasseCompte=CPT1\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    std::ofstream(reglages, std::ios::binary) << utf16;
    const fs::path journal = journaux.chemin() / L"json.log";
    Sortie("0 0");
    const Fin fin = Executer(L"/silencieux /reglages \"" + reglages.wstring() + L"\" /json /journal \"" +
                             journal.wstring() + L"\"");
    ASSERT_TRUE(fin.finie);
    EXPECT_EQ(fin.code, 0u) << fin.sortie;
    const auto lancements = LireLancements(Dossier());
    ASSERT_EQ(lancements.size(), 1u);
    EXPECT_EQ(lancements[0].iscPassword, "adm1");
    EXPECT_EQ(lancements[0].crt.back(), "CPT1");
    const nlohmann::json objet = ObjetDeLaSortie(fin.sortie);
    EXPECT_EQ(objet["operation"], "creation");
    EXPECT_EQ(objet["code"], 0);
    EXPECT_EQ(objet["resultat"], "cree");
    // True since gsec did add the account. The object also tells where the installation is, by
    // which way the server was reached and on which port, so that a tool need not read the lines.
    EXPECT_EQ(objet["modifie"], true);
    EXPECT_EQ(objet["installation"], repertoire);
    EXPECT_EQ(objet["voie"], "outils");
    EXPECT_EQ(objet["port"], 3059);
    const std::string contenu = Lire(journal);
    ASSERT_EQ(contenu.substr(0, 3), Bom);
    // The object holds the journal's lines one for one, the date line included; the journal's
    // byte-order mark is removed first, as it belongs to the file and not to the text.
    EXPECT_EQ(objet["lignes"].get<std::vector<std::string>>(), Lignes(contenu.substr(3)));
    EXPECT_EQ(objet["message"], LigneConclusion(Operation::Configuration, 0));
    for (const char* secret : {"adm1", "CPT1"})
        EXPECT_EQ(fin.sortie.find(secret), std::string::npos) << secret;

    // A bad command line gets its object too.
    const Fin faux = Executer(L"/verifier /json /reglages");
    // /reglages comes last with no file name after it. /json had already been given, so even this
    // error must come as an object, and no usage text may surround it.
    EXPECT_EQ(faux.code, 1000u);
    const nlohmann::json refus = ObjetDeLaSortie(faux.sortie);
    EXPECT_EQ(refus["resultat"], "echec");
    // Two lines without a date, the second being the outcome of a check, since /verifier was
    // understood before the error.
    EXPECT_EQ(refus["lignes"], nlohmann::json::array({"  -- /reglages : le nom du fichier manque après elle",
                                                      LigneConclusion(Operation::Verification, 1000)}));
    EXPECT_EQ(LireLancements(Dossier()).size(), 1u) << "gsec a été lancé";
}

// A settings file that is not there, is a folder, leads elsewhere or is held by another program:
// its line, 1008, nothing launched, and the object says so. Wine follows a Unix link to a file even
// when asked to open the link itself, so that the path it was opened at tells (on Windows the
// link is opened as itself: "c'est un lien, refusé").
TEST_F(SansSurveillance, UnFichierDeReglagesIllisibleDonne1008EtNeLanceRien)
{
    const std::wstring unixExe = (RepertoireDesTests() / L"unix.exe").wstring();
    const fs::path cible = journaux.chemin() / L"cible.txt";
    std::ofstream(cible, std::ios::binary) << "MotDePasseAdministrateur=SECRET1\r\nMotDePasseCompte=SECRET2\r\n";
    const fs::path dossierCible = journaux.chemin() / L"dossier cible";
    fs::create_directory(dossierCible);
    // A valid settings file behind the linked folder: if the program followed the link, it would
    // find usable settings, so the refusal can only come from the link.
    fs::copy_file(cible, dossierCible / L"reglages.txt");
    // preparer puts the case's file in its state and returns whether it managed to. raison is the
    // text that must follow the program's own words, Windows' message when the system refuses the
    // opening.
    struct Cas {
        const char* nom;
        fs::path fichier;
        std::function<bool(const fs::path&)> preparer;
        std::string raison;
    };
    // Declared outside the cases because the file must stay held after preparer returns, during
    // both runs of the last case.
    Handle tenu;
    const std::vector<Cas> cas = {
        {"absent", journaux.chemin() / L"reglages.txt.txt", [](const fs::path&) { return true; },
         MessageSysteme(ERROR_FILE_NOT_FOUND)},
        {"dossier", journaux.chemin() / L"un dossier", [](const fs::path& f) { return fs::create_directory(f); },
         "c'est un dossier, refusé"},
        {"lien vers un fichier", journaux.chemin() / L"lien.txt",
         [&](const fs::path& f) { return PlanterLien(unixExe, cible.wstring(), f.wstring()); },
         "le chemin passe par un lien ou une jonction, refusé"},
        {"dossier lié", journaux.chemin() / L"dossier lié" / L"reglages.txt",
         [&](const fs::path& f) { return PlanterLien(unixExe, dossierCible.wstring(), f.parent_path().wstring()); },
         "le chemin passe par un lien ou une jonction, refusé"},
        {"tenu par un autre programme", journaux.chemin() / L"tenu.txt",
         [&](const fs::path& f) {
             fs::copy_file(cible, f);
             // A share mode of 0 lets nobody else open the file while the handle lives, so the
             // program gets a sharing violation.
             tenu.reinitialiser(CreateFileW(f.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
             return tenu.get() != INVALID_HANDLE_VALUE;
         },
         MessageSysteme(ERROR_SHARING_VIOLATION)},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ASSERT_TRUE(c.preparer(c.fichier));
        const Fin fin = Executer(L"/supprimer /reglages \"" + c.fichier.wstring() + L"\"");
        ASSERT_TRUE(fin.finie);
        EXPECT_EQ(fin.code, 1008u);
        const std::vector<std::string> lignes = Lignes(fin.sortie);
        // Four lines: the date, the reason, the file's path on a line of its own, and the outcome
        // of a removal. The installation was not looked for.
        ASSERT_EQ(lignes.size(), 4u) << fin.sortie;
        EXPECT_TRUE(LigneDate(lignes[0])) << lignes[0];
        EXPECT_EQ(lignes[1], "  -- Fichier de réglages illisible : " + c.raison);
        EXPECT_EQ(lignes[2], "  -- Fichier de réglages : " + Utf8(c.fichier.wstring()));
        EXPECT_EQ(lignes[3], LigneConclusion(Operation::Suppression, 1008));
        // The same case again with /json: the code and the number of lines must not change with
        // the form of the output.
        const Fin json = Executer(L"/supprimer /json /reglages \"" + c.fichier.wstring() + L"\"");
        ASSERT_TRUE(json.finie);
        EXPECT_EQ(json.code, 1008u);
        const nlohmann::json objet = ObjetDeLaSortie(json.sortie);
        EXPECT_EQ(objet["code"], 1008);
        EXPECT_EQ(objet["resultat"], "echec");
        EXPECT_EQ(objet["lignes"].size(), 4u);
        // The target file holds usable passwords, so a value in either output would mean that the
        // refused file had been read and shown.
        for (const std::string& sortie : {fin.sortie, json.sortie})
            EXPECT_EQ(sortie.find("SECRET"), std::string::npos) << sortie;
    }
    tenu.reinitialiser();
    EXPECT_FALSE(fs::exists(Dossier() / "arguments.txt")) << "gsec a été lancé";
    Annoncer("le retrait des liens plantes");
    // Indexes 2 and 3 are the link to a file and the linked folder, whose link is the file's
    // parent. They are removed as links before the temporary folder that holds them is cleaned up.
    for (const fs::path& plante : {cas[2].fichier, cas[3].fichier.parent_path()})
        EXPECT_TRUE(RetirerLien(unixExe, plante.wstring()));
}
