#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "JusquAuLancement.h"
#include "ServeurFactice.h"
#include "provisioning/SansSurveillance.h"

// Waits for a condition, polling, until the deadline; true when it came true.
bool AttendreQue(const std::function<bool()>& condition,
                 std::chrono::milliseconds delai = std::chrono::seconds(30));

// Says, before a wait that only the test's deadline bounds, what is awaited: when that deadline
// fires, the last such line tells what the test was waiting for.
void Annoncer(const std::string& attente);

// A process started for a test, its standard output and error sent to a file when one is
// named (not started when that file cannot be made), its standard input read from a file when
// one is named; ended at the end if it is still running.
class ProcessusEnfant {
public:
    explicit ProcessusEnfant(const std::wstring& ligneCommande, const std::filesystem::path& sortie = {},
                             const std::filesystem::path& entree = {});
    ~ProcessusEnfant();
    ProcessusEnfant(const ProcessusEnfant&) = delete;
    ProcessusEnfant& operator=(const ProcessusEnfant&) = delete;

    bool Demarre() const { return processus_ != nullptr; }
    // Why it did not start: the system's message.
    const std::string& Erreur() const { return erreur_; }
    unsigned long Id() const { return id_; }
    void* Poignee() const { return processus_; }
    bool EnVie() const;
    // "en vie", or how it ended: its exit code, for a failure's report.
    std::string Etat() const;
    // Waits until it ends or the deadline passes; true, with its exit code, when it ended.
    bool Attendre(unsigned long& code, std::chrono::milliseconds delai = std::chrono::seconds(60)) const;

private:
    void* processus_ = nullptr;
    unsigned long id_ = 0;
    std::string erreur_;
};

// Runs a command line, waits for it up to a minute, returns its exit code (~0u when it could
// not start or did not end).
unsigned long Executer(const std::wstring& ligneCommande);
// "reg.exe" with these arguments; true when it succeeded.
bool Reg(const std::wstring& arguments);
// "reg add" of the installation value with this type and data in the 32- or 64-bit view.
std::wstring Ajout(const std::wstring& type, const std::wstring& donnees, const std::wstring& vue);
void EffacerCleFirebird();

std::filesystem::path RepertoireDesTests();

// A fresh folder under the temporary directory, removed with everything in it at the end.
class DossierTemporaire {
public:
    explicit DossierTemporaire(const std::wstring& nom);
    ~DossierTemporaire();
    DossierTemporaire(const DossierTemporaire&) = delete;
    DossierTemporaire& operator=(const DossierTemporaire&) = delete;
    const std::filesystem::path& chemin() const { return chemin_; }

private:
    std::filesystem::path chemin_;
};

// A name the program gives its old clients' roots: CreationTALV- and 32 hexadecimal digits.
bool EstDossierClient(const std::wstring& nom);
// Those roots in this user's temporary folder.
std::set<std::wstring> DossiersClients();

// One launch of the recorder: the arguments after the program name, as each parser gave them.
// And ISC_PASSWORD and ISC_USER of its environment, when they were set.
struct LancementVu {
    std::vector<std::string> shell;
    std::vector<std::string> crt;
    std::optional<std::string> iscPassword;
    std::optional<std::string> iscUser;
    // FIREBIRD, the firebird.conf and the access list (SDDL) of that root, and FIREBIRD_MSG; the
    // standard input, each byte as the character of that code point, when it was a pipe.
    std::optional<std::string> firebird;
    std::optional<std::string> firebirdConf;
    std::optional<std::string> firebirdDacl;
    std::optional<std::string> firebirdMsg;
    std::optional<std::string> entree;
};
// The additions and modifications in "arguments.txt"; the checks that the account logs in, in
// "verifications.txt".
std::vector<LancementVu> LireLancements(const std::filesystem::path& dossier, const char* nom = "arguments.txt");
std::vector<LancementVu> AttendreLancements(const std::filesystem::path& dossier, size_t nombre,
                                          const char* nom = "arguments.txt");
inline constexpr char FichierVerifications[] = "verifications.txt";
// The process ids of the recorder's launches in that folder, in order ("processus.txt").
std::vector<unsigned long> LireProcessus(const std::filesystem::path& dossier);
// Whether that process has ended, or is gone, before the deadline.
bool ProcessusFini(unsigned long id, std::chrono::milliseconds delai);

void EcrireReglage(const std::string& nom, const std::string& motDePasse);
void EcrireReglageBrut(const std::string& nom, const std::vector<unsigned char>& blob);
void EffacerReglage(const std::string& nom);

class SuiviMemoire : public Suivi {
public:
    std::vector<std::string> lignes;
    void Effacer() override { lignes.clear(); }
    void Ajouter(const std::string& ligne) override { lignes.push_back(ligne); }
};

// The account's password that such an installation records.
inline constexpr char MotDePasseCompteFactice[] = "ABCDEFG";

// A Firebird installation laid out in a temporary folder whose name has blanks and non-Latin
// letters, registered, with both settings recorded and the recorder standing in for gsec: by
// default the one without a version resource, or one of gsec-1.5.6.exe, gsec-2.1.7.exe, ...
// Its firebird.conf names the stand-in server's port.
struct InstallationFactice {
    DossierTemporaire dossier{L"Firebird Ωμέγα"};
    std::string Preparer(const char* fichierSecurite, const char* outil, const wchar_t* modele = L"gsec.exe");
    InstallationFactice();
    ~InstallationFactice();
    InstallationFactice(const InstallationFactice&) = delete;
    InstallationFactice& operator=(const InstallationFactice&) = delete;
};
// What the stand-in of each installation still laid out recorded, decoded: a failure's report.
std::string CeQueLesFigurantsOntVu();
