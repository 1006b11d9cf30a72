// The files the run reads: configuration files, a tool's version resource.
#include "windows/PlateformeWindows.h"

#include <windows.h>
#include <winver.h>

#include <vector>

#include "provisioning/Installation.h"
#include "windows/Systeme.h"
#include "windows/Texte.h"

std::vector<std::string> PlateformeWindows::ListerFichiers(const std::string& repertoire, const std::string& motif)
{
    std::vector<std::string> noms;
    WIN32_FIND_DATAW trouve{};
    const RechercheFichiers recherche(FindFirstFileExW(Utf16(JoindreChemin(repertoire, motif)).c_str(), FindExInfoBasic,
                                                       &trouve, FindExSearchNameMatch, nullptr, 0));
    if (!recherche)
        return noms;
    do {
        if ((trouve.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            noms.push_back(Utf8(trouve.cFileName));
    } while (FindNextFileW(recherche.get(), &trouve));
    return noms;
}

std::optional<std::string> PlateformeWindows::LireFichier(const std::string& chemin)
{
    const HANDLE ouvert = CreateFileW(Utf16(chemin).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ouvert == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const Handle fichier(ouvert);
    LARGE_INTEGER taille{};
    // A configuration file is small: anything larger is not one.
    if (!GetFileSizeEx(fichier.get(), &taille) || taille.QuadPart > 16 * 1024 * 1024)
        return std::nullopt;
    std::string octets(static_cast<size_t>(taille.QuadPart), '\0');
    DWORD lus = 0;
    if (!octets.empty() && (!ReadFile(fichier.get(), octets.data(), static_cast<DWORD>(octets.size()), &lus, nullptr)))
        return std::nullopt;
    octets.resize(lus);
    return octets;
}

std::optional<std::string> PlateformeWindows::LireDebutFichier(const std::string& chemin, size_t taille)
{
    const HANDLE ouvert = CreateFileW(Utf16(chemin).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ouvert == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const Handle fichier(ouvert);
    std::string octets(taille, '\0');
    DWORD lus = 0;
    if (!ReadFile(fichier.get(), octets.data(), static_cast<DWORD>(octets.size()), &lus, nullptr))
        return std::nullopt;
    octets.resize(lus);
    return octets;
}

bool PlateformeWindows::Existe(const std::string& chemin)
{
    const DWORD attributs = GetFileAttributesW(Utf16(chemin).c_str());
    return attributs != INVALID_FILE_ATTRIBUTES && !(attributs & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<VersionProgramme> PlateformeWindows::LireVersion(const std::string& programme)
{
    static const auto taille = FonctionSysteme<decltype(&GetFileVersionInfoSizeW)>(L"version.dll", "GetFileVersionInfoSizeW");
    static const auto lire = FonctionSysteme<decltype(&GetFileVersionInfoW)>(L"version.dll", "GetFileVersionInfoW");
    static const auto chercher = FonctionSysteme<decltype(&VerQueryValueW)>(L"version.dll", "VerQueryValueW");
    if (!taille || !lire || !chercher)
        return std::nullopt;
    const std::wstring chemin = Utf16(programme);
    DWORD inutile = 0;
    const DWORD octets = taille(chemin.c_str(), &inutile);
    if (octets == 0)
        return std::nullopt;
    std::vector<unsigned char> bloc(octets);
    VS_FIXEDFILEINFO* info = nullptr;
    UINT longueur = 0;
    if (!lire(chemin.c_str(), 0, octets, bloc.data()) ||
        !chercher(bloc.data(), L"\\", reinterpret_cast<void**>(&info), &longueur) || longueur < sizeof *info ||
        info->dwSignature != VS_FFI_SIGNATURE)
        return std::nullopt;
    return VersionProgramme{HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS)};
}
