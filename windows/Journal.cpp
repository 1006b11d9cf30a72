#include "windows/Journal.h"

#include <windows.h>

#include "windows/Chemins.h"
#include "windows/Texte.h"

namespace {

// How long a lock of the journal waits for another holder, and how often it asks.
constexpr ULONGLONG DelaiJournal = 30000;
constexpr DWORD PasJournal = 50;

bool Occupe(DWORD erreur)
{
    return erreur == ERROR_SHARING_VIOLATION || erreur == ERROR_LOCK_VIOLATION;
}

}  // namespace

void EcrireSortieStandard(const std::string& texte)
{
    const HANDLE sortie = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!sortie || sortie == INVALID_HANDLE_VALUE)
        return;
    DWORD mode = 0;
    DWORD ecrits = 0;
    if (GetConsoleMode(sortie, &mode)) {
        const std::wstring large = Utf16(texte);
        WriteConsoleW(sortie, large.data(), static_cast<DWORD>(large.size()), &ecrits, nullptr);
    } else {
        WriteFile(sortie, texte.data(), static_cast<DWORD>(texte.size()), &ecrits, nullptr);
    }
}

std::optional<std::string> SuiviJournal::OuvrirFichier(const std::string& chemin)
{
    return OuvrirJournal(Utf16(chemin), fichier_);
}

void SuiviJournal::Ajouter(const std::string& ligne)
{
    const std::string texte = ligne + "\r\n";
    bloc_ += texte;
    lignes_.push_back(ligne);
    if (!json_)
        EcrireSortieStandard(texte);
}

std::optional<std::string> SuiviJournal::EcrireBloc()
{
    if (!fichier_.get())
        return std::nullopt;
    const HANDLE h = fichier_.get();
    OVERLAPPED tout{};
    const ULONGLONG echeance = GetTickCount64() + DelaiJournal;
    bool verrouille = true;
    while (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &tout)) {
        const DWORD erreur = GetLastError();
        if (!Occupe(erreur)) {
            // An append-only handle cannot be locked: one write of the whole block, which
            // appends in one piece on NTFS and SMB.
            verrouille = false;
            break;
        }
        if (GetTickCount64() >= echeance)
            return MessageSysteme(erreur);
        Sleep(PasJournal);
    }
    // A new file gets the byte-order mark that Notepad and Windows PowerShell 5.1 need to
    // read the accents as UTF-8.
    LARGE_INTEGER taille{};
    const std::string texte = (GetFileSizeEx(h, &taille) && taille.QuadPart == 0 ? "\xEF\xBB\xBF" : "") + bloc_;
    DWORD ecrits = 0;
    const BOOL ecrit = WriteFile(h, texte.data(), static_cast<DWORD>(texte.size()), &ecrits, nullptr);
    const DWORD erreur = GetLastError();
    if (verrouille)
        UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &tout);
    if (!ecrit || ecrits != texte.size())
        return MessageSysteme(ecrit ? ERROR_WRITE_FAULT : erreur);
    return std::nullopt;
}
