#include "Recherche.h"

#include "ClientFirebird.h"
#include "Installation.h"
#include "Serveur.h"

namespace {

// The installation's gsec generation, from its version resource or its security database.
void LireGeneration(Execution& e)
{
    const std::optional<VersionProgramme> version = e.plateforme.LireVersion(CheminGsec(e.repertoire, e.fichier));
    e.generation = GenerationGsec(version, e.fichier);
    e.majeure = version ? version->majeure : 0;
}

// The installation's firebird.conf: where its clients reach the server and, from Firebird 3,
// which clients the server admits. Clients older than 3 log in only through Legacy_Auth, and find
// only the accounts of Legacy_UserManager.
void LireReglagesServeur(Execution& e)
{
    Plateforme& plateforme = e.plateforme;
    const AccesFichiers acces{
        [&](const std::string& chemin) { return plateforme.LireFichier(chemin); },
        [&](const std::string& repertoire, const std::string& motif) { return plateforme.ListerFichiers(repertoire, motif); }};
    const LectureFirebirdConf lecture = LireFirebirdConf(e.repertoire, e.majeure, acces);
    e.client = lecture.client;
    if (e.generation != Generation::Firebird3)
        return;
    e.suivi.Ajouter("Détermination des clients admis par le serveur");
    if (!lecture.present)
        e.suivi.Ajouter("  -- firebird.conf introuvable : le serveur prend ses réglages par défaut");
    for (const std::string& remarque : lecture.remarques)
        e.suivi.Ajouter(remarque);
    e.anciensClientsAdmis = AdmetAnciensClients(lecture.reglages);
    e.placeLegacy = PlaceLegacyUserManager(lecture.reglages);
    e.suivi.Ajouter(e.anciensClientsAdmis ? "  -- Le serveur admet aussi les clients antérieurs à Firebird 3 (Legacy_Auth)"
                                          : "  -- Le serveur n'admet que les clients de Firebird 3 et plus");
}

// The installation's client library loaded: nothing, or the exit code of why not (1004).
std::optional<unsigned long> ChargerClient(Execution& e, const char* outil)
{
    // The 5.0 client refuses Firebird 1.5's server, and one of those refusals stopped it (measured).
    if (e.generation == Generation::Firebird15) {
        e.suivi.Ajouter("  -- " + std::string(outil) + " est absent de l'installation, et la bibliothèque cliente ne "
                        "gère pas les utilisateurs de Firebird 1.5 : rien n'est lancé");
        return CodeLancementImpossible;
    }
    const std::string chemin = CheminClient(e.plateforme, e.repertoire, e.fichier);
    e.suivi.Ajouter("  -- " + std::string(outil) + " est absent de l'installation : sa bibliothèque cliente " + chemin +
                    " est employée à sa place");
    if (const std::optional<std::string> erreur = e.plateforme.ChargerClient(chemin, e.repertoire)) {
        e.suivi.Ajouter("  -- Impossible de charger la bibliothèque cliente : " + *erreur);
        return CodeLancementImpossible;
    }
    return std::nullopt;
}

// Where gsec.exe, or isql.exe for the steps that need it, is absent, the installation's client
// library does their steps: nothing, or the exit code of why it cannot.
std::optional<unsigned long> ChoisirVoie(Execution& e)
{
    e.sansGsec = !e.plateforme.Existe(CheminGsec(e.repertoire, e.fichier));
    const bool isqlNecessaire = e.anciensClientsAdmis && e.placeLegacy == PlaceGestionnaireLegacy::Suivant;
    e.sansIsql = isqlNecessaire && !e.plateforme.Existe(CheminIsql(e.repertoire));
    if (e.sansGsec)
        return ChargerClient(e, "gsec.exe");
    if (e.sansIsql)
        return ChargerClient(e, "isql.exe");
    return std::nullopt;
}

}  // namespace

std::optional<unsigned long> Rechercher(Execution& e)
{
    e.suivi.Effacer();
    e.suivi.Ajouter("Détermination du répertoire d'installation de Firebird");
    e.repertoire = LireRepertoireFirebird(e.plateforme);
    if (e.repertoire.empty()) {
        e.suivi.Ajouter("  -- Impossible de déterminer du répertoire d'installation de Firebird");
        return CodePasDInstallation;
    }
    e.suivi.Ajouter("  -- Firebird est installé dans : " + e.repertoire);

    e.suivi.Ajouter("Détermination de la version du fichier sécurité");
    e.fichier = ChoisirFichierSecurite(e.plateforme, e.repertoire);
    if (e.fichier.empty()) {
        e.suivi.Ajouter("  -- Impossible de déterminer la version du fichier sécurité");
        return CodePasDeFichierSecurite;
    }
    e.suivi.Ajouter("  -- Le fichier sécurité est : " + e.fichier);
    LireGeneration(e);
    LireReglagesServeur(e);
    if (const std::optional<unsigned long> code = ChoisirVoie(e))
        return code;
    return JoindreServeur(e);
}
