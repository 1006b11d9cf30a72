// The command line's options: any argument vector (fields cut at NUL bytes).
#include <cctype>

#include "OutilsFuzz.h"
#include "provisioning/Options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    std::vector<std::string> arguments = Champs(donnees, taille);
    if (taille == 0)
        arguments.clear();
    const Options o = LireOptions(arguments);
    const Options encore = LireOptions(arguments);
    EXIGER(o.valides == encore.valides && o.journal == encore.journal);
    if (o.valides) {
        // Never two contradictory modes.
        EXIGER(!(o.verifier && o.supprimer));
        EXIGER(!o.remplacer || (o.silencieux && !o.verifier && !o.supprimer));
        EXIGER(!(o.journal || o.entree || o.reglages || o.json) || SansSurveillance(o));
        EXIGER(!(o.reglages && o.entree) && !(o.json && o.aide));
        // Every argument was an option or the value of /journal, /reglages or /instance.
        for (size_t i = 0; i < arguments.size(); ++i) {
            const std::string& a = arguments[i];
            EXIGER(a.size() >= 2 && (a[0] == '/' || a[0] == '-'));
            std::string nom = a.substr(1);
            for (char& c : nom)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (nom == "journal" || nom == "reglages" || nom == "instance")
                ++i;
        }
    }
    // An argument that is not an option, anywhere but after /journal, /reglages or /instance, is refused.
    if (!arguments.empty() && (arguments[0].size() < 2 || (arguments[0][0] != '/' && arguments[0][0] != '-')))
        EXIGER(!o.valides);
    const std::string nom = NomOperation(o);
    EXIGER(nom == "/verifier" || nom == "/supprimer" || nom == "/silencieux");
    return 0;
}
