#include "provisioning/Conclusion.h"

#include "provisioning/AnciensClients.h"
#include "provisioning/DossierClient.h"
#include "provisioning/Droits.h"
#include "provisioning/Entree.h"
#include "provisioning/Execution.h"
#include "provisioning/Options.h"
#include "provisioning/Recherche.h"
#include "provisioning/SansSurveillance.h"
#include "provisioning/Serveur.h"

namespace {

// Why a run stopped, whatever its operation.
std::string Raison(unsigned long code)
{
    switch (code) {
    case CodeIdentificationRefusee: return "l'identification de l'administrateur est refusée";
    case CodeCompteExistant: return "l'utilisateur TALV existe déjà avec un autre mot de passe";
    case CodeModificationRefusee: return "la modification de l'utilisateur TALV est refusée";
    case CodeSuppressionRefusee: return "la suppression de l'utilisateur TALV est refusée";
    case CodeLigneDeCommandeInvalide: return "ligne de commande incorrecte";
    case CodePasDInstallation: return "aucune installation de Firebird trouvée";
    case CodePasDeFichierSecurite: return "aucun fichier sécurité trouvé";
    case CodeReglageNonEnregistre: return "un réglage manque";
    case CodeLancementImpossible: return "la commande n'a pas pu être lancée";
    case CodeOutilSansFin: return "la commande ne s'est pas terminée en 5 minutes";
    case CodeErreurInattendue: return "erreur inattendue";
    case CodeJournalInaccessible: return "le journal est inaccessible";
    case CodeEntreeIllisible: return "l'entrée standard est illisible";
    case CodeValeurRefusee: return "une valeur est inutilisable";
    case CodeConnexionRefusee: return "l'utilisateur TALV ne se connecte pas avec le mot de passe prévu";
    case CodeAnciensClientsSansCompte:
        return "pas d'utilisateur TALV pour les clients antérieurs à Firebird 3";
    case CodeServeurInjoignable: return "le serveur Firebird ne répond pas";
    case CodeCodeModifiable: return "d'autres que les administrateurs peuvent modifier l'installation";
    case CodeEcouteurEtranger: return "un autre programme écoute sur le port du serveur";
    case CodeBaseExempleAbsente: return "la base d'exemple employee de Firebird est absente";
    case CodeDossierClientModifie: return "le dossier client contient ce que le programme n'y a pas écrit";
    default: return "la commande a échoué";
    }
}

}  // namespace

std::string LigneConclusion(Operation operation, unsigned long code)
{
    const char* nom = operation == Operation::Configuration ? "Configuration"
                      : operation == Operation::Verification ? "Vérification"
                                                              : "Suppression";
    std::string issue;
    if (code == 0)
        issue = operation == Operation::Suppression ? "terminée : l'utilisateur TALV n'existe plus"
                                                    : "terminée : l'utilisateur TALV se connecte";
    else if (operation == Operation::Verification && code == CodeConnexionRefusee)
        issue = "terminée : " + Raison(code);  // the check was made: its answer is no
    else if (code == CodeAnciensClientsSansCompte)
        issue = "incomplète : " + Raison(code);  // made for the newer clients
    else
        issue = "interrompue : " + Raison(code);
    return std::string(nom) + " " + issue + " (code " + std::to_string(code) + ")";
}
