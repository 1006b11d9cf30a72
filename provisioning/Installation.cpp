#include "provisioning/Installation.h"

#include <algorithm>
#include <cctype>

#include "provisioning/Commun.h"

std::string Minuscules(std::string texte)
{
    std::transform(texte.begin(), texte.end(), texte.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return texte;
}

std::string JoindreChemin(const std::string& repertoire, const std::string& suite)
{
    if (!repertoire.empty() && repertoire.back() == '\\')
        return repertoire + suite;
    return repertoire + '\\' + suite;
}

std::string DossierParent(const std::string& chemin)
{
    const size_t barre = chemin.rfind('\\');
    return barre == std::string::npos ? std::string() : chemin.substr(0, barre);
}

bool DansLeDossier(const std::string& chemin, const std::string& dossier)
{
    std::string debut = Minuscules(dossier);
    while (!debut.empty() && debut.back() == '\\')
        debut.pop_back();
    return !debut.empty() && Minuscules(chemin).rfind(debut + '\\', 0) == 0;
}

namespace {

// A value that names nothing: absent, or empty (what an uninstalled server may leave).
bool SansRepertoire(const ValeurRegistre& valeur)
{
    return valeur.genre == ValeurRegistre::Genre::Absente ||
           (valeur.genre == ValeurRegistre::Genre::Texte && valeur.texte.substr(0, valeur.texte.find('\0')).empty());
}

}  // namespace

std::string LireRepertoireFirebird(Plateforme& plateforme)
{
    // The 32-bit view first; the 64-bit one whenever that gives no directory, so that a key left
    // behind by a 32-bit server hides no 64-bit installation.
    ValeurRegistre valeur = plateforme.LireValeurInstallation(VueRegistre::Bits32);
    if (SansRepertoire(valeur)) {
        ValeurRegistre autre = plateforme.LireValeurInstallation(VueRegistre::Bits64);
        if (!SansRepertoire(autre))
            valeur = std::move(autre);
    }
    if (valeur.genre == ValeurRegistre::Genre::Absente || valeur.octets == 0)
        return {};
    if (valeur.genre == ValeurRegistre::Genre::AutreType)
        throw ErreurConfiguration("Type de données incorrect pour '" + std::string(NomValeurInstallation) + "'");
    return valeur.texte.substr(0, valeur.texte.find('\0'));
}

namespace {

// The generation a security database's name gives: security.fdb is 1, securityN.fdb is N (2 or
// more, written without leading zero); 0 for any other name. Windows names ignore case.
unsigned long RangFichierSecurite(const std::string& nom)
{
    const std::string minuscules = Minuscules(nom);
    const std::string debut = "security";
    const std::string fin = ".fdb";
    if (minuscules.size() < debut.size() + fin.size() || minuscules.compare(0, debut.size(), debut) != 0 ||
        minuscules.compare(minuscules.size() - fin.size(), fin.size(), fin) != 0)
        return 0;
    const std::string chiffres = minuscules.substr(debut.size(), minuscules.size() - debut.size() - fin.size());
    if (chiffres.empty())
        return 1;
    if (chiffres.size() > 6 || chiffres[0] == '0' ||
        !std::all_of(chiffres.begin(), chiffres.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    const unsigned long rang = std::stoul(chiffres);
    return rang >= 2 ? rang : 0;
}

}  // namespace

std::string ChoisirFichierSecurite(Plateforme& plateforme, const std::string& repertoire)
{
    // The newest generation present wins: security.fdb (1.5), security2.fdb (2.x), then one per
    // major version from 3 on, Firebird 6's security6.fdb and whatever comes after it.
    unsigned long meilleur = 0;
    for (const std::string& nom : plateforme.ListerFichiers(repertoire, "security*.fdb"))
        meilleur = std::max(meilleur, RangFichierSecurite(nom));
    if (meilleur == 0)
        return {};
    return meilleur == 1 ? "security.fdb" : "security" + std::to_string(meilleur) + ".fdb";
}
