// The unattended run (/silencieux), as a deployment tool starts it: no window at any moment,
// the journal and standard output, and the exit code read whole by a Windows launcher.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Generations.h"
#include "OutilsFenetre.h"
#include "OutilsTest.h"
#include "Texte_win.h"

namespace fs = std::filesystem;

namespace {

// The three bytes of the UTF-8 byte order mark. The tests expect it once, at the very start of a
// log, and strip it with substr(3) before comparing lines.
const std::string Bom = "\xEF\xBB\xBF";

// Callback for EnumWindows. The pair behind parametre carries the process sought in first and
// takes the window found in second, so no global is needed.
BOOL CALLBACK ChercherVisible(HWND hwnd, LPARAM parametre)
{
    auto* cherche = reinterpret_cast<std::pair<DWORD, HWND>*>(parametre);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    // IsWindowVisible looks at the visible style, not at what can be seen on screen: a window
    // covered by others or placed off the desktop still counts.
    if (pid == cherche->first && IsWindowVisible(hwnd)) {
        cherche->second = hwnd;
        // FALSE ends the enumeration at the first match. EnumWindows then returns FALSE as well,
        // which is why its result says nothing about failure here and FenetreVisible ignores it.
        return FALSE;
    }
    return TRUE;
}

// Any visible top-level window of the process, or null.
HWND FenetreVisible(DWORD processId)
{
    // second starts null and stays so when no window matches; the answer holds for this instant
    // only, so Executer asks again on each poll.
    std::pair<DWORD, HWND> cherche{processId, nullptr};
    EnumWindows(ChercherVisible, reinterpret_cast<LPARAM>(&cherche));
    return cherche.second;
}

// Reads in binary, so that CRLF reaches Lignes untranslated. A file that cannot be opened gives an
// empty string, which callers see as missing content rather than as an error.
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
    // fin is the next CRLF and debut moves past its two characters. "a\r\n\r\nb" gives "a", then
    // an empty line, then leaves debut on "b".
    for (size_t fin; (fin = texte.find("\r\n", debut)) != std::string::npos; debut = fin + 2)
        lignes.push_back(texte.substr(debut, fin - debut));
    // After a final CRLF debut equals the size and nothing is added. Otherwise the rest is kept
    // under a marker no expected line has, so a missing line end fails the comparison. Empty text
    // gives no lines.
    if (debut != texte.size())
        lignes.push_back("<sans fin de ligne> " + texte.substr(debut));
    return lignes;
}

// The whole line must match, but only its shape is checked: a month of 99 would pass. The clock's
// value is never compared.
bool LigneDate(const std::string& ligne)
{
    return std::regex_match(ligne, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d CreationTALV /silencieux)"));
}

// What one run left behind. The defaults describe a program that did not start: not finished, and
// a code of 4294967295 that no test expects.
struct Fin {
    bool finie = false;
    unsigned long code = ~0ul;
    bool fenetreVue = false;
    std::string sortie;  // what the program wrote on its standard output
};

class SansSurveillance : public ::testing::Test {
protected:
    void SetUp() override { repertoire = installation.Preparer("security3.fdb", "gsec.exe"); }

    fs::path Dossier() const { return installation.dossier.chemin(); }
    void Sortie(const std::string& paires) const { std::ofstream(Dossier() / "sortie.txt") << paires << "\n"; }
    // What the stand-in prints, one line per launch (see the recorder).
    void Messages(const std::string& lignes) const { std::ofstream(Dossier() / "messages.txt") << lignes << "\n"; }

    // Runs the program with these arguments, its output in a file, and watches for any window.
    Fin Executer(const std::wstring& arguments) const
    {
        // A file of its own per run: one still held by an earlier run must not pass for this one's.
        const fs::path sortie = journaux.chemin() / (L"sortie-standard-" + std::to_wstring(++executions_) + L".txt");
        const std::wstring exe = (RepertoireDesTests().parent_path().parent_path() / L"CreationTALV.exe").wstring();
        ProcessusEnfant programme(L"\"" + exe + L"\" " + arguments, sortie);
        Fin fin;
        // EXPECT and a separate test, because ASSERT returns without a value and cannot be used in
        // a function that returns a Fin.
        EXPECT_TRUE(programme.Demarre()) << "CreationTALV.exe ne démarre pas : " << programme.Erreur();
        if (!programme.Demarre())
            return fin;
        Annoncer("la fin de CreationTALV.exe " + Utf8(arguments));
        AttendreQue([&] {
            // Once true, fenetreVue stays true, so a window that shows briefly and closes before
            // the program ends is still reported.
            fin.fenetreVue = fin.fenetreVue || FenetreVisible(programme.Id()) != nullptr;
            return !programme.EnVie();
        }, std::chrono::seconds(60));
        // The waiting is already done, so a zero wait only collects the exit code. A program still
        // running after the 60 seconds leaves finie false.
        fin.finie = programme.Attendre(fin.code, std::chrono::milliseconds(0));
        fin.sortie = Lire(sortie);
        return fin;
    }

