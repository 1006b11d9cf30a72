#pragma once

#include <string>

// Every exit code of the program, in one place: its value, its name, the reason its last log line
// gives ("Configuration interrompue : <raison> (code N)"), and its line in the usage. gsec's own
// codes stay below 1000; the program's start at 1000.

// gsec 3.0's codes, the same for every generation: the administrator refused (or, without the
// words that tell, the server unreachable); the account exists (addition refused); its
// modification refused; its deletion refused (absent included).
inline constexpr unsigned long CodeIdentificationRefusee = 15;
inline constexpr unsigned long CodeCompteExistant = 19;
inline constexpr unsigned long CodeModificationRefusee = 20;
inline constexpr unsigned long CodeSuppressionRefusee = 23;
// A bad command line: nothing is run.
inline constexpr unsigned long CodeLigneDeCommandeInvalide = 1000;
// The lookup every operation starts with.
inline constexpr unsigned long CodePasDInstallation = 1001;
inline constexpr unsigned long CodePasDeFichierSecurite = 1002;
// The ways an operation stops before its tool's verdict.
inline constexpr unsigned long CodeReglageNonEnregistre = 1003;
inline constexpr unsigned long CodeLancementImpossible = 1004;
inline constexpr unsigned long CodeOutilSansFin = 1005;
inline constexpr unsigned long CodeErreurInattendue = 1006;
inline constexpr unsigned long CodeJournalInaccessible = 1007;
// Standard input given with /entree, or the /reglages file, cannot be read, or did not end in time.
inline constexpr unsigned long CodeEntreeIllisible = 1008;
inline constexpr unsigned long CodeValeurRefusee = 1009;
// The account's login was refused after it was made, or by /verifier.
inline constexpr unsigned long CodeConnexionRefusee = 1010;
// Old clients are admitted, and no user manager can hold their account.
inline constexpr unsigned long CodeAnciensClientsSansCompte = 1011;
// Nothing answers on the installation's port: a deployment tool may retry later.
inline constexpr unsigned long CodeServeurInjoignable = 1012;
// isql, which makes the old clients' account, cannot open Firebird's example database.
inline constexpr unsigned long CodeBaseExempleAbsente = 1013;
// The old clients' folder holds something the program did not write: nothing was launched.
inline constexpr unsigned long CodeDossierClientModifie = 1014;
// Something other than the installation's server listens on its port: nothing was sent to it.
inline constexpr unsigned long CodeEcouteurEtranger = 1015;
// The installation's code may be changed by others than the system and the administrators:
// nothing was loaded nor started.
inline constexpr unsigned long CodeCodeModifiable = 1016;

struct CodeDeSortie {
    unsigned long valeur;
    const char* raison;  // as the last log line gives it
    const char* usage;   // the usage's words for it
};

// In the usage's order. A gsec code not listed ends with "la commande a échoué".
inline constexpr CodeDeSortie CodesDeSortie[] = {
    {CodeIdentificationRefusee, "l'identification de l'administrateur est refusée", "identification refusée"},
    {CodeCompteExistant, "l'utilisateur TALV existe déjà avec un autre mot de passe", "l'utilisateur TALV existe déjà"},
    {CodeModificationRefusee, "la modification de l'utilisateur TALV est refusée", "modification refusée"},
    {CodeSuppressionRefusee, "la suppression de l'utilisateur TALV est refusée", "suppression refusée"},
    {CodeLigneDeCommandeInvalide, "ligne de commande incorrecte", "ligne de commande incorrecte : rien n'est lancé"},
    {CodePasDInstallation, "aucune installation de Firebird trouvée",
     "aucune installation de Firebird trouvée (avec /instance : aucun service de ce nom, ou sa commande ne lance "
     "pas un serveur Firebird)"},
    {CodePasDeFichierSecurite, "aucun fichier sécurité trouvé", "aucun fichier sécurité trouvé"},
    {CodeReglageNonEnregistre, "un réglage manque",
     "un réglage n'est pas enregistré, ou est inaccessible dans cette session"},
    {CodeLancementImpossible, "la commande n'a pas pu être lancée",
     "gsec n'a pas pu être lancé, ou, sans gsec.exe, la bibliothèque cliente de l'installation (fbclient.dll) "
     "n'a pas pu être chargée"},
    {CodeOutilSansFin, "la commande ne s'est pas terminée en 5 minutes", "gsec ne s'est pas terminé en 5 minutes"},
    {CodeErreurInattendue, "erreur inattendue", "erreur inattendue (son texte est dans le journal)"},
    {CodeJournalInaccessible, "le journal est inaccessible",
     "le journal ne peut pas être ouvert, ou est refusé (rien n'est lancé), ou ne peut pas être écrit"},
    {CodeEntreeIllisible, "l'entrée standard est illisible",
     "réglages illisibles : le fichier de /reglages (absent, refusé, une ligne fausse), ou l'entrée standard (une "
     "ligne fausse, ou pas de fin en 30 s sans les réglages attendus) : rien n'est lancé"},
    {CodeValeurRefusee, "une valeur est inutilisable",
     "une valeur inutilisable (un espace pour Firebird 1.5 à 2.5, un caractère hors de la page de code ANSI de "
     "Windows, plus de 255 octets, un mot de passe prévu qui commence par - ou ?) : rien n'est lancé"},
    {CodeConnexionRefusee, "l'utilisateur TALV ne se connecte pas avec le mot de passe prévu",
     "l'utilisateur TALV ne se connecte pas avec le mot de passe prévu (après sa création ou son remplacement ; "
     "/verifier : absent, ou avec un autre mot de passe)"},
    {CodeAnciensClientsSansCompte, "pas d'utilisateur TALV pour les clients antérieurs à Firebird 3",
     "l'utilisateur TALV est créé pour les clients de Firebird 3 et plus, mais pas pour les clients antérieurs que "
     "le serveur admet aussi : il y faut Legacy_UserManager"},
    {CodeServeurInjoignable, "le serveur Firebird ne répond pas",
     "le serveur Firebird ne répond pas sur son port (service arrêté, ou qui démarre encore après une minute), ou "
     "a cessé de répondre pendant l'opération : réessayez plus tard"},
    {CodeBaseExempleAbsente, "la base d'exemple employee de Firebird est absente",
     "la base d'exemple employee de Firebird est absente, et les étapes pour les clients antérieurs à Firebird 3 "
     "en ont besoin"},
    {CodeDossierClientModifie, "le dossier client contient ce que le programme n'y a pas écrit",
     "le dossier client des clients antérieurs à Firebird 3 contient ce que le programme n'y a pas écrit : rien "
     "n'est lancé avec lui"},
    {CodeEcouteurEtranger, "un autre programme écoute sur le port du serveur",
     "un autre programme que le serveur de l'installation écoute sur son port : rien ne lui est envoyé"},
    {CodeCodeModifiable, "d'autres que les administrateurs peuvent modifier l'installation",
     "lancé en administrateur ou par le compte système, le programme ne charge ni ne lance rien d'une installation "
     "que d'autres que le système et les administrateurs peuvent modifier"},
};

// The reason the last log line gives for a code other than 0.
std::string RaisonDuCode(unsigned long code);
// The usage's lines of the exit codes, each ended by CR LF.
std::string UsageDesCodes();
