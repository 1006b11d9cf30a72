// A long soak through the window: presses by the thousand must not make the process grow.
#include <windows.h>
#include <psapi.h>
#include <winternl.h>
#include <commctrl.h>

#include <cstdio>
#include <filesystem>
#include <vector>
#include <string>

#include <gtest/gtest.h>

#include "ui/Identifiants.h"
#include "OutilsFenetre.h"
#include "OutilsTest.h"
#include "windows/Texte.h"

namespace {

// What Windows reports for the process, and what Wine 8 can be asked (it answers 0 to
// GetProcessHandleCount and GetGuiResources): the system's handle table, the process's windows
// and its private memory.
struct Compteurs {
    DWORD handles = 0;
    DWORD gdi = 0;
    DWORD user = 0;
    size_t handlesSysteme = 0;
    size_t fenetres = 0;
    std::wstring classes;  // of those windows, for the report
    size_t memoire = 0;
};

struct EntreeHandle {
    USHORT processus;
    USHORT trace;
    UCHAR type;
    UCHAR attributs;
    USHORT valeur;
    PVOID objet;
    ULONG acces;
};

size_t HandlesDuProcessus(DWORD pid)
{
    std::vector<char> tampon(1 << 20);
    for (;;) {
        ULONG taille = 0;
        const NTSTATUS etat = NtQuerySystemInformation(static_cast<SYSTEM_INFORMATION_CLASS>(16), tampon.data(),
                                                       static_cast<ULONG>(tampon.size()), &taille);
        if (etat == static_cast<NTSTATUS>(0xC0000004L)) {  // STATUS_INFO_LENGTH_MISMATCH
            tampon.resize(tampon.size() * 2);
            continue;
        }
        if (etat != 0)
            return 0;
        const ULONG nombre = *reinterpret_cast<ULONG*>(tampon.data());
        const auto* entrees = reinterpret_cast<const EntreeHandle*>(tampon.data() + sizeof(void*));
        size_t siens = 0;
        for (ULONG i = 0; i < nombre; ++i)
            siens += entrees[i].processus == static_cast<USHORT>(pid);
        return siens;
    }
}

struct Comptage {
    DWORD pid;
    size_t fenetres;
    std::wstring classes;
};

BOOL CALLBACK CompterEnfant(HWND hwnd, LPARAM parametre)
{
    auto* c = reinterpret_cast<Comptage*>(parametre);
    ++c->fenetres;
    wchar_t classe[64] = {};
    GetClassNameW(hwnd, classe, 64);
    c->classes += std::wstring(classe) + L" ";
    return TRUE;
}

BOOL CALLBACK CompterFenetre(HWND hwnd, LPARAM parametre)
{
    auto* c = reinterpret_cast<Comptage*>(parametre);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == c->pid) {
        CompterEnfant(hwnd, parametre);
        EnumChildWindows(hwnd, CompterEnfant, parametre);
    }
    return TRUE;
}

Compteurs Lire(HANDLE processus)
{
    Compteurs c;
    GetProcessHandleCount(processus, &c.handles);
    c.gdi = GetGuiResources(processus, GR_GDIOBJECTS);
    c.user = GetGuiResources(processus, GR_USEROBJECTS);
    const DWORD pid = GetProcessId(processus);
    c.handlesSysteme = HandlesDuProcessus(pid);
    Comptage comptage{pid, 0, {}};
    EnumWindows(CompterFenetre, reinterpret_cast<LPARAM>(&comptage));
    c.fenetres = comptage.fenetres;
    c.classes = comptage.classes;
    PROCESS_MEMORY_COUNTERS_EX memoire{};
    memoire.cb = sizeof memoire;
    GetProcessMemoryInfo(processus, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memoire), sizeof memoire);
    // Wine fills the working set, not the private bytes.
    c.memoire = memoire.PrivateUsage ? memoire.PrivateUsage : memoire.WorkingSetSize;
    return c;
}

void Afficher(const char* quand, const Compteurs& c)
{
    std::printf("%-30s GetProcessHandleCount %lu  GDI %lu  USER %lu | handles (table système) %zu  fenêtres %zu  "
                "mémoire %zu Kio\n",
                quand, c.handles, c.gdi, c.user, c.handlesSysteme, c.fenetres, c.memoire / 1024);
}

void ExpectPlat(const Compteurs& avant, const Compteurs& apres)
{
    // The measures that this platform really gives must be there, or the soak proves nothing.
    ASSERT_GT(avant.handlesSysteme + avant.handles, 0u);
    ASSERT_GT(avant.fenetres + avant.user, 0u);
    ASSERT_GT(avant.memoire, 0u);
    // A small constant for what the system caches on its own; a leak per press would be 200 or more.
    EXPECT_LE(apres.handles, avant.handles + 16);
    EXPECT_LE(apres.gdi, avant.gdi + 16);
    EXPECT_LE(apres.user, avant.user + 16);
    EXPECT_LE(apres.handlesSysteme, avant.handlesSysteme + 16);
    EXPECT_LE(apres.fenetres, avant.fenetres) << Utf8(avant.classes) << "\n-> " << Utf8(apres.classes);
    EXPECT_LE(apres.memoire, avant.memoire + 2 * 1024 * 1024);
}