    // The lines expected after the date line. The last two answer the text given to Messages,
    // "out:gsec factice, code N||  |message d'erreur": cut at each bar, its empty and blank pieces
    // vanish and the two others get the "  gsec : " prefix.
    std::vector<std::string> LignesDeLaRun(const std::string& verdict, unsigned long code) const
    {
        return {"Détermination du répertoire d'installation de Firebird",
                "  -- Firebird est installé dans : " + repertoire,
                "Détermination de la version du fichier sécurité",
                "  -- Le fichier sécurité est : security3.fdb",
                "Exécution de la commande de création de l'utilisateur TALV",
                "  -- Commande exécutée",
                "Fin de la configuration",
                "Résultat de la commande",
                verdict,
                "  gsec : gsec factice, code " + std::to_string(code),
                "  gsec : message d'erreur"};
    }

    // The lines of a log made of runs, each opening with its date line, which is checked and
    // replaced by "date".
    static std::vector<std::string> SansDates(std::vector<std::string> lignes)
    {
        // A line with a malformed date is left as it is, so it shows up in the comparison instead
        // of being hidden.
        for (std::string& ligne : lignes) {
            if (LigneDate(ligne))
                ligne = "date";
        }
        return lignes;
    }

    InstallationFactice installation;
    std::string repertoire;
    // The space and the accent are deliberate test data: every log path passed to the program
    // needs its quotes and is not plain ASCII.
    DossierTemporaire journaux{L"journaux é"};
    // Mutable because Executer is const yet must number its output files.
    mutable int executions_ = 0;
};

struct CasCode {
    unsigned long code;
    const char* verdict;
};

// Runs the program twice for each code, first on a new log and then on the same one, and compares
// log and standard output line by line. The recorded launches are checked once, after the loop.
TEST_F(SansSurveillance, ChaqueCodeDeGsecDonneSonVerdictSonJournalEtSaSortie)
{
    const std::vector<CasCode> cas = {
        {0, "  -- L'utilisateur TALV a été créé"},
        {15, "  -- Identification refusée ou serveur injoignable (code 15)"},
        {19, "  -- L'utilisateur TALV n'a pas été ajouté, il existe peut-être déjà (code 19)"},
        {104, "  -- Droits insuffisants pour ajouter l'utilisateur TALV (code 104)"},
        {7, "  -- Échec de la commande (code 7)"},
    };
    for (const CasCode& c : cas) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        // One log per code, so that each first run creates its file and the mark can be looked for
        // at its start.
        const fs::path journal = journaux.chemin() / (L"déploiement-" + std::to_wstring(c.code) + L".log");
        Sortie(std::to_string(c.code) + " 0");
        // Blank lines are left out of the log.
        Messages("out:gsec factice, code " + std::to_string(c.code) + "||  |message d'erreur");
        std::vector<std::string> attendu = {"date"};
        const std::vector<std::string> run = LignesDeLaRun(c.verdict, c.code);
        attendu.insert(attendu.end(), run.begin(), run.end());

        const Fin premiere = Executer(L"/silencieux /journal \"" + journal.wstring() + L"\"");
        ASSERT_TRUE(premiere.finie);
        EXPECT_EQ(premiere.code, c.code);
        EXPECT_FALSE(premiere.fenetreVue);
        const std::string contenu = Lire(journal);
        // Must stop the test on failure: substr(0, 3) accepts a short or empty text, but substr(3)
        // below throws when there are fewer than three bytes.
        ASSERT_EQ(contenu.substr(0, 3), Bom);
        EXPECT_EQ(SansDates(Lignes(contenu.substr(3))), attendu);
        EXPECT_EQ(SansDates(Lignes(premiere.sortie)), attendu) << "sortie standard";

        // A second run is appended, with no second mark.
        const Fin seconde = Executer(L"-SILENCIEUX -Journal \"" + journal.wstring() + L"\"");
        // This run wrote its switches with a dash and in another case; the same code and the same
        // lines show that both spellings are accepted.
        EXPECT_EQ(seconde.code, c.code);
        std::vector<std::string> deuxRuns = attendu;
        deuxRuns.push_back("date");
        const std::vector<std::string> runDeux = LignesDeLaRun(c.verdict, c.code);
        deuxRuns.insert(deuxRuns.end(), runDeux.begin(), runDeux.end());
        const std::string deux = Lire(journal);
        // rfind gives the last occurrence. Finding it at 0 proves both that the mark opens the
        // file and that the second run added no other.
        EXPECT_EQ(deux.rfind(Bom), 0u);
        EXPECT_EQ(SansDates(Lignes(deux.substr(3))), deuxRuns);
        std::filesystem::remove(Dossier() / "termine.txt");
    }
    const auto lancements = LireLancements(Dossier());
    // Five codes, two runs each: the records pile up over the whole loop, one for each launch.
    ASSERT_EQ(lancements.size(), 10u);
    // The window's arguments, in both parsers.
    const std::vector<std::string> arguments = {"-DATABASE", "localhost:" + repertoire + "\\security3.fdb",
                                                "-user", "SYSDBA", "-add", "TALV", "-pw", "ABCDEFG"};
    EXPECT_EQ(lancements[0].shell, arguments);
    EXPECT_EQ(lancements[0].crt, arguments);
    // The administrator's password is recorded apart from the arguments, whose exact list above
    // has no place for it. The login name goes the other way: in the arguments, not in iscUser.
    EXPECT_EQ(lancements[0].iscPassword, "masterkey");
    EXPECT_EQ(lancements[0].iscUser, std::nullopt);
}

