#include <windows.h>
#include <commctrl.h>

#include <exception>

#include "Fenetre.h"
#include "Identifiants.h"
#include "Plateforme_win.h"
#include "Ressources.h"
#include "Unit1.h"

namespace {

const wchar_t TitreApplication[] = L"Création de l'utilisateur Firebird TALV";

// The application object: a zero-size window that carries the title for the task bar and owns
// the main window, and the message loop.
class Application final : public Fenetre {
public:
    explicit Application(HINSTANCE instance)
    {
        const HICON icone = LoadIconW(instance, MAKEINTRESOURCEW(IDI_APPLICATION_TALV));
        EnregistrerClasse(instance, ClasseApplication, 0, nullptr, icone);
        CreateWindowExW(0, ClasseApplication, L"", WS_POPUP | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0,
                        0, nullptr, nullptr, instance, this);
    }
    ~Application() override
    {
        if (hwnd())
            DestroyWindow(hwnd());
    }

    void DefinirTitre(const wchar_t* titre) { SetWindowTextW(hwnd(), titre); }

    int Executer(HWND principale)
    {
        principale_ = principale;
        ShowWindow(hwnd(), SW_SHOWNA);
        ShowWindow(principale, SW_SHOWNORMAL);
        UpdateWindow(principale);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (!IsDialogMessageW(principale, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        return 0;
    }

private:
    LRESULT Traiter(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_SETFOCUS:
            if (principale_ && IsWindowEnabled(principale_))
                SetFocus(principale_);
            return 0;
        case WM_CLOSE:
            if (principale_)
                SendMessageW(principale_, WM_CLOSE, 0, 0);
            return 0;
        default:
            return ParDefaut(message, wParam, lParam);
        }
    }

    HWND principale_ = nullptr;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    INITCOMMONCONTROLSEX controles{sizeof controles, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controles);

    Application application(instance);
    application.DefinirTitre(TitreApplication);
    PlateformeWindows plateforme;
    TForm1 form1(instance, plateforme);
    try {
        form1.Creer(application.hwnd());
    } catch (const std::exception&) {
        MessageBoxW(nullptr, L"La fenêtre n'a pas pu être créée.", TitreApplication, MB_OK | MB_ICONSTOP);
        return 1;
    }
    const int code = application.Executer(form1.hwnd());
    if (form1.hwnd())
        DestroyWindow(form1.hwnd());
    return code;
}
