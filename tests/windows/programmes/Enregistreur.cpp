// Stand-in for gsec.exe: appends to "arguments.txt" beside itself the argument vector it was
// given, once as CommandLineToArgvW parses the command line and once as the C runtime does.
// Each argument is written as hexadecimal UTF-8 so that blanks, quotes and line breaks survive;
// so are ISC_PASSWORD and ISC_USER of its environment, or that they are absent.
// When "sortie.txt" lies beside it ("CODE DELAI_MS", one pair per launch, the last pair serving
// every later launch), it then waits that long and exits with that code, as gsec does with its
// message number; it notes its end in "termine.txt". When "messages.txt" lies beside it (one
// line per launch, the last serving every later launch), it prints that launch's lines as gsec
// prints its messages: "out:LINE|LINE..." on its standard output, "err:..." on its standard
// error, "volume:N" N bytes of lines on its standard output, "rien" nothing.
// A launch that asks for "-display", the proof that an account logs in, is a check of its own:
// it is recorded in "verifications.txt" instead, and answers from "verification.txt" ("CODE
// MESSAGES" per check, the last serving every later one; without it, 0 and the listing with the
// account's row, as a login shows it),
// at once, leaving "sortie.txt", "messages.txt" and "termine.txt" to the other launches.
// Each launch first appends its process id to "processus.txt", one line each.
// It records its root too (FIREBIRD): that folder's firebird.conf and access list, and FIREBIRD_MSG.
// When "planter.txt" lies beside it, naming a folder then the tests' unix.exe, it plants in its
// root, as another user would while it runs, a link "lien" to that folder, and waits until the
// link is there.
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "Unix.h"

