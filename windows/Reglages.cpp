// The settings in the Credential Manager, and the prompt for one that is missing.
#include "windows/PlateformeWindows.h"

#include <windows.h>
#include <wincred.h>

#include <array>
#include <cstring>

#include "provisioning/Commun.h"
#include "windows/Systeme.h"
#include "windows/Texte.h"

LectureReglage PlateformeWindows::LireReglage(const std::string& nom)
{
    Identifiant credential;
    const std::wstring cible = Utf16(std::string(PrefixeReglages) + nom);
    if (!CredReadW(cible.c_str(), CRED_TYPE_GENERIC, 0, credential.adresse()))
        return {std::nullopt, GetLastError() == ERROR_NO_SUCH_LOGON_SESSION};
    // A usable password is a non-empty whole number of UTF-16 characters without NUL;
    // anything else cannot be the password it was meant to be.
    const DWORD taille = credential.get()->CredentialBlobSize;
    if (taille == 0 || taille % sizeof(wchar_t) != 0)
        return {};
    std::wstring motDePasse(taille / sizeof(wchar_t), L'\0');
    memcpy(motDePasse.data(), credential.get()->CredentialBlob, taille);
    if (motDePasse.find(L'\0') != std::wstring::npos) {
        SecureZeroMemory(motDePasse.data(), taille);
        return {};
    }
    LectureReglage lecture;
    Utf8Dans(motDePasse, lecture.valeur.emplace());
    SecureZeroMemory(motDePasse.data(), taille);
    return lecture;
}

std::optional<std::string> PlateformeWindows::DemanderReglage(const std::string& nom, const std::string& utilisateur,
                                                              const std::string& message)
{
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
    SecureZeroMemory(motDePasse.data(), motDePasse.size() * sizeof(wchar_t));
    return saisi;
}
