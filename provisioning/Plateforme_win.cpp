#include "Plateforme_win.h"

#include <windows.h>
#include <wincred.h>
#include <winver.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <vector>

#include "Commun.h"
#include "Installation.h"
#include "Systeme_win.h"
#include "Texte_win.h"

namespace {

// Written without WOW6432Node: the view is chosen by a flag when the key is opened.
const wchar_t CleInstances[] = L"SOFTWARE\\Firebird Project\\Firebird Server\\Instances";

// Owns one open registry key. Copying is forbidden because two owners would close the same key
// twice.
class CleRegistre {
public:
    CleRegistre() = default;
    CleRegistre(const CleRegistre&) = delete;
    CleRegistre& operator=(const CleRegistre&) = delete;
    ~CleRegistre() { Fermer(); }

    // Lets go of any key held before, so one object can be opened again without a leak. The caller
    // must see ERROR_SUCCESS before it uses get().
    LSTATUS Ouvrir(HKEY racine, const wchar_t* chemin, REGSAM droits)
    {
        Fermer();
        return RegOpenKeyExW(racine, chemin, 0, droits, &cle_);
    }
    HKEY get() const { return cle_; }

private:
    void Fermer()
    {
        if (cle_)
            RegCloseKey(cle_);
        cle_ = nullptr;
    }
    HKEY cle_ = nullptr;
};

// Owns the buffer that CredReadW allocates. The arrow may be used only after a successful read, as
// the pointer is null until then.
class Identifiant {
public:
    Identifiant() = default;
    Identifiant(const Identifiant&) = delete;
    Identifiant& operator=(const Identifiant&) = delete;
    // The password it holds is wiped before the system takes the memory back.
    ~Identifiant()
    {
        if (!credential_)
            return;
        if (credential_->CredentialBlob)
            SecureZeroMemory(credential_->CredentialBlob, credential_->CredentialBlobSize);
        CredFree(credential_);
    }
    PCREDENTIALW* adresse() { return &credential_; }
    const CREDENTIALW* operator->() const { return credential_; }

private:
    PCREDENTIALW credential_ = nullptr;
};

}  // namespace

ValeurRegistre PlateformeWindows::LireValeurInstallation(VueRegistre vue)
{
    const REGSAM lecture = KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS;
    CleRegistre cle;
    // The view flag is explicit, so the answer is the same whether this program is a 32-bit or a
    // 64-bit one.
    LSTATUS etat = cle.Ouvrir(HKEY_LOCAL_MACHINE, CleInstances,
                              lecture | (vue == VueRegistre::Bits32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY));
    if (etat != ERROR_SUCCESS)
        return {};

    const std::wstring nom = Utf16(NomValeurInstallation);
    DWORD type = 0;
    DWORD taille = 0;
    // With no buffer this call gives only the type and size. A size of 0 skips the loop and ends
    // as an empty value, distinct from an absent one.
    etat = RegQueryValueExW(cle.get(), nom.c_str(), nullptr, &type, nullptr, &taille);
    std::vector<BYTE> donnees;
    // If the size was 40 bytes and the value has since grown to 60, the read fails with
    // ERROR_MORE_DATA and sets taille to 60, and the next turn reads with that.
    while (etat == ERROR_SUCCESS && taille > 0) {
        donnees.resize(taille);
        etat = RegQueryValueExW(cle.get(), nom.c_str(), nullptr, &type, donnees.data(), &taille);
        if (etat != ERROR_MORE_DATA)
            break;
        etat = ERROR_SUCCESS;  // the value grew meanwhile: ask again with its new size
    }
    if (etat != ERROR_SUCCESS)
        return {};
    // The last read set taille to the bytes really stored, fewer than the buffer if the value
    // shrank.
    donnees.resize(taille);

    ValeurRegistre valeur;
    valeur.octets = taille;
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
        valeur.genre = ValeurRegistre::Genre::AutreType;
        return valeur;
    }
    valeur.genre = ValeurRegistre::Genre::Texte;
    // An odd last byte is dropped: 7 bytes give 3 characters, while octets still says 7.
    // Terminating NULs stay in the text.
    std::wstring texte(taille / sizeof(wchar_t), L'\0');
    if (!texte.empty())
        memcpy(texte.data(), donnees.data(), texte.size() * sizeof(wchar_t));
    valeur.texte = Utf8(texte);
    return valeur;
}

