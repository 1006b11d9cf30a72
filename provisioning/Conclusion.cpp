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
        issue = "terminée : " + RaisonDuCode(code);  // the check was made: its answer is no
    else if (code == CodeAnciensClientsSansCompte)
        issue = "incomplète : " + RaisonDuCode(code);  // made for the newer clients
    else
        issue = "interrompue : " + RaisonDuCode(code);
    return std::string(nom) + " " + issue + " (code " + std::to_string(code) + ")";
}
