#include "ui/Unit1.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "provisioning/Conclusion.h"
#include "provisioning/Creation.h"
#include "ui/Identifiants.h"
#include "resources/Ressources.h"
#include "provisioning/SansSurveillance.h"
#include "windows/Texte.h"

namespace {

enum class Genre { Panneau, Image, CaseACocher, Saisie, Etiquette, BoutonPlat, Journal };
enum class Ancrage { Aucun, Haut, Remplir, Bas };

// One control of the window, in 96-DPI pixels relative to its parent. The table's order is
// the creation order, hence the tab order within each parent.
struct DescriptionControle {
    int id;
    const wchar_t* nom;
    Genre genre;
    int parent = 0;  // 0: the form itself
    int x = 0, y = 0, largeur = 0, hauteur = 0;
    Ancrage ancrage = Ancrage::Aucun;
    const wchar_t* texte = L"";
    TForm1::PoliceControle police = TForm1::PoliceDefaut;
    const wchar_t* bulle = nullptr;
    DWORD style = WS_VISIBLE;
    Panneau::Apparence apparence = {};
    int image = 0;
    int compagnon = 0;  // a caption label shows and hides with this entry
    void (TForm1::*clic)() = nullptr;
};

const COLORREF Blanc = RGB(255, 255, 255);

const DescriptionControle Disposition[] = {
    {.id = IdPanelMilieu, .nom = L"PanelMilieu", .genre = Genre::Panneau, .y = 41, .largeur = 858, .hauteur = 406,
     .ancrage = Ancrage::Remplir, .apparence = {.fond = Blanc}},
    {.id = IdPanelBas, .nom = L"PanelBas", .genre = Genre::Panneau, .y = 447, .largeur = 858, .hauteur = 54,
     .ancrage = Ancrage::Bas,
     .apparence = {.fond = RGB(199, 224, 250), .fondDuParentAvecStyles = true, .biseau = true}},
    {.id = IdPanel1, .nom = L"Panel1", .genre = Genre::Panneau, .largeur = 858, .hauteur = 41,
     .ancrage = Ancrage::Haut, .texte = L" Configuration du serveur de base de données Firebird",
     .police = TForm1::PoliceTitre, .apparence = {.fond = RGB(160, 160, 164), .couleurTexte = Blanc}},

    // Just before Memo1 in the z-order, so that screen readers name the log by it; not a tab
    // stop, so Memo1 stays the first control to take the focus.
    {.id = IdLegendeSuivi, .nom = L"LegendeSuivi", .genre = Genre::Etiquette, .parent = IdPanelMilieu, .x = 200,
     .y = 205, .largeur = 146, .hauteur = 16, .texte = L"Suivi de la configuration :"},
    {.id = IdMemo1, .nom = L"Memo1", .genre = Genre::Journal, .parent = IdPanelMilieu, .x = 200, .y = 227,
     .largeur = 641, .hauteur = 158, .style = WS_VISIBLE | WS_TABSTOP},
    {.id = IdCheckBox1, .nom = L"CheckBox1", .genre = Genre::CaseACocher, .parent = IdPanelMilieu, .x = 200, .y = 6,
     .largeur = 169, .hauteur = 17, .texte = L"Identification par défaut", .bulle = L"Laisser coché par défaut",
     .style = WS_VISIBLE | WS_TABSTOP, .clic = &TForm1::CheckBox1Click},
    {.id = IdLegendeUtilisateur, .nom = L"LabeledEdit1.EditLabel", .genre = Genre::Etiquette,
     .parent = IdPanelMilieu, .x = 384, .y = 7, .largeur = 74, .hauteur = 18, .texte = L"Utilisateur :",
     .police = TForm1::PoliceLegende, .style = 0, .compagnon = IdLabeledEdit1},
    {.id = IdLabeledEdit1, .nom = L"LabeledEdit1", .genre = Genre::Saisie, .parent = IdPanelMilieu, .x = 384,
     .y = 28, .largeur = 193, .hauteur = 24, .bulle = L"Entrer le nom d'utilisateur Firebird",
     .style = WS_TABSTOP},
    {.id = IdLegendeMotDePasse, .nom = L"LabeledEdit2.EditLabel", .genre = Genre::Etiquette,
     .parent = IdPanelMilieu, .x = 384, .y = 60, .largeur = 88, .hauteur = 18, .texte = L"Mot de passe :",
     .police = TForm1::PoliceLegende, .style = 0, .compagnon = IdLabeledEdit2},
    {.id = IdLabeledEdit2, .nom = L"LabeledEdit2", .genre = Genre::Saisie, .parent = IdPanelMilieu, .x = 384,
     .y = 81, .largeur = 193, .hauteur = 24, .bulle = L"Entrer le mot de passe Firebird",
     .style = WS_TABSTOP | ES_PASSWORD},
    {.id = IdLogoFond, .nom = L"LogoFond", .genre = Genre::Image, .parent = IdPanelMilieu, .x = 15, .y = 6,
     .largeur = 138, .hauteur = 125, .texte = L"Logo Firebird", .apparence = {.fond = Blanc}, .image = IDB_LOGO},
    {.id = IdBoutonCreer, .nom = L"BoutonCreer", .genre = Genre::BoutonPlat, .parent = IdPanelMilieu, .x = 200,
     .y = 142, .largeur = 209, .hauteur = 33, .texte = L"&Démarrer la configuration", .police = TForm1::PoliceGras,
     .bulle = L"Effectuer la configuration", .image = IDB_ENGRENAGE, .clic = &TForm1::BoutonCreerClick},

    {.id = IdBoutonQuitter, .nom = L"BoutonQuitter", .genre = Genre::BoutonPlat, .parent = IdPanelBas, .x = 40,
     .y = 10, .largeur = 113, .hauteur = 33, .texte = L"&Quitter", .bulle = L"Quitter", .image = IDB_MARCHE_ARRET,
     .clic = &TForm1::BoutonQuitterClick},
};

struct DescriptionPolice {
    const wchar_t* nom;
    int hauteur;  // character height in 96-DPI pixels
    int graisse;
};

const DescriptionPolice Polices[TForm1::NombrePolices] = {
    {L"Tahoma", 13, FW_NORMAL},
    {L"Arial", 19, FW_BOLD},
    {L"Trebuchet MS", 13, FW_BOLD},
    {L"Tahoma", 13, FW_BOLD},
};

const wchar_t CaptionFenetre[] = L"Création de l'utilisateur TALV";
const SIZE TailleClient = {858, 501};
const DWORD StyleFenetre = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// A control's rectangle in its parent at this DPI.
RECT Rectangle(const DescriptionControle& d, UINT dpi)
{
    const int x = Echelle(d.x, dpi);
    const int y = Echelle(d.y, dpi);
    return {x, y, x + Echelle(d.largeur, dpi), y + Echelle(d.hauteur, dpi)};
}

// A rectangle of that size centred on the monitor's work area.
RECT Centre(HMONITOR ecran, const RECT& taille)
{
    MONITORINFO moniteur{};
    moniteur.cbSize = sizeof moniteur;
    GetMonitorInfoW(ecran, &moniteur);
    const RECT& travail = moniteur.rcWork;
    const int largeur = taille.right - taille.left;
    const int hauteur = taille.bottom - taille.top;
    const int x = travail.left + (travail.right - travail.left - largeur) / 2;
    const int y = travail.top + (travail.bottom - travail.top - hauteur) / 2;
    return {x, y, x + largeur, y + hauteur};
}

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

void TForm1::Creer(HWND application)
{
    EnregistrerClasse(instance_, ClasseFenetrePrincipale, 0, fond_.get());
    dpi_ = GetDpiForSystem();
    // Created at its final size, so that nothing is resized before it shows. It is created
    // where Windows places a new window and then centred: created at its final place, it was
    // seen under Wine's virtual desktop to lose the first click now and then.
    RECT cadre{0, 0, Echelle(TailleClient.cx, dpi_), Echelle(TailleClient.cy, dpi_)};
    AdjustWindowRectExForDpi(&cadre, StyleFenetre, FALSE, 0, dpi_);
    const RECT place = Centre(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), cadre);
    CreateWindowExW(0, ClasseFenetrePrincipale, CaptionFenetre, StyleFenetre, CW_USEDEFAULT, CW_USEDEFAULT,
                    place.right - place.left, place.bottom - place.top, application, nullptr, instance_, this);
    SetWindowPos(hwnd(), nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!hwnd())
        throw ErreurConfiguration("Impossible de créer la fenêtre");
    plateforme_.DefinirFenetre(hwnd(), TitreApplication);
    const UINT dpiReel = GetDpiForWindow(hwnd());
    if (dpiReel != dpi_)
        ChangerDpi(dpiReel, nullptr);

