/*
 * Drives a program in another process from the outside, much as a user would, and reads back what
 * it shows. ProgrammeLance starts the process, waits for its main window and enters itself in a
 * shared list used for failure reports; its clicks, keys and focus changes first bring that window
 * to the front. The other process reacts in its own time, so windows, activation and focus are
 * awaited by repeating a check through AttendreQue. Dialog boxes are found by process id and
 * class: a wait returns a structure of handles, which the matching answer function then uses.
 * Icons are checked by comparing screen pixels with a drawing made here.
 */
#include "OutilsFenetre.h"

#include <commctrl.h>

#include <cstdio>
#include <stdexcept>

#include "Diagnostic.h"
#include "ui/Identifiants.h"
#include "OutilsTest.h"

namespace {

// Carries the criteria into ChercherFenetre and the result out of it; trouvee stays null when
// nothing matches.
struct Recherche {
    DWORD processId;
    const wchar_t* classe;
    HWND trouvee;
};

// Takes the first visible window of the process with exactly this class. A window created but not
// yet shown is passed over, so a wait built on this search also waits for it to appear. Returning
// FALSE ends the enumeration.
BOOL CALLBACK ChercherFenetre(HWND hwnd, LPARAM parametre)
{
    auto* recherche = reinterpret_cast<Recherche*>(parametre);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t classe[64];
    GetClassNameW(hwnd, classe, 64);
    if (pid == recherche->processId && IsWindowVisible(hwnd) && wcscmp(classe, recherche->classe) == 0) {
        recherche->trouvee = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Builds one key event, a press or a release. The scan code is filled in beside the virtual key so
// that the message the program receives looks like one from a keyboard.
INPUT Touche(WORD vk, bool enfoncee)
{
    INPUT entree{};
    entree.type = INPUT_KEYBOARD;
    entree.ki.wVk = vk;
    entree.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    entree.ki.dwFlags = enfoncee ? 0 : KEYEVENTF_KEYUP;
    return entree;
}

}  // namespace

// Null when no window matches. EnumWindows also returns FALSE when the callback stops it, so its
// result is not a sign of failure and only trouvee counts.
HWND FenetreDuProcessus(DWORD processId, const wchar_t* classe)
{
    Recherche recherche{processId, classe, nullptr};
    EnumWindows(ChercherFenetre, reinterpret_cast<LPARAM>(&recherche));
    return recherche.trouvee;
}

// The caller owns the returned bitmap and must call DeleteObject on it. Its pixel (0,0) is the
// screen's (rc.left, rc.top).
HBITMAP CopierEcran(const RECT& rc)
{
    HDC ecran = GetDC(nullptr);
    HDC memoire = CreateCompatibleDC(ecran);
    // Made compatible with the screen, not with the memory context: a new memory context holds a
    // monochrome bitmap, and a copy compatible with it would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(ecran, rc.right - rc.left, rc.bottom - rc.top);
    HGDIOBJ ancien = SelectObject(memoire, bitmap);
    BitBlt(memoire, 0, 0, rc.right - rc.left, rc.bottom - rc.top, ecran, rc.left, rc.top, SRCCOPY);
    // The bitmap must leave the context before it is returned: GetDIBits requires it unselected,
    // and Pixels selects it into a context of its own, while a bitmap can be in only one at a
    // time.
    SelectObject(memoire, ancien);
    DeleteDC(memoire);
    ReleaseDC(nullptr, ecran);
    return bitmap;
}

// Reads the text by messages because GetWindowText does not fetch the text of a control in another
// process. Each message waits at most 5 s; if the window does not answer, the counts stay at zero
// and the result is empty.
std::wstring TexteFenetre(HWND hwnd)
{
    DWORD_PTR longueur = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &longueur);
    // One more character for the terminator that WM_GETTEXT writes; the count it returns leaves
    // the terminator out, hence the resize below.
    std::wstring texte(longueur + 1, L'\0');
    DWORD_PTR copie = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, texte.size(), reinterpret_cast<LPARAM>(texte.data()), SMTO_ABORTIFHUNG,
                        5000, &copie);
    texte.resize(copie);
    return texte;
}

