/*
 * Paints and drives two child controls by hand: a panel with a fill, picture, text and bevel, and
 * a flat picture-and-text button laid over a system button. Both pass messages to TraiterPeinture,
 * which handles painting and the font and calls the control's own Peindre, so the screen and
 * WM_PRINTCLIENT share one drawing path. A click becomes a WM_COMMAND to the button's parent, and
 * a panel receiving one hands it to its own parent. The button draws from its pressed and hovered
 * flags, and a change to either repaints it whole.
 */
#include "ui/Controles.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <windowsx.h>

#include "windows/Proprietaires.h"
#include "windows/Systeme.h"

namespace {

const wchar_t ClassePanneau[] = L"TPanel";

// UxTheme is not one of Windows' Known DLLs: imported, it would be looked for beside the program
// first. Taken from System32 when first drawn.
bool StylesActifs()
{
    // Looked up once, on the first call. A null result counts as no styles, and the panel then
    // fills itself with its plain colour.
    static const auto actifs = FonctionSysteme<decltype(&IsAppThemed)>(L"uxtheme.dll", "IsAppThemed");
    return actifs && actifs();
}

// The parent is made to draw itself into this DC, through WM_PRINTCLIENT among others, which a
// Panneau parent answers in TraiterPeinture.
void PeindreFondDuParent(HWND hwnd, HDC dc, RECT& rc)
{
    static const auto peindre =
        FonctionSysteme<decltype(&DrawThemeParentBackground)>(L"uxtheme.dll", "DrawThemeParentBackground");
    if (peindre)
        peindre(hwnd, dc, &rc);
}

// Controls send these to their immediate parent, so a panel in between would otherwise swallow
// them.
bool PassePlusHaut(UINT message)
{
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
        return true;
    default:
        return false;
    }
}

}  // namespace

// True means handled, with the answer in resultat; false leaves the message to the caller's
// default.
bool ControlePeint::TraiterPeinture(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& resultat)
{
    resultat = 0;
    switch (message) {
    case WM_ERASEBKGND:
        resultat = 1;  // everything is painted in WM_PAINT
        return true;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd(), &ps);
        Peindre(dc);
        EndPaint(hwnd(), &ps);
        return true;
    }
    // The sender supplies the DC, so BeginPaint has no place here.
    case WM_PRINTCLIENT:
        Peindre(reinterpret_cast<HDC>(wParam));
        return true;
    case WM_SETFONT:
        // Only the handle is kept: the font must outlive its use here. The button's default
        // procedure never sees this message, so WM_GETFONT must be answered here too.
        police_ = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam))
            InvalidateRect(hwnd(), nullptr, TRUE);
        return true;
    case WM_GETFONT:
        resultat = reinterpret_cast<LRESULT>(police_);
        return true;
    default:
        return false;
    }
}

HWND Panneau::Creer(HINSTANCE instance, HWND parent, int id, const wchar_t* texte, DWORD style, const RECT& rc)
{
    EnregistrerClasse(instance, ClassePanneau, CS_HREDRAW | CS_VREDRAW, nullptr);
    // WS_EX_CONTROLPARENT lets Tab reach the controls inside, and WS_CLIPCHILDREN keeps the panel
    // from painting over them. WS_VISIBLE is not added, so it has to come in style.
    return CreateWindowExW(WS_EX_CONTROLPARENT, ClassePanneau, texte, WS_CHILD | WS_CLIPCHILDREN | style, rc.left,
                           rc.top, rc.right - rc.left, rc.bottom - rc.top, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, this);
}

LRESULT Panneau::Traiter(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The answer is returned as it comes, because for the WM_CTLCOLOR messages it is the brush to
    // use.
    if (PassePlusHaut(message))
        return SendMessageW(GetParent(hwnd()), message, wParam, lParam);
    LRESULT resultat = 0;
    if (TraiterPeinture(message, wParam, lParam, resultat))
        return resultat;
    switch (message) {
    case WM_THEMECHANGED:
        InvalidateRect(hwnd(), nullptr, TRUE);
        return 0;
    default:
        return ParDefaut(message, wParam, lParam);
    }
}

void Panneau::Peindre(HDC dc)
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    if (apparence_.fondDuParentAvecStyles && StylesActifs()) {
        PeindreFondDuParent(hwnd(), dc, rc);
    } else {
        // An opaque, empty text output fills the rectangle with the background colour, with no
        // brush to create or free.
        SetBkColor(dc, apparence_.fond);
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
    }
    if (apparence_.image) {
        DcMemoire memoire(CreateCompatibleDC(dc));
        // Declared after the memory DC, so destroyed before it.
        Selection selection(memoire.get(), apparence_.image);
        BITMAP bm{};
        GetObjectW(apparence_.image, sizeof bm, &bm);
        BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, memoire.get(), 0, 0, SRCCOPY);
    }
    // A picture's text is its accessible name, not a caption.
    const std::wstring texte = apparence_.image ? std::wstring() : TexteDe(hwnd());
    if (!texte.empty()) {
        Selection selectionPolice(dc, police() ? police() : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, apparence_.couleurTexte);
        RECT zone = rc;
        DrawTextW(dc, texte.c_str(), static_cast<int>(texte.size()), &zone,
                  DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    }
    // Drawn last, so that neither the fill nor the picture covers the edge.
    if (apparence_.biseau)
        DrawEdge(dc, &rc, BDR_RAISEDOUTER, BF_RECT);
}

