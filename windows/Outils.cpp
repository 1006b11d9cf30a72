#include "windows/PlateformeWindows.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <vector>

#include "provisioning/Commun.h"
#include "provisioning/Installation.h"
#include "windows/Systeme.h"
#include "windows/Texte.h"

// The launched tools: their environment, their pipes, their end.

namespace {

// The tool's output as lines. gsec writes in the ANSI code page (its own texts, Windows' messages
// from FormatMessageA, paths); the bridge to a Unix gsec, in UTF-8.
std::vector<std::string> Lignes(const std::string& octets)
{
    const int taille = static_cast<int>(octets.size());
    const UINT page = octets.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, octets.data(), taille,
                                                            nullptr, 0) > 0
                          ? CP_UTF8
                          : CP_ACP;
    std::wstring texte(octets.size(), L'\0');
    texte.resize(static_cast<size_t>(
        MultiByteToWideChar(page, 0, octets.data(), taille, texte.data(), static_cast<int>(texte.size()))));
    std::vector<std::string> lignes;
    size_t debut = 0;
    while (debut < texte.size()) {
        size_t fin = texte.find(L'\n', debut);
        if (fin == std::wstring::npos)
            fin = texte.size();
        std::wstring ligne = texte.substr(debut, fin - debut);
        while (!ligne.empty() && ligne.back() == L'\r')
            ligne.pop_back();
        lignes.push_back(Utf8(ligne));
        debut = fin + 1;
    }
    return lignes;
}

// How the name of one "NAME=value" entry compares with this name, ignoring case as Windows
// does for variable names: CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN.
int ComparerNom(const std::wstring& entree, const wchar_t* nom)
{
    // Entries such as "=C:=C:\dir" keep a leading '=' in their name.
    const size_t egal = entree.find(L'=', 1);
    return CompareStringOrdinal(entree.c_str(), static_cast<int>(std::min(egal, entree.size())), nom, -1, TRUE);
}

// This process's environment for the tool: any ISC_USER and ISC_PASSWORD left out, so that no
// stray one on the machine can stand in for the configuration's, and any variable the tool gets
// (ISC_PASSWORD, and ISC_USER, FIREBIRD or FIREBIRD_MSG when given), then the tool's own, each in
// its sorted place. Wiped by its owner.
std::vector<wchar_t> EnvironnementOutil(const std::vector<std::pair<const wchar_t*, std::wstring>>& variables)
{
    std::vector<std::wstring> entrees;
    const ChainesEnvironnement chaines(GetEnvironmentStringsW());
    for (const wchar_t* p = chaines.get(); p && *p; p += wcslen(p) + 1) {
        std::wstring entree = p;
        const bool remplacee = std::any_of(variables.begin(), variables.end(), [&](const auto& variable) {
            return ComparerNom(entree, variable.first) == CSTR_EQUAL;
        });
        if (!remplacee && ComparerNom(entree, L"ISC_USER") != CSTR_EQUAL)
            entrees.push_back(std::move(entree));
    }
    // Room for all at once: a vector that grows moves short strings by copy, and a password's
    // copy would be left behind.
    entrees.reserve(entrees.size() + variables.size());
    for (const auto& [nom, valeur] : variables) {
        const auto place = std::find_if(entrees.begin(), entrees.end(), [nom = nom](const std::wstring& entree) {
            return entree[0] != L'=' && ComparerNom(entree, nom) == CSTR_GREATER_THAN;
        });
        // Built in place: "NAME=" + value would leave a temporary holding the value.
        std::wstring entree;
        entree.reserve(wcslen(nom) + 1 + valeur.size());
        entree.append(nom).append(1, L'=').append(valeur);
        entrees.insert(place, std::move(entree));
    }
    // Sized once: a growing block would leave copies of the secret behind.
    size_t taille = 1;
    for (const std::wstring& entree : entrees)
        taille += entree.size() + 1;
    std::vector<wchar_t> bloc;
    bloc.reserve(taille);
    for (std::wstring& entree : entrees) {
        bloc.insert(bloc.end(), entree.begin(), entree.end());
        bloc.push_back(L'\0');
        SecureZeroMemory(entree.data(), entree.size() * sizeof(wchar_t));
    }
    bloc.push_back(L'\0');
    return bloc;
}

// CreateProcess takes at most 32,767 characters, the terminating NUL included.
constexpr size_t LongueurMaximaleLigneCommande = 32767;
// How long an ended tool may take to go, once its job is closed.
constexpr DWORD DelaiFinOutil = 10000;
// Room for all gsec ever says, so that it seldom waits for the next read.
constexpr DWORD TaillePipe = 64 * 1024;

}  // namespace

