#include "provisioning/Execution.h"

#include <utility>

#include "provisioning/ClientFirebird.h"
#include "provisioning/Installation.h"
#include "provisioning/Serveur.h"

Execution::Execution(Plateforme& p, Conduite& c, Suivi& s, const ReglagesDonnes& d)
    : plateforme(p), conduite(c), suivi(s), donnes(d)
{
}

Execution::~Execution()
{
    EffacerSecret(identification.motDePasse);
    EffacerSecret(motDePasseCompte);
}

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

namespace {

// A tool's name as its lines are named: its file's name, without folder nor ".exe".
std::string NomOutil(const std::string& programme)
{
    std::string nom = Minuscules(programme.substr(programme.rfind('\\') + 1));
    if (nom.size() > 4 && nom.compare(nom.size() - 4, 4, ".exe") == 0)
        nom.resize(nom.size() - 4);
    return nom;
}

}  // namespace

Lancement LancementOutil(const Execution& e, std::string programme, std::string parametres, const std::string& motDePasse)
{
    Lancement lancement{std::move(programme), std::move(parametres), motDePasse};
    lancement.racine = e.repertoire;
    return lancement;
}

std::optional<unsigned long> Lancer(Execution& e, Lancement& lancement, Nature nature)
{
    const EffaceurSecret effaceurParametres{lancement.parametres};
    const EffaceurSecret effaceurSecret{lancement.iscPassword};
    const EffaceurSecret effaceurEntree{lancement.entree};
    e.outil = NomOutil(lancement.programme);
    if (const std::optional<std::string> erreur = e.plateforme.Lancer(lancement)) {
        DireLancementImpossible(e, nature, *erreur);
        return CodeLancementImpossible;
    }
    return std::nullopt;
}

void DireLancementImpossible(Execution& e, Nature nature, const std::string& pourquoi)
{
    e.suivi.Ajouter((nature == Nature::Verification ? PrefixeVerificationImpossible
                                                    : "  -- Impossible d'exécuter la commande : ") +
                    pourquoi);
}

Issue Attendre(Execution& e, Nature nature)
{
    Attente attente = e.conduite.AttendreOutil();
    switch (attente.genre) {
    case Attente::Genre::Terminee:
        // The server stopped answering after the probe: whatever the tool's code, nothing was
        // changed and nothing proven.
        if (ServeurSansReponse(attente.fin)) {
            e.suivi.Ajouter(nature == Nature::Verification
                                ? "  -- Le serveur Firebird ne répond plus : la vérification n'a pas pu être faite"
                                : "  -- Le serveur Firebird ne répond plus : rien n'a été changé");
            AjouterLignesOutil(e.suivi, attente.fin, e.outil.c_str());
            return {std::nullopt, CodeServeurInjoignable};
        }
        return {std::move(attente.fin), 0};
    case Attente::Genre::DelaiDepasse:
        e.suivi.Ajouter(nature == Nature::Verification
                            ? PrefixeVerificationImpossible + std::string("la commande ne s'est pas terminée en 5 minutes")
                            : "  -- La commande ne s'est pas terminée en 5 minutes");
        break;
    case Attente::Genre::Abandonnee:
        e.abandonnee = true;
        break;
    }
    return {std::nullopt, CodeOutilSansFin};
}

Issue Executer(Execution& e, Lancement& lancement, Nature nature)
{
    if (const std::optional<unsigned long> echec = Lancer(e, lancement, nature))
        return {std::nullopt, *echec};
    return Attendre(e, nature);
}

