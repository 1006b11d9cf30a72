#include "provisioning/CommandeGsec.h"

#include "provisioning/Installation.h"

std::string ArgumentEntreGuillemets(const std::string& valeur)
{
    // Backslashes count only before a quotation mark: there they are doubled,
    // and the mark itself is escaped (the closing one excepted).
    // Sized once: a growing buffer would leave copies of a password behind.
    std::string resultat;
    resultat.reserve(valeur.size() * 2 + 2);
    resultat += '"';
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
    const char* operations[] = {" -add ", " -modify ", " -display ", " -delete "};
    const bool avecMotDePasse = operation == OperationGsec::Ajout || operation == OperationGsec::Modification;
    const std::string compteArgument = ArgumentCommande(compte);
    std::string motDePasse = avecMotDePasse ? ArgumentCommande(motDePasseCompte) : "";
    const EffaceurSecret effaceur{motDePasse};
    // Sized once and filled in place: no temporary or growing buffer keeps the password.
    std::string resultat;
    resultat.reserve(connexion.size() * 2 + identification.utilisateur.size() * 2 + compteArgument.size() +
                     motDePasse.size() + 64);
    resultat += "-DATABASE ";
    resultat += ArgumentEntreGuillemets(connexion);
    resultat += " -user ";
    resultat += ArgumentCommande(identification.utilisateur);
    resultat += operations[static_cast<int>(operation)];
    resultat += compteArgument;
    if (avecMotDePasse) {
        resultat += " -pw ";
        resultat += motDePasse;
    }
    return resultat;
}

std::string CheminIsql(const std::string& repertoire)
{
    return JoindreChemin(repertoire, "isql.exe");
}

std::string CheminBaseExemple(const std::string& repertoire)
{
    return JoindreChemin(repertoire, "examples\\empbuild\\employee.fdb");
}

std::string InstructionUtilisateur(OperationGsec operation, const std::string& compte, const std::string& motDePasse)
{
    const char* verbes[] = {"CREATE USER ", "ALTER USER ", "", "DROP USER "};
    const bool avecMotDePasse = operation == OperationGsec::Ajout || operation == OperationGsec::Modification;
    std::string resultat;
    // Sized once and filled in place, quotes doubled as SQL reads them.
    resultat.reserve(compte.size() + 2 * motDePasse.size() + 96);
    resultat += verbes[static_cast<int>(operation)];
    resultat += compte;
    if (avecMotDePasse) {
        resultat += " PASSWORD '";
        for (char c : motDePasse) {
            if (c == '\'')
                resultat += '\'';
            resultat += c;
        }
        resultat += '\'';
    }
    return resultat;
}

std::string InstructionLegacy(OperationGsec operation, const std::string& compte, const std::string& motDePasse)
{
    std::string resultat = InstructionUtilisateur(operation, compte, motDePasse);
    resultat += " USING PLUGIN Legacy_UserManager";
    return resultat;
}

std::string InstructionCompteLegacy(const std::string& compte)
{
    return "SELECT COUNT(*) AS RESTE FROM SEC$USERS WHERE SEC$USER_NAME = '" + compte +
           "' AND SEC$PLUGIN = 'Legacy_UserManager'";
}
