#include "provisioning/Bilan.h"

#include "provisioning/Commun.h"

namespace {

// A JSON string: quotes, backslashes and control characters escaped.
std::string Chaine(std::string_view texte)
{
    static const char hexa[] = "0123456789abcdef";
    std::string json = "\"";
    for (size_t i = 0; i < texte.size();) {
        const unsigned char c = static_cast<unsigned char>(texte[i]);
        const size_t n = LongueurUtf8(texte, i);
        if (n == 0) {
            json += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c == '\n') {
            json += "\\n";
        } else if (c == '\r') {
            json += "\\r";
        } else if (c == '\t') {
            json += "\\t";
        } else if (c < 0x20) {
            json += "\\u00";
            json += hexa[c >> 4];
            json += hexa[c & 0xF];
        } else {
            json.append(texte.substr(i, n));
        }
        i += n;
    }
    return json + "\"";
}

std::string ChaineOuNull(const std::optional<std::string>& texte)
{
    return texte ? Chaine(*texte) : "null";
}

std::string NonVide(const std::string& texte)
{
    return texte.empty() ? "null" : Chaine(texte);
}

std::string NombreOuNull(unsigned long n)
{
    return n == 0 ? "null" : std::to_string(n);
}

const char* CleOperation(Operation operation)
{
    switch (operation) {
    case Operation::Verification: return "verification";
    case Operation::Suppression: return "suppression";
    default: return "creation";
    }
}

}  // namespace

std::string ResultatBilan(const Bilan& bilan)
{
    if (bilan.code != 0)
        return "echec";
    switch (bilan.operation) {
    case Operation::Verification: return "se_connecte";
    case Operation::Suppression: return bilan.supprime ? "supprime" : "absent";
    default: return bilan.cree ? "cree" : bilan.remplace ? "remplace" : "inchange";
    }
}

bool Modifie(const Bilan& bilan)
{
    return bilan.cree || bilan.remplace || bilan.supprime;
}

std::string ObjetJson(const Bilan& bilan, const std::vector<std::string>& lignes)
{
    std::string tableau = "[";
    for (const std::string& ligne : lignes)
        tableau += (tableau.size() > 1 ? "," : "") + Chaine(ligne);
    tableau += "]";
    return std::string("{\"operation\":\"") + CleOperation(bilan.operation) + "\"" +
           ",\"code\":" + std::to_string(bilan.code) +
           ",\"modifie\":" + (Modifie(bilan) ? "true" : "false") +
           ",\"resultat\":" + Chaine(ResultatBilan(bilan)) +
           ",\"message\":" + Chaine(lignes.empty() ? std::string() : lignes.back()) +
           ",\"lignes\":" + tableau +
           ",\"installation\":" + NonVide(bilan.installation) +
           ",\"fichier_securite\":" + NonVide(bilan.fichierSecurite) +
           ",\"generation\":" + ChaineOuNull(bilan.generation) +
           ",\"version_majeure\":" + NombreOuNull(bilan.versionMajeure) +
           ",\"instance\":" + ChaineOuNull(bilan.instance) +
           ",\"voie\":" + NonVide(bilan.voie) +
           ",\"port\":" + NombreOuNull(bilan.port) + "}";
}
