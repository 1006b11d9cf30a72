#include "provisioning/Entree.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "provisioning/Commun.h"

namespace {

// Copies the value in place, without a growing buffer or a move, either of which would leave
// copies behind.
void CopierValeur(std::string_view octets, size_t debut, size_t fin, std::optional<std::string>& cible)
{
    cible.emplace();
    cible->reserve(fin - debut);
    cible->append(octets.substr(debut, fin - debut));
}

const char MarqueUtf8[] = "\xEF\xBB\xBF";

// Past the end of the line on which the settings needed have come (each line begins with its
// name), or nothing when they have not come on whole lines: reading stops there, so that what a
// launcher sends after them, and how its pipe cuts the bytes, changes nothing.
std::optional<size_t> FinDesReglages(std::string_view octets, ReglagesAttendus attendus)
{
    const std::string debutAdministrateur = std::string(ReglageMotDePasseAdministrateur) + "=";
    const std::string debutCompte = std::string(ReglageMotDePasseCompte) + "=";
    bool administrateur = attendus == ReglagesAttendus::Compte;
    bool compte = attendus == ReglagesAttendus::Administrateur;
    for (size_t debut = octets.substr(0, 3) == MarqueUtf8 ? 3 : 0; debut < octets.size();) {
        const size_t fin = octets.find('\n', debut);
        if (fin == std::string_view::npos)
            return std::nullopt;
        const std::string_view ligne = octets.substr(debut, fin - debut);
        administrateur = administrateur || ligne.starts_with(debutAdministrateur);
        compte = compte || ligne.starts_with(debutCompte);
        if (administrateur && compte)
            return fin + 1;
        debut = fin + 1;
    }
    return std::nullopt;
}

const char MarqueUtf16[] = "\xFF\xFE";
const char MarqueUtf16GrosBoutiste[] = "\xFE\xFF";

// UTF-16LE after its mark (what Windows PowerShell 5.1's > and Out-File write, and Notepad's
// "Unicode"), as UTF-8 in utf8, sized once: no copies behind. A unit cut short at the end, or a
// pair's first half, is what has not come yet while the input is read (finie false), and an
// error once it has ended; so is a lone half of a pair anywhere.
std::optional<ErreurEntree> DepuisUtf16(std::string_view octets, std::string& utf8, bool finie)
{
    utf8.reserve(octets.size() / 2 * 3);
    size_t ligne = 1;
    const auto unite = [&](size_t i) {
        return static_cast<unsigned long>(static_cast<unsigned char>(octets[i])) |
               static_cast<unsigned long>(static_cast<unsigned char>(octets[i + 1])) << 8;
    };
    const std::string pasUtf16 = "texte qui n'est pas de l'UTF-16";
    for (size_t i = 2; i < octets.size();) {
        if (i + 2 > octets.size())
            return finie ? std::optional(ErreurEntree{ligne, pasUtf16}) : std::nullopt;
        unsigned long point = unite(i);
        size_t n = 2;
        if (point >= 0xD800 && point <= 0xDBFF) {
            if (i + 4 > octets.size())
                return finie ? std::optional(ErreurEntree{ligne, pasUtf16}) : std::nullopt;
            const unsigned long bas = unite(i + 2);
            if (bas < 0xDC00 || bas > 0xDFFF)
                return ErreurEntree{ligne, pasUtf16};
            point = 0x10000 + ((point - 0xD800) << 10) + (bas - 0xDC00);
            n = 4;
        } else if (point >= 0xDC00 && point <= 0xDFFF) {
            return ErreurEntree{ligne, pasUtf16};
        }
        if (point < 0x80) {
            utf8 += static_cast<char>(point);
        } else if (point < 0x800) {
            utf8 += static_cast<char>(0xC0 | (point >> 6));
            utf8 += static_cast<char>(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (point >> 12));
            utf8 += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (point & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (point >> 18));
            utf8 += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (point & 0x3F));
        }
        ligne += point == '\n';
        i += n;
    }
    return std::nullopt;
}

// U+0000 to U+001F and U+007F: a CR or a tab in a value would carry what follows it into the
// setting, and so onto gsec's command line.
bool Controle(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

}  // namespace

ReglagesDonnes::~ReglagesDonnes()
{
    if (motDePasseAdministrateur)
        EffacerSecret(*motDePasseAdministrateur);
    if (motDePasseCompte)
        EffacerSecret(*motDePasseCompte);
}

namespace {
// The text, UTF-8, read as the settings' lines; depuisUtf16 when it came as UTF-16LE.
std::optional<ErreurEntree> LireTexte(const std::string& tout, ReglagesDonnes& reglages, ReglagesAttendus attendus,
                                      bool depuisUtf16);
}  // namespace

std::optional<ErreurEntree> LireEntree(const std::string& tout, ReglagesDonnes& reglages, ReglagesAttendus attendus)
{
    if (tout.starts_with(MarqueUtf16GrosBoutiste))
        return ErreurEntree{1, "UTF-16 gros-boutiste : seuls l'UTF-8 et l'UTF-16LE sont lus"};
    if (tout.starts_with(MarqueUtf16)) {
        std::string utf8;
        const EffaceurSecret effaceur{utf8};
        if (std::optional<ErreurEntree> erreur = DepuisUtf16(tout, utf8, true))
            return erreur;
        return LireTexte(utf8, reglages, attendus, true);
    }
    return LireTexte(tout, reglages, attendus, false);
}

