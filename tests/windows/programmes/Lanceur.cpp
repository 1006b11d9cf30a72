// Starts a program as a deployment tool does and reads its whole exit code, which a Unix shell
// running Wine sees cut to 8 bits:
//   lanceur [--entree FICHIER] [--processus FICHIER] SORTIE.txt PROGRAMME [ARGUMENTS...]
// The program's standard output and error go to SORTIE.txt, its standard input comes from
// FICHIER when one is given; prints "code N" once it has ended, or exits 1 when it does not end
// within 10 minutes. With --processus, every process the program starts, and theirs, is written
// to that file as it starts, one line each: its command line as the system holds it, read from
// the process itself, or "illisible : " and why. Its block is read in this launcher's width: the
// 64-bit launcher reads 64-bit processes (the tests' stand-ins for the tools are), whatever the
// program's width.
#include <windows.h>
#include <winternl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "provisioning/CommandeGsec.h"
#include "OutilsTest.h"
#include "windows/Texte.h"

namespace {

// Read from the process's own block (its PEB's parameters), where the system keeps the command
// line it was given: Wine has no ProcessCommandLineInformation. Nothing while the process is still
// being made (the program starts its tools suspended), the system's words in erreur.
std::optional<std::string> LireLigneDeCommande(HANDLE processus, std::string& erreur)
{
    using Fonction = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, void*, ULONG, ULONG*);
    const auto demander = reinterpret_cast<Fonction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION base{};
    PEB bloc{};
    RTL_USER_PROCESS_PARAMETERS parametres{};
    std::wstring ligne;
    const auto lire = [&](const void* adresse, void* cible, size_t taille) {
        SIZE_T lus = 0;
        return ReadProcessMemory(processus, adresse, cible, taille, &lus) && lus == taille;
    };
    bool lue = demander(processus, ProcessBasicInformation, &base, sizeof base, nullptr) >= 0 &&
          lire(base.PebBaseAddress, &bloc, sizeof bloc) && lire(bloc.ProcessParameters, &parametres, sizeof parametres);
    if (lue) {
        ligne.resize(parametres.CommandLine.Length / sizeof(wchar_t));
        lue = lire(parametres.CommandLine.Buffer, ligne.data(), ligne.size() * sizeof(wchar_t));
    }
    if (!lue) {
        erreur = MessageSysteme(GetLastError());
        return std::nullopt;
    }
    return Utf8(ligne);
}

// Its command line, once its block is there: awaited 10 s at most, while the process lives.
std::string LigneDeCommande(DWORD id)
{
    HANDLE processus = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | SYNCHRONIZE, FALSE, id);
    if (!processus)
        return "illisible : " + MessageSysteme(GetLastError());
    std::string erreur;
    std::optional<std::string> ligne;
    const ULONGLONG limite = GetTickCount64() + 10000;
    while (!(ligne = LireLigneDeCommande(processus, erreur)) && GetTickCount64() < limite &&
           WaitForSingleObject(processus, 1) == WAIT_TIMEOUT) {
    }
    CloseHandle(processus);
    return ligne ? *ligne : "illisible : " + erreur;
}

// Posted once the program has ended: every start came before it.
constexpr ULONG_PTR Fin = 1;

// The processes of this job as they start, but this one and the program: the launcher and the
// program are in it, so are all the program starts.
void Observer(HANDLE port, DWORD lanceur, const std::wstring& fichier)
{
    std::ofstream sortie(std::filesystem::path(fichier), std::ios::binary);
    DWORD message = 0;
    ULONG_PTR cle = 0;
    LPOVERLAPPED donnee = nullptr;
    DWORD programme = 0;
    while (GetQueuedCompletionStatus(port, &message, &cle, &donnee, INFINITE) && cle != Fin) {
        if (message != JOB_OBJECT_MSG_NEW_PROCESS)
            continue;
        const auto id = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(donnee));
        if (id == lanceur)
            continue;
        if (programme == 0) {  // the first after the launcher is the program
            programme = id;
            continue;
        }
        sortie << LigneDeCommande(id) << "\n" << std::flush;
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    std::wstring entree;
    std::wstring processus;
    for (bool option = true; option && argc > 2;) {
        const std::wstring nom = argv[1];
        option = nom == L"--entree" || nom == L"--processus";
        if (option) {
            (nom == L"--entree" ? entree : processus) = argv[2];
            argc -= 2;
            argv += 2;
        }
    }
    if (argc < 3) {
        std::fputs("usage : lanceur [--entree FICHIER] [--processus FICHIER] SORTIE.txt PROGRAMME [ARGUMENTS...]\n",
                   stderr);
        return 2;
    }
    HANDLE port = nullptr;
    std::thread observateur;
    if (!processus.empty()) {
        // This process in a job of its own first: the program and all it starts are born in it.
        HANDLE job = CreateJobObjectW(nullptr, nullptr);
        port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1);
        JOBOBJECT_ASSOCIATE_COMPLETION_PORT association{job, port};
        if (!job || !port ||
            !SetInformationJobObject(job, JobObjectAssociateCompletionPortInformation, &association, sizeof association) ||
            !AssignProcessToJobObject(job, GetCurrentProcess())) {
            std::fprintf(stderr, "pas de tâche pour observer les processus : %s\n", MessageSysteme(GetLastError()).c_str());
            return 1;
        }
        observateur = std::thread(Observer, port, GetCurrentProcessId(), processus);
    }
    // The arguments as given, quoted again by the rule the program's parser reads back.
    std::wstring ligne;
    for (int i = 2; i < argc; ++i)
        ligne += (i > 2 ? L" " : L"") + Utf16(ArgumentEntreGuillemets(Utf8(argv[i])));
    ProcessusEnfant programme(ligne, argv[1], entree);
    if (!programme.Demarre()) {
        std::fprintf(stderr, "le programme ne démarre pas : %s\n", programme.Erreur().c_str());
        std::_Exit(1);
    }
    unsigned long code = 0;
    if (!programme.Attendre(code, std::chrono::minutes(10))) {
        std::fputs("le programme n'a pas fini\n", stderr);
        std::_Exit(1);
    }
    if (observateur.joinable()) {
        PostQueuedCompletionStatus(port, 0, Fin, nullptr);
        observateur.join();
    }
    std::printf("code %lu\n", code);
    return 0;
}
