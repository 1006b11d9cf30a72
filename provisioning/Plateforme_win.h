#pragma once

#include "Plateforme.h"

// The real thing: registry, file attributes, the shell and the Credential Manager.
class PlateformeWindows final : public Plateforme {
public:
    ValeurRegistre LireValeurInstallation() override;
    bool FichierExiste(const std::string& chemin) override;
    std::optional<std::string> Lancer(const std::string& programme, const std::string& parametres) override;
    std::optional<std::string> LireReglage(const std::string& nom) override;
};
