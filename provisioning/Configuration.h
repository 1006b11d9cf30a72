#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "CommandeGsec.h"
#include "Commun.h"
#include "FirebirdConf.h"
#include "Plateforme.h"
#include "ReglesGsec.h"

// What a run came to.
enum class Aboutissement {
    PasDInstallation,
    PasDeFichierSecurite,
    ReglageNonEnregistre,
    ValeurRefusee,
    LancementImpossible,
    OutilLance
};

// What the awaited tool is doing for the run: adding the account, giving it the run's password,
// or proving that it logs in after each of those, or when it already existed; then, where the
// server admits clients older than Firebird 3, the same for them: proving their login, and
// adding the account to the legacy user manager or giving it the run's password there.
enum class Etape {
    Ajout,
    Modification,
    VerificationApresAjout,
    VerificationCompteExistant,
    VerificationApresModification,
    VerificationAnciens,
    AjoutAnciens,
    ModificationAnciens,
    VerificationAnciensApresChangement,
    VerificationSysdbaParDefaut
};

// A run's outcome, and what it keeps for what may follow its tool's end (giving an existing
// account the run's password). The texts that hold passwords are wiped when it is dropped.
struct Execution {
    Execution() = default;
    Execution(const Execution&) = delete;
    Execution& operator=(const Execution&) = delete;
    ~Execution();

    Aboutissement aboutissement = Aboutissement::PasDInstallation;
    std::string repertoire;
    std::string fichier;
    Generation generation = Generation::Firebird3;
    unsigned majeure = 0;  // gsec's major version, 0 when it has no version resource
    // Firebird 3 and later: the server admits clients older than 3 too (firebird.conf), and where
    // its legacy user manager, the only one they log in through, stands.
    bool anciensClientsAdmis = false;
    PlaceGestionnaireLegacy placeLegacy = PlaceGestionnaireLegacy::Absent;
    Identification identification;
    std::string motDePasseCompte;
    Etape etape = Etape::Ajout;
    // The account was there with the run's password, and nothing was changed since.
    bool rienAChanger = false;
};

// The lookup every operation starts with: the log cleared, then the installation directory and
// its security database, each logged and kept in the execution. False when one is missing: the
// log says which, and the execution's outcome is set.
bool TrouverInstallation(Plateforme& plateforme, Execution& execution, Suivi& suivi);

// One configuration run: identification, discovery, launch of gsec, each stage logged.
std::unique_ptr<Execution> DemarrerConfiguration(Plateforme& plateforme,
                                                 bool identificationParDefaut,
                                                 const std::string& utilisateurSaisi,
                                                 const std::string& motDePasseSaisi,
                                                 Suivi& suivi);

// What gsec's exit code (its own message number) means for the account.
std::string LigneResultat(unsigned long code);
// Appends the verdict once the launched tool has ended.
void AjouterResultat(Suivi& suivi, unsigned long code);

// Appends the verdict of the tool's end, then the lines gsec printed; returns the verdict's code.
unsigned long JournaliserFin(Suivi& suivi, Generation generation, OperationGsec operation, const FinOutil& fin);
// Gives the existing account the run's password: gsec again, with -modify in place of -add, or,
// where the legacy user manager refused the account as already there, isql's ALTER USER there.
// Nothing when it was launched; otherwise the exit code of why not (the log says it).
std::optional<unsigned long> RemplacerMotDePasse(Plateforme& plateforme, Execution& execution, Suivi& suivi);

// What comes after a tool's end: wait for the next tool the run launched, ask the operator
// whether the existing account takes the run's password, or stop with the run's exit code.
struct Suite {
    enum class Genre { Attendre, Demander, Terminer };
    Genre genre = Genre::Terminer;
    unsigned long code = 0;
};
// Logs the awaited tool's end and takes the run's next step: after an addition (0) or a
// modification (0), and when the account exists (19), gsec is launched once more as the account
// itself, to prove that it logs in with the run's password. Where the server admits clients older
// than Firebird 3 and lists Legacy_UserManager, that proof is then made as such a client; refused
// where gsec does not write there, the account is made there with isql, and proven again.
Suite SuivreFin(Plateforme& plateforme, Execution& execution, Suivi& suivi, const FinOutil& fin);
// The awaited tool did not end in time: the log says so; returns the exit code.
unsigned long OutilSansFin(const Execution& execution, Suivi& suivi);
// What the modification's exit code means, as its outcome line.
std::string LigneResultatRemplacement(unsigned long code);

// The unattended mode's exit codes. gsec's own (its message numbers) stay below 1000.
inline constexpr unsigned long CodeLigneDeCommandeInvalide = 1000;
inline constexpr unsigned long CodePasDInstallation = 1001;
inline constexpr unsigned long CodePasDeFichierSecurite = 1002;
inline constexpr unsigned long CodeReglageNonEnregistre = 1003;
inline constexpr unsigned long CodeLancementImpossible = 1004;
inline constexpr unsigned long CodeOutilSansFin = 1005;
inline constexpr unsigned long CodeErreurInattendue = 1006;
inline constexpr unsigned long CodeJournalInaccessible = 1007;
inline constexpr unsigned long CodeEntreeIllisible = 1008;
inline constexpr unsigned long CodeValeurRefusee = 1009;
inline constexpr unsigned long CodeConnexionRefusee = 1010;
inline constexpr unsigned long CodeAnciensClientsSansCompte = 1011;

// A run's outcome as the unattended mode's exit code; the tool's own code once it has ended.
unsigned long CodeDeSortie(Aboutissement aboutissement, unsigned long codeOutil);

inline constexpr std::chrono::minutes DelaiOutilSansSurveillance{5};
// The unattended run: one run with the default identification, nothing asked, the tool awaited
// and its verdict and output logged; with remplacer, an existing account is given the run's
// password. The settings given on standard input (entree, empty when none) come before the
// recorded ones; an input that cannot be read stops the run before anything else. Returns the
// exit code.
unsigned long ConfigurationSansSurveillance(Plateforme& plateforme, Suivi& suivi, bool remplacer,
                                            const std::string& entree = {});
// Only the check that the account logs in, as gsec logged in as the account: nothing is added,
// modified or deleted, and only the account's password is read. 0 when it logs in, as every
// client the server admits; 1010 when refused (absent, or another password: a refused login
// cannot tell them apart); 1011 where old clients are admitted and no tool can make it for them.
unsigned long VerificationSansSurveillance(Plateforme& plateforme, Suivi& suivi, const std::string& entree = {});
// Deletes the account with the default identification, then proves, by the administrator's
// listing, that it is gone; the same in Legacy_UserManager, with isql, where it is listed after
// the first user manager. 0 when deleted, or already absent ("rien à changer").
unsigned long SuppressionSansSurveillance(Plateforme& plateforme, Suivi& suivi, const std::string& entree = {});

// The error box's text for an unexpected error: a full stop is added unless the message
// already ends with a character that sorts at or before it.
std::string TexteErreur(const std::string& message);
