/*
 * Refuses to let a run with raised rights use an installation that other accounts can change.
 * VerifierCodeDeLInstallation takes the paths from CodeDeLInstallation, reads each one's owner and
 * access list, and has EcrivainDe look for a writer. The first path that fails ends the check with
 * its log lines and an exit code, so it has to run before anything is loaded or started.
 */
#include "provisioning/Droits.h"

#include <algorithm>
#include <vector>

#include "provisioning/ClientFirebird.h"
#include "provisioning/CommandeGsec.h"
#include "provisioning/Installation.h"

namespace {

// What lets one change a file's bytes, a folder's entries, the object itself or its access list:
// write or add a file, append or add a folder, delete a child, delete, WRITE_DAC, WRITE_OWNER,
// GENERIC_ALL, GENERIC_WRITE, MAXIMUM_ALLOWED.
constexpr unsigned long DroitsDEcriture = 0x2 | 0x4 | 0x40 | 0x10000 | 0x40000 | 0x80000 | 0x10000000 | 0x40000000 |
                                          0x02000000;

// SIDs are the same on every language of Windows, unlike account names, and icacls takes them
// after an asterisk.
constexpr const char* Systeme = "S-1-5-18";
constexpr const char* Administrateurs = "S-1-5-32-544";
constexpr const char* TrustedInstaller = "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
// Stands for whoever creates an object below: only on an inherit-only entry.
constexpr const char* CreateurProprietaire = "S-1-3-0";

// The SIDs are compared as text, without looking into groups: a file owned by an administrator's
// personal account is still reported.
bool DeConfiance(const std::string& sid)
{
    return sid == Systeme || sid == Administrateurs || sid == TrustedInstaller;
}

// What the run would load or start, in order, each once: the folders from the root down, each
// code file, and the DLLs of the folders that hold one.
std::vector<std::string> CodeDeLInstallation(Execution& e)
{
    std::vector<std::string> chemins;
    const auto ajouter = [&chemins](const std::string& chemin) {
        if (std::find(chemins.begin(), chemins.end(), chemin) == chemins.end())
            chemins.push_back(chemin);
    };
    const auto ajouterDossier = [&](const std::string& dossier) {
        std::string chemin = e.repertoire;
        ajouter(chemin);
        if (DansLeDossier(dossier, e.repertoire)) {
            // The extra 1 skips the separator, unless the root already ends with one. With root
            // C:\FB and folder C:\FB\bin\x, the rest is bin\x, and the loop adds C:\FB\bin, then
            // C:\FB\bin\x.
            const std::string suite = dossier.substr(e.repertoire.size() + (e.repertoire.back() == '\\' ? 0 : 1));
            for (size_t debut = 0; debut < suite.size();) {
                // Without a further backslash, find gives npos and min brings it back to the end,
                // so the last piece is taken whole and the loop stops.
                const size_t fin = std::min(suite.find('\\', debut), suite.size());
                chemin = JoindreChemin(chemin, suite.substr(debut, fin - debut));
                ajouter(chemin);
                debut = fin + 1;
            }
        }
        if (const std::optional<std::vector<EntreeDossier>> entrees = e.plateforme.ListerDossier(dossier)) {
            for (const EntreeDossier& entree : *entrees) {
                // Links are kept, since a link named like a DLL can be loaded as one.
                if (entree.genre != EntreeDossier::Genre::Dossier && Minuscules(entree.nom).ends_with(".dll"))
                    ajouter(JoindreChemin(dossier, entree.nom));
            }
        }
    };
    for (const std::string& fichier : {CheminClient(e.plateforme, e.repertoire, e.fichier),
                                       CheminGsec(e.repertoire, e.fichier), CheminIsql(e.repertoire)}) {
        if (!e.plateforme.Existe(fichier))
            continue;
        ajouterDossier(DossierParent(fichier));
        ajouter(fichier);
    }
    const std::string plugins = JoindreChemin(e.repertoire, "plugins");
    if (e.plateforme.ListerDossier(plugins))
        ajouterDossier(plugins);
    return chemins;
}

}  // namespace