TEST_F(SansSurveillance, UnOutilDeTroisSecondesEstAttenduSansFenetre)
{
    Sortie("104 3000");
    const Fin fin = Executer(L"/silencieux");
    ASSERT_TRUE(fin.finie);
    EXPECT_EQ(fin.code, 104u);
    EXPECT_FALSE(fin.fenetreVue);
    // Searching back from position 0 makes rfind a "starts with" test. If the tool had not
    // finished, the absent file would read as empty and fail here.
    EXPECT_EQ(Lire(Dossier() / "termine.txt").rfind("104", 0), 0u) << "l'outil n'avait pas fini";
    const std::vector<std::string> lignes = Lignes(fin.sortie);
    ASSERT_FALSE(lignes.empty());
    EXPECT_TRUE(LigneDate(lignes[0])) << lignes[0];
}

// Every outcome that launches nothing, with its code and its last line.
TEST_F(SansSurveillance, LesAboutissementsSansLancement)
{
    // The cases share one log, which grows; its last line is therefore the latest run's. Their
    // order matters: the first two repair what they break, the later ones do not, so each of those
    // must stop the program at an earlier step than the one before.
    const fs::path journal = journaux.chemin() / L"j.log";
    const auto executer = [&](unsigned long code, const std::string& derniere) {
        const Fin fin = Executer(L"/silencieux /journal \"" + journal.wstring() + L"\"");
        EXPECT_TRUE(fin.finie);
        EXPECT_EQ(fin.code, code);
        EXPECT_FALSE(fin.fenetreVue);
        const std::vector<std::string> lignes = Lignes(fin.sortie);
        // Inside a lambda ASSERT leaves only the lambda: the remaining cases still run.
        ASSERT_FALSE(lignes.empty());
        EXPECT_EQ(lignes.back(), derniere);
        EXPECT_EQ(Lignes(Lire(journal)).back(), derniere);
        EXPECT_FALSE(fs::exists(Dossier() / "arguments.txt")) << "gsec a été lancé";
        for (const std::string& ligne : Lignes(Lire(journal)))
            EXPECT_EQ(ligne.find("masterkey"), std::string::npos);
    };
    {
        SCOPED_TRACE("réglage non enregistré");
        EffacerReglage(ReglageMotDePasseCompte);
        executer(1003, "  -- Réglage MotDePasseCompte non enregistré : cmdkey /generic:CreationTALV/MotDePasseCompte "
                       "/user:TALV /pass");
        // Put back so that the next case gets past the settings and reaches the security file.
        EcrireReglage(ReglageMotDePasseCompte, "ABCDEFG");
    }
    {
        SCOPED_TRACE("pas de fichier sécurité");
        fs::remove(Dossier() / "security3.fdb");
        executer(1002, "  -- Impossible de déterminer la version du fichier sécurité");
        // One byte is enough: the next case expects to get as far as the launch, so the file's
        // presence counts here, not its content.
        std::ofstream(Dossier() / "security3.fdb").put('x');
    }
    {
        SCOPED_TRACE("outil absent");
        fs::remove(Dossier() / "gsec.exe");
        executer(1004, "  -- Impossible d'exécuter la commande : " + MessageSysteme(ERROR_FILE_NOT_FOUND));
    }
    {
        SCOPED_TRACE("erreur inattendue");
        // Stores the value as a number, a type the program does not expect. The error's own text
        // becomes the last line, without the usual "  -- " prefix.
        Reg(Ajout(L"REG_DWORD", L"7", L"32"));
        executer(1006, "Type de données incorrect pour 'DefaultInstance'");
    }
    {
        SCOPED_TRACE("pas d'installation");
        // Kept for last, since no step can succeed once the installation can no longer be found.
        EffacerCleFirebird();
        executer(1001, "  -- Impossible de déterminer du répertoire d'installation de Firebird");
    }
}

