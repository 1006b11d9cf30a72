#include "provisioning/Voie.h"

#include "provisioning/AnciensClients.h"
#include "provisioning/ClientFirebird.h"
#include "provisioning/CommandeGsec.h"
#include "provisioning/DossierClient.h"
#include "provisioning/Installation.h"
#include "provisioning/ReglesGsec.h"
#include "provisioning/Serveur.h"

namespace {

// How an old client logs in, for the client library's attachment: Legacy_Auth, and no wire
// encryption, which they lack.
constexpr const char* ReglagesAnciensClients = "AuthClient = Legacy_Auth\nWireCrypt = Disabled";

class Bibliotheque final : public Voie {
public:
    const char* Nom() const override { return "bibliotheque"; }

    std::optional<unsigned long> LancerGsec(Execution& e, const std::string& utilisateur, const std::string& motDePasse,
                                            OperationGsec operation, Nature nature) override
    {
        std::string secret;
        const EffaceurSecret effaceur{secret};
        // A 2.x client turns a login's password from the code page into UTF-8 before hashing it
        // (remote/interface.cpp, R2_5_9); its services and its SQL store the bytes given, as they are.
        if (e.generation == Generation::Firebird2)
            secret = e.motDePasseCompte;
        else
            e.plateforme.EnAnsi(e.motDePasseCompte, secret);
        if (e.motDePasseCompte.find(' ') != std::string::npos && GardeLEspace(e, operation))
            return AppelerSql(e, utilisateur, motDePasse, operation, secret, nature);
        // gsec's step through the services API: the same action on the account, as this user.
        AppelClient appel;
        if (!PreparerAppel(e, appel, AppelClient::Genre::Service, utilisateur, motDePasse))
            return CodeValeurRefusee;
        std::string compte;
        e.plateforme.EnAnsi(NomCompte, compte);
        std::optional<std::string> action = BlocAction(operation, compte, secret);
        if (!action) {
            e.suivi.Ajouter("  -- Mot de passe prévu inutilisable : rien n'est lancé");
            e.suivi.Ajouter("  -- La bibliothèque cliente ne le transmettrait pas tel quel");
            return CodeValeurRefusee;
        }
        const EffaceurSecret effaceurAction{*action};
        appel.action = *action;
        appel.lireUtilisateurs = operation == OperationGsec::Verification;
        return Appeler(e, appel, nature);
    }

    DepartAncien LancerAncien(Execution& e, DossierClient&, const char* utilisateur, const std::string& motDePasse,
                              Nature) override
    {
        AppelClient appel;
        if (!PreparerAppel(e, appel, AppelClient::Genre::Service, utilisateur, motDePasse, ReglagesAnciensClients))
            return {std::nullopt, CodeValeurRefusee};
        const EffaceurSecret effaceur{appel.attache};
        e.etapeFaite = true;
        return {e.plateforme.Appeler(appel), std::nullopt};
    }

    Issue ExecuterIsql(Execution& e, const std::string& instruction, Nature nature, bool compter) override
    {
        AppelClient appel;
        if (!PreparerAppel(e, appel, AppelClient::Genre::Base, e.identification.utilisateur, e.identification.motDePasse))
            return {std::nullopt, CodeValeurRefusee};
        e.plateforme.EnAnsi(instruction, appel.instruction);
        appel.compter = compter;
        if (const std::optional<unsigned long> echec = Appeler(e, appel, nature))
            return {std::nullopt, *echec};
        return Attendre(e, nature, "isql");
    }

    // 2.5's services would cut a spaced password, as its gsec does, and a statement on the
    // example database keeps it whole.
    bool GardeLEspace(const Execution& e, OperationGsec operation) const override
    {
        return AvecMotDePasse(operation) && e.generation == Generation::Firebird2 &&
               SqlGardeLesEspaces(e.majeure, e.mineure) && e.plateforme.Existe(CheminBaseExemple(e.repertoire));
    }

    void DireEspaceRefuse(Execution& e) const override
    {
        if (!SqlGardeLesEspaces(e.majeure, e.mineure))
            return;
        e.suivi.Ajouter("  -- Firebird 2.5 le garde entier par SQL, sur sa base d'exemple, absente :");
        e.suivi.Ajouter("  -- " + CheminBaseExemple(e.repertoire));
    }

