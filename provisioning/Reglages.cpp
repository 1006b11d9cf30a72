#include "provisioning/Reglages.h"

#include "provisioning/Execution.h"

const ReglagesDonnes& AucunReglageDonne()
{
    static const ReglagesDonnes aucun;
    return aucun;
}

LectureReglage LireReglage(Execution& e, const char* reglage)
{
    const std::optional<std::string>& donne = std::string(reglage) == ReglageMotDePasseAdministrateur
                                                  ? e.donnes.motDePasseAdministrateur
                                                  : e.donnes.motDePasseCompte;
    if (donne)
        return {*donne};
    return e.plateforme.LireReglage(reglage);
}

void DireReglageManquant(Suivi& suivi, const std::string& reglage, bool inaccessible)
{
    // In a session without a credential set, recording it there cannot help.
    if (inaccessible) {
        suivi.Ajouter("  -- Le réglage " + reglage + " est inaccessible dans cette session : rien n'est lancé");
        suivi.Ajouter("  -- Une ouverture de session réseau ne lit pas le Gestionnaire d'identification : "
                      "donnez-le avec /entree");
        return;
    }
    // Without a value after /pass, cmdkey asks for the password: it never shows on screen.
    const char* utilisateur = reglage == ReglageMotDePasseCompte ? NomCompte : UtilisateurParDefaut;
    suivi.Ajouter("  -- Le réglage " + reglage + " n'est pas enregistré : rien n'est lancé");
    suivi.Ajouter("  -- Pour l'enregistrer : cmdkey /generic:" + std::string(PrefixeReglages) + reglage + " /user:" +
                  utilisateur + " /pass");
}

void Prendre(std::optional<std::string>& source, std::string& cible)
{
    EffacerSecret(cible);
    cible = *source;
    EffacerSecret(*source);
}

bool LireReglageSansDemande(Execution& e, const char* reglage, std::string& cible)
{
    LectureReglage lecture = LireReglage(e, reglage);
    if (!lecture.valeur) {
        DireReglageManquant(e.suivi, reglage, lecture.inaccessible);
        return false;
    }
    Prendre(lecture.valeur, cible);
    return true;
}
