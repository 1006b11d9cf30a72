#include "ui/Unit1.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "provisioning/Conclusion.h"
#include "provisioning/Creation.h"
#include "ui/Identifiants.h"
#include "resources/Ressources.h"
#include "provisioning/SansSurveillance.h"
#include "ui/Disposition.h"
#include "windows/Texte.h"

namespace {

// The progress log over the lines of Memo1.
class SuiviMemo final : public Suivi {
public:
    explicit SuiviMemo(HWND memo) : memo_(memo) {}
    void Effacer() override { SetWindowTextW(memo_, L""); }
    void Ajouter(const std::string& ligne) override
    {
        const int fin = GetWindowTextLengthW(memo_);
        const std::wstring texte = (fin > 0 ? L"\r\n" : L"") + Utf16(ligne);
        SendMessageW(memo_, EM_SETSEL, fin, fin);
        SendMessageW(memo_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(texte.c_str()));
        // Back to the lines' start: a tool's long line would leave the view scrolled past the
        // beginning of every line after it.
        SendMessageW(memo_, WM_HSCROLL, SB_LEFT, 0);
    }

private:
    HWND memo_;
};

}  // namespace

TForm1::TForm1(HINSTANCE instance, PlateformeWindows& plateforme, std::optional<std::string> serveur)
    : instance_(instance), plateforme_(plateforme), serveur_(std::move(serveur)), fond_(CreateSolidBrush(Blanc))
{
}

HWND TForm1::Controle(int id) const
{
    const auto trouve = controles_.find(id);
    return trouve == controles_.end() ? nullptr : trouve->second;
}

std::wstring TForm1::Texte(int id) const
{
    return TexteDe(Controle(id));
}

LRESULT TForm1::Traiter(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        CreerControles();
        return 0;
    case WM_SIZE:
        DisposerBandes();
        return 0;
    case WM_DPICHANGED:
        ChangerDpi(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (focus && IsChild(hwnd(), focus))
                focus_ = focus;
            return 0;
        }
        [[fallthrough]];
    case WM_SETFOCUS:
        // The focus goes back where it was, Memo1 at first.
        SetFocus(focus_ && IsWindowVisible(focus_) ? focus_ : Controle(IdMemo1));
        return 0;
    case WM_SYSCOMMAND:
        // Minimising minimises the application, as its task-bar entry is the application's.
        if ((wParam & 0xFFF0) == SC_MINIMIZE && GetWindow(hwnd(), GW_OWNER)) {
            ShowWindow(GetWindow(hwnd(), GW_OWNER), SW_MINIMIZE);
            return 0;
        }
        return ParDefaut(message, wParam, lParam);
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
        return CouleurStatique(reinterpret_cast<HDC>(wParam));
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            for (const DescriptionControle& d : Disposition()) {
                if (d.id == LOWORD(wParam) && d.clic) {
                    (this->*d.clic)();
                    return 0;
                }
            }
        }
        return 0;
    case WM_SHOWWINDOW:
        if (wParam && !infoBulle_)
            PostMessageW(hwnd(), WM_APRES_AFFICHAGE, 0, 0);
        return ParDefaut(message, wParam, lParam);
    case WM_APRES_AFFICHAGE:
        if (!infoBulle_) {
            DonnerIcones();
            CreerBulles();
        }
        return 0;
    case WM_CLOSE:
        // Not destroyed under a run that is still on the stack: the loops end, then the program.
        if (enCours_) {
            PostQuitMessage(0);
            return 0;
        }
        return ParDefaut(message, wParam, lParam);
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return ParDefaut(message, wParam, lParam);
    }
}

std::wstring TForm1::TitreDeLApplication() const
{
    return TexteDe(GetWindow(hwnd(), GW_OWNER));
}

void TForm1::SignalerErreur(const std::string& message)
{
    MessageBoxW(hwnd(), Utf16(TexteErreur(message)).c_str(), TitreDeLApplication().c_str(), MB_OK | MB_ICONSTOP);
}

