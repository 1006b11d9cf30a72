#pragma once

#include <windows.h>

#include <string>

// Base of every window of the program: one static window procedure finds the C++ object,
// stored at WM_NCCREATE, and dispatches to it. No C++ exception crosses into Windows.
class Fenetre {
public:
    Fenetre() = default;
    Fenetre(const Fenetre&) = delete;
    Fenetre& operator=(const Fenetre&) = delete;
    virtual ~Fenetre() = default;

    HWND hwnd() const { return hwnd_; }

protected:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Registers a class served by Procedure, once per process.
    static void EnregistrerClasse(HINSTANCE instance, const wchar_t* nom, UINT style, HBRUSH fond, HICON icone = nullptr);

    virtual LRESULT Traiter(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // An error that escaped a handler; the default lets it go after noting nothing.
    virtual void SignalerErreur(const std::string& message);

    LRESULT ParDefaut(UINT message, WPARAM wParam, LPARAM lParam)
    {
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }

private:
    HWND hwnd_ = nullptr;
};

inline int Echelle(int pixels96, UINT dpi)
{
    return MulDiv(pixels96, static_cast<int>(dpi), 96);
}
