#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "provisioning/CodesDeSortie.h"
#include "provisioning/Bilan.h"
#include "provisioning/Conclusion.h"
#include "provisioning/Execution.h"
#include "provisioning/Options.h"

// The unattended mode: nobody at the screen, the tools awaited up to a deadline, the question
// answered by /remplacer, the settings given on standard input before the recorded ones.

inline constexpr std::chrono::minutes DelaiOutilSansSurveillance{5};

class ConduiteSansSurveillance final : public Conduite {
public:
    ConduiteSansSurveillance(Plateforme& plateforme, bool remplacer) : plateforme_(plateforme), remplacer_(remplacer) {}
    Attente AttendreOutil() override;
    bool AccepterRemplacement() override { return remplacer_; }
    std::string CommentRemplacer() const override { return "relancez avec /remplacer"; }
    bool Patienter(std::chrono::milliseconds duree) override
    {
        plateforme_.Dormir(duree);
        return true;
    }

private:
    Plateforme& plateforme_;
    bool remplacer_;
};

// What the system says of the journal file, or of a settings file, once it is open. A fleet runs
// the program as SYSTEM: a link planted at the path, or on its way, would make SYSTEM write where
// it points, or read what it points at.
struct JournalOuvert {
    bool pointDAnalyse = false;      // the file is a link (a reparse point)
    bool dossier = false;
    bool fichierSurDisque = true;    // on a disk, not a device or a pipe
    unsigned long nomsPhysiques = 1; // its hard links: another name elsewhere is another file's
    bool autreChemin = false;        // the file opened is not at the path asked for
    bool peripherique = false;       // a device's or volume's path, not a drive's nor a share's
};
// Why the file is refused, to follow "Impossible d'ouvrir le journal X : "; nothing when it may
// be used.
std::optional<std::string> RefusJournal(const JournalOuvert& journal);
// A path as Windows gives it back (\\?\C:\x, \\?\UNC\srv\x), in the form one types (C:\x, \\srv\x).
std::string CheminSansPrefixe(const std::string& chemin);

// What standard input must give for that operation: /verifier the account's password, /supprimer
// the administrator's, the creation both.
ReglagesAttendus AttendusPar(Operation operation);

// One unattended operation: the configuration with the default identification, /verifier or
// /supprimer, with the settings given in /entree's format: on standard input (entree, empty when
// none), or in a file the platform reads (/reglages). Settings that cannot be read stop it before
// anything else (1008). The run's last line concludes it.
inline const std::string AucuneEntree;
struct DemandeSansSurveillance {
    Operation operation = Operation::Configuration;
    bool remplacer = false;  // an existing account is given the run's password
    const std::string& entree = AucuneEntree;
    std::optional<std::string> fichierReglages;
    std::optional<std::string> instance;  // the installation of that Firebird service, not the registry's
};
Bilan ExecuterOperation(Plateforme& plateforme, Suivi& suivi, const DemandeSansSurveillance& demande);

// The same, for one operation; each returns the exit code.
// One configuration with the default identification; with remplacer, an existing account is
// given the run's password. entree: the settings given on standard input, empty when none; one
// that cannot be read stops the operation before anything else (1008). Each returns the exit code,
// after the line that concludes the run.
// instance: the installation of that Firebird service, not the registry's.
unsigned long ConfigurationSansSurveillance(Plateforme& plateforme, Suivi& suivi, bool remplacer,
                                            const std::string& entree = {},
                                            const std::optional<std::string>& instance = std::nullopt);
unsigned long VerificationSansSurveillance(Plateforme& plateforme, Suivi& suivi, const std::string& entree = {},
                                           const std::optional<std::string>& instance = std::nullopt);
unsigned long SuppressionSansSurveillance(Plateforme& plateforme, Suivi& suivi, const std::string& entree = {},
                                          const std::optional<std::string>& instance = std::nullopt);