void TForm1::CheckBox1Click()
{
    const bool visibles = SendMessageW(Controle(IdCheckBox1), BM_GETCHECK, 0, 0) != BST_CHECKED;
    // The entries are the labels' companions: each shown or hidden with its label.
    for (const DescriptionControle& d : Disposition()) {
        if (!d.compagnon)
            continue;
        ShowWindow(Controle(d.id), visibles ? SW_SHOW : SW_HIDE);
        ShowWindow(Controle(d.compagnon), visibles ? SW_SHOW : SW_HIDE);
    }
}

// The whole run, within the press, as a modal dialog box runs within the command that shows it.
void TForm1::BoutonCreerClick()
{
    // One run at a time: a press during a run is not a second one.
    if (enCours_)
        return;
    struct EnCours {
        bool& drapeau;
        explicit EnCours(bool& d) : drapeau(d) { drapeau = true; }
        ~EnCours() { drapeau = false; }
    } enCours{enCours_};
    SuiviMemo suivi(Controle(IdMemo1));
    const bool parDefaut = SendMessageW(Controle(IdCheckBox1), BM_GETCHECK, 0, 0) == BST_CHECKED;
    std::wstring saisi = Texte(IdLabeledEdit2);
    std::string motDePasse;
    Utf8Dans(saisi, motDePasse);
    SecureZeroMemory(saisi.data(), saisi.size() * sizeof(wchar_t));
    const EffaceurSecret effaceur{motDePasse};
    Execution execution(plateforme_, *this, suivi, AucunReglageDonne());
    execution.instance = serveur_;
    unsigned long code = CodeErreurInattendue;
    try {
        code = DemarrerConfiguration(execution, parDefaut, Utf8(Texte(IdLabeledEdit1)), motDePasse);
    } catch (...) {
        // The error box says what; the log still ends with how the run came out.
        suivi.Ajouter(LigneConclusion(Operation::Configuration, code));
        throw;
    }
    if (!execution.abandonnee)
        suivi.Ajouter(LigneConclusion(Operation::Configuration, code));
}

// Waits as a modal dialog box does: the window repaints, moves and quits meanwhile, and the
// tool's output is taken as it comes, so that a chatty tool never blocks on a full pipe.
Attente TForm1::AttendreOutil()
{
    // No deadline: the operator may quit. Quitting ends the tool, and the program's loop too.
    std::optional<FinOutil> fin = plateforme_.AttendreOutil(std::chrono::milliseconds::max(),
                                                            [this] { return Patienter(std::chrono::milliseconds(0)); });
    if (!fin)
        return {};
    return {Attente::Genre::Terminee, std::move(*fin)};
}

// Lets the time pass as a modal box would, the window alive.
bool TForm1::Patienter(std::chrono::milliseconds duree)
{
    // What is already there is taken first: a zero duration answers the window between two
    // slices of a probe.
    const ULONGLONG fin = GetTickCount64() + static_cast<ULONGLONG>(duree.count());
    for (;;) {
        int code = 0;
        if (!TraiterMessages(hwnd(), code)) {
            PostQuitMessage(code);
            return false;
        }
        const ULONGLONG maintenant = GetTickCount64();
        if (maintenant >= fin)
            return true;
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(fin - maintenant), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

// The account exists with another password: with the operator's consent, it takes this run's.
bool TForm1::AccepterRemplacement()
{
    return MessageBoxW(hwnd(),
                       L"L'utilisateur TALV existe déjà sur ce serveur, avec un autre mot de passe que le mot de "
                       L"passe prévu.\r\n\r\n"
                       L"Lui donner le mot de passe prévu ? Les programmes qui se connectent avec l'ancien ne le "
                       L"pourront plus.",
                       TitreDeLApplication().c_str(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

void TForm1::BoutonQuitterClick()
{
    PostQuitMessage(0);
}
