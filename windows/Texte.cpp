#include "windows/Texte.h"

#include <windows.h>

#include "provisioning/Commun.h"
#include "windows/PlateformeWindows.h"

std::wstring Utf16(std::string_view texte)
{
    std::wstring resultat;
    Utf16Dans(texte, resultat);
    return resultat;
}

void Utf16Dans(std::string_view texte, std::wstring& cible)
{
    cible.clear();
    if (texte.empty())
        return;
    const int taille = MultiByteToWideChar(CP_UTF8, 0, texte.data(), static_cast<int>(texte.size()), nullptr, 0);
    cible.resize(static_cast<size_t>(taille));
    MultiByteToWideChar(CP_UTF8, 0, texte.data(), static_cast<int>(texte.size()), cible.data(), taille);
}

std::string Utf8(std::wstring_view texte)
{
    std::string resultat;
    Utf8Dans(texte, resultat);
    return resultat;
}

void Utf8Dans(std::wstring_view texte, std::string& cible)
{
    cible.clear();
    if (texte.empty())
        return;
    const int taille = WideCharToMultiByte(CP_UTF8, 0, texte.data(), static_cast<int>(texte.size()), nullptr, 0,
                                           nullptr, nullptr);
    cible.resize(static_cast<size_t>(taille));
    WideCharToMultiByte(CP_UTF8, 0, texte.data(), static_cast<int>(texte.size()), cible.data(), taille, nullptr,
                        nullptr);
}

void AnsiDans(std::string_view texte, std::string& cible)
{
    cible.clear();
    std::wstring large = Utf16(texte);
    if (!large.empty()) {
        const int taille = WideCharToMultiByte(CP_ACP, 0, large.data(), static_cast<int>(large.size()), nullptr, 0,
                                               nullptr, nullptr);
        cible.resize(static_cast<size_t>(taille));
        WideCharToMultiByte(CP_ACP, 0, large.data(), static_cast<int>(large.size()), cible.data(), taille, nullptr,
                            nullptr);
    }
    SecureZeroMemory(large.data(), large.size() * sizeof(wchar_t));
}

std::string MessageSysteme(unsigned long code)
{
    MemoireLocale<wchar_t> tampon;
    const DWORD longueur = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<wchar_t*>(tampon.adresse()), 0, nullptr);
    if (longueur == 0)
        return "erreur " + std::to_string(code);
    std::wstring message(tampon.get(), longueur);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return Utf8(message);
}

unsigned PlateformeWindows::PageCodeAnsi()
{
    return GetACP();
}

bool PlateformeWindows::ExisteEnAnsi(const std::string& texte)
{
    if (GetACP() == CP_UTF8 || texte.empty())
        return true;
    std::wstring large = Utf16(texte);
    const EffaceurSecret effaceur{large};
    BOOL remplace = FALSE;
    const int taille = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, large.data(), static_cast<int>(large.size()),
                                           nullptr, 0, nullptr, &remplace);
    return taille > 0 && !remplace;
}

void PlateformeWindows::EnAnsi(const std::string& texte, std::string& cible)
{
    AnsiDans(texte, cible);
}
