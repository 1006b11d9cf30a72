// Figures for scripts/bench, under Wine:
//   bench demarrage N [PROGRAMME.exe]   median time from process start to visible window, the
//                                       program (this build's unless named) vs bare window
//   bench sans-surveillance N           median time from process start to end, the program's
//                                       /inconnue (start and end, nothing done) vs a bare console
//                                       program, both with standard output a file
//   bench run N         time of one run through the real Windows layer, gsec left out
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "JusquAuLancement.h"
#include "provisioning/SansSurveillance.h"
#include "OutilsFenetre.h"
#include "OutilsTest.h"
#include "windows/PlateformeWindows.h"

namespace {

using Horloge = std::chrono::steady_clock;

// Milliseconds from CreateProcess to a visible window of that class, or a negative on failure.
double Demarrage(const std::wstring& programme, const wchar_t* classe)
{
    // The path is quoted so that one with spaces stays a single program name. The string is a
    // local, writable one because CreateProcessW may modify the command line buffer it is given.
    std::wstring ligne = L"\"" + programme + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // Read before the process is created, so the cost of creating it counts in the figure.
    const auto debut = Horloge::now();
    if (!CreateProcessW(nullptr, ligne.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    bool trouvee = false;
    // Looks for the window about once a millisecond, so the figure is only as fine as that sleep.
    // A program that shows nothing is given up after 30 s.
    while (!trouvee && Horloge::now() - debut < std::chrono::seconds(30)) {
        trouvee = FenetreDuProcessus(pi.dwProcessId, classe) != nullptr;
        if (!trouvee)
            Sleep(1);
    }
    // Taken before the process is ended, so that its teardown is not counted.
    const double ms = std::chrono::duration<double, std::milli>(Horloge::now() - debut).count();
    // The program is killed rather than asked to close. The wait that follows, 10 s at most, lets
    // it disappear before the next start is timed, so that two measures do not overlap.
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return trouvee ? ms : -1;
}

// Milliseconds from CreateProcess to its end, its standard output a file, as a deployment tool
// gives it; a negative on failure.
double DureeJusquALaFin(const std::wstring& programme, const std::wstring& arguments, const std::wstring& fichier)
{
    std::wstring ligne = L"\"" + programme + L"\" " + arguments;
    // The TRUE makes the handle inheritable. The child receives it only because CreateProcessW
    // below is also told to inherit handles; either one alone would leave it without its output.
    SECURITY_ATTRIBUTES heritable{sizeof heritable, nullptr, TRUE};
    // CREATE_ALWAYS empties the file at each run, so the output of earlier runs does not pile up
    // in it.
    const HANDLE sortie = CreateFileW(fichier.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &heritable, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (sortie == INVALID_HANDLE_VALUE)
        return -1;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = si.hStdError = sortie;
    PROCESS_INFORMATION pi{};
    const auto debut = Horloge::now();
    const bool lance = CreateProcessW(nullptr, ligne.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    // The child holds its own inherited copy by now, so this one is closed at once, whether the
    // start succeeded or not.
    CloseHandle(sortie);
    if (!lance)
        return -1;
    // The process handle is signalled when the program ends, so no polling interval adds to this
    // time, unlike the wait for a window.
    const bool fini = WaitForSingleObject(pi.hProcess, 30000) == WAIT_OBJECT_0;
    const double ms = std::chrono::duration<double, std::milli>(Horloge::now() - debut).count();
    if (!fini)
        TerminateProcess(pi.hProcess, 0);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return fini ? ms : -1;
}

// Sorts its own copy, so the caller's order is kept, and takes the middle value: with 15 values,
// index 7, the eighth smallest. With an even count it takes the upper of the two middle ones,
// index 2 of 4, without averaging. Needs at least one value.
double Mediane(std::vector<double> valeurs)
{
    std::sort(valeurs.begin(), valeurs.end());
    return valeurs[valeurs.size() / 2];
}

// The real layer for everything but the launch, so that only the run itself is timed.
class SansLancement final : public Plateforme {
public:
    ValeurRegistre LireValeurInstallation(VueRegistre vue) override { return reel_.LireValeurInstallation(vue); }
    std::vector<std::string> ListerFichiers(const std::string& repertoire, const std::string& motif) override
    {
        return reel_.ListerFichiers(repertoire, motif);
    }
    std::optional<std::string> LireFichier(const std::string& chemin) override { return reel_.LireFichier(chemin); }
    std::optional<std::string> LireFichierReglages(const std::string& chemin, std::string& octets, size_t limite) override
    {
        return reel_.LireFichierReglages(chemin, octets, limite);
    }
    std::optional<std::string> LireDebutFichier(const std::string& chemin, size_t taille) override
    {
        return reel_.LireDebutFichier(chemin, taille);
    }
    unsigned PageCodeAnsi() override { return reel_.PageCodeAnsi(); }
    bool ExisteEnAnsi(const std::string& texte) override { return reel_.ExisteEnAnsi(texte); }
    std::optional<VersionProgramme> LireVersion(const std::string& programme) override
    {
        return reel_.LireVersion(programme);
    }
    std::optional<std::string> CreerDossierPrive(std::string& chemin) override { return reel_.CreerDossierPrive(chemin); }
    std::optional<std::string> CreerFichier(const std::string& chemin, const std::string& octets) override
    {
        return reel_.CreerFichier(chemin, octets);
    }
    std::optional<std::vector<EntreeDossier>> ListerDossier(const std::string& dossier) override
    {
        return reel_.ListerDossier(dossier);
    }
    bool Supprimer(const std::string& chemin) override { return reel_.Supprimer(chemin); }
    // Starts nothing and reports success, an empty optional being the absence of an error. The
    // count is what lets the run measure check afterwards that every run came this far.
    std::optional<std::string> Lancer(const Lancement&) override
    {
        ++lancements;
        return std::nullopt;
    }
    // Loading the client library and calling it both succeed without doing anything, so neither
    // enters the time measured.
    std::optional<std::string> ChargerClient(const std::string&, const std::string&) override { return std::nullopt; }
    std::optional<std::string> Appeler(const AppelClient&) override { return std::nullopt; }
    // The tools' route, whatever the installation holds: the run up to the launch is timed.
    bool Existe(const std::string&) override { return true; }
    bool Programme32Bits() override { return reel_.Programme32Bits(); }
    void EnAnsi(const std::string& texte, std::string& cible) override { reel_.EnAnsi(texte, cible); }
    LectureReglage LireReglage(const std::string& nom) override { return reel_.LireReglage(nom); }
    std::optional<std::string> DemanderReglage(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    // Nothing was started, so there is no end to report: it answers at once and leaves the delay
    // unused.
    std::optional<FinOutil> AttendreOutil(std::chrono::milliseconds, const std::function<bool()>&) override
    {
        return std::nullopt;
    }
    // Passed to the real layer, so the time of a run includes a true probe of the port.
    std::optional<bool> Ecoute(unsigned port, std::chrono::milliseconds delai,
                               const std::function<bool()>& patienter) override
    {
        return reel_.Ecoute(port, delai, patienter);
    }
    std::optional<unsigned> PortDuService(const std::string& nom) override { return reel_.PortDuService(nom); }
    std::optional<std::vector<Ecouteur>> EcouteursDu(unsigned port) override { return reel_.EcouteursDu(port); }
    std::optional<Securite> LireSecurite(const std::string& chemin) override { return reel_.LireSecurite(chemin); }
    std::string NomDuCompte(const std::string& sid) override { return reel_.NomDuCompte(sid); }
    bool PlusDeDroitsQueSonUtilisateur() override { return reel_.PlusDeDroitsQueSonUtilisateur(); }
    std::vector<EtatService> ServicesDe(const std::string& repertoire) override { return reel_.ServicesDe(repertoire); }
    std::vector<ServiceInstalle> ServicesNommes(const std::string& debut) override { return reel_.ServicesNommes(debut); }
    std::optional<ServiceInstalle> ServiceNomme(const std::string& nom) override { return reel_.ServiceNomme(nom); }
    void Dormir(std::chrono::milliseconds duree) override { reel_.Dormir(duree); }
    std::chrono::milliseconds Horloge() override { return reel_.Horloge(); }

    // Adds up over all the runs made with this object; it is not reset between them.
    int lancements = 0;

private:
    PlateformeWindows reel_;
};

// Discards the progress messages, so that showing them costs nothing in the time of a run.
class SuiviMuet final : public Suivi {
public:
    void Effacer() override {}
    void Ajouter(const std::string&) override {}
};

}  // namespace

// Exits 0 once the figures are printed, 1 when a measure failed, in which case no figure is
// printed, and 2 when the measure is missing or unknown.
int wmain(int argc, wchar_t** argv)
{
    const std::wstring mesure = argc > 1 ? argv[1] : L"";
    // 15 repetitions unless told otherwise. It has to be at least 1: the medians need a value, and
    // the run measure divides by it.
    const int n = argc > 2 ? _wtoi(argv[2]) : 15;
    const auto ici = RepertoireDesTests();
    if (mesure == L"demarrage") {
        const std::wstring exe =
            argc > 3 ? argv[3] : (ici.parent_path().parent_path() / L"CreationTALV.exe").wstring();
        std::vector<double> programme, nue;
        for (int i = 0; i < n; ++i) {  // interleaved, so both see the same machine load
            programme.push_back(Demarrage(exe, L"TForm1"));
            nue.push_back(Demarrage((ici / L"fenetre-nue.exe").wstring(), L"FenetreNue"));
        }
        // A failed start is recorded as -1, below any real duration, so the smallest value of each
        // series is enough to reveal one. A single failure drops the whole measure instead of
        // distorting a median.
        if (std::min(*std::min_element(programme.begin(), programme.end()), *std::min_element(nue.begin(), nue.end())) < 0) {
            std::puts("une fenêtre n'est pas apparue");
            return 1;
        }
        // The ratio is that of the two medians, not the median of the ratios of each pair: 300 ms
        // against 120 ms gives 2.50.
        std::printf("demarrage_programme_ms %.1f\ndemarrage_fenetre_nue_ms %.1f\nrapport %.2f\n", Mediane(programme),
                    Mediane(nue), Mediane(programme) / Mediane(nue));
        return 0;
    }
    if (mesure == L"sans-surveillance") {
        const std::wstring exe = (ici.parent_path().parent_path() / L"CreationTALV.exe").wstring();
        const std::wstring sortie = (ici / L"bench-sortie.txt").wstring();
        std::vector<double> programme, nu;
        for (int i = 0; i < n; ++i) {
            // Both programs write to the same file in turn. That works because each call waits for
            // its program to end before the next one opens the file.
            programme.push_back(DureeJusquALaFin(exe, L"/inconnue", sortie));
            nu.push_back(DureeJusquALaFin((ici / L"console-nue.exe").wstring(), L"", sortie));
        }
        if (std::min(*std::min_element(programme.begin(), programme.end()), *std::min_element(nu.begin(), nu.end())) < 0) {
            std::puts("un programme ne s'est pas terminé");
            return 1;
        }
        std::printf("inconnue_programme_ms %.1f\nconsole_nue_ms %.1f\nrapport %.2f\n", Mediane(programme), Mediane(nu),
                    Mediane(programme) / Mediane(nu));
        return 0;
    }
    if (mesure == L"run") {
        // Laid out before the clock starts and kept in scope until the runs are over, since the
        // real layer reads from the disk during each of them.
        InstallationFactice installation;
        installation.Preparer("security2.fdb", nullptr);
        SansLancement plateforme;
        SuiviMuet suivi;
        const auto debut = Horloge::now();
        for (int i = 0; i < n; ++i)
            DemarrerJusquAuLancement(plateforme, true, "", "", suivi);
        // A mean here, not a median: the whole loop is timed once and divided by the number of
        // runs, so 15 runs in 30 ms give 2000.0 µs each.
        const double us = std::chrono::duration<double, std::micro>(Horloge::now() - debut).count() / n;
        // Each run reached the launch: its probe found the tests' stand-in server (gardien.exe).
        if (plateforme.lancements != n) {
            // A run that stopped before the launch would be shorter and pull the mean down, so no
            // figure is given unless all of them got there.
            std::printf("%d runs sur %d sont allées jusqu'au lancement\n", plateforme.lancements, n);
            return 1;
        }
        std::printf("run_wine_couche_reelle_us %.1f\n", us);
        return 0;
    }
    std::fputs("usage: bench demarrage|sans-surveillance|run N\n", stderr);
    return 2;
}
