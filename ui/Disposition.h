#pragma once

#include <windows.h>

#include <span>

#include "ui/Controles.h"
#include "ui/Unit1.h"

// The window's layout as data: one table of controls in 96-DPI pixels, walked to create, place,
// scale and name them (Disposition.cpp), and read by the window's behaviour (Unit1.cpp) for the
// handlers and the companions.

// The kinds of control; the first four are Windows' own, in GenresWindows' order.
enum class Genre { CaseACocher, Saisie, Etiquette, Journal, Panneau, Image, BoutonPlat };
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

inline constexpr COLORREF Blanc = RGB(255, 255, 255);

// The table, in creation order.
std::span<const DescriptionControle> Disposition();
