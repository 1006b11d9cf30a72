// The server as the site runs it: nothing answers on the installation's port, and its Windows
// service, registered with Wine's service manager, is absent, stopped, starting or running
// without answering; a FIREBIRD the machine has set reaches no tool.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ui/Identifiants.h"
#include "Generations.h"
#include "OutilsFenetre.h"
#include "OutilsTest.h"
#include "windows/PlateformeWindows.h"
#include "windows/Texte.h"
#include "Unix.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Where nothing listens, but the tests' own services once they run.
constexpr unsigned PortMuet = 3061;
const wchar_t NomService[] = L"FirebirdServerEssaiTALV";
const std::string Nom = "FirebirdServerEssaiTALV";

// Owns a service handle.
struct PoigneeService {
    SC_HANDLE h;
    explicit PoigneeService(SC_HANDLE poignee) : h(poignee) {}
    PoigneeService(const PoigneeService&) = delete;
    PoigneeService& operator=(const PoigneeService&) = delete;
    ~PoigneeService()
    {
        if (h)
            CloseServiceHandle(h);
    }
};

DWORD Etat(SC_HANDLE service)
{
    SERVICE_STATUS etat{};
    return QueryServiceStatus(service, &etat) ? etat.dwCurrentState : 0;
}

// Stops a service of the tests, if there is one, and removes it.
void Supprimer(const wchar_t* nom = NomService)
{
    const PoigneeService gestionnaire(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    const PoigneeService service(OpenServiceW(gestionnaire.h, nom, SERVICE_ALL_ACCESS));
    if (!service.h)
        return;
    SERVICE_STATUS etat{};
    ControlService(service.h, SERVICE_CONTROL_STOP, &etat);
    Annoncer("l'arrêt du service " + Utf8(nom));
    AttendreQue([&] { return Etat(service.h) == SERVICE_STOPPED || Etat(service.h) == SERVICE_START_PENDING; }, 20s);
    // One still starting takes no stop: its process is ended, or the next test could not make
    // the service again (marked for deletion while it runs).
    SERVICE_STATUS_PROCESS processus{};
    DWORD taille = 0;
    if (Etat(service.h) == SERVICE_START_PENDING &&
        QueryServiceStatusEx(service.h, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&processus), sizeof processus,
                             &taille) &&
        processus.dwProcessId != 0) {
        if (const HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processus.dwProcessId)) {
            TerminateProcess(h, 1);
            WaitForSingleObject(h, 10000);
            CloseHandle(h);
        }
    }
    DeleteService(service.h);
}

class Serveur : public ::testing::Test {
protected:
    void SetUp() override
    {
        Supprimer();
        repertoire = installation.Preparer("security3.fdb", "gsec.exe");
        std::ofstream(Dossier() / "firebird.conf") << "RemoteServicePort = " << PortMuet << "\n";
        fs::copy_file(RepertoireDesTests() / "service-factice.exe", Dossier() / "service-factice.exe");
    }
    void TearDown() override { Supprimer(); }

    fs::path Dossier() const { return installation.dossier.chemin(); }