bool ChargerBibliotheque(Execution& e)
{
    const std::string chemin = CheminClient(e.plateforme, e.repertoire, e.fichier);
    e.suivi.Ajouter("  -- Bibliothèque cliente : " + chemin);
    const std::string outils = "gsec.exe et isql.exe font les étapes";
    if (!e.plateforme.Existe(chemin)) {
        e.suivi.Ajouter("  -- Elle est absente : " + outils);
        return false;
    }
    // Its width read before it is loaded: the other width's load fails with a bare "bad image".
    const std::optional<std::string> debut = e.plateforme.LireDebutFichier(chemin, TailleEnTetePE);
    const std::optional<unsigned> bits = debut ? BitsDeLImage(*debut) : std::nullopt;
    if (!bits) {
        e.suivi.Ajouter("  -- Elle est illisible : " + outils);
        return false;
    }
    const unsigned bitsProgramme = e.plateforme.Programme32Bits() ? 32 : 64;
    if (*bits != bitsProgramme) {
        const std::string largeur = std::to_string(*bits);
        e.suivi.Ajouter("  -- Elle est en " + largeur + " bits, ce programme en " + std::to_string(bitsProgramme) +
                        " : " + outils);
        e.suivi.Ajouter("  -- Prenez " + largeur +
                        "bits\\CreationTALV.exe du paquet : il s'en sert, sans mot de passe en ligne de commande");
        return false;
    }
    if (const std::optional<std::string> erreur = e.plateforme.ChargerClient(chemin, e.repertoire)) {
        e.suivi.Ajouter("  -- Elle ne se charge pas, " + outils + " : " + *erreur);
        return false;
    }
    e.suivi.Ajouter("  -- Elle fait chaque étape : aucun mot de passe sur une ligne de commande");
    return true;
}

std::optional<unsigned long> Appeler(Execution& e, AppelClient& appel, Nature nature)
{
    const EffaceurSecret effaceurAttache{appel.attache};
    const EffaceurSecret effaceurAction{appel.action};
    const EffaceurSecret effaceurInstruction{appel.instruction};
    e.outil = "fbclient";
    if (const std::optional<std::string> erreur = e.plateforme.Appeler(appel)) {
        DireLancementImpossible(e, nature, *erreur);
        return CodeLancementImpossible;
    }
    return std::nullopt;
}

bool PreparerAppel(Execution& e, AppelClient& appel, AppelClient::Genre genre, const std::string& utilisateur,
                   const std::string& motDePasse, const std::string& reglages)
{
    // In the ANSI code page, as gsec and isql would send them.
    std::string nom;
    std::string secret;
    const EffaceurSecret effaceur{secret};
    e.plateforme.EnAnsi(utilisateur, nom);
    e.plateforme.EnAnsi(motDePasse, secret);
    std::optional<std::string> bloc = BlocAttache(genre, nom, secret, reglages.empty() ? e.reglagesAttache : reglages);
    if (!bloc) {
        e.suivi.Ajouter("  -- Nom d'utilisateur ou mot de passe inutilisable : rien n'est lancé");
        e.suivi.Ajouter("  -- La bibliothèque cliente n'en transmet pas plus de 255 caractères");
        return false;
    }
    appel.genre = genre;
    // The example database: 3.0 and later name it by an alias, older installers by its file only.
    const std::string cible = genre == AppelClient::Genre::Service    ? "service_mgr"
                              : e.generation == Generation::Firebird3 ? "employee"
                                                                      : CheminBaseExemple(e.repertoire);
    appel.connexion = std::string(HoteLocal) + "/" + std::to_string(e.port) + ":" + cible;
    Prendre(bloc, appel.attache);
    return true;
}

namespace {

bool AvecMotDePasse(OperationGsec operation)
{
    return operation == OperationGsec::Ajout || operation == OperationGsec::Modification;
}

// A spaced password for a 2.5 server, through the library: its services would cut it, as its gsec
// does, and a statement on the example database keeps it whole.
bool EspaceParSql(Execution& e, OperationGsec operation)
{
    return AvecMotDePasse(operation) && e.parBibliotheque && e.generation == Generation::Firebird2 &&
           e.motDePasseCompte.find(' ') != std::string::npos && SqlGardeLesEspaces(e.majeure, e.mineure) &&
           e.plateforme.Existe(CheminBaseExemple(e.repertoire));
}

}  // namespace

