#include "provisioning/ReglesGsec.h"

#include "provisioning/ClientFirebird.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// gsec's messages are fixed texts of Firebird's message file; their case is not.
bool Contient(const std::string& ligne, const std::string& message)
{
    const auto egaux = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    return std::search(ligne.begin(), ligne.end(), message.begin(), message.end(), egaux) != ligne.end();
}

bool Contient(const std::vector<std::string>& lignes, const std::string& message)
{
    return std::any_of(lignes.begin(), lignes.end(), [&](const std::string& ligne) { return Contient(ligne, message); });
}

bool SansErreur(const std::string& ligne)
{
    return LigneBlanche(ligne) || AvertissementHuitOctets(ligne);
}

// The code gsec 3.0 gives when the server refuses this operation; nothing for a -display.
std::optional<unsigned long> CodeRefus(OperationGsec operation)
{
    switch (operation) {
    case OperationGsec::Ajout: return CodeCompteExistant;
    case OperationGsec::Modification: return CodeModificationRefusee;
    case OperationGsec::Suppression: return CodeSuppressionRefusee;
    case OperationGsec::Verification: break;
    }
    return std::nullopt;
}

// gsec 2.x's words for an account already there, in the server's own message.
const char CompteEnDouble[] = "violation of PRIMARY or UNIQUE KEY constraint";

// gsec 1.5 says so when -modify or -delete name an account that is not there.
const char IntrouvableFirebird15[] = "record not found for user";
// gsec 2.0 and later.
const char Introuvable[] = "The user name specified was not found in the security database";

// gsec 1.5's words for a refused operation: its exit code is always 0.
bool RefusFirebird15(OperationGsec operation, const std::vector<std::string>& sortie)
{
    switch (operation) {
    case OperationGsec::Ajout: return Contient(sortie, "add record error");
    case OperationGsec::Modification:
        return Contient(sortie, "modify record error") || Contient(sortie, IntrouvableFirebird15);
    case OperationGsec::Suppression:
        return Contient(sortie, "delete record error") || Contient(sortie, IntrouvableFirebird15);
    case OperationGsec::Verification: break;
    }
    return false;
}

}  // namespace

bool LigneBlanche(const std::string& ligne)
{
    return ligne.find_first_not_of(" \t") == std::string::npos;
}

bool AvertissementHuitOctets(const std::string& ligne)
{
    return Contient(ligne, "Warning - maximum 8 significant bytes of password used");
}

bool CoupeMotDePasseALEspace(Generation generation)
{
    return generation != Generation::Firebird3;
}

bool SqlGardeLesEspaces(unsigned majeure, unsigned mineure)
{
    return majeure > 2 || (majeure == 2 && mineure >= 5);
}

Generation GenerationGsec(const std::optional<VersionProgramme>& version, const std::string& fichierSecurite)
{
    if (version && version->majeure >= 1)
        return version->majeure == 1 ? Generation::Firebird15
             : version->majeure == 2 ? Generation::Firebird2
                                     : Generation::Firebird3;
    if (fichierSecurite == "security.fdb")
        return Generation::Firebird15;
    if (fichierSecurite == "security2.fdb")
        return Generation::Firebird2;
    return Generation::Firebird3;
}

unsigned long CodeVerdict(Generation generation, OperationGsec operation, const FinOutil& fin)
{
    if (fin.client)
        return CodeClient(operation, *fin.client);
    const std::optional<unsigned long> refus = CodeRefus(operation);
    switch (generation) {
    case Generation::Firebird3:
        return fin.code;
    case Generation::Firebird2:
        // 75 is "gsec error": the server refused the operation itself, for any reason. An addition
        // met an existing account only when the server says so (measured on 2.1.7 and 2.5.9: "no
        // permission" for a user who may not add one). 2.0 and 2.1 exit 1 for every error, a
        // refused login included.
        if (fin.code == 75 && operation == OperationGsec::Ajout && !Contient(fin.sortie, CompteEnDouble))
            return fin.code;
        if (fin.code == 75 && refus)
            return *refus;
        if (fin.code == 1 && Contient(fin.sortie, "unable to open database"))
            return CodeIdentificationRefusee;
        return fin.code;
    case Generation::Firebird15:
        // Its exit code is always 0: only its messages tell. Any other code did not come from
        // gsec's own end (it crashed, or was stopped), and is kept.
        if (fin.code != 0 || std::all_of(fin.sortie.begin(), fin.sortie.end(), SansErreur))
            return fin.code;
        if (Contient(fin.sortie, "unable to open database"))
            return CodeIdentificationRefusee;
        if (refus && RefusFirebird15(operation, fin.sortie))
            return *refus;
        // It prints its -display listing where it prints its errors: a listing is no error.
        if (operation == OperationGsec::Verification && Contient(fin.sortie, "user name") &&
            Contient(fin.sortie, "full name"))
            return 0;
        return 1;
    }
    return fin.code;
}

