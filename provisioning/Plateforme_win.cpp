#include "Plateforme_win.h"

#include <windows.h>
#include <shellapi.h>
#include <wincred.h>

#include <cstring>
#include <vector>

#include "Configuration.h"
#include "Texte_win.h"

namespace {

const wchar_t CleInstances[] = L"SOFTWARE\\Firebird Project\\Firebird Server\\Instances";

class CleRegistre {
public:
    CleRegistre() = default;
    CleRegistre(const CleRegistre&) = delete;
    CleRegistre& operator=(const CleRegistre&) = delete;
    ~CleRegistre() { Fermer(); }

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

class Identifiant {
public:
    Identifiant() = default;
    Identifiant(const Identifiant&) = delete;
    Identifiant& operator=(const Identifiant&) = delete;
    ~Identifiant()
    {
        if (credential_)
            CredFree(credential_);
    }
    PCREDENTIALW* adresse() { return &credential_; }
    const CREDENTIALW* operator->() const { return credential_; }

private:
    PCREDENTIALW credential_ = nullptr;
};

// ShellExecute's historic codes up to 32, turned into Win32 errors that have a system message.
DWORD ErreurShell(INT_PTR code)
{
    switch (code) {
    case 0: return ERROR_OUTOFMEMORY;
    case SE_ERR_SHARE: return ERROR_SHARING_VIOLATION;
    case SE_ERR_ASSOCINCOMPLETE:
    case SE_ERR_NOASSOC: return ERROR_NO_ASSOCIATION;
    case SE_ERR_DDETIMEOUT:
    case SE_ERR_DDEFAIL:
    case SE_ERR_DDEBUSY: return ERROR_DDE_FAIL;
    case SE_ERR_DLLNOTFOUND: return ERROR_DLL_NOT_FOUND;
    default: return static_cast<DWORD>(code);  // the others are Win32 codes already
    }
}

// CreateProcess takes at most 32,767 characters, the terminating NUL included; beyond that
// the shell cuts the line silently.
constexpr size_t LongueurMaximaleLigneCommande = 32767;

}  // namespace

ValeurRegistre PlateformeWindows::LireValeurInstallation()
{
    const REGSAM lecture = KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS;
    CleRegistre cle;
    LSTATUS etat = cle.Ouvrir(HKEY_LOCAL_MACHINE, CleInstances, lecture | KEY_WOW64_32KEY);
    if (etat == ERROR_FILE_NOT_FOUND)  // 64-bit installers register in the other view
        etat = cle.Ouvrir(HKEY_LOCAL_MACHINE, CleInstances, lecture | KEY_WOW64_64KEY);
    if (etat != ERROR_SUCCESS)
        return {};

    const std::wstring nom = Utf16(NomValeurInstallation);
    DWORD type = 0;
    DWORD taille = 0;
    etat = RegQueryValueExW(cle.get(), nom.c_str(), nullptr, &type, nullptr, &taille);
    std::vector<BYTE> donnees;
    while (etat == ERROR_SUCCESS && taille > 0) {
        donnees.resize(taille);
        etat = RegQueryValueExW(cle.get(), nom.c_str(), nullptr, &type, donnees.data(), &taille);
        if (etat != ERROR_MORE_DATA)
            break;
        etat = ERROR_SUCCESS;  // the value grew meanwhile: ask again with its new size
    }
    if (etat != ERROR_SUCCESS)
        return {};
    donnees.resize(taille);

    ValeurRegistre valeur;
    valeur.octets = taille;
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
        valeur.genre = ValeurRegistre::Genre::AutreType;
        return valeur;
    }
    valeur.genre = ValeurRegistre::Genre::Texte;
    std::wstring texte(taille / sizeof(wchar_t), L'\0');
    if (!texte.empty())
        memcpy(texte.data(), donnees.data(), texte.size() * sizeof(wchar_t));
    valeur.texte = Utf8(texte);
    return valeur;
}

bool PlateformeWindows::FichierExiste(const std::string& chemin)
{
    const DWORD attributs = GetFileAttributesW(Utf16(chemin).c_str());
    return attributs != INVALID_FILE_ATTRIBUTES && (attributs & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::optional<std::string> PlateformeWindows::Lancer(const std::string& programme, const std::string& parametres)
{
    const std::wstring chemin = Utf16(programme);
    const std::wstring texte = Utf16(parametres);
    // The shell builds "program" parameters.
    if (chemin.size() + 3 + texte.size() + 1 > LongueurMaximaleLigneCommande)
        return MessageSysteme(ERROR_FILENAME_EXCED_RANGE);
    const auto resultat = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", chemin.c_str(), texte.c_str(), L"", SW_SHOWNORMAL));
    if (resultat > 32)
        return std::nullopt;
    return MessageSysteme(ErreurShell(resultat));
}

std::optional<std::string> PlateformeWindows::LireReglage(const std::string& nom)
{
    Identifiant credential;
    const std::wstring cible = Utf16(std::string(PrefixeReglages) + nom);
    if (!CredReadW(cible.c_str(), CRED_TYPE_GENERIC, 0, credential.adresse()))
        return std::nullopt;
    // A usable password is a non-empty whole number of UTF-16 characters without NUL;
    // anything else cannot be the password it was meant to be.
    const DWORD taille = credential->CredentialBlobSize;
    if (taille == 0 || taille % sizeof(wchar_t) != 0)
        return std::nullopt;
    std::wstring motDePasse(taille / sizeof(wchar_t), L'\0');
    memcpy(motDePasse.data(), credential->CredentialBlob, taille);
    if (motDePasse.find(L'\0') != std::wstring::npos) {
        SecureZeroMemory(motDePasse.data(), taille);
        return std::nullopt;
    }
    std::string resultat = Utf8(motDePasse);
    SecureZeroMemory(motDePasse.data(), taille);
    return resultat;
}
