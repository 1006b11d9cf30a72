// The window as a screen reader learns it: real buttons, every control named. Read from this
// process, as an accessibility client would, through oleacc's standard objects.
#include <windows.h>
#include <oleacc.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/Identifiants.h"
#include "OutilsFenetre.h"
#include "OutilsTest.h"
#include "windows/Texte.h"

namespace {

// COM for this thread, for the test's length.
struct Com {
    Com() { CoInitialize(nullptr); }
    ~Com() { CoUninitialize(); }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
};

// What oleacc's standard object of the control says of it. Its name only: Wine's oleacc gives
// every window the client role, so a button's role (push button on Windows, from its class)
// cannot be read here; the class is checked instead.
struct Accessible {
    bool lu = false;
    HRESULT creation = S_OK;
    std::wstring nom;
};

Accessible Lire(HWND controle)
{
    Accessible resultat;
    IAccessible* objet = nullptr;
    resultat.creation =
        CreateStdAccessibleObject(controle, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&objet));
    if (FAILED(resultat.creation))
        return resultat;
    VARIANT soi{};
    soi.vt = VT_I4;
    soi.lVal = CHILDID_SELF;
    BSTR nom = nullptr;
    if (objet->get_accName(soi, &nom) == S_OK && nom) {
        resultat.nom = nom;
        SysFreeString(nom);
    }
    objet->Release();
    resultat.lu = true;
    return resultat;
}

std::wstring Classe(HWND hwnd)
{
    wchar_t nom[64] = {};
    GetClassNameW(hwnd, nom, 64);
    return nom;
}

// Presses the left button over the control, then moves off it and lets go: no click.
void EnfoncerSansCliquer(const RECT& rc, const std::function<void()>& pendant)
{
    Souris(POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}, MOUSEEVENTF_LEFTDOWN);
    pendant();
    Souris(POINT{rc.right + 200, rc.bottom + 150}, MOUSEEVENTF_LEFTUP);
}

TEST(Accessibilite, LesBoutonsPlatsSontDesBoutonsDeWindows)
{
    ProgrammeLance p;
    for (int id : {IdBoutonCreer, IdBoutonQuitter}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Classe(p.Controle(id)), L"Button");
        const LONG style = GetWindowLongW(p.Controle(id), GWL_STYLE);
        EXPECT_EQ(style & WS_TABSTOP, 0) << "un bouton plat n'est pas un arrêt de tabulation";
        const LRESULT code = SendMessageW(p.Controle(id), WM_GETDLGCODE, 0, 0);
        EXPECT_TRUE(code & DLGC_BUTTON);
    }
}

TEST(Accessibilite, ChaqueControleEstNomme)
{
    const Com com;
    ProgrammeLance p;
    // The entries show once the default identification is unchecked.
    p.Cliquer(IdCheckBox1);
    ASSERT_TRUE(AttendreQue([&] { return IsWindowVisible(p.Controle(IdLabeledEdit1)) != FALSE; }));
    const std::vector<std::pair<int, std::wstring>> noms = {
        {IdBoutonCreer, L"Démarrer la configuration"},
        {IdBoutonQuitter, L"Quitter"},
        {IdCheckBox1, L"Identification par défaut"},
        {IdLabeledEdit1, L"Utilisateur :"},
        {IdLabeledEdit2, L"Mot de passe :"},
        {IdMemo1, L"Suivi de la configuration :"},
        {IdLogoFond, L"Logo Firebird"},
    };
    for (const auto& [id, nom] : noms) {
        SCOPED_TRACE(Utf8(nom));
        const Accessible a = Lire(p.Controle(id));
        ASSERT_TRUE(a.lu) << "pas d'objet accessible : " << std::hex << a.creation;
        EXPECT_EQ(a.nom, nom);
    }
    // Each label stands just before its control, the order a reader names them by.
    EXPECT_EQ(GetWindow(p.Controle(IdMemo1), GW_HWNDPREV), p.Controle(IdLegendeSuivi));
    EXPECT_EQ(GetWindow(p.Controle(IdLabeledEdit1), GW_HWNDPREV), p.Controle(IdLegendeUtilisateur));
    EXPECT_EQ(GetWindow(p.Controle(IdLabeledEdit2), GW_HWNDPREV), p.Controle(IdLegendeMotDePasse));
}

// A click presses a flat button without taking the focus, wherever it was.
TEST(Accessibilite, UnClicLaisseLeFocusOuIlEtait)
{
    ProgrammeLance p;
    ASSERT_TRUE(AttendreQue([&] { return p.Focus() == p.Controle(IdMemo1); }));
    p.Cliquer(IdBoutonCreer);
    ASSERT_TRUE(AttendreQue([&] { return !p.LignesDuSuivi().empty(); })) << "le clic n'a pas appuyé";
    EXPECT_EQ(p.Focus(), p.Controle(IdMemo1));

    p.Cliquer(IdCheckBox1);
    ASSERT_TRUE(AttendreQue([&] { return p.Focus() == p.Controle(IdCheckBox1); }));
    RECT quitter;
    GetWindowRect(p.Controle(IdBoutonQuitter), &quitter);
    // Held down, the button has the mouse captured, as a pressed button has; the focus stays.
    const auto capture = [&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(GetWindowThreadProcessId(p.fenetre(), nullptr), &info);
        return info.hwndCapture;
    };
    const auto etat = [&] { return SendMessageW(p.Controle(IdBoutonQuitter), BM_GETSTATE, 0, 0); };
    bool enfonce = false;
    LRESULT etatPendant = 0;
    HWND pendant = nullptr;
    EnfoncerSansCliquer(quitter, [&] {
        enfonce = AttendreQue([&] { return capture() == p.Controle(IdBoutonQuitter); }, std::chrono::seconds(5));
        etatPendant = etat();
        pendant = p.Focus();
    });
    EXPECT_TRUE(enfonce) << "le bouton n'a pas été enfoncé";
    EXPECT_TRUE(etatPendant & BST_PUSHED) << "le bouton enfoncé ne le dit pas";
    ASSERT_TRUE(AttendreQue([&] { return !(etat() & BST_PUSHED); })) << "le bouton relâché se dit encore enfoncé";
    EXPECT_EQ(pendant, p.Controle(IdCheckBox1)) << "le bouton enfoncé a pris le focus";
    ASSERT_TRUE(AttendreQue([&] { return p.Focus() == p.Controle(IdCheckBox1); }));
    EXPECT_TRUE(p.EnVie()) << "relâché hors du bouton, Quitter a quand même agi";
}

}  // namespace
