/*
 * Runs the single steps of a configuration, either by starting a tool or by calling the client
 * library, and turns what comes back into log lines and exit codes. Starting and waiting are
 * separate: Lancer or Appeler starts a step, Attendre waits for its end, and Executer and
 * ExecuterGsec chain the two. The steps share one Execution, whose voie decides how gsec's work is
 * carried out. Copies of passwords are wiped as each function ends, or with the Execution itself.
 */
#include "provisioning/Execution.h"

#include <utility>

#include "provisioning/ClientFirebird.h"
#include "provisioning/Installation.h"
#include "provisioning/Serveur.h"
#include "provisioning/Voie.h"

// A run begins on the tools' path. ChargerBibliotheque does not change voie; it only answers
// whether the library can be used.
Execution::Execution(Plateforme& p, Conduite& c, Suivi& s, const ReglagesDonnes& d)
    : plateforme(p), conduite(c), suivi(s), donnes(d), voie(VoieDesOutils())
{
}

// These two passwords serve several steps and live as long as the run, so no guard inside a
// function can wipe them.
Execution::~Execution()
{
    EffacerSecret(identification.motDePasse);
    EffacerSecret(motDePasseCompte);
}

namespace {

// A tool's name as its lines are named: its file's name, without folder nor ".exe".
std::string NomOutil(const std::string& programme)
{
    // Without a backslash rfind gives npos, and adding 1 wraps to 0: a bare name is kept whole.
    // C:\FB\bin\GSEC.EXE becomes gsec.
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

// Returns nothing once the tool has started, otherwise the exit code, with the reason already
// logged.
std::optional<unsigned long> Lancer(Execution& e, Lancement& lancement, Nature nature)
{
    // The guards empty these fields whether or not the start succeeds, so a Lancement serves once
    // and must be built again for another try.
    const EffaceurSecret effaceurParametres{lancement.parametres};
    const EffaceurSecret effaceurSecret{lancement.iscPassword};
    const EffaceurSecret effaceurEntree{lancement.entree};
    // Set before the attempt, so a step that failed to start counts too.
    e.etapeFaite = true;
    if (const std::optional<std::string> erreur = e.plateforme.Lancer(lancement)) {
        DireLancementImpossible(e, nature, *erreur);
        return CodeLancementImpossible;
    }
    return std::nullopt;
}

// The nature picks the wording, so that a check that could not be made does not read like a failed
// change.
void DireLancementImpossible(Execution& e, Nature nature, const std::string& pourquoi)
{
    e.suivi.Ajouter((nature == Nature::Verification ? PrefixeVerificationImpossible
                                                    : "  -- Impossible d'exécuter la commande : ") +
                    pourquoi);
}

// Gives either the tool's end with code 0, or no end and the exit code to stop with. Code 0
// therefore says only that the tool ended: its own verdict is still to be read from fin.
Issue Attendre(Execution& e, Nature nature, const char* outil)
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
            AjouterLignesOutil(e.suivi, attente.fin, outil);
            return {std::nullopt, CodeServeurInjoignable};
        }
        return {std::move(attente.fin), 0};
    case Attente::Genre::DelaiDepasse:
        // The five minutes are only text here: the wait itself belongs to AttendreOutil, and the
        // two must agree.
        e.suivi.Ajouter(nature == Nature::Verification
                            ? PrefixeVerificationImpossible + std::string("la commande ne s'est pas terminée en 5 minutes")
                            : "  -- La commande ne s'est pas terminée en 5 minutes");
        break;
    case Attente::Genre::Abandonnee:
        // Nothing is logged for an abandoned wait, and it shares the exit code of the timeout:
        // this flag is what tells them apart.
        e.abandonnee = true;
        break;
    }
    return {std::nullopt, CodeOutilSansFin};
}

