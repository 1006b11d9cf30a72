#include "Options.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Minuscules(std::string texte)
{
    std::transform(texte.begin(), texte.end(), texte.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return texte;
}

}  // namespace

Options LireOptions(const std::vector<std::string>& arguments)
{
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-')) {
            options.valides = false;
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
        } else if (nom == "?") {
            options.aide = true;
        } else if (nom == "journal" && i + 1 < arguments.size()) {
            options.journal = arguments[++i];
        } else {
            options.valides = false;
        }
    }
    // /remplacer changes the account: only a configuration may do it. One operation per run.
    if ((options.journal || options.entree) && !SansSurveillance(options))
        options.valides = false;
    if (options.remplacer && (!options.silencieux || options.verifier || options.supprimer))
        options.valides = false;
    if (options.verifier && options.supprimer)
        options.valides = false;
    return options;
}

bool SansSurveillance(const Options& options)
{
    return options.silencieux || options.verifier || options.supprimer;
}

bool UsageDansUneBoite(const Options& options, bool sortieRedirigee, bool bureauVisible)
{
    return !SansSurveillance(options) && !sortieRedirigee && bureauVisible;
}

std::string NomOperation(const Options& options)
{
    return options.verifier ? "/verifier" : options.supprimer ? "/supprimer" : "/silencieux";
}

std::string TexteUsage()
{
    return "Usage : CreationTALV.exe [/silencieux [/remplacer]] [/journal FICHIER] [/entree] [/?]\r\n"
           "        CreationTALV.exe /verifier [/journal FICHIER] [/entree]\r\n"
           "        CreationTALV.exe /supprimer [/journal FICHIER] [/entree]\r\n"
           "\r\n"
           "Sans argument, la fenêtre s'ouvre.\r\n"
           "/silencieux : une configuration avec l'identification par défaut, sans fenêtre ni question, "
           "puis le programme se termine.\r\n"
           "/verifier : vérifie seulement que TALV se connecte avec le mot de passe du compte, sans rien changer "
           "(sans fenêtre ; le mot de passe administrateur n'est pas lu).\r\n"
           "/supprimer : supprime TALV avec l'identification par défaut, puis vérifie qu'il n'existe plus "
           "(sans fenêtre ; /silencieux inutile).\r\n"
           "/journal FICHIER : ajoute les lignes du suivi à FICHIER (UTF-8), créé s'il n'existe pas ; "
           "plusieurs exécutions peuvent le partager.\r\n"
           "/remplacer : si TALV existe déjà (code 19), lui donne le mot de passe de cette configuration "
           "(ni avec /verifier, ni avec /supprimer).\r\n"
           "/entree : lit les réglages sur l'entrée standard, une ligne MotDePasseAdministrateur=VALEUR "
           "et/ou MotDePasseCompte=VALEUR (UTF-8), jusqu'à ceux que l'opération attend (/verifier : "
           "MotDePasseCompte ; /supprimer : MotDePasseAdministrateur) ; un réglage absent est lu dans le "
           "Gestionnaire d'identification.\r\n"
           "/? : affiche cette aide.\r\n"
           "\r\n"
           "Codes de sortie :\r\n"
           "0 : TALV créé, ou déjà là avec le mot de passe de la configuration (ou, avec /remplacer, son mot de "
           "passe remplacé), et il se connecte ; /verifier : TALV se connecte ; /supprimer : TALV supprimé, ou "
           "déjà absent\r\n"
           "1 à 999 : verdict de gsec, le même pour toutes les versions de Firebird (15 : identification "
           "refusée, 19 : TALV existe déjà, 20 : modification refusée, 23 : suppression "
           "refusée)\r\n"
           "1000 : ligne de commande incorrecte (/supprimer avec /remplacer ou /verifier, par exemple), rien "
           "n'est exécuté\r\n"
           "1001 : aucune installation de Firebird trouvée\r\n"
           "1002 : aucun fichier sécurité trouvé\r\n"
           "1003 : un réglage n'est pas enregistré, ou inaccessible dans cette session\r\n"
           "1004 : gsec n'a pas pu être lancé, ou, sans gsec.exe, la bibliothèque cliente de l'installation "
           "(fbclient.dll) n'a pas pu être chargée\r\n"
           "1005 : gsec ne s'est pas terminé en 5 minutes\r\n"
           "1006 : erreur inattendue (son texte est dans le journal)\r\n"
           "1007 : le journal ne peut pas être ouvert (rien n'est exécuté) ou écrit\r\n"
           "1008 : entrée standard illisible (une ligne fausse, dite dès qu'elle est lue, ou pas de fin en 30 s "
           "sans les réglages que l'opération attend), rien n'est exécuté\r\n"
           "1009 : une valeur que gsec recevrait changée (une espace pour Firebird 1.5 à 2.5, un caractère hors de "
           "la page de code ANSI), rien n'est exécuté\r\n"
           "1010 : TALV ne se connecte pas avec le mot de passe de la configuration (créé ou modifié ; "
           "/verifier : absent, ou un autre mot de passe)\r\n"
           "1011 : TALV créé pour les clients de Firebird 3 et plus, mais le serveur admet aussi des clients plus "
           "anciens et n'a pas Legacy_UserManager, où seul il pourrait les créer pour eux\r\n"
           "1012 : le serveur Firebird ne répond pas sur son port (service arrêté, ou qui démarre encore après "
           "une minute), ou a cessé de répondre pendant l'opération : réessayez plus tard\r\n"
           "1013 : la base d'exemple employee de Firebird est absente, et les étapes pour les clients antérieurs "
           "à Firebird 3 en ont besoin\r\n"
           "1014 : le dossier client des clients antérieurs à Firebird 3 contient ce que le programme n'y a pas "
           "écrit : rien n'est lancé avec lui\r\n"
           "\r\n"
           "Cette aide s'affiche dans une boîte seulement devant un bureau visible, la sortie standard non "
           "redirigée ; ailleurs, elle va sur la sortie standard.\r\n";
}
