// The Windows side of the bridge to the real gsec or isql: installed as gsec.exe or isql.exe,
// with the Unix side (scripts/pont-gsec) beside it as pont-unix.exe. Wine gives no process handle
// for a Unix program, so this one starts it with its own name ("gsec" or "isql") and arguments,
// unchanged, behind the name of a file in which the Unix side writes the tool's exit code; it
// waits for that file and exits with that code. Wine does not connect a Unix program's standard
// handles to Windows ones: the tool's messages come in a second file, written before the code,
// and go to this side's standard output; this side's standard input, when it is a pipe (isql's
// statements), goes to a third file first, which the Unix side gives the tool as its input.
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

// The command line after the program's name, as Windows' parsers delimit that name.
std::wstring Arguments(const wchar_t* ligne)
{
    const wchar_t* p = ligne;
    if (*p == L'"') {
        ++p;
        while (*p && *p != L'"')
            ++p;
        if (*p)
            ++p;
    } else {
        while (*p && *p != L' ' && *p != L'\t')
            ++p;
    }
    while (*p == L' ' || *p == L'\t')
        ++p;
    return p;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    wchar_t chemin[MAX_PATH * 4];
    const DWORD longueur = GetModuleFileNameW(nullptr, chemin, MAX_PATH * 4);
    const std::filesystem::path dossier = std::filesystem::path(std::wstring(chemin, longueur)).parent_path();
    const std::wstring nom = L"code-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount64());
    const std::filesystem::path resultat = dossier / nom;
    const HANDLE entree = GetStdHandle(STD_INPUT_HANDLE);
    if (entree && entree != INVALID_HANDLE_VALUE && GetFileType(entree) == FILE_TYPE_PIPE) {
        std::ofstream copie(dossier / (nom + L".entree"), std::ios::binary);
        char tampon[4096];
        DWORD lus = 0;
        while (ReadFile(entree, tampon, sizeof tampon, &lus, nullptr) && lus > 0)
            copie.write(tampon, lus);
    }
    const std::wstring outil = std::filesystem::path(std::wstring(chemin, longueur)).stem().wstring();

    std::wstring ligne = L"\"" + (dossier / L"pont-unix.exe").wstring() + L"\" " + outil + L" " + nom + L" " +
                         Arguments(GetCommandLineW());
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, ligne.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return 1000;
    if (pi.hThread)
        CloseHandle(pi.hThread);
    if (pi.hProcess)
        CloseHandle(pi.hProcess);

    // gsec answers in well under a second; a dead server makes it wait for its connection timeout.
    const auto fin = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!std::filesystem::exists(resultat)) {
        if (std::chrono::steady_clock::now() > fin)
            return 1001;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    int code = 1002;
    std::ifstream(resultat) >> code;
    const std::filesystem::path messages = dossier / (nom + L".sortie");
    std::ifstream lecture(messages, std::ios::binary);
    const std::string texte((std::istreambuf_iterator<char>(lecture)), std::istreambuf_iterator<char>());
    lecture.close();
    const HANDLE sortie = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD ecrits = 0;
    if (sortie && sortie != INVALID_HANDLE_VALUE && !texte.empty())
        WriteFile(sortie, texte.data(), static_cast<DWORD>(texte.size()), &ecrits, nullptr);
    std::error_code ignoree;
    std::filesystem::remove(resultat, ignoree);
    std::filesystem::remove(messages, ignoree);
    std::filesystem::remove(dossier / (nom + L".entree"), ignoree);
    return code;
}
