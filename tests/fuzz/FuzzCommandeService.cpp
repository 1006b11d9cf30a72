// A Windows service's command line read into an installation: the first field is the command,
// the others the files that exist.
#include <set>

#include "provisioning/Instances.h"
#include "OutilsFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    const std::vector<std::string> champs = Champs(donnees, taille);
    const std::set<std::string> presents(champs.begin() + 1, champs.end());
    const auto existe = [&presents](const std::string& chemin) { return presents.contains(chemin); };
    const CommandeService lue = LireCommandeService(champs[0], existe);
    const CommandeService encore = LireCommandeService(champs[0], existe);
    EXIGER(lue.genre == encore.genre && lue.programme == encore.programme && lue.racine == encore.racine);
    if (lue.genre == CommandeService::Genre::Installation) {
        // An existing program of the command, under the installation it names.
        EXIGER(presents.contains(lue.programme));
        EXIGER(champs[0].find(lue.programme.substr(0, lue.programme.size() - 4)) != std::string::npos);
        EXIGER(!lue.racine.empty() && lue.programme.rfind(lue.racine + '\\', 0) == 0);
    } else {
        EXIGER(lue.racine.empty());
    }
    return 0;
}
