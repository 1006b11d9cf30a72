#include <windows.h>
#include <commctrl.h>

#include <exception>
#include <string>
#include <vector>

#include "provisioning/Bilan.h"
#include "provisioning/SansSurveillance.h"
#include "ui/Fenetre.h"
#include "ui/Identifiants.h"
#include "provisioning/Options.h"
#include "windows/PlateformeWindows.h"
#include "resources/Ressources.h"
#include "windows/Journal.h"
#include "windows/SansSurveillance.h"
#include "windows/Systeme.h"
#include "windows/Texte.h"
#include "ui/Unit1.h"

namespace {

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

    // The message loop; a run's tool is awaited within the press that launched it.
    int Executer(TForm1& form)
    {
        principale_ = form.hwnd();
        ShowWindow(hwnd(), SW_SHOWNA);
        ShowWindow(principale_, SW_SHOWNORMAL);
        UpdateWindow(principale_);
        int code = 0;
        while (TraiterMessages(principale_, code))
            MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        return code;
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

// Standard output goes to a file or a pipe: whoever started the program reads it there.
bool SortieRedirigee()
{
    const HANDLE sortie = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!sortie || sortie == INVALID_HANDLE_VALUE)
        return false;
    const DWORD genre = GetFileType(sortie);
    return genre == FILE_TYPE_DISK || genre == FILE_TYPE_PIPE;
}

// The process's window station is one a user sees: not session 0's, nor a service's.
bool BureauVisible()
{
    USEROBJECTFLAGS drapeaux{};
    const HWINSTA station = GetProcessWindowStation();
    return station && GetUserObjectInformationW(station, UOI_FLAGS, &drapeaux, sizeof drapeaux, nullptr) &&
           (drapeaux.dwFlags & WSF_VISIBLE);
}

// The command line's options: the usage, or the unattended run. Returns the exit code.
unsigned long ExecuterLigneDeCommande(const Options& options)
{
    if (options.valides && SansSurveillance(options) && !options.aide)
        return ExecuterSansSurveillance(options);
    // A fleet's tool that asked for the object gets one, even for a command line it got wrong.
    if (!options.valides && options.json) {
        Bilan bilan;
        bilan.operation = OperationDe(options);
        bilan.code = CodeLigneDeCommandeInvalide;
        EcrireSortieStandard(ObjetJson(bilan, LignesLigneDeCommandeInvalide(options)) + "\r\n");
        return CodeLigneDeCommandeInvalide;
    }
    // The desktop asked only where nobody reads the output: the question loads user32.
    const bool redirigee = SortieRedirigee();
    if (UsageDansUneBoite(options, redirigee, !redirigee && BureauVisible()))
        MessageBoxW(nullptr, Utf16(TexteUsage(options.erreur)).c_str(), TitreApplication,
                    MB_OK | (options.valides ? MB_ICONINFORMATION : MB_ICONWARNING));
    else
        EcrireSortieStandard(TexteUsage(options.erreur));
    return options.valides ? 0 : CodeLigneDeCommandeInvalide;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // Every DLL loaded from now on comes from System32, or by its full path: never from the
    // program's folder, the current one or PATH.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    std::optional<std::string> serveur;
    // Split by the program's own rule: an unattended run loads no shell32.
    if (const std::vector<std::string> arguments = ArgumentsDeLaLigne(Utf8(GetCommandLineW())); !arguments.empty()) {
        const Options options = LireOptions(arguments);
        if (!FenetreAvecOptions(options))
            return static_cast<int>(ExecuterLigneDeCommande(options));
        serveur = options.instance;
    }

    INITCOMMONCONTROLSEX controles{sizeof controles, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controles);

    Application application(instance);
    application.DefinirTitre(TitreApplication);
    PlateformeWindows plateforme;
    TForm1 form1(instance, plateforme, std::move(serveur));
    try {
        form1.Creer(application.hwnd());
    } catch (const std::exception&) {
        MessageBoxW(nullptr, L"La fenêtre n'a pas pu être créée.", TitreApplication, MB_OK | MB_ICONSTOP);
        return 1;
    }
    const int code = application.Executer(form1);
    if (form1.hwnd())
        DestroyWindow(form1.hwnd());
    return code;
}
