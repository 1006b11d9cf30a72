#include "ui/Fenetre.h"

#include <commctrl.h>

#include <exception>

LRESULT CALLBACK Fenetre::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Fenetre* fenetre = nullptr;
    if (message == WM_NCCREATE) {
        // The pointer crosses a void*, so Fenetre must stay at the start of any derived object.
        fenetre = static_cast<Fenetre*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Set before CreateWindowExW returns, so that a WM_CREATE handler can already use hwnd().
        fenetre->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(fenetre));
    } else {
        fenetre = reinterpret_cast<Fenetre*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!fenetre)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // The last message a window gets: unbound here, the object then reports a null hwnd(), which
    // owners test before destroying the window.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        fenetre->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return fenetre->Distribuer(message, wParam, lParam);
}

LRESULT Fenetre::Distribuer(UINT message, WPARAM wParam, LPARAM lParam)
{
    try {
        return Traiter(message, wParam, lParam);
    } catch (const std::exception& e) {
        // Runs outside the try: an override must not throw.
        SignalerErreur(e.what());
    } catch (...) {
        SignalerErreur("Erreur inattendue");
    }
    return 0;
}

void Fenetre::SousClasser(HWND hwnd)
{
    hwnd_ = hwnd;
    // Set before the subclass is installed, so that the first message through it already finds the
    // right default.
    sousClasse_ = true;
    SetWindowSubclass(hwnd, ProcedureSousClasse, 0, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK Fenetre::ProcedureSousClasse(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                              DWORD_PTR donnees)
{
    auto* fenetre = reinterpret_cast<Fenetre*>(donnees);
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, ProcedureSousClasse, 0);
        fenetre->hwnd_ = nullptr;
        return DefSubclassProc(hwnd, message, wParam, lParam);
    }
    return fenetre->Distribuer(message, wParam, lParam);
}

LRESULT Fenetre::ParDefaut(UINT message, WPARAM wParam, LPARAM lParam)
{
    return sousClasse_ ? DefSubclassProc(hwnd_, message, wParam, lParam) : DefWindowProcW(hwnd_, message, wParam, lParam);
}

void Fenetre::EnregistrerClasse(HINSTANCE instance, const wchar_t* nom, UINT style, HBRUSH fond, HICON icone)
{
    WNDCLASSEXW classe{};
    // A name already registered keeps its first style, brush and icon.
    if (GetClassInfoExW(instance, nom, &classe))
        return;
    classe.cbSize = sizeof classe;
    classe.style = style;
    classe.lpfnWndProc = Procedure;
    classe.hInstance = instance;
    classe.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    classe.hbrBackground = fond;
    classe.hIcon = icone;
    classe.lpszClassName = nom;
    RegisterClassExW(&classe);
}

void Fenetre::SignalerErreur(const std::string&)
{
}

bool TraiterMessages(HWND principale, int& codeSortie)
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT is now out of the queue: a nested loop must post it again for the outer one to
        // end.
        if (msg.message == WM_QUIT) {
            codeSortie = static_cast<int>(msg.wParam);
            return false;
        }
        // When it returns true, the message has already been dispatched; doing so again would
        // handle it twice.
        if (!IsDialogMessageW(principale, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}

std::wstring TexteDe(HWND hwnd)
{
    std::wstring texte(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    texte.resize(static_cast<size_t>(GetWindowTextW(hwnd, texte.data(), static_cast<int>(texte.size()))));
    return texte;
}
