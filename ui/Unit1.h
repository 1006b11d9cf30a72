#pragma once

#include <windows.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Configuration.h"
#include "Controles.h"
#include "Fenetre.h"
#include "Gdi.h"
#include "Plateforme_win.h"

// The program's only window: the layout table of Unit1.cpp, the three handlers.
class TForm1 final : public Fenetre {
public:
    // Sent by the message loop when the awaited tool has ended.
    static constexpr UINT WM_OUTIL_TERMINE = WM_APP + 1;

    TForm1(HINSTANCE instance, PlateformeWindows& plateforme);
    // Creates the window, owned by the application window, centred, not yet shown.
    void Creer(HWND application);

    enum PoliceControle { PoliceDefaut, PoliceTitre, PoliceLegende, PoliceGras, NombrePolices };

    void CheckBox1Click();
    void BoutonCreerClick();
    void BoutonQuitterClick();

    // The launched tool whose result is still to be written, or null.
    HANDLE ProcessusAttendu() const { return plateforme_.ProcessusAttendu(); }
    // Takes what that tool has printed so far, without waiting.
    void RecueillirSortie() { plateforme_.RecueillirSortie(); }

private:
    // Posted to itself when it first shows.
    static constexpr UINT WM_CREER_BULLES = WM_APP + 2;

    LRESULT Traiter(UINT message, WPARAM wParam, LPARAM lParam) override;
    void SignalerErreur(const std::string& message) override;

    void CreerControles();
    void CreerBulles();
    void CreerPolices();
    void PlacerControles();
    void DisposerBandes();
    void ChangerDpi(UINT dpi, const RECT* suggere);
    HWND Controle(int id) const;
    std::wstring Texte(int id) const;
    LRESULT CouleurStatique(HDC dc);
    void OutilTermine();
    void ProposerRemplacement(std::unique_ptr<Execution> execution);
    std::wstring TitreDeLApplication() const;

    HINSTANCE instance_;
    PlateformeWindows& plateforme_;
    UINT dpi_ = 96;
    std::array<Police, NombrePolices> polices_;
    Pinceau fond_;
    std::map<int, Bitmap> images_;
    std::vector<std::unique_ptr<Fenetre>> controlesPropres_;
    std::map<int, HWND> controles_;
    HWND infoBulle_ = nullptr;
    HWND focus_ = nullptr;
    // The run whose tool is awaited, kept with its passwords until it awaits nothing more.
    std::unique_ptr<Execution> execution_;
};
