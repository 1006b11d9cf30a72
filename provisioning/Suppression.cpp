#include "provisioning/Suppression.h"

#include "provisioning/AnciensClients.h"
#include "provisioning/Recherche.h"

unsigned long SupprimerCompte(Execution& e)
{
    if (const std::optional<unsigned long> absent = Rechercher(e))
        return *absent;
    e.suivi.Ajouter("Suppression de l'utilisateur TALV");
    e.identification.utilisateur = UtilisateurParDefaut;
    if (!LireReglageSansDemande(e, ReglageMotDePasseAdministrateur, e.identification.motDePasse))
        return CodeReglageNonEnregistre;
    const std::string& utilisateur = e.identification.utilisateur;
    const std::string& motDePasse = e.identification.motDePasse;
    Issue issue = ExecuterGsec(e, utilisateur, motDePasse, OperationGsec::Suppression, Nature::Changement);
    if (!issue)
        return issue.code;
    const unsigned long code = CodeVerdict(e.generation, OperationGsec::Suppression, *issue);
    if (code == 0) {
        e.supprime = true;
        e.suivi.Ajouter("  -- L'utilisateur TALV a été supprimé");
    } else if (code == CodeSuppressionRefusee && CompteIntrouvable(*issue)) {
        e.suivi.Ajouter("  -- L'utilisateur TALV n'existe pas : rien à changer");
    } else {
        e.suivi.Ajouter(LigneRefusOuEchec(code));
        AjouterLignesGsec(e.suivi, *issue);
        return code;
    }
    AjouterLignesGsec(e.suivi, *issue);

    // The proof: the administrator's own listing has no row for the account.
    e.suivi.Ajouter("Vérification de la suppression de l'utilisateur TALV");
    issue = ExecuterGsec(e, utilisateur, motDePasse, OperationGsec::Verification, Nature::Verification);
    if (!issue)
        return issue.code;
    const unsigned long liste = CodeVerdict(e.generation, OperationGsec::Verification, *issue);
    if (liste != 0) {
        e.suivi.Ajouter(LigneVerificationEchouee(liste));
        AjouterLignesGsec(e.suivi, *issue);
        return liste;
    }
    if (LigneDuCompte(*issue, NomCompte)) {
        e.suivi.Ajouter("  -- L'utilisateur TALV est encore dans le fichier sécurité");
        return CodeSuppressionRefusee;
    }
    e.suivi.Ajouter("  -- L'utilisateur TALV n'est plus dans le fichier sécurité");
    // gsec reached the first user manager only.
    if (e.placeLegacy == PlaceGestionnaireLegacy::Suivant)
        return SupprimerDansLegacy(e);
    return 0;
}
