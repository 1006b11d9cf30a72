#include "Configuration.h"

#include <optional>
#include <vector>

#include "CommandeGsec.h"
#include "Installation.h"

namespace {

// Names the setting and the administrator's command that records it. Without a value after
// /pass, cmdkey asks for the password: it never shows on screen.
std::string LigneReglageManquant(const std::string& reglage)
{
    const char* utilisateur = reglage == ReglageMotDePasseCompte ? NomCompte : UtilisateurParDefaut;
    return "  -- Réglage " + reglage + " non enregistré : cmdkey /generic:" + PrefixeReglages + reglage +
           " /user:" + utilisateur + " /pass";
}

}  // namespace

void DemarrerConfiguration(Plateforme& plateforme,
                           bool identificationParDefaut,
                           const std::string& utilisateurSaisi,
                           const std::string& motDePasseSaisi,
                           Suivi& suivi)
{
    Identification identification{utilisateurSaisi, motDePasseSaisi};
    std::vector<std::string> manquants;
    if (identificationParDefaut) {
        identification.utilisateur = UtilisateurParDefaut;
        std::optional<std::string> motDePasse = plateforme.LireReglage(ReglageMotDePasseAdministrateur);
        if (motDePasse)
            identification.motDePasse = *motDePasse;
        else
            manquants.push_back(ReglageMotDePasseAdministrateur);
    }

    suivi.Effacer();
    suivi.Ajouter("Détermination du répertoire d'installation de Firebird");
    const std::string repertoire = LireRepertoireFirebird(plateforme);
    if (repertoire.empty()) {
        suivi.Ajouter("  -- Impossible de déterminer du répertoire d'installation de Firebird");
        return;
    }
    suivi.Ajouter("  -- Firebird est installé dans : " + repertoire);

    suivi.Ajouter("Détermination de la version du fichier sécurité");
    const std::string fichier = ChoisirFichierSecurite(plateforme, repertoire);
    if (fichier.empty()) {
        suivi.Ajouter("  -- Impossible de déterminer la version du fichier sécurité");
        return;
    }
    suivi.Ajouter("  -- Le fichier sécurité est : " + fichier);

    suivi.Ajouter("Exécution de la commande de création de l'utilisateur TALV");
    const std::optional<std::string> motDePasseCompte = plateforme.LireReglage(ReglageMotDePasseCompte);
    if (!motDePasseCompte)
        manquants.push_back(ReglageMotDePasseCompte);
    if (!manquants.empty()) {
        for (const std::string& reglage : manquants)
            suivi.Ajouter(LigneReglageManquant(reglage));
        return;
    }

    const std::string parametres =
        ComposerParametresGsec(repertoire, fichier, identification, NomCompte, *motDePasseCompte);
    if (std::optional<std::string> erreur = LancerGsec(plateforme, repertoire, fichier, parametres)) {
        suivi.Ajouter("  -- Impossible d'exécuter la commande : " + *erreur);
        return;
    }
    suivi.Ajouter("  -- Commande exécutée");
    suivi.Ajouter("Fin de la configuration");
}
