#include "Fenetre.h"

#include <exception>

LRESULT CALLBACK Fenetre::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Fenetre* fenetre = nullptr;
    if (message == WM_NCCREATE) {
        fenetre = static_cast<Fenetre*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        fenetre->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(fenetre));
    } else {
        fenetre = reinterpret_cast<Fenetre*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!fenetre)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        fenetre->hwnd_ = nullptr;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    try {
        return fenetre->Traiter(message, wParam, lParam);
    } catch (const std::exception& e) {
        fenetre->SignalerErreur(e.what());
    } catch (...) {
        fenetre->SignalerErreur("Erreur inattendue");
    }
    return 0;
}

void Fenetre::EnregistrerClasse(HINSTANCE instance, const wchar_t* nom, UINT style, HBRUSH fond, HICON icone)
{
    WNDCLASSEXW classe{};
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
