#include "Commun.h"

void EffacerSecret(std::string& texte)
{
    volatile char* octets = texte.data();
    for (std::size_t i = 0; i < texte.size(); ++i)
        octets[i] = 0;
    texte.clear();
}

std::string TexteErreur(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}
