#include "provisioning/FirebirdConf.h"

#include <algorithm>
#include <map>
#include <set>

#include "provisioning/Installation.h"

namespace {

bool EgauxSansCasse(const std::string& a, const std::string& b)
{
    return Minuscules(a) == Minuscules(b);
}

void Rogner(std::string& texte, const char* jeu)
{
    texte.erase(0, std::min(texte.find_first_not_of(jeu), texte.size()));
    const size_t fin = texte.find_last_not_of(jeu);
    texte.erase(fin == std::string::npos ? 0 : fin + 1);
}

void RognerDroite(std::string& texte, const char* jeu)
{
    const size_t fin = texte.find_last_not_of(jeu);
    texte.erase(fin == std::string::npos ? 0 : fin + 1);
}

std::string Dossier(const std::string& chemin)
{
    const size_t barre = chemin.find_last_of("\\/");
    return barre == std::string::npos ? std::string() : chemin.substr(0, barre);
}

// ".", ".." and doubled separators resolved, as the server joins paths.
std::string Normaliser(const std::string& chemin)
{
    // Each part between backslashes is kept, dropped or, for "..", takes the previous one away.
    // "C:\fb\conf\..\a.conf" gives "C:\fb\a.conf"; the first part is never taken away. Inclure
    // needs this single spelling to recognise a file that is already being read.
    std::vector<std::string> parties;
    size_t debut = 0;
    for (;;) {
        const size_t fin = chemin.find('\\', debut);
        const std::string partie = chemin.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut);
        if (partie == ".." && parties.size() > 1)
            parties.pop_back();
        else if (partie != "." && (!partie.empty() || parties.empty()))
            parties.push_back(partie);
        if (fin == std::string::npos)
            break;
        debut = fin + 1;
    }
    std::string resultat = parties.front();
    for (size_t i = 1; i < parties.size(); ++i)
        resultat += "\\" + parties[i];
    return resultat;
}

bool Generique(const std::string& texte)
{
    return texte.find_first_of("*?") != std::string::npos;
}

struct Parametre {
    std::string cle;  // as written
    std::string valeur;
    std::string fichier;
    unsigned ligne = 0;
};

enum class GenreLigne { Mauvaise, Reguliere, Inclusion };

// A default LigneLue is Mauvaise, which is why a bare return of {} in LireLigne refuses the line.
struct LigneLue {
    GenreLigne genre = GenreLigne::Mauvaise;
    std::string cle;
    std::string valeur;
};

class Lecteur {
public:
    // Both arguments are kept by reference and must outlive the reader.
    Lecteur(const std::string& repertoire, const AccesFichiers& acces) : repertoire_(repertoire), acces_(acces) {}

    // False when the file could not be read.
    bool LireFichier(const std::string& chemin, const std::string& nom)
    {
        const std::optional<std::string> texte = acces_.lire(chemin);
        if (!texte)
            return false;
        // The path stays in this set only while its lines are read. An include that names it in
        // that time is a loop, whereas a second include after the end is allowed. Lower case,
        // because Windows paths ignore case.
        enCours_.insert(Minuscules(chemin));
        unsigned numero = 0;
        size_t debut = 0;
        // abandon_ is raised in the innermost Inclure, and this test then stops the loops of all
        // the including files too.
        while (debut < texte->size() && !abandon_) {
            size_t fin = texte->find('\n', debut);
            if (fin == std::string::npos)
                fin = texte->size();
            std::string ligne = texte->substr(debut, fin - debut);
            debut = fin + 1;
            // Counted before blank lines and comments are skipped, so the number matches the line
            // in the file.
            ++numero;
            Rogner(ligne, " \t\r");
            if (ligne.empty() || ligne[0] == '#')
                continue;
            const LigneLue lue = LireLigne(ligne, chemin);
            switch (lue.genre) {
            case GenreLigne::Mauvaise:
                Remarque(nom, numero, "le serveur refuserait cette ligne, elle est ignorée : " + ligne);
                break;
            case GenreLigne::Reguliere:
                Ajouter({lue.cle, lue.valeur, nom, numero});
                break;
            case GenreLigne::Inclusion:
                Inclure(chemin, nom, numero, lue.valeur);
                break;
            }
        }
        enCours_.erase(Minuscules(chemin));
        return true;
    }

    std::optional<std::string> Valeur(const std::string& cle) const
    {
        const auto trouve = parametres_.find(Minuscules(cle));
        if (trouve == parametres_.end())
            return std::nullopt;
        return trouve->second.valeur;
    }

