#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include "windows/PlateformeWindows.h"

#include "windows/Systeme.h"
#include "windows/Texte.h"

// Who may change a file or folder, and whether this run has more rights than its user.

namespace {

std::string TexteSid(PSID sid)
{
    MemoireLocale<wchar_t> texte;
    if (!ConvertSidToStringSidW(sid, texte.adresse()))
        return {};
    return Utf8(texte.get());
}

// This process's user's SID; empty when it cannot be read.
std::string UtilisateurDuJeton()
{
    HANDLE h = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &h))
        return {};
    const Handle jeton(h);
    unsigned char tampon[SECURITY_MAX_SID_SIZE + sizeof(TOKEN_USER)];
    DWORD taille = 0;
    if (!GetTokenInformation(jeton.get(), TokenUser, tampon, sizeof tampon, &taille))
        return {};
    return TexteSid(reinterpret_cast<TOKEN_USER*>(tampon)->User.Sid);
}

}  // namespace

std::optional<Securite> PlateformeWindows::LireSecurite(const std::string& chemin)
{
    // The entry itself: a link or junction is read as such, never followed.
    const Handle h(CreateFileW(Utf16(chemin).c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (h.get() == INVALID_HANDLE_VALUE)
        return std::nullopt;
    PSID proprietaire = nullptr;
    PACL liste = nullptr;
    MemoireLocale<void> descripteur;
    if (GetSecurityInfo(h.get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                        &proprietaire, nullptr, &liste, nullptr, descripteur.adresse()) != ERROR_SUCCESS ||
        !proprietaire)
        return std::nullopt;
    // The tests' Wine: its single user stands for the administrators.
    std::string utilisateurWine;
    if (plusDeDroitsSuppose_ && SousWine())
        utilisateurWine = UtilisateurDuJeton();
    const auto sid = [&utilisateurWine](PSID binaire) {
        std::string texte = TexteSid(binaire);
        return !utilisateurWine.empty() && texte == utilisateurWine ? std::string("S-1-5-32-544") : texte;
    };
    Securite securite;
    securite.proprietaire = sid(proprietaire);
    securite.sansListe = liste == nullptr;
    for (DWORD i = 0; liste && i < liste->AceCount; ++i) {
        ACE_HEADER* entete = nullptr;
        if (!GetAce(liste, i, reinterpret_cast<void**>(&entete)))
            return std::nullopt;
        EntreeAcces entree;
        entree.heritageSeul = (entete->AceFlags & INHERIT_ONLY_ACE) != 0;
        entree.herite = (entete->AceFlags & INHERITED_ACE) != 0;
        if (entete->AceType == ACCESS_ALLOWED_ACE_TYPE || entete->AceType == ACCESS_DENIED_ACE_TYPE) {
            // Both share the layout: the header, the mask, then the SID.
            const auto* ace = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(entete);
            entree.autorise = entete->AceType == ACCESS_ALLOWED_ACE_TYPE;
            entree.droits = ace->Mask;
            entree.sid = sid(const_cast<DWORD*>(&ace->SidStart));
        } else {
            // Object or callback entries: an allow of any kind is counted as a write by anyone.
            entree.autorise = entete->AceType != ACCESS_DENIED_OBJECT_ACE_TYPE &&
                              entete->AceType != ACCESS_DENIED_CALLBACK_ACE_TYPE &&
                              entete->AceType != SYSTEM_MANDATORY_LABEL_ACE_TYPE;
            entree.droits = entree.autorise ? GENERIC_ALL : 0;
            entree.sid = "S-1-1-0";
        }
        if (entree.sid.empty())
            return std::nullopt;
        securite.entrees.push_back(std::move(entree));
    }
    return securite;
}

std::string PlateformeWindows::NomDuCompte(const std::string& sid)
{
    MemoireLocale<void> binaire;
    if (!ConvertStringSidToSidW(Utf16(sid).c_str(), binaire.adresse()))
        return sid;
    wchar_t nom[256];
    wchar_t domaine[256];
    DWORD tailleNom = 256;
    DWORD tailleDomaine = 256;
    SID_NAME_USE genre;
    if (!LookupAccountSidW(nullptr, binaire.get(), nom, &tailleNom, domaine, &tailleDomaine, &genre))
        return sid;
    const std::wstring complet = tailleDomaine && genre != SidTypeWellKnownGroup && genre != SidTypeAlias
                                     ? std::wstring(domaine) + L"\\" + nom
                                     : std::wstring(nom);
    return Utf8(complet) + " (" + sid + ")";
}

bool PlateformeWindows::PlusDeDroitsQueSonUtilisateur()
{
    if (plusDeDroitsSuppose_)
        return true;
    // Wine makes every program an elevated one of its single user, who owns every file: no run
    // there has more rights than its user.
    if (SousWine())
        return false;
    // Unknown is taken for more: the checks are then made.
    HANDLE h = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &h))
        return true;
    const Handle jeton(h);
    TOKEN_ELEVATION elevation{};
    DWORD taille = 0;
    if (!GetTokenInformation(jeton.get(), TokenElevation, &elevation, sizeof elevation, &taille) ||
        elevation.TokenIsElevated)
        return true;
    const std::string utilisateur = UtilisateurDuJeton();
    return utilisateur.empty() || utilisateur == "S-1-5-18";
}
