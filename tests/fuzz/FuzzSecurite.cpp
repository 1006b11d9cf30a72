// The security database chosen from any list of file names.
#include <regex>

#include "OutilsFuzz.h"
#include "provisioning/Installation.h"

namespace {

class Liste : public Plateforme {
public:
    explicit Liste(std::vector<std::string> noms) : noms_(std::move(noms)) {}
    ValeurRegistre LireValeurInstallation(VueRegistre) override { return {}; }
    std::vector<std::string> ListerFichiers(const std::string&, const std::string&) override { return noms_; }
    std::optional<std::string> LireFichier(const std::string&) override { return std::nullopt; }
    std::optional<std::string> LireFichierReglages(const std::string&, std::string&, size_t) override { return "aucun"; }
    std::optional<std::string> LireDebutFichier(const std::string&, size_t) override { return std::nullopt; }
    unsigned PageCodeAnsi() override { return 1252; }
    bool ExisteEnAnsi(const std::string&) override { return true; }
    std::optional<VersionProgramme> LireVersion(const std::string&) override { return std::nullopt; }
    std::optional<std::string> CreerDossierPrive(std::string&) override { return "aucun"; }
    std::optional<std::string> CreerFichier(const std::string&, const std::string&) override { return "aucun"; }
    std::optional<std::vector<EntreeDossier>> ListerDossier(const std::string&) override { return std::nullopt; }
    bool Supprimer(const std::string&) override { return false; }
    std::optional<std::string> Lancer(const Lancement&) override { return std::nullopt; }
    std::optional<std::string> ChargerClient(const std::string&, const std::string&) override { return "aucun"; }
    std::optional<std::string> Appeler(const AppelClient&) override { return "aucun"; }
    std::optional<Securite> LireSecurite(const std::string&) override { return std::nullopt; }
    std::string NomDuCompte(const std::string& sid) override { return sid; }
    bool PlusDeDroitsQueSonUtilisateur() override { return false; }
    bool Existe(const std::string&) override { return true; }
    bool Programme32Bits() override { return false; }
    void EnAnsi(const std::string& texte, std::string& cible) override { cible = texte; }
    LectureReglage LireReglage(const std::string&) override { return {}; }
    std::optional<std::string> DemanderReglage(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<FinOutil> AttendreOutil(std::chrono::milliseconds, const std::function<bool()>&) override
    {
        return std::nullopt;
    }
    std::optional<bool> Ecoute(unsigned, std::chrono::milliseconds, const std::function<bool()>&) override { return true; }
    std::optional<unsigned> PortDuService(const std::string&) override { return std::nullopt; }
    std::optional<std::vector<Ecouteur>> EcouteursDu(unsigned) override { return std::nullopt; }
    std::vector<EtatService> ServicesDe(const std::string&) override { return {}; }
    std::vector<ServiceInstalle> ServicesNommes(const std::string&) override { return {}; }
    std::optional<ServiceInstalle> ServiceNomme(const std::string&) override { return std::nullopt; }
    void Dormir(std::chrono::milliseconds) override {}
    std::chrono::milliseconds Horloge() override { return {}; }

private:
    std::vector<std::string> noms_;
};

// The generation a name stands for, by the documented rule: security.fdb is 1, securityN.fdb
// (N from 2, six digits at most, no leading zero) is N, in any case; 0 for anything else.
unsigned long Rang(const std::string& nom)
{
    static const std::regex forme("security([1-9][0-9]{0,5})?\\.fdb", std::regex::icase);
    std::smatch m;
    if (!std::regex_match(nom, m, forme))
        return 0;
    if (!m[1].matched)
        return 1;
    const unsigned long n = std::stoul(m[1].str());
    return n >= 2 ? n : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    std::vector<std::string> noms = Champs(donnees, taille);
    Liste plateforme(noms);
    const std::string choisi = ChoisirFichierSecurite(plateforme, "C:\\Firebird");
    unsigned long meilleur = 0;
    for (const std::string& nom : noms)
        meilleur = std::max(meilleur, Rang(nom));
    if (meilleur == 0) {
        EXIGER(choisi.empty());
    } else {
        EXIGER(Rang(choisi) == meilleur);
        EXIGER(choisi == (meilleur == 1 ? std::string("security.fdb") : "security" + std::to_string(meilleur) + ".fdb"));
    }
    return 0;
}
