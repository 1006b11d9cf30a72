/*
 * Runs the creation of the account from start to finish and words gsec's verdicts for the log. The
 * run reads the settings, finds the installation, asks for what is missing, then launches gsec to
 * add the account and waits for it. An added or existing account must next prove that it logs in;
 * an existing one that is refused may be given the run's password and is proven again. Older
 * clients are dealt with last, once that proof holds. The Execution carries credentials and
 * progress between these steps, and a step that fails ends the run with its own exit code.
 */
#include "provisioning/Creation.h"

#include <vector>

#include "provisioning/AnciensClients.h"
#include "provisioning/Recherche.h"
#include "provisioning/Verification.h"

namespace {

const char* UtilisateurDuReglage(const std::string& reglage)
{
    return reglage == ReglageMotDePasseCompte ? NomCompte : UtilisateurParDefaut;
}

std::string MessageDemande(const std::string& reglage)
{
    return "Le réglage " + reglage + " n'est pas enregistré. " +
           (reglage == ReglageMotDePasseCompte ? "Mot de passe prévu pour l'utilisateur TALV :" : "Mot de passe de SYSDBA :");
}

// A setting the run could not read.
struct Manquant {
    // Kept as a bare pointer, so it must point to text that outlives the list, as the setting name
    // constants do.
    const char* reglage;
    bool inaccessible;  // the session has no credential set
};

// The settings not given nor recorded are asked for, in order, until the operator gives up;
// false, with a line for each still missing, when one stays missing.
bool DemanderManquants(Execution& e, const std::vector<Manquant>& manquants)
{
    std::vector<Manquant> restants;
    for (const Manquant& manquant : manquants) {
        const std::string reglage = manquant.reglage;
        // Once one setting stays missing, the later ones are no longer asked for: with both
        // missing and the first prompt cancelled, the operator sees one prompt and the log gets
        // two lines.
        if (restants.empty()) {
            std::optional<std::string> saisi =
                e.plateforme.DemanderReglage(reglage, UtilisateurDuReglage(reglage), MessageDemande(reglage));
            // An empty answer counts as giving up, just like a cancelled prompt.
            if (saisi && !saisi->empty()) {
                Prendre(saisi, reglage == ReglageMotDePasseCompte ? e.motDePasseCompte : e.identification.motDePasse);
                continue;
            }
            if (saisi)
                EffacerSecret(*saisi);
        }
        restants.push_back(manquant);
    }
    for (const Manquant& manquant : restants)
        DireReglageManquant(e.suivi, manquant.reglage, manquant.inaccessible);
    return restants.empty();
}

// Reads a setting into cible; where it is missing, notes it for the prompt.
void LireOuNoter(Execution& e, const char* reglage, std::string& cible, std::vector<Manquant>& manquants)
{
    // A missing setting does not stop the run here: the target keeps its content and the name
    // waits in the list until DemanderManquants.
    LectureReglage lecture = LireReglage(e, reglage);
    if (lecture.valeur)
        Prendre(lecture.valeur, cible);
    else
        manquants.push_back({reglage, lecture.inaccessible});
}

const char LigneNeSeConnectePas[] = "  -- L'utilisateur TALV ne se connecte pas avec le mot de passe prévu";

}  // namespace

