// The tests' and demo's stand-in for cmdkey, which Wine lacks:
//   reglages ecrire CIBLE UTILISATEUR     password read from standard input, stored as UTF-16LE
//   reglages brut CIBLE UTILISATEUR HEX   the blob exactly as given, for malformed settings
//   reglages effacer CIBLE
#include <windows.h>
#include <wincred.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Returns the process's exit code, which wmain hands back as it is: 0 once the credential is
// stored, 1 with the error printed. The blob comes by value, so the bytes wiped after the write
// are this function's own copy.
int Ecrire(const wchar_t* cible, const wchar_t* utilisateur, std::vector<BYTE> blob)
{
    CREDENTIALW c{};
    c.Type = CRED_TYPE_GENERIC;
    c.TargetName = const_cast<wchar_t*>(cible);
    c.UserName = const_cast<wchar_t*>(utilisateur);
    c.CredentialBlobSize = static_cast<DWORD>(blob.size());
    c.CredentialBlob = blob.empty() ? nullptr : blob.data();
    c.Persist = CRED_PERSIST_LOCAL_MACHINE;
    const BOOL ok = CredWriteW(&c, 0);
    SecureZeroMemory(blob.data(), blob.size());
    if (!ok) {
        std::fprintf(stderr, "CredWriteW: erreur %lu\n", GetLastError());
        return 1;
    }
    return 0;
}

// Reads two digits per byte, in the order given: "4100" gives 0x41 then 0x00. A last digit without
// its pair is dropped.
std::vector<BYTE> DepuisHex(const std::wstring& hex)
{
    std::vector<BYTE> octets;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        octets.push_back(static_cast<BYTE>(std::stoi(std::wstring(hex.substr(i, 2)), nullptr, 16)));
    return octets;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring verbe = argc > 1 ? argv[1] : L"";
    // A credential that is already absent counts as erased, so a cleanup can run whether or not
    // the setting was written.
    if (verbe == L"effacer" && argc == 3)
        return CredDeleteW(argv[2], CRED_TYPE_GENERIC, 0) || GetLastError() == ERROR_NOT_FOUND ? 0 : 1;
    if (verbe == L"brut" && argc == 5)
        return Ecrire(argv[2], argv[3], DepuisHex(argv[4]));
    if (verbe == L"ecrire" && argc == 4) {
        std::string ligne;
        std::getline(std::cin, ligne);
        if (!ligne.empty() && ligne.back() == '\r')
            ligne.pop_back();
        // The length is passed explicitly, so no terminating null is counted or stored: "é", two
        // bytes of UTF-8, gives n = 1 and a blob of two bytes. An empty line gives an empty blob.
        const int n = MultiByteToWideChar(CP_UTF8, 0, ligne.data(), static_cast<int>(ligne.size()), nullptr, 0);
        std::vector<BYTE> blob(static_cast<size_t>(n) * sizeof(wchar_t));
        MultiByteToWideChar(CP_UTF8, 0, ligne.data(), static_cast<int>(ligne.size()),
                            reinterpret_cast<wchar_t*>(blob.data()), n);
        SecureZeroMemory(ligne.data(), ligne.size());
        // Moved rather than copied, so that the buffer Ecrire wipes is the only one holding the
        // UTF-16 password.
        return Ecrire(argv[2], argv[3], std::move(blob));
    }
    std::fputs("usage: reglages ecrire CIBLE UTILISATEUR < motdepasse | brut CIBLE UTILISATEUR HEX | effacer CIBLE\n",
               stderr);
    return 2;
}
