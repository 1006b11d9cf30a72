#pragma once

#include <optional>
#include <string>
#include <vector>

#include "provisioning/Commun.h"
#include "windows/Proprietaires.h"

// Writes the text to standard output when the process was given one; UTF-8, no mark.
void EcrireSortieStandard(const std::string& texte);

// The log of an unattended run: each line goes to standard output, when there is one, as it
// is written (with /json, the object alone, at the end), and into the journal file, when one is
// named, as one block at the end of the run.
// Many runs may share the journal: each opens it letting the others append too, and writes its
// block under a lock of the whole file, so that blocks never interleave and a new file gets
// exactly one byte-order mark. Nothing is ever cleared.
class SuiviJournal final : public Suivi {
public:
    // Opens the file for appending, created when missing; the system's message when it cannot.
    std::optional<std::string> OuvrirFichier(const std::string& chemin);

    // Writes the run's block; the system's message when it could not.
    std::optional<std::string> EcrireBloc();

    void Effacer() override {}
    void Ajouter(const std::string& ligne) override;

    explicit SuiviJournal(bool json) : json_(json) {}
    const std::vector<std::string>& Lignes() const { return lignes_; }

private:
    bool json_;
    Handle fichier_;
    std::string bloc_;
    std::vector<std::string> lignes_;
};
