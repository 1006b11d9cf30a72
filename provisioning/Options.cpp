/*
 * Turns the raw command line into an Options value and answers questions about it.
 * ArgumentsDeLaLigne drops the program's name and has DecouperArguments split the rest;
 * LireOptions then reads the arguments one by one and, once all are known, checks the
 * combinations. Faults are not thrown: they clear valides and leave one reason in erreur, so
 * callers must look at valides before acting on the other fields. The remaining functions derive
 * the operation, its name, the refusal lines and the usage text from that result.
 */
#include "provisioning/Options.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "provisioning/Conclusion.h"

namespace {

std::string Minuscules(std::string texte)
{
    // The lambda takes an unsigned char because tolower is undefined for negative values other
    // than EOF.
    std::transform(texte.begin(), texte.end(), texte.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return texte;
}

// The options' names, without their "/" or "-".
const char* const NomsOptions[] = {"silencieux", "verifier", "supprimer", "remplacer", "entree", "json",
                                   "reglages",   "journal",  "instance",  "?"};

// An argument that names an option is never taken as the value of the one before it: a forgotten
// file name must not turn the next option into a file.
bool EstUneOption(const std::string& argument)
{
    if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-'))
        return false;
    const std::string nom = Minuscules(argument.substr(1));
    // This list must follow the chain of names in LireOptions: an option missing here could be
    // swallowed as the value of the option before it. A value such as /tmp/suivi.txt is still
    // accepted, since it is not a listed name.
    return std::find(std::begin(NomsOptions), std::end(NomsOptions), nom) != std::end(NomsOptions);
}

// The first fault found is the one said, its argument first.
void Refuser(Options& options, const std::string& raison)
{
    // valides is still true only at the first fault, so later calls leave erreur alone; reading
    // can then go on after a fault.
    if (options.valides)
        options.erreur = raison;
    options.valides = false;
}

}  // namespace

std::vector<std::string> DecouperArguments(const std::string& ligne)
{
    std::vector<std::string> arguments;
    size_t i = 0;
    const size_t n = ligne.size();
    for (;;) {
        while (i < n && (ligne[i] == ' ' || ligne[i] == '\t'))
            ++i;
        if (i >= n)
            return arguments;
        std::string argument;
        bool entreGuillemets = false;
        // Blanks end the argument only outside quotes, so an unclosed quote runs to the end of the
        // line.
        while (i < n && (entreGuillemets || (ligne[i] != ' ' && ligne[i] != '\t'))) {
            if (ligne[i] == '\\') {
                // The whole run of backslashes is counted first, because its meaning depends on
                // whether a quote follows.
                size_t barres = 0;
                while (i < n && ligne[i] == '\\') {
                    ++barres;
                    ++i;
                }
                if (i < n && ligne[i] == '"') {
                    // Three backslashes and a quote give one backslash and a literal quote. With
                    // an even count the quote is left unread, and the next round treats it as a
                    // delimiter. So "D:\logs\" ends in a literal quote, not in a backslash.
                    argument.append(barres / 2, '\\');
                    if (barres % 2 == 1) {
                        argument += '"';
                        ++i;
                    }
                } else {
                    argument.append(barres, '\\');
                }
            } else if (ligne[i] == '"') {
                // Clearing entreGuillemets here matters: "a""b c" gives a"b and then c, since the
                // blank now separates.
                if (entreGuillemets && i + 1 < n && ligne[i + 1] == '"') {
                    argument += '"';
                    entreGuillemets = false;
                    i += 2;
                } else {
                    entreGuillemets = !entreGuillemets;
                    ++i;
                }
            } else {
                argument += ligne[i++];
            }
        }
        // Reached for an empty pair of quotes too, so "" yields an empty argument instead of
        // vanishing.
        arguments.push_back(argument);
    }
}

std::vector<std::string> ArgumentsDeLaLigne(const std::string& ligne)
{
    size_t i = 0;
    if (!ligne.empty() && ligne[0] == '"') {
        i = ligne.find('"', 1);
        // A name whose quote is never closed takes the whole line, which leaves no arguments.
        i = i == std::string::npos ? ligne.size() : i + 1;
    } else {
        // The minimum turns npos into the line's size; substr accepts that position and gives an
        // empty text, but would throw on npos. An empty line goes this way too.
        i = std::min(ligne.find_first_of(" \t"), ligne.size());
    }
    return DecouperArguments(ligne.substr(i));
}

Options LireOptions(const std::vector<std::string>& arguments)
{
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Looks ahead without consuming: only the branches that take a value advance i. An empty
        // next argument does not count as a value, so /journal "" is refused as missing its file
        // name.
        const bool valeur = i + 1 < arguments.size() && !arguments[i + 1].empty() && !EstUneOption(arguments[i + 1]);
        if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-')) {
            Refuser(options, argument + " : argument inattendu, une option commence par /");
            continue;
        }
        const std::string nom = Minuscules(argument.substr(1));
        if (nom == "silencieux") {
            options.silencieux = true;
        } else if (nom == "verifier") {
            options.verifier = true;
        } else if (nom == "supprimer") {
            options.supprimer = true;
        } else if (nom == "remplacer") {
            options.remplacer = true;
        } else if (nom == "entree") {
            options.entree = true;
        } else if (nom == "json") {
            options.json = true;
        } else if (nom == "reglages" && valeur) {
            // The increment skips the value, which would otherwise be read as an unexpected
            // argument on the next round. If the option is repeated, the last value stays.
            options.reglages = arguments[++i];
        } else if (nom == "reglages") {
            Refuser(options, argument + " : le nom du fichier manque après elle");
        } else if (nom == "?") {
            options.aide = true;
        } else if (nom == "journal" && valeur) {
            options.journal = arguments[++i];
        } else if (nom == "journal") {
            Refuser(options, argument + " : le nom du fichier manque après elle");
        } else if (nom == "instance" && valeur) {
            options.instance = arguments[++i];
        } else if (nom == "instance") {
            Refuser(options, argument + " : le nom de l'instance manque après elle");
        } else {
            Refuser(options, argument + " : option inconnue");
        }
    }
    // /remplacer changes the account: only a configuration may do it. One operation per run.
    if (options.verifier && options.supprimer)
        Refuser(options, "/verifier et /supprimer : une seule opération à la fois");
    // /silencieux may stand beside /verifier or /supprimer, so its presence alone does not prove
    // that a configuration was asked for.
    if (options.remplacer && (!options.silencieux || options.verifier || options.supprimer))
        Refuser(options, "/remplacer : seulement avec /silencieux, ni avec /verifier, ni avec /supprimer");
    // The object is a run's outcome: the usage is no run.
    if (options.json && options.aide)
        Refuser(options, "/? et /json : l'aide n'est pas une exécution, elle n'a pas d'objet JSON");
    if (options.reglages && options.entree)
        Refuser(options, "/reglages et /entree : les réglages viennent d'un seul endroit");
    // /instance and /? are left out of this list, as both are allowed without an unattended
    // operation.
    if (!SansSurveillance(options)) {
        // has_value() makes each first member a bool, so that the four pairs share one type, as a
        // braced list in a range-for requires. If several are out of place, the earliest in this
        // list is the one reported.
        for (const auto& [donnee, nom] : {std::pair{options.journal.has_value(), "/journal"},
                                          std::pair{options.entree, "/entree"},
                                          std::pair{options.reglages.has_value(), "/reglages"},
                                          std::pair{options.json, "/json"}}) {
            if (donnee)
                Refuser(options, std::string(nom) + " : seulement avec /silencieux, /verifier ou /supprimer");
        }
    }
    return options;
}

