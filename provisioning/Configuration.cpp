#include "Configuration.h"

#include <optional>
#include <utility>
#include <vector>

#include "CommandeGsec.h"
#include "Entree.h"
#include "Installation.h"

namespace {

const char* UtilisateurDuReglage(const std::string& reglage)
{
    return reglage == ReglageMotDePasseCompte ? NomCompte : UtilisateurParDefaut;
}

// A setting the run could not read.
struct Manquant {
    std::string reglage;
    bool inaccessible;  // the session has no credential set: recording it there cannot help
};

// Names the setting and the administrator's command that records it (without a value after
// /pass, cmdkey asks for the password: it never shows on screen), or, in a session without a
// credential set, the way to give it.
std::string LigneReglageManquant(const Manquant& manquant)
{
    const std::string& reglage = manquant.reglage;
    if (manquant.inaccessible)
        return "  -- Réglage " + reglage + " inaccessible dans cette session (ouverture de session réseau) : "
               "donnez-le avec /entree";
    return "  -- Réglage " + reglage + " non enregistré : cmdkey /generic:" + PrefixeReglages + reglage +
           " /user:" + UtilisateurDuReglage(reglage) + " /pass";
}

std::string LigneEchec(unsigned long code)
{
    return "  -- Échec de la commande (code " + std::to_string(code) + ")";
}

std::string MessageDemande(const std::string& reglage)
{
    const std::string pour = reglage == ReglageMotDePasseCompte ? "du compte TALV" : "de SYSDBA";
    return "Le réglage " + reglage + " n'est pas enregistré. Mot de passe " + pour + " pour cette configuration :";
}

// The line that refuses a value gsec would not receive as it is; nothing when all can go.
std::optional<std::string> RefusAvantLancement(Plateforme& plateforme, const Execution& e, OperationGsec operation)
{
    const bool avecPw = operation == OperationGsec::Ajout || operation == OperationGsec::Modification;
    if (avecPw && CoupeMotDePasseALEspace(e.generation) && e.motDePasseCompte.find(' ') != std::string::npos)
        return "  -- Mot de passe du compte refusé : il contient une espace, où gsec de Firebird 1.5 à 2.5 le "
               "couperait";
    // gsec's main is narrow: its command line and environment reach it in the ANSI code page.
    const std::pair<const char*, const std::string*> valeurs[] = {
        {"Mot de passe du compte refusé", &e.motDePasseCompte},
        {"Mot de passe administrateur refusé", &e.identification.motDePasse},
        {"Nom d'utilisateur refusé", &e.identification.utilisateur},
    };
    for (const auto& [quoi, valeur] : valeurs) {
        if (!plateforme.ExisteEnAnsi(*valeur))
            return "  -- " + std::string(quoi) + " : un de ses caractères n'existe pas dans la page de code ANSI de "
                   "Windows (" + std::to_string(plateforme.PageCodeAnsi()) + ")";
    }
    return std::nullopt;
}

// Launches gsec for the run's account; nothing when it started, otherwise the exit code of why
// not, the log saying it.
std::optional<unsigned long> Lancer(Plateforme& plateforme, const Execution& e, OperationGsec operation, Suivi& suivi)
{
    if (const std::optional<std::string> refus = RefusAvantLancement(plateforme, e, operation)) {
        suivi.Ajouter(*refus);
        return CodeValeurRefusee;
    }
    std::string parametres =
        ComposerParametresGsec(e.repertoire, e.fichier, e.identification, NomCompte, e.motDePasseCompte, operation);
    const EffaceurSecret effaceur{parametres};
    if (std::optional<std::string> erreur =
            LancerGsec(plateforme, e.repertoire, e.fichier, parametres, e.identification.motDePasse)) {
        suivi.Ajouter("  -- Impossible d'exécuter la commande : " + *erreur);
        return CodeLancementImpossible;
    }
    return std::nullopt;
}

// The installation's gsec generation, from its version resource or its security database.
void LireGeneration(Plateforme& plateforme, Execution& e)
{
    const std::optional<VersionProgramme> version = plateforme.LireVersion(CheminGsec(e.repertoire, e.fichier));
    e.generation = GenerationGsec(version, e.fichier);
    e.majeure = version ? version->majeure : 0;
}

// Firebird 3 and later: which clients the server admits, by its own firebird.conf. Clients older
// than 3 log in only through Legacy_Auth, and find only the accounts of Legacy_UserManager.
void LireClientsAdmis(Plateforme& plateforme, Execution& e, Suivi& suivi)
{
    if (e.generation != Generation::Firebird3)
        return;
    suivi.Ajouter("Détermination des clients admis par le serveur");
    const AccesFichiers acces{
        [&](const std::string& chemin) { return plateforme.LireFichier(chemin); },
        [&](const std::string& repertoire, const std::string& motif) { return plateforme.ListerFichiers(repertoire, motif); }};
    const LectureFirebirdConf lecture = LireFirebirdConf(e.repertoire, e.majeure, acces);
    if (!lecture.present)
        suivi.Ajouter("  -- firebird.conf introuvable : le serveur prend ses réglages par défaut");
    for (const std::string& remarque : lecture.remarques)
        suivi.Ajouter(remarque);
    e.anciensClientsAdmis = AdmetAnciensClients(lecture.reglages);
    e.placeLegacy = PlaceLegacyUserManager(lecture.reglages);
    if (!e.anciensClientsAdmis) {
        suivi.Ajouter("  -- Le serveur n'admet que les clients de Firebird 3 et plus");
        return;
    }
    suivi.Ajouter("  -- Le serveur admet aussi les clients antérieurs à Firebird 3 (Legacy_Auth)");
}

// The legacy user manager keeps a DES hash, as gsec 1.5 to 2.5 did, and no tool warns.
void AvertirHuitOctets(const Execution& e, Suivi& suivi)
{
    if (e.anciensClientsAdmis && e.placeLegacy != PlaceGestionnaireLegacy::Absent && e.motDePasseCompte.size() > 8)
        suivi.Ajouter("  -- Les clients antérieurs à Firebird 3 ne compteront que les 8 premiers octets du mot de "
                      "passe du compte (Legacy_UserManager)");
}

// A run that made the account for new clients only, where old ones are admitted too.
unsigned long CodeFinal(const Execution& e, Suivi& suivi)
{
    if (!e.anciensClientsAdmis || e.placeLegacy != PlaceGestionnaireLegacy::Absent)
        return 0;
    suivi.Ajouter("  -- TALV ne peut pas être créé pour les clients antérieurs à Firebird 3 : ajoutez "
                  "Legacy_UserManager au réglage UserManager de firebird.conf");
    return CodeAnciensClientsSansCompte;
}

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

Execution::~Execution()
{
    EffacerSecret(identification.motDePasse);
    EffacerSecret(motDePasseCompte);
}

bool TrouverInstallation(Plateforme& plateforme, Execution& e, Suivi& suivi)
{
    suivi.Effacer();
    suivi.Ajouter("Détermination du répertoire d'installation de Firebird");
    e.repertoire = LireRepertoireFirebird(plateforme);
    if (e.repertoire.empty()) {
        e.aboutissement = Aboutissement::PasDInstallation;
        suivi.Ajouter("  -- Impossible de déterminer du répertoire d'installation de Firebird");
        return false;
    }
    suivi.Ajouter("  -- Firebird est installé dans : " + e.repertoire);

    suivi.Ajouter("Détermination de la version du fichier sécurité");
    e.fichier = ChoisirFichierSecurite(plateforme, e.repertoire);
    if (e.fichier.empty()) {
        e.aboutissement = Aboutissement::PasDeFichierSecurite;
        suivi.Ajouter("  -- Impossible de déterminer la version du fichier sécurité");
        return false;
    }
    suivi.Ajouter("  -- Le fichier sécurité est : " + e.fichier);
    return true;
}

std::unique_ptr<Execution> DemarrerConfiguration(Plateforme& plateforme,
                                                 bool identificationParDefaut,
                                                 const std::string& utilisateurSaisi,
                                                 const std::string& motDePasseSaisi,
                                                 Suivi& suivi)
{
    auto execution = std::make_unique<Execution>();
    Execution& e = *execution;
    // Field by field: a moved temporary would leave a short password in its own buffer.
    e.identification.utilisateur = utilisateurSaisi;
    e.identification.motDePasse = motDePasseSaisi;
    std::vector<Manquant> manquants;
    if (identificationParDefaut) {
        e.identification.utilisateur = UtilisateurParDefaut;
        LectureReglage motDePasse = plateforme.LireReglage(ReglageMotDePasseAdministrateur);
        if (motDePasse.valeur)
            Prendre(motDePasse.valeur, e.identification.motDePasse);
        else
            manquants.push_back({ReglageMotDePasseAdministrateur, motDePasse.inaccessible});
    }

    if (!TrouverInstallation(plateforme, e, suivi))
        return execution;
    LireGeneration(plateforme, e);
    LireClientsAdmis(plateforme, e, suivi);

    suivi.Ajouter("Exécution de la commande de création de l'utilisateur TALV");
    LectureReglage motDePasseCompte = plateforme.LireReglage(ReglageMotDePasseCompte);
    if (motDePasseCompte.valeur)
        Prendre(motDePasseCompte.valeur, e.motDePasseCompte);
    else
        manquants.push_back({ReglageMotDePasseCompte, motDePasseCompte.inaccessible});

    // Each missing setting is asked for, in order, until the operator gives up.
    std::vector<Manquant> restants;
    for (const Manquant& manquant : manquants) {
        const std::string& reglage = manquant.reglage;
        if (restants.empty()) {
            std::optional<std::string> saisi =
                plateforme.DemanderReglage(reglage, UtilisateurDuReglage(reglage), MessageDemande(reglage));
            if (saisi && !saisi->empty()) {
                Prendre(saisi, reglage == ReglageMotDePasseCompte ? e.motDePasseCompte : e.identification.motDePasse);
                continue;
            }
            if (saisi)
                EffacerSecret(*saisi);
        }
        restants.push_back(manquant);
    }
    if (!restants.empty()) {
        e.aboutissement = Aboutissement::ReglageNonEnregistre;
        for (const Manquant& manquant : restants)
            suivi.Ajouter(LigneReglageManquant(manquant));
        return execution;
    }

    AvertirHuitOctets(e, suivi);
    if (const std::optional<unsigned long> echec = Lancer(plateforme, e, OperationGsec::Ajout, suivi)) {
        e.aboutissement = *echec == CodeValeurRefusee ? Aboutissement::ValeurRefusee : Aboutissement::LancementImpossible;
        return execution;
    }
    e.aboutissement = Aboutissement::OutilLance;
    suivi.Ajouter("  -- Commande exécutée");
    suivi.Ajouter("Fin de la configuration");
    return execution;
}

std::string LigneResultat(unsigned long code)
{
    switch (code) {
    case 0: return "  -- L'utilisateur TALV a été créé";
    case 15: return "  -- Identification refusée ou serveur injoignable (code 15)";
    case 19: return "  -- L'utilisateur TALV n'a pas été ajouté, il existe peut-être déjà (code 19)";
    case 104: return "  -- Droits insuffisants pour ajouter l'utilisateur TALV (code 104)";
    default: return LigneEchec(code);
    }
}

void AjouterResultat(Suivi& suivi, unsigned long code)
{
    suivi.Ajouter("Résultat de la commande");
    suivi.Ajouter(LigneResultat(code));
}

std::string LigneResultatRemplacement(unsigned long code)
{
    switch (code) {
    case 0: return "  -- Le mot de passe de l'utilisateur TALV a été remplacé";
    case 15: return LigneResultat(code);
    case 104: return "  -- Droits insuffisants pour modifier l'utilisateur TALV (code 104)";
    default: return LigneEchec(code);
    }
}

namespace {

void AjouterLignesOutil(Suivi& suivi, const FinOutil& fin, const char* outil)
{
    for (const std::string& ligne : fin.sortie) {
        if (!LigneBlanche(ligne))
            suivi.Ajouter("  " + std::string(outil) + " : " + ligne);
    }
}

void AjouterLignesGsec(Suivi& suivi, const FinOutil& fin)
{
    AjouterLignesOutil(suivi, fin, "gsec");
}

const char LigneVerification[] = "Vérification de la connexion de l'utilisateur TALV";
const char PrefixeVerificationImpossible[] = "  -- La vérification n'a pas pu être faite : ";
const char LigneSeConnecte[] = "  -- L'utilisateur TALV se connecte avec le mot de passe de la configuration";

std::string LigneVerificationEchouee(unsigned long code)
{
    return PrefixeVerificationImpossible + std::string("la commande a échoué (code ") + std::to_string(code) + ")";
}

// gsec once more, logged in as the account with the run's password in its environment.
Suite LancerVerification(Plateforme& plateforme, Execution& e, Etape etape, Suivi& suivi)
{
    suivi.Ajouter(LigneVerification);
    e.etape = etape;
    const Identification compte{NomCompte, ""};
    std::string parametres =
        ComposerParametresGsec(e.repertoire, e.fichier, compte, NomCompte, "", OperationGsec::Verification);
    if (std::optional<std::string> erreur = LancerGsec(plateforme, e.repertoire, e.fichier, parametres, e.motDePasseCompte)) {
        suivi.Ajouter(PrefixeVerificationImpossible + *erreur);
        return {Suite::Genre::Terminer, CodeLancementImpossible};
    }
    return {Suite::Genre::Attendre, 0};
}

const char LigneVerificationAnciens[] =
    "Vérification de la connexion de l'utilisateur TALV pour les clients antérieurs à Firebird 3";
const char LigneSeConnecteAnciens[] = "  -- L'utilisateur TALV se connecte aussi pour les clients antérieurs à Firebird 3";
const char LigneNeSeConnectePasAnciens[] =
    "  -- L'utilisateur TALV ne se connecte pas pour les clients antérieurs à Firebird 3";

// Where old clients come, and Legacy_UserManager can hold their account: their login is proven too.
bool PourAnciensClients(const Execution& e)
{
    return e.anciensClientsAdmis && e.placeLegacy != PlaceGestionnaireLegacy::Absent;
}

// Every security database Firebird ships holds a legacy SYSDBA with this password, well known.
constexpr const char* MotDePasseSysdbaParDefaut = "masterkey";

// gsec as the account (or the legacy SYSDBA), as a client older than Firebird 3 logs in.
std::optional<std::string> LancerVerificationAncienne(Plateforme& plateforme, const Execution& e,
                                                      bool sysdbaParDefaut = false)
{
    const char* utilisateur = sysdbaParDefaut ? UtilisateurParDefaut : NomCompte;
    const Identification identification{utilisateur, ""};
    Lancement lancement{CheminGsec(e.repertoire, e.fichier),
                        ComposerParametresGsec(e.repertoire, e.fichier, identification, utilisateur, "",
                                               OperationGsec::Verification),
                        sysdbaParDefaut ? MotDePasseSysdbaParDefaut : e.motDePasseCompte};
    const EffaceurSecret effaceur{lancement.iscPassword};
    lancement.clientAncien = true;
    return plateforme.Lancer(lancement);
}

Suite VerifierPourAnciens(Plateforme& plateforme, Execution& e, Etape etape, Suivi& suivi)
{
    suivi.Ajouter(LigneVerificationAnciens);
    e.etape = etape;
    if (std::optional<std::string> erreur = LancerVerificationAncienne(plateforme, e)) {
        suivi.Ajouter(PrefixeVerificationImpossible + *erreur);
        return {Suite::Genre::Terminer, CodeLancementImpossible};
    }
    return {Suite::Genre::Attendre, 0};
}

// The server's isql on the legacy user manager, the administrator in its environment and the
// statement on its standard input. Nothing when it started, otherwise the exit code of why not.
std::optional<unsigned long> LancerIsql(Plateforme& plateforme, const Execution& e, const std::string& instruction,
                                        Suivi& suivi)
{
    Lancement lancement{CheminIsql(e.repertoire), ParametresIsql, e.identification.motDePasse};
    const EffaceurSecret effaceurSecret{lancement.iscPassword};
    lancement.iscUser = e.identification.utilisateur;
    lancement.entree = instruction;
    const EffaceurSecret effaceurEntree{lancement.entree};
    if (std::optional<std::string> erreur = plateforme.Lancer(lancement)) {
        suivi.Ajouter("  -- Impossible d'exécuter la commande : " + *erreur);
        return CodeLancementImpossible;
    }
    return std::nullopt;
}

// Adds the account to the legacy user manager, or gives it the run's password there.
Suite ChangerPourAnciens(Plateforme& plateforme, Execution& e, OperationGsec operation, Suivi& suivi)
{
    const bool ajout = operation == OperationGsec::Ajout;
    suivi.Ajouter(ajout ? "Création de l'utilisateur TALV dans Legacy_UserManager, pour les clients antérieurs à Firebird 3"
                        : "Remplacement du mot de passe de l'utilisateur TALV dans Legacy_UserManager");
    e.etape = ajout ? Etape::AjoutAnciens : Etape::ModificationAnciens;
    e.rienAChanger = false;
    if (const std::optional<std::string> refus = RefusAvantLancement(plateforme, e, operation)) {
        suivi.Ajouter(*refus);
        return {Suite::Genre::Terminer, CodeValeurRefusee};
    }
    std::string instruction = InstructionLegacy(operation, NomCompte, e.motDePasseCompte);
    const EffaceurSecret effaceur{instruction};
    if (const std::optional<unsigned long> echec = LancerIsql(plateforme, e, instruction, suivi))
        return {Suite::Genre::Terminer, *echec};
    return {Suite::Genre::Attendre, 0};
}

const char LigneSysdbaParDefaut[] =
    "  -- Attention : SYSDBA se connecte encore pour les clients antérieurs à Firebird 3 avec le mot de passe par "
    "défaut de Firebird : changez-le dans Legacy_UserManager";

// Every client the server admits has been proven to log in, or cannot have the account.
Suite Reussite(const Execution& e, Suivi& suivi)
{
    if (e.rienAChanger)
        suivi.Ajouter("  -- L'utilisateur TALV existe déjà avec le mot de passe de la configuration : rien à changer");
    return {Suite::Genre::Terminer, CodeFinal(e, suivi)};
}

// The end of a proof made as an old client, or of isql's change in the legacy user manager.
Suite SuivreFinAnciens(Plateforme& plateforme, Execution& e, Suivi& suivi, const FinOutil& fin)
{
    if (e.etape == Etape::AjoutAnciens || e.etape == Etape::ModificationAnciens) {
        const bool ajout = e.etape == Etape::AjoutAnciens;
        const unsigned long code = CodeIsql(ajout ? OperationGsec::Ajout : OperationGsec::Modification, fin);
        if (code == 0) {
            suivi.Ajouter(ajout ? "  -- L'utilisateur TALV a été créé dans Legacy_UserManager"
                                : "  -- Le mot de passe de l'utilisateur TALV a été remplacé dans Legacy_UserManager");
            return VerifierPourAnciens(plateforme, e, Etape::VerificationAnciensApresChangement, suivi);
        }
        if (ajout && code == CodeCompteExistant) {
            suivi.Ajouter("  -- L'utilisateur TALV existe déjà dans Legacy_UserManager, avec un autre mot de passe "
                          "(code 19)");
            AjouterLignesOutil(suivi, fin, "isql");
            return {Suite::Genre::Demander, CodeCompteExistant};
        }
        suivi.Ajouter(code == CodeIdentificationRefusee ? LigneResultat(code) : LigneEchec(code));
        AjouterLignesOutil(suivi, fin, "isql");
        return {Suite::Genre::Terminer, code};
    }
    // A warning only: nothing is changed, and a failed try is no failure of the run.
    if (e.etape == Etape::VerificationSysdbaParDefaut) {
        if (fin.code == 0)
            suivi.Ajouter(LigneSysdbaParDefaut);
        return Reussite(e, suivi);
    }
    const VerdictConnexion connexion = LireConnexionAncienne(fin);
    switch (connexion.genre) {
    case VerdictConnexion::Genre::Etablie:
        suivi.Ajouter(LigneSeConnecteAnciens);
        e.etape = Etape::VerificationSysdbaParDefaut;
        if (LancerVerificationAncienne(plateforme, e, true))
            return Reussite(e, suivi);
        return {Suite::Genre::Attendre, 0};
    case VerdictConnexion::Genre::Refusee:
        suivi.Ajouter(LigneNeSeConnectePasAnciens);
        AjouterLignesGsec(suivi, fin);
        // gsec wrote to the first user manager only: the legacy one gets the account from isql.
        if (e.etape == Etape::VerificationAnciens && e.placeLegacy == PlaceGestionnaireLegacy::Suivant)
            return ChangerPourAnciens(plateforme, e, OperationGsec::Ajout, suivi);
        return {Suite::Genre::Terminer, CodeConnexionRefusee};
    case VerdictConnexion::Genre::Indeterminee:
        break;
    }
    suivi.Ajouter(LigneVerificationEchouee(connexion.code));
    AjouterLignesGsec(suivi, fin);
    return {Suite::Genre::Terminer, connexion.code};
}

}  // namespace

std::optional<unsigned long> RemplacerMotDePasse(Plateforme& plateforme, Execution& execution, Suivi& suivi)
{
    if (execution.etape == Etape::AjoutAnciens) {
        const Suite suite = ChangerPourAnciens(plateforme, execution, OperationGsec::Modification, suivi);
        return suite.genre == Suite::Genre::Attendre ? std::nullopt : std::optional<unsigned long>(suite.code);
    }
    suivi.Ajouter("Remplacement du mot de passe de l'utilisateur TALV");
    execution.etape = Etape::Modification;
    return Lancer(plateforme, execution, OperationGsec::Modification, suivi);
}

unsigned long JournaliserFin(Suivi& suivi, Generation generation, OperationGsec operation, const FinOutil& fin)
{
    const unsigned long code = CodeVerdict(generation, operation, fin);
    if (operation == OperationGsec::Modification)
        suivi.Ajouter(LigneResultatRemplacement(code));
    else
        AjouterResultat(suivi, code);
    AjouterLignesGsec(suivi, fin);
    return code;
}

Suite SuivreFin(Plateforme& plateforme, Execution& e, Suivi& suivi, const FinOutil& fin)
{
    switch (e.etape) {
    case Etape::Ajout: {
        const unsigned long code = JournaliserFin(suivi, e.generation, OperationGsec::Ajout, fin);
        if (code == 0)
            return LancerVerification(plateforme, e, Etape::VerificationApresAjout, suivi);
        if (code == CodeCompteExistant)
            return LancerVerification(plateforme, e, Etape::VerificationCompteExistant, suivi);
        return {Suite::Genre::Terminer, code};
    }
    case Etape::Modification: {
        const unsigned long code = JournaliserFin(suivi, e.generation, OperationGsec::Modification, fin);
        if (code == 0)
            return LancerVerification(plateforme, e, Etape::VerificationApresModification, suivi);
        return {Suite::Genre::Terminer, code};
    }
    case Etape::VerificationApresAjout:
    case Etape::VerificationCompteExistant:
    case Etape::VerificationApresModification:
        break;
    case Etape::VerificationAnciens:
    case Etape::AjoutAnciens:
    case Etape::ModificationAnciens:
    case Etape::VerificationAnciensApresChangement:
    case Etape::VerificationSysdbaParDefaut:
        return SuivreFinAnciens(plateforme, e, suivi, fin);
    }
    const VerdictConnexion connexion = LireConnexion(e.generation, fin, NomCompte);
    if (connexion.genre == VerdictConnexion::Genre::Refusee) {
        suivi.Ajouter("  -- L'utilisateur TALV ne se connecte pas avec le mot de passe de la configuration");
        AjouterLignesGsec(suivi, fin);
        // An existing account with another password: it may be given the run's.
        if (e.etape == Etape::VerificationCompteExistant)
            return {Suite::Genre::Demander, CodeCompteExistant};
        return {Suite::Genre::Terminer, CodeConnexionRefusee};
    }
    // Only a login shows the account's own row: any other end proves nothing.
    if (connexion.genre == VerdictConnexion::Genre::Indeterminee) {
        suivi.Ajouter(LigneVerificationEchouee(connexion.code));
        AjouterLignesGsec(suivi, fin);
        return {Suite::Genre::Terminer, connexion.code};
    }
    // Its output holds the account's row only: nothing the log needs.
    suivi.Ajouter(LigneSeConnecte);
    e.rienAChanger = e.etape == Etape::VerificationCompteExistant;
    if (PourAnciensClients(e))
        return VerifierPourAnciens(plateforme, e, Etape::VerificationAnciens, suivi);
    return Reussite(e, suivi);
}

unsigned long OutilSansFin(const Execution& e, Suivi& suivi)
{
    const bool verification = e.etape != Etape::Ajout && e.etape != Etape::Modification &&
                              e.etape != Etape::AjoutAnciens && e.etape != Etape::ModificationAnciens;
    suivi.Ajouter(verification ? PrefixeVerificationImpossible + std::string("la commande ne s'est pas terminée en 5 minutes")
                               : "  -- La commande ne s'est pas terminée en 5 minutes");
    return CodeOutilSansFin;
}

unsigned long CodeDeSortie(Aboutissement aboutissement, unsigned long codeOutil)
{
    switch (aboutissement) {
    case Aboutissement::PasDInstallation: return CodePasDInstallation;
    case Aboutissement::PasDeFichierSecurite: return CodePasDeFichierSecurite;
    case Aboutissement::ReglageNonEnregistre: return CodeReglageNonEnregistre;
    case Aboutissement::ValeurRefusee: return CodeValeurRefusee;
    case Aboutissement::LancementImpossible: return CodeLancementImpossible;
    case Aboutissement::OutilLance: break;
    }
    return codeOutil;
}

namespace {

// The platform, with the settings given on standard input in front of the recorded ones.
class PlateformeAvecReglagesDonnes final : public Plateforme {
public:
    PlateformeAvecReglagesDonnes(Plateforme& plateforme, const ReglagesDonnes& donnes)
        : plateforme_(plateforme), donnes_(donnes)
    {
    }

