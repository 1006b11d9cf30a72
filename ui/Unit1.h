#pragma once

#include <windows.h>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "provisioning/Creation.h"
#include "ui/Controles.h"
#include "ui/Fenetre.h"
#include "windows/Proprietaires.h"
#include "windows/PlateformeWindows.h"

// The program's only window: its layout table and what walks it in Disposition.cpp, its behaviour
// (the messages, the three handlers, the waits) in Unit1.cpp. A run goes from
// the start button's press to its end on this thread; while a tool runs, the window's messages
// are handled as a modal dialog box handles them, and the question is a box over the window.
class TForm1 final : public Fenetre, public Conduite {
public:
    // serveur: the Firebird service's instance whose installation every run takes, when given.
    TForm1(HINSTANCE instance, PlateformeWindows& plateforme, std::optional<std::string> serveur = std::nullopt);
    // Creates the window, owned by the application window, centred, not yet shown.
    void Creer(HWND application);

    enum PoliceControle { PoliceDefaut, PoliceTitre, PoliceLegende, PoliceGras, NombrePolices };

    void CheckBox1Click();
    void BoutonCreerClick();
    void BoutonQuitterClick();

    Attente AttendreOutil() override;
    bool AccepterRemplacement() override;
    std::string CommentRemplacer() const override
    {
        return "relancez la configuration et répondez Oui à la question";
    }
    bool Patienter(std::chrono::milliseconds duree) override;

private:
    // Posted to itself when it first shows: what start-up need not wait for.
    static constexpr UINT WM_APRES_AFFICHAGE = WM_APP + 1;

    LRESULT Traiter(UINT message, WPARAM wParam, LPARAM lParam) override;
    void SignalerErreur(const std::string& message) override;

    void CreerControles();
    void DonnerIcones();
    void CreerBulles();
    void CreerPolices();
    void PlacerControles();
    void DisposerBandes();
    void ChangerDpi(UINT dpi, const RECT* suggere);
    HWND Controle(int id) const;
    std::wstring Texte(int id) const;
    LRESULT CouleurStatique(HDC dc);
    std::wstring TitreDeLApplication() const;

    HINSTANCE instance_;
    PlateformeWindows& plateforme_;
    std::optional<std::string> serveur_;
    UINT dpi_ = 96;
    std::array<Police, NombrePolices> polices_;
    Pinceau fond_;
    std::map<int, Bitmap> images_;
    std::vector<std::unique_ptr<Fenetre>> controlesPropres_;
    std::map<int, HWND> controles_;
    HWND infoBulle_ = nullptr;
    HWND focus_ = nullptr;
    // A run is under way: a press does not start a second one.
    bool enCours_ = false;
};
