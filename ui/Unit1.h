#pragma once

#include <windows.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Controles.h"
#include "Fenetre.h"
#include "Gdi.h"
#include "Plateforme.h"

// The program's only window: the layout table of Unit1.cpp, the three handlers.
class TForm1 final : public Fenetre {
public:
    TForm1(HINSTANCE instance, Plateforme& plateforme);
    // Creates the window, owned by the application window, centred, not yet shown.
    void Creer(HWND application);

    enum PoliceControle { PoliceDefaut, PoliceTitre, PoliceLegende, PoliceGras, NombrePolices };

    void CheckBox1Click();
    void BoutonCreerClick();
    void BoutonQuitterClick();

private:
    LRESULT Traiter(UINT message, WPARAM wParam, LPARAM lParam) override;
    void SignalerErreur(const std::string& message) override;

    void CreerControles();
    void CreerPolices();
    void PlacerControles();
    void DisposerBandes();
    void DimensionnerClient();
    void ChangerDpi(UINT dpi, const RECT* suggere);
    HWND Controle(int id) const;
    std::wstring Texte(int id) const;
    LRESULT CouleurStatique(HDC dc);

    HINSTANCE instance_;
    Plateforme& plateforme_;
    UINT dpi_ = 96;
    std::array<Police, NombrePolices> polices_;
    Pinceau fond_;
    std::map<int, Bitmap> images_;
    std::vector<std::unique_ptr<Fenetre>> controlesPropres_;
    std::map<int, HWND> controles_;
    HWND infoBulle_ = nullptr;
    HWND focus_ = nullptr;
};
