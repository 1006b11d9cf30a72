#pragma once

#include <string>

#include "provisioning/Creation.h"

// The operator quits as soon as a tool is launched: the operation stops there, saying nothing more.
class ConduiteQuiQuitte final : public Conduite {
public:
    Attente AttendreOutil() override { return {}; }
    bool AccepterRemplacement() override { return false; }
    std::string CommentRemplacer() const override { return "relancez autrement"; }
    bool Patienter(std::chrono::milliseconds) override { return false; }
};

// A configuration as the window runs it, up to its first tool's launch.
inline unsigned long DemarrerJusquAuLancement(Plateforme& plateforme, bool parDefaut, const std::string& utilisateur,
                                              const std::string& motDePasse, Suivi& suivi)
{
    ConduiteQuiQuitte conduite;
    Execution execution(plateforme, conduite, suivi, AucunReglageDonne());
    return DemarrerConfiguration(execution, parDefaut, utilisateur, motDePasse);
}
