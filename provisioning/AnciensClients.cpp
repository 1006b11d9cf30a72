#include "provisioning/AnciensClients.h"

#include "provisioning/DossierClient.h"
#include "provisioning/Serveur.h"

namespace {

// Every security database Firebird ships holds a legacy SYSDBA with this password, well known.
constexpr const char* MotDePasseSysdbaParDefaut = "masterkey";
// How an old client logs in, for the client library's attachment: Legacy_Auth, and no wire
// encryption, which they lack.
constexpr const char* ReglagesAnciensClients = "AuthClient = Legacy_Auth\nWireCrypt = Disabled";

// gsec's -display of this user, as an old client logs in, its password in gsec's environment.
Lancement LancementAncien(const Execution& e, const char* utilisateur, const std::string& motDePasse)
{
    const Identification qui{utilisateur, ""};
    return LancementOutil(
        e, CheminGsec(e.repertoire, e.fichier),
        ComposerParametresGsec(e.repertoire, e.fichier, qui, utilisateur, "", OperationGsec::Verification), motDePasse);
}

// The launch's client root removed, once its tool has ended or been given up; said when something
// the program did not write keeps it there.
void FermerDossierClient(Execution& e, DossierClient& dossier)
{
    const std::string chemin = dossier.Chemin();
    if (const std::optional<std::string> reste = dossier.Supprimer()) {
        e.suivi.Ajouter("  -- Le dossier client n'a pas pu être supprimé : " + chemin);
        e.suivi.Ajouter("  -- Il contient : " + *reste);
    }
}

// The launch's client root made, and found holding only what the program wrote, just before the
// tool starts with it: nothing, or the exit code of why it cannot (the log says why).
std::optional<unsigned long> PreparerDossierClient(Execution& e, DossierClient& dossier, Lancement& lancement,
                                                   Nature nature)
{
    // Legacy_Auth first: of a key given twice, Firebird keeps the first.
    if (const std::optional<std::string> erreur =
            dossier.Creer("AuthClient = Legacy_Auth\r\n" + LignesReglagesClient(e.client))) {
        DireLancementImpossible(e, nature, *erreur + " (dossier client)");
        FermerDossierClient(e, dossier);
        return CodeLancementImpossible;
    }
    if (const std::optional<std::string> etranger = dossier.Etranger()) {
        e.suivi.Ajouter("  -- Le dossier client contient ce que le programme n'y a pas écrit : rien n'est lancé");
        e.suivi.Ajouter("  -- Dossier client : " + dossier.Chemin());
        e.suivi.Ajouter("  -- Ce qu'il contient d'autre : " + *etranger);
        FermerDossierClient(e, dossier);
        return CodeDossierClientModifie;
    }
    lancement.racine = dossier.Chemin();
    lancement.racineMessages = e.repertoire;
    return std::nullopt;
}

// The login of this user as an old client, started: gsec with a client root of the program's
// own, or the client library with the old clients' settings. Nothing when it started; otherwise
// the system's message, or the exit code of why it could not (the log says why).
struct DepartAncien {
    std::optional<std::string> erreur;
    std::optional<unsigned long> code;
};
DepartAncien LancerAncien(Execution& e, DossierClient& dossier, const char* utilisateur, const std::string& motDePasse,
                          Nature nature)
{
    if (e.parBibliotheque) {
        AppelClient appel;
        if (!PreparerAppel(e, appel, AppelClient::Genre::Service, utilisateur, motDePasse, ReglagesAnciensClients))
            return {std::nullopt, CodeValeurRefusee};
        const EffaceurSecret effaceur{appel.attache};
        e.outil = "fbclient";
        return {e.plateforme.Appeler(appel), std::nullopt};
    }
    Lancement lancement = LancementAncien(e, utilisateur, motDePasse);
    const EffaceurSecret effaceur{lancement.iscPassword};
    if (const std::optional<unsigned long> code = PreparerDossierClient(e, dossier, lancement, nature))
        return {std::nullopt, code};
    e.outil = "gsec";
    return {e.plateforme.Lancer(lancement), std::nullopt};
}

// A warning only: nothing is changed, and a try that fails, or does not end, is no failure.
// Returns the exit code of why the run stops (the operator quit meanwhile), or 0.
unsigned long AvertirSysdbaParDefaut(Execution& e)
{
    DossierClient dossier(e.plateforme);
    const DepartAncien depart = LancerAncien(e, dossier, UtilisateurParDefaut, MotDePasseSysdbaParDefaut,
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

// A statement on the legacy user manager, as the administrator, through the example database:
// by the server's isql, the administrator in its environment and the statement on its standard
// input; or, on the library's route, by the client library. A count keeps its number.
Issue ExecuterIsql(Execution& e, const std::string& instruction, Nature nature, bool compter = false)
{
    if (e.parBibliotheque) {
        AppelClient appel;
        if (!PreparerAppel(e, appel, AppelClient::Genre::Base, e.identification.utilisateur, e.identification.motDePasse))
            return {std::nullopt, CodeValeurRefusee};
        e.plateforme.EnAnsi(instruction, appel.instruction);
        appel.compter = compter;
        if (const std::optional<unsigned long> echec = Appeler(e, appel, nature))
            return {std::nullopt, *echec};
        return Attendre(e, nature);
    }
    if (!e.plateforme.Existe(CheminIsql(e.repertoire))) {
        e.suivi.Ajouter("  -- isql.exe est absent de l'installation : rien n'est lancé");
        return {std::nullopt, CodeLancementImpossible};
    }
    Lancement lancement = LancementOutil(e, CheminIsql(e.repertoire), ParametresIsql, e.identification.motDePasse);
    lancement.iscUser = e.identification.utilisateur;
    // Sized once and filled in place: the statement may hold the account's password.
    lancement.entree.reserve(instruction.size() + 32);
    if (compter)
        lancement.entree += "SET LIST ON;\n";
    lancement.entree += instruction;
    lancement.entree += ";\n";
    return Executer(e, lancement, nature);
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
    const Issue issue = ExecuterIsql(e, instruction, Nature::Changement);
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
    if (e.parBibliotheque && e.generation == Generation::Firebird2) {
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
    const DepartAncien depart = LancerAncien(e, dossier, NomCompte, e.motDePasseCompte, Nature::Verification);
    if (depart.code)
        return {Preuve::Genre::Echec, *depart.code};
    if (depart.erreur) {
        DireLancementImpossible(e, Nature::Verification, *depart.erreur);
        FermerDossierClient(e, dossier);
        return {Preuve::Genre::Echec, CodeLancementImpossible};
    }
    const Issue issue = Attendre(e, Nature::Verification);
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
    Issue issue = ExecuterIsql(e, InstructionLegacy(OperationGsec::Suppression, NomCompte, ""), Nature::Changement);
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
    issue = ExecuterIsql(e, InstructionCompteLegacy(NomCompte), Nature::Verification, true);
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
