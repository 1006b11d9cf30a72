#include "provisioning/Recherche.h"

#include "provisioning/Droits.h"
#include "provisioning/Installation.h"
#include "provisioning/Instances.h"
#include "provisioning/Serveur.h"
#include "provisioning/Voie.h"

namespace {

// The installation's gsec generation, from its version resource or its security database.
void LireGeneration(Execution& e)
{
    const std::optional<VersionProgramme> version = e.plateforme.LireVersion(CheminGsec(e.repertoire, e.fichier));
    e.generation = GenerationGsec(version, e.fichier);
    e.majeure = version ? version->majeure : 0;
    e.mineure = version ? version->mineure : 0;
}

// The installation's firebird.conf: where its clients reach the server and, from Firebird 3,
// which clients the server admits. Clients older than 3 log in only through Legacy_Auth, and find
// only the accounts of Legacy_UserManager.
void LireReglagesServeur(Execution& e)
{
    const LectureFirebirdConf lecture = LireFirebirdConf(e.repertoire, e.majeure, AccesFichiersDe(e.plateforme));
    e.client = lecture.client;
    e.reglagesAttache = ReglagesAttacheAdministrateur(lecture.reglages, e.generation == Generation::Firebird3);
    if (e.generation != Generation::Firebird3)
        return;
    e.suivi.Ajouter("Détermination des clients admis par le serveur");
    if (!lecture.present)
        e.suivi.Ajouter("  -- firebird.conf introuvable : le serveur prend ses paramètres par défaut");
    for (const std::string& remarque : lecture.remarques)
        e.suivi.Ajouter(remarque);
    e.anciensClientsAdmis = AdmetAnciensClients(lecture.reglages);
    e.placeLegacy = PlaceLegacyUserManager(lecture.reglages);
    e.suivi.Ajouter(e.anciensClientsAdmis ? "  -- Le serveur admet aussi les clients antérieurs à Firebird 3 (Legacy_Auth)"
                                          : "  -- Le serveur n'admet que les clients de Firebird 3 et plus");
}

// The route: the installation's client library wherever it can do the steps, so that no password
// goes on a command line; gsec.exe and isql.exe otherwise. Nothing, or the exit code of why
// neither can (1004).
std::optional<unsigned long> ChoisirVoie(Execution& e)
{
    // The 5.0 client is refused by Firebird 1.5's server, and one of those refusals stopped it
    // (measured).
    bool parBibliotheque = false;
    if (e.generation == Generation::Firebird15)
        e.suivi.Ajouter("  -- La bibliothèque cliente ne gère pas les utilisateurs de Firebird 1.5 : gsec.exe fait les étapes");
    else
        parBibliotheque = ChargerBibliotheque(e);
    if (parBibliotheque) {
        e.voie = VoieDeLaBibliotheque();
        return std::nullopt;
    }
    if (e.plateforme.Existe(CheminGsec(e.repertoire, e.fichier)))
        return std::nullopt;
    e.suivi.Ajouter("  -- gsec.exe est absent de l'installation : rien n'est lancé");
    if (e.generation == Generation::Firebird15)
        e.suivi.Ajouter("  -- Réinstallez les outils d'administration de Firebird");
    return CodeLancementImpossible;
}

// The installation: the service's that /instance names, or the registry's, with the other servers
// the machine has, so that the operator can choose one. None is chosen for the operator.
std::optional<unsigned long> TrouverRepertoire(Execution& e)
{
    if (e.instance)
        return RepertoireDeLInstance(e, *e.instance);
    e.repertoire = LireRepertoireFirebird(e.plateforme);
    if (e.repertoire.empty()) {
        e.suivi.Ajouter("  -- Impossible de déterminer du répertoire d'installation de Firebird");
        DireAutresServeurs(e);
        return CodePasDInstallation;
    }
    e.suivi.Ajouter("  -- Firebird est installé dans : " + e.repertoire);
    DireAutresServeurs(e);
    return std::nullopt;
}

}  // namespace

std::optional<unsigned long> Rechercher(Execution& e)
{
    e.suivi.Effacer();
    e.suivi.Ajouter("Détermination du répertoire d'installation de Firebird");
    if (const std::optional<unsigned long> code = TrouverRepertoire(e))
        return code;

    e.suivi.Ajouter("Détermination de la version du fichier sécurité");
    e.fichier = ChoisirFichierSecurite(e.plateforme, e.repertoire);
    if (e.fichier.empty()) {
        e.suivi.Ajouter("  -- Impossible de déterminer la version du fichier sécurité");
        return CodePasDeFichierSecurite;
    }
    e.suivi.Ajouter("  -- Le fichier sécurité est : " + e.fichier);
    LireGeneration(e);
    LireReglagesServeur(e);
    e.suivi.Ajouter("Connexion au serveur Firebird");
    if (const std::optional<unsigned long> code = VerifierCodeDeLInstallation(e))
        return code;
    if (const std::optional<unsigned long> code = ChoisirVoie(e))
        return code;
    return JoindreServeur(e);
}