    // The frame's real size is what the theme makes it: measured, and corrected if need be.
    RECT fenetre, client;
    GetWindowRect(hwnd(), &fenetre);
    GetClientRect(hwnd(), &client);
    const int largeur = fenetre.right - fenetre.left + Echelle(TailleClient.cx, dpi_) - client.right;
    const int hauteur = fenetre.bottom - fenetre.top + Echelle(TailleClient.cy, dpi_) - client.bottom;
    if (largeur != fenetre.right - fenetre.left || hauteur != fenetre.bottom - fenetre.top) {
        const RECT juste = Centre(MonitorFromWindow(hwnd(), MONITOR_DEFAULTTOPRIMARY), {0, 0, largeur, hauteur});
        SetWindowPos(hwnd(), nullptr, juste.left, juste.top, largeur, hauteur, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TForm1::CreerPolices()
{
    for (int i = 0; i < NombrePolices; ++i) {
        polices_[i].reinitialiser(CreateFontW(-Echelle(Polices[i].hauteur, dpi_), 0, 0, 0, Polices[i].graisse, FALSE,
                                              FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                              DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, Polices[i].nom));
    }
}

void TForm1::CreerControles()
{
    CreerPolices();
    for (const DescriptionControle& d : Disposition) {
        const HWND parent = d.parent ? Controle(d.parent) : hwnd();
        const auto id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(d.id));
        // In place from the start; the strips are laid out over the client area afterwards.
        const RECT rc = d.ancrage == Ancrage::Aucun ? Rectangle(d, dpi_) : RECT{};
        HBITMAP image = nullptr;
        if (d.image) {
            images_[d.image].reinitialiser(static_cast<HBITMAP>(
                LoadImageW(instance_, MAKEINTRESOURCEW(d.image), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
            image = images_[d.image].get();
        }
        HWND controle = nullptr;
        switch (d.genre) {
        case Genre::Panneau:
        case Genre::Image: {
            Panneau::Apparence apparence = d.apparence;
            apparence.image = image;
            auto panneau = std::make_unique<Panneau>(apparence);
            controle = panneau->Creer(instance_, parent, d.id, d.texte, d.style, rc);
            controlesPropres_.push_back(std::move(panneau));
            break;
        }
        case Genre::BoutonPlat: {
            auto bouton = std::make_unique<BoutonPlat>(image);
            bouton->DefinirDpi(dpi_);
            controle = bouton->Creer(instance_, parent, d.id, d.texte, rc);
            controlesPropres_.push_back(std::move(bouton));
            break;
        }
        case Genre::CaseACocher:
            controle = CreateWindowExW(0, WC_BUTTONW, d.texte, WS_CHILD | BS_AUTOCHECKBOX | BS_LEFTTEXT | d.style,
                                       rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, parent, id, instance_,
                                       nullptr);
            break;
        case Genre::Saisie:
            controle = CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, d.texte, WS_CHILD | ES_AUTOHSCROLL | d.style,
                                       rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, parent, id, instance_,
                                       nullptr);
            break;
        case Genre::Etiquette:
            controle = CreateWindowExW(0, WC_STATICW, d.texte, WS_CHILD | SS_LEFT | SS_CENTERIMAGE | d.style,
                                       rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, parent, id, instance_,
                                       nullptr);
            break;
        case Genre::Journal:
            controle = CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, d.texte,
                                       WS_CHILD | ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | ES_AUTOVSCROLL |
                                           d.style,
                                       rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, parent, id, instance_,
                                       nullptr);
            SendMessageW(controle, EM_SETLIMITTEXT, 0, 0);  // a log line may be long
            break;
        }
        if (!controle)
            throw ErreurConfiguration("Impossible de créer le contrôle");
        controles_[d.id] = controle;
        SendMessageW(controle, WM_SETFONT, reinterpret_cast<WPARAM>(polices_[d.police].get()), FALSE);
    }
    SendMessageW(Controle(IdCheckBox1), BM_SETCHECK, BST_CHECKED, 0);
    focus_ = Controle(IdMemo1);
    DisposerBandes();
}

// The frame's icons, given once the window shows: start-up does not wait for them.
void TForm1::DonnerIcones()
{
    const HICON icone = LoadIconW(instance_, MAKEINTRESOURCEW(IDI_APPLICATION_TALV));
    SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icone));
    SendMessageW(hwnd(), WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(LoadImageW(instance_, MAKEINTRESOURCEW(IDI_APPLICATION_TALV), IMAGE_ICON,
                                                     GetSystemMetricsForDpi(SM_CXSMICON, dpi_),
                                                     GetSystemMetricsForDpi(SM_CYSMICON, dpi_), LR_SHARED)));
}

// Tooltips show only when the mouse rests on a control: they are made once the window shows,
// not before, so that start-up does not wait for them.
void TForm1::CreerBulles()
{
    infoBulle_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd(), nullptr,
                                 instance_, nullptr);
    for (const DescriptionControle& d : Disposition) {
        if (!d.bulle)
            continue;
        TTTOOLINFOW outil{};
        outil.cbSize = sizeof outil;
        outil.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        outil.hwnd = hwnd();
        outil.uId = reinterpret_cast<UINT_PTR>(Controle(d.id));
        outil.lpszText = const_cast<wchar_t*>(d.bulle);
        SendMessageW(infoBulle_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&outil));
    }
}