    std::vector<std::string> remarques;

private:
    void Remarque(const std::string& nom, unsigned ligne, const std::string& texte)
    {
        remarques.push_back("  -- " + nom + " : ligne " + std::to_string(ligne) + " : " + texte);
    }

    void Ajouter(const Parametre& p)
    {
        // emplace leaves an existing entry alone. With WireCrypt = Enabled and later WireCrypt =
        // Disabled, Enabled stays and the second line only earns a remark.
        const auto [premier, nouveau] = parametres_.emplace(Minuscules(p.cle), p);
        if (!nouveau)
            Remarque(p.fichier, p.ligne,
                     p.cle + " déjà donné (" + premier->second.fichier + ", ligne " +
                         std::to_string(premier->second.ligne) + ") : le serveur garde la première valeur");
    }

    // The server's parse of one trimmed line that is not a comment.
    LigneLue LireLigne(std::string ligne, const std::string& chemin) const
    {
        // Goes through the line once, counting quotes: 0 is unquoted, 1 inside, 2 closed. For
        // "AuthServer = Srp # x", '=' at 11 gives the key "AuthServer" and debutValeur 12, '#' at
        // 17 sets finLigne, and the value is trimmed to "Srp".
        LigneLue lue;
        int guillemets = 0;
        bool cleDonnee = false;
        size_t debutValeur = 0;
        size_t finLigne = std::string::npos;
        const std::string inclure = "include";
        for (size_t n = 0; n < ligne.size(); ++n) {
            const char c = ligne[n];
            if (c == '"') {
                // Left of '=', or a third quote: the server refuses the line.
                if (!cleDonnee || guillemets >= 2)
                    return {};
                ++guillemets;
            } else if (c == '=') {
                // Only the first '=' separates: "a=b=c" gives the key a and the value b=c. After a
                // closing quote another one refuses the line.
                if (!cleDonnee) {
                    lue.cle = ligne.substr(0, n);
                    RognerDroite(lue.cle, " \t\r");
                    if (lue.cle.empty())
                        return {};
                    cleDonnee = true;
                    debutValeur = n + 1;
                } else if (guillemets >= 2) {
                    return {};
                }
            } else if (c == '#') {
                // Inside open quotes '#' is ordinary text; elsewhere it starts a comment.
                if (guillemets != 1) {
                    finLigne = n;
                    break;
                }
            } else if (c == ' ' || c == '\t') {
                // The word must fill exactly the first seven characters, with no '=' before the
                // blank. What follows is not scanned further, so a '#' there is part of the path.
                if (n == inclure.size() && !cleDonnee && Minuscules(ligne.substr(0, n)) == inclure) {
                    lue.valeur = ligne.substr(n);
                    Rogner(lue.valeur, " \t\r");
                    if (!Macros(lue.valeur, chemin))
                        return {};
                    lue.genre = GenreLigne::Inclusion;
                    return lue;
                }
            } else if (c != '\r') {
                // "{{" and "}}" stand for one brace.
                if ((c == '{' || c == '}') && n + 1 < ligne.size() && ligne[n + 1] == c) {
                    // The loop then steps over the brace that is left, so it is not paired again.
                    // Only text to the right of n moves, so debutValeur stays right.
                    ligne.erase(n, 1);
                    continue;
                }
                if (guillemets >= 2)
                    return {};
            }
        }
        if (guillemets == 1)
            return {};
        if (!cleDonnee) {
            lue.cle = ligne.substr(0, finLigne);
            RognerDroite(lue.cle, " \t\r");
            if (lue.cle.empty())
                return {};
        } else {
            lue.valeur = ligne.substr(debutValeur, finLigne == std::string::npos ? std::string::npos : finLigne - debutValeur);
            Rogner(lue.valeur, " \t\r");
            // Quotes go after the outer blanks, so blanks inside the quotes belong to the value.
            Rogner(lue.valeur, "\"");
        }
        if (!Macros(lue.valeur, chemin))
            return {};
        lue.genre = GenreLigne::Reguliere;
        return lue;
    }