unsigned long DemarrerConfiguration(Execution& e, bool identificationParDefaut, const std::string& utilisateurSaisi,
                                    const std::string& motDePasseSaisi)
{
    // Field by field: a moved temporary would leave a short password in its own buffer.
    e.identification.utilisateur = utilisateurSaisi;
    e.identification.motDePasse = motDePasseSaisi;
    // Filled by both reads below, the administrator's password first, which is also the order of
    // the prompts.
    std::vector<Manquant> manquants;
    if (identificationParDefaut) {
        e.identification.utilisateur = UtilisateurParDefaut;
        LireOuNoter(e, ReglageMotDePasseAdministrateur, e.identification.motDePasse, manquants);
    }
    // The lookup comes before any prompt, so the operator is not asked for passwords when there is
    // no installation to use. The test is on the presence of a code, not on its value.
    if (const std::optional<unsigned long> absent = Rechercher(e))
        return *absent;

    e.suivi.Ajouter("Exécution de la commande de création de l'utilisateur TALV");
    LireOuNoter(e, ReglageMotDePasseCompte, e.motDePasseCompte, manquants);
    if (!DemanderManquants(e, manquants))
        return CodeReglageNonEnregistre;
    AvertirHuitOctets(e);
    // A value here means that the run cannot go on to wait for gsec, and it becomes the exit code.
    if (const std::optional<unsigned long> echec = LancerGsec(e, e.identification.utilisateur, e.identification.motDePasse,
                                                              OperationGsec::Ajout, Nature::Changement))
        return *echec;
    e.suivi.Ajouter("  -- Commande exécutée");
    e.suivi.Ajouter("Fin de la configuration");
    const Issue ajout = Attendre(e, Nature::Changement, "gsec");
    // Without an end of the tool there is no verdict to log, so the code held by the result is
    // returned as it stands.
    if (!ajout)
        return ajout.code;
    const unsigned long code = JournaliserFin(e.suivi, e.generation, OperationGsec::Ajout, *ajout);
    // Code 19 goes on like 0, because an account that already exists may still have the right
    // password.
    if (code != 0 && code != CodeCompteExistant)
        return code;
    e.cree = code == 0;

    // Added, or already there: either way, the account must log in with the run's password.
    const bool existant = code == CodeCompteExistant;
    e.suivi.Ajouter(LigneVerification);
    Preuve preuve = ProuverConnexion(e, LigneNeSeConnectePas);
    bool remplace = false;
    // Only an account that was there before can be given the password: a fresh one that is refused
    // goes straight to the failure return below. If the replacement is declined, the run ends with
    // the code of the addition, though the proof was what failed.
    if (preuve.genre == Preuve::Genre::Refuse && existant) {
        // An existing account with another password: it may be given the run's.
        if (!Remplacer(e))
            return CodeCompteExistant;
        e.suivi.Ajouter("Remplacement du mot de passe de l'utilisateur TALV");
        const Issue modification = ExecuterGsec(e, e.identification.utilisateur, e.identification.motDePasse,
                                                OperationGsec::Modification, Nature::Changement);
        if (!modification)
            return modification.code;
        // Unlike the optional codes above, this one is tested by value: 0 means modified, and the
        // login must then be proven again.
        if (const unsigned long refus = JournaliserFin(e.suivi, e.generation, OperationGsec::Modification, *modification))
            return refus;
        remplace = e.remplace = true;
        e.suivi.Ajouter(LigneVerification);
        preuve = ProuverConnexion(e, LigneNeSeConnectePas);
    }
    // Reached with the first proof or, after a replacement, with the second.
    if (preuve.genre != Preuve::Genre::Connecte)
        return CodeDeLaPreuve(preuve);
    // An account found with code 19 and accepted at the first proof gives true; one just added, or
    // given a new password, gives false.
    bool rienAChanger = existant && !remplace;

    // A nonzero code returns before the "rien à changer" line, which is therefore not logged after
    // a failure here.
    if (PourAnciensClients(e)) {
        if (const unsigned long anciens = AssurerAnciensClients(e, rienAChanger))
            return anciens;
    }
    if (rienAChanger)
        e.suivi.Ajouter("  -- L'utilisateur TALV existe déjà avec le mot de passe prévu : rien à changer");
    return CodeSansGestionnaireLegacy(e);
}

std::string LigneResultat(unsigned long code)
{
    // Codes without a wording of their own for an addition share the general refusal or failure
    // line.
    switch (code) {
    case 0: return "  -- L'utilisateur TALV a été créé";
    case 19: return "  -- L'utilisateur TALV n'a pas été ajouté, il existe peut-être déjà (code 19)";
    case 104: return "  -- Droits insuffisants pour ajouter l'utilisateur TALV (code 104)";
    default: return LigneRefusOuEchec(code);
    }
}

void AjouterResultat(Suivi& suivi, unsigned long code)
{
    suivi.Ajouter("Résultat de la commande");
    suivi.Ajouter(LigneResultat(code));
}

std::string LigneResultatRemplacement(unsigned long code)
{
    // Code 19 has no case here: "already exists" is an answer to an addition, not to a
    // modification.
    switch (code) {
    case 0: return "  -- Le mot de passe de l'utilisateur TALV a été remplacé";
    case 104: return "  -- Droits insuffisants pour modifier l'utilisateur TALV (code 104)";
    default: return LigneRefusOuEchec(code);
    }
}

unsigned long JournaliserFin(Suivi& suivi, Generation generation, OperationGsec operation, const FinOutil& fin)
{
    // The verdict is worked out from the generation, the operation and the tool's end, and this
    // same code is both logged and returned.
    const unsigned long code = CodeVerdict(generation, operation, fin);
    // Operations other than Modification get the addition's wording, so a new kind of call needs
    // its own branch here.
    if (operation == OperationGsec::Modification)
        suivi.Ajouter(LigneResultatRemplacement(code));
    else
        AjouterResultat(suivi, code);
    // The tool's own lines follow the verdict, so the log gives the conclusion before its details.
    AjouterLignesGsec(suivi, fin);
    return code;
}