bool RefuserAvantLancement(Execution& e, const std::string& utilisateur, const std::string& motDePasse,
                           OperationGsec operation)
{
    const bool avecPw = AvecMotDePasse(operation);
    // A 2.x server's services cut it there too, as its gsec does (measured through the library).
    if (avecPw && CoupeMotDePasseALEspace(e.generation) && e.motDePasseCompte.find(' ') != std::string::npos &&
        !EspaceParSql(e, operation)) {
        e.suivi.Ajouter("  -- Mot de passe prévu inutilisable : rien n'est lancé");
        e.suivi.Ajouter("  -- Il contient un espace, que gsec de Firebird 1.5 à 2.5 ne transmet pas : choisissez-en "
                        "un sans espace");
        if (e.parBibliotheque && SqlGardeLesEspaces(e.majeure, e.mineure)) {
            e.suivi.Ajouter("  -- Firebird 2.5 le garde entier par SQL, sur sa base d'exemple, absente :");
            e.suivi.Ajouter("  -- " + CheminBaseExemple(e.repertoire));
        }
        return true;
    }
    // gsec reads a word that starts with "-" as a switch, and one that starts with "?" as a request
    // for its help, on its command line and, through the services, from its block alike (measured
    // on every generation, both routes: "invalid switch specified" and nothing made; for "?", an
    // addition that ends 0 having made nothing).
    if (avecPw && (e.motDePasseCompte.starts_with('-') || e.motDePasseCompte.starts_with('?'))) {
        e.suivi.Ajouter("  -- Mot de passe prévu inutilisable : rien n'est lancé");
        e.suivi.Ajouter(e.motDePasseCompte[0] == '-'
                            ? "  -- Il commence par un tiret, que gsec prend pour une option : choisissez-en un autre"
                            : "  -- Il commence par un point d'interrogation, que gsec prend pour une demande d'aide : "
                              "choisissez-en un autre");
        return true;
    }
    // gsec's main is narrow: its command line and environment reach it in the ANSI code page.
    const std::pair<const char*, const std::string*> valeurs[] = {
        {"Mot de passe prévu", &e.motDePasseCompte},
        {"Mot de passe administrateur", &motDePasse},
        {"Nom d'utilisateur", &utilisateur},
    };
    for (const auto& [quoi, valeur] : valeurs) {
        if (!e.plateforme.ExisteEnAnsi(*valeur)) {
            e.suivi.Ajouter("  -- " + std::string(quoi) + " inutilisable : rien n'est lancé");
            e.suivi.Ajouter("  -- Un de ses caractères manque à la page de code ANSI de Windows (" +
                            std::to_string(e.plateforme.PageCodeAnsi()) + "), la seule que Firebird reçoive");
            return true;
        }
    }
    // A login carries each value with one byte of length: a longer one could be added, never
    // proven. Refused before the first step, so that nothing is left half done.
    for (const auto& [quoi, valeur] : valeurs) {
        std::string octets;
        const EffaceurSecret effaceur{octets};
        e.plateforme.EnAnsi(*valeur, octets);
        if (octets.size() > TailleMaximaleConnexion) {
            e.suivi.Ajouter("  -- " + std::string(quoi) + " inutilisable : rien n'est lancé");
            e.suivi.Ajouter("  -- Il a " + std::to_string(octets.size()) +
                            " octets : une connexion à Firebird n'en transmet que 255");
            return true;
        }
    }
    return false;
}

bool Remplacer(Execution& e)
{
    if (e.conduite.AccepterRemplacement())
        return true;
    e.suivi.Ajouter("  -- L'utilisateur TALV garde son autre mot de passe : rien n'a été changé");
    e.suivi.Ajouter("  -- Pour lui donner le mot de passe prévu : " + e.conduite.CommentRemplacer());
    return false;
}

namespace {

// gsec's step as a statement on the example database, as this user: the password whole.
std::optional<unsigned long> AppelerSql(Execution& e, const std::string& utilisateur, const std::string& motDePasse,
                                        OperationGsec operation, const std::string& secret, Nature nature)
{
    e.suivi.Ajouter(std::string("  -- Le mot de passe prévu contient un espace : ") +
                    (operation == OperationGsec::Ajout ? "CREATE USER" : "ALTER USER") +
                    " le garde entier, sur la base d'exemple");
    AppelClient appel;
    if (!PreparerAppel(e, appel, AppelClient::Genre::Base, utilisateur, motDePasse))
        return CodeValeurRefusee;
    appel.instruction = InstructionUtilisateur(operation, NomCompte, secret);
    return Appeler(e, appel, nature);
}

}  // namespace

