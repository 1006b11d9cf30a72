#include "provisioning/ClientFirebird.h"

#include <algorithm>

#include "provisioning/Installation.h"

namespace {

// The blocks' tags, from Firebird's public header.
constexpr char VersionDpb = 1;
constexpr char VersionSpb = 2;
constexpr char NomUtilisateur = 28;
constexpr char MotDePasse = 29;
constexpr char ReglagesDpb = 87;
constexpr char ReglagesSpb = 123;
constexpr char ActionAjout = 4;
constexpr char ActionSuppression = 5;
constexpr char ActionModification = 6;
constexpr char ActionAffichage = 7;
constexpr char SecNomUtilisateur = 7;
constexpr char SecMotDePasse = 8;
constexpr unsigned char ReponseUtilisateurs = 68;
// Past any short string's own buffer.
constexpr size_t TailleMinimale = 64;

// An attachment's item: its tag, one byte of length, the value.
bool AjouterCourt(std::string& bloc, char tag, const std::string& valeur)
{
    if (valeur.size() > 255)
        return false;
    bloc += tag;
    bloc += static_cast<char>(valeur.size());
    bloc += valeur;
    return true;
}

// A service action's item: its tag, two bytes of length, low byte first, the value; false when it
// is longer than two bytes say, or holds a NUL, where the server splits its arguments.
bool AjouterLong(std::string& bloc, char tag, const std::string& valeur)
{
    if (valeur.size() > 0xFFFF || valeur.find('\0') != std::string::npos)
        return false;
    bloc += tag;
    bloc += static_cast<char>(valeur.size() & 0xFF);
    bloc += static_cast<char>((valeur.size() >> 8) & 0xFF);
    bloc += valeur;
    return true;
}

bool Parmi(const std::vector<long>& erreurs, std::initializer_list<long> codes)
{
    return std::any_of(erreurs.begin(), erreurs.end(),
                       [&](long erreur) { return std::find(codes.begin(), codes.end(), erreur) != codes.end(); });
}

}  // namespace

std::string CheminClient(Plateforme& plateforme, const std::string& repertoire, const std::string& fichierSecurite)
{
    if (fichierSecurite == "security.fdb" || fichierSecurite == "security2.fdb")
        return JoindreChemin(repertoire, "bin\\fbclient.dll");
    const std::string wow64 = JoindreChemin(repertoire, "WOW64\\fbclient.dll");
    if (plateforme.Programme32Bits() && plateforme.Existe(wow64))
        return wow64;
    return JoindreChemin(repertoire, "fbclient.dll");
}

std::optional<unsigned> BitsDeLImage(const std::string& debut)
{
    const auto octet = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(debut[i])); };
    const auto mot = [&](size_t i) { return octet(i) | octet(i + 1) << 8; };
    if (debut.size() < 0x40 || debut.compare(0, 2, "MZ") != 0)
        return std::nullopt;
    const size_t pe = mot(0x3C) | static_cast<size_t>(mot(0x3E)) << 16;  // e_lfanew
    if (pe > debut.size() - 6 || debut.compare(pe, 4, std::string("PE\0\0", 4)) != 0)
        return std::nullopt;
    switch (mot(pe + 4)) {
    case 0x014C: return 32;  // IMAGE_FILE_MACHINE_I386
    case 0x8664: return 64;  // IMAGE_FILE_MACHINE_AMD64
    default: return std::nullopt;
    }
}

std::optional<std::string> BlocAttache(AppelClient::Genre genre, const std::string& utilisateur,
                                       const std::string& motDePasse, const std::string& reglages)
{
    const bool service = genre == AppelClient::Genre::Service;
    // Sized once, on the heap, and filled in place: neither a growing buffer nor the move out of
    // a short string leaves the password behind.
    std::string bloc;
    bloc.reserve(std::max<size_t>(TailleMinimale, utilisateur.size() + motDePasse.size() + reglages.size() + 8));
    if (service)
        bloc += {VersionSpb, VersionSpb};
    else
        bloc += VersionDpb;
    const bool tient = AjouterCourt(bloc, NomUtilisateur, utilisateur) && AjouterCourt(bloc, MotDePasse, motDePasse) &&
                       (reglages.empty() || AjouterCourt(bloc, service ? ReglagesSpb : ReglagesDpb, reglages));
    if (!tient) {
        EffacerSecret(bloc);
        return std::nullopt;
    }
    return bloc;
}

std::optional<std::string> BlocAction(OperationGsec operation, const std::string& compte, const std::string& motDePasse)
{
    const char actions[] = {ActionAjout, ActionModification, ActionAffichage, ActionSuppression};
    std::string bloc;
    bloc.reserve(std::max<size_t>(TailleMinimale, compte.size() + motDePasse.size() + 8));
    bloc += actions[static_cast<int>(operation)];
    const bool avecMotDePasse = operation == OperationGsec::Ajout || operation == OperationGsec::Modification;
    // The whole block's length goes in two bytes too.
    const bool tient = AjouterLong(bloc, SecNomUtilisateur, compte) &&
                       (!avecMotDePasse || AjouterLong(bloc, SecMotDePasse, motDePasse)) && bloc.size() <= 0xFFFF;
    if (!tient) {
        EffacerSecret(bloc);
        return std::nullopt;
    }
    return bloc;
}

unsigned long CodeClient(OperationGsec operation, const ReponseClient& reponse)
{
    using namespace StatutFirebird;
    const std::vector<long>& erreurs = reponse.erreurs;
    if (erreurs.empty())
        return 0;
    if (Parmi(erreurs, {IdentificationRefusee}))
        return CodeIdentificationRefusee;
    switch (operation) {
    case OperationGsec::Ajout:
        if (Parmi(erreurs, {CleEnDouble, ValeurEnDouble}))
            return CodeCompteExistant;
        break;
    case OperationGsec::Modification:
        if (Parmi(erreurs, {UtilisateurIntrouvable, EnregistrementIntrouvable}))
            return CodeModificationRefusee;
        break;
    case OperationGsec::Suppression:
        if (Parmi(erreurs, {UtilisateurIntrouvable, EnregistrementIntrouvable}))
            return CodeSuppressionRefusee;
        break;
    case OperationGsec::Verification: break;
    }
    return 1;
}

std::optional<std::vector<std::string>> UtilisateursDeLaReponse(const std::string& donnees)
{
    const auto octet = [&](size_t i) { return static_cast<unsigned char>(donnees[i]); };
    const auto longueur = [&](size_t i) { return static_cast<size_t>(octet(i) | (octet(i + 1) << 8)); };
    if (donnees.size() < 3 || octet(0) != ReponseUtilisateurs)
        return std::nullopt;
    const size_t fin = 3 + longueur(1);
    if (fin > donnees.size())
        return std::nullopt;
    std::vector<std::string> utilisateurs;
    for (size_t i = 3; i < fin;) {
        const unsigned char tag = octet(i++);
        switch (tag) {
        case 5:  // user and group numbers, the administrator's mark: four bytes
        case 6:
        case 13:
            i += 4;
            break;
        case 7:  // the name, then first, middle and last names and the group's: counted texts
        case 9:
        case 10:
        case 11:
        case 12: {
            if (i + 2 > fin || i + 2 + longueur(i) > fin)
                return std::nullopt;
            if (tag == SecNomUtilisateur)
                utilisateurs.push_back(donnees.substr(i + 2, longueur(i)));
            i += 2 + longueur(i);
            break;
        }
        default: return std::nullopt;
        }
        if (i > fin)
            return std::nullopt;
    }
    return utilisateurs;
}