// Returns null if no box appears before the wait runs out, so the caller has to check.
HWND AttendreBoiteDeMessage(DWORD processId)
{
    HWND boite = nullptr;
    AttendreQue([&] { return (boite = FenetreDuProcessus(processId, L"#32770")) != nullptr; });
    return boite;
}

// An empty exe means CreationTALV.exe two folders above the tests' own. The path is quoted because
// it may contain spaces. Throws when the process does not start or its window does not appear.
ProgrammeLance::ProgrammeLance(const std::filesystem::path& exe, const std::wstring& arguments)
    : processus_(L"\"" + (exe.empty() ? RepertoireDesTests().parent_path().parent_path() / L"CreationTALV.exe" : exe).wstring() +
                 L"\"" + (arguments.empty() ? L"" : L" " + arguments))
{
    if (!processus_.Demarre())
        throw std::runtime_error("CreationTALV.exe ne démarre pas : " + processus_.Erreur());
    // An idle process may not have shown its main window yet, so this wait alone is not enough and
    // the search below follows it.
    WaitForInputIdle(processus_.Poignee(), 30000);
    AttendreQue([&] { return (fenetre_ = FenetreDuProcessus(processus_.Id(), L"TForm1")) != nullptr; });
    if (!fenetre_)
        throw std::runtime_error("la fenêtre de CreationTALV.exe n'apparaît pas ; le programme : " + processus_.Etat());
    // Registered last: if the constructor throws, the destructor does not run, and an earlier
    // entry would be left dangling in the list.
    Programmes().push_back(this);
}

// The body runs before the members are destroyed, so the entry is gone from the list before
// processus_ is, and EtatDesProgrammes does not read a dead object.
ProgrammeLance::~ProgrammeLance()
{
    std::erase(Programmes(), this);
}

// The list does not own its programs. Being local to the function, it is created at first use,
// whatever the order in which other files initialize their globals.
std::vector<const ProgrammeLance*>& ProgrammeLance::Programmes()
{
    static std::vector<const ProgrammeLance*> programmes;
    return programmes;
}

std::string ProgrammeLance::EtatDesProgrammes()
{
    std::string texte;
    for (const ProgrammeLance* programme : Programmes())
        texte += "CreationTALV.exe, processus " + std::to_string(programme->ProcessId()) + " : " +
                 programme->processus_.Etat() + "\n";
    return texte;
}

struct ChercheControle {
    int id;
    HWND trouve;
};

// Stops at the first descendant with the wanted identifier.
static BOOL CALLBACK ChercherControle(HWND hwnd, LPARAM parametre)
{
    auto* cherche = reinterpret_cast<ChercheControle*>(parametre);
    if (GetDlgCtrlID(hwnd) != cherche->id)
        return TRUE;
    cherche->trouve = hwnd;
    return FALSE;
}

// EnumChildWindows also visits the children of children, so a control placed inside a panel is
// found, which GetDlgItem would not do. Null when no control has the identifier.
HWND ProgrammeLance::Controle(int id) const
{
    ChercheControle cherche{id, nullptr};
    EnumChildWindows(fenetre_, ChercherControle, reinterpret_cast<LPARAM>(&cherche));
    return cherche.trouve;
}

// GetFocus answers only for the calling thread's input, so the focus is read from the state of the
// thread that owns the window. The zeroed structure makes a failed call return null.
HWND ProgrammeLance::Focus() const
{
    GUITHREADINFO info{};
    // GetGUIThreadInfo fails unless the size is set first.
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(fenetre_, nullptr), &info);
    return info.hwndFocus;
}