    // The tests' service, its program in the installation, with these arguments; started or not.
    void Installer(const std::wstring& arguments, bool demarrer)
    {
        const PoigneeService gestionnaire(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
        ASSERT_NE(gestionnaire.h, nullptr) << GetLastError();
        const std::wstring commande =
            L"\"" + (Dossier() / L"service-factice.exe").wstring() + L"\" " + NomService + L" " + arguments;
        const PoigneeService service(CreateServiceW(gestionnaire.h, NomService, NomService, SERVICE_ALL_ACCESS,
                                                    SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START,
                                                    SERVICE_ERROR_NORMAL, commande.c_str(), nullptr, nullptr, nullptr,
                                                    nullptr, nullptr));
        ASSERT_NE(service.h, nullptr) << "CreateService : " << GetLastError();
        if (!demarrer)
            return;
        ASSERT_TRUE(StartServiceW(service.h, 0, nullptr)) << "StartService : " << GetLastError();
        Annoncer("le démarrage du service " + Nom);
        ASSERT_TRUE(AttendreQue([&] { return Etat(service.h) != SERVICE_STOPPED; }, 20s));
    }

    struct Fin {
        unsigned long code = ~0ul;
        std::vector<std::string> lignes;
        std::chrono::milliseconds duree{0};
    };
    // The program unattended, its exit code read whole and its lines from its standard output.
    Fin Executer(const std::wstring& arguments, std::chrono::seconds delai = 30s) const
    {
        const fs::path sortie = journaux.chemin() / L"sortie.txt";
        const auto debut = std::chrono::steady_clock::now();
        const ProcessusEnfant programme(
            L"\"" + (RepertoireDesTests().parent_path().parent_path() / L"CreationTALV.exe").wstring() + L"\" " + arguments,
            sortie);
        Fin fin;
        EXPECT_TRUE(programme.Demarre()) << programme.Erreur();
        Annoncer("la fin de CreationTALV.exe " + Utf8(arguments));
        EXPECT_TRUE(programme.Attendre(fin.code, delai)) << "CreationTALV.exe n'a pas fini en " << delai.count() << " s";
        fin.duree = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut);
        std::ifstream fichier(sortie, std::ios::binary);
        for (std::string ligne; std::getline(fichier, ligne);) {
            if (!ligne.empty() && ligne.back() == '\r')
                ligne.pop_back();
            fin.lignes.push_back(ligne);
        }
        return fin;
    }
    static std::string Texte(const Fin& fin)
    {
        std::string texte;
        for (const std::string& ligne : fin.lignes)
            texte += ligne + "\n";
        return texte;
    }

    InstallationFactice installation;
    std::string repertoire;
    DossierTemporaire journaux{L"journaux"};
};

// The window's log once it holds the configuration's end, or as it stands at the deadline.
std::vector<std::wstring> SuiviJusquALaFin(const ProgrammeLance& p)
{
    std::vector<std::wstring> lignes;
    EXPECT_TRUE(AttendreQue([&] {
        lignes = p.LignesDuSuivi();
        return std::find(lignes.begin(), lignes.end(), L"Fin de la configuration") != lignes.end();
    }, 60s)) << "la configuration n'a pas fini en 60 s";
    return lignes;
}

const std::string Muet = "  -- Le serveur Firebird ne répond pas sur le port 3061";
const std::string Arrete = "Vérification interrompue : le serveur Firebird ne répond pas (code 1012)";
// A run's last lines, its outcome last.
std::vector<std::string> Dernieres(const std::vector<std::string>& lignes, size_t nombre)
{
    return std::vector<std::string>(lignes.end() - static_cast<std::ptrdiff_t>(std::min(nombre, lignes.size())),
                                    lignes.end());
}

// Every SYN to the port dropped, for the object's life, as a firewall does: each connect then
// waits for its timeout, as Windows' does for a closed port while it retries its SYN (Linux, and
// so Wine, refuse at once). nftables, as root.
class SynPerdus {
public:
    explicit SynPerdus(unsigned port)
    {
        Retirer();
        const std::wstring regles = L"nft add table inet creationtalv && nft add chain inet creationtalv sortie "
                                    L"'{ type filter hook output priority 0; }' && nft add rule inet creationtalv "
                                    L"sortie tcp dport " + std::to_wstring(port) + L" drop";
        actif = ExecuterUnix(UnixExe(), {L"sh", L"-c", regles}) == 0;
    }
    SynPerdus(const SynPerdus&) = delete;
    SynPerdus& operator=(const SynPerdus&) = delete;
    ~SynPerdus() { Retirer(); }
    bool actif = false;

private:
    static std::wstring UnixExe() { return (RepertoireDesTests() / L"unix.exe").wstring(); }
    static void Retirer() { ExecuterUnix(UnixExe(), {L"sh", L"-c", L"nft delete table inet creationtalv 2>/dev/null"}); }
};

}  // namespace