    ValeurRegistre LireValeurInstallation() override { return plateforme_.LireValeurInstallation(); }
    std::vector<std::string> ListerFichiers(const std::string& repertoire, const std::string& motif) override
    {
        return plateforme_.ListerFichiers(repertoire, motif);
    }
    std::optional<std::string> LireFichier(const std::string& chemin) override { return plateforme_.LireFichier(chemin); }
    unsigned PageCodeAnsi() override { return plateforme_.PageCodeAnsi(); }
    bool ExisteEnAnsi(const std::string& texte) override { return plateforme_.ExisteEnAnsi(texte); }
    std::optional<VersionProgramme> LireVersion(const std::string& programme) override
    {
        return plateforme_.LireVersion(programme);
    }
    std::optional<std::string> Lancer(const Lancement& lancement) override { return plateforme_.Lancer(lancement); }
    LectureReglage LireReglage(const std::string& nom) override
    {
        const std::optional<std::string>* donne = nom == ReglageMotDePasseAdministrateur ? &donnes_.motDePasseAdministrateur
                                                : nom == ReglageMotDePasseCompte         ? &donnes_.motDePasseCompte
                                                                                         : nullptr;
        if (donne && *donne)
            return {**donne};
        return plateforme_.LireReglage(nom);
    }
    std::optional<std::string> DemanderReglage(const std::string& nom, const std::string& utilisateur,
                                               const std::string& message) override
    {
        return plateforme_.DemanderReglage(nom, utilisateur, message);
    }
    std::optional<FinOutil> AttendreOutil(std::chrono::milliseconds delai) override
    {
        return plateforme_.AttendreOutil(delai);
    }

private:
    Plateforme& plateforme_;
    const ReglagesDonnes& donnes_;
};

unsigned long UneRunSansSurveillance(Plateforme& plateforme, Suivi& suivi, bool remplacer)
{
    std::unique_ptr<Execution> execution = DemarrerConfiguration(plateforme, true, "", "", suivi);
    if (execution->aboutissement != Aboutissement::OutilLance)
        return CodeDeSortie(execution->aboutissement, 0);
    for (;;) {
        const std::optional<FinOutil> fin = plateforme.AttendreOutil(DelaiOutilSansSurveillance);
        if (!fin)
            return OutilSansFin(*execution, suivi);
        const Suite suite = SuivreFin(plateforme, *execution, suivi, *fin);
        if (suite.genre == Suite::Genre::Terminer)
            return suite.code;
        if (suite.genre == Suite::Genre::Demander) {
            if (!remplacer)
                return suite.code;
            if (const std::optional<unsigned long> echec = RemplacerMotDePasse(plateforme, *execution, suivi))
                return *echec;
        }
    }
}

// An unattended operation with the settings given on standard input in front of the recorded
// ones; an input that cannot be read stops it before anything else.
template <typename Operation>
unsigned long AvecReglagesDonnes(Plateforme& plateforme, Suivi& suivi, const std::string& entree, Operation operation)
{
    ReglagesDonnes donnes;
    if (const std::optional<ErreurEntree> erreur = LireEntree(entree, donnes)) {
        suivi.Ajouter(LigneEntreeIllisible(*erreur));
        return CodeEntreeIllisible;
    }
    PlateformeAvecReglagesDonnes avecDonnes(plateforme, donnes);
    return operation(avecDonnes);
}

// A setting read for an operation that asks nobody: into cible, or its line and false.
bool LireReglageSansDemande(Plateforme& plateforme, const char* reglage, std::string& cible, Suivi& suivi)
{
    LectureReglage lecture = plateforme.LireReglage(reglage);
    if (!lecture.valeur) {
        suivi.Ajouter(LigneReglageManquant({reglage, lecture.inaccessible}));
        return false;
    }
    Prendre(lecture.valeur, cible);
    return true;
}

// Waits for the launched tool's end, up to the unattended deadline; nothing when it ended,
// otherwise the exit code of why not, the log saying it.
std::optional<unsigned long> AttendreFin(Plateforme& plateforme, const Execution& e, Suivi& suivi,
                                         std::optional<FinOutil>& fin)
{
    fin = plateforme.AttendreOutil(DelaiOutilSansSurveillance);
    if (!fin)
        return OutilSansFin(e, suivi);
    return std::nullopt;
}

// Launches gsec and waits for its end.
std::optional<unsigned long> LancerEtAttendre(Plateforme& plateforme, const Execution& e, OperationGsec operation,
                                              Suivi& suivi, std::optional<FinOutil>& fin)
{
    if (const std::optional<unsigned long> echec = Lancer(plateforme, e, operation, suivi))
        return echec;
    return AttendreFin(plateforme, e, suivi, fin);
}

// The proof made as an old client, awaited: 0 when it logs in, 1010 when refused.
unsigned long VerificationAncienneSansSurveillance(Plateforme& plateforme, Execution& e, Suivi& suivi)
{
    suivi.Ajouter(LigneVerificationAnciens);
    e.etape = Etape::VerificationAnciens;
    if (std::optional<std::string> erreur = LancerVerificationAncienne(plateforme, e)) {
        suivi.Ajouter(PrefixeVerificationImpossible + *erreur);
        return CodeLancementImpossible;
    }
    std::optional<FinOutil> fin;
    if (const std::optional<unsigned long> echec = AttendreFin(plateforme, e, suivi, fin))
        return *echec;
    const VerdictConnexion connexion = LireConnexionAncienne(*fin);
    if (connexion.genre == VerdictConnexion::Genre::Etablie) {
        suivi.Ajouter(LigneSeConnecteAnciens);
        e.etape = Etape::VerificationSysdbaParDefaut;
        if (!LancerVerificationAncienne(plateforme, e, true)) {
            const std::optional<FinOutil> sysdba = plateforme.AttendreOutil(DelaiOutilSansSurveillance);
            if (sysdba && sysdba->code == 0)
                suivi.Ajouter(LigneSysdbaParDefaut);
        }
        return 0;
    }
    suivi.Ajouter(connexion.genre == VerdictConnexion::Genre::Refusee
                      ? LigneNeSeConnectePasAnciens
                      : LigneVerificationEchouee(connexion.code));
    AjouterLignesGsec(suivi, *fin);
    return connexion.genre == VerdictConnexion::Genre::Refusee ? CodeConnexionRefusee : connexion.code;
}

// isql launched and awaited.
std::optional<unsigned long> IsqlEtAttendre(Plateforme& plateforme, const Execution& e, const std::string& instruction,
                                            Suivi& suivi, std::optional<FinOutil>& fin)
{
    if (const std::optional<unsigned long> echec = LancerIsql(plateforme, e, instruction, suivi))
        return echec;
    return AttendreFin(plateforme, e, suivi, fin);
}

// Drops the account from the legacy user manager, then proves by the server's list of users
// that it is no longer there.
unsigned long SuppressionLegacy(Plateforme& plateforme, Execution& e, Suivi& suivi)
{
    suivi.Ajouter("Suppression de l'utilisateur TALV dans Legacy_UserManager");
    e.etape = Etape::ModificationAnciens;  // for the wording of a tool that does not end
    std::optional<FinOutil> fin;
    if (const std::optional<unsigned long> echec =
            IsqlEtAttendre(plateforme, e, InstructionLegacy(OperationGsec::Suppression, NomCompte, ""), suivi, fin))
        return *echec;
    const unsigned long code = CodeIsql(OperationGsec::Suppression, *fin);
    if (code == 0) {
        suivi.Ajouter("  -- L'utilisateur TALV a été supprimé de Legacy_UserManager");
    } else if (code == CodeSuppressionRefusee) {
        suivi.Ajouter("  -- L'utilisateur TALV n'est pas dans Legacy_UserManager : rien à changer");
    } else {
        suivi.Ajouter(code == CodeIdentificationRefusee ? LigneResultat(code) : LigneEchec(code));
        AjouterLignesOutil(suivi, *fin, "isql");
        return code;
    }
    suivi.Ajouter("Vérification de la suppression de l'utilisateur TALV dans Legacy_UserManager");
    e.etape = Etape::VerificationAnciens;
    if (const std::optional<unsigned long> echec =
            IsqlEtAttendre(plateforme, e, InstructionCompteLegacy(NomCompte), suivi, fin))
        return *echec;
    const std::optional<unsigned long> reste = NombreReste(*fin);
    if (CodeIsql(OperationGsec::Verification, *fin) != 0 || !reste) {
        suivi.Ajouter(LigneVerificationEchouee(fin->code == 0 ? 1 : fin->code));
        AjouterLignesOutil(suivi, *fin, "isql");
        return fin->code == 0 ? 1 : fin->code;
    }
    if (*reste != 0) {
        suivi.Ajouter("  -- L'utilisateur TALV est encore dans Legacy_UserManager");
        return CodeSuppressionRefusee;
    }
    suivi.Ajouter("  -- L'utilisateur TALV n'est plus dans Legacy_UserManager");
    return 0;
}

unsigned long UneVerification(Plateforme& plateforme, Suivi& suivi)
{
    Execution e;
    if (!TrouverInstallation(plateforme, e, suivi))
        return CodeDeSortie(e.aboutissement, 0);
    LireGeneration(plateforme, e);
    LireClientsAdmis(plateforme, e, suivi);
    suivi.Ajouter(LigneVerification);
    // A check: a gsec that does not end is reported as the check's failure.
    e.etape = Etape::VerificationCompteExistant;
    if (!LireReglageSansDemande(plateforme, ReglageMotDePasseCompte, e.motDePasseCompte, suivi))
        return CodeReglageNonEnregistre;
    // Logged in as the account itself: gsec takes its password from ISC_PASSWORD.
    e.identification.utilisateur = NomCompte;
    e.identification.motDePasse = e.motDePasseCompte;
    std::optional<FinOutil> fin;
    if (const std::optional<unsigned long> echec =
            LancerEtAttendre(plateforme, e, OperationGsec::Verification, suivi, fin))
        return *echec;
    const VerdictConnexion connexion = LireConnexion(e.generation, *fin, NomCompte);
    switch (connexion.genre) {
    case VerdictConnexion::Genre::Etablie:
        suivi.Ajouter(LigneSeConnecte);
        if (PourAnciensClients(e))
            return VerificationAncienneSansSurveillance(plateforme, e, suivi);
        return CodeFinal(e, suivi);
    case VerdictConnexion::Genre::Refusee:
        suivi.Ajouter("  -- L'utilisateur TALV ne se connecte pas avec le mot de passe de la configuration : il "
                      "n'existe pas, ou il a un autre mot de passe");
        AjouterLignesGsec(suivi, *fin);
        return CodeConnexionRefusee;
    case VerdictConnexion::Genre::Indeterminee:
        break;
    }
    suivi.Ajouter(LigneVerificationEchouee(connexion.code));
    AjouterLignesGsec(suivi, *fin);
    return connexion.code;
}

unsigned long UneSuppression(Plateforme& plateforme, Suivi& suivi)
{
    Execution e;
    if (!TrouverInstallation(plateforme, e, suivi))
        return CodeDeSortie(e.aboutissement, 0);
    LireGeneration(plateforme, e);
    LireClientsAdmis(plateforme, e, suivi);
    suivi.Ajouter("Suppression de l'utilisateur TALV");
    e.identification.utilisateur = UtilisateurParDefaut;
    if (!LireReglageSansDemande(plateforme, ReglageMotDePasseAdministrateur, e.identification.motDePasse, suivi))
        return CodeReglageNonEnregistre;
    std::optional<FinOutil> fin;
    if (const std::optional<unsigned long> echec =
            LancerEtAttendre(plateforme, e, OperationGsec::Suppression, suivi, fin))
        return *echec;
    const unsigned long code = CodeVerdict(e.generation, OperationGsec::Suppression, *fin);
    if (code == 0) {
        suivi.Ajouter("  -- L'utilisateur TALV a été supprimé");
    } else if (code == CodeSuppressionRefusee && CompteIntrouvable(*fin)) {
        suivi.Ajouter("  -- L'utilisateur TALV n'existe pas : rien à changer");
    } else {
        suivi.Ajouter(code == CodeIdentificationRefusee ? LigneResultat(code) : LigneEchec(code));
        AjouterLignesGsec(suivi, *fin);
        return code;
    }
    AjouterLignesGsec(suivi, *fin);

    // The proof: the administrator's own listing has no row for the account.
    suivi.Ajouter("Vérification de la suppression de l'utilisateur TALV");
    e.etape = Etape::VerificationApresAjout;  // for the wording of a check that does not end
    if (const std::optional<unsigned long> echec =
            LancerEtAttendre(plateforme, e, OperationGsec::Verification, suivi, fin))
        return *echec;
    const unsigned long liste = CodeVerdict(e.generation, OperationGsec::Verification, *fin);
    if (liste != 0) {
        suivi.Ajouter(LigneVerificationEchouee(liste));
        AjouterLignesGsec(suivi, *fin);
        return liste;
    }
    if (LigneDuCompte(*fin, NomCompte)) {
        suivi.Ajouter("  -- L'utilisateur TALV est encore dans la base de sécurité");
        return CodeSuppressionRefusee;
    }
    suivi.Ajouter("  -- L'utilisateur TALV n'est plus dans la base de sécurité");
    // gsec reached the first user manager only.
    if (e.placeLegacy == PlaceGestionnaireLegacy::Suivant)
        return SuppressionLegacy(plateforme, e, suivi);
    return 0;
}

}  // namespace

unsigned long ConfigurationSansSurveillance(Plateforme& plateforme, Suivi& suivi, bool remplacer,
                                            const std::string& entree)
{
    return AvecReglagesDonnes(plateforme, suivi, entree,
                              [&](Plateforme& p) { return UneRunSansSurveillance(p, suivi, remplacer); });
}

unsigned long VerificationSansSurveillance(Plateforme& plateforme, Suivi& suivi, const std::string& entree)
{
    return AvecReglagesDonnes(plateforme, suivi, entree, [&](Plateforme& p) { return UneVerification(p, suivi); });
}

unsigned long SuppressionSansSurveillance(Plateforme& plateforme, Suivi& suivi, const std::string& entree)
{
    return AvecReglagesDonnes(plateforme, suivi, entree, [&](Plateforme& p) { return UneSuppression(p, suivi); });
}

std::string TexteErreur(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}
