// /entree's reader: any input, read whole and cut in pieces as a pipe may deliver it.
#include "OutilsFuzz.h"
#include "provisioning/Entree.h"

namespace {

struct Resultat {
    bool erreur;
    size_t ligne;
    std::string raison;
    std::optional<std::string> administrateur;
    std::optional<std::string> compte;
    bool operator==(const Resultat&) const = default;
};

Resultat Lire(const std::string& octets)
{
    ReglagesDonnes r;
    const std::optional<ErreurEntree> e = LireEntree(octets, r);
    return {e.has_value(), e ? e->ligne : 0, e ? e->raison : "", r.motDePasseAdministrateur, r.motDePasseCompte};
}

// The bytes after "NAME=" up to the end of its first line (its CR excluded), as written.
std::optional<std::string> ValeurEcrite(const std::string& octets, const std::string& nom)
{
    size_t debut = octets.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (debut <= octets.size()) {
        size_t fin = octets.find('\n', debut);
        if (fin == std::string::npos)
            fin = octets.size();
        size_t finValeur = fin;
        if (finValeur > debut && octets[finValeur - 1] == '\r')
            --finValeur;
        if (octets.compare(debut, nom.size() + 1, nom + "=") == 0)
            return octets.substr(debut + nom.size() + 1, finValeur - debut - nom.size() - 1);
        debut = fin + 1;
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    if (taille == 0)
        return 0;
    // The first byte chooses the cuts; the rest is the input.
    const unsigned graine = donnees[0];
    const std::string octets(reinterpret_cast<const char*>(donnees) + 1, taille - 1);
    const Resultat tout = Lire(octets);
    if (!tout.erreur) {
        for (const auto& [nom, valeur] : {std::pair{"MotDePasseAdministrateur", tout.administrateur},
                                          std::pair{"MotDePasseCompte", tout.compte}}) {
            if (!valeur)
                continue;
            EXIGER(!valeur->empty());
            for (char c : *valeur)
                EXIGER(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
            EXIGER(ValeurEcrite(octets, nom) == *valeur);
        }
    } else {
        EXIGER(!tout.administrateur && !tout.compte);
        EXIGER(tout.ligne >= 1);
    }
    // As the reader gets it: piece after piece, stopping once both settings have come.
    std::string recu;
    size_t i = 0;
    for (unsigned etape = graine; i < octets.size(); etape = etape * 5 + 3) {
        const size_t morceau = 1 + etape % 17;
        recu.append(octets, i, morceau);
        i = std::min(octets.size(), i + morceau);
        if (EntreeComplete(recu))
            break;
    }
    EXIGER(Lire(recu) == tout);
    return 0;
}