    // $(root), $(install), $(this) and the $(dir_…) folders of a Windows installation; false for
    // any other, as the server refuses it.
    bool Macros(std::string& valeur, const std::string& chemin) const
    {
        static const std::pair<const char*, const char*> dossiers[] = {
            {"dir_conf", ""},     {"dir_secdb", ""},     {"dir_plugins", "plugins"},
            {"dir_udf", "UDF"},   {"dir_sample", "examples"}, {"dir_sampledb", "examples\\empbuild"},
            {"dir_intl", "intl"}, {"dir_msg", ""},
        };
        size_t position = 0;
        for (size_t debut; (debut = valeur.find("$(", position)) != std::string::npos;) {
            const size_t fin = valeur.find(')', debut);
            if (fin == std::string::npos)
                return false;
            // In "$(root)\a.conf" debut is 0 and fin is 6, so four characters from 2 give "root".
            // The names root, install and this must match in case; the dir_ names need not.
            const std::string nom = valeur.substr(debut + 2, fin - debut - 2);
            std::optional<std::string> remplacement;
            if (nom == "root" || nom == "install")
                remplacement = repertoire_;
            else if (nom == "this")
                remplacement = Dossier(chemin);
            for (const auto& [dossier, sous] : dossiers) {
                if (Minuscules(nom) == dossier)
                    remplacement = *sous ? JoindreChemin(repertoire_, sous) : repertoire_;
            }
            if (!remplacement)
                return false;
            valeur.replace(debut, fin + 1 - debut, *remplacement);
            // The search resumes after the inserted text, so a folder whose name contains "$(" is
            // not expanded again.
            position = debut + remplacement->size();
        }
        return true;
    }

    // include: relative to the including file; wildcards in the file's name. A named file that is
    // missing stops the server; a wildcard that matches nothing does not.
    void Inclure(const std::string& cheminCourant, const std::string& nomCourant, unsigned ligne,
                 std::string cible)
    {
        std::replace(cible.begin(), cible.end(), '/', '\\');
        const bool absolu = cible.size() >= 2 && (cible[1] == ':' || (cible[0] == '\\' && cible[1] == '\\'));
        const std::string chemin = Normaliser(absolu ? cible : JoindreChemin(Dossier(cheminCourant), cible));
        // The server goes round until its depth limit, then stops: nothing after is read.
        if (enCours_.count(Minuscules(chemin)) != 0 || ++profondeur_ > ProfondeurMaximale) {
            Remarque(nomCourant, ligne, "inclusions en boucle, le serveur refuserait de démarrer : " + cible);
            // Both early returns leave profondeur_ raised. That no longer matters, because
            // abandon_ is never lowered and no further line is read.
            abandon_ = true;
            return;
        }
        // Files that include others twice over double at each step: bounded, and said.
        if (++inclusions_ > InclusionsMaximales) {
            Remarque(nomCourant, ligne, "plus de " + std::to_string(InclusionsMaximales) +
                                            " inclusions, la lecture s'arrête : " + cible);
            abandon_ = true;
            return;
        } else if (Generique(Dossier(chemin))) {
            Remarque(nomCourant, ligne, "inclusion non lue (caractères génériques dans un dossier) : " + cible);
        } else if (Generique(chemin)) {
            const std::string dossier = Dossier(chemin);
            std::vector<std::string> noms = acces_.lister(dossier, chemin.substr(dossier.size() + 1));
            // Since the first value of a key wins, files are read in sorted order, not in the
            // order the folder lists them.
            std::sort(noms.begin(), noms.end());
            for (const std::string& nom : noms) {
                const std::string inclus = JoindreChemin(dossier, nom);
                // A file reached again through a wildcard is read once, as the server does.
                if (dejaInclus_.insert(Minuscules(inclus)).second)
                    LireFichier(inclus, inclus);
            }
        } else if (!LireFichier(chemin, chemin)) {
            Remarque(nomCourant, ligne, "fichier à inclure introuvable, le serveur refuserait de démarrer : " + cible);
        }
        --profondeur_;
    }

    static constexpr unsigned ProfondeurMaximale = 64;
    // Bounds the total, where ProfondeurMaximale bounds only the nesting. If each file includes
    // the next twice, nine levels already make 2 + 4 + ... + 512 = 1022 inclusions.
    static constexpr unsigned InclusionsMaximales = 1000;
    const std::string& repertoire_;
    const AccesFichiers& acces_;
    std::map<std::string, Parametre> parametres_;
    // Written and consulted for wildcards alone; a file included by name may be read more than
    // once. It also ends a wildcard that matches the file holding it.
    std::set<std::string> dejaInclus_;
    std::set<std::string> enCours_;
    unsigned profondeur_ = 0;
    unsigned inclusions_ = 0;
    bool abandon_ = false;
};

