#pragma once

#include <string>
#include <vector>

// One gsec generation as its stand-in plays it, in the order of its launches: added, the
// administrator refused, the addition refused (TALV exists), the modification refused. Codes
// and messages as each generation's gsec gives them (measured on the real 1.5.6, 2.1.7, 2.5.9
// and 3.0 servers where they were tried); "rien" prints nothing.
struct CasGeneration {
    const char* nom;
    const wchar_t* modele;  // the stand-in, with the generation's version resource or none
    const char* fichier;    // the security database of that generation's layout
    const char* outil;
    unsigned long codes[4];
    const char* messages[4];
    // -delete of an account that is not there, as that generation's gsec answers it.
    unsigned long codeIntrouvable;
    const char* messagesIntrouvable;
};

inline const CasGeneration Generations[] = {
    {"Firebird_1_5", L"gsec-1.5.6.exe", "security.fdb", "bin\\gsec.exe", {0, 0, 0, 0},
     {"rien",
      "err:Your user name and password are not defined. Ask your database administrator to set up a Firebird "
      "login.|unable to open database",
      "err:add record error |attempt to store duplicate value (visible to active transactions) in unique index "
      "\"USER_NAME_INDEX\"",
      "err:modify record error|no permission for update/write access to TABLE USERS"},
     0, "err:record not found for user: TALV"},
    {"Firebird_2_1", L"gsec-2.1.7.exe", "security2.fdb", "bin\\gsec.exe", {0, 1, 75, 75},
     {"rien",
      "out:Your user name and password are not defined. Ask your database administrator to set up a Firebird "
      "login.|unable to open database",
      "out:An error occurred while attempting to add the user.|violation of PRIMARY or UNIQUE KEY constraint "
      "\"INTEG_2\" on table \"RDB$USERS\"",
      "out:An error occurred while attempting to modify the user.|no permission for update/write access to "
      "TABLE USERS"},
     75, "out:The user name specified was not found in the security database"},
    {"Firebird_2_5", L"gsec-2.5.9.exe", "security2.fdb", "bin\\gsec.exe", {0, 15, 75, 75},
     {"rien",
      "err:use gsec -? to get help|Your user name and password are not defined. Ask your database administrator "
      "to set up a Firebird login.|unable to open database",
      "err:An error occurred while attempting to add the user.|violation of PRIMARY or UNIQUE KEY constraint "
      "\"INTEG_2\" on table \"RDB$USERS\"|Problematic key value is (\"RDB$USER_NAME\" = 'TALV')",
      "err:An error occurred while attempting to modify the user.|no permission for update/write access to "
      "TABLE USERS"},
     75, "err:The user name specified was not found in the security database"},
    {"Firebird_3_0", L"gsec-3.0.10.exe", "security3.fdb", "gsec.exe", {0, 15, 19, 20},
     {"rien",
      "err:Use gsec -? to get help|Your user name and password are not defined. Ask your database administrator "
      "to set up a Firebird login.|unable to open database",
      "err:An error occurred while attempting to add the user.|violation of PRIMARY or UNIQUE KEY constraint "
      "\"INTEG_5\" on table \"PLG$SRP\"|Problematic key value is (\"PLG$USER_NAME\" = 'TALV')",
      "err:modify record error|no permission for UPDATE access to TABLE PLG$SRP"},
     23, "err:The user name specified was not found in the security database"},
    // No version resource: the security database tells the generation, here 1.5's.
    {"sans_version", L"gsec.exe", "security.fdb", "bin\\gsec.exe", {0, 0, 0, 0},
     {"rien", "err:unable to open database", "err:add record error", "err:modify record error"},
     0, "err:record not found for user: TALV"},
};

// The verdict line of each launch, in the same order, whatever the generation.
inline const char* const VerdictsAttendus[4] = {
    "  -- L'utilisateur TALV a été créé",
    "  -- Identification refusée (code 15)",
    "  -- L'utilisateur TALV n'a pas été ajouté, il existe peut-être déjà (code 19)",
    "  -- Échec de la commande (code 20)",
};
inline const unsigned long CodesAttendus[4] = {0, 15, 19, 20};

// The log lines that follow a verdict: each line the stand-in prints, after "  gsec : ".
inline std::vector<std::string> LignesGsec(const std::string& messages)
{
    std::vector<std::string> lignes;
    if (messages.size() < 4 || messages[3] != ':')
        return lignes;
    std::string reste = messages.substr(4);
    for (size_t fin; !reste.empty(); reste = fin == std::string::npos ? "" : reste.substr(fin + 1)) {
        fin = reste.find('|');
        lignes.push_back("  gsec : " + reste.substr(0, fin));
    }
    return lignes;
}

// The stand-in's files for these launches: "sortie.txt" (codes) and "messages.txt".
inline std::string CodesDeGsec(const CasGeneration& g, const std::vector<int>& rangs)
{
    std::string texte;
    for (int r : rangs)
        texte += std::to_string(g.codes[r]) + " 0\n";
    return texte;
}
// The check that the account logs in, answered by a login: gsec's listing with the account's row,
// as every generation prints it (the same as the stand-in's default).
inline const char VerificationReussie[] =
    "0 out:     user name                      uid   gid     full name|TALV                                0     0\n";
// The check that the account logs in, refused as that generation refuses a login (its refused
// administrator's code and words), as "verification.txt" gives it.
// What a run logs once the security database is found, on Firebird 3 and later: the server's
// firebird.conf read, here naming only the stand-in server's port, so new clients only.
inline const std::vector<std::string> LignesClientsAdmisParDefaut = {
    "Détermination des clients admis par le serveur",
    "  -- Le serveur n'admet que les clients de Firebird 3 et plus"};
// What a run logs under "Connexion au serveur Firebird" on a layout of the tests' own, which holds
// no client library: the tools do the steps (on Firebird 1.5, whatever it holds).
// Wine does not name the program behind a listening socket: every run there says so after the
// server answered.
inline const std::string LigneEcouteurInnomme =
    "  -- Le système ne nomme pas le programme qui écoute sur ce port : il n'est pas vérifié";

inline std::vector<std::string> LignesVoieOutils(const std::string& repertoire, const std::string& fichier)
{
    if (fichier == "security.fdb")
        return {"  -- La bibliothèque cliente ne gère pas les utilisateurs de Firebird 1.5 : gsec.exe fait les étapes"};
    return {"  -- Bibliothèque cliente : " + repertoire + (fichier == "security2.fdb" ? "\\bin" : "") + "\\fbclient.dll",
            "  -- Elle est absente : gsec.exe et isql.exe font les étapes"};
}
inline bool DepuisFirebird3(const CasGeneration& g)
{
    return std::string(g.fichier) == "security3.fdb";
}

inline std::string VerificationRefusee(const CasGeneration& g)
{
    return std::to_string(g.codes[1]) + " " + g.messages[1] + "\n";
}
inline std::string MessagesDeGsec(const CasGeneration& g, const std::vector<int>& rangs)
{
    std::string texte;
    for (int r : rangs)
        texte += std::string(g.messages[r]) + "\n";
    return texte;
}
