#include "Configuration.h"

#include <optional>
#include <vector>

#include "CommandeGsec.h"
#include "Installation.h"

namespace {

const char* UtilisateurDuReglage(const std::string& reglage)
{
    return reglage == ReglageMotDePasseCompte ? NomCompte : UtilisateurParDefaut;
}

// Names the setting and the administrator's command that records it. Without a value after
// /pass, cmdkey asks for the password: it never shows on screen.
std::string LigneReglageManquant(const std::string& reglage)
{
    return "  -- Réglage " + reglage + " non enregistré : cmdkey /generic:" + PrefixeReglages + reglage +
           " /user:" + UtilisateurDuReglage(reglage) + " /pass";
}

std::string MessageDemande(const std::string& reglage)
{
    const std::string pour = reglage == ReglageMotDePasseCompte ? "du compte TALV" : "de SYSDBA";
    return "Le réglage " + reglage + " n'est pas enregistré. Mot de passe " + pour + " pour cette configuration :";
}

// The texts of a run that hold passwords, wiped however the run ends.
struct Secrets {
    Identification identification;
    std::string motDePasseCompte;
    std::string parametres;
    ~Secrets()
    {
        EffacerSecret(identification.motDePasse);
        EffacerSecret(motDePasseCompte);
        EffacerSecret(parametres);
    }
};

// Copies rather than moves: a short string's move leaves its characters in the source.
void Prendre(std::optional<std::string>& source, std::string& cible)
{
    EffacerSecret(cible);
    cible = *source;
    EffacerSecret(*source);
}

}  // namespace

void EffacerSecret(std::string& texte)
{
    volatile char* octets = texte.data();
    for (std::size_t i = 0; i < texte.size(); ++i)
        octets[i] = 0;
    texte.clear();
}

void DemarrerConfiguration(Plateforme& plateforme,
                           bool identificationParDefaut,
                           const std::string& utilisateurSaisi,
                           const std::string& motDePasseSaisi,
                           Suivi& suivi)
{
    Secrets secrets;
    secrets.identification = {utilisateurSaisi, motDePasseSaisi};
    std::vector<std::string> manquants;
    if (identificationParDefaut) {
        secrets.identification.utilisateur = UtilisateurParDefaut;
        std::optional<std::string> motDePasse = plateforme.LireReglage(ReglageMotDePasseAdministrateur);
        if (motDePasse)
            Prendre(motDePasse, secrets.identification.motDePasse);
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
    std::optional<std::string> motDePasseCompte = plateforme.LireReglage(ReglageMotDePasseCompte);
    if (motDePasseCompte)
        Prendre(motDePasseCompte, secrets.motDePasseCompte);
    else
        manquants.push_back(ReglageMotDePasseCompte);

    // Each missing setting is asked for, in order, until the operator gives up.
    std::vector<std::string> restants;
    for (const std::string& reglage : manquants) {
        if (restants.empty()) {
            std::optional<std::string> saisi =
                plateforme.DemanderReglage(reglage, UtilisateurDuReglage(reglage), MessageDemande(reglage));
            if (saisi && !saisi->empty()) {
                Prendre(saisi, reglage == ReglageMotDePasseCompte ? secrets.motDePasseCompte
                                                                  : secrets.identification.motDePasse);
                continue;
            }
            if (saisi)
                EffacerSecret(*saisi);
        }
        restants.push_back(reglage);
    }
    if (!restants.empty()) {
        for (const std::string& reglage : restants)
            suivi.Ajouter(LigneReglageManquant(reglage));
        return;
    }

    secrets.parametres =
        ComposerParametresGsec(repertoire, fichier, secrets.identification, NomCompte, secrets.motDePasseCompte);
    if (std::optional<std::string> erreur = LancerGsec(plateforme, repertoire, fichier, secrets.parametres)) {
        suivi.Ajouter("  -- Impossible d'exécuter la commande : " + *erreur);
        return;
    }
    suivi.Ajouter("  -- Commande exécutée");
    suivi.Ajouter("Fin de la configuration");
}

std::string LigneResultat(unsigned long code)
{
    switch (code) {
    case 0: return "  -- L'utilisateur TALV a été créé";
    case 15: return "  -- Identification refusée ou serveur injoignable (code 15)";
    case 19: return "  -- L'utilisateur TALV n'a pas été ajouté, il existe peut-être déjà (code 19)";
    case 104: return "  -- Droits insuffisants pour ajouter l'utilisateur TALV (code 104)";
    default: return "  -- Échec de la commande (code " + std::to_string(code) + ")";
    }
}

void AjouterResultat(Suivi& suivi, unsigned long code)
{
    suivi.Ajouter("Résultat de la commande");
    suivi.Ajouter(LigneResultat(code));
}
