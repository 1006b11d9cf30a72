#include "ui/Disposition.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>

#include "resources/Ressources.h"
#include "ui/Identifiants.h"

namespace {

const DescriptionControle Table[] = {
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

// The class and the styles of each kind of Windows control the table holds, by Genre.
struct GenreWindows {
    const wchar_t* classe;
    DWORD styleEtendu;
    DWORD style;
};
const GenreWindows GenresWindows[] = {
    {WC_BUTTONW, 0, BS_AUTOCHECKBOX | BS_LEFTTEXT},
    {WC_EDITW, WS_EX_CLIENTEDGE, ES_AUTOHSCROLL},
    {WC_STATICW, 0, SS_LEFT | SS_CENTERIMAGE},
    {WC_EDITW, WS_EX_CLIENTEDGE, ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | ES_AUTOVSCROLL},
};
static_assert(std::size(GenresWindows) == static_cast<size_t>(Genre::Panneau), "one entry per Windows kind");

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

}  // namespace

std::span<const DescriptionControle> Disposition()
{
    return Table;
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
    for (const DescriptionControle& d : Table) {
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
        default: {
            const GenreWindows& g = GenresWindows[static_cast<int>(d.genre)];
            controle = CreateWindowExW(g.styleEtendu, g.classe, d.texte, WS_CHILD | g.style | d.style, rc.left, rc.top,
                                       rc.right - rc.left, rc.bottom - rc.top, parent, id, instance_, nullptr);
            if (d.genre == Genre::Journal)
                SendMessageW(controle, EM_SETLIMITTEXT, 0, 0);  // a log line may be long
            break;
        }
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
    for (const DescriptionControle& d : Table) {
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
    for (const DescriptionControle& d : Table) {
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
    for (const DescriptionControle& d : Table) {
        const int hauteur = Echelle(d.hauteur, dpi_);
        if (d.ancrage == Ancrage::Haut) {
            SetWindowPos(Controle(d.id), nullptr, 0, haut, client.right, hauteur, SWP_NOZORDER | SWP_NOACTIVATE);
            haut += hauteur;
        } else if (d.ancrage == Ancrage::Bas) {
            bas -= hauteur;
            SetWindowPos(Controle(d.id), nullptr, 0, bas, client.right, hauteur, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    for (const DescriptionControle& d : Table) {
        if (d.ancrage == Ancrage::Remplir)
            SetWindowPos(Controle(d.id), nullptr, 0, haut, client.right, std::max(0, bas - haut),
                         SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void TForm1::ChangerDpi(UINT dpi, const RECT* suggere)
{
    dpi_ = dpi;
    CreerPolices();
    for (const DescriptionControle& d : Table)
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

LRESULT TForm1::CouleurStatique(HDC dc)
{
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, Blanc);
    return reinterpret_cast<LRESULT>(fond_.get());
}
