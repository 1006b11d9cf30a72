#include "provisioning/Commun.h"

namespace {

// Through a volatile pointer: stores to memory about to be freed are not optimised away.
template <typename Caractere>
void Effacer(std::basic_string<Caractere>& texte)
{
    volatile Caractere* caracteres = texte.data();
    for (std::size_t i = 0; i < texte.size(); ++i)
        caracteres[i] = 0;
    texte.clear();
}

}  // namespace

void EffacerSecret(std::string& texte)
{
    Effacer(texte);
}

void EffacerSecret(std::wstring& texte)
{
    Effacer(texte);
}

std::string TexteErreur(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

size_t LongueurUtf8(std::string_view octets, size_t i)
{
    const auto o = [&](size_t k) { return static_cast<unsigned char>(octets[k]); };
    const unsigned char c = o(i);
    if (c < 0x80)
        return 1;
    // The sequence's length, the least code point it may carry, and its first bits.
    size_t n = 0;
    unsigned long min = 0;
    unsigned long point = 0;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        min = 0x80;
        point = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        min = 0x800;
        point = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        min = 0x10000;
        point = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > octets.size())
        return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((o(i + k) & 0xC0) != 0x80)
            return 0;
        point = (point << 6) | (o(i + k) & 0x3F);
    }
    if (point < min || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return n;
}
