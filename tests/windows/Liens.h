#pragma once

// What the tests see of a folder as another user would: its access list, and a link planted in it.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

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

// lier.exe (tests/outils/lier) with these arguments, then a wait of 10 s at most for the link to
// be there or not. It is a script, for which Wine gives no process handle: the link itself is
// awaited. False when it did not come to that.
inline bool Lier(const std::wstring& lier, const std::wstring& arguments, const std::wstring& lien, bool present)
{
    std::wstring ligne = L"\"" + lier + L"\" " + arguments;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, ligne.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    if (pi.hThread)
        CloseHandle(pi.hThread);
    if (pi.hProcess)
        CloseHandle(pi.hProcess);
    const ULONGLONG fin = GetTickCount64() + 10000;
    while ((GetFileAttributesW(lien.c_str()) != INVALID_FILE_ATTRIBUTES) != present) {
        if (GetTickCount64() > fin)
            return false;
        Sleep(10);
    }
    return true;
}

// A Unix link to cible, as a user of the machine would plant one: Wine's CreateSymbolicLinkW makes
// none.
inline bool PlanterLien(const std::wstring& lier, const std::wstring& cible, const std::wstring& lien)
{
    return Lier(lier, L"\"" + CheminUnix(cible) + L"\" \"" + CheminUnix(lien) + L"\"", lien, true);
}

// The link itself removed: Wine's own calls would go through it.
inline bool RetirerLien(const std::wstring& lier, const std::wstring& lien)
{
    return Lier(lier, L"-d \"" + CheminUnix(lien) + L"\"", lien, false);
}
