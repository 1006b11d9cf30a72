#include "provisioning/AnciensClients.h"

#include "provisioning/DossierClient.h"
#include "provisioning/Serveur.h"
#include "provisioning/Voie.h"

namespace {

// Every security database Firebird ships holds a legacy SYSDBA with this password, well known.
constexpr const char* MotDePasseSysdbaParDefaut = "masterkey";
// A warning only: nothing is changed, and a try that fails, or does not end, is no failure.
// Returns the exit code of why the run stops (the operator quit meanwhile), or 0.
unsigned long AvertirSysdbaParDefaut(Execution& e)
{
    DossierClient dossier(e.plateforme);
    const DepartAncien depart = e.voie->LancerAncien(e, dossier, UtilisateurParDefaut, MotDePasseSysdbaParDefaut,
                                                     Nature::Verification);
    if (depart.code)
        return *depart.code == CodeValeurRefusee ? 0 : *depart.code;
    if (depart.erreur) {
        FermerDossierClient(e, dossier);
        return 0;
    }
    const Attente attente = e.conduite.AttendreOutil();
    FermerDossierClient(e, dossier);
    if (attente.genre == Attente::Genre::Terminee && attente.fin.code == 0) {
        e.suivi.Ajouter("  -- Attention : dans Legacy_UserManager, SYSDBA a encore le mot de passe par défaut de Firebird");
        e.suivi.Ajouter("  -- Tout client antérieur à Firebird 3 peut s'y connecter en administrateur : changez ce mot "
                        "de passe");
    }
    if (attente.genre != Attente::Genre::Abandonnee)
        return 0;
    e.abandonnee = true;
    return CodeOutilSansFin;
}

// The example database could not be opened: said plainly, with what the operator can do.
bool BaseExempleAbsente(Execution& e, const FinOutil& fin)
{
    if (fin.code == 0 || !BaseInaccessible(fin))
        return false;
    e.suivi.Ajouter("  -- La base d'exemple employee de Firebird est absente : rien n'est changé");
    e.suivi.Ajouter("  -- " + std::string(fin.client ? "La bibliothèque cliente" : "isql") +
                    " s'y connecte pour gérer l'utilisateur TALV dans Legacy_UserManager");
    e.suivi.Ajouter("  -- Réinstallez-la avec les outils de développement et d'administration de Firebird");
    e.suivi.Ajouter("  -- Ou faites pointer l'alias employee de databases.conf vers une base existante, puis relancez");
    AjouterLignesOutil(e.suivi, fin, "isql");
    return true;
}

// Adds the account to the legacy user manager, or gives it the run's password there. Returns
// the code with gsec 3.0's meaning (19: already there), or why nothing could be done.
unsigned long ChangerDansLegacy(Execution& e, OperationGsec operation)
{
    const bool ajout = operation == OperationGsec::Ajout;
    e.suivi.Ajouter(ajout ? "Création de l'utilisateur TALV dans Legacy_UserManager, pour les clients antérieurs à "
                            "Firebird 3"
                          : "Remplacement du mot de passe de l'utilisateur TALV dans Legacy_UserManager");
    if (RefuserAvantLancement(e, e.identification.utilisateur, e.identification.motDePasse, operation))
        return CodeValeurRefusee;
    std::string instruction = InstructionLegacy(operation, NomCompte, e.motDePasseCompte);
    const EffaceurSecret effaceur{instruction};
    const Issue issue = e.voie->ExecuterIsql(e, instruction, Nature::Changement, false);
    if (!issue)
        return issue.code;
    if (BaseExempleAbsente(e, *issue))
        return CodeBaseExempleAbsente;
    const unsigned long code = CodeIsql(operation, *issue);
    if (code == 0) {
        (ajout ? e.cree : e.remplace) = true;
        e.suivi.Ajouter(ajout ? "  -- L'utilisateur TALV a été créé dans Legacy_UserManager"
                              : "  -- Le mot de passe de l'utilisateur TALV a été remplacé dans Legacy_UserManager");
        return 0;
    }
    e.suivi.Ajouter(ajout && code == CodeCompteExistant
                        ? "  -- L'utilisateur TALV existe déjà dans Legacy_UserManager, avec un autre mot de passe "
                          "(code 19)"
                        : LigneRefusOuEchec(code));
    AjouterLignesOutil(e.suivi, *issue, "isql");
    return code;
}

}  // namespace

void FermerDossierClient(Execution& e, DossierClient& dossier)
{
    const std::string chemin = dossier.Chemin();
    if (const std::optional<std::string> reste = dossier.Supprimer()) {
        e.suivi.Ajouter("  -- Le dossier client n'a pas pu être supprimé : " + chemin);
        e.suivi.Ajouter("  -- Il contient : " + *reste);
    }
}

bool PourAnciensClients(const Execution& e)
{
    return e.anciensClientsAdmis && e.placeLegacy != PlaceGestionnaireLegacy::Absent;
}

