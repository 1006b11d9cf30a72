#pragma once

#include <windows.h>

#include <string>

#include "ui/Fenetre.h"

// A control that paints itself entirely, for the screen and for WM_PRINTCLIENT alike,
// and keeps the font it is given.
class ControlePeint : public Fenetre {
protected:
    virtual void Peindre(HDC dc) = 0;
    // Painting, erasing and font messages; false for any other message.
    bool TraiterPeinture(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& resultat);
    HFONT police() const { return police_; }

private:
    HFONT police_ = nullptr;
};

// A panel: a plain background, an optional one-pixel raised bevel, an optional caption
// (left-aligned, vertically centred) and an optional picture at its own size. It passes its
// children's notifications up to the form.
class Panneau final : public ControlePeint {
public:
    struct Apparence {
        COLORREF fond = RGB(255, 255, 255);
        bool fondDuParentAvecStyles = false;  // with visual styles, the parent's background shows
        bool biseau = false;
        COLORREF couleurTexte = RGB(0, 0, 0);
        HBITMAP image = nullptr;  // not owned
    };

    explicit Panneau(const Apparence& apparence) : apparence_(apparence) {}
    HWND Creer(HINSTANCE instance, HWND parent, int id, const wchar_t* texte, DWORD style, const RECT& rc);

private:
    LRESULT Traiter(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Peindre(HDC dc) override;

    Apparence apparence_;
};

// A flat button: no frame until the mouse is over it, picture and caption centred together,
// never takes the focus. A real Windows button (class Button, owner-drawn), so that screen
// readers find a push button to press; its painting and mouse are its own, and BM_CLICK (the
// dialog manager's mnemonics, an accessibility client's default action) presses it without
// taking the focus.
class BoutonPlat final : public ControlePeint {
public:
    explicit BoutonPlat(HBITMAP image) : image_(image) {}
    HWND Creer(HINSTANCE instance, HWND parent, int id, const wchar_t* texte, const RECT& rc);
    void DefinirDpi(UINT dpi) { dpi_ = dpi; }

private:
    LRESULT Traiter(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Peindre(HDC dc) override;
    void Cliquer();
    void Survoler(bool survole);

    HBITMAP image_;  // not owned
    UINT dpi_ = 96;
    bool survole_ = false;
    bool enfonce_ = false;
};
