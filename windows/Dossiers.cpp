#include "windows/PlateformeWindows.h"

#include <windows.h>
#include <bcrypt.h>
#include <sddl.h>

#include <vector>

#include "windows/Chemins.h"
#include "provisioning/DossierClient.h"
#include "provisioning/Installation.h"
#include "windows/Systeme.h"
#include "windows/Texte.h"

// The client folder of the launches as an old client: made private, listed as it stands, and
// deleted without ever deleting or following a link.

namespace {

// The user this process runs as, in SDDL's form: S-1-5-18 for SYSTEM.
std::optional<std::wstring> Utilisateur()
{
    HANDLE ouvert = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &ouvert))
        return std::nullopt;
    const Handle jeton(ouvert);
    DWORD taille = 0;
    GetTokenInformation(jeton.get(), TokenUser, nullptr, 0, &taille);
    std::vector<unsigned char> tampon(taille);
    if (taille == 0 || !GetTokenInformation(jeton.get(), TokenUser, tampon.data(), taille, &taille))
        return std::nullopt;
    MemoireLocale<wchar_t> texte;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(tampon.data())->User.Sid, texte.adresse()))
        return std::nullopt;
    return std::wstring(texte.get());
}

// The temporary folder only this user may write. SYSTEM's GetTempPathW is C:\Windows\Temp, where
// every user may add files and folders; GetTempPath2W, where Windows has it, gives SYSTEM
// C:\Windows\SystemTemp, and any other user the same as GetTempPathW.
std::optional<std::wstring> DossierTemporaire()
{
    using TempPath2 = DWORD(WINAPI*)(DWORD, LPWSTR);
    static const auto tempPath2 = FonctionSysteme<TempPath2>(L"kernel32.dll", "GetTempPath2W");
    wchar_t temporaire[MAX_PATH + 1];
    const DWORD n = tempPath2 ? tempPath2(MAX_PATH + 1, temporaire) : GetTempPathW(MAX_PATH + 1, temporaire);
    if (n == 0 || n > MAX_PATH)
        return std::nullopt;
    return std::wstring(temporaire, n);
}

// A name nobody can guess: 128 bits of the system's generator.
std::optional<std::wstring> NomAleatoire()
{
    static const auto generer = FonctionSysteme<decltype(&BCryptGenRandom)>(L"bcrypt.dll", "BCryptGenRandom");
    unsigned char octets[16];
    if (!generer || !BCRYPT_SUCCESS(generer(nullptr, octets, sizeof octets, BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
        return std::nullopt;
    static const wchar_t chiffres[] = L"0123456789abcdef";
    std::wstring nom = L"CreationTALV-";
    for (unsigned char c : octets) {
        nom += chiffres[c >> 4];
        nom += chiffres[c & 15];
    }
    return nom;
}

}  // namespace

std::optional<std::string> PlateformeWindows::CreerDossierPrive(std::string& chemin)
{
    const std::optional<std::wstring> temporaire = DossierTemporaire();
    if (!temporaire)
        return MessageSysteme(GetLastError());
    const std::optional<std::wstring> nom = NomAleatoire();
    if (!nom)
        return MessageSysteme(ERROR_INTERNAL_ERROR);
    const std::optional<std::wstring> utilisateur = Utilisateur();
    if (!utilisateur)
        return MessageSysteme(GetLastError());
    const std::wstring sddl = Utf16(ListeDAccesDossierClient(Utf8(*utilisateur)));
    MemoireLocale<void> descripteur;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, descripteur.adresse(),
                                                              nullptr))
        return MessageSysteme(GetLastError());
    SECURITY_ATTRIBUTES attributs{sizeof attributs, descripteur.get(), FALSE};
    const std::wstring dossier = *temporaire + *nom;
    if (!CreateDirectoryW(dossier.c_str(), &attributs))
        return MessageSysteme(GetLastError());
    chemin = Utf8(dossier);
    return std::nullopt;
}

std::optional<std::string> PlateformeWindows::CreerFichier(const std::string& chemin, const std::string& octets)
{
    const HANDLE ouvert = CreateFileW(Utf16(chemin).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ouvert == INVALID_HANDLE_VALUE)
        return MessageSysteme(GetLastError());
    Handle fichier(ouvert);
    DWORD ecrits = 0;
    const BOOL ecrit = WriteFile(fichier.get(), octets.data(), static_cast<DWORD>(octets.size()), &ecrits, nullptr);
    const DWORD erreur = !ecrit ? GetLastError() : ecrits != octets.size() ? ERROR_WRITE_FAULT : ERROR_SUCCESS;
    if (erreur != ERROR_SUCCESS) {
        // A part of a file must not stay behind: the folder could not go either.
        fichier.reinitialiser();
        Supprimer(chemin);
        return MessageSysteme(erreur);
    }
    return std::nullopt;
}

