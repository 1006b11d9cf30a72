#pragma once

#include <cctype>
#include <map>
#include <optional>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JusquAuLancement.h"
#include "provisioning/SansSurveillance.h"
#include "provisioning/Plateforme.h"

// What the window's log shows of a line at 96 DPI, in characters: the program's own lines stay
// within it.
inline constexpr size_t LargeurSuivi = 110;

// Records every call to the platform and to the log in one journal, so order is checked too.
struct Journal {
    std::vector<std::string> evenements;
};

// The log's lines of a run, in order, without the platform's events.
inline std::vector<std::string> LignesDuSuivi(const Journal& journal)
{
    std::vector<std::string> lignes;
    for (const std::string& e : journal.evenements) {
        if (e.rfind("> ", 0) == 0)
            lignes.push_back(e.substr(2));
    }
    return lignes;
}

inline std::string MinusculesAscii(std::string texte)
{
    for (char& c : texte)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return texte;
}

class FaussePlateforme : public Plateforme {
public:
    explicit FaussePlateforme(Journal& journal) : journal_(journal) {}

    ValeurRegistre valeur;
    std::set<std::string> fichiers;
    std::map<std::string, std::string> reglages;
    // A session without a credential set (a network logon): no setting can be read.
    bool sansIdentifiants = false;
    // Launches fail with this message once lancementsAvantErreur of them have started.
    std::optional<std::string> erreurLancement;
    size_t lancementsAvantErreur = 0;
    size_t lancements = 0;
    // The ANSI code page, and the characters it lacks.
    unsigned pageCode = 1252;
    std::vector<std::string> horsAnsi;
    // gsec's version resource, read only to choose the verdict's rule: not journaled.
    std::optional<VersionProgramme> version;
    // The operator's answers to the prompts, in order; none left means Cancel.
    std::deque<std::optional<std::string>> reponses;
    // How each awaited tool ends, in order; none left means it did not end in time.
    std::deque<FinOutil> fins;