namespace {

// Bytes as they came, each one a wide character of the same value.
std::wstring Octets(const std::string& octets)
{
    std::wstring large;
    for (unsigned char c : octets)
        large += static_cast<wchar_t>(c);
    return large;
}

// A variable of its environment, when set.
std::optional<std::wstring> Variable(const wchar_t* nom)
{
    const DWORD taille = GetEnvironmentVariableW(nom, nullptr, 0);
    std::wstring valeur(taille, L'\0');
    const DWORD lus = taille ? GetEnvironmentVariableW(nom, valeur.data(), taille) : 0;
    if (taille == 0 || lus >= taille)
        return std::nullopt;
    valeur.resize(lus);
    return valeur;
}

std::string Hex(const wchar_t* argument)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, argument, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
    if (!utf8.empty())
        WideCharToMultiByte(CP_UTF8, 0, argument, -1, utf8.data(), n, nullptr, nullptr);
    static const char chiffres[] = "0123456789abcdef";
    std::string hex = "=";  // never empty, so an empty argument is still a line
    for (unsigned char c : utf8) {
        hex += chiffres[c >> 4];
        hex += chiffres[c & 15];
    }
    return hex + "\n";
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    wchar_t chemin[MAX_PATH * 4];
    const DWORD longueur = GetModuleFileNameW(nullptr, chemin, MAX_PATH * 4);
    std::wstring dossier(chemin, longueur);
    dossier = dossier.substr(0, dossier.find_last_of(L'\\') + 1);
    std::ofstream(std::filesystem::path(dossier + L"processus.txt"), std::ios::app) << GetCurrentProcessId() << "\n";
    int nombreArguments = 0;
    bool verification = false;
    if (wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &nombreArguments)) {
        for (int i = 1; i < nombreArguments; ++i)
            verification = verification || std::wstring(argv[i]) == L"-display";
        LocalFree(argv);
    }
    // Read before the launch is recorded, so that a test may change it for the next launch.
    // The launches that ended before this one choose its pair.
    size_t rang = 0;
    std::ifstream termine(std::filesystem::path(dossier + (verification ? L"verifications.txt" : L"termine.txt")));
    for (std::string ligne; std::getline(termine, ligne);)
        rang += verification ? ligne == "lancement" : 1;
    unsigned long code = 0;
    unsigned long delai = 0;
    bool attendre = false;
    std::ifstream sortie(std::filesystem::path(dossier + L"sortie.txt"));
    size_t i = 0;
    for (unsigned long c = 0, d = 0; sortie >> c >> d; ++i) {
        if (i <= rang) {
            code = c;
            delai = d;
        }
        attendre = true;
    }

    std::string messages;
    std::ifstream lecture(std::filesystem::path(dossier + (verification ? L"verification.txt" : L"messages.txt")));
    size_t lues = 0;
    for (std::string ligne; lues <= rang && std::getline(lecture, ligne); ++lues)
        messages = ligne;
    if (!messages.empty() && messages.back() == '\r')
        messages.pop_back();
    if (verification) {
        // "CODE MESSAGES": the code, then the lines as messages.txt gives them.
        if (messages.empty())
            messages = "0 out:     user name                      uid   gid     full name|TALV                                0     0";
        const size_t espace = messages.find(' ');
        code = std::stoul(messages.substr(0, espace));
        messages = espace == std::string::npos ? "" : messages.substr(espace + 1);
        attendre = false;
    }

    std::string bloc = "lancement\nshell\n";
    int nombre = 0;
    if (wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &nombre)) {
        for (int i = 1; i < nombre; ++i)
            bloc += Hex(argv[i]);
        LocalFree(argv);
    }
    bloc += "crt\n";
    for (int i = 1; i < __argc; ++i)
        bloc += Hex(__wargv[i]);
    for (const wchar_t* variable : {L"ISC_PASSWORD", L"ISC_USER"}) {
        const DWORD taille = GetEnvironmentVariableW(variable, nullptr, 0);
        std::wstring valeur(taille, L'\0');
        const DWORD lus = taille ? GetEnvironmentVariableW(variable, valeur.data(), taille) : 0;
        const bool presente = taille > 0 && lus < taille;
        valeur.resize(presente ? lus : 0);
        bloc += (variable[4] == L'P' ? "isc_password" : "isc_user") + (presente ? Hex(valeur.c_str()) : " absente\n");
    }
    if (const std::optional<std::wstring> racine = Variable(L"FIREBIRD")) {
        bloc += "firebird" + Hex(racine->c_str());
        // The client root it was given: its firebird.conf and its access list.
        std::ifstream conf(std::filesystem::path(*racine + L"\\firebird.conf"), std::ios::binary);
        const std::string texte((std::istreambuf_iterator<char>(conf)), std::istreambuf_iterator<char>());
        bloc += "firebird_conf" + Hex(Octets(texte).c_str());
        bloc += "firebird_dacl" + Hex(ListeDAcces(*racine).c_str());
        std::wifstream planter(std::filesystem::path(dossier + L"planter.txt"));
        std::wstring cible;
        std::wstring unixExe;
        if (std::getline(planter, cible) && std::getline(planter, unixExe))
            PlanterLien(unixExe, cible, *racine + L"\\lien");
    }
    if (const std::optional<std::wstring> messages = Variable(L"FIREBIRD_MSG"))
        bloc += "firebird_msg" + Hex(messages->c_str());
    // Its standard input, when it is a pipe: read to its end, as isql reads its statements.
    const HANDLE entree = GetStdHandle(STD_INPUT_HANDLE);
    if (entree && entree != INVALID_HANDLE_VALUE && GetFileType(entree) == FILE_TYPE_PIPE) {
        std::string octets;
        char tampon[4096];
        DWORD lus = 0;
        while (ReadFile(entree, tampon, sizeof tampon, &lus, nullptr) && lus > 0)
            octets.append(tampon, lus);
        bloc += "entree" + Hex(Octets(octets).c_str());
    }
    bloc += "fin\n";

    const std::wstring fichier = dossier + (verification ? L"verifications.txt" : L"arguments.txt");
    // Many recorders may run at once and Wine's append is not atomic between processes:
    // each writes its block alone, waiting for the file while another holds it.
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int essai = 0; essai < 6000; ++essai) {
        h = CreateFileW(fichier.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION)
            break;
        Sleep(10);
    }
    if (h == INVALID_HANDLE_VALUE)
        return 1;
    DWORD ecrits = 0;
    WriteFile(h, bloc.data(), static_cast<DWORD>(bloc.size()), &ecrits, nullptr);
    CloseHandle(h);

    const auto ecrire = [](DWORD quel, const std::string& texte) {
        const HANDLE h = GetStdHandle(quel);
        DWORD n = 0;
        if (h && h != INVALID_HANDLE_VALUE)
            WriteFile(h, texte.data(), static_cast<DWORD>(texte.size()), &n, nullptr);
    };
    if (messages.rfind("volume:", 0) == 0) {
        const std::string ligne(78, 'x');
        for (unsigned long n = std::stoul(messages.substr(7)), ecrit = 0; ecrit < n; ecrit += 80)
            ecrire(STD_OUTPUT_HANDLE, ligne + "\r\n");
    } else if (messages.size() > 4 && messages[3] == ':') {
        std::string texte = messages.substr(4);
        for (char& c : texte) {
            if (c == '|')
                c = '\n';
        }
        ecrire(messages.rfind("err", 0) == 0 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE, texte + "\n");
    }

    if (!attendre)
        return static_cast<int>(code);
    Sleep(delai);
    std::ofstream(std::filesystem::path(dossier + L"termine.txt"), std::ios::app) << code << "\n";
    return static_cast<int>(code);
}

#ifdef ENREGISTREUR_CONSOLE
// The console build, as the real gsec is: started without being told otherwise, it gets a
// console window of its own.
int wmain()
{
    return wWinMain(GetModuleHandleW(nullptr), nullptr, nullptr, SW_SHOWDEFAULT);
}
#endif
