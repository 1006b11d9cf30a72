/*
 * Builds the log lines that operations share, from a tool's printed output or from its exit code.
 */
#include "provisioning/Lignes.h"

#include "provisioning/CodesDeSortie.h"
#include "provisioning/ReglesGsec.h"

void AjouterLignesOutil(Suivi& suivi, const FinOutil& fin, const char* outil)
{
    // A result that carries a client library answer is labelled fbclient, whatever tool name the
    // caller passed.
    for (const std::string& ligne : fin.sortie) {
        if (!LigneBlanche(ligne))
            suivi.Ajouter("  " + std::string(fin.client ? "fbclient" : outil) + " : " + ligne);
    }
}

void AjouterLignesGsec(Suivi& suivi, const FinOutil& fin)
{
    AjouterLignesOutil(suivi, fin, "gsec");
}

std::string LigneEchec(unsigned long code)
{
    return "  -- Échec de la commande (code " + std::to_string(code) + ")";
}

std::string LigneRefusOuEchec(unsigned long code)
{
    if (code == CodeIdentificationRefusee)
        return "  -- Identification refusée (code 15)";
    return LigneEchec(code);
}

std::string LigneVerificationEchouee(unsigned long code)
{
    // The prefix is a plain char pointer, so one operand must be a std::string for + to join them.
    return PrefixeVerificationImpossible + std::string("la commande a échoué (code ") + std::to_string(code) + ")";
}
