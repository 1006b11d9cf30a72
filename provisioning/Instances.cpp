/*
 * Works out which Firebird installation a Windows service runs, by testing the words of its
 * command line against the files present. LireCommandeService does the reading and sorts the
 * outcome into a genre; it reaches the machine only through the existe callback.
 * RepertoireDeLInstance looks up one service and fills e.repertoire when the reading succeeds,
 * while DireAutresServeurs goes through the services sharing the prefix and logs those that belong
 * elsewhere. That filter depends on e.repertoire, so the moment of the call matters.
 */
#include "provisioning/Instances.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "provisioning/Installation.h"
#include "provisioning/Recherche.h"
#include "provisioning/Serveur.h"

namespace {

std::string NomDeFichier(const std::string& chemin)
{
    // Without a backslash, rfind gives npos and adding 1 wraps to 0, so the whole text comes back.
    return chemin.substr(chemin.rfind('\\') + 1);
}

// A full path: a drive's (C:\) or a share's (\\server\share).
bool Absolu(const std::string& chemin)
{
    // The size test leaves out a bare drive root; the cast keeps isalpha defined for bytes above
    // 127, which UTF-8 paths can hold.
    return (chemin.size() > 3 && std::isalpha(static_cast<unsigned char>(chemin[0])) && chemin[1] == ':' &&
            chemin[2] == '\\') ||
           chemin.rfind("\\\\", 0) == 0;
}

// The unquoted line's programs: each run of words in turn, as CreateProcess tries them, and every
// one that names a file.
std::vector<std::string> ProgrammesSansGuillemets(const std::string& commande,
                                                  const std::function<bool(const std::string&)>& existe)
{
    std::vector<std::string> trouves;
    // For D:\Firebird 2.0\bin\fbserver.exe -s, the runs tried are D:\Firebird, then the path up to
    // .exe, then the whole text. The last round has fin at npos and must return before the loop
    // steps, since npos + 1 would restart the search at 0.
    for (size_t fin = commande.find(' '); ; fin = commande.find(' ', fin + 1)) {
        const std::string essai = commande.substr(0, fin);
        if (existe(essai))
            trouves.push_back(essai);
        else if (NomDeFichier(essai).find('.') == std::string::npos && existe(essai + ".exe"))
            trouves.push_back(essai + ".exe");
        if (fin == std::string::npos)
            return trouves;
    }
}

std::string SansBarreFinale(std::string chemin)
{
    while (!chemin.empty() && chemin.back() == '\\')
        chemin.pop_back();
    return Minuscules(chemin);
}

// The service is the installation's own: it names that installation, or its program lies there.
bool DeLInstallation(const CommandeService& lue, const std::string& repertoire)
{
    // racine is filled for this genre alone; the others have at best a program path to compare.
    if (lue.genre == CommandeService::Genre::Installation)
        return SansBarreFinale(lue.racine) == SansBarreFinale(repertoire);
    return DansLeDossier(lue.programme, repertoire);
}

// The name as the operator types it after /instance.
std::string Cite(const std::string& instance)
{
    // DecouperArguments splits at blanks, so an instance named Compta 2 must be shown in quotes to
    // be retyped as one argument.
    return instance.find(' ') == std::string::npos ? instance : '"' + instance + '"';
}

std::function<bool(const std::string&)> Existe(Plateforme& plateforme)
{
    // The lambda keeps a reference, so the platform must outlive the function returned.
    return [&plateforme](const std::string& chemin) { return plateforme.Existe(chemin); };
}

}  // namespace

size_t DireAutresServeurs(Execution& e)
{
    const size_t prefixe = std::strlen(PrefixeServiceServeur);
    size_t dits = 0;
    for (const ServiceInstalle& service : e.plateforme.ServicesNommes(PrefixeServiceServeur)) {
        // One named FirebirdServer alone cannot be chosen.
        if (service.nom.size() == prefixe)
            continue;
        const CommandeService lue = LireCommandeService(service.commande, Existe(e.plateforme));
        if (!e.repertoire.empty() && DeLInstallation(lue, e.repertoire))
            continue;
        const std::optional<unsigned> port = lue.genre == CommandeService::Genre::Installation
                                                 ? PortDeLInstallation(e.plateforme, lue.racine)
                                                 : std::nullopt;
        // The lookup ignores case, so the prefix is cut off by its length and not by matching its
        // text.
        const std::string instance = service.nom.substr(prefixe);
        e.suivi.Ajouter(std::string(e.repertoire.empty() ? "  -- Serveur" : "  -- Autre serveur") +
                        " Firebird : l'instance " + instance +
                        (port ? ", port " + std::to_string(*port) : ", port inconnu") + " ; pour la prendre : /instance " +
                        Cite(instance));
        ++dits;
    }
    return dits;
}