std::vector<std::string> ListePlugins(const std::string& valeur)
{
    std::vector<std::string> noms;
    size_t debut = 0;
    // "Srp, Legacy_Auth" gives two names, and runs of separators give no empty ones. At the last
    // name fin is npos: substr stops at the end and the next search finds nothing.
    while ((debut = valeur.find_first_not_of(" \t,;", debut)) != std::string::npos) {
        const size_t fin = valeur.find_first_of(" \t,;", debut);
        noms.push_back(valeur.substr(debut, fin - debut));
        debut = fin;
    }
    return noms;
}

bool Contient(const std::vector<std::string>& noms, const std::string& nom)
{
    return std::any_of(noms.begin(), noms.end(), [&](const std::string& n) { return EgauxSansCasse(n, nom); });
}

}  // namespace

LectureFirebirdConf LireFirebirdConf(const std::string& repertoire, unsigned majeure, const AccesFichiers& acces)
{
    LectureFirebirdConf lecture;
    Lecteur lecteur(repertoire, acces);
    lecture.present = lecteur.LireFichier(JoindreChemin(repertoire, "firebird.conf"), "firebird.conf");
    lecture.remarques = std::move(lecteur.remarques);

    lecture.client = {lecteur.Valeur("RemoteServicePort"), lecteur.Valeur("RemoteServiceName")};
    ReglagesAuthentification& r = lecture.reglages;
    // Without gsec's version (no gsec.exe), either default: 3.0's Srp or 4.0's Srp256.
    const char* parDefaut = majeure == 0 ? "Srp256, Srp" : majeure <= 3 ? "Srp" : "Srp256";
    r.authServer = ListePlugins(lecteur.Valeur("AuthServer").value_or(parDefaut));
    r.userManager = ListePlugins(lecteur.Valeur("UserManager").value_or("Srp"));
    if (const std::optional<std::string> wireCrypt = lecteur.Valeur("WireCrypt")) {
        if (EgauxSansCasse(*wireCrypt, "Disabled"))
            r.wireCrypt = ChiffrementReseau::Desactive;
        else if (EgauxSansCasse(*wireCrypt, "Enabled"))
            r.wireCrypt = ChiffrementReseau::Active;
        else if (!EgauxSansCasse(*wireCrypt, "Required"))
            lecture.remarques.push_back("  -- firebird.conf : WireCrypt = " + *wireCrypt +
                                        " n'est pas une valeur connue du serveur, qui prend Required");
    }
    return lecture;
}

bool AdmetAnciensClients(const ReglagesAuthentification& reglages)
{
    // Both conditions count: "Srp, Legacy_Auth" with WireCrypt = Enabled gives true, while Srp
    // alone gives false whatever WireCrypt says.
    return Contient(reglages.authServer, "Legacy_Auth") && reglages.wireCrypt != ChiffrementReseau::Requis;
}

PlaceGestionnaireLegacy PlaceLegacyUserManager(const ReglagesAuthentification& reglages)
{
    if (!Contient(reglages.userManager, "Legacy_UserManager"))
        return PlaceGestionnaireLegacy::Absent;
    // front() needs a list that is not empty, which the test above ensures. "Srp,
    // Legacy_UserManager" gives Suivant, the reverse order Premier.
    return EgauxSansCasse(reglages.userManager.front(), "Legacy_UserManager") ? PlaceGestionnaireLegacy::Premier
                                                                              : PlaceGestionnaireLegacy::Suivant;
}

std::string ReglagesAttacheAdministrateur(const ReglagesAuthentification& reglages, bool firebird3)
{
    // All that a 2.x server knows.
    if (!firebird3)
        return "AuthClient = Legacy_Auth";
    std::string methodes;
    for (const std::string& methode : reglages.authServer) {
        if (!EgauxSansCasse(methode, "Win_Sspi") && !EgauxSansCasse(methode, "Legacy_Auth"))
            methodes += (methodes.empty() ? "" : ", ") + methode;
    }
    // Where the legacy user manager comes first, the accounts the services write live there alone,
    // and only Legacy_Auth finds them: after the strong methods, which are tried first.
    const bool legacyPremier = PlaceLegacyUserManager(reglages) == PlaceGestionnaireLegacy::Premier;
    if (Contient(reglages.authServer, "Legacy_Auth") && (methodes.empty() || legacyPremier))
        methodes += methodes.empty() ? "Legacy_Auth" : ", Legacy_Auth";
    if (methodes.empty())
        methodes = "Srp256, Srp";
    std::string texte = "AuthClient = " + methodes;
    if (reglages.wireCrypt == ChiffrementReseau::Requis)
        texte += "\nWireCrypt = Required";
    return texte;
}