// Nothing answers and no service runs the server: said, nothing launched, 1012.
TEST_F(Serveur, SansServiceRienNEstLanceEt1012)
{
    const Fin fin = Executer(L"/silencieux");
    EXPECT_EQ(fin.code, 1012u) << Texte(fin);
    EXPECT_EQ(Dernieres(fin.lignes, 3),
              (std::vector<std::string>{
                  Muet, "  -- Cette installation n'a pas de service Windows : démarrez son serveur, puis relancez",
                  "Configuration interrompue : le serveur Firebird ne répond pas (code 1012)"}));
    EXPECT_TRUE(LireLancements(Dossier()).empty()) << "gsec lancé sans serveur";
}

TEST_F(Serveur, UnServiceArreteLeDitEt1012)
{
    Installer(L"sourd", false);
    const Fin fin = Executer(L"/verifier");
    EXPECT_EQ(fin.code, 1012u) << Texte(fin);
    EXPECT_EQ(Dernieres(fin.lignes, 3),
              (std::vector<std::string>{
                  Muet, "  -- Le service FirebirdServerEssaiTALV est arrêté : démarrez-le, puis relancez", Arrete}));
    EXPECT_TRUE(LireLancements(Dossier(), FichierVerifications).empty());
}

// A service still starting is awaited; once its port answers, the run goes on.
TEST_F(Serveur, UnServiceQuiDemarreEstAttenduPuisLaRunContinue)
{
    Installer(L"demarrage 3000 " + std::to_wstring(PortMuet), true);
    const Fin fin = Executer(L"/silencieux", 90s);
    EXPECT_EQ(fin.code, 0u) << Texte(fin);
    const std::vector<std::string> attendues = {
        "  -- Le serveur Firebird ne répond pas encore sur le port 3061",
        "  -- Le service FirebirdServerEssaiTALV démarre : attente de 60 s au plus",
        "  -- Le serveur Firebird répond sur le port 3061", LigneEcouteurInnomme};
    const auto debut = std::find(fin.lignes.begin(), fin.lignes.end(), attendues[0]);
    ASSERT_NE(debut, fin.lignes.end()) << Texte(fin);
    EXPECT_EQ(std::vector<std::string>(debut, std::min(debut + 4, fin.lignes.end())), attendues) << Texte(fin);
    EXPECT_EQ(LireLancements(Dossier()).size(), 1u);
}

// The system's table of listening sockets, read at the port asked only, and the running service's
// process, with which the run matches the listener. Wine names no process for a socket (measured:
// 0 for a Linux program's and for a Wine program's alike), which the platform says as unnamed.
TEST_F(Serveur, LesEcoutesDuPortEtLeProcessusDuService)
{
    Installer(L"demarrage 0 " + std::to_wstring(PortMuet), true);
    PlateformeWindows plateforme;
    Annoncer("l'écoute du service sur le port 3061");
    ASSERT_TRUE(AttendreQue([&] { return plateforme.Ecoute(PortMuet, 200ms, [] { return true; }) == true; }, 20s));
    const std::optional<std::vector<Ecouteur>> ecouteurs = plateforme.EcouteursDu(PortMuet);
    ASSERT_TRUE(ecouteurs.has_value());
    ASSERT_EQ(ecouteurs->size(), 1u);
    EXPECT_EQ(ecouteurs->front().adresse, "127.0.0.1");
    EXPECT_FALSE(ecouteurs->front().processus.has_value());
    const std::optional<std::vector<Ecouteur>> ailleurs = plateforme.EcouteursDu(PortMuet + 1);
    ASSERT_TRUE(ailleurs.has_value());
    EXPECT_TRUE(ailleurs->empty());
    const std::vector<EtatService> services = plateforme.ServicesDe(repertoire);
    ASSERT_EQ(services.size(), 1u);
    EXPECT_EQ(services.front().genre, EtatService::Genre::Demarre);
    ASSERT_TRUE(services.front().processus.has_value());
    EXPECT_NE(*services.front().processus, 0u);
}

