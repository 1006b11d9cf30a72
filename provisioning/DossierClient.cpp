#include "provisioning/DossierClient.h"

#include <algorithm>

#include "provisioning/Installation.h"

namespace {

constexpr const char* NomConf = "firebird.conf";

bool EstLaConf(const EntreeDossier& entree)
{
    return entree.nom == NomConf && entree.genre == EntreeDossier::Genre::Fichier;
}

// The entries as the log names them, "name (kind)" separated by commas, the program's own
// firebird.conf left out when asked.
std::string Decrire(const std::vector<EntreeDossier>& entrees, bool sansLaConf)
{
    std::string texte;
    for (const EntreeDossier& entree : entrees) {
        if (sansLaConf && EstLaConf(entree))
            continue;
        if (!texte.empty())
            texte += ", ";
        texte += entree.nom;
        if (entree.genre == EntreeDossier::Genre::Dossier)
            texte += " (dossier)";
        else if (entree.genre == EntreeDossier::Genre::Lien)
            texte += " (lien)";
    }
    return texte;
}

}  // namespace

std::string ListeDAccesDossierClient(const std::string& utilisateur)
{
    return "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;" + utilisateur + ")";
}

std::optional<std::string> DossierClient::Creer(const std::string& conf)
{
    if (std::optional<std::string> erreur = plateforme_.CreerDossierPrive(chemin_))
        return erreur;
    if (std::optional<std::string> erreur = plateforme_.CreerFichier(JoindreChemin(chemin_, NomConf), conf))
        return erreur;
    confEcrite_ = true;
    return std::nullopt;
}

std::optional<std::string> DossierClient::Etranger()
{
    const std::optional<std::vector<EntreeDossier>> entrees = plateforme_.ListerDossier(chemin_);
    if (!entrees)
        return "dossier illisible";
    std::string etranger = Decrire(*entrees, confEcrite_);
    if (confEcrite_ && std::none_of(entrees->begin(), entrees->end(), EstLaConf))
        etranger += (etranger.empty() ? "" : ", ") + std::string(NomConf) + " absent";
    if (etranger.empty())
        return std::nullopt;
    return etranger;
}

std::optional<std::string> DossierClient::Supprimer()
{
    if (chemin_.empty())
        return std::nullopt;
    // Only the file the program wrote, and only while it is still a plain file: never into a
    // folder, never through a link.
    if (confEcrite_) {
        const std::optional<std::vector<EntreeDossier>> entrees = plateforme_.ListerDossier(chemin_);
        if (entrees && std::any_of(entrees->begin(), entrees->end(), EstLaConf) &&
            plateforme_.Supprimer(JoindreChemin(chemin_, NomConf)))
            confEcrite_ = false;
    }
    if (!plateforme_.Supprimer(chemin_)) {
        const std::optional<std::vector<EntreeDossier>> restes = plateforme_.ListerDossier(chemin_);
        const std::string texte = restes ? Decrire(*restes, false) : "";
        return texte.empty() ? "dossier illisible" : texte;
    }
    chemin_.clear();
    confEcrite_ = false;
    return std::nullopt;
}
