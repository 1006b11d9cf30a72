#include "SansSurveillance_win.h"

#include <windows.h>
#include <winternl.h>

#include <exception>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "SansSurveillance.h"
#include "Entree.h"
#include "Chemin_win.h"
#include "Plateforme_win.h"
#include "Systeme_win.h"
#include "Texte_win.h"

namespace {

// How long a lock of the journal waits for another holder, and how often it asks.
constexpr ULONGLONG DelaiJournal = 30000;
constexpr DWORD PasJournal = 50;

bool Occupe(DWORD erreur)
{
    return erreur == ERROR_SHARING_VIOLATION || erreur == ERROR_LOCK_VIOLATION;
}

// The log of an unattended run: each line goes to standard output, when there is one, as it
// is written (with /json, the object alone, at the end), and into the journal file, when one is
// named, as one block at the end of the run.
// Many runs may share the journal: each opens it letting the others append too, and writes its
// block under a lock of the whole file, so that blocks never interleave and a new file gets
// exactly one byte-order mark. Nothing is ever cleared.
class SuiviJournal final : public Suivi {
public:
    // Opens the file for appending, created when missing; the system's message when it cannot.
    std::optional<std::string> OuvrirFichier(const std::string& chemin)
    {
        return OuvrirJournal(Utf16(chemin), fichier_);
    }

    // Writes the run's block; the system's message when it could not.
    std::optional<std::string> EcrireBloc()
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

    void Effacer() override {}
    void Ajouter(const std::string& ligne) override
    {
        const std::string texte = ligne + "\r\n";
        bloc_ += texte;
        lignes_.push_back(ligne);
        if (!json_)
            EcrireSortieStandard(texte);
    }

    explicit SuiviJournal(bool json) : json_(json) {}
    const std::vector<std::string>& Lignes() const { return lignes_; }

private:
    bool json_;
    Handle fichier_;
    std::string bloc_;
    std::vector<std::string> lignes_;
};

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

// How long standard input may take to end, when the settings needed have not come before.
constexpr ULONGLONG DelaiEntree = 30000;

// Standard input shared by its reader thread and the run, under the system's slim lock: no
// thread library of the compiler's, for one reader.
struct PartageEntree {
    SRWLOCK verrou = SRWLOCK_INIT;
    CONDITION_VARIABLE avance = CONDITION_VARIABLE_INIT;
    HANDLE entree = nullptr;
    LectureEntree lecture;
};

// The reader thread: it owns one reference to the shared input, the run the other.
DWORD WINAPI Lire(void* parametre)
{
    const std::unique_ptr<std::shared_ptr<PartageEntree>> reference(static_cast<std::shared_ptr<PartageEntree>*>(parametre));
    PartageEntree& partage = **reference;
    LectureEntree& lecture = partage.lecture;
    for (;;) {
        AcquireSRWLockExclusive(&partage.verrou);
        const size_t lus = lecture.lus;
        ReleaseSRWLockExclusive(&partage.verrou);
        DWORD n = 0;
        // Only this thread writes past lus: the run reads only what lies before it.
        const BOOL lu = ReadFile(partage.entree, lecture.octets.data() + lus, static_cast<DWORD>(lecture.octets.size() - lus),
                                 &n, nullptr);
        const DWORD erreur = lu ? ERROR_SUCCESS : GetLastError();
        AcquireSRWLockExclusive(&partage.verrou);
        if (lecture.abandonnee) {
            SecureZeroMemory(lecture.octets.data(), lecture.octets.size());
            ReleaseSRWLockExclusive(&partage.verrou);
            return 0;
        }
        // A message-mode pipe's ERROR_MORE_DATA has read bytes too: the rest comes next.
        if (lu || erreur == ERROR_MORE_DATA)
            lecture.lus += n;
        if (!lu && erreur != ERROR_MORE_DATA) {
            // Only the end is the end: any other failure would leave a shorter input that may
            // still parse.
            if (erreur != ERROR_BROKEN_PIPE && erreur != ERROR_HANDLE_EOF)
                lecture.erreur = erreur;
            lecture.finie = true;
        } else if ((lu && n == 0) || lecture.lus == lecture.octets.size()) {
            lecture.finie = true;
        }
        const bool finie = lecture.finie;
        ReleaseSRWLockExclusive(&partage.verrou);
        WakeConditionVariable(&partage.avance);
        if (finie)
            return 0;
    }
}

// Reads standard input, up to one byte past the limit (enough to refuse it), until its end, or
// until the settings the operation needs have come on whole lines, or a whole line is wrong, for
// 30 s at most. Empty when there is none, or when it is a console, where nobody will type. The
// log line of why it could not be read.
std::optional<std::string> LireEntreeStandard(std::string& octets, ReglagesAttendus attendus)
{
    const HANDLE entree = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (!entree || entree == INVALID_HANDLE_VALUE || GetConsoleMode(entree, &mode))
        return std::nullopt;
    auto partage = std::make_shared<PartageEntree>();
    partage->entree = entree;
    // A blocking read, on whatever handle (pipe, file, socket), is the only way that works on all
    // of them: a thread of its own reads, the run waits for it with a deadline.
    auto reference = std::make_unique<std::shared_ptr<PartageEntree>>(partage);
    const Handle lecteur(CreateThread(nullptr, 0, Lire, reference.get(), 0, nullptr));
    if (!lecteur.get())
        return "  -- Entrée standard illisible : " + MessageSysteme(GetLastError());
    reference.release();
    LectureEntree& lecture = partage->lecture;
    const ULONGLONG echeance = GetTickCount64() + DelaiEntree;
    AcquireSRWLockExclusive(&partage->verrou);
    const bool complete = AttendreEntree(lecture, [&] {
        const ULONGLONG maintenant = GetTickCount64();
        return maintenant < echeance &&
               (SleepConditionVariableSRW(&partage->avance, &partage->verrou, static_cast<DWORD>(echeance - maintenant), 0) ||
                GetLastError() != ERROR_TIMEOUT);
    }, attendus);
    const bool finie = lecture.finie;
    const std::optional<unsigned long> erreur = lecture.erreur;
    octets.reserve(lecture.lus);
    octets.assign(lecture.octets, 0, lecture.lus);
    SecureZeroMemory(lecture.octets.data(), lecture.octets.size());
    lecture.abandonnee = true;
    ReleaseSRWLockExclusive(&partage->verrou);
    // A reader still blocked in its read is left behind: the process's end stops it.
    if (finie)
        WaitForSingleObject(lecteur.get(), INFINITE);
    if (erreur)
        return "  -- Entrée standard illisible : " + MessageSysteme(static_cast<DWORD>(*erreur));
    if (!finie && !complete)
        return "  -- Entrée standard illisible : non terminée après 30 s (fermez-la après les réglages)";
    return std::nullopt;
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

namespace {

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
