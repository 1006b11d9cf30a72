// The window created in the test's own process: what another process cannot read (tooltip
// texts, fonts) and what Wine never sends (WM_DPICHANGED).
#include <windows.h>
#include <commctrl.h>

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "ui/Identifiants.h"
#include "windows/PlateformeWindows.h"
#include "ui/Unit1.h"

namespace {

// Creates the real form inside the test process and questions its windows by handle and message.
// The fixture builds a new form for each test without showing it; the tests that need what comes
// with display show it themselves and empty the message queue before looking. Controls are found
// by id through the panels that hold them, the tooltip window by enumerating the thread's windows:
// the callback takes the owner from this structure and leaves the window found in it.
struct ChercheBulle {
    HWND proprietaire;
    HWND trouve;
};

// The thread may own other tooltip windows, so both the class and the owner must match. Returning
// TRUE carries the enumeration to its end.
BOOL CALLBACK ChercherBulle(HWND hwnd, LPARAM parametre)
{
    auto* cherche = reinterpret_cast<ChercheBulle*>(parametre);
    wchar_t classe[64];
    GetClassNameW(hwnd, classe, 64);
    if (wcscmp(classe, TOOLTIPS_CLASSW) == 0 && GetWindow(hwnd, GW_OWNER) == cherche->proprietaire)
        cherche->trouve = hwnd;
    return TRUE;
}

class FenetreInterne : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The common control classes, tooltips included, are registered before the form creates
        // its windows.
        INITCOMMONCONTROLSEX controles{sizeof controles, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controles);
        form.Creer(nullptr);
        ASSERT_NE(form.hwnd(), nullptr);
    }
    void TearDown() override { DestroyWindow(form.hwnd()); }

    // GetDlgItem sees only direct children, so the two panels are searched before the form itself.
    // The result is null when none of the three has the id.
    HWND Controle(int id) const
    {
        for (HWND panneau : {GetDlgItem(form.hwnd(), IdPanelMilieu), GetDlgItem(form.hwnd(), IdPanelBas)}) {
            if (HWND c = GetDlgItem(panneau, id))
                return c;
        }
        return GetDlgItem(form.hwnd(), id);
    }

    HWND InfoBulle() const
    {
        ChercheBulle cherche{form.hwnd(), nullptr};
        EnumThreadWindows(GetCurrentThreadId(), ChercherBulle, reinterpret_cast<LPARAM>(&cherche));
        return cherche.trouve;
    }

    LOGFONTW Police(int id) const
    {
        // Zeroed, so that a control with no font set gives an empty name and a height of 0, which
        // match no expected font.
        LOGFONTW lf{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Controle(id), WM_GETFONT, 0, 0)), sizeof lf, &lf);
        return lf;
    }

    // Declared before the form, which receives it: members are built in this order and destroyed
    // in the reverse one.
    PlateformeWindows plateforme;
    TForm1 form{GetModuleHandleW(nullptr), plateforme};
};

TEST_F(FenetreInterne, UneInfoBulleParControleQuiEnNommeUne)
{
    // The tooltips are made once the window shows.
    EXPECT_EQ(InfoBulle(), nullptr);
    ShowWindow(form.hwnd(), SW_SHOWNA);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    const HWND bulle = InfoBulle();
    ASSERT_NE(bulle, nullptr);
    std::map<int, std::wstring> bulles;
    const int nombre = static_cast<int>(SendMessageW(bulle, TTM_GETTOOLCOUNT, 0, 0));
    for (int i = 0; i < nombre; ++i) {
        wchar_t texte[256] = {};
        TTTOOLINFOW outil{};
        outil.cbSize = sizeof outil;
        outil.lpszText = texte;
        ASSERT_TRUE(SendMessageW(bulle, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(&outil)));
        // uId is the control's window handle here, turned back into its id to compare with the
        // table below.
        bulles[GetDlgCtrlID(reinterpret_cast<HWND>(outil.uId))] = texte;
    }
    const std::map<int, std::wstring> attendues = {
        {IdCheckBox1, L"Laisser coché par défaut"},
        {IdLabeledEdit1, L"Entrer le nom d'utilisateur Firebird"},
        {IdLabeledEdit2, L"Entrer le mot de passe Firebird"},
        {IdBoutonCreer, L"Effectuer la configuration"},
        {IdBoutonQuitter, L"Quitter"},
    };
    EXPECT_EQ(bulles, attendues);
}