std::optional<unsigned long> LancerGsec(Execution& e, const std::string& utilisateur, const std::string& motDePasse,
                                        OperationGsec operation, Nature nature)
{
    if (RefuserAvantLancement(e, utilisateur, motDePasse, operation))
        return CodeValeurRefusee;
    if (e.parBibliotheque) {
        std::string secret;
        const EffaceurSecret effaceur{secret};
        // A 2.x client turns a login's password from the code page into UTF-8 before hashing it
        // (remote/interface.cpp, R2_5_9); its services and its SQL store the bytes given, as they are.
        if (e.generation == Generation::Firebird2)
            secret = e.motDePasseCompte;
        else
            e.plateforme.EnAnsi(e.motDePasseCompte, secret);
        if (EspaceParSql(e, operation))
            return AppelerSql(e, utilisateur, motDePasse, operation, secret, nature);
        // gsec's step through the services API: the same action on the account, as this user.
        AppelClient appel;
        if (!PreparerAppel(e, appel, AppelClient::Genre::Service, utilisateur, motDePasse))
            return CodeValeurRefusee;
        std::string compte;
        e.plateforme.EnAnsi(NomCompte, compte);
        std::optional<std::string> action = BlocAction(operation, compte, secret);
        if (!action) {
            e.suivi.Ajouter("  -- Mot de passe prévu inutilisable : rien n'est lancé");
            e.suivi.Ajouter("  -- La bibliothèque cliente ne le transmettrait pas tel quel");
            return CodeValeurRefusee;
        }
        const EffaceurSecret effaceurAction{*action};
        appel.action = *action;
        appel.lireUtilisateurs = operation == OperationGsec::Verification;
        return Appeler(e, appel, nature);
    }
    const Identification qui{utilisateur, ""};
    Lancement lancement = LancementOutil(
        e, CheminGsec(e.repertoire, e.fichier),
        ComposerParametresGsec(e.repertoire, e.fichier, qui, NomCompte, e.motDePasseCompte, operation), motDePasse);
    return Lancer(e, lancement, nature);
}

Issue ExecuterGsec(Execution& e, const std::string& utilisateur, const std::string& motDePasse,
                   OperationGsec operation, Nature nature)
{
    if (const std::optional<unsigned long> echec = LancerGsec(e, utilisateur, motDePasse, operation, nature))
        return {std::nullopt, *echec};
    return Attendre(e, nature);
}

Preuve DireConnexion(Execution& e, const FinOutil& fin, const VerdictConnexion& connexion, const char* ligneConnecte,
                     const char* ligneRefus)
{
    switch (connexion.genre) {
    case VerdictConnexion::Genre::Etablie:
        e.suivi.Ajouter(ligneConnecte);
        return {Preuve::Genre::Connecte};
    case VerdictConnexion::Genre::Refusee:
        e.suivi.Ajouter(ligneRefus);
        AjouterLignesGsec(e.suivi, fin);
        return {Preuve::Genre::Refuse};
    case VerdictConnexion::Genre::Indeterminee:
        break;
    }
    e.suivi.Ajouter(LigneVerificationEchouee(connexion.code));
    AjouterLignesGsec(e.suivi, fin);
    return {Preuve::Genre::Echec, connexion.code};
}

unsigned long CodeDeLaPreuve(const Preuve& preuve)
{
    switch (preuve.genre) {
    case Preuve::Genre::Connecte: return 0;
    case Preuve::Genre::Refuse: return CodeConnexionRefusee;
    case Preuve::Genre::Echec: break;
    }
    return preuve.code;
}

void AjouterLignesOutil(Suivi& suivi, const FinOutil& fin, const char* outil)
{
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
    return PrefixeVerificationImpossible + std::string("la commande a échoué (code ") + std::to_string(code) + ")";
}
