#include "SansSurveillance.h"

#include "Conclusion.h"
#include "Creation.h"
#include "Suppression.h"
#include "Verification.h"

Attente ConduiteSansSurveillance::AttendreOutil()
{
    std::optional<FinOutil> fin = plateforme_.AttendreOutil(DelaiOutilSansSurveillance);
    if (!fin)
        return {Attente::Genre::DelaiDepasse, {}};
    return {Attente::Genre::Terminee, std::move(*fin)};
}

std::optional<std::string> RefusJournal(const JournalOuvert& journal)
{
    if (journal.pointDAnalyse)
        return "c'est un lien, refusé";
    if (!journal.fichierSurDisque)
        return "ce n'est pas un fichier sur un disque, refusé";
    if (journal.nomsPhysiques > 1)
        return "ce fichier a " + std::to_string(journal.nomsPhysiques) + " noms (liens physiques), refusé";
    if (journal.autreChemin)
        return "le chemin passe par un lien ou une jonction, refusé";
    return std::nullopt;
}

std::string CheminSansPrefixe(const std::string& chemin)
{
    if (chemin.rfind("\\\\?\\UNC\\", 0) == 0)
        return "\\\\" + chemin.substr(8);
    if (chemin.rfind("\\\\?\\", 0) == 0)
        return chemin.substr(4);
    return chemin;
}

Operation OperationDe(const Options& options)
{
    return options.verifier ? Operation::Verification
           : options.supprimer ? Operation::Suppression
                               : Operation::Configuration;
}

ReglagesAttendus AttendusPar(Operation operation)
{
    switch (operation) {
    case Operation::Verification: return ReglagesAttendus::Compte;
    case Operation::Suppression: return ReglagesAttendus::Administrateur;
    default: return ReglagesAttendus::LesDeux;
    }
}

namespace {

// An operation with the settings given on standard input; an input that cannot be read stops it
// before anything else. Either way, the run's last line says how it ended.
template <typename Etapes>
unsigned long AvecEntree(Plateforme& plateforme, Suivi& suivi, bool remplacer, const std::string& entree,
                         const std::optional<std::string>& instance, Operation operation, Etapes etapes)
{
    ReglagesDonnes donnes;
    unsigned long code = CodeEntreeIllisible;
    if (const std::optional<ErreurEntree> erreur = LireEntree(entree, donnes, AttendusPar(operation))) {
        suivi.Ajouter(LigneEntreeIllisible(*erreur));
    } else {
        ConduiteSansSurveillance conduite(plateforme, remplacer);
        Execution execution(plateforme, conduite, suivi, donnes);
        execution.instance = instance;
        code = etapes(execution);
    }
    suivi.Ajouter(LigneConclusion(operation, code));
    return code;
}

}  // namespace

unsigned long ConfigurationSansSurveillance(Plateforme& plateforme, Suivi& suivi, bool remplacer,
                                            const std::string& entree, const std::optional<std::string>& instance)
{
    return AvecEntree(plateforme, suivi, remplacer, entree, instance, Operation::Configuration,
                      [](Execution& e) { return DemarrerConfiguration(e, true, "", ""); });
}

unsigned long VerificationSansSurveillance(Plateforme& plateforme, Suivi& suivi, const std::string& entree,
                                           const std::optional<std::string>& instance)
{
    return AvecEntree(plateforme, suivi, false, entree, instance, Operation::Verification, VerifierConnexion);
}

unsigned long SuppressionSansSurveillance(Plateforme& plateforme, Suivi& suivi, const std::string& entree,
                                          const std::optional<std::string>& instance)
{
    return AvecEntree(plateforme, suivi, false, entree, instance, Operation::Suppression, SupprimerCompte);
}
