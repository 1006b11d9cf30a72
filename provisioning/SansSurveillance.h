#pragma once

#include <chrono>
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

// The operation the command line asks for.
Operation OperationDe(const Options& options);
// What standard input must give for that operation: /verifier the account's password, /supprimer
// the administrator's, the creation both.
ReglagesAttendus AttendusPar(Operation operation);

// One configuration with the default identification; with remplacer, an existing account is
// given the run's password. entree: the settings given on standard input, empty when none; one
// that cannot be read stops the operation before anything else (1008). Each returns the exit code,
// after the line that concludes the run.
unsigned long ConfigurationSansSurveillance(Plateforme& plateforme, Suivi& suivi, bool remplacer,
                                            const std::string& entree = {});
unsigned long VerificationSansSurveillance(Plateforme& plateforme, Suivi& suivi, const std::string& entree = {});
unsigned long SuppressionSansSurveillance(Plateforme& plateforme, Suivi& suivi, const std::string& entree = {});
