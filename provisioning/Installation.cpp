#include "Installation.h"

#include <array>

#include "Commun.h"

std::string JoindreChemin(const std::string& repertoire, const std::string& suite)
{
    if (!repertoire.empty() && repertoire.back() == '\\')
        return repertoire + suite;
    return repertoire + '\\' + suite;
}

std::string LireRepertoireFirebird(Plateforme& plateforme)
{
    ValeurRegistre valeur = plateforme.LireValeurInstallation();
    if (valeur.genre == ValeurRegistre::Genre::Absente || valeur.octets == 0)
        return {};
    if (valeur.genre == ValeurRegistre::Genre::AutreType)
        throw ErreurConfiguration("Type de données incorrect pour '" + std::string(NomValeurInstallation) + "'");
    return valeur.texte.substr(0, valeur.texte.find('\0'));
}

std::string ChoisirFichierSecurite(Plateforme& plateforme, const std::string& repertoire)
{
    // Oldest generation first: the newest one present wins.
    static constexpr std::array<const char*, 5> noms = {
        "security.fdb", "security2.fdb", "security3.fdb", "security4.fdb", "security5.fdb"};
    std::string choisi;
    for (const char* nom : noms) {
        if (plateforme.FichierExiste(JoindreChemin(repertoire, nom)))
            choisi = nom;
    }
    return choisi;
}
