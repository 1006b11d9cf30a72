#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "provisioning/Plateforme.h"
#include "windows/Proprietaires.h"

struct ClientCharge;
struct AppelEnCours;

// The real thing: registry, file attributes, processes and the Credential Manager.
// It keeps the last launched tool, at most one, in a job that ends it when let go, with its
// output read as it comes, so that the window and the unattended run learn its result. The tool
// runs without a console, its output captured; unattended, nobody is at the screen, and nothing
// is asked.
class PlateformeWindows final : public Plateforme {
public:
    enum class Mode { Fenetre, SansSurveillance };
    explicit PlateformeWindows(Mode mode = Mode::Fenetre) : mode_(mode) {}
    PlateformeWindows(const PlateformeWindows&) = delete;
    PlateformeWindows& operator=(const PlateformeWindows&) = delete;

    ValeurRegistre LireValeurInstallation(VueRegistre vue) override;
    std::vector<std::string> ListerFichiers(const std::string& repertoire, const std::string& motif) override;
    std::optional<std::string> LireFichier(const std::string& chemin) override;
    std::optional<std::string> LireFichierReglages(const std::string& chemin, std::string& octets,
                                                   size_t limite) override;
    std::optional<std::string> LireDebutFichier(const std::string& chemin, size_t taille) override;
    unsigned PageCodeAnsi() override;
    bool ExisteEnAnsi(const std::string& texte) override;
    std::optional<VersionProgramme> LireVersion(const std::string& programme) override;
    std::optional<std::string> CreerDossierPrive(std::string& chemin) override;
    std::optional<std::string> CreerFichier(const std::string& chemin, const std::string& octets) override;
    std::optional<std::vector<EntreeDossier>> ListerDossier(const std::string& dossier) override;
    bool Supprimer(const std::string& chemin) override;
    std::optional<std::string> Lancer(const Lancement& lancement) override;
    std::optional<std::string> ChargerClient(const std::string& chemin, const std::string& racine) override;
    std::optional<std::string> Appeler(const AppelClient& appel) override;
    std::optional<Securite> LireSecurite(const std::string& chemin) override;
    std::string NomDuCompte(const std::string& sid) override;
    bool PlusDeDroitsQueSonUtilisateur() override;
    bool Existe(const std::string& chemin) override;
    bool Programme32Bits() override;
    void EnAnsi(const std::string& texte, std::string& cible) override;
    LectureReglage LireReglage(const std::string& nom) override;
    std::optional<std::string> DemanderReglage(const std::string& nom, const std::string& utilisateur,
                                               const std::string& message) override;
    std::optional<FinOutil> AttendreOutil(std::chrono::milliseconds delai,
                                          const std::function<bool()>& patienter = {}) override;
    std::optional<bool> Ecoute(unsigned port, std::chrono::milliseconds delai,
                               const std::function<bool()>& patienter) override;
    std::optional<std::vector<Ecouteur>> EcouteursDu(unsigned port) override;
    std::optional<unsigned> PortDuService(const std::string& nom) override;
    std::vector<EtatService> ServicesDe(const std::string& repertoire) override;
    std::vector<ServiceInstalle> ServicesNommes(const std::string& debut) override;
    std::optional<ServiceInstalle> ServiceNomme(const std::string& nom) override;
    void Dormir(std::chrono::milliseconds duree) override { Sleep(static_cast<DWORD>(duree.count())); }
    std::chrono::milliseconds Horloge() override { return std::chrono::milliseconds(GetTickCount64()); }

    // For the tests: this run is taken for one with more rights than its user, which Wine never
    // has, and Wine's single user, who owns every file there and may do anything with it (its
    // access list is the Unix mode), for the administrators it stands for.
    void SupposerPlusDeDroits() { plusDeDroitsSuppose_ = true; }
    // The window that owns the prompts, and their caption.
    void DefinirFenetre(HWND fenetre, std::wstring titre)
    {
        fenetre_ = fenetre;
        titre_ = std::move(titre);
    }
private:
    // Takes what the awaited tool has written so far, without waiting: a tool that writes
    // much never blocks on a full pipe.
    void RecueillirSortie();
    // The awaited tool has ended: its exit code and its lines, the tool let go.
    std::optional<FinOutil> RecevoirFin();
    // The earlier tool's result is no longer wanted: a tool still running is ended, and gone
    // when this returns.
    void OublierProcessus();

    // The awaited call's end, once its thread has ended, the call let go.
    std::optional<FinOutil> FinAppel();

    Mode mode_;
    bool plusDeDroitsSuppose_ = false;
    HWND fenetre_ = nullptr;
    std::wstring titre_;
    Handle processus_;
    Handle travail_;      // the job that ends the tool when closed
    Handle sortieOutil_;  // the read end of the tool's output
    std::string octetsOutil_;
    std::shared_ptr<ClientCharge> client_;
    std::shared_ptr<AppelEnCours> appel_;  // shared with its thread, which may outlive the wait
};