// A service that runs but never answers is awaited until it has run a minute, never longer.
TEST_F(Serveur, UnServiceDemarreQuiNeRepondPasEstAttenduUneMinuteAuPlus)
{
    Installer(L"sourd", true);
    const Fin fin = Executer(L"/verifier", 90s);
    EXPECT_EQ(fin.code, 1012u) << Texte(fin);
    ASSERT_GE(fin.lignes.size(), 5u);
    EXPECT_EQ(fin.lignes[fin.lignes.size() - 5], "  -- Le serveur Firebird ne répond pas encore sur le port 3061");
    EXPECT_EQ(fin.lignes[fin.lignes.size() - 4].rfind(
                  "  -- Le service FirebirdServerEssaiTALV vient de démarrer : attente de ", 0),
              0u)
        << Texte(fin);
    EXPECT_EQ(Dernieres(fin.lignes, 3),
              (std::vector<std::string>{
                  Muet, "  -- Le service FirebirdServerEssaiTALV est démarré : redémarrez-le, puis relancez", Arrete}));
    EXPECT_GE(fin.duree, 50s);
    EXPECT_LE(fin.duree, 75s);
    std::printf("attente d'un service démarré qui ne répond pas : %lld ms\n", static_cast<long long>(fin.duree.count()));
}

// Every SYN dropped, and a service that says it is starting and never answers: the unattended
// run ends within the minute it announces, probes included (it once took some five minutes: 60
// naps, each followed by two probes of 2 s, one per address of localhost).
TEST_F(Serveur, SynPerdusLAttenteTientDansSaMinute)
{
    const SynPerdus pareFeu(PortMuet);
    ASSERT_TRUE(pareFeu.actif) << "nftables n'a pas pris la règle (nft installé ? root ?)";
    Installer(L"demarrage 600000 " + std::to_wstring(PortMuet), true);
    const Fin fin = Executer(L"/verifier", 90s);
    EXPECT_EQ(fin.code, 1012u) << Texte(fin);
    EXPECT_EQ(Dernieres(fin.lignes, 3),
              (std::vector<std::string>{
                  Muet, "  -- Le service FirebirdServerEssaiTALV démarre encore : relancez dans quelques minutes",
                  Arrete}))
        << Texte(fin);
    EXPECT_LE(fin.duree, 68s) << "l'attente a dépassé sa minute";
    std::printf("attente, SYN perdus : %lld ms\n", static_cast<long long>(fin.duree.count()));
}

// The same wait in the window: it answers its messages throughout, probes included.
TEST_F(Serveur, SynPerdusLaFenetreRepondPendantLAttente)
{
    const SynPerdus pareFeu(PortMuet);
    ASSERT_TRUE(pareFeu.actif) << "nftables n'a pas pris la règle (nft installé ? root ?)";
    Installer(L"demarrage 600000 " + std::to_wstring(PortMuet), true);
    ProgrammeLance p;
    PostMessageW(p.Controle(IdBoutonCreer), BM_CLICK, 0, 0);
    const std::wstring attente = L"  -- Le service FirebirdServerEssaiTALV démarre : attente de 60 s au plus";
    Annoncer("la ligne d'attente du serveur");
    ASSERT_TRUE(AttendreQue([&] {
        const auto lignes = p.LignesDuSuivi();
        return !lignes.empty() && lignes.back() == attente;
    }));
    Annoncer("les réponses de la fenêtre pendant 15 s d'attente");
    int sansReponse = 0;
    for (int i = 0; i < 15; ++i) {
        const auto debut = std::chrono::steady_clock::now();
        DWORD_PTR resultat = 0;
        if (!SendMessageTimeoutW(p.fenetre(), WM_NULL, 0, 0, SMTO_NORMAL, 1500, &resultat))
            ++sansReponse;
        std::this_thread::sleep_until(debut + 1s);
    }
    EXPECT_EQ(sansReponse, 0) << "la fenêtre n'a pas répondu en 1,5 s";
    EXPECT_EQ(p.LignesDuSuivi().back(), attente) << "l'attente a fini trop tôt";
}