// Splits the text at each CR LF and keeps empty lines inside it: "a\r\n\r\nb" gives "a", "" and
// "b". A final break adds no line: after "a\r\n" debut is 3, the text's size, and the loop ends
// with "a" alone.
std::vector<std::wstring> ProgrammeLance::LignesDuSuivi() const
{
    const std::wstring texte = TexteFenetre(Controle(IdMemo1));
    std::vector<std::wstring> lignes;
    size_t debut = 0;
    while (debut < texte.size()) {
        const size_t fin = texte.find(L"\r\n", debut);
        lignes.push_back(texte.substr(debut, fin == std::wstring::npos ? std::wstring::npos : fin - debut));
        if (fin == std::wstring::npos)
            break;
        debut = fin + 2;
    }
    return lignes;
}

RECT ProgrammeLance::Rectangle(int id) const
{
    RECT rc;
    GetWindowRect(Controle(id), &rc);
    // A RECT is laid out as two points, so both corners are converted together from screen
    // coordinates to the main window's client area.
    MapWindowPoints(nullptr, fenetre_, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

bool ProgrammeLance::EnVie() const
{
    return processus_.EnVie();
}

// Waits up to 30 s for the process to end; code is written only when the result is true.
bool ProgrammeLance::AttendreFin(DWORD& code) const
{
    unsigned long sortie = 0;
    if (!processus_.Attendre(sortie, std::chrono::seconds(30)))
        return false;
    code = sortie;
    return true;
}

void ProgrammeLance::AuPremierPlan() const
{
    // Foreground for the system, and activation handled by the program's own thread.
    const auto actif = [&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(GetWindowThreadProcessId(fenetre_, nullptr), &info);
        // The focus is part of the condition because keys go to the focused window: being in front
        // without a focus is not enough for typing.
        return GetForegroundWindow() == fenetre_ && info.hwndActive == fenetre_ && info.hwndFocus != nullptr;
    };
    if (!actif())
        SetForegroundWindow(fenetre_);
    AttendreQue(actif, std::chrono::seconds(10));
}

// Returns TRUE even after a hit, so that one pass closes every visible tooltip of the process. The
// process id travels by value in the parameter.
static BOOL CALLBACK FermerInfoBulle(HWND hwnd, LPARAM processId)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t classe[64];
    GetClassNameW(hwnd, classe, 64);
    if (pid == static_cast<DWORD>(processId) && wcscmp(classe, TOOLTIPS_CLASSW) == 0 && IsWindowVisible(hwnd))
        SendMessageW(hwnd, TTM_POP, 0, 0);
    return TRUE;
}

void ProgrammeLance::Cliquer(int id) const
{
    AuPremierPlan();
    const HWND controle = Controle(id);
    RECT rc;
    GetWindowRect(controle, &rc);
    const POINT centre{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    SetCursorPos(centre.x, centre.y);
    // A tooltip left by the previous click may stand over the target: a hand would move it away.
    AttendreQue([&] {
        // Done again at each try, since a tooltip may also appear while waiting, now that the
        // pointer rests on the control.
        EnumWindows(FermerInfoBulle, static_cast<LPARAM>(processus_.Id()));
        return WindowFromPoint(centre) == controle;
    }, std::chrono::seconds(10));
    // Press, see the press taken (the control holds the mouse), then release, as a hand does: a
    // press that the program does not take fails here, and says so, instead of a release that
    // lands elsewhere.
    Souris(centre, MOUSEEVENTF_LEFTDOWN);
    const bool pris = AttendreQue([&] { return MontreLAppui(controle); }, std::chrono::seconds(10));
    if (!pris) {
        // The state as it is now, before the release and before the program is ended.
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(GetWindowThreadProcessId(fenetre_, nullptr), &info);
        DWORD_PTR etat = 0;
        // Sent with a time limit, because a program that missed the press may also have stopped
        // answering messages.
        SendMessageTimeoutW(controle, BM_GETSTATE, 0, 0, SMTO_ABORTIFHUNG, 5000, &etat);
        char details[256];
        std::snprintf(details, sizeof details,
                      "fenêtre active du programme %p, focus %p, capture %p, contrôle %p, BM_GETSTATE 0x%lX, "
                      "sous le centre (%ld,%ld) : %p\n",
                      static_cast<void*>(info.hwndActive), static_cast<void*>(info.hwndFocus),
                      static_cast<void*>(info.hwndCapture), static_cast<void*>(controle),
                      static_cast<unsigned long>(etat), centre.x, centre.y, static_cast<void*>(WindowFromPoint(centre)));
        const std::string rapport = details + Diagnostiquer("clic-" + std::to_string(id));
        // Let go away from any control, so that the next test starts with the button up.
        Souris(POINT{rc.right + 300, rc.bottom + 200}, MOUSEEVENTF_LEFTUP);
        throw std::runtime_error("le contrôle " + std::to_string(id) +
                                 " ne montre pas l'appui du bouton de la souris après 10 s ; le programme : " +
                                 processus_.Etat() + "\n" + rapport);
    }
    Souris(centre, MOUSEEVENTF_LEFTUP);
}

bool ProgrammeLance::MontreLAppui(HWND controle) const
{
    // A button or an entry takes the mouse's capture as it is pressed: read in the system's own
    // state, without a message that the program would have to answer in the middle of it.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(fenetre_, nullptr), &info) && info.hwndCapture == controle;
}

// Without a button flag this would be a plain move; the point is given in screen pixels.
void Souris(POINT point, DWORD bouton)
{
    // The move and the button in one input, so that the button acts where the pointer is.
    INPUT entree{};
    entree.type = INPUT_MOUSE;
    // Absolute positions run from 0 to 65535 across the primary screen, so the last pixel must map
    // to 65535: at a width of 1920, x = 1919 gives 65535 and x = 960 gives 32785 after rounding.
    entree.mi.dx = MulDiv(point.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    entree.mi.dy = MulDiv(point.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    entree.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | bouton;
    SendInput(1, &entree, sizeof entree);
}

void ProgrammeLance::Touches(const std::vector<std::pair<WORD, bool>>& touches) const
{
    AuPremierPlan();
    EnvoyerTouches(touches);
}

// Sends keys to whichever window has the focus, without bringing the program's main window forward
// as Touches does. All events go in one SendInput call, so that no other input can slip between
// them.
void EnvoyerTouches(const std::vector<std::pair<WORD, bool>>& touches)
{
    std::vector<INPUT> entrees;
    for (const auto& [vk, enfoncee] : touches)
        entrees.push_back(Touche(vk, enfoncee));
    SendInput(static_cast<UINT>(entrees.size()), entrees.data(), sizeof(INPUT));
}

void ProgrammeLance::AppuyerSur(WORD touche) const
{
    Touches({{touche, true}, {touche, false}});
}

void ProgrammeLance::AppuyerAvecAlt(WORD touche) const
{
    // Alt goes down first and up last, so the key is pressed and released while Alt is held, as
    // for a menu or button shortcut.
    Touches({{VK_MENU, true}, {touche, true}, {touche, false}, {VK_MENU, false}});
}

// Types characters rather than keys, so the result does not depend on the keyboard layout. Each
// UTF-16 unit gets a press and a release; a character outside the basic plane goes as its two
// surrogates.
void ProgrammeLance::Taper(const std::wstring& texte) const
{
    AuPremierPlan();
    std::vector<INPUT> entrees;
    for (wchar_t c : texte) {
        for (bool enfoncee : {true, false}) {
            INPUT entree{};
            entree.type = INPUT_KEYBOARD;
            // With KEYEVENTF_UNICODE the scan code field holds the character, and the virtual key
            // must stay zero.
            entree.ki.wScan = c;
            entree.ki.dwFlags = KEYEVENTF_UNICODE | (enfoncee ? 0 : KEYEVENTF_KEYUP);
            entrees.push_back(entree);
        }
    }
    SendInput(static_cast<UINT>(entrees.size()), entrees.data(), sizeof(INPUT));
}

void ProgrammeLance::DonnerFocus(int id) const
{
    AuPremierPlan();
    // The focus of another thread can be set only from its own input context.
    const DWORD sien = GetWindowThreadProcessId(fenetre_, nullptr);
    AttachThreadInput(GetCurrentThreadId(), sien, TRUE);
    SetFocus(Controle(id));
    // Detached at once: while attached, the two threads share their input state, and one that
    // stops responding could hold up the other.
    AttachThreadInput(GetCurrentThreadId(), sien, FALSE);
    AttendreQue([&] { return Focus() == Controle(id); }, std::chrono::seconds(10));
}

namespace {

// Reads the pixels row by row from the top, so pixel (x, y) is at index y * l + x. The bitmap must
// not be selected in another context.
std::vector<COLORREF> Pixels(HBITMAP bitmap, int l, int h)
{
    HDC memoire = CreateCompatibleDC(nullptr);
    HGDIOBJ ancien = SelectObject(memoire, bitmap);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < l; ++x)
            pixels.push_back(GetPixel(memoire, x, y));
    SelectObject(memoire, ancien);
    DeleteDC(memoire);
    return pixels;
}

// The icon drawn on a plain colour at the rectangle's size.
std::vector<COLORREF> Dessiner(const RECT& rc, HICON icone, COLORREF fond)
{
    const int l = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    HDC ecran = GetDC(nullptr);
    HDC memoire = CreateCompatibleDC(ecran);
    HBITMAP bitmap = CreateCompatibleBitmap(ecran, l, h);
    HGDIOBJ ancien = SelectObject(memoire, bitmap);
    HBRUSH pinceau = CreateSolidBrush(fond);
    RECT tout{0, 0, l, h};
    FillRect(memoire, &tout, pinceau);
    DeleteObject(pinceau);
    // DI_NORMAL draws with the icon's mask, so its transparent parts keep the background filled in
    // just before.
    DrawIconEx(memoire, 0, 0, icone, l, h, 0, nullptr, DI_NORMAL);
    SelectObject(memoire, ancien);
    DeleteDC(memoire);
    ReleaseDC(nullptr, ecran);
    // Pixels selects the bitmap into its own context, which works only because it was taken out of
    // this one above.
    std::vector<COLORREF> pixels = Pixels(bitmap, l, h);
    DeleteObject(bitmap);
    return pixels;
}

}  // namespace

// Compares exactly, pixel by pixel. The background colour is read from the control's top left
// pixel, so the icon has to be transparent there and the control's ground plain. The control must
// also be uncovered, since the copy comes from the screen. An empty rectangle gives false.
bool AfficheIcone(HWND controle, HICON icone)
{
    RECT rc;
    GetWindowRect(controle, &rc);
    HBITMAP copie = CopierEcran(rc);
    const std::vector<COLORREF> affiches = Pixels(copie, rc.right - rc.left, rc.bottom - rc.top);
    DeleteObject(copie);
    return !affiches.empty() && affiches == Dessiner(rc, icone, affiches.front());
}

namespace {

struct Enfants {
    std::vector<HWND> fenetres;
};

// Collects instead of examining, so the callers can loop over all descendants with ordinary code.
BOOL CALLBACK AjouterEnfant(HWND hwnd, LPARAM parametre)
{
    reinterpret_cast<Enfants*>(parametre)->fenetres.push_back(hwnd);
    return TRUE;
}

std::wstring Classe(HWND hwnd)
{
    wchar_t classe[64] = {};
    GetClassNameW(hwnd, classe, 64);
    return classe;
}

}  // namespace

// When the wait runs out, what the last try found is returned as it is, so motDePasse may be null.
Demande AttendreDemande(DWORD processId)
{
    Demande demande;
    // The prompt is ready once its password entry exists.
    AttendreQue([&] {
        // Each try starts afresh, so that handles from a dialog since closed or only half built do
        // not mix with new ones.
        demande = {};
        demande.dialogue = FenetreDuProcessus(processId, L"#32770");
        if (!demande.dialogue)
            return false;
        Enfants enfants;
        EnumChildWindows(demande.dialogue, AjouterEnfant, reinterpret_cast<LPARAM>(&enfants));
        for (HWND enfant : enfants.fenetres) {
            const std::wstring classe = Classe(enfant);
            const LONG style = GetWindowLongW(enfant, GWL_STYLE);
            // The password entry is tested first because it is an Edit too: the last branch takes
            // a filled Edit for the user name and would otherwise claim it.
            if (_wcsicmp(classe.c_str(), L"Edit") == 0 && (style & ES_PASSWORD)) {
                demande.motDePasse = enfant;
            } else if (_wcsicmp(classe.c_str(), L"Static") == 0 && TexteFenetre(enfant).rfind(L"Le réglage", 0) == 0) {
                demande.message = TexteFenetre(enfant);
            } else if (_wcsicmp(classe.c_str(), L"Edit") == 0 && !TexteFenetre(enfant).empty()) {
                demande.utilisateur = TexteFenetre(enfant);
                demande.champUtilisateur = enfant;
            }
        }
        demande.titre = TexteFenetre(demande.dialogue);
        return demande.motDePasse != nullptr && IsWindowVisible(demande.dialogue);
    });
    return demande;
}

// The text is sent, so it is in place before the button's command is handled. The command is
// posted, so this call does not wait for whatever the dialog does on OK.
void Repondre(const Demande& demande, const std::wstring& motDePasse)
{
    SendMessageW(demande.motDePasse, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(motDePasse.c_str()));
    PostMessageW(demande.dialogue, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(demande.dialogue, IDOK)));
}

void Annuler(const Demande& demande)
{
    PostMessageW(demande.dialogue, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(demande.dialogue, IDCANCEL)));
}

// Waits at most delai. If no question came, the result has a null boite and its other members are
// left unread.
Question AttendreQuestion(DWORD processId, std::chrono::milliseconds delai)
{
    Question question;
    AttendreQue([&] {
        const HWND boite = FenetreDuProcessus(processId, L"#32770");
        // Message boxes and other dialogs share this class; having both a Yes and a No button is
        // what marks a question.
        if (!boite || !GetDlgItem(boite, IDYES) || !GetDlgItem(boite, IDNO))
            return false;
        question.boite = boite;
        return true;
    }, delai);
    if (!question.boite)
        return question;
    question.titre = TexteFenetre(question.boite);
    question.texte = TexteFenetre(GetDlgItem(question.boite, 0xFFFF));
    question.proprietaire = GetWindow(question.boite, GW_OWNER);
    Enfants enfants;
    EnumChildWindows(question.boite, AjouterEnfant, reinterpret_cast<LPARAM>(&enfants));
    for (HWND enfant : enfants.fenetres) {
        // The type of a static control is a value in the low style bits, not a flag, so it is
        // masked out before being compared.
        if (_wcsicmp(Classe(enfant).c_str(), L"Static") == 0 && (GetWindowLongW(enfant, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            question.icone = enfant;
    }
    // The low four bits hold the button's type, as with statics: a style of 0x50010001 leaves 1,
    // BS_DEFPUSHBUTTON, and so the No button is the default.
    question.nonParDefaut = (GetWindowLongW(GetDlgItem(question.boite, IDNO), GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
    return question;
}

// Posts the command that a click on the button would give, the identifier in the low word and the
// notification in the high one, and returns without waiting for the box to close.
void RepondreQuestion(const Question& question, bool oui)
{
    const int bouton = oui ? IDYES : IDNO;
    PostMessageW(question.boite, WM_COMMAND, MAKEWPARAM(bouton, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(question.boite, bouton)));
}