TEST_F(SansSurveillance, UneLigneDeCommandeIncorrecteOuUnJournalInaccessibleNeLancentRien)
{
    // With /silencieux present, a wrong argument must still not open a box: the usage goes to
    // standard output, with its list of exit codes.
    const Fin inconnue = Executer(L"/silencieux /inconnue");
    EXPECT_EQ(inconnue.code, 1000u);
    EXPECT_FALSE(inconnue.fenetreVue);
    EXPECT_NE(inconnue.sortie.find("Usage : CreationTALV.exe"), std::string::npos) << inconnue.sortie;
    EXPECT_NE(inconnue.sortie.find("1007 : le journal ne peut pas être ouvert"), std::string::npos);

    const Fin sansValeur = Executer(L"/silencieux /journal");
    EXPECT_EQ(sansValeur.code, 1000u);

    // The log's folder does not exist, and the program must report that rather than create it, as
    // the check on parent_path shows.
    const fs::path absent = journaux.chemin() / L"absent" / L"j.log";
    const Fin journal = Executer(L"/silencieux /journal \"" + absent.wstring() + L"\"");
    EXPECT_EQ(journal.code, 1007u);
    EXPECT_FALSE(journal.fenetreVue);
    EXPECT_FALSE(fs::exists(absent.parent_path()));
    // Compared up to the " : " only; what follows is the reason for the failure, which this test
    // leaves free.
    EXPECT_NE(journal.sortie.find("  -- Impossible d'ouvrir le journal " + Utf8(absent.wstring()) + " : "),
              std::string::npos)
        << journal.sortie;
    EXPECT_FALSE(fs::exists(Dossier() / "arguments.txt")) << "gsec a été lancé";
}