bool LigneDuCompte(const FinOutil& fin, const std::string& compte)
{
    if (fin.client) {
        const std::optional<std::vector<std::string>> utilisateurs = UtilisateursDeLaReponse(fin.client->donnees);
        return utilisateurs && std::find(utilisateurs->begin(), utilisateurs->end(), compte) != utilisateurs->end();
    }
    const std::string debut = compte + " ";
    return std::any_of(fin.sortie.begin(), fin.sortie.end(),
                       [&](const std::string& ligne) { return ligne.compare(0, debut.size(), debut) == 0; });
}

VerdictConnexion LireConnexion(Generation generation, const FinOutil& fin, const std::string& compte)
{
    const unsigned long code = CodeVerdict(generation, OperationGsec::Verification, fin);
    if (code == CodeIdentificationRefusee)
        return {VerdictConnexion::Genre::Refusee, code};
    if (code == 0 && LigneDuCompte(fin, compte))
        return {VerdictConnexion::Genre::Etablie, 0};
    return {VerdictConnexion::Genre::Indeterminee, code == 0 ? 1 : code};
}

bool ServeurSansReponse(const FinOutil& fin)
{
    return Contient(fin.sortie, "Unable to complete network request") ||
           Contient(fin.sortie, "Failed to establish a connection");
}

bool CompteIntrouvable(const FinOutil& fin)
{
    return Contient(fin.sortie, Introuvable) || Contient(fin.sortie, IntrouvableFirebird15);
}

VerdictConnexion LireConnexionAncienne(const FinOutil& fin)
{
    const unsigned long code = fin.client ? CodeClient(OperationGsec::Verification, *fin.client) : fin.code;
    if (code == 0)
        return {VerdictConnexion::Genre::Etablie, 0};
    if (code == CodeIdentificationRefusee)
        return {VerdictConnexion::Genre::Refusee, code};
    return {VerdictConnexion::Genre::Indeterminee, code};
}

unsigned long CodeIsql(OperationGsec operation, const FinOutil& fin)
{
    if (fin.client)
        return CodeClient(operation, *fin.client);
    if (fin.code == 0)
        return 0;
    if (Contient(fin.sortie, "Your user name and password are not defined"))
        return CodeIdentificationRefusee;
    if (operation == OperationGsec::Ajout && Contient(fin.sortie, "violation of PRIMARY or UNIQUE KEY"))
        return CodeCompteExistant;
    if (Contient(fin.sortie, IntrouvableFirebird15)) {
        if (operation == OperationGsec::Modification)
            return CodeModificationRefusee;
        if (operation == OperationGsec::Suppression)
            return CodeSuppressionRefusee;
    }
    return fin.code;
}

bool BaseInaccessible(const FinOutil& fin)
{
    return std::any_of(fin.sortie.begin(), fin.sortie.end(), [](const std::string& ligne) {
        return ligne.rfind("I/O error during \"open\" operation for file", 0) == 0;
    });
}

std::optional<unsigned long> NombreReste(const FinOutil& fin)
{
    // The library's count is the number alone.
    const std::vector<std::string> lignes = fin.client ? std::vector<std::string>{"RESTE " + fin.client->donnees} : fin.sortie;
    for (const std::string& ligne : lignes) {
        if (ligne.compare(0, 6, "RESTE ") != 0)
            continue;
        const size_t debut = ligne.find_first_not_of(' ', 6);
        const size_t fin = ligne.find_last_not_of(' ');
        if (debut == std::string::npos || fin + 1 - debut > 9 ||
            ligne.find_first_not_of("0123456789", debut) <= fin)
            return std::nullopt;
        return std::stoul(ligne.substr(debut, fin + 1 - debut));
    }
    return std::nullopt;
}
