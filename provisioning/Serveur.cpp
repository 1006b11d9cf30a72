#include "provisioning/Serveur.h"

#include <algorithm>
#include <vector>

#include "provisioning/Installation.h"

namespace {

constexpr unsigned PortParDefaut = 3050;
constexpr const char* ServiceParDefaut = "gds_db";
// A service started this long ago that does not answer is not starting any more.
constexpr std::chrono::seconds DemarrageMaximal{60};

// The number the server reads, or 0 (not given) for anything else.
unsigned LirePort(const std::optional<std::string>& texte)
{
    if (!texte || texte->empty() || texte->size() > 5 || !std::all_of(texte->begin(), texte->end(), [](char c) {
            return c >= '0' && c <= '9';
        }))
        return 0;
    const unsigned port = static_cast<unsigned>(std::stoul(*texte));
    return port <= 65535 ? port : 0;
}

bool Commence(const std::string& nom, const char* prefixe)
{
    return Minuscules(nom).rfind(Minuscules(prefixe), 0) == 0;
}

// The service that runs the server itself, before its guardian, before any other.
const EtatService* Principal(const std::vector<EtatService>& services)
{
    for (const char* prefixe : {"FirebirdServer", "FirebirdGuardian", ""}) {
        for (const EtatService& service : services) {
            if (Commence(service.nom, prefixe))
                return &service;
        }
    }
    return nullptr;
}

// A service that has started, or is starting, less than a minute ago: the server it runs may
// still open its port. The one that may be awaited longest, and for how long.
struct Demarrage {
    const EtatService* service = nullptr;
    std::chrono::seconds reste{0};
};
Demarrage DemarrageEnCours(const std::vector<EtatService>& services)
{
    Demarrage demarrage;
    for (const EtatService& service : services) {
        std::chrono::seconds reste{0};
        if (service.genre == EtatService::Genre::EnDemarrage)
            reste = DemarrageMaximal;
        else if (service.genre == EtatService::Genre::Demarre && service.age && *service.age < DemarrageMaximal)
            reste = DemarrageMaximal - *service.age;
        if (reste > demarrage.reste)
            demarrage = {&service, reste};
    }
    return demarrage;
}

// Each probe of the port waits this long at most for an address that does not answer; the last
// one of a wait, at least the shorter time; a nap between two lasts this long.
constexpr std::chrono::milliseconds DelaiSonde{2000};
constexpr std::chrono::milliseconds DerniereSonde{200};
constexpr std::chrono::milliseconds UnPas{1000};

// The port probed, the window answering meanwhile; nothing when the operator quit.
std::optional<bool> Sonder(Execution& e, unsigned port, std::chrono::milliseconds delai)
{
    return e.plateforme.Ecoute(port, delai, [&e] { return e.conduite.Patienter(std::chrono::milliseconds(0)); });
}

// The operator quit while the server was awaited.
unsigned long Abandon(Execution& e)
{
    e.abandonnee = true;
    return CodeServeurInjoignable;
}

// The server's service as it stands, and what the operator can do about it.
std::string Etat(const std::vector<EtatService>& services)
{
    const EtatService* service = Principal(services);
    if (!service)
        return "  -- Cette installation n'a pas de service Windows : démarrez son serveur, puis relancez";
    const std::string nom = "  -- Le service " + service->nom;
    switch (service->genre) {
    case EtatService::Genre::Arrete: return nom + " est arrêté : démarrez-le, puis relancez";
    case EtatService::Genre::EnDemarrage: return nom + " démarre encore : relancez dans quelques minutes";
    case EtatService::Genre::Demarre: return nom + " est démarré : redémarrez-le, puis relancez";
    case EtatService::Genre::EnArret: return nom + " s'arrête : démarrez-le, puis relancez";
    case EtatService::Genre::Autre: break;
    }
    return nom + " est suspendu : reprenez-le, puis relancez";
}

// A process of the installation's services, or a program of its folder.
bool DeLInstallation(const Ecouteur& ecouteur, const std::vector<EtatService>& services, const std::string& repertoire)
{
    return std::any_of(services.begin(), services.end(),
                       [&](const EtatService& service) { return service.processus && service.processus == ecouteur.processus; }) ||
           (!ecouteur.programme.empty() && DansLeDossier(ecouteur.programme, repertoire));
}

// The login that follows gives whatever answers SYSDBA's password, or a proof of it: every
// program that listens where localhost leads must be the installation's server.
std::optional<unsigned long> VerifierEcouteurs(Execution& e, const std::string& surLePort)
{
    const std::vector<EtatService> services = e.plateforme.ServicesDe(e.repertoire);
    const std::optional<std::vector<Ecouteur>> ecouteurs = e.plateforme.EcouteursDu(e.port);
    if (!ecouteurs || ecouteurs->empty()) {
        e.suivi.Ajouter("  -- Le programme qui écoute" + surLePort + " ne peut être identifié : rien ne lui est envoyé");
        return CodeEcouteurEtranger;
    }
    bool innomme = false;
    for (const Ecouteur& ecouteur : *ecouteurs) {
        if (!ecouteur.processus) {
            innomme = true;
            continue;
        }
        if (DeLInstallation(ecouteur, services, e.repertoire))
            continue;
        e.suivi.Ajouter("  -- Un programme étranger à cette installation écoute" + surLePort + " : rien ne lui est envoyé");
        e.suivi.Ajouter("  -- Ce programme est : " + (ecouteur.programme.empty()
                                                          ? "le processus " + std::to_string(*ecouteur.processus)
                                                          : ecouteur.programme));
        e.suivi.Ajouter("  -- Arrêtez-le, démarrez le serveur Firebird de cette installation, puis relancez");
        return CodeEcouteurEtranger;
    }
    if (innomme)
        e.suivi.Ajouter("  -- Le système ne nomme pas le programme qui écoute sur ce port : il n'est pas vérifié");
    return std::nullopt;
}

// The server answers: it is said, then what listens is checked.
std::optional<unsigned long> Repond(Execution& e, const std::string& surLePort)
{
    e.suivi.Ajouter("  -- Le serveur Firebird répond" + surLePort);
    return VerifierEcouteurs(e, surLePort);
}

}  // namespace

