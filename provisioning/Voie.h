#pragma once

#include <memory>
#include <optional>
#include <string>

#include "provisioning/Execution.h"

class DossierClient;

// The login of a user as an old client, started: nothing when it started; otherwise the
// system's message, or the exit code of why it could not (the log says why).
struct DepartAncien {
    std::optional<std::string> erreur;
    std::optional<unsigned long> code;
};

// The route every step takes, chosen once after the lookup: the installation's client library,
// wherever it can do the steps, so that no password goes on a command line; or its tools,
// gsec.exe and isql.exe. Each step is written once per route, and nothing else asks which route
// it is on.
class Voie {
public:
    virtual ~Voie() = default;
    // As the outcome names it.
    virtual const char* Nom() const = 0;
    // gsec's step on the account as this user, every value already checked: started, or the exit
    // code of why not (1009, 1004).
    virtual std::optional<unsigned long> LancerGsec(Execution& e, const std::string& utilisateur,
                                                    const std::string& motDePasse, OperationGsec operation,
                                                    Nature nature) = 0;
    // The login of this user as an old client: gsec with a client root of the program's own, or
    // the client library with the old clients' settings.
    virtual DepartAncien LancerAncien(Execution& e, DossierClient& dossier, const char* utilisateur,
                                      const std::string& motDePasse, Nature nature) = 0;
    // A statement on the legacy user manager, as the administrator, through the example database,
    // and its end: by the server's isql, or by the client library. A count keeps its number.
    virtual Issue ExecuterIsql(Execution& e, const std::string& instruction, Nature nature, bool compter) = 0;
    // A spaced password reaches this operation's server whole (2.5, by SQL on its example
    // database, through the library).
    virtual bool GardeLEspace(const Execution& e, OperationGsec operation) const = 0;
    // What is said, beyond the refusal, of a spaced password the route cannot keep whole.
    virtual void DireEspaceRefuse(Execution& e) const = 0;
    // The server cuts a password past 8 bytes and nothing on the route warns of it (a 2.x
    // server's services; its gsec warns itself).
    virtual bool CoupeSansPrevenir(const Execution& e) const = 0;
};

std::unique_ptr<Voie> VoieDesOutils();
std::unique_ptr<Voie> VoieDeLaBibliotheque();