HWND BoutonPlat::Creer(HINSTANCE instance, HWND parent, int id, const wchar_t* texte, const RECT& rc)
{
    // Not a tab stop: it never takes the focus.
    const HWND bouton = CreateWindowExW(0, WC_BUTTONW, texte, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_OWNERDRAW,
                                        rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, parent,
                                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    if (bouton)
        SousClasser(bouton);
    return bouton;
}

LRESULT BoutonPlat::Traiter(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    // Notifies at once, without the press and release the default would simulate.
    case BM_CLICK:
        Cliquer();
        return 0;
    case BM_GETSTATE:
        // The press and the hover are this subclass's own: say them as a button would, for
        // screen readers and whoever reads the button's state.
        return (ParDefaut(message, wParam, lParam) & ~(BST_PUSHED | BST_HOT)) | (enfonce_ ? BST_PUSHED : 0) |
               (survole_ ? BST_HOT : 0);
    case WM_MOUSEMOVE:
        Survoler(true);
        return 0;
    case WM_MOUSELEAVE:
        Survoler(false);
        return 0;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click; treating it as a press makes
    // both clicks count.
    case WM_LBUTTONDBLCLK:
        enfonce_ = true;
        // With the capture, a release outside the button still arrives here.
        SetCapture(hwnd());
        InvalidateRect(hwnd(), nullptr, TRUE);
        return 0;
    case WM_LBUTTONUP: {
        const bool clic = enfonce_ && GetCapture() == hwnd();
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT rc;
        GetClientRect(hwnd(), &rc);
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once: that case then
        // finds nothing pressed. For the same reason clic is computed earlier.
        enfonce_ = false;
        ReleaseCapture();
        InvalidateRect(hwnd(), nullptr, TRUE);
        // Releasing outside abandons the click; x = -5, read as signed, fails the test.
        if (clic && PtInRect(&rc, p))
            Cliquer();
        return 0;
    }
    // Losing the capture in mid-press cancels it, so a later release does not click.
    case WM_CAPTURECHANGED:
        if (enfonce_) {
            enfonce_ = false;
            InvalidateRect(hwnd(), nullptr, TRUE);
        }
        return 0;
    case WM_SETTEXT: {
        // The default stores the text first, since Peindre reads it back from the window.
        const LRESULT r = ParDefaut(message, wParam, lParam);
        InvalidateRect(hwnd(), nullptr, TRUE);
        return r;
    }
    default: {
        LRESULT resultat = 0;
        return TraiterPeinture(message, wParam, lParam, resultat) ? resultat : ParDefaut(message, wParam, lParam);
    }
    }
}

void BoutonPlat::Survoler(bool survole)
{
    // Mouse moves come in streams: only the first one arms the tracking and repaints. TME_LEAVE
    // serves once, so the next entry must arm it again.
    if (survole == survole_)
        return;
    survole_ = survole;
    if (survole) {
        TRACKMOUSEEVENT suivi{sizeof suivi, TME_LEAVE, hwnd(), 0};
        TrackMouseEvent(&suivi);
    }
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void BoutonPlat::Cliquer()
{
    // The handler may open a modal box or end the program: notify last.
    SendMessageW(GetParent(hwnd()), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd()), BN_CLICKED),
                 reinterpret_cast<LPARAM>(hwnd()));
}

void BoutonPlat::Peindre(HDC dc)
{
    RECT rc;
    GetClientRect(hwnd(), &rc);
    PeindreFondDuParent(hwnd(), dc, rc);
    if (enfonce_)
        DrawEdge(dc, &rc, BDR_SUNKENOUTER, BF_RECT);
    else if (survole_)
        DrawEdge(dc, &rc, BDR_RAISEDINNER, BF_RECT);

    const std::wstring texte = TexteDe(hwnd());
    Selection selectionPolice(dc, police() ? police() : GetStockObject(DEFAULT_GUI_FONT));
    RECT mesure{0, 0, 0, 0};
    // Measures without drawing. As in the final draw, DT_NOPREFIX is absent, so an & takes no
    // width in either.
    DrawTextW(dc, texte.c_str(), static_cast<int>(texte.size()), &mesure, DT_SINGLELINE | DT_CALCRECT);
    const int cote = Echelle(32, dpi_);
    const int ecart = Echelle(4, dpi_);
    const int decalage = enfonce_ ? 1 : 0;
    // Centres picture, gap and text as one block. With a side of 32, a gap of 4, a text of 50 and
    // a width of 120, x = (120 - 86) / 2 = 17, or 18 when pressed, and the text starts at 53. The
    // picture's place is kept even when there is none.
    const int x = (rc.right - (cote + ecart + mesure.right)) / 2 + decalage;

    if (image_) {
        DcMemoire memoire(CreateCompatibleDC(dc));
        Selection selection(memoire.get(), image_);
        BITMAP bm{};
        GetObjectW(image_, sizeof bm, &bm);
        // The bottom-left pixel's colour is the transparent one.
        const COLORREF transparente = GetPixel(memoire.get(), 0, bm.bmHeight - 1);
        GdiTransparentBlt(dc, x, (rc.bottom - cote) / 2 + decalage, cote, cote, memoire.get(), 0, 0, bm.bmWidth,
                          bm.bmHeight, transparente);
    }
    // Top and bottom move together, so the centred text shifts with the picture; the right edge
    // stays at the button's.
    RECT zoneTexte{x + cote + ecart, decalage, rc.right, rc.bottom + decalage};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextW(dc, texte.c_str(), static_cast<int>(texte.size()), &zoneTexte, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
}