std::optional<std::vector<EntreeDossier>> PlateformeWindows::ListerDossier(const std::string& dossier)
{
    WIN32_FIND_DATAW trouve{};
    const RechercheFichiers recherche(FindFirstFileExW(Utf16(JoindreChemin(dossier, "*")).c_str(), FindExInfoBasic,
                                                       &trouve, FindExSearchNameMatch, nullptr, 0));
    if (!recherche)
        return std::nullopt;
    std::vector<EntreeDossier> entrees;
    do {
        const std::wstring nom = trouve.cFileName;
        if (nom == L"." || nom == L"..")
            continue;
        EntreeDossier entree{Utf8(nom)};
        // A junction or a link to a folder is both: the link is what counts.
        if (trouve.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            entree.genre = EntreeDossier::Genre::Lien;
        else if (trouve.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            entree.genre = EntreeDossier::Genre::Dossier;
        entrees.push_back(std::move(entree));
    } while (FindNextFileW(recherche.get(), &trouve));
    const DWORD fin = GetLastError();
    if (fin != ERROR_NO_MORE_FILES)
        return std::nullopt;
    return entrees;
}

bool PlateformeWindows::Supprimer(const std::string& chemin)
{
    const std::wstring large = Utf16(chemin);
    // A link or junction is never deleted, nor gone through.
    const DWORD attributs = GetFileAttributesW(large.c_str());
    if (attributs == INVALID_FILE_ATTRIBUTES || (attributs & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    // The entry itself (FILE_FLAG_OPEN_REPARSE_POINT), a folder too (backup semantics); one that
    // became a link meanwhile is seen on the handle.
    const HANDLE ouvert = CreateFileW(large.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (ouvert == INVALID_HANDLE_VALUE)
        return false;
    const Handle entree(ouvert);
    FILE_BASIC_INFO base{};
    if (!GetFileInformationByHandleEx(entree.get(), FileBasicInfo, &base, sizeof base) ||
        (base.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    if (base.FileAttributes & FILE_ATTRIBUTE_READONLY) {
        // Times left at zero are left unchanged.
        FILE_BASIC_INFO modifie{};
        modifie.FileAttributes = base.FileAttributes & ~FILE_ATTRIBUTE_READONLY;
        if (modifie.FileAttributes == 0)
            modifie.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        if (!SetFileInformationByHandle(entree.get(), FileBasicInfo, &modifie, sizeof modifie))
            return false;
    }
    // POSIX semantics (Windows 10 1709 and later) take the name away at once, even while another
    // handle, an antivirus's, holds the file open; without them the folder could not go after it.
    FILE_DISPOSITION_INFO_EX posix{FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS};
    // FileDispositionInfoEx, which the headers name only for a later _WIN32_WINNT than the program's.
    constexpr auto DispositionEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
    if (SetFileInformationByHandle(entree.get(), DispositionEx, &posix, sizeof posix))
        return true;
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(entree.get(), FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

std::optional<std::string> PlateformeWindows::LireFichierReglages(const std::string& chemin, std::string& octets,
                                                                   size_t limite)
{
    const std::wstring nom = CheminNormal(Utf16(chemin));
    if (nom.rfind(L"\\\\?\\", 0) == 0 || nom.rfind(L"\\\\.\\", 0) == 0)
        return RefusJournal({.peripherique = true});
    if (DossierMeneAilleurs(nom))
        return RefusJournal({.autreChemin = true});
    // Backup semantics open a folder too, so that it is said to be one.
    const HANDLE h = CreateFileW(nom.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return MessageSysteme(GetLastError());
    const Handle fichier(h);
    if (std::optional<std::string> refus = RefusJournal(Examiner(h, nom)))
        return refus;
    // Sized once, so that no copy of the bytes is left behind.
    octets.assign(limite + 1, '\0');
    size_t lus = 0;
    for (DWORD n = 1; n != 0 && lus < octets.size(); lus += n) {
        if (!ReadFile(h, octets.data() + lus, static_cast<DWORD>(octets.size() - lus), &n, nullptr)) {
            const DWORD erreur = GetLastError();
            EffacerSecret(octets);
            return MessageSysteme(erreur);
        }
    }
    octets.resize(lus);
    return std::nullopt;
}