// The window waits the same way, alive: the check box answers a real click meanwhile.
TEST_F(Serveur, LaFenetreAttendLeServiceEnRestantUtilisable)
{
    Installer(L"demarrage 6000 " + std::to_wstring(PortMuet), true);
    ProgrammeLance p;
    PostMessageW(p.Controle(IdBoutonCreer), BM_CLICK, 0, 0);
    const std::wstring attente = L"  -- Le service FirebirdServerEssaiTALV démarre : attente de 60 s au plus";
    Annoncer("la ligne d'attente du serveur");
    ASSERT_TRUE(AttendreQue([&] {
        const auto lignes = p.LignesDuSuivi();
        return !lignes.empty() && lignes.back() == attente;
    }));
    p.Cliquer(IdCheckBox1);
    EXPECT_TRUE(AttendreQue([&] { return IsWindowVisible(p.Controle(IdLabeledEdit1)) != FALSE; }, 10s));
    EXPECT_EQ(p.LignesDuSuivi().back(), attente) << "la fenêtre n'attendait plus le serveur pendant le clic";
    Annoncer("la suite de la configuration");
    const std::vector<std::wstring> lignes = SuiviJusquALaFin(p);
    EXPECT_NE(std::find(lignes.begin(), lignes.end(), L"  -- Le serveur Firebird répond sur le port 3061"), lignes.end());
}

// A FIREBIRD that the machine has set, naming another folder, reaches no tool: each one has the
// installation as its root.
TEST(RacineDesOutils, UnFirebirdDeLaMachineNeDetourneAucunOutil)
{
    InstallationFactice installation;
    const std::string repertoire = installation.Preparer("security3.fdb", "gsec.exe");
    SetEnvironmentVariableW(L"FIREBIRD", L"C:\\Program Files\\Firebird\\Firebird_2_5");
    const ProcessusEnfant programme(
        L"\"" + (RepertoireDesTests().parent_path().parent_path() / L"CreationTALV.exe").wstring() + L"\" /silencieux");
    SetEnvironmentVariableW(L"FIREBIRD", nullptr);
    unsigned long code = ~0ul;
    Annoncer("la fin de CreationTALV.exe /silencieux");
    ASSERT_TRUE(programme.Attendre(code, 30s));
    EXPECT_EQ(code, 0u);
    std::vector<LancementVu> lancements = LireLancements(installation.dossier.chemin());
    const std::vector<LancementVu> verifications = LireLancements(installation.dossier.chemin(), FichierVerifications);
    lancements.insert(lancements.end(), verifications.begin(), verifications.end());
    ASSERT_EQ(lancements.size(), 2u);
    for (const LancementVu& l : lancements)
        EXPECT_EQ(l.firebird, repertoire);
}