    // The 64-bit view, read only when the 32-bit one names nothing: not journaled.
    ValeurRegistre valeur64;
    ValeurRegistre LireValeurInstallation(VueRegistre vue) override
    {
        if (vue == VueRegistre::Bits64)
            return valeur64;
        journal_.evenements.push_back("registre");
        return valeur;
    }
    // The files of that directory among `fichiers`, matched against a "prefix*suffix" wildcard.
    std::vector<std::string> ListerFichiers(const std::string& repertoire, const std::string& motif) override
    {
        journal_.evenements.push_back("lister " + repertoire + " " + motif);
        std::string dossier = repertoire;
        if (!dossier.empty() && dossier.back() == '\\')
            dossier.pop_back();
        const auto minuscules = MinusculesAscii;
        const std::string avant = minuscules(motif.substr(0, motif.find('*')));
        const std::string apres = minuscules(motif.substr(motif.find('*') + 1));
        std::vector<std::string> noms;
        for (const std::string& chemin : fichiers) {
            const size_t barre = chemin.rfind('\\');
            const std::string nom = minuscules(chemin.substr(barre + 1));
            if (barre != std::string::npos && chemin.substr(0, barre) == dossier && nom.size() >= avant.size() + apres.size() &&
                nom.compare(0, avant.size(), avant) == 0 && nom.compare(nom.size() - apres.size(), apres.size(), apres) == 0)
                noms.push_back(chemin.substr(barre + 1));
        }
        return noms;
    }
    // Text files by full path; read only to learn the server's settings: not journaled.
    std::map<std::string, std::string> textes;
    std::optional<std::string> LireFichier(const std::string& chemin) override
    {
        const auto trouve = textes.find(chemin);
        if (trouve == textes.end())
            return std::nullopt;
        return trouve->second;
    }
    // Settings files by path, or why each cannot be read; journaled, never their bytes.
    std::map<std::string, std::string> fichiersReglages;
    std::map<std::string, std::string> refusReglages;
    std::optional<std::string> LireFichierReglages(const std::string& chemin, std::string& octets, size_t limite) override
    {
        journal_.evenements.push_back("lire les réglages " + chemin);
        if (const auto refus = refusReglages.find(chemin); refus != refusReglages.end())
            return refus->second;
        const auto trouve = fichiersReglages.find(chemin);
        if (trouve == fichiersReglages.end())
            return "Le fichier spécifié est introuvable.";
        octets = trouve->second.substr(0, limite + 1);
        return std::nullopt;
    }
    unsigned PageCodeAnsi() override { return pageCode; }
    bool ExisteEnAnsi(const std::string& texte) override
    {
        for (const std::string& absent : horsAnsi) {
            if (texte.find(absent) != std::string::npos)
                return false;
        }
        return true;
    }
    std::optional<VersionProgramme> LireVersion(const std::string&) override { return version; }
    // Every launch whole, roots and client settings included.
    std::vector<Lancement> lances;
    // What only some launches get is journaled only when given.
    std::optional<std::string> Lancer(const Lancement& l) override
    {
        journal_.evenements.push_back("lancer " + l.programme + " | " + l.parametres + " | ISC_PASSWORD=" + l.iscPassword +
                                      (l.iscUser.empty() ? "" : " | ISC_USER=" + l.iscUser) +
                                      (l.racineMessages.empty() ? "" : " | client ancien") +
                                      (l.entree.empty() ? "" : " | entrée : " + l.entree));
        lances.push_back(l);
        if (dossiers.contains(l.racine))
            confsClient.push_back(textes[l.racine + "\\firebird.conf"]);
        if (erreurLancement && lancements >= lancementsAvantErreur)
            return erreurLancement;
        ++lancements;
        return std::nullopt;
    }
    // The files that are not there, of those asked for one by one (gsec.exe, isql.exe): read
    // only to choose a route, not journaled.
    std::set<std::string> absents;
    // The client libraries that are there, each with its first bytes; none unless given.
    std::map<std::string, std::string> bibliotheques;
    bool Existe(const std::string& chemin) override
    {
        if (chemin.ends_with("fbclient.dll"))
            return bibliotheques.contains(chemin);
        return !absents.contains(chemin);
    }
    std::optional<std::string> LireDebutFichier(const std::string& chemin, size_t taille) override
    {
        const auto trouve = bibliotheques.find(chemin);
        if (trouve == bibliotheques.end())
            return std::nullopt;
        return trouve->second.substr(0, taille);
    }
    bool trenteDeuxBits = false;
    bool Programme32Bits() override { return trenteDeuxBits; }
    // Windows-1252 where asked: U+0080 to U+00FF as their one byte; the text as it is otherwise.
    bool ansiLatin1 = false;
    void EnAnsi(const std::string& texte, std::string& cible) override
    {
        cible.clear();
        for (size_t i = 0; i < texte.size(); ++i) {
            const auto c = static_cast<unsigned char>(texte[i]);
            if (ansiLatin1 && (c == 0xC2 || c == 0xC3) && i + 1 < texte.size()) {
                cible += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(texte[++i]) & 0x3F));
                continue;
            }
            cible += texte[i];
        }
    }
    // The client library: whether it loads, and each call whole, its blocks shown as readable text.
    std::optional<std::string> erreurClient;
    std::optional<std::string> ChargerClient(const std::string& chemin, const std::string& racine) override
    {
        journal_.evenements.push_back("charger " + chemin + " racine " + racine);
        return erreurClient;
    }
    std::vector<AppelClient> appels;
    std::optional<std::string> Appeler(const AppelClient& a) override
    {
        journal_.evenements.push_back("appeler " + a.connexion + " | " + Lisible(a.attache) +
                                      (a.action.empty() ? "" : " | action " + Lisible(a.action)) +
                                      (a.instruction.empty() ? "" : " | " + a.instruction) +
                                      (a.lireUtilisateurs ? " | utilisateurs" : "") + (a.compter ? " | compter" : ""));
        appels.push_back(a);
        return std::nullopt;
    }
    // A block's bytes: printable ones as they are, the others as their number in brackets.
    static std::string Lisible(const std::string& bloc)
    {
        std::string texte;
        for (unsigned char c : bloc)
            texte += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : "[" + std::to_string(c) + "]";
        return texte;
    }
    // The private folders as they stand, each entry with its kind; read and written only for the
    // old clients' root: not journaled. Entries planted in each new folder as it is made, and in
    // the last one while its tool runs, as another user would.
    std::map<std::string, std::map<std::string, EntreeDossier::Genre>> dossiers;
    std::vector<EntreeDossier> plantesALaCreation;
    std::vector<EntreeDossier> plantesPendantLOutil;
    size_t dossiersCrees = 0;
    std::vector<std::string> supprimes;
    std::optional<std::string> erreurDossier;
    std::optional<std::string> CreerDossierPrive(std::string& chemin) override
    {
        if (erreurDossier)
            return erreurDossier;
        chemin = "C:\\Temp\\CreationTALV-" + std::to_string(++dossiersCrees);
        dernierDossier_ = chemin;
        dossiers[chemin];
        Planter(plantesALaCreation);
        return std::nullopt;
    }
    std::optional<std::string> CreerFichier(const std::string& chemin, const std::string& octets) override
    {
        const size_t barre = chemin.rfind('\\');
        auto& dossier = dossiers[chemin.substr(0, barre)];
        if (!dossier.emplace(chemin.substr(barre + 1), EntreeDossier::Genre::Fichier).second)
            return "Le fichier existe.";
        textes[chemin] = octets;
        return std::nullopt;
    }
    std::optional<std::vector<EntreeDossier>> ListerDossier(const std::string& chemin) override
    {
        const auto trouve = dossiers.find(chemin);
        if (trouve == dossiers.end())
            return std::nullopt;
        std::vector<EntreeDossier> entrees;
        for (const auto& [nom, genre] : trouve->second)
            entrees.push_back({nom, genre});
        return entrees;
    }
    bool Supprimer(const std::string& chemin) override
    {
        if (const auto dossier = dossiers.find(chemin); dossier != dossiers.end()) {
            if (!dossier->second.empty())
                return false;
            dossiers.erase(dossier);
        } else {
            const size_t barre = chemin.rfind('\\');
            const auto parent = dossiers.find(chemin.substr(0, barre));
            if (parent == dossiers.end() || parent->second.erase(chemin.substr(barre + 1)) == 0)
                return false;
        }
        supprimes.push_back(chemin);
        return true;
    }
    // The client root's firebird.conf at each launch, when it has one of the program's own.
    std::vector<std::string> confsClient;

    LectureReglage LireReglage(const std::string& nom) override
    {
        journal_.evenements.push_back("reglage " + nom);
        if (sansIdentifiants)
            return {std::nullopt, true};
        auto trouve = reglages.find(nom);
        if (trouve == reglages.end())
            return {};
        return {trouve->second};
    }

    std::optional<std::string> DemanderReglage(const std::string& nom, const std::string& utilisateur,
                                               const std::string& message) override
    {
        journal_.evenements.push_back("demander " + nom + " " + utilisateur + " | " + message);
        if (reponses.empty())
            return std::nullopt;
        std::optional<std::string> reponse = reponses.front();
        reponses.pop_front();
        return reponse;
    }

    std::optional<FinOutil> AttendreOutil(std::chrono::milliseconds delai, const std::function<bool()>& = {}) override
    {
        journal_.evenements.push_back("attendre " + std::to_string(delai.count()) + " ms");
        Planter(plantesPendantLOutil);
        if (fins.empty())
            return std::nullopt;
        FinOutil fin = fins.front();
        fins.pop_front();
        return fin;
    }

    // The server answers on these ports, and after so many naps on the others; read only to reach
    // it, like the services: not journaled.
    std::set<unsigned> portsSourds;
    size_t sommesAvantReponse = 0;
    std::vector<unsigned> portsEssayes;
    std::map<std::string, unsigned> servicesReseau;
    std::vector<EtatService> services;
    // A probe that finds nobody takes this long (its delay at most), as dropped SYNs do.
    std::chrono::milliseconds dureeSonde{0};
    std::chrono::milliseconds horloge{0};
    std::optional<bool> Ecoute(unsigned port, std::chrono::milliseconds delai, const std::function<bool()>&) override
    {
        portsEssayes.push_back(port);
        if (!portsSourds.contains(port) || (sommesAvantReponse > 0 && sommes >= sommesAvantReponse))
            return true;
        horloge += std::min(dureeSonde, delai);
        return false;
    }
    std::optional<unsigned> PortDuService(const std::string& nom) override
    {
        const auto trouve = servicesReseau.find(nom);
        return trouve == servicesReseau.end() ? std::nullopt : std::optional<unsigned>(trouve->second);
    }
    std::string repertoireServices;
    std::vector<EtatService> ServicesDe(const std::string& repertoire) override
    {
        repertoireServices = repertoire;
        return services;
    }
    // A run with more rights than its user, and the files and folders whose owner or access list
    // differ from the administrators' alone; read only to decide what is loaded: not journaled.
    bool plusDeDroits = false;
    std::map<std::string, Securite> securites;
    std::set<std::string> securitesIllisibles;
    bool PlusDeDroitsQueSonUtilisateur() override { return plusDeDroits; }
    std::optional<Securite> LireSecurite(const std::string& chemin) override
    {
        securitesLues.push_back(chemin);
        if (securitesIllisibles.contains(chemin))
            return std::nullopt;
        const auto trouve = securites.find(chemin);
        return trouve != securites.end() ? trouve->second : Securite{"S-1-5-32-544", false, {{true, false, true, 0x1F01FF, "S-1-5-18"}}};
    }
    std::vector<std::string> securitesLues;
    std::string NomDuCompte(const std::string& sid) override
    {
        return (sid == "S-1-5-11" ? "Utilisateurs authentifiés (" : "Compte (") + sid + ")";
    }
    // What listens on the ports; unset, the server of the folder whose services were last read.
    std::optional<std::optional<std::vector<Ecouteur>>> ecouteurs;
    std::optional<std::vector<Ecouteur>> EcouteursDu(unsigned) override
    {
        if (ecouteurs)
            return *ecouteurs;
        return std::vector<Ecouteur>{{"::", 7, repertoireServices + "\\firebird.exe"}};
    }
    // The machine's services by name, with their command lines; names compared ignoring case.
    std::vector<ServiceInstalle> servicesInstalles;
    std::vector<ServiceInstalle> ServicesNommes(const std::string& debut) override
    {
        std::vector<ServiceInstalle> trouves;
        for (const ServiceInstalle& service : servicesInstalles) {
            if (MinusculesAscii(service.nom).rfind(MinusculesAscii(debut), 0) == 0)
                trouves.push_back(service);
        }
        return trouves;
    }
    std::optional<ServiceInstalle> ServiceNomme(const std::string& nom) override
    {
        for (const ServiceInstalle& service : servicesInstalles) {
            if (MinusculesAscii(service.nom) == MinusculesAscii(nom))
                return service;
        }
        return std::nullopt;
    }
    size_t sommes = 0;
    std::chrono::milliseconds Horloge() override { return horloge; }
    void Dormir(std::chrono::milliseconds duree) override
    {
        ++sommes;
        horloge += duree;
        journal_.evenements.push_back("dormir " + std::to_string(duree.count()) + " ms");
    }

    void Installer(const std::string& repertoire)
    {
        valeur.genre = ValeurRegistre::Genre::Texte;
        valeur.texte = repertoire;
        valeur.octets = (repertoire.size() + 1) * 2;
    }