TEST(Endurance, DesMilliersDAppuisSansCroissance)
{
    InstallationFactice installation;
    // No tool, and no client library in its place: every press stops before any launch.
    installation.Preparer("security2.fdb", nullptr);
    ProgrammeLance p;
    HANDLE processus = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, p.ProcessId());
    ASSERT_NE(processus, nullptr);
    const HWND bouton = p.Controle(IdBoutonCreer);
    const auto appuyer = [&] { SendMessageW(bouton, BM_CLICK, 0, 0); };

    appuyer();  // what is made once, on first use, is not a leak
    // The tooltips are made once the window has shown, by a message it posts to itself.
    ASSERT_TRUE(AttendreQue([&] { return Lire(processus).classes.find(TOOLTIPS_CLASSW) != std::wstring::npos; }))
        << "les info-bulles n'ont pas été créées";
    const Compteurs debut = Lire(processus);
    Afficher("après 1 appui", debut);
    for (int i = 0; i < 1000; ++i)
        appuyer();
    const Compteurs milieu = Lire(processus);
    Afficher("après 1 000 appuis sans outil", milieu);
    ExpectPlat(debut, milieu);
    const auto lignes = p.LignesDuSuivi();
    // Neither gsec.exe nor a client library: nothing launched, the server not even probed.
    ASSERT_EQ(lignes.size(), 9u);
    EXPECT_EQ(lignes[0], L"Détermination du répertoire d'installation de Firebird");
    EXPECT_EQ(lignes[7], L"  -- gsec.exe est absent de l'installation : rien n'est lancé");
    EXPECT_EQ(lignes[8], L"Configuration interrompue : la commande n'a pas pu être lancée (code 1004)");

    std::filesystem::create_directories(installation.dossier.chemin() / "bin");
    std::filesystem::copy_file(RepertoireDesTests() / "gsec.exe", installation.dossier.chemin() / "bin" / "gsec.exe");
    appuyer();
    ASSERT_EQ(AttendreLancements(installation.dossier.chemin() / "bin", 1).size(), 1u);
    const Compteurs avantEnregistreur = Lire(processus);
    for (int i = 0; i < 200; ++i)
        appuyer();
    EXPECT_EQ(AttendreLancements(installation.dossier.chemin() / "bin", 201).size(), 201u);
    const Compteurs fin = Lire(processus);
    Afficher("après 200 appuis lancés", fin);
    ExpectPlat(avantEnregistreur, fin);
    // The last run, then its tool's verdict (the recorder exits with 0).
    std::vector<std::wstring> lignes200;
    AttendreQue([&] { return (lignes200 = p.LignesDuSuivi()).size() == 17; });
    ASSERT_EQ(lignes200.size(), 17u);
    EXPECT_EQ(lignes200[11], L"Fin de la configuration");
    EXPECT_EQ(lignes200[12], L"Résultat de la commande");
    EXPECT_EQ(lignes200[13], L"  -- L'utilisateur TALV a été créé");
    EXPECT_EQ(lignes200[15], L"  -- L'utilisateur TALV se connecte avec le mot de passe prévu");
    EXPECT_EQ(lignes200[16], L"Configuration terminée : l'utilisateur TALV se connecte (code 0)");
    CloseHandle(processus);
}

// A user name longer than a command line can hold is refused before the launch; the password
// of 20,000 characters goes to gsec's environment, not to that line.
TEST(Endurance, SaisiesTropLonguesRefuseesAvantLeLancement)
{
    InstallationFactice installation;
    installation.Preparer("security2.fdb", "bin\\gsec.exe");
    ProgrammeLance p;
    p.Cliquer(IdCheckBox1);
    ASSERT_TRUE(AttendreQue([&] { return IsWindowVisible(p.Controle(IdLabeledEdit1)) != FALSE; }));
    const std::wstring utilisateur(33000, L'u');
    const std::wstring motDePasse(20000, L'p');
    SendMessageW(p.Controle(IdLabeledEdit1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(utilisateur.c_str()));
    SendMessageW(p.Controle(IdLabeledEdit2), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(motDePasse.c_str()));
    ASSERT_EQ(TexteFenetre(p.Controle(IdLabeledEdit1)).size(), 33000u);
    SendMessageW(p.Controle(IdBoutonCreer), BM_CLICK, 0, 0);
    // Longer than a login carries: refused before the command line is even made.
    const auto lignes = p.LignesDuSuivi();
    ASSERT_EQ(lignes.size(), 13u);
    EXPECT_EQ(lignes[10], L"  -- Mot de passe administrateur inutilisable : rien n'est lancé");
    EXPECT_EQ(lignes[11], L"  -- Il a 20000 octets : une connexion à Firebird n'en transmet que 255");
    EXPECT_EQ(lignes[12], L"Configuration interrompue : une valeur est inutilisable (code 1009)");
    EXPECT_TRUE(p.EnVie());
    EXPECT_FALSE(std::filesystem::exists(installation.dossier.chemin() / "bin" / "arguments.txt"));
}

}  // namespace