namespace {

const wchar_t NomSeconde[] = L"FirebirdServerEssaiTALVSeconde";

// Two servers: the registry's, whose service runs a program of its own folder, and the instance
// EssaiTALVSeconde, known only as a Windows service, its firebird.exe in another folder whose
// name has blanks, on the stand-in server's port.
class Instances : public Serveur {
protected:
    void SetUp() override
    {
        Supprimer(NomSeconde);
        // Laid out first: the registry is left naming the other one.
        seconde = Utf8(autre.dossier.chemin().wstring());
        autre.Preparer("security3.fdb", "gsec.exe");
        fs::copy_file(RepertoireDesTests() / "service-factice.exe", autre.dossier.chemin() / "firebird.exe");
        Serveur::SetUp();
        Installer(L"sourd", false);
        const PoigneeService gestionnaire(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
        const std::wstring commande = L"\"" + (autre.dossier.chemin() / L"firebird.exe").wstring() + L"\" -s EssaiTALVSeconde";
        const PoigneeService service(CreateServiceW(gestionnaire.h, NomSeconde, NomSeconde, SERVICE_ALL_ACCESS,
                                                    SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START,
                                                    SERVICE_ERROR_NORMAL, commande.c_str(), nullptr, nullptr, nullptr,
                                                    nullptr, nullptr));
        ASSERT_NE(service.h, nullptr) << "CreateService : " << GetLastError();
    }
    void TearDown() override
    {
        Supprimer(NomSeconde);
        Serveur::TearDown();
    }

    InstallationFactice autre;
    std::string seconde;
};

// The installation's stage, from the line after it to the next stage, or to the run's end.
std::vector<std::string> EtapeInstallation(const std::vector<std::string>& lignes)
{
    auto debut = std::find(lignes.begin(), lignes.end(), "Détermination du répertoire d'installation de Firebird");
    if (debut == lignes.end())
        return lignes;
    const auto fin = std::find(debut, lignes.end(), "Détermination de la version du fichier sécurité");
    return std::vector<std::string>(debut + 1, fin);
}

const std::string LigneSeconde =
    " Firebird : l'instance EssaiTALVSeconde, port 3059 ; pour la prendre : /instance EssaiTALVSeconde";
const std::string Interrompue1001 = "Vérification interrompue : aucune installation de Firebird trouvée (code 1001)";

}  // namespace

// Services registered in Wine's service manager: without /instance the registry's server is
// taken and the other named; /instance takes the other, its name matched ignoring case; with no
// registry entry, or an unknown name, nothing runs and the servers there are are listed.
TEST_F(Instances, LesServeursDeLaMachine)
{
    struct Cas {
        const char* nom;
        std::wstring arguments;
        bool sansRegistre;
        std::vector<std::string> lignes;
        size_t verificationsSeconde;  // the checks made there by this run
    };
    const std::vector<Cas> cas = {
        {"le registre", L"/verifier", false,
         {"  -- Firebird est installé dans : " + repertoire, "  -- Autre serveur" + LigneSeconde}, 0},
        {"l'instance", L"/verifier /instance essaitalvseconde", false,
         {"  -- Firebird est installé dans : " + seconde,
          "  -- C'est l'installation du service FirebirdServerEssaiTALVSeconde (/instance essaitalvseconde)"},
         1},
        {"sans registre", L"/verifier", true,
         {"  -- Impossible de déterminer du répertoire d'installation de Firebird",
          "  -- Serveur Firebird : l'instance EssaiTALV, port inconnu ; pour la prendre : /instance EssaiTALV",
          "  -- Serveur" + LigneSeconde, Interrompue1001},
         0},
        {"un nom inconnu", L"/verifier /instance Tierce", false,
         {"  -- Aucun service Windows ne s'appelle FirebirdServerTierce : rien n'est lancé",
          "  -- Serveur Firebird : l'instance EssaiTALV, port inconnu ; pour la prendre : /instance EssaiTALV",
          "  -- Serveur" + LigneSeconde, Interrompue1001},
         0},
    };
    for (const Cas& c : cas) {
        if (c.sansRegistre)
            EffacerCleFirebird();
        const size_t avant = LireLancements(autre.dossier.chemin(), FichierVerifications).size();
        const Fin fin = Executer(c.arguments);
        EXPECT_EQ(EtapeInstallation(fin.lignes), c.lignes) << c.nom << "\n" << Texte(fin);
        if (c.lignes.back() == Interrompue1001)
            EXPECT_EQ(fin.code, 1001u) << c.nom;
        // The registry's server never answers: nothing is ever launched there.
        EXPECT_TRUE(LireLancements(Dossier(), FichierVerifications).empty()) << c.nom;
        EXPECT_EQ(LireLancements(autre.dossier.chemin(), FichierVerifications).size() - avant, c.verificationsSeconde)
            << c.nom;
    }
}

// The window opened with /instance takes that server for its run.
TEST_F(Instances, LaFenetreAvecInstancePrendCeServeur)
{
    ProgrammeLance p({}, L"/instance EssaiTALVSeconde");
    p.Cliquer(IdBoutonCreer);
    Annoncer("la fin de la configuration dans la fenêtre");
    const std::vector<std::wstring> lignes = SuiviJusquALaFin(p);
    std::wstring texte;
    for (const std::wstring& ligne : lignes)
        texte += ligne + L"\n";
    EXPECT_NE(std::find(lignes.begin(), lignes.end(),
                        L"  -- C'est l'installation du service FirebirdServerEssaiTALVSeconde (/instance EssaiTALVSeconde)"),
              lignes.end())
        << Utf8(texte);
    EXPECT_EQ(AttendreLancements(autre.dossier.chemin(), 1).size(), 1u) << Utf8(texte);
    EXPECT_TRUE(LireLancements(Dossier()).empty());
}