void TForm1::PlacerControles()
{
    for (const DescriptionControle& d : Disposition) {
        if (d.ancrage == Ancrage::Aucun) {
            const RECT rc = Rectangle(d, dpi_);
            SetWindowPos(Controle(d.id), nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    DisposerBandes();
}

void TForm1::DisposerBandes()
{
    RECT client;
    GetClientRect(hwnd(), &client);
    int haut = 0;
    int bas = client.bottom;
    for (const DescriptionControle& d : Disposition) {
        const int hauteur = Echelle(d.hauteur, dpi_);
        if (d.ancrage == Ancrage::Haut) {
            SetWindowPos(Controle(d.id), nullptr, 0, haut, client.right, hauteur, SWP_NOZORDER | SWP_NOACTIVATE);
            haut += hauteur;
        } else if (d.ancrage == Ancrage::Bas) {
            bas -= hauteur;
            SetWindowPos(Controle(d.id), nullptr, 0, bas, client.right, hauteur, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    for (const DescriptionControle& d : Disposition) {
        if (d.ancrage == Ancrage::Remplir)
            SetWindowPos(Controle(d.id), nullptr, 0, haut, client.right, std::max(0, bas - haut),
                         SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TForm1::ChangerDpi(UINT dpi, const RECT* suggere)
{
    dpi_ = dpi;
    CreerPolices();
    for (const DescriptionControle& d : Disposition)
        SendMessageW(Controle(d.id), WM_SETFONT, reinterpret_cast<WPARAM>(polices_[d.police].get()), TRUE);
    for (const auto& controle : controlesPropres_) {
        if (auto* bouton = dynamic_cast<BoutonPlat*>(controle.get()))
            bouton->DefinirDpi(dpi);
    }
    if (suggere) {
        SetWindowPos(hwnd(), nullptr, suggere->left, suggere->top, suggere->right - suggere->left,
                     suggere->bottom - suggere->top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    PlacerControles();
    InvalidateRect(hwnd(), nullptr, TRUE);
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

LRESULT TForm1::CouleurStatique(HDC dc)
{
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, Blanc);
    return reinterpret_cast<LRESULT>(fond_.get());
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
            for (const DescriptionControle& d : Disposition) {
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
    for (const DescriptionControle& d : Disposition) {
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
