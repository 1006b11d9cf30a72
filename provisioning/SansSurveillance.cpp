#include "SansSurveillance.h"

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

ReglagesAttendus AttendusPar(const Options& options)
{
    if (options.verifier)
        return ReglagesAttendus::Compte;
    if (options.supprimer)
        return ReglagesAttendus::Administrateur;
    return ReglagesAttendus::LesDeux;
}

namespace {

// An operation with the settings given on standard input; an input that cannot be read stops it
// before anything else.
template <typename Operation>
unsigned long AvecEntree(Plateforme& plateforme, Suivi& suivi, bool remplacer, const std::string& entree,
                         ReglagesAttendus attendus, Operation operation)
{
    ReglagesDonnes donnes;
    if (const std::optional<ErreurEntree> erreur = LireEntree(entree, donnes, attendus)) {
        suivi.Ajouter(LigneEntreeIllisible(*erreur));
        return CodeEntreeIllisible;
    }
    ConduiteSansSurveillance conduite(plateforme, remplacer);
    Execution execution(plateforme, conduite, suivi, donnes);
    return operation(execution);
}

}  // namespace

unsigned long ConfigurationSansSurveillance(Plateforme& plateforme, Suivi& suivi, bool remplacer,
                                            const std::string& entree)
{
    return AvecEntree(plateforme, suivi, remplacer, entree, ReglagesAttendus::LesDeux,
                      [](Execution& e) { return DemarrerConfiguration(e, true, "", ""); });
}

unsigned long VerificationSansSurveillance(Plateforme& plateforme, Suivi& suivi, const std::string& entree)
{
    return AvecEntree(plateforme, suivi, false, entree, ReglagesAttendus::Compte, VerifierConnexion);
}

unsigned long SuppressionSansSurveillance(Plateforme& plateforme, Suivi& suivi, const std::string& entree)
{
    return AvecEntree(plateforme, suivi, false, entree, ReglagesAttendus::Administrateur, SupprimerCompte);
}
