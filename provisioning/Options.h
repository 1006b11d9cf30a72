#pragma once

#include <optional>
#include <string>
#include <vector>

// The command line: none opens the window; /silencieux runs once with nobody at the screen;
// /verifier only checks that TALV logs in; /supprimer takes TALV away. The last two are
// unattended too.
struct Options {
    bool silencieux = false;
    bool verifier = false;
    bool supprimer = false;
    bool remplacer = false;
    bool aide = false;
    bool entree = false;  // the settings come on standard input
    std::optional<std::string> journal;
    bool valides = true;  // false: an unknown option, a missing value, or an option out of place
};

// A bad command line: nothing is run.
inline constexpr unsigned long CodeLigneDeCommandeInvalide = 1000;

// One of the unattended operations, with nobody at the screen.
bool SansSurveillance(const Options& options);
// Its name on the run's date line.
std::string NomOperation(const Options& options);

// The arguments after the program's name. Options start with "/" or "-", in any case.
Options LireOptions(const std::vector<std::string>& arguments);

// The usage, options and exit codes, in French.
std::string TexteUsage();
