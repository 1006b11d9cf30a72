#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "Conclusion.h"
#include "Execution.h"
#include "Options.h"

// The unattended mode: nobody at the screen, the tools awaited up to a deadline, the question
// answered by /remplacer, the settings given on standard input before the recorded ones.

inline constexpr unsigned long CodeErreurInattendue = 1006;
inline constexpr unsigned long CodeJournalInaccessible = 1007;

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

// What the system says of the journal file once it is open. A fleet runs the program as SYSTEM:
// a link planted at the journal's path, or on its way, would make SYSTEM write where it points.
struct JournalOuvert {
    bool pointDAnalyse = false;      // the file is a link (a reparse point)
    bool fichierSurDisque = true;    // a plain file, not a device, a pipe or a folder
    unsigned long nomsPhysiques = 1; // its hard links: another name elsewhere is another file's
    bool autreChemin = false;        // the file opened is not at the path asked for
};
// Why the journal is refused, to follow "Impossible d'ouvrir le journal X : "; nothing when it
// may be written.
std::optional<std::string> RefusJournal(const JournalOuvert& journal);
// A path as Windows gives it back (\\?\C:\x, \\?\UNC\srv\x), in the form one types (C:\x, \\srv\x).
std::string CheminSansPrefixe(const std::string& chemin);

// The operation the command line asks for.
Operation OperationDe(const Options& options);
// What standard input must give for that operation: /verifier the account's password, /supprimer
// the administrator's, the creation both.
ReglagesAttendus AttendusPar(Operation operation);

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
