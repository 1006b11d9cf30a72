// Where the Firebird installer records its instances.
#include "windows/PlateformeWindows.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "provisioning/Commun.h"
#include "windows/Texte.h"

namespace {

const wchar_t CleInstances[] = L"SOFTWARE\\Firebird Project\\Firebird Server\\Instances";

}  // namespace

ValeurRegistre PlateformeWindows::LireValeurInstallation(VueRegistre vue)
{
    const REGSAM lecture = KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS;
    CleRegistre cle;
    LSTATUS etat = RegOpenKeyExW(HKEY_LOCAL_MACHINE, CleInstances, 0,
                                 lecture | (vue == VueRegistre::Bits32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY), cle.adresse());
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
