#include "SansSurveillance_win.h"

#include <windows.h>

#include <cstdio>
#include <exception>
#include <initializer_list>
#include <optional>

#include "Configuration.h"
#include "Plateforme_win.h"
#include "Texte_win.h"

namespace {

// The log of an unattended run: each line appended to the journal file, when one is named,
// and to standard output, when there is one, as it is written. Nothing is ever cleared.
class SuiviJournal final : public Suivi {
public:
    // Opens the file for appending, created when missing; the system's message when it cannot.
    std::optional<std::string> OuvrirFichier(const std::string& chemin)
    {
        HANDLE h = CreateFileW(Utf16(chemin).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return MessageSysteme(GetLastError());
        fichier_.reinitialiser(h);
        // A new file gets the byte-order mark that Notepad and Windows PowerShell 5.1 need to
        // read the accents as UTF-8.
        LARGE_INTEGER taille{};
        if (GetFileSizeEx(h, &taille) && taille.QuadPart == 0)
            Ecrire(h, "\xEF\xBB\xBF");
        return std::nullopt;
    }

    void Effacer() override {}
    void Ajouter(const std::string& ligne) override
    {
        const std::string texte = ligne + "\r\n";
        if (fichier_.get())
            Ecrire(fichier_.get(), texte);
        EcrireSortieStandard(texte);
    }

private:
    static void Ecrire(HANDLE h, const std::string& texte)
    {
        DWORD ecrits = 0;
        WriteFile(h, texte.data(), static_cast<DWORD>(texte.size()), &ecrits, nullptr);
    }

    Handle fichier_;
};

std::string LigneDate()
{
    SYSTEMTIME t;
    GetLocalTime(&t);
    char texte[32];
    std::snprintf(texte, sizeof texte, "%04u-%02u-%02uT%02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    return std::string(texte) + " CreationTALV /silencieux";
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

unsigned long ExecuterSansSurveillance(const Options& options)
{
    // gsec gets its own pipe and nothing else: a tool left running must not keep the deployment
    // agent's output open, wherever the system lets every inheritable handle through.
    for (const DWORD quel : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        const HANDLE h = GetStdHandle(quel);
        if (h && h != INVALID_HANDLE_VALUE)
            SetHandleInformation(h, HANDLE_FLAG_INHERIT, 0);
    }
    SuiviJournal suivi;
    if (options.journal) {
        if (const std::optional<std::string> erreur = suivi.OuvrirFichier(*options.journal)) {
            EcrireSortieStandard(LigneDate() + "\r\n  -- Impossible d'ouvrir le journal " + *options.journal + " : " +
                                 *erreur + "\r\n");
            return CodeJournalInaccessible;
        }
    }
    suivi.Ajouter(LigneDate());
    try {
        PlateformeWindows plateforme(PlateformeWindows::Mode::SansSurveillance);
        return ConfigurationSansSurveillance(plateforme, suivi, options.remplacer);
    } catch (const std::exception& e) {
        suivi.Ajouter(TexteErreur(e.what()));
    } catch (...) {
        suivi.Ajouter(TexteErreur("Erreur inattendue"));
    }
    return CodeErreurInattendue;
}