private:
    void Planter(const std::vector<EntreeDossier>& entrees)
    {
        const auto dossier = dossiers.find(dernierDossier_);
        for (const EntreeDossier& entree : entrees) {
            if (dossier != dossiers.end())
                dossier->second[entree.nom] = entree.genre;
        }
    }

    Journal& journal_;
    std::string dernierDossier_;
};

// The first bytes of a Windows image for that machine (0x14C x86, 0x8664 x64), its PE header
// where a linker puts it.
inline std::string EnTetePE(unsigned machine)
{
    std::string octets(0x100, '\0');
    octets[0] = 'M';
    octets[1] = 'Z';
    octets[0x3C] = static_cast<char>(0x80);
    octets.replace(0x80, 4, std::string("PE\0\0", 4));
    octets[0x84] = static_cast<char>(machine & 0xFF);
    octets[0x85] = static_cast<char>(machine >> 8);
    return octets;
}

// The route's lines where the installation has no client library at that path.
inline std::vector<std::string> SansBibliotheque(const std::string& chemin)
{
    return {">   -- Bibliothèque cliente : " + chemin, ">   -- Elle est absente : gsec.exe et isql.exe font les étapes"};
}
inline const std::string OutilsFirebird15 =
    ">   -- La bibliothèque cliente ne gère pas les utilisateurs de Firebird 1.5 : gsec.exe fait les étapes";

// Every line the program writes must show whole in the window's log; a tool's own lines are its
// words, not the program's.
inline size_t Caracteres(const std::string& texte)
{
    size_t n = 0;
    for (const char c : texte)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

inline bool LigneDOutil(const std::string& ligne)
{
    for (const char* outil : {"  gsec : ", "  isql : ", "  fbclient : "}) {
        if (ligne.rfind(outil, 0) == 0)
            return true;
    }
    return false;
}

// Every line the tests saw the program write: what the operator's guide may quote.
inline std::set<std::string>& LignesVues()
{
    static std::set<std::string> lignes;
    return lignes;
}

class FauxSuivi : public Suivi {
public:
    explicit FauxSuivi(Journal& journal) : journal_(journal) {}
    void Effacer() override { journal_.evenements.push_back("effacer"); }
    void Ajouter(const std::string& ligne) override
    {
        if (!LigneDOutil(ligne)) {
            EXPECT_LE(Caracteres(ligne), LargeurSuivi) << ligne;
        }
        LignesVues().insert(ligne);
        journal_.evenements.push_back("> " + ligne);
    }

private:
    Journal& journal_;
};
