#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "provisioning/CodesDeSortie.h"
#include "provisioning/CommandeGsec.h"
#include "provisioning/Commun.h"
#include "provisioning/Entree.h"
#include "provisioning/FirebirdConf.h"
#include "provisioning/Plateforme.h"
#include "provisioning/Lignes.h"
#include "provisioning/Reglages.h"
#include "provisioning/ReglesGsec.h"
#include "provisioning/Valeurs.h"

class Voie;

// What every operation shares: how a tool's end is awaited and the question put, the run's
// state, and each tool launched or call started, and awaited. The settings, the values refused
// and the shared lines have their own headers, included here.

// How the awaited tool came to its end for the operation.
struct Attente {
    enum class Genre {
        Terminee,
        DelaiDepasse,  // left running
        Abandonnee     // the operator quit: the operation stops, saying nothing more
    };
    Genre genre = Genre::Abandonnee;
    FinOutil fin;
};

// What the window and the unattended mode do differently while an operation runs.
class Conduite {
public:
    virtual ~Conduite() = default;
    // Waits for the tool just launched.
    virtual Attente AttendreOutil() = 0;
    // The account exists with another password: whether it takes the run's.
    virtual bool AccepterRemplacement() = 0;
    // What the operator does, when the answer was no, to give it the run's password.
    virtual std::string CommentRemplacer() const = 0;
    // Lets that time pass, while a starting server is awaited; false when the operator quit.
    virtual bool Patienter(std::chrono::milliseconds duree) = 0;
};

// One operation's run: where it works and reports, and what it has learnt. The texts that hold
// passwords are wiped when it ends.
struct Execution {
    Execution(Plateforme& plateforme, Conduite& conduite, Suivi& suivi, const ReglagesDonnes& donnes);
    Execution(const Execution&) = delete;
    Execution& operator=(const Execution&) = delete;
    ~Execution();

    Plateforme& plateforme;
    Conduite& conduite;
    Suivi& suivi;
    const ReglagesDonnes& donnes;  // given on standard input: they come before the recorded ones

    // /instance: the installation is that of the service FirebirdServer<instance>.
    std::optional<std::string> instance;
    std::string repertoire;
    std::string fichier;
    Generation generation = Generation::Firebird3;
    unsigned majeure = 0;  // gsec's version, 0.0 when it has no version resource
    unsigned mineure = 0;
    // Firebird 3 and later: the server admits clients older than 3 too (firebird.conf), and where
    // its legacy user manager, the only one they log in through, stands.
    bool anciensClientsAdmis = false;
    PlaceGestionnaireLegacy placeLegacy = PlaceGestionnaireLegacy::Absent;
    // Where its clients reach the server: they go to every launch.
    ReglagesClient client;
    // What the administrator's attachments through the client library say of themselves.
    std::string reglagesAttache;
    Identification identification;
    std::string motDePasseCompte;
    // The route the steps take: gsec.exe and isql.exe until the lookup finds the installation's
    // client library able to do them.
    std::unique_ptr<Voie> voie;
    bool etapeFaite = false;  // a tool was started, or the library called: the outcome names the route
    unsigned port = 0;  // where the server answered
    // What the run changed on the server, in any user manager: a fleet's tool reports it.
    bool cree = false;
    bool remplace = false;
    bool supprime = false;
    bool abandonnee = false;  // the operator quit: nothing more is said
};

// How a tool that cannot start or does not end is said: a change, or a check.
enum class Nature { Changement, Verification };

// A launched tool's end, or the exit code of why the operation stops without one (the log says
// why, unless the operator quit).
struct Issue {
    std::optional<FinOutil> fin;
    unsigned long code = 0;
    explicit operator bool() const { return fin.has_value(); }
    const FinOutil& operator*() const { return *fin; }
    const FinOutil* operator->() const { return &*fin; }
};

// A launch of one of the installation's tools, with the installation as its root.
Lancement LancementOutil(const Execution& e, std::string programme, std::string parametres, const std::string& motDePasse);

// Launches the tool, its secrets wiped once it has started; nothing when it started, otherwise the
// exit code (1004), the log saying why.
std::optional<unsigned long> Lancer(Execution& e, Lancement& lancement, Nature nature);
// The line of a tool that cannot start, with the system's reason.
void DireLancementImpossible(Execution& e, Nature nature, const std::string& pourquoi);
// Waits for the tool just launched, named outil in its lines: its end, or why there is none.
Issue Attendre(Execution& e, Nature nature, const char* outil);
// Launches the tool and waits for its end.
Issue Executer(Execution& e, Lancement& lancement, Nature nature);
// The installation's client library loaded, when it can do the steps; false when it cannot. Its
// line says which route the steps take and why, with the library's file.
bool ChargerBibliotheque(Execution& e);
// Starts the call through the client library, its blocks wiped once it has started; nothing when
// it started, otherwise the exit code (1004), the log saying why.
std::optional<unsigned long> Appeler(Execution& e, AppelClient& appel, Nature nature);
// The call to the server's service manager, or to its example database, as this user, into
// appel; false when a value does not fit in the attachment's block (the log says so). Filled in
// place and never moved: a short block's move would leave the password behind.
bool PreparerAppel(Execution& e, AppelClient& appel, AppelClient::Genre genre, const std::string& utilisateur,
                   const std::string& motDePasse, const std::string& reglages = "");
// gsec on the account as this user, the password only in its environment, once every value is
// known to reach it as it is: launched, or the exit code of why not (1009, 1004).
std::optional<unsigned long> LancerGsec(Execution& e, const std::string& utilisateur, const std::string& motDePasse,
                                        OperationGsec operation, Nature nature);
// The same, then its end awaited.
Issue ExecuterGsec(Execution& e, const std::string& utilisateur, const std::string& motDePasse,
                   OperationGsec operation, Nature nature);
// The account exists with another password: whether it takes the run's; when not, the lines that
// say so and what to do.
bool Remplacer(Execution& e);

// What a proof that the account logs in came to: Echec when nothing could be proven (the log
// says why, with the exit code).
struct Preuve {
    enum class Genre { Connecte, Refuse, Echec };
    Genre genre = Genre::Echec;
    unsigned long code = 0;
};
// A login's verdict said: its line, or the refusal's with gsec's words, or why nothing is proven.
Preuve DireConnexion(Execution& e, const FinOutil& fin, const VerdictConnexion& connexion, const char* ligneConnecte,
                     const char* ligneRefus);
// The proof's exit code: 0 when it logs in, 1010 when refused.
unsigned long CodeDeLaPreuve(const Preuve& preuve);
