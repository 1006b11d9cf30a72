// The service's answer to a display, as the server sends it: read without fault, every name
// inside the answer's own length.
#include "provisioning/ClientFirebird.h"
#include "OutilsFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille)
{
    const std::string reponse(reinterpret_cast<const char*>(donnees), taille);
    const std::optional<std::vector<std::string>> utilisateurs = UtilisateursDeLaReponse(reponse);
    if (!utilisateurs)
        return 0;
    EXIGER(taille >= 3 && donnees[0] == 68);
    const size_t longueur = donnees[1] | (donnees[2] << 8);
    size_t octets = 0;
    for (const std::string& nom : *utilisateurs)
        octets += nom.size() + 3;
    EXIGER(octets <= longueur && 3 + longueur <= taille);
    return 0;
}