void AvertirHuitOctets(Execution& e)
{
    if (PourAnciensClients(e) && e.motDePasseCompte.size() > 8)
        e.suivi.Ajouter("  -- Les clients antérieurs à Firebird 3 ne lisent que les 8 premiers caractères du mot de passe "
                        "prévu");
    // gsec of 1.5 to 2.5 warns of it itself; the services of a 2.x server say nothing (measured).
    if (e.voie->CoupeSansPrevenir(e)) {
        std::string octets;
        const EffaceurSecret effaceur{octets};
        e.plateforme.EnAnsi(e.motDePasseCompte, octets);
        if (octets.size() > 8)
            e.suivi.Ajouter("  -- Un serveur Firebird 2 ne lit que les 8 premiers caractères du mot de passe prévu");
    }
}

unsigned long CodeSansGestionnaireLegacy(Execution& e)
{
    if (!e.anciensClientsAdmis || e.placeLegacy != PlaceGestionnaireLegacy::Absent)
        return 0;
    e.suivi.Ajouter("  -- L'utilisateur TALV ne peut pas être créé pour les clients antérieurs à Firebird 3");
    e.suivi.Ajouter("  -- Ajoutez Legacy_UserManager au paramètre UserManager de firebird.conf, puis relancez");
    return CodeAnciensClientsSansCompte;
}

Preuve ProuverConnexionAncienne(Execution& e)
{
    e.suivi.Ajouter("Vérification de la connexion de l'utilisateur TALV depuis les clients antérieurs à Firebird 3");
    DossierClient dossier(e.plateforme);
    const DepartAncien depart = e.voie->LancerAncien(e, dossier, NomCompte, e.motDePasseCompte, Nature::Verification);
    if (depart.code)
        return {Preuve::Genre::Echec, *depart.code};
    if (depart.erreur) {
        DireLancementImpossible(e, Nature::Verification, *depart.erreur);
        FermerDossierClient(e, dossier);
        return {Preuve::Genre::Echec, CodeLancementImpossible};
    }
    const Issue issue = Attendre(e, Nature::Verification, "gsec");
    FermerDossierClient(e, dossier);
    if (!issue)
        return {Preuve::Genre::Echec, issue.code};
    // gsec's exit code alone tells: its listing shows only the first user manager.
    const Preuve preuve =
        DireConnexion(e, *issue, LireConnexionAncienne(*issue),
                      "  -- L'utilisateur TALV se connecte aussi depuis les clients antérieurs à Firebird 3",
                      "  -- L'utilisateur TALV ne se connecte pas depuis les clients antérieurs à Firebird 3");
    if (preuve.genre == Preuve::Genre::Connecte) {
        if (const unsigned long code = AvertirSysdbaParDefaut(e))
            return {Preuve::Genre::Echec, code};
    }
    return preuve;
}

unsigned long AssurerAnciensClients(Execution& e, bool& rienAChanger)
{
    const Preuve preuve = ProuverConnexionAncienne(e);
    // gsec wrote to the first user manager only: the legacy one gets the account from isql.
    if (preuve.genre != Preuve::Genre::Refuse || e.placeLegacy != PlaceGestionnaireLegacy::Suivant)
        return CodeDeLaPreuve(preuve);
    rienAChanger = false;
    unsigned long code = ChangerDansLegacy(e, OperationGsec::Ajout);
    if (code == CodeCompteExistant) {
        if (!Remplacer(e))
            return code;
        code = ChangerDansLegacy(e, OperationGsec::Modification);
    }
    if (code != 0)
        return code;
    return CodeDeLaPreuve(ProuverConnexionAncienne(e));
}

unsigned long SupprimerDansLegacy(Execution& e)
{
    e.suivi.Ajouter("Suppression de l'utilisateur TALV dans Legacy_UserManager");
    Issue issue = e.voie->ExecuterIsql(e, InstructionLegacy(OperationGsec::Suppression, NomCompte, ""),
                                       Nature::Changement, false);
    if (!issue)
        return issue.code;
    if (BaseExempleAbsente(e, *issue))
        return CodeBaseExempleAbsente;
    const unsigned long code = CodeIsql(OperationGsec::Suppression, *issue);
    if (code == 0) {
        e.supprime = true;
        e.suivi.Ajouter("  -- L'utilisateur TALV a été supprimé de Legacy_UserManager");
    } else if (code == CodeSuppressionRefusee) {
        e.suivi.Ajouter("  -- L'utilisateur TALV n'est pas dans Legacy_UserManager : rien à changer");
    } else {
        e.suivi.Ajouter(LigneRefusOuEchec(code));
        AjouterLignesOutil(e.suivi, *issue, "isql");
        return code;
    }

    e.suivi.Ajouter("Vérification de la suppression de l'utilisateur TALV dans Legacy_UserManager");
    issue = e.voie->ExecuterIsql(e, InstructionCompteLegacy(NomCompte), Nature::Verification, true);
    if (!issue)
        return issue.code;
    const std::optional<unsigned long> reste = NombreReste(*issue);
    if (CodeIsql(OperationGsec::Verification, *issue) != 0 || !reste) {
        const unsigned long echec = issue->code == 0 ? 1 : issue->code;
        e.suivi.Ajouter(LigneVerificationEchouee(echec));
        AjouterLignesOutil(e.suivi, *issue, "isql");
        return echec;
    }
    if (*reste != 0) {
        e.suivi.Ajouter("  -- L'utilisateur TALV est encore dans Legacy_UserManager");
        return CodeSuppressionRefusee;
    }
    e.suivi.Ajouter("  -- L'utilisateur TALV n'est plus dans Legacy_UserManager");
    return 0;
}
