#include "windows/EntreeStandard.h"

#include <windows.h>

#include <memory>

#include "windows/Proprietaires.h"
#include "windows/Texte.h"

namespace {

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

}  // namespace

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
