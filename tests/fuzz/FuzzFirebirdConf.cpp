// The server's firebird.conf: any text, and any included files. The fields of the input (cut at
// NUL bytes) are firebird.conf, then a.conf, b.conf, ... beside it.
#include <map>

#include "OutilsFuzz.h"
#include "provisioning/FirebirdConf.h"

namespace {

const std::string Racine = "C:\\Firebird";

struct Resultat {
    std::vector<std::string> authServer;
    std::vector<std::string> userManager;
    ChiffrementReseau wireCrypt;
    std::vector<std::string> remarques;
    bool operator==(const Resultat&) const = default;
};

Resultat Lire(std::map<std::string, std::string> fichiers)
{
    const AccesFichiers acces{
        [&](const std::string& chemin) -> std::optional<std::string> {
            const auto trouve = fichiers.find(chemin);
            return trouve == fichiers.end() ? std::nullopt : std::optional<std::string>(trouve->second);
        },
        // Every file of the folder: the wildcard's own match is the system's business.
        [&](const std::string& repertoire, const std::string&) {
            std::vector<std::string> noms;
            for (const auto& [chemin, texte] : fichiers) {
                if (chemin.rfind(repertoire + "\\", 0) == 0 && chemin.find('\\', repertoire.size() + 1) == std::string::npos)
                    noms.push_back(chemin.substr(repertoire.size() + 1));
            }
            return noms;
        }};
    const LectureFirebirdConf l = LireFirebirdConf(Racine, 5, acces);
    return {l.reglages.authServer, l.reglages.userManager, l.reglages.wireCrypt, l.remarques};
}

std::string AvecCrlf(const std::string& texte)
{
    std::string resultat;
    for (char c : texte) {
        if (c == '\n')
            resultat += '\r';
        resultat += c;
    }
    return resultat;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    const std::vector<std::string> champs = Champs(donnees, taille);
    std::map<std::string, std::string> fichiers;
    for (size_t i = 0; i < champs.size() && i < 27; ++i)
        fichiers[Racine + "\\" + (i == 0 ? std::string("firebird.conf") : std::string(1, char('a' + i - 1)) + ".conf")] =
            champs[i];
    const Resultat r = Lire(fichiers);
    EXIGER(Lire(fichiers) == r);
    for (const auto* liste : {&r.authServer, &r.userManager}) {
        for (const std::string& nom : *liste)
            EXIGER(!nom.empty() && nom.find_first_of(" \t,;") == std::string::npos);
    }
    for (const std::string& remarque : r.remarques)
        EXIGER(remarque.rfind("  -- ", 0) == 0 && remarque.find('\n') == std::string::npos);

    // A key first in firebird.conf wins over everything after it, and changes nothing else.
    std::map<std::string, std::string> devant = fichiers;
    devant[Racine + "\\firebird.conf"] = "AuthServer = Zzz\n" + fichiers[Racine + "\\firebird.conf"];
    const Resultat d = Lire(devant);
    EXIGER(d.authServer == std::vector<std::string>{"Zzz"});
    EXIGER(d.userManager == r.userManager && d.wireCrypt == r.wireCrypt);

    // Windows' line ends are the same lines.
    std::map<std::string, std::string> crlf;
    for (const auto& [chemin, texte] : fichiers)
        crlf[chemin] = AvecCrlf(texte);
    const Resultat c = Lire(crlf);
    EXIGER(c.authServer == r.authServer && c.userManager == r.userManager && c.wireCrypt == r.wireCrypt);
    return 0;
}
