// The real window under Wine, driven from another process by messages and real input.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Generations.h"
#include "ui/Identifiants.h"
#include "OutilsFenetre.h"
#include "OutilsTest.h"
#include "windows/Texte.h"

namespace {

// Starts the program as a separate process, works its window with clicks, keys and messages, and
// reads back its styles, texts, rectangles, focus and log. Input takes effect later, in the other
// process, so the tests wait for a visible result before they check it or send what depends on it.
// The end of a run is recognised by the log's last line, and the end of the program by its exit
// code. The layout tests start from positions at 96 DPI, which the resolution test scales to 144.
struct Place {
    int id;
    RECT rc;  // left, top, right, bottom in the form's client area at 96 DPI
};

// Turns a position and a size into edges: R(200, 47, 169, 17) gives left 200, top 47, right 369,
// bottom 64.
RECT R(int x, int y, int l, int h)
{
    return {x, y, x + l, y + h};
}

// The layout of the window, with the middle panel's controls moved down by its top (41).
const std::vector<Place> Places = {
    {IdPanel1, R(0, 0, 858, 41)},          {IdPanelMilieu, R(0, 41, 858, 406)},
    {IdPanelBas, R(0, 447, 858, 54)},      {IdLogoFond, R(15, 47, 138, 125)},
    {IdCheckBox1, R(200, 47, 169, 17)},    {IdLegendeUtilisateur, R(384, 48, 74, 18)},
    {IdLabeledEdit1, R(384, 69, 193, 24)}, {IdLegendeMotDePasse, R(384, 101, 88, 18)},
    {IdLabeledEdit2, R(384, 122, 193, 24)}, {IdBoutonCreer, R(200, 183, 209, 33)},
    {IdLegendeSuivi, R(200, 246, 146, 16)}, {IdMemo1, R(200, 268, 641, 158)},
    {IdBoutonQuitter, R(40, 457, 113, 33)},
};

// The end of a run whose stand-in gsec exits with 0, as it does unless told otherwise: the
// verdict, the check that TALV logs in, then the run's outcome.
const std::wstring SeConnecte = L"  -- L'utilisateur TALV se connecte avec le mot de passe prévu";
// Tests wait for this exact text as the last line to know that a successful run is over.
const std::wstring Cree = L"Configuration terminée : l'utilisateur TALV se connecte (code 0)";

// Checked means the default identification; cleared means the one typed in the entries.
bool Coche(const ProgrammeLance& p)
{
    return SendMessageW(p.Controle(IdCheckBox1), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// True only when both entries and both captions are in the wanted state. A half-made change
// satisfies neither true nor false, so waiting on this covers the whole switch.
bool EntreesVisibles(const ProgrammeLance& p, bool visibles)
{
    for (int id : {IdLabeledEdit1, IdLegendeUtilisateur, IdLabeledEdit2, IdLegendeMotDePasse}) {
        // The BOOL is reduced to true or false before the comparison, since Windows promises only
        // a nonzero value for a visible window.
        if ((IsWindowVisible(p.Controle(id)) != FALSE) != visibles)
            return false;
    }
    return true;
}

// Returns the lines last read even if the wait fails, so that the caller's comparison shows them.
// A previous run may have ended with the same line: a caller that starts another run should first
// wait for a sign of the new one.
std::vector<std::wstring> AttendreDerniereLigne(const ProgrammeLance& p, const std::wstring& ligne)
{
    std::vector<std::wstring> lignes;
    AttendreQue([&] {
        lignes = p.LignesDuSuivi();
        return !lignes.empty() && lignes.back() == ligne;
    });
    return lignes;
}

// Sends Ctrl+Home and waits until the log's caret is back at 0: all earlier input has been handled.
void Synchroniser(const ProgrammeLance& p)
{
    // Keys are handled in the order they are sent, so once this one has acted, the earlier ones
    // have too. It needs the focus in the log and a caret that is not already at 0.
    p.Touches({{VK_CONTROL, true}, {VK_HOME, true}, {VK_HOME, false}, {VK_CONTROL, false}});
    // EM_GETSEL packs the start and the end of the selection into one value; 0 means that both are
    // at the beginning.
    ASSERT_TRUE(AttendreQue([&] { return SendMessageW(p.Controle(IdMemo1), EM_GETSEL, 0, 0) == 0; }));
}

// A run with no installation leaves two lines in the log and the caret after them.
void RemplirLeSuivi(const ProgrammeLance& p)
{
    // With no Firebird key in the registry the run stops at its first step, without an
    // installation or a tool.
    EffacerCleFirebird();
    p.Cliquer(IdBoutonCreer);
    AttendreDerniereLigne(p, L"Configuration interrompue : aucune installation de Firebird trouvée (code 1001)");
    // Synchroniser relies on this: with the caret already at 0, its wait would succeed before any
    // key was handled.
    ASSERT_NE(SendMessageW(p.Controle(IdMemo1), EM_GETSEL, 0, 0), 0);
}

void ExpectFinNormale(const ProgrammeLance& p)
{
    // Starts at a value other than 0, so an exit code that was never filled in cannot pass for
    // success.
    DWORD code = 99;
    ASSERT_TRUE(p.AttendreFin(code));
    EXPECT_EQ(code, 0u);
}

TEST(Fenetre, EtatDeDepartEtDisposition)
{
    ProgrammeLance p;
    EXPECT_EQ(TexteFenetre(p.fenetre()), L"Création de l'utilisateur TALV");
    // The form is owned by another window, which bears the application's title rather than the
    // form's.
    EXPECT_EQ(TexteFenetre(GetWindow(p.fenetre(), GW_OWNER)), L"Création de l'utilisateur Firebird TALV");
    const LONG style = GetWindowLongW(p.fenetre(), GWL_STYLE);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);

    EXPECT_TRUE(Coche(p));
    EXPECT_TRUE(EntreesVisibles(p, false));
    EXPECT_TRUE(p.LignesDuSuivi().empty());
    // Waited for, because the focus may settle after the window is first found.
    EXPECT_TRUE(AttendreQue([&] { return p.Focus() == p.Controle(IdMemo1); }));
    const LONG styleMemo = GetWindowLongW(p.Controle(IdMemo1), GWL_STYLE);
    EXPECT_TRUE(styleMemo & ES_READONLY);
    EXPECT_FALSE(styleMemo & (WS_HSCROLL | WS_VSCROLL | ES_WANTRETURN));
    EXPECT_TRUE(GetWindowLongW(p.Controle(IdLabeledEdit2), GWL_STYLE) & ES_PASSWORD);
    EXPECT_EQ(TexteFenetre(p.Controle(IdBoutonCreer)), L"&Démarrer la configuration");

    RECT client;
    GetClientRect(p.fenetre(), &client);
    // The height is the sum of the three bands in Places: 41 + 406 + 54 = 501.
    EXPECT_EQ(client.right, 858);
    EXPECT_EQ(client.bottom, 501);
    for (const Place& place : Places) {
        const RECT rc = p.Rectangle(place.id);
        EXPECT_TRUE(EqualRect(&rc, &place.rc)) << "contrôle " << place.id << " : " << rc.left << "," << rc.top << " "
                                               << rc.right - rc.left << "x" << rc.bottom - rc.top;
    }

    // Centred on the desktop's work area.
    RECT fenetre, travail;
    GetWindowRect(p.fenetre(), &fenetre);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &travail, 0);
    // Each sum of opposite edges is twice a centre, so a difference of 2 allows one pixel, enough
    // for the rounding of odd sizes.
    EXPECT_LE(std::abs((fenetre.left + fenetre.right) - (travail.left + travail.right)), 2);
    EXPECT_LE(std::abs((fenetre.top + fenetre.bottom) - (travail.top + travail.bottom)), 2);
}

TEST(Fenetre, LaCaseMontreEtCacheLesEntreesEnGardantLeTexte)
{
    ProgrammeLance p;
    p.Cliquer(IdCheckBox1);
    ASSERT_TRUE(AttendreQue([&] { return EntreesVisibles(p, true); }));
    EXPECT_FALSE(Coche(p));
    p.Cliquer(IdLabeledEdit1);
    p.Taper(L"Jean Dupont");
    // The keys arrive one by one; hiding the entries before the last one would lose part of the
    // text.
    ASSERT_TRUE(AttendreQue([&] { return TexteFenetre(p.Controle(IdLabeledEdit1)) == L"Jean Dupont"; }));
    p.Cliquer(IdCheckBox1);
    ASSERT_TRUE(AttendreQue([&] { return EntreesVisibles(p, false); }));
    EXPECT_TRUE(Coche(p));
    p.AppuyerSur(VK_SPACE);  // the focus is on the check box: space toggles it too
    ASSERT_TRUE(AttendreQue([&] { return EntreesVisibles(p, true); }));
    EXPECT_EQ(TexteFenetre(p.Controle(IdLabeledEdit1)), L"Jean Dupont");
}

TEST(Fenetre, UneRunDansLeSuiviAvecLIdentificationChoisieALEcran)
{
    InstallationFactice installation;
    const std::wstring rep = Utf16(installation.Preparer("security2.fdb", "bin\\gsec.exe"));
    const auto bin = installation.dossier.chemin() / "bin";
    ProgrammeLance p;

    p.Cliquer(IdBoutonCreer);
    const std::vector<std::wstring> attendues = {
        L"Détermination du répertoire d'installation de Firebird",
        L"  -- Firebird est installé dans : " + rep,
        L"Détermination de la version du fichier sécurité",
        L"  -- Le fichier sécurité est : security2.fdb",
        L"Connexion au serveur Firebird",
        L"  -- Bibliothèque cliente : " + rep + L"\\bin\\fbclient.dll",
        L"  -- Elle est absente : gsec.exe et isql.exe font les étapes",
        L"  -- Le serveur Firebird répond sur le port 3059",
        Utf16(LigneEcouteurInnomme),
        L"Exécution de la commande de création de l'utilisateur TALV",
        L"  -- Commande exécutée",
        L"Fin de la configuration",
        L"Résultat de la commande",
        L"  -- L'utilisateur TALV a été créé",
        L"Vérification de la connexion de l'utilisateur TALV",
        SeConnecte,
        Cree};
    EXPECT_EQ(AttendreDerniereLigne(p, Cree), attendues);
    // gsec gets the database as server and path in one argument, joined by a colon.
    const std::string base = "localhost:" + Utf8(rep) + "\\security2.fdb";
    auto lancements = AttendreLancements(bin, 1);
    ASSERT_EQ(lancements.size(), 1u);
    EXPECT_EQ(lancements[0].shell,
              (std::vector<std::string>{"-DATABASE", base, "-user", "SYSDBA", "-add", "TALV", "-pw", "ABCDEFG"}));
    EXPECT_EQ(lancements[0].iscPassword, "masterkey");

    // Typed identification, started with Alt+D.
    p.Cliquer(IdCheckBox1);
    ASSERT_TRUE(AttendreQue([&] { return EntreesVisibles(p, true); }));
    p.Cliquer(IdLabeledEdit1);
    p.Taper(L"Jean Dupont");
    p.Cliquer(IdLabeledEdit2);
    p.Taper(L"mot \"de\" passe");
    // The mnemonic of the start button, pressed while the focus is in the password entry.
    p.AppuyerAvecAlt('D');
    // The log still ends with Cree from the first run, so the second launch record is awaited
    // first; the log is then known to belong to the new run.
    lancements = AttendreLancements(bin, 2);
    ASSERT_EQ(lancements.size(), 2u);
    // The user name holds a blank and must still arrive as a single argument, while the quoted
    // password goes through the environment.
    EXPECT_EQ(lancements[1].shell,
              (std::vector<std::string>{"-DATABASE", base, "-user", "Jean Dupont", "-add", "TALV", "-pw", "ABCDEFG"}));
    EXPECT_EQ(lancements[1].iscPassword, "mot \"de\" passe");
    EXPECT_EQ(AttendreDerniereLigne(p, Cree), attendues);

    // Checked again: the default identification, whatever the entries hold.
    p.Cliquer(IdCheckBox1);
    ASSERT_TRUE(AttendreQue([&] { return EntreesVisibles(p, false); }));
    p.Cliquer(IdBoutonCreer);
    lancements = AttendreLancements(bin, 3);
    ASSERT_EQ(lancements.size(), 3u);
    // The typed name is still in the hidden entry, but the arguments are those of the first run
    // again.
    EXPECT_EQ(lancements[2].shell, lancements[0].shell);
    // The run ends with its check: the program is not ended while it starts that launch.
    EXPECT_EQ(AttendreDerniereLigne(p, Cree), attendues);
}

TEST(Fenetre, BoiteDErreurPuisNouvelleRun)
{
    EffacerCleFirebird();
    // DefaultInstance is written as a number where the program expects text, which takes the run
    // into its unexpected-error path.
    ASSERT_TRUE(Reg(Ajout(L"REG_DWORD", L"5", L"32")));
    ProgrammeLance p;
    p.Cliquer(IdBoutonCreer);
    const HWND boite = AttendreBoiteDeMessage(p.ProcessId());
    ASSERT_NE(boite, nullptr);
    EXPECT_EQ(TexteFenetre(boite), L"Création de l'utilisateur Firebird TALV");
    std::wstring message;
    HWND icone = nullptr;
    // The box holds its icon and its message in Static children: the one with the icon style is
    // the icon, and one with text is the message.
    for (HWND enfant = GetWindow(boite, GW_CHILD); enfant; enfant = GetWindow(enfant, GW_HWNDNEXT)) {
        wchar_t classe[32];
        GetClassNameW(enfant, classe, 32);
        if (_wcsicmp(classe, L"Static") != 0)
            continue;
        // SS_ICON is a value within the type bits, not a flag of its own. Without the mask and the
        // equality, centred or right-aligned text would pass for an icon.
        if ((GetWindowLongW(enfant, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            icone = enfant;
        else if (!TexteFenetre(enfant).empty())
            message = TexteFenetre(enfant);
    }
    EXPECT_EQ(message, L"Type de données incorrect pour 'DefaultInstance'");
    ASSERT_NE(icone, nullptr);
    EXPECT_TRUE(AttendreQue([&] { return AfficheIcone(icone, LoadIconW(nullptr, IDI_HAND)); }));
    // The counter-check: the comparison must tell two icons apart, or the line above would prove
    // nothing.
    EXPECT_FALSE(AfficheIcone(icone, LoadIconW(nullptr, IDI_WARNING)));
    const std::vector<std::wstring> avantLErreur = {L"Détermination du répertoire d'installation de Firebird",
                                                    L"Configuration interrompue : erreur inattendue (code 1006)"};
    // The closing line is already in the log while the box is still open, and closing the box adds
    // nothing to it.
    EXPECT_EQ(p.LignesDuSuivi(), avantLErreur);

    SetForegroundWindow(boite);
    // The key goes to whichever window is in front, so Return must wait until the box is there.
    ASSERT_TRUE(AttendreQue([&] { return GetForegroundWindow() == boite; }));
    EnvoyerTouches({{VK_RETURN, true}, {VK_RETURN, false}});
    ASSERT_TRUE(AttendreQue([&] { return !IsWindow(boite); }));
    EXPECT_TRUE(p.EnVie());
    EXPECT_EQ(p.LignesDuSuivi(), avantLErreur);

    InstallationFactice installation;
    installation.Preparer("security3.fdb", "gsec.exe");
    p.Cliquer(IdBoutonCreer);
    // The security2.fdb run above logs 17 lines, 2 of them about the client library, which leaves
    // 15. Only the size of LignesVoieOutils matters here, so its path can be empty.
    EXPECT_EQ(AttendreDerniereLigne(p, Cree).size(), 15u + LignesClientsAdmisParDefaut.size() + LignesVoieOutils("", "security3.fdb").size());
}

TEST(Fenetre, AltQDepuisLeSuiviTermineLeProgramme)
{
    ProgrammeLance p;
    ASSERT_TRUE(AttendreQue([&] { return p.Focus() == p.Controle(IdMemo1); }));
    p.AppuyerAvecAlt('Q');
    ExpectFinNormale(p);
}

TEST(Fenetre, LaCommandeFermerTermineLeProgramme)
{
    ProgrammeLance p;
    // Posted, so the test does not wait for an answer from a window that is being destroyed.
    PostMessageW(p.fenetre(), WM_SYSCOMMAND, SC_CLOSE, 0);
    ExpectFinNormale(p);
}

TEST(Fenetre, QSeulDansLeSuiviOuUneEntreeNeTerminePas)
{
    ProgrammeLance p;
    RemplirLeSuivi(p);
    ASSERT_EQ(p.Focus(), p.Controle(IdMemo1));
    p.AppuyerSur('Q');
    // Shows that the Q has been handled before the program is found alive; otherwise the check
    // could come too early.
    Synchroniser(p);
    EXPECT_TRUE(p.EnVie());

    p.Cliquer(IdCheckBox1);
    ASSERT_TRUE(AttendreQue([&] { return EntreesVisibles(p, true); }));
    p.Cliquer(IdLabeledEdit1);
    p.AppuyerSur('Q');
    // The letter in the entry proves that the key was handled there, so Synchroniser is not
    // needed. It is lower case because Shift is not held.
    ASSERT_TRUE(AttendreQue([&] { return TexteFenetre(p.Controle(IdLabeledEdit1)) == L"q"; }));
    EXPECT_TRUE(p.EnVie());
}

TEST(Fenetre, QSeulSurLaCaseTermineLeProgramme)
{
    ProgrammeLance p;
    // The click is there for the focus. A check box takes no typed characters, so a bare Q acts as
    // the mnemonic, unlike in the edit controls of the previous test.
    p.Cliquer(IdCheckBox1);
    ASSERT_TRUE(AttendreQue([&] { return p.Focus() == p.Controle(IdCheckBox1); }));
    p.AppuyerSur('Q');
    ExpectFinNormale(p);
}

TEST(Fenetre, TabulationLaisseLeFocusDansLeSuivi)
{
    ProgrammeLance p;
    RemplirLeSuivi(p);
    // The log is full and its caret away from 0 at this point, so Synchroniser can confirm that
    // the Tab has been handled.
    p.AppuyerSur(VK_TAB);
    Synchroniser(p);
    EXPECT_EQ(p.Focus(), p.Controle(IdMemo1));
    EXPECT_EQ(p.LignesDuSuivi().size(), 3u);  // read-only: the Tab wrote nothing
}

TEST(Fenetre, RedimensionnementEtireLesBandes)
{
    ProgrammeLance p;
    RECT fenetre;
    GetWindowRect(p.fenetre(), &fenetre);
    // The frame keeps its thickness, so the client area grows by the same amounts: 858 + 200 =
    // 1058 and 501 + 100 = 601.
    SetWindowPos(p.fenetre(), nullptr, 0, 0, fenetre.right - fenetre.left + 200, fenetre.bottom - fenetre.top + 100,
                 SWP_NOMOVE | SWP_NOZORDER);
    RECT client;
    ASSERT_TRUE(AttendreQue([&] {
        GetClientRect(p.fenetre(), &client);
        const RECT bas = p.Rectangle(IdPanelBas);
        // The bands are laid out in answer to the resize, so the client size alone does not show
        // that they have followed.
        return client.right == 1058 && bas.right == 1058;
    }));
    EXPECT_EQ(client.bottom, 601);
    // The middle band takes all the extra height, 406 to 506, and the bottom band moves down with
    // its button, 457 to 557. The controls of the middle band keep their place and size.
    const std::vector<Place> apres = {
        {IdPanel1, R(0, 0, 1058, 41)}, {IdPanelMilieu, R(0, 41, 1058, 506)}, {IdPanelBas, R(0, 547, 1058, 54)},
        {IdMemo1, R(200, 268, 641, 158)}, {IdBoutonCreer, R(200, 183, 209, 33)}, {IdBoutonQuitter, R(40, 557, 113, 33)}};
    for (const Place& place : apres) {
        const RECT rc = p.Rectangle(place.id);
        EXPECT_TRUE(EqualRect(&rc, &place.rc)) << "contrôle " << place.id;
    }
}

class FenetreA144Ppp : public ::testing::Test {
protected:
    // Written before the test body starts the program, which has to find the resolution in place
    // when it lays out its window.
    void SetUp() override
    {
        ASSERT_TRUE(Reg(L"add \"HKCU\\Control Panel\\Desktop\" /v LogPixels /t REG_DWORD /d 144 /f"));
    }
    // Runs even when the test fails. The other layout tests count on 96, and the value would
    // otherwise outlive this one in the registry.
    void TearDown() override { Reg(L"add \"HKCU\\Control Panel\\Desktop\" /v LogPixels /t REG_DWORD /d 96 /f"); }
};

TEST_F(FenetreA144Ppp, LaDispositionSuitLaResolution)
{
    ProgrammeLance p;
    // MulDiv rounds to the nearest integer: e(858) is 1287, and e(501), 751.5 before rounding, is
    // 752.
    const auto e = [](int v) { return MulDiv(v, 144, 96); };
    RECT client;
    GetClientRect(p.fenetre(), &client);
    EXPECT_EQ(client.right, e(858));
    EXPECT_EQ(client.bottom, e(501));
    const int milieu = e(41);
    for (const Place& place : Places) {
        // The bands and the quit button are left out: the formula below holds for the children of
        // the middle band only.
        const bool dansMilieu = place.id != IdPanel1 && place.id != IdPanelMilieu && place.id != IdPanelBas &&
                                place.id != IdBoutonQuitter;
        if (!dansMilieu)
            continue;
        const RECT rc = p.Rectangle(place.id);
        // The offset within the band is scaled on its own, then added to the scaled top of the
        // band. For the log, 62 + e(227) = 62 + 341 = 403, whereas scaling 268 directly would give
        // 402.
        const RECT attendu = R(e(place.rc.left), milieu + e(place.rc.top - 41), e(place.rc.right - place.rc.left),
                               e(place.rc.bottom - place.rc.top));
        EXPECT_TRUE(EqualRect(&rc, &attendu)) << "contrôle " << place.id << " : " << rc.left << "," << rc.top;
    }
    // The bottom band is placed from the lower edge: 752 - 81 = 671.
    EXPECT_EQ(p.Rectangle(IdPanelBas).top, client.bottom - e(54));
}

}  // namespace