std::optional<unsigned> PortDuServeur(Plateforme& plateforme, const ReglagesClient& client)
{
    if (const unsigned port = LirePort(client.remoteServicePort))
        return port;
    const std::string nom = client.remoteServiceName.value_or(ServiceParDefaut);
    if (const std::optional<unsigned> port = plateforme.PortDuService(nom))
        return port;
    if (Minuscules(nom) == ServiceParDefaut)
        return PortParDefaut;
    return std::nullopt;
}

AccesFichiers AccesFichiersDe(Plateforme& plateforme)
{
    return {[&plateforme](const std::string& chemin) { return plateforme.LireFichier(chemin); },
            [&plateforme](const std::string& repertoire, const std::string& motif) {
                return plateforme.ListerFichiers(repertoire, motif);
            }};
}

std::optional<unsigned> PortDeLInstallation(Plateforme& plateforme, const std::string& repertoire)
{
    // The major version only changes the authentication's defaults.
    return PortDuServeur(plateforme, LireFirebirdConf(repertoire, 0, AccesFichiersDe(plateforme)).client);
}

std::string LignesReglagesClient(const ReglagesClient& client)
{
    std::string lignes;
    if (client.remoteServicePort)
        lignes += "RemoteServicePort = " + *client.remoteServicePort + "\r\n";
    if (client.remoteServiceName)
        lignes += "RemoteServiceName = " + *client.remoteServiceName + "\r\n";
    return lignes;
}

std::optional<unsigned long> JoindreServeur(Execution& e)
{
    const std::optional<unsigned> port = PortDuServeur(e.plateforme, e.client);
    if (!port) {
        e.suivi.Ajouter("  -- Le serveur Firebird ne répond pas : son port est inconnu");
        e.suivi.Ajouter("  -- Le paramètre RemoteServiceName de firebird.conf nomme un service inconnu de Windows : " +
                        *e.client.remoteServiceName);
        return CodeServeurInjoignable;
    }
    e.port = *port;
    const std::string surLePort = " sur le port " + std::to_string(*port);
    const std::optional<bool> repond = Sonder(e, *port, DelaiSonde);
    if (!repond)
        return Abandon(e);
    if (*repond)
        return Repond(e, surLePort);
    std::vector<EtatService> services = e.plateforme.ServicesDe(e.repertoire);
    if (const Demarrage demarrage = DemarrageEnCours(services); demarrage.service) {
        const bool enDemarrage = demarrage.service->genre == EtatService::Genre::EnDemarrage;
        e.suivi.Ajouter("  -- Le serveur Firebird ne répond pas encore" + surLePort);
        e.suivi.Ajouter("  -- Le service " + demarrage.service->nom + (enDemarrage ? " démarre" : " vient de démarrer") +
                        " : attente de " + std::to_string(demarrage.reste.count()) + " s au plus");
        // The time announced, by the clock, naps and probes included: a nap of a second at most,
        // then a probe of what is left (a last short one at the end).
        const std::chrono::milliseconds echeance = e.plateforme.Horloge() + demarrage.reste;
        while (e.plateforme.Horloge() < echeance) {
            if (!e.conduite.Patienter(std::min<std::chrono::milliseconds>(UnPas, echeance - e.plateforme.Horloge())))
                return Abandon(e);
            const std::optional<bool> maintenant =
                Sonder(e, *port, std::clamp<std::chrono::milliseconds>(echeance - e.plateforme.Horloge(),
                                                                       DerniereSonde, DelaiSonde));
            if (!maintenant)
                return Abandon(e);
            if (*maintenant)
                return Repond(e, surLePort);
        }
        services = e.plateforme.ServicesDe(e.repertoire);
    }
    e.suivi.Ajouter("  -- Le serveur Firebird ne répond pas" + surLePort);
    e.suivi.Ajouter(Etat(services));
    return CodeServeurInjoignable;
}
