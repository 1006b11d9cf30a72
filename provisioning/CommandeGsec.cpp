#include "CommandeGsec.h"

#include "Installation.h"

std::string ArgumentEntreGuillemets(const std::string& valeur)
{
    // Backslashes count only before a quotation mark: there they are doubled,
    // and the mark itself is escaped (the closing one excepted).
    std::string resultat = "\"";
    std::size_t barres = 0;
    for (char c : valeur) {
        if (c == '\\') {
            ++barres;
            continue;
        }
        if (c == '"') {
            resultat.append(barres * 2 + 1, '\\');
        } else {
            resultat.append(barres, '\\');
        }
        barres = 0;
        resultat += c;
    }
    resultat.append(barres * 2, '\\');
    resultat += '"';
    return resultat;
}

std::string ArgumentCommande(const std::string& valeur)
{
    if (!valeur.empty() && valeur.find_first_of(" \t\n\v\"") == std::string::npos)
        return valeur;
    return ArgumentEntreGuillemets(valeur);
}

std::string CheminGsec(const std::string& repertoire, const std::string& fichierSecurite)
{
    const bool ancienneDisposition = fichierSecurite == "security.fdb" || fichierSecurite == "security2.fdb";
    return JoindreChemin(repertoire, ancienneDisposition ? "bin\\gsec.exe" : "gsec.exe");
}

std::string ComposerParametresGsec(const std::string& repertoire,
                                   const std::string& fichierSecurite,
                                   const Identification& identification,
                                   const std::string& compte,
                                   const std::string& motDePasseCompte,
                                   OperationGsec operation)
{
    const std::string connexion = std::string(HoteLocal) + ":" + JoindreChemin(repertoire, fichierSecurite);
    const std::string debut =
        "-DATABASE " + ArgumentEntreGuillemets(connexion) + " -user " + ArgumentCommande(identification.utilisateur);
    switch (operation) {
    case OperationGsec::Verification:
        return debut + " -display " + ArgumentCommande(compte);
    case OperationGsec::Modification:
        return debut + " -modify " + ArgumentCommande(compte) + " -pw " + ArgumentCommande(motDePasseCompte);
    case OperationGsec::Ajout:
        break;
    }
    return debut + " -add " + ArgumentCommande(compte) + " -pw " + ArgumentCommande(motDePasseCompte);
}

std::optional<std::string> LancerGsec(Plateforme& plateforme,
                                      const std::string& repertoire,
                                      const std::string& fichierSecurite,
                                      const std::string& parametres,
                                      const std::string& motDePasseAdministrateur)
{
    return plateforme.Lancer(CheminGsec(repertoire, fichierSecurite), parametres, motDePasseAdministrateur);
}