namespace {

// One pipe, both ends owned; only the tool's end is inherited.
struct Tuyau {
    Handle lecture;
    Handle ecriture;
};

// A pipe the tool inherits one end of: its write end for its output, its read end for its input
// (lectureALOutil); the other stays this program's. The system's error code when it cannot be made.
std::optional<DWORD> CreerTuyau(Tuyau& tuyau, DWORD taille, bool lectureALOutil)
{
    SECURITY_ATTRIBUTES heritable{sizeof heritable, nullptr, TRUE};
    if (!CreatePipe(tuyau.lecture.adresse(), tuyau.ecriture.adresse(), &heritable, taille))
        return GetLastError();
    SetHandleInformation(lectureALOutil ? tuyau.ecriture.get() : tuyau.lecture.get(), HANDLE_FLAG_INHERIT, 0);
    return std::nullopt;
}

// The handles the tool inherits, and nothing else: one left running after the deadline must not
// hold this program's own output open. Without the list, it would inherit every inheritable
// handle of this process.
class HandlesHerites {
public:
    // The system's error code, or nothing once the list is ready.
    std::optional<DWORD> Preparer(HANDLE sortie, HANDLE entree)
    {
        SIZE_T taille = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &taille);
        memoire_.resize(taille);
        auto* liste = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(memoire_.data());
        if (!InitializeProcThreadAttributeList(liste, 1, 0, &taille))
            return GetLastError();
        liste_.reinitialiser(liste);
        herites_[0] = sortie;
        herites_[1] = entree;
        if (!UpdateProcThreadAttribute(liste, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, herites_,
                                       entree ? sizeof herites_ : sizeof herites_[0], nullptr, nullptr))
            return GetLastError();
        return std::nullopt;
    }
    LPPROC_THREAD_ATTRIBUTE_LIST get() const { return liste_.get(); }

private:
    std::vector<unsigned char> memoire_;
    HANDLE herites_[2] = {};  // read by the list until it is deleted
    ListeAttributs liste_;    // declared last: deleted first
};

// The job that ends the tool and whatever it starts when this program lets go of it: at the
// deadline, when the operator quits, or when the program itself ends.
std::optional<DWORD> CreerTravail(Handle& travail)
{
    travail.reinitialiser(CreateJobObjectW(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limites{};
    limites.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!travail.get() ||
        !SetInformationJobObject(travail.get(), JobObjectExtendedLimitInformation, &limites, sizeof limites))
        return GetLastError();
    return std::nullopt;
}

}  // namespace

std::optional<std::string> PlateformeWindows::Lancer(const Lancement& lancement)
{
    OublierProcessus();
    const std::wstring chemin = Utf16(lancement.programme);
    std::wstring texte = Utf16(lancement.parametres);
    const EffaceurSecret effaceurParametres{texte};
    std::vector<std::pair<const wchar_t*, std::wstring>> variables;
    variables.reserve(4);  // the wiper below holds a reference into it
    // Converted in place: a short password's move would copy it and leave it behind.
    Utf16Dans(lancement.iscPassword, variables.emplace_back(L"ISC_PASSWORD", std::wstring()).second);
    const EffaceurSecret effaceurSecret{variables[0].second};
    if (!lancement.iscUser.empty())
        variables.emplace_back(L"ISC_USER", Utf16(lancement.iscUser));
    if (!lancement.racine.empty())
        variables.emplace_back(L"FIREBIRD", Utf16(lancement.racine));
    if (!lancement.racineMessages.empty())
        variables.emplace_back(L"FIREBIRD_MSG", Utf16(lancement.racineMessages));
    // The command line the shell would build, so that both parsers read the same arguments.
    std::wstring ligne = L"\"" + chemin + L"\" " + texte;
    const EffaceurSecret effaceurLigne{ligne};
    if (ligne.size() + 1 > LongueurMaximaleLigneCommande)
        return MessageSysteme(ERROR_FILENAME_EXCED_RANGE);

    Tuyau sortie;
    if (const std::optional<DWORD> erreur = CreerTuyau(sortie, TaillePipe, false))
        return MessageSysteme(*erreur);
    // The input, when there is one, through a pipe of its own: written whole once the tool
    // runs (it fits in the pipe), then closed, so that the tool reads its end. In the ANSI code
    // page, as the tool's narrow main reads it, like its command line.
    Tuyau entree;
    std::string octetsEntree;
    const EffaceurSecret effaceurEntree{octetsEntree};
    AnsiDans(lancement.entree, octetsEntree);
    if (!octetsEntree.empty()) {
        if (const std::optional<DWORD> erreur =
                CreerTuyau(entree, static_cast<DWORD>(octetsEntree.size()) + TaillePipe, true))
            return MessageSysteme(*erreur);
    }
    HandlesHerites herites;
    if (const std::optional<DWORD> erreur = herites.Preparer(sortie.ecriture.get(), entree.lecture.get()))
        return MessageSysteme(*erreur);
    Handle travail;
    if (const std::optional<DWORD> erreur = CreerTravail(travail))
        return MessageSysteme(*erreur);

    STARTUPINFOEXW si{};
    si.StartupInfo.cb = sizeof si;
    si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    si.StartupInfo.hStdOutput = sortie.ecriture.get();
    si.StartupInfo.hStdError = sortie.ecriture.get();
    si.StartupInfo.hStdInput = entree.lecture.get();
    si.lpAttributeList = herites.get();
    PROCESS_INFORMATION pi{};
    // The administrator's password reaches gsec in its own environment only: a command line is
    // recorded by process-creation audits and readable by any program of the session.
    std::vector<wchar_t> environnement = EnvironnementOutil(variables);
    // No console: gsec's messages come through the pipe into the log. Suspended until it is in
    // its job, so that it runs no instruction outside it.
    const BOOL lance = CreateProcessW(chemin.c_str(), ligne.data(), nullptr, nullptr, TRUE,
                                      CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT |
                                          CREATE_SUSPENDED,
                                      environnement.data(), nullptr, &si.StartupInfo, &pi);
    const DWORD erreur = GetLastError();
    SecureZeroMemory(environnement.data(), environnement.size() * sizeof(wchar_t));
    if (!lance)
        return MessageSysteme(erreur);
    Handle fil(pi.hThread);
    Handle processus(pi.hProcess);
    // Wine gives no handle for a Unix program (the tests' bridges): nothing to hold, nor to resume.
    if (processus.get()) {
        if (!AssignProcessToJobObject(travail.get(), processus.get())) {
            const DWORD refus = GetLastError();
            TerminateProcess(processus.get(), 1);
            return MessageSysteme(refus);
        }
        ResumeThread(fil.get());
        travail_ = std::move(travail);
    }
    processus_ = std::move(processus);
    sortieOutil_ = std::move(sortie.lecture);
    if (entree.ecriture.get()) {
        DWORD ecrits = 0;
        WriteFile(entree.ecriture.get(), octetsEntree.data(), static_cast<DWORD>(octetsEntree.size()), &ecrits, nullptr);
    }
    return std::nullopt;
}