std::vector<std::string> PlateformeWindows::ListerFichiers(const std::string& repertoire, const std::string& motif)
{
    std::vector<std::string> noms;
    WIN32_FIND_DATAW trouve{};
    const HANDLE recherche = FindFirstFileExW(Utf16(JoindreChemin(repertoire, motif)).c_str(), FindExInfoBasic,
                                              &trouve, FindExSearchNameMatch, nullptr, 0);
    // No match and an unreadable directory look the same to the caller: an empty list.
    if (recherche == INVALID_HANDLE_VALUE)
        return noms;
    do {
        if ((trouve.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            noms.push_back(Utf8(trouve.cFileName));
    } while (FindNextFileW(recherche, &trouve));
    FindClose(recherche);
    return noms;
}

std::optional<std::string> PlateformeWindows::LireFichier(const std::string& chemin)
{
    // Sharing for writing lets the file be read while another program holds it open for writing.
    const HANDLE ouvert = CreateFileW(Utf16(chemin).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ouvert == INVALID_HANDLE_VALUE)
        return std::nullopt;
    // Wrapped only after the test: Handle takes null alone as empty and would try to close
    // INVALID_HANDLE_VALUE.
    const Handle fichier(ouvert);
    LARGE_INTEGER taille{};
    // A configuration file is small: anything larger is not one.
    if (!GetFileSizeEx(fichier.get(), &taille) || taille.QuadPart > 16 * 1024 * 1024)
        return std::nullopt;
    // The limit above keeps both size casts exact. An empty file gives an empty string, not
    // nothing.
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

unsigned PlateformeWindows::PageCodeAnsi()
{
    return GetACP();
}

bool PlateformeWindows::ExisteEnAnsi(const std::string& texte)
{
    // Both cases must leave here: for UTF-8 the call below refuses its flag and its last argument,
    // and it fails on a length of 0.
    if (GetACP() == CP_UTF8 || texte.empty())
        return true;
    std::wstring large = Utf16(texte);
    const Effaceur effaceur{large};
    BOOL remplace = FALSE;
    // With no target buffer it only measures. Forbidding best-fit characters turns a look-alike
    // into the default character, which sets remplace.
    const int taille = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, large.data(), static_cast<int>(large.size()),
                                           nullptr, 0, nullptr, &remplace);
    return taille > 0 && !remplace;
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
    // The order matters: info points into bloc once the query succeeds, and its length and
    // signature are checked before its fields are read.
    if (!lire(chemin.c_str(), 0, octets, bloc.data()) ||
        !chercher(bloc.data(), L"\\", reinterpret_cast<void**>(&info), &longueur) || longueur < sizeof *info ||
        info->dwSignature != VS_FFI_SIGNATURE)
        return std::nullopt;
    // The high half is the major number: 0x00020005 gives 2 and 5.
    return VersionProgramme{HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS)};
}

LectureReglage PlateformeWindows::LireReglage(const std::string& nom)
{
    Identifiant credential;
    const std::wstring cible = Utf16(std::string(PrefixeReglages) + nom);
    // Only a session without credentials is reported as inaccessible; a setting that isn't
    // recorded gives just no value.
    if (!CredReadW(cible.c_str(), CRED_TYPE_GENERIC, 0, credential.adresse()))
        return {std::nullopt, GetLastError() == ERROR_NO_SUCH_LOGON_SESSION};
    // A usable password is a non-empty whole number of UTF-16 characters without NUL;
    // anything else cannot be the password it was meant to be.
    const DWORD taille = credential->CredentialBlobSize;
    // 16 bytes make 8 characters; 5 bytes are refused.
    if (taille == 0 || taille % sizeof(wchar_t) != 0)
        return {};
    std::wstring motDePasse(taille / sizeof(wchar_t), L'\0');
    memcpy(motDePasse.data(), credential->CredentialBlob, taille);
    if (motDePasse.find(L'\0') != std::wstring::npos) {
        SecureZeroMemory(motDePasse.data(), taille);
        return {};
    }
    LectureReglage lecture;
    // Converted straight into the result's own string, so no temporary copy of the password is
    // left to wipe.
    Utf8Dans(motDePasse, lecture.valeur.emplace());
    SecureZeroMemory(motDePasse.data(), taille);
    return lecture;
}

std::optional<std::string> PlateformeWindows::DemanderReglage(const std::string& nom, const std::string& utilisateur,
                                                              const std::string& message)
{
    // Unattended, the caller gets the same answer as for a cancelled prompt.
    if (mode_ == Mode::SansSurveillance)
        return std::nullopt;
    static const auto demander =
        FonctionSysteme<decltype(&CredUIPromptForCredentialsW)>(L"credui.dll", "CredUIPromptForCredentialsW");
    if (!demander)
        return std::nullopt;
    const std::wstring cible = Utf16(std::string(PrefixeReglages) + nom);
    const std::wstring texte = Utf16(message);
    CREDUI_INFOW info{};
    info.cbSize = sizeof info;
    info.hwndParent = fenetre_;
    info.pszMessageText = texte.c_str();
    info.pszCaptionText = titre_.c_str();
    std::array<wchar_t, CREDUI_MAX_USERNAME_LENGTH + 1> nomUtilisateur{};
    // At most the maximum length is copied into an array one longer and filled with zeros, so the
    // name always ends with a NUL.
    Utf16(utilisateur).copy(nomUtilisateur.data(), CREDUI_MAX_USERNAME_LENGTH);
    std::array<wchar_t, CREDUI_MAX_PASSWORD_LENGTH + 1> motDePasse{};
    BOOL enregistrer = FALSE;
    // For this run only: no save box, nothing read from or written to the Credential Manager.
    const DWORD options = CREDUI_FLAGS_GENERIC_CREDENTIALS | CREDUI_FLAGS_ALWAYS_SHOW_UI |
                          CREDUI_FLAGS_DO_NOT_PERSIST | CREDUI_FLAGS_KEEP_USERNAME;
    const DWORD resultat = demander(&info, cible.c_str(), nullptr, 0, nomUtilisateur.data(),
                                    static_cast<ULONG>(nomUtilisateur.size()), motDePasse.data(),
                                    static_cast<ULONG>(motDePasse.size()), &enregistrer, options);
    std::optional<std::string> saisi;
    if (resultat == NO_ERROR)
        Utf8Dans(motDePasse.data(), saisi.emplace());
    // The whole buffer is wiped, whether the operator confirmed or cancelled.
    SecureZeroMemory(motDePasse.data(), motDePasse.size() * sizeof(wchar_t));
    return saisi;
}
