#include "provisioning/Valeurs.h"

#include "provisioning/Execution.h"
#include "provisioning/ReglesGsec.h"
#include "provisioning/Voie.h"

bool AvecMotDePasse(OperationGsec operation)
{
    return operation == OperationGsec::Ajout || operation == OperationGsec::Modification;
}

bool RefuserAvantLancement(Execution& e, const std::string& utilisateur, const std::string& motDePasse,
                           OperationGsec operation)
{
    const bool avecPw = AvecMotDePasse(operation);
    // A 2.x server's services cut it there too, as its gsec does (measured through the library).
    if (avecPw && CoupeMotDePasseALEspace(e.generation) && e.motDePasseCompte.find(' ') != std::string::npos &&
        !e.voie->GardeLEspace(e, operation)) {
        e.suivi.Ajouter("  -- Mot de passe prévu inutilisable : rien n'est lancé");
        e.suivi.Ajouter("  -- Il contient un espace, que gsec de Firebird 1.5 à 2.5 ne transmet pas : choisissez-en "
                        "un sans espace");
        e.voie->DireEspaceRefuse(e);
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
