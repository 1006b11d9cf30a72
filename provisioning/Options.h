#pragma once

#include <optional>
#include <string>
#include <vector>

#include "provisioning/CodesDeSortie.h"
#include "provisioning/Conclusion.h"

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
    // The settings read from this file by the program itself, in /entree's format: a recipe then
    // never depends on its shell's redirection, which runs nothing when the file is missing.
    std::optional<std::string> reglages;
    bool json = false;  // standard output holds one JSON object, the run's outcome, and nothing else
    std::optional<std::string> journal;
    // The installation of the service FirebirdServer<instance>, not the registry's: the window's
    // and every operation's.
    std::optional<std::string> instance;
    bool valides = true;  // false: an unknown option, a missing value, or an option out of place
    std::string erreur;   // why not, its argument first
};

// One of the unattended operations, with nobody at the screen.
bool SansSurveillance(const Options& options);
// The window, with an option it takes (/instance).
bool FenetreAvecOptions(const Options& options);
// The operation the command line asks for.
Operation OperationDe(const Options& options);
// Its name on the run's date line.
std::string NomOperation(const Options& options);
// A bad command line's lines, as a run's: why, then the conclusion (1000).
std::vector<std::string> LignesLigneDeCommandeInvalide(const Options& options);

// The arguments after the program's name, split by Microsoft's documented rules ("Parsing C++
// command-line arguments"), as CommandLineToArgvW and the C runtime read them: blanks and tabs
// separate; double quotes group; 2n backslashes before a quote give n and the quote delimits;
// 2n+1 give n and a literal quote; other backslashes are literal; inside quotes, "" is a
// literal quote that also ends the quoted part (CommandLineToArgvW's reading; the program's
// own lines never hold it). The program reads its own command line so, without shell32; a Wine
// test checks it against Windows' own parser.
std::vector<std::string> DecouperArguments(const std::string& ligne);
// The arguments of a whole command line, as GetCommandLineW gives it: its first word, the
// program's name, ends at its closing quote when it starts with one (no backslash escapes there),
// otherwise at a blank.
std::vector<std::string> ArgumentsDeLaLigne(const std::string& ligne);

// The arguments after the program's name. Options start with "/" or "-", in any case.
Options LireOptions(const std::vector<std::string>& arguments);

// Whether the usage goes to a message box: only for an operator at an interactive desktop whose
// standard output nobody redirected, and never for an unattended operation. Anywhere else (a
// deployment tool's output, session 0, a service) a box would wait for a click that never comes:
// the usage goes to standard output.
bool UsageDansUneBoite(const Options& options, bool sortieRedirigee, bool bureauVisible);

// The usage, options and exit codes, in French; a bad command line's reason comes first.
std::string TexteUsage(const std::string& erreur = {});
