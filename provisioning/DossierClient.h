#pragma once

#include <optional>
#include <string>

#include "provisioning/CodesDeSortie.h"
#include "provisioning/Plateforme.h"

// The client root of a launch as a client older than Firebird 3: a folder of the program's own,
// made for that launch alone and removed after it. It holds only the firebird.conf the program
// wrote; the tool finds firebird.msg in the installation, through FIREBIRD_MSG. The program may
// run as SYSTEM: whatever else a tool found there (plugins.conf, a plugins folder) could have it
// load a library of someone else's.

// The folder's access list, in SDDL, for the user the program runs as (a SID's text): full
// control for the system, the Administrators and that user, and for nobody else; protected, so
// that nothing of the temporary folder's own list (BUILTIN\Users under C:\Windows\Temp) comes in.
std::string ListeDAccesDossierClient(const std::string& utilisateur);

class DossierClient {
public:
    explicit DossierClient(Plateforme& plateforme) : plateforme_(plateforme) {}
    DossierClient(const DossierClient&) = delete;
    DossierClient& operator=(const DossierClient&) = delete;
    ~DossierClient() { Supprimer(); }

    // Makes the folder and its firebird.conf; the system's message when it cannot.
    std::optional<std::string> Creer(const std::string& conf);
    // What it holds besides what the program wrote, as "name (kind)" separated by commas; nothing
    // when it holds exactly that.
    std::optional<std::string> Etranger();
    // Deletes what the program wrote there, and nothing else, then the folder itself. Nothing when
    // it is gone; otherwise what it still holds, said as Etranger says it.
    std::optional<std::string> Supprimer();
    const std::string& Chemin() const { return chemin_; }

private:
    Plateforme& plateforme_;
    std::string chemin_;
    bool confEcrite_ = false;
};
