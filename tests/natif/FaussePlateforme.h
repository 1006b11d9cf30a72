#pragma once

#include <map>
#include <optional>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "Configuration.h"
#include "Plateforme.h"

// Records every call to the platform and to the log in one journal, so order is checked too.
struct Journal {
    std::vector<std::string> evenements;
};

class FaussePlateforme : public Plateforme {
public:
    explicit FaussePlateforme(Journal& journal) : journal_(journal) {}

    ValeurRegistre valeur;
    std::set<std::string> fichiers;
    std::map<std::string, std::string> reglages;
    // A session without a credential set (a network logon): no setting can be read.
    bool sansIdentifiants = false;
    std::optional<std::string> erreurLancement;
    // gsec's version resource, read only to choose the verdict's rule: not journaled.
    std::optional<VersionProgramme> version;
    // The operator's answers to the prompts, in order; none left means Cancel.
    std::deque<std::optional<std::string>> reponses;
    // How each awaited tool ends, in order; none left means it did not end in time.
    std::deque<FinOutil> fins;

    ValeurRegistre LireValeurInstallation() override
    {
        journal_.evenements.push_back("registre");
        return valeur;
    }
    bool FichierExiste(const std::string& chemin) override
    {
        journal_.evenements.push_back("fichier " + chemin);
        return fichiers.count(chemin) != 0;
    }
    std::optional<VersionProgramme> LireVersion(const std::string&) override { return version; }
    std::optional<std::string> Lancer(const std::string& programme, const std::string& parametres,
                                      const std::string& iscPassword) override
    {
        journal_.evenements.push_back("lancer " + programme + " | " + parametres + " | ISC_PASSWORD=" + iscPassword);
        return erreurLancement;
    }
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

    std::optional<FinOutil> AttendreOutil(std::chrono::milliseconds delai) override
    {
        journal_.evenements.push_back("attendre " + std::to_string(delai.count()) + " ms");
        if (fins.empty())
            return std::nullopt;
        FinOutil fin = fins.front();
        fins.pop_front();
        return fin;
    }

    void Installer(const std::string& repertoire)
    {
        valeur.genre = ValeurRegistre::Genre::Texte;
        valeur.texte = repertoire;
        valeur.octets = (repertoire.size() + 1) * 2;
    }

private:
    Journal& journal_;
};

class FauxSuivi : public Suivi {
public:
    explicit FauxSuivi(Journal& journal) : journal_(journal) {}
    void Effacer() override { journal_.evenements.push_back("effacer"); }
    void Ajouter(const std::string& ligne) override { journal_.evenements.push_back("> " + ligne); }

private:
    Journal& journal_;
};