// Without /silencieux, the usage is a box, captioned with the application's title.
TEST_F(SansSurveillance, LUsageEstUneBoiteSansSilencieux)
{
    struct Cas {
        const wchar_t* arguments;
        unsigned long code;
    };
    // Asking for help is a success and returns 0. /journal without /silencieux is refused like an
    // unknown switch, with 1000.
    for (const Cas& c : {Cas{L"/?", 0}, Cas{L"/journal j.log", 1000}, Cas{L"/inconnue", 1000}}) {
        SCOPED_TRACE(Utf8(c.arguments));
        const std::wstring exe = (RepertoireDesTests().parent_path().parent_path() / L"CreationTALV.exe").wstring();
        // Started directly rather than through Executer, which would wait for an end that cannot
        // come until the box is answered.
        ProcessusEnfant programme(L"\"" + exe + L"\" " + c.arguments);
        ASSERT_TRUE(programme.Demarre()) << programme.Erreur();
        Annoncer("la boîte d'usage");
        const HWND boite = AttendreBoiteDeMessage(programme.Id());
        ASSERT_NE(boite, nullptr);
        EXPECT_EQ(TexteFenetre(boite), L"Création de l'utilisateur Firebird TALV");
        // In a message box, the control with this identifier holds the text.
        HWND texte = GetDlgItem(boite, 0xFFFF);
        ASSERT_NE(texte, nullptr);
        EXPECT_EQ(TexteFenetre(texte).rfind(L"Usage : CreationTALV.exe [/silencieux", 0), 0u);
        // The message a click on OK sends to the box, posted so that the test needs neither mouse
        // nor focus and does not wait for the box to handle it.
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
    // Replaces the base SetUp without calling it, so the installation is prepared once, with this
    // generation's files.
    void SetUp() override
    {
        const CasGeneration& g = GetParam();
        repertoire = installation.Preparer(g.fichier, g.outil, g.modele);
        const fs::path outil = (Dossier() / g.outil).parent_path();
        // Added, refused login, exists; then with /remplacer: exists, modification refused.
        std::ofstream(outil / "sortie.txt") << CodesDeGsec(g, {0, 1, 2, 2, 3});
        // Both lists hold one entry per launch and must keep the same ranks in the same order.
        // Five entries serve four runs, because the /remplacer run launches the tool twice.
        std::ofstream(outil / "messages.txt") << MessagesDeGsec(g, {0, 1, 2, 2, 3});
    }
    // The whole expected run for one rank, date line included; the verdict is common to the
    // generations, while the gsec lines come from this generation's own messages.
    std::vector<std::string> Run(int rang) const
    {
        std::vector<std::string> lignes = {"date",
                                           "Détermination du répertoire d'installation de Firebird",
                                           "  -- Firebird est installé dans : " + repertoire,
                                           "Détermination de la version du fichier sécurité",
                                           "  -- Le fichier sécurité est : " + std::string(GetParam().fichier),
                                           "Exécution de la commande de création de l'utilisateur TALV",
                                           "  -- Commande exécutée",
                                           "Fin de la configuration",
                                           "Résultat de la commande",
                                           VerdictsAttendus[rang]};
        for (const std::string& ligne : LignesGsec(GetParam().messages[rang]))
            lignes.push_back(ligne);
        return lignes;
    }
};

TEST_P(SansSurveillanceGeneration, CodesDeSortieEtJournal)
{
    const fs::path journal = journaux.chemin() / L"generation.log";
    const std::wstring options = L"/silencieux /journal \"" + journal.wstring() + L"\"";
    std::vector<std::string> attendu;
    // The order is fixed by SetUp: these runs use up the first three entries, added, refused, then
    // already there.
    for (int rang : {0, 1, 2}) {
        SCOPED_TRACE("lancement " + std::to_string(rang + 1));
        const Fin fin = Executer(options);
        EXPECT_EQ(fin.code, CodesAttendus[rang]);
        const std::vector<std::string> run = Run(rang);
        attendu.insert(attendu.end(), run.begin(), run.end());
        EXPECT_EQ(SansDates(Lignes(fin.sortie)), run);
    }
    const Fin remplacer = Executer(options + L" /remplacer");
    // The code is that of the refused modification, not the 19 of the addition that led to it.
    EXPECT_EQ(remplacer.code, CodesAttendus[3]);
    // The run opens exactly like a plain one that finds the account present; the replacement's
    // heading, verdict and messages are then added after it.
    std::vector<std::string> run = Run(2);
    run.push_back("Remplacement du mot de passe de l'utilisateur TALV");
    run.push_back(VerdictsAttendus[3]);
    for (const std::string& ligne : LignesGsec(GetParam().messages[3]))
        run.push_back(ligne);
    EXPECT_EQ(SansDates(Lignes(remplacer.sortie)), run);
    attendu.insert(attendu.end(), run.begin(), run.end());
    const std::string contenu = Lire(journal);
    ASSERT_EQ(contenu.substr(0, 3), Bom);
    // The log holds all four runs in order, whereas each standard output held its own run only.
    EXPECT_EQ(SansDates(Lignes(contenu.substr(3))), attendu);
}

// nom becomes the end of each test's name, so it must be unique among the generations and free of
// spaces and hyphens, which GoogleTest rejects.
INSTANTIATE_TEST_SUITE_P(Gsec, SansSurveillanceGeneration, ::testing::ValuesIn(Generations),
                         [](const auto& info) { return std::string(info.param.nom); });

}  // namespace