void PlateformeWindows::OublierProcessus()
{
    // Closing the job ends the tool; it is awaited, since its root may be deleted next.
    if (travail_.get()) {
        travail_.reinitialiser();
        if (processus_.get())
            WaitForSingleObject(processus_.get(), DelaiFinOutil);
    }
    processus_.reinitialiser();
    sortieOutil_.reinitialiser();
    octetsOutil_.clear();
    appel_.reset();
}

void PlateformeWindows::RecueillirSortie()
{
    DWORD disponibles = 0;
    while (sortieOutil_.get() && PeekNamedPipe(sortieOutil_.get(), nullptr, 0, nullptr, &disponibles, nullptr) &&
           disponibles > 0) {
        const size_t debut = octetsOutil_.size();
        octetsOutil_.resize(debut + disponibles);
        DWORD lus = 0;
        if (!ReadFile(sortieOutil_.get(), octetsOutil_.data() + debut, disponibles, &lus, nullptr))
            lus = 0;
        octetsOutil_.resize(debut + lus);
        if (lus == 0)
            break;
    }
}

std::optional<FinOutil> PlateformeWindows::AttendreOutil(std::chrono::milliseconds delai,
                                                         const std::function<bool()>& patienter)
{
    if (!processus_.get())
        return std::nullopt;  // a launch that gives no handle cannot be awaited
    const ULONGLONG debut = GetTickCount64();
    const ULONGLONG duree = static_cast<ULONGLONG>(std::max<std::chrono::milliseconds::rep>(delai.count(), 0));
    const ULONGLONG echeance = duree > ~0ULL - debut ? ~0ULL : debut + duree;
    for (;;) {
        // Taken as it comes: a tool that writes much never blocks on a full pipe.
        RecueillirSortie();
        const ULONGLONG maintenant = GetTickCount64();
        const DWORD reste = maintenant >= echeance ? 0 : static_cast<DWORD>(std::min<ULONGLONG>(echeance - maintenant, 50));
        const HANDLE outil = processus_.get();
        // The window's messages wake the wait as a modal box's loop would; an unattended run
        // touches no window functions.
        const DWORD reveil = patienter ? MsgWaitForMultipleObjectsEx(1, &outil, reste, QS_ALLINPUT, MWMO_INPUTAVAILABLE)
                                       : WaitForSingleObject(outil, reste);
        // A handle that cannot be waited on is let go too, rather than spun on.
        if (reveil == WAIT_OBJECT_0 || reveil == WAIT_FAILED)
            return RecevoirFin();
        if (patienter && reveil == WAIT_OBJECT_0 + 1) {
            if (!patienter()) {
                OublierProcessus();  // the operator quit: the tool is ended
                return std::nullopt;
            }
            continue;
        }
        if (reste == 0) {
            OublierProcessus();  // ended
            return std::nullopt;
        }
    }
}

std::optional<FinOutil> PlateformeWindows::RecevoirFin()
{
    if (appel_)
        return FinAppel();
    RecueillirSortie();
    DWORD code = 0;
    const bool lu = processus_.get() && GetExitCodeProcess(processus_.get(), &code) && code != STILL_ACTIVE;
    const std::string octets = std::move(octetsOutil_);
    OublierProcessus();
    if (!lu)
        return std::nullopt;
    return FinOutil{code, Lignes(octets)};
}
