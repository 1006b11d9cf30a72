#include "provisioning/Verification.h"

#include "provisioning/AnciensClients.h"
#include "provisioning/Recherche.h"

Preuve ProuverConnexion(Execution& e, const char* ligneRefus)
{
    const Issue issue = ExecuterGsec(e, NomCompte, e.motDePasseCompte, OperationGsec::Verification, Nature::Verification);
    if (!issue)
        return {Preuve::Genre::Echec, issue.code};
    // Only a login shows the account's own row: any other end proves nothing. The listing holds
    // that row only: nothing the log needs.
    return DireConnexion(e, *issue, LireConnexion(e.generation, *issue, NomCompte),
                         "  -- L'utilisateur TALV se connecte avec le mot de passe prévu", ligneRefus);
}

unsigned long VerifierConnexion(Execution& e)
{
    if (const std::optional<unsigned long> absent = Rechercher(e))
        return *absent;
    e.suivi.Ajouter(LigneVerification);
    if (!LireReglageSansDemande(e, ReglageMotDePasseCompte, e.motDePasseCompte))
        return CodeReglageNonEnregistre;
    const Preuve preuve = ProuverConnexion(e, "  -- L'utilisateur TALV ne se connecte pas avec le mot de passe prévu : "
                                              "il n'existe pas, ou il en a un autre");
    if (preuve.genre != Preuve::Genre::Connecte)
        return CodeDeLaPreuve(preuve);
    if (!PourAnciensClients(e))
        return CodeSansGestionnaireLegacy(e);
    return CodeDeLaPreuve(ProuverConnexionAncienne(e));
}