namespace {

std::optional<ErreurEntree> LireTexte(const std::string& tout, ReglagesDonnes& reglages, ReglagesAttendus attendus,
                                      bool depuisUtf16)
{
    const std::string_view octets =
        std::string_view(tout).substr(0, FinDesReglages(tout, attendus).value_or(tout.size()));
    size_t debut = octets.substr(0, 3) == MarqueUtf8 ? 3 : 0;
    size_t numero = 1;
    // Nothing is kept of an input that is refused.
    const auto erreur = [&](const std::string& raison) {
        for (std::optional<std::string>* valeur : {&reglages.motDePasseAdministrateur, &reglages.motDePasseCompte}) {
            if (*valeur)
                EffacerSecret(**valeur);
            valeur->reset();
        }
        return ErreurEntree{numero, raison};
    };
    // The limit is on the bytes read: UTF-16LE's, mark included, where the text came as such.
    size_t lus = depuisUtf16 ? 2 : 0;
    size_t tenant = 0;  // how much of the text fits in it
    while (tenant < octets.size()) {
        const size_t n = depuisUtf16 ? std::max<size_t>(1, LongueurUtf8(octets, tenant)) : 1;
        const size_t enUtf16 = n == 4 ? 4 : 2;
        if (lus + (depuisUtf16 ? enUtf16 : 1) > TailleMaximaleEntree)
            break;
        lus += depuisUtf16 ? enUtf16 : 1;
        tenant += n;
    }
    if (tenant < octets.size()) {
        numero += static_cast<size_t>(std::count(octets.begin(), octets.begin() + tenant, '\n'));
        return erreur("plus de 64 Kio");
    }
    for (; debut < octets.size(); ++numero) {
        size_t fin = octets.find('\n', debut);
        const size_t suivante = fin == std::string_view::npos ? octets.size() : fin + 1;
        if (fin == std::string_view::npos)
            fin = octets.size();
        if (fin > debut && octets[fin - 1] == '\r')
            --fin;
        for (size_t i = debut; i < fin;) {
            if (octets[i] == '\0')
                return erreur("caractère NUL");
            if (Controle(octets[i]))
                return erreur("caractère de contrôle");
            const size_t n = LongueurUtf8(octets, i);
            if (n == 0 || i + n > fin)
                return erreur("texte qui n'est pas de l'UTF-8");
            i += n;
        }
        if (fin > debut) {
            const size_t egal = octets.find('=', debut);
            if (egal == std::string_view::npos || egal >= fin)
                return erreur("pas de signe =");
            const std::string nom(octets.substr(debut, egal - debut));
            std::optional<std::string>* cible = nom == ReglageMotDePasseAdministrateur ? &reglages.motDePasseAdministrateur
                                              : nom == ReglageMotDePasseCompte         ? &reglages.motDePasseCompte
                                                                                       : nullptr;
            if (!cible)
                return erreur("MotDePasseAdministrateur ou MotDePasseCompte attendu");
            if (cible->has_value())
                return erreur("réglage " + nom + " donné deux fois");
            if (egal + 1 == fin)
                return erreur("valeur vide pour " + nom);
            CopierValeur(octets, egal + 1, fin, *cible);
        }
        debut = suivante;
    }
    return std::nullopt;
}

}  // namespace

bool EntreeComplete(const std::string& octets, ReglagesAttendus attendus)
{
    if (octets.starts_with(MarqueUtf16)) {
        std::string utf8;
        const EffaceurSecret effaceur{utf8};
        return !DepuisUtf16(octets, utf8, false) && EntreeComplete(utf8, attendus);
    }
    ReglagesDonnes reglages;
    return FinDesReglages(octets, attendus) && !LireEntree(octets, reglages, attendus) &&
           (reglages.motDePasseAdministrateur || attendus == ReglagesAttendus::Compte) &&
           (reglages.motDePasseCompte || attendus == ReglagesAttendus::Administrateur);
}

bool EntreeSuffisante(const std::string& octets, ReglagesAttendus attendus)
{
    if (octets.starts_with(MarqueUtf16)) {
        std::string utf8;
        const EffaceurSecret effaceur{utf8};
        return DepuisUtf16(octets, utf8, false) || EntreeSuffisante(utf8, attendus);
    }
    if (octets.starts_with(MarqueUtf16GrosBoutiste))
        return true;
    if (EntreeComplete(octets, attendus))
        return true;
    // A wrong whole line stays wrong whatever follows it.
    const size_t finLignes = octets.rfind('\n');
    if (finLignes == std::string::npos)
        return false;
    std::string lignes(octets, 0, finLignes + 1);
    const EffaceurSecret effaceur{lignes};
    ReglagesDonnes reglages;
    return LireEntree(lignes, reglages, attendus).has_value();
}

LectureEntree::~LectureEntree()
{
    EffacerSecret(octets);
}

bool AttendreEntree(const LectureEntree& lecture, const std::function<bool()>& attendre, ReglagesAttendus attendus)
{
    for (bool encore = true;; encore = attendre()) {
        std::string recu(lecture.octets, 0, lecture.lus);
        const EffaceurSecret effaceur{recu};
        const bool suffisante = EntreeSuffisante(recu, attendus);
        if (lecture.finie || suffisante || !encore)
            return suffisante;
    }
}

std::string LigneEntreeIllisible(const ErreurEntree& erreur, const std::string& origine)
{
    return "  -- " + origine + " illisible, ligne " + std::to_string(erreur.ligne) + " : " + erreur.raison;
}