// The frame's icons come once the window shows, the small one at the system's small size.
TEST_F(FenetreInterne, LesIconesDuCadreApresLAffichage)
{
    EXPECT_EQ(SendMessageW(form.hwnd(), WM_GETICON, ICON_BIG, 0), 0);
    ShowWindow(form.hwnd(), SW_SHOWNA);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    ASSERT_NE(SendMessageW(form.hwnd(), WM_GETICON, ICON_BIG, 0), 0);
    const auto petite = reinterpret_cast<HICON>(SendMessageW(form.hwnd(), WM_GETICON, ICON_SMALL, 0));
    ASSERT_NE(petite, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(petite, &info));
    BITMAP image{};
    // GetIconInfo hands over copies of the bitmaps, to be deleted here. An icon without a colour
    // bitmap has only its mask, of the same width.
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof image, &image);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_EQ(image.bmWidth, GetSystemMetricsForDpi(SM_CXSMICON, GetDpiForWindow(form.hwnd())));
}

TEST_F(FenetreInterne, PolicesDeLaDisposition)
{
    struct Attendue {
        int id;
        const wchar_t* nom;
        LONG hauteur;
        LONG graisse;
    };
    // A negative height asks for that character height rather than a cell height; these are the
    // values at 96 DPI.
    for (const Attendue& a : {Attendue{IdPanel1, L"Arial", -19, FW_BOLD},
                              Attendue{IdLegendeUtilisateur, L"Trebuchet MS", -13, FW_BOLD},
                              Attendue{IdLegendeMotDePasse, L"Trebuchet MS", -13, FW_BOLD},
                              Attendue{IdBoutonCreer, L"Tahoma", -13, FW_BOLD},
                              Attendue{IdBoutonQuitter, L"Tahoma", -13, FW_NORMAL},
                              Attendue{IdMemo1, L"Tahoma", -13, FW_NORMAL},
                              Attendue{IdCheckBox1, L"Tahoma", -13, FW_NORMAL}}) {
        const LOGFONTW lf = Police(a.id);
        EXPECT_STREQ(lf.lfFaceName, a.nom) << a.id;
        EXPECT_EQ(lf.lfHeight, a.hauteur) << a.id;
        EXPECT_EQ(lf.lfWeight, a.graisse) << a.id;
    }
}

TEST_F(FenetreInterne, WmDpiChangedMetToutALEchelle)
{
    RECT propose{100, 100, 100 + 1400, 100 + 900};
    SendMessageW(form.hwnd(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&propose));
    RECT fenetre;
    GetWindowRect(form.hwnd(), &fenetre);
    EXPECT_TRUE(EqualRect(&fenetre, &propose));
    // MulDiv rounds to the nearest: 13 at 144 DPI is 19.5, so 20, and 19 is 28.5, so 29.
    EXPECT_EQ(Police(IdMemo1).lfHeight, -MulDiv(13, 144, 96));
    EXPECT_EQ(Police(IdPanel1).lfHeight, -MulDiv(19, 144, 96));
    RECT memo;
    GetWindowRect(Controle(IdMemo1), &memo);
    // From screen coordinates to the panel's own, a rectangle being passed as two points.
    MapWindowPoints(nullptr, GetDlgItem(form.hwnd(), IdPanelMilieu), reinterpret_cast<POINT*>(&memo), 2);
    // Left 300, top 341, right 1262, bottom 578. The left edge and the height of 237 are given
    // directly for this window size; the top and the width are scaled.
    const RECT attendu{300, MulDiv(227, 144, 96), 300 + MulDiv(641, 144, 96), MulDiv(227, 144, 96) + 237};
    EXPECT_TRUE(EqualRect(&memo, &attendu)) << memo.left << "," << memo.top << "," << memo.right << "," << memo.bottom;
    RECT titre;
    GetWindowRect(GetDlgItem(form.hwnd(), IdPanel1), &titre);
    EXPECT_EQ(titre.bottom - titre.top, MulDiv(41, 144, 96));
}

}  // namespace
