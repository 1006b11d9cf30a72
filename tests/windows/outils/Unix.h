#pragma once

// What the Windows tests ask of the Unix side under Wine: a folder's access list as Wine reads
// it back, a link planted as a user would, the network as a firewall would drop it.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>

// A folder's access list in SDDL, as the system reads it back.
inline std::wstring ListeDAcces(const std::wstring& dossier)
{
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descripteur = nullptr;
    if (GetNamedSecurityInfoW(dossier.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &descripteur) != ERROR_SUCCESS)
        return L"illisible";
    wchar_t* texte = nullptr;
    std::wstring sddl = L"illisible";
    if (ConvertSecurityDescriptorToStringSecurityDescriptorW(descripteur, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                             &texte, nullptr)) {
        sddl = texte;
        LocalFree(texte);
    }
    LocalFree(descripteur);
    return sddl;
}

// Wine's own: the Unix path of a Windows one.
inline std::wstring CheminUnix(const std::wstring& chemin)
{
    using Fonction = char*(CDECL*)(const wchar_t*);
    const auto unix = reinterpret_cast<Fonction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* texte = unix ? unix(chemin.c_str()) : nullptr;
    if (!texte)
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, texte, -1, nullptr, 0);
    std::wstring resultat(static_cast<size_t>(n > 0 ? n - 1 : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, texte, -1, resultat.data(), n);
    HeapFree(GetProcessHeap(), 0, texte);
    return resultat;
}

// A Unix command through unix.exe (tests/outils/unix), awaited 30 s at most: its exit code, or
// nothing when it could not start or did not end. Wine gives no handle for a script: its end is
// the file it writes.
inline std::optional<int> ExecuterUnix(const std::wstring& unixExe, std::initializer_list<std::wstring> arguments)
{
    wchar_t temporaire[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temporaire);
    static int numero = 0;
    const std::wstring marque = std::wstring(temporaire) + L"creationtalv-unix-" + std::to_wstring(GetCurrentProcessId()) +
                                L"-" + std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(++numero);
    std::wstring ligne = L"\"" + unixExe + L"\" \"" + CheminUnix(marque) + L"\"";
    for (const std::wstring& argument : arguments)
        ligne += L" \"" + argument + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, ligne.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return std::nullopt;
    if (pi.hThread)
        CloseHandle(pi.hThread);
    if (pi.hProcess)
        CloseHandle(pi.hProcess);
    const ULONGLONG fin = GetTickCount64() + 30000;
    while (GetFileAttributesW(marque.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (GetTickCount64() > fin)
            return std::nullopt;
        Sleep(10);
    }
    int code = -1;
    std::ifstream(std::filesystem::path(marque)) >> code;
    DeleteFileW(marque.c_str());
    return code;
}

// A Unix link to cible, as a user of the machine would plant one: Wine's CreateSymbolicLinkW makes
// none.
inline bool PlanterLien(const std::wstring& unixExe, const std::wstring& cible, const std::wstring& lien)
{
    return ExecuterUnix(unixExe, {L"ln", L"-s", CheminUnix(cible), CheminUnix(lien)}) == 0;
}

// The link itself removed: Wine's own calls would go through it.
inline bool RetirerLien(const std::wstring& unixExe, const std::wstring& lien)
{
    return ExecuterUnix(unixExe, {L"rm", L"-f", CheminUnix(lien)}) == 0;
}