bool SansSurveillance(const Options& options)
{
    return options.silencieux || options.verifier || options.supprimer;
}

bool FenetreAvecOptions(const Options& options)
{
    // False when there are no arguments at all: it is the presence of instance that tells this
    // case apart.
    return options.valides && !options.aide && !SansSurveillance(options) && options.instance;
}

bool UsageDansUneBoite(const Options& options, bool sortieRedirigee, bool bureauVisible)
{
    return !SansSurveillance(options) && !sortieRedirigee && bureauVisible;
}

Operation OperationDe(const Options& options)
{
    // /verifier is tested first, so it decides when /silencieux is given too. Configuration is
    // also the answer when no operation was named, so check SansSurveillance where that difference
    // matters.
    return options.verifier ? Operation::Verification
           : options.supprimer ? Operation::Suppression
                               : Operation::Configuration;
}

std::string NomOperation(const Options& options)
{
    switch (OperationDe(options)) {
    case Operation::Verification: return "/verifier";
    case Operation::Suppression: return "/supprimer";
    // Stands for Configuration, and so also for a command line that named no operation.
    default: return "/silencieux";
    }
}

std::vector<std::string> LignesLigneDeCommandeInvalide(const Options& options)
{
    // Meant for options whose valides is false; otherwise erreur is empty and the first line gives
    // no reason. When both /verifier and /supprimer were given, the conclusion is worded for the
    // verification.
    return {"  -- " + options.erreur, LigneConclusion(OperationDe(options), CodeLigneDeCommandeInvalide)};
}