    // gsec of 1.5 to 2.5 warns of it itself; the services of a 2.x server say nothing (measured).
    bool CoupeSansPrevenir(const Execution& e) const override { return e.generation == Generation::Firebird2; }

private:
    // gsec's step as a statement on the example database, as this user: the password whole.
    static std::optional<unsigned long> AppelerSql(Execution& e, const std::string& utilisateur,
                                                   const std::string& motDePasse, OperationGsec operation,
                                                   const std::string& secret, Nature nature)
    {
        e.suivi.Ajouter(std::string("  -- Le mot de passe prévu contient un espace : ") +
                        (operation == OperationGsec::Ajout ? "CREATE USER" : "ALTER USER") +
                        " le garde entier, sur la base d'exemple");
        AppelClient appel;
        if (!PreparerAppel(e, appel, AppelClient::Genre::Base, utilisateur, motDePasse))
            return CodeValeurRefusee;
        appel.instruction = InstructionUtilisateur(operation, NomCompte, secret);
        return Appeler(e, appel, nature);
    }
};

class Outils final : public Voie {
public:
    const char* Nom() const override { return "outils"; }

    std::optional<unsigned long> LancerGsec(Execution& e, const std::string& utilisateur, const std::string& motDePasse,
                                            OperationGsec operation, Nature nature) override
    {
        const Identification qui{utilisateur, ""};
        Lancement lancement = LancementOutil(
            e, CheminGsec(e.repertoire, e.fichier),
            ComposerParametresGsec(e.repertoire, e.fichier, qui, NomCompte, e.motDePasseCompte, operation), motDePasse);
        return Lancer(e, lancement, nature);
    }

    // gsec's -display of this user, its password in gsec's environment, with a client root of
    // the program's own.
    DepartAncien LancerAncien(Execution& e, DossierClient& dossier, const char* utilisateur,
                              const std::string& motDePasse, Nature nature) override
    {
        const Identification qui{utilisateur, ""};
        Lancement lancement = LancementOutil(
            e, CheminGsec(e.repertoire, e.fichier),
            ComposerParametresGsec(e.repertoire, e.fichier, qui, utilisateur, "", OperationGsec::Verification), motDePasse);
        const EffaceurSecret effaceur{lancement.iscPassword};
        if (const std::optional<unsigned long> code = PreparerDossierClient(e, dossier, lancement, nature))
            return {std::nullopt, code};
        e.etapeFaite = true;
        return {e.plateforme.Lancer(lancement), std::nullopt};
    }

    // The administrator in isql's environment and the statement on its standard input.
    Issue ExecuterIsql(Execution& e, const std::string& instruction, Nature nature, bool compter) override
    {
        if (!e.plateforme.Existe(CheminIsql(e.repertoire))) {
            e.suivi.Ajouter("  -- isql.exe est absent de l'installation : rien n'est lancé");
            return {std::nullopt, CodeLancementImpossible};
        }
        Lancement lancement = LancementOutil(e, CheminIsql(e.repertoire), ParametresIsql, e.identification.motDePasse);
        lancement.iscUser = e.identification.utilisateur;
        // Sized once and filled in place: the statement may hold the account's password.
        lancement.entree.reserve(instruction.size() + 32);
        if (compter)
            lancement.entree += "SET LIST ON;\n";
        lancement.entree += instruction;
        lancement.entree += ";\n";
        return Executer(e, lancement, nature);
    }

    bool GardeLEspace(const Execution&, OperationGsec) const override { return false; }
    void DireEspaceRefuse(Execution&) const override {}
    bool CoupeSansPrevenir(const Execution&) const override { return false; }

private:
    // The launch's client root made, and found holding only what the program wrote, just before
    // the tool starts with it: nothing, or the exit code of why it cannot (the log says why).
    static std::optional<unsigned long> PreparerDossierClient(Execution& e, DossierClient& dossier,
                                                              Lancement& lancement, Nature nature)
    {
        // Legacy_Auth first: of a key given twice, Firebird keeps the first.
        if (const std::optional<std::string> erreur =
                dossier.Creer("AuthClient = Legacy_Auth\r\n" + LignesReglagesClient(e.client))) {
            DireLancementImpossible(e, nature, *erreur + " (dossier client)");
            FermerDossierClient(e, dossier);
            return CodeLancementImpossible;
        }
        if (const std::optional<std::string> etranger = dossier.Etranger()) {
            e.suivi.Ajouter("  -- Le dossier client contient ce que le programme n'y a pas écrit : rien n'est lancé");
            e.suivi.Ajouter("  -- Dossier client : " + dossier.Chemin());
            e.suivi.Ajouter("  -- Ce qu'il contient d'autre : " + *etranger);
            FermerDossierClient(e, dossier);
            return CodeDossierClientModifie;
        }
        lancement.racine = dossier.Chemin();
        lancement.racineMessages = e.repertoire;
        return std::nullopt;
    }
};

}  // namespace

std::unique_ptr<Voie> VoieDesOutils()
{
    return std::make_unique<Outils>();
}

std::unique_ptr<Voie> VoieDeLaBibliotheque()
{
    return std::make_unique<Bibliotheque>();
}