Issue Executer(Execution& e, Lancement& lancement, Nature nature)
{
    if (const std::optional<unsigned long> echec = Lancer(e, lancement, nature))
        return {std::nullopt, *echec};
    // Lancer wipes the parameters, the password and the input but leaves programme, so the name
    // can still be read. The temporary string lives until Attendre returns.
    return Attendre(e, nature, NomOutil(lancement.programme).c_str());
}

// False is not a failure of the run: it means the tools must do the steps. Each way out logs its
// reason first, so the caller has nothing to add.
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
    // A file that cannot be read and one whose header does not tell its width end here alike.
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

// The library's counterpart of Lancer, with the same contract: etapeFaite is set first, the blocks
// that may carry a password are wiped on the way out, and the caller goes on to Attendre only when
// nothing is returned.
std::optional<unsigned long> Appeler(Execution& e, AppelClient& appel, Nature nature)
{
    const EffaceurSecret effaceurAttache{appel.attache};
    const EffaceurSecret effaceurAction{appel.action};
    const EffaceurSecret effaceurInstruction{appel.instruction};
    e.etapeFaite = true;
    if (const std::optional<std::string> erreur = e.plateforme.Appeler(appel)) {
        DireLancementImpossible(e, nature, *erreur);
        return CodeLancementImpossible;
    }
    return std::nullopt;
}

// Fills in the kind, the connection string and the attachment block; the action or the instruction
// is left to the caller. On false the reason is logged and the call must not be made.
bool PreparerAppel(Execution& e, AppelClient& appel, AppelClient::Genre genre, const std::string& utilisateur,
                   const std::string& motDePasse, const std::string& reglages)
{
    // In the ANSI code page, as gsec and isql would send them.
    std::string nom;
    // The converted password is one more copy in memory, so it gets a guard of its own, set before
    // the conversion fills it.
    std::string secret;
    const EffaceurSecret effaceur{secret};
    e.plateforme.EnAnsi(utilisateur, nom);
    e.plateforme.EnAnsi(motDePasse, secret);
    // Empty reglages stand for the run's own, e.reglagesAttache.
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
    // The form is host/port:target. On port 3050, the example database of a Firebird 3 server ends
    // in /3050:employee, and the service manager in /3050:service_mgr.
    appel.connexion = std::string(HoteLocal) + "/" + std::to_string(e.port) + ":" + cible;
    Prendre(bloc, appel.attache);
    return true;
}

// Asks before an existing account's password is changed. On false the log already says that
// nothing changed and how to do it later, so the caller only has to stop.
bool Remplacer(Execution& e)
{
    if (e.conduite.AccepterRemplacement())
        return true;
    e.suivi.Ajouter("  -- L'utilisateur TALV garde son autre mot de passe : rien n'a été changé");
    e.suivi.Ajouter("  -- Pour lui donner le mot de passe prévu : " + e.conduite.CommentRemplacer());
    return false;
}

std::optional<unsigned long> LancerGsec(Execution& e, const std::string& utilisateur, const std::string& motDePasse,
                                        OperationGsec operation, Nature nature)
{
    // Checked before the path is chosen, so the tools and the library refuse the same values.
    if (RefuserAvantLancement(e, utilisateur, motDePasse, operation))
        return CodeValeurRefusee;
    return e.voie->LancerGsec(e, utilisateur, motDePasse, operation, nature);
}

Issue ExecuterGsec(Execution& e, const std::string& utilisateur, const std::string& motDePasse,
                   OperationGsec operation, Nature nature)
{
    if (const std::optional<unsigned long> echec = LancerGsec(e, utilisateur, motDePasse, operation, nature))
        return {std::nullopt, *echec};
    // The name is given outright, since there is no Lancement here to take it from.
    return Attendre(e, nature, "gsec");
}

// Logs the outcome of a login attempt and reduces it to a Preuve. The tool's own lines are added
// only when the login was not established, to show why.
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
    // Only the undetermined case gets here. It is kept apart from a refusal because it says
    // nothing about the password, and it carries its code along.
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
    // A failed check keeps the code found by DireConnexion, so the exit code still tells its
    // cause.
    return preuve.code;
}