std::optional<Ecrivain> EcrivainDe(const Securite& securite)
{
    // The owner comes first because owning the object is enough to rewrite its list, whatever the
    // entries say.
    if (!DeConfiance(securite.proprietaire))
        return Ecrivain{securite.proprietaire, true, false, false};
    // No list at all means full access for everyone, hence the SID of Everyone; an empty list is
    // different and grants nothing.
    if (securite.sansListe)
        return Ecrivain{"S-1-1-0", false, false, true};
    for (const EntreeAcces& entree : securite.entrees) {
        // Refusing entries are passed over, not weighed against the others, so the check errs
        // towards reporting. Read and execute, 0x1200A9, shares no bit with the mask; modify,
        // 0x1301BF, leaves 0x10006 and is reported.
        if (!entree.autorise || (entree.droits & DroitsDEcriture) == 0 || DeConfiance(entree.sid))
            continue;
        if (entree.heritageSeul && entree.sid == CreateurProprietaire)
            continue;
        return Ecrivain{entree.sid, false, entree.herite, false};
    }
    return std::nullopt;
}

std::optional<unsigned long> VerifierCodeDeLInstallation(Execution& e)
{
    if (!e.plateforme.PlusDeDroitsQueSonUtilisateur())
        return std::nullopt;
    for (const std::string& chemin : CodeDeLInstallation(e)) {
        const std::optional<Securite> securite = e.plateforme.LireSecurite(chemin);
        const std::optional<Ecrivain> ecrivain = securite ? EcrivainDe(*securite) : std::nullopt;
        // Both are tested because an unreadable list also leaves ecrivain empty: a path passes
        // only when its list was read and shows no writer.
        if (securite && !ecrivain)
            continue;
        if (!securite) {
            e.suivi.Ajouter("  -- Les droits de ce code sont illisibles : rien n'est chargé ni lancé de l'installation");
        } else {
            const std::string qui = ecrivain->sansListe ? "Tout le monde (aucune liste d'accès)"
                                                        : e.plateforme.NomDuCompte(ecrivain->sid);
            e.suivi.Ajouter("  -- " + qui + (ecrivain->proprietaire ? " possède" : " peut modifier") +
                            " ce code : rien n'est chargé ni lancé de l'installation");
        }
        e.suivi.Ajouter("  -- " + chemin);
        e.suivi.Ajouter("  -- Lancé avec plus de droits que son utilisateur, ce programme n'exécute que du code protégé");
        e.suivi.Ajouter("  -- Pour protéger l'installation, dans une invite de commandes administrateur :");
        // A backslash before the closing quote would escape it on icacls's command line.
        std::string racine = e.repertoire;
        while (racine.size() > 3 && racine.back() == '\\')
            racine.pop_back();
        const std::string cible = "icacls \"" + racine + "\"";
        if (ecrivain && ecrivain->proprietaire)
            e.suivi.Ajouter("  -- " + cible + " /setowner *" + Administrateurs + " /T");
        // Only an entry set on the object itself needs this: inherited ones go with /inheritance:r
        // below, while /grant:r replaces the grants of just the accounts it names.
        if (ecrivain && !ecrivain->proprietaire && !ecrivain->herite && !ecrivain->sansListe)
            e.suivi.Ajouter("  -- " + cible + " /remove:g *" + ecrivain->sid + " /T");
        e.suivi.Ajouter("  -- " + cible + " /inheritance:r /grant:r *" + Systeme + ":(OI)(CI)F *" + Administrateurs +
                        ":(OI)(CI)F /T");
        // Cutting inheritance may also take away the ordinary users' access; this gives them back
        // reading and running, without writing.
        e.suivi.Ajouter("  -- " + cible + " /grant *S-1-5-32-545:(OI)(CI)RX /T");
        // Only the first path is named, so a later run may stop on another one.
        return CodeCodeModifiable;
    }
    return std::nullopt;
}
