#include "windows/SansSurveillance.h"

#include <windows.h>

#include <exception>
#include <initializer_list>
#include <optional>
#include <vector>

#include "provisioning/Entree.h"
#include "provisioning/SansSurveillance.h"
#include "windows/EntreeStandard.h"
#include "windows/Journal.h"
#include "windows/PlateformeWindows.h"
#include "windows/Texte.h"

namespace {

// The account this process runs as, DOMAIN\name as Windows names it ("AUTORITE NT\Système").
std::string Compte()
{
    HANDLE jeton = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &jeton))
        return "?";
    const Handle proprietaire(jeton);
    DWORD taille = 0;
    GetTokenInformation(jeton, TokenUser, nullptr, 0, &taille);
    std::vector<unsigned char> tampon(taille);
    if (taille == 0 || !GetTokenInformation(jeton, TokenUser, tampon.data(), taille, &taille))
        return "?";
    const PSID sid = reinterpret_cast<TOKEN_USER*>(tampon.data())->User.Sid;
    wchar_t nom[256];
    wchar_t domaine[256];
    DWORD tailleNom = 256;
    DWORD tailleDomaine = 256;
    SID_NAME_USE genre;
    if (!LookupAccountSidW(nullptr, sid, nom, &tailleNom, domaine, &tailleDomaine, &genre))
        return "?";
    return Utf8(domaine) + "\\" + Utf8(nom);
}

// "2026-12-16T10:31:07+01:00 CreationTALV /silencieux, poste PC-COMPTA-03, compte DOMAINE\nom":
// local time with its offset from UTC, the computer's NetBIOS name and the account, so that a
// journal shared by a fleet says who wrote each run.
std::string LigneDate(const Options& options)
{
    FILETIME utc;
    GetSystemTimeAsFileTime(&utc);
    FILETIME locale;
    FileTimeToLocalFileTime(&utc, &locale);
    const auto valeur = [](const FILETIME& f) {
        return static_cast<long long>((static_cast<unsigned long long>(f.dwHighDateTime) << 32) | f.dwLowDateTime);
    };
    const long long minutes = (valeur(locale) - valeur(utc)) / (10000000LL * 60);
    SYSTEMTIME t;
    FileTimeToSystemTime(&locale, &t);
    const int ecart = static_cast<int>(minutes < 0 ? -minutes : minutes);
    // By hand: the printf family alone would weigh 22 KB.
    const auto deux = [](unsigned valeur) {
        return std::string{static_cast<char>('0' + valeur / 10 % 10), static_cast<char>('0' + valeur % 10)};
    };
    const std::string texte = std::to_string(t.wYear) + "-" + deux(t.wMonth) + "-" + deux(t.wDay) + "T" +
                              deux(t.wHour) + ":" + deux(t.wMinute) + ":" + deux(t.wSecond) +
                              (minutes < 0 ? "-" : "+") + deux(static_cast<unsigned>(ecart / 60)) + ":" +
                              deux(static_cast<unsigned>(ecart % 60));
    wchar_t poste[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD taillePoste = MAX_COMPUTERNAME_LENGTH + 1;
    const std::string nomPoste = GetComputerNameW(poste, &taillePoste) ? Utf8(poste) : "?";
    return texte + " CreationTALV " + NomOperation(options) + ", poste " + nomPoste + ", session " + Compte();
}

// The run, its lines in suivi, up to its journal's block: its exit code.
unsigned long Executer(const Options& options, SuiviJournal& suivi, Bilan& bilan)
{
    if (options.journal) {
        if (const std::optional<std::string> erreur = suivi.OuvrirFichier(*options.journal)) {
            suivi.Ajouter(LigneDate(options));
            suivi.Ajouter("  -- Impossible d'ouvrir le journal " + *options.journal + " : " + *erreur);
            suivi.Ajouter(LigneConclusion(bilan.operation, CodeJournalInaccessible));
            return CodeJournalInaccessible;
        }
    }
    suivi.Ajouter(LigneDate(options));
    // Read once the journal is open, so that a run whose input never comes still leaves its
    // date line and its reason there.
    std::string entree;
    const EffaceurSecret effaceur{entree};
    try {
        if (options.entree) {
            if (const std::optional<std::string> illisible = LireEntreeStandard(entree, AttendusPar(bilan.operation))) {
                suivi.Ajouter(*illisible);
                suivi.Ajouter(LigneConclusion(bilan.operation, CodeEntreeIllisible));
                return CodeEntreeIllisible;
            }
        }
        PlateformeWindows plateforme(PlateformeWindows::Mode::SansSurveillance);
        bilan = ExecuterOperation(plateforme, suivi,
                                  {bilan.operation, options.remplacer, entree, options.reglages, options.instance});
        return bilan.code;
    } catch (const std::exception& e) {
        suivi.Ajouter("  -- " + TexteErreur(e.what()));
    } catch (...) {
        suivi.Ajouter("  -- " + TexteErreur("Erreur inattendue"));
    }
    suivi.Ajouter(LigneConclusion(bilan.operation, CodeErreurInattendue));
    return CodeErreurInattendue;
}

}  // namespace

unsigned long ExecuterSansSurveillance(const Options& options)
{
    // gsec gets its own pipe and nothing else: a tool left running must not keep the deployment
    // agent's output open, wherever the system lets every inheritable handle through.
    for (const DWORD quel : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
        const HANDLE h = GetStdHandle(quel);
        if (h && h != INVALID_HANDLE_VALUE)
            SetHandleInformation(h, HANDLE_FLAG_INHERIT, 0);
    }
    Bilan bilan;
    bilan.operation = OperationDe(options);
    bilan.instance = options.instance;
    SuiviJournal suivi(options.json);
    bilan.code = Executer(options, suivi, bilan);
    if (const std::optional<std::string> erreur = suivi.EcrireBloc()) {
        // Said where it can still be read: on standard output, or in the object.
        suivi.Ajouter("  -- Impossible d'écrire dans le journal " + *options.journal + " : " + *erreur);
        suivi.Ajouter(LigneConclusion(bilan.operation, CodeJournalInaccessible));
        bilan.code = CodeJournalInaccessible;
    }
    if (options.json)
        EcrireSortieStandard(ObjetJson(bilan, suivi.Lignes()) + "\r\n");
    return bilan.code;
}
