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
    // Serves a window of a class Windows owns (a Button) through this object, the class's own
    // procedure handling what Traiter leaves to ParDefaut.
    void SousClasser(HWND hwnd);
    // Registers a class served by Procedure, once per process.
    static void EnregistrerClasse(HINSTANCE instance, const wchar_t* nom, UINT style, HBRUSH fond, HICON icone = nullptr);

    virtual LRESULT Traiter(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // An error that escaped a handler; the default lets it go after noting nothing.
    virtual void SignalerErreur(const std::string& message);

    LRESULT ParDefaut(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK ProcedureSousClasse(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                UINT_PTR id, DWORD_PTR donnees);
    LRESULT Distribuer(UINT message, WPARAM wParam, LPARAM lParam);

    HWND hwnd_ = nullptr;
    bool sousClasse_ = false;
};

// A window's text, whatever its length.
std::wstring TexteDe(HWND hwnd);

// Handles every message waiting for this thread, the dialog keys of the main window included;
// false once WM_QUIT is taken, with its exit code.
bool TraiterMessages(HWND principale, int& codeSortie);

inline int Echelle(int pixels96, UINT dpi)
{
    return MulDiv(pixels96, static_cast<int>(dpi), 96);
}