std::string TexteUsage(const std::string& erreur)
{
    // The blank line is added only after a reason, so the plain usage starts directly with its
    // syntax.
    std::string texte = erreur.empty() ? "" : erreur + "\r\n\r\n";
    // The option names and their rules are written out by hand here, so a change in LireOptions
    // needs the matching change in this text. The exit codes are not: UsageDesCodes supplies them.
    return texte +
           "Syntaxe :\r\n"
           "  CreationTALV.exe [/instance NOM]\r\n"
           "  CreationTALV.exe /silencieux [/remplacer] [/journal FICHIER] [/entree | /reglages FICHIER] [/json] [/instance NOM]\r\n"
           "  CreationTALV.exe /verifier [/journal FICHIER] [/entree | /reglages FICHIER] [/json] [/instance NOM]\r\n"
           "  CreationTALV.exe /supprimer [/journal FICHIER] [/entree | /reglages FICHIER] [/json] [/instance NOM]\r\n"
           "  CreationTALV.exe /?\r\n"
           "\r\n"
           "Sans argument, la fenêtre s'ouvre.\r\n"
           "/silencieux : crée l'utilisateur TALV avec l'identification par défaut, sans fenêtre ni question, "
           "puis vérifie qu'il se connecte.\r\n"
           "/verifier : vérifie seulement que l'utilisateur TALV se connecte avec le mot de passe prévu, sans rien "
           "changer ni lire le mot de passe de SYSDBA.\r\n"
           "/supprimer : supprime l'utilisateur TALV avec l'identification par défaut, puis vérifie qu'il n'existe "
           "plus.\r\n"
           "/remplacer : si l'utilisateur TALV existe déjà avec un autre mot de passe, lui donne le mot de passe "
           "prévu.\r\n"
           "/journal FICHIER : ajoute les lignes du suivi à FICHIER (UTF-8), créé s'il n'existe pas, dans un "
           "dossier qui doit exister ; plusieurs exécutions peuvent le partager. Un lien, ou un chemin qui passe "
           "par un lien, est refusé.\r\n"
           "/entree : lit les réglages sur l'entrée standard, une ligne NOM=VALEUR chacun (UTF-8, ou UTF-16LE avec "
           "sa marque) ; un réglage qui "
           "n'y est pas est lu dans le Gestionnaire d'identification. /verifier n'attend que MotDePasseCompte, "
           "/supprimer que MotDePasseAdministrateur.\r\n"
           "/reglages FICHIER : lit les réglages dans FICHIER, au format de /entree ; un fichier absent, "
           "illisible, un dossier ou un lien arrête l'exécution (1008). Pas avec /entree.\r\n"
           "/json : la sortie standard ne reçoit qu'une ligne, un objet JSON : operation, code, modifie, resultat "
           "(cree, remplace, inchange, supprime, absent, se_connecte, echec), message, lignes, installation, "
           "fichier_securite, generation, version_majeure, instance, voie, port.\r\n"
           "/instance NOM : prend le serveur Firebird du service Windows FirebirdServerNOM plutôt que celui du "
           "registre, pour une machine qui en a plusieurs ; le suivi nomme les autres. Pour les lister : "
           "sc query type= service state= all | findstr Firebird\r\n"
           "/? : affiche cette aide.\r\n"
           "\r\n"
           "Réglages, enregistrés comme informations d'identification génériques de Windows :\r\n"
           "CreationTALV/MotDePasseAdministrateur : le mot de passe de SYSDBA.\r\n"
           "CreationTALV/MotDePasseCompte : le mot de passe prévu pour l'utilisateur TALV, dit « le mot de passe "
           "prévu ».\r\n"
           "Pour en enregistrer un : cmdkey /generic:CreationTALV/MotDePasseCompte /user:TALV /pass\r\n"
           "\r\n"
           "Codes de sortie :\r\n"
           + UsageDesCodes() +
           "\r\n"
           "Le guide de l'opérateur, guide-operateur.html, est livré avec le programme : il explique chaque ligne du "
           "suivi qui demande une action.\r\n"
           "Cette aide s'affiche dans une boîte seulement devant un bureau visible, la sortie standard non "
           "redirigée ; ailleurs, elle va sur la sortie standard.\r\n";
}
