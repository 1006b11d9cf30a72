// gsec's parameters: for any accepted values, Microsoft's rules give them back, whole and in order.
#include "provisioning/CommandeGsec.h"
#include "provisioning/Installation.h"
#include "provisioning/Options.h"
#include "OutilsFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    // The installation directory, the security database, the user name, the account's password,
    // the operation: fields cut at NUL bytes, which no Windows text holds.
    std::vector<std::string> champs = Champs(donnees, taille);
    champs.resize(5);
    const std::string& repertoire = champs[0];
    const std::string& fichier = champs[1];
    // The administrator's password: NULs, which no field holds, so it cannot be found by chance.
    const Identification identification{champs[2], std::string("\0administrateur\0", 16)};
    const std::string& motDePasse = champs[3];
    const auto operation = static_cast<OperationGsec>(champs[4].size() % 4);
    const std::string parametres =
        ComposerParametresGsec(repertoire, fichier, identification, NomCompte, motDePasse, operation);
    const char* switchs[] = {"-add", "-modify", "-display", "-delete"};
    std::vector<std::string> attendus = {"-DATABASE", std::string(HoteLocal) + ":" + JoindreChemin(repertoire, fichier),
                                         "-user", identification.utilisateur, switchs[static_cast<int>(operation)],
                                         NomCompte};
    if (operation == OperationGsec::Ajout || operation == OperationGsec::Modification) {
        attendus.push_back("-pw");
        attendus.push_back(motDePasse);
    }
    EXIGER(DecouperArguments(parametres) == attendus);
    EXIGER(parametres.find(identification.motDePasse) == std::string::npos);
    // Each value alone, as the composition quotes it.
    for (const std::string& valeur : champs)
        EXIGER(DecouperArguments(ArgumentCommande(valeur)) == std::vector<std::string>{valeur});
    return 0;
}
