#pragma once

#include <windows.h>

#include <string>

#include "Fenetre.h"

// A panel: a plain background, an optional one-pixel raised bevel, an optional caption
// (left-aligned, vertically centred) and an optional picture at its own size. It passes its
// children's notifications up to the form.
class Panneau final : public Fenetre {
public:
    struct Apparence {
        COLORREF fond = RGB(255, 255, 255);
        bool fondDuParentAvecStyles = false;  // with visual styles, the parent's background shows
        bool biseau = false;
        COLORREF couleurTexte = RGB(0, 0, 0);
        HBITMAP image = nullptr;  // not owned
    };

    explicit Panneau(const Apparence& apparence) : apparence_(apparence) {}
    HWND Creer(HINSTANCE instance, HWND parent, int id, const wchar_t* texte, DWORD style);

private:
    LRESULT Traiter(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Peindre(HDC dc);

    Apparence apparence_;
    HFONT police_ = nullptr;
};

// A flat button: no frame until the mouse is over it, picture and caption centred together,
// never takes the focus. It answers WM_GETDLGCODE as a push button and BM_CLICK without
// taking the focus, so the dialog manager's mnemonics press it.
class BoutonPlat final : public Fenetre {
public:
    explicit BoutonPlat(HBITMAP image) : image_(image) {}
    HWND Creer(HINSTANCE instance, HWND parent, int id, const wchar_t* texte);
    void DefinirDpi(UINT dpi) { dpi_ = dpi; }

private:
    LRESULT Traiter(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Peindre(HDC dc);
    void Cliquer();
    void Survoler(bool survole);

    HBITMAP image_;  // not owned
    HFONT police_ = nullptr;
    UINT dpi_ = 96;
    bool survole_ = false;
    bool enfonce_ = false;
};
