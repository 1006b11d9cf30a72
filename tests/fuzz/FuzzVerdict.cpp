// gsec's end, of any generation: the verdict and the check's rule end without fault, and say
// nothing impossible.
#include <algorithm>

#include "OutilsFuzz.h"
#include "provisioning/ReglesGsec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    if (taille < 6)
        return 0;
    const auto generation = static_cast<Generation>(donnees[0] % 3);
    const auto operation = static_cast<OperationGsec>(donnees[1] % 4);
    FinOutil fin;
    fin.code = static_cast<unsigned long>(donnees[2]) | static_cast<unsigned long>(donnees[3]) << 8 |
               static_cast<unsigned long>(donnees[4]) << 16 | static_cast<unsigned long>(donnees[5]) << 24;
    // A few common codes more often than chance would give them.
    if (donnees[5] == 0xFF)
        fin.code = donnees[2] % 2 == 0 ? 0 : donnees[2] % 3 == 0 ? 15 : 75;
    std::string texte(reinterpret_cast<const char*>(donnees) + 6, taille - 6);
    for (size_t debut = 0; debut <= texte.size();) {
        const size_t fin_ligne = std::min(texte.find('\n', debut), texte.size());
        fin.sortie.push_back(texte.substr(debut, fin_ligne - debut));
        debut = fin_ligne + 1;
    }

    const unsigned long code = CodeVerdict(generation, operation, fin);
    // Only what gsec's end says: its own code, or a code of the rule.
    EXIGER(code == fin.code || code == 0 || code == 1 || code == CodeIdentificationRefusee ||
           code == CodeCompteExistant || code == CodeModificationRefusee || code == CodeSuppressionRefusee);
    // gsec's spacing and 1.5's 8-byte warning are never a failure, on any generation.
    const bool sansMessage = std::all_of(fin.sortie.begin(), fin.sortie.end(), [](const std::string& l) {
        return LigneBlanche(l) || AvertissementHuitOctets(l);
    });
    if (sansMessage && fin.code == 0)
        EXIGER(code == 0);
    // A login is made only where the rule reads success and the account's row is there.
    const VerdictConnexion connexion = LireConnexion(generation, fin, "TALV");
    const unsigned long verdictListe = CodeVerdict(generation, OperationGsec::Verification, fin);
    switch (connexion.genre) {
    case VerdictConnexion::Genre::Etablie:
        EXIGER(connexion.code == 0 && verdictListe == 0 && LigneDuCompte(fin, "TALV"));
        break;
    case VerdictConnexion::Genre::Refusee:
        EXIGER(connexion.code == CodeIdentificationRefusee);
        break;
    case VerdictConnexion::Genre::Indeterminee:
        EXIGER(connexion.code != 0 && connexion.code != CodeIdentificationRefusee);
        break;
    }
    CompteIntrouvable(fin);
    return 0;
}