CommandeService LireCommandeService(const std::string& commande, const std::function<bool(const std::string&)>& existe)
{
    // genre starts as Illisible, so a return below that sets no genre reports an unreadable
    // command.
    CommandeService lue;
    const size_t debut = commande.find_first_not_of(' ');
    if (debut == std::string::npos)
        return lue;
    if (commande[debut] == '"') {
        const size_t fin = commande.find('"', debut + 1);
        if (fin == std::string::npos)
            return lue;
        lue.programme = commande.substr(debut + 1, fin - debut - 1);
        if (!Absolu(lue.programme))
            return lue;
        if (!existe(lue.programme)) {
            lue.genre = CommandeService::Genre::Absent;
            return lue;
        }
    } else {
        const std::vector<std::string> programmes = ProgrammesSansGuillemets(commande.substr(debut), existe);
        if (programmes.empty()) {
            // No run named a file: a line that starts like a full path means the program is gone,
            // another cannot be read. programme stays empty here, unlike in the quoted branch.
            lue.genre = Absolu(commande.substr(debut)) ? CommandeService::Genre::Absent : CommandeService::Genre::Illisible;
            return lue;
        }
        lue.programme = programmes.front();
        if (!Absolu(lue.programme))
            return lue;
        // Windows runs the shortest; a longer one there too is the one meant, and the shorter one
        // may have been planted (D:\Firebird.exe before D:\Firebird 2.0\bin\fbserver.exe).
        if (programmes.size() > 1) {
            lue.genre = CommandeService::Genre::Ambigu;
            lue.autre = programmes[1];
            return lue;
        }
    }
    const std::string nom = Minuscules(NomDeFichier(lue.programme));
    if (nom != "firebird.exe" && nom != "fbserver.exe" && nom != "fb_inet_server.exe" && nom != "fbguard.exe") {
        lue.genre = CommandeService::Genre::AutreProgramme;
        return lue;
    }
    // 1.5 to 2.5 keep their programs in bin, under the installation directory.
    lue.racine = DossierParent(lue.programme);
    // C:\Firebird\bin\fbserver.exe gives C:\Firebird\bin, then C:\Firebird. firebird.exe is exempt
    // because its own folder is the root, even one called bin.
    if (nom != "firebird.exe" && Minuscules(NomDeFichier(lue.racine)) == "bin")
        lue.racine = DossierParent(lue.racine);
    lue.genre = CommandeService::Genre::Installation;
    return lue;
}

std::optional<unsigned long> RepertoireDeLInstance(Execution& e, const std::string& instance)
{
    const std::string nom = PrefixeServiceServeur + instance;
    const std::optional<ServiceInstalle> service = e.plateforme.ServiceNomme(nom);
    if (!service) {
        e.suivi.Ajouter("  -- Aucun service Windows ne s'appelle " + nom + " : rien n'est lancé");
        // e.repertoire is not yet written at this point, so the value the caller left there
        // decides which services are listed.
        if (DireAutresServeurs(e) == 0)
            e.suivi.Ajouter("  -- Aucun serveur Firebird n'est installé comme service Windows sur cette machine");
        return CodePasDInstallation;
    }
    const CommandeService lue = LireCommandeService(service->commande, Existe(e.plateforme));
    // There is no default: a genre added without its own case would go on to use racine, which
    // only Installation fills.
    switch (lue.genre) {
    case CommandeService::Genre::Installation: break;
    case CommandeService::Genre::Illisible:
        e.suivi.Ajouter("  -- La commande du service " + service->nom + " est illisible : " + service->commande);
        return CodePasDInstallation;
    case CommandeService::Genre::Absent:
        e.suivi.Ajouter("  -- Le programme du service " + service->nom + " est absent : " + service->commande);
        return CodePasDInstallation;
    case CommandeService::Genre::AutreProgramme:
        e.suivi.Ajouter("  -- Le service " + service->nom + " ne lance pas un serveur Firebird : " + lue.programme);
        return CodePasDInstallation;
    case CommandeService::Genre::Ambigu:
        e.suivi.Ajouter("  -- La commande du service " + service->nom +
                        ", sans guillemets, nomme deux programmes : rien n'est lancé");
        e.suivi.Ajouter("  -- Windows lance : " + lue.programme);
        e.suivi.Ajouter("  -- Et non : " + lue.autre);
        return CodePasDInstallation;
    }
    e.repertoire = lue.racine;
    e.suivi.Ajouter("  -- Firebird est installé dans : " + e.repertoire);
    e.suivi.Ajouter("  -- C'est l'installation du service " + service->nom + " (/instance " + Cite(instance) + ")");
    return std::nullopt;
}
