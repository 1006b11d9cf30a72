#include "provisioning/CodesDeSortie.h"

std::string RaisonDuCode(unsigned long code)
{
    for (const CodeDeSortie& c : CodesDeSortie) {
        if (c.valeur == code)
            return c.raison;
    }
    return "la commande a échoué";
}

std::string UsageDesCodes()
{
    std::string gsec;
    std::string programme;
    for (const CodeDeSortie& c : CodesDeSortie) {
        const std::string ligne = std::to_string(c.valeur) + " : " + c.usage;
        if (c.valeur < 1000)
            gsec += (gsec.empty() ? "" : ", ") + ligne;
        else
            programme += ligne + "\r\n";
    }
    return "0 : l'utilisateur TALV est créé, ou existait déjà avec le mot de passe prévu (ou l'a reçu avec "
           "/remplacer), et il se connecte ; /verifier : il se connecte ; /supprimer : il est supprimé, ou "
           "n'existait pas\r\n"
           "1 à 999 : verdict de gsec, le même pour toutes les versions de Firebird (" +
           gsec + ")\r\n" + programme;
}
