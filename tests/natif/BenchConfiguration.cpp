// Figures for scripts/bench: the time of one run through the portable core with an in-memory
// platform, the launched tool left out.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "JusquAuLancement.h"
#include "provisioning/SansSurveillance.h"
#include "FaussePlateforme.h"

// The log kept as the tests keep it, without their checks.
class SuiviBench final : public Suivi {
public:
    explicit SuiviBench(Journal& journal) : journal_(journal) {}
    void Effacer() override { journal_.evenements.push_back("effacer"); }
    void Ajouter(const std::string& ligne) override { journal_.evenements.push_back("> " + ligne); }

private:
    Journal& journal_;
};

int main(int argc, char** argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    Journal journal;
    FaussePlateforme plateforme(journal);
    plateforme.reglages = {{"MotDePasseAdministrateur", "masterkey"}, {"MotDePasseCompte", "ABCDEFG"}};
    plateforme.Installer("C:\\Program Files\\Firebird\\Firebird_2_5");
    plateforme.fichiers = {"C:\\Program Files\\Firebird\\Firebird_2_5\\security2.fdb"};
    SuiviBench suivi(journal);
    const auto debut = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        journal.evenements.clear();
        DemarrerJusquAuLancement(plateforme, true, "", "", suivi);
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - debut).count() / n;
    std::printf("run_natif_ns %.0f\n", ns);
    return journal.evenements.empty() ? 1 : 0;
}
