// The server's firebird.conf as the server reads it: its rules, and which clients it then admits.
// Rows marked "measured" are what the real 5.0.4 or 3.0.11 server did with that text.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "provisioning/FirebirdConf.h"

namespace {

const std::string Racine = "C:\\Program Files\\Firebird\\Firebird_5_0";

// Files by full path; a listing matches "prefix*suffix" or a whole name, as FindFirstFile would here.
struct Fichiers {
    std::map<std::string, std::string> textes;

    AccesFichiers Acces()
    {
        return {[this](const std::string& chemin) -> std::optional<std::string> {
                    const auto trouve = textes.find(chemin);
                    if (trouve == textes.end())
                        return std::nullopt;
                    return trouve->second;
                },
                [this](const std::string& repertoire, const std::string& motif) {
                    const std::string avant = motif.substr(0, motif.find('*'));
                    const std::string apres = motif.find('*') == std::string::npos ? "" : motif.substr(motif.find('*') + 1);
                    std::vector<std::string> noms;
                    for (const auto& [chemin, texte] : textes) {
                        const size_t barre = chemin.rfind('\\');
                        const std::string nom = chemin.substr(barre + 1);
                        if (chemin.substr(0, barre) == repertoire && nom.size() >= avant.size() + apres.size() &&
                            nom.compare(0, avant.size(), avant) == 0 &&
                            nom.compare(nom.size() - apres.size(), apres.size(), apres) == 0)
                            noms.push_back(nom);
                    }
                    return noms;
                }};
    }
};

LectureFirebirdConf Lire(const std::string& texte, unsigned majeure = 5)
{
    Fichiers f;
    f.textes[Racine + "\\firebird.conf"] = texte;
    return LireFirebirdConf(Racine, majeure, f.Acces());
}

using Liste = std::vector<std::string>;
const auto Requis = ChiffrementReseau::Requis;
const auto Active = ChiffrementReseau::Active;
const auto Desactive = ChiffrementReseau::Desactive;

}  // namespace

TEST(FirebirdConf, LesReglesDuServeur)
{
    struct Cas {
        const char* texte;
        Liste authServer;
        Liste userManager;
        ChiffrementReseau wireCrypt;
        size_t remarques;
    };
    const std::vector<Cas> cas = {
        // As shipped: everything commented out.
        {"#AuthServer = Srp256\n# UserManager = Srp\n#WireCrypt = Required\n", {"Srp256"}, {"Srp"}, Requis, 0},
        {"", {"Srp256"}, {"Srp"}, Requis, 0},
        // The usual set-up for old clients (measured).
        {"AuthServer = Srp256, Srp, Legacy_Auth\nUserManager = Srp, Legacy_UserManager\nWireCrypt = Enabled\n",
         {"Srp256", "Srp", "Legacy_Auth"}, {"Srp", "Legacy_UserManager"}, Active, 0},
        // Keys in any case, blanks around '=', one layer of quotes (measured).
        {"aUtHsErVeR   =   \"Srp256; Legacy_Auth\"\r\nwirecrypt=enabled\r\n", {"Srp256", "Legacy_Auth"}, {"Srp"}, Active, 0},
        // A comment after the value, even without a blank (measured); inside quotes it is text.
        {"AuthServer = Srp256, Srp, Legacy_Auth#no space\n", {"Srp256", "Srp", "Legacy_Auth"}, {"Srp"}, Requis, 0},
        {"AuthServer = \"Srp # Legacy_Auth\"\n", {"Srp", "#", "Legacy_Auth"}, {"Srp"}, Requis, 0},
        {"  \t WireCrypt = Disabled  \t\n", {"Srp256"}, {"Srp"}, Desactive, 0},
        // A key given twice: the first value, reported (measured in both orders).
        {"AuthServer = Srp256\nAuthServer = Srp256, Srp, Legacy_Auth\n", {"Srp256"}, {"Srp"}, Requis, 1},
        {"AuthServer = Srp256, Srp, Legacy_Auth\nauthserver = Srp256\n", {"Srp256", "Srp", "Legacy_Auth"}, {"Srp"}, Requis, 1},
        // Lines the server refuses: reported and skipped, the rest still read (measured: the
        // server does not start).
        {"AuthServer = \"Srp256\" x\nWireCrypt = Enabled\n", {"Srp256"}, {"Srp"}, Active, 1},
        {"AuthServer = \"Legacy_Auth\nUserManager = Legacy_UserManager\n", {"Srp256"}, {"Legacy_UserManager"}, Requis, 1},
        {"\"AuthServer\" = Legacy_Auth\n", {"Srp256"}, {"Srp"}, Requis, 1},
        {"= Legacy_Auth\n", {"Srp256"}, {"Srp"}, Requis, 1},
        {"AuthServer = \"a\" = \"b\"\n", {"Srp256"}, {"Srp"}, Requis, 1},
        {"AuthServer = $(nosuchmacro)\n", {"Srp256"}, {"Srp"}, Requis, 1},
        {"AuthServer = $(root\n", {"Srp256"}, {"Srp"}, Requis, 1},
        // Known macros are fine; a key with no '=' is a key without value.
        {"ExternalFileAccess = Restrict $(dir_sampleDb);$(root)\nUdfAccess\nAuthServer = $(DIR_PLUGINS)\n",
         {"C:\\Program", "Files\\Firebird\\Firebird_5_0\\plugins"}, {"Srp"}, Requis, 0},  // expanded, then split
        // An unknown WireCrypt value is the server's default, said.
        {"WireCrypt = Optional\n", {"Srp256"}, {"Srp"}, Requis, 1},
        // An empty list lists nothing.
        {"AuthServer =\n", {}, {"Srp"}, Requis, 0},
    };
    for (const Cas& c : cas) {
        const LectureFirebirdConf l = Lire(c.texte);
        EXPECT_TRUE(l.present);
        EXPECT_EQ(l.reglages.authServer, c.authServer) << c.texte;
        EXPECT_EQ(l.reglages.userManager, c.userManager) << c.texte;
        EXPECT_EQ(l.reglages.wireCrypt, c.wireCrypt) << c.texte;
        EXPECT_EQ(l.remarques.size(), c.remarques) << c.texte;
        for (const std::string& r : l.remarques)
            EXPECT_EQ(r.rfind("  -- firebird.conf : ", 0), 0u) << r;
    }
}

TEST(FirebirdConf, LesRemarquesDisentOuEtQuoi)
{
    const LectureFirebirdConf l = Lire("# en-tête\n\nAuthServer = Srp256\nAuthServer = \"Legacy_Auth\" x\n"
                                       "AuthServer = Legacy_Auth\n");
    EXPECT_EQ(l.remarques, (Liste{
                               "  -- firebird.conf : ligne 4 : le serveur refuserait cette ligne, elle est ignorée : "
                               "AuthServer = \"Legacy_Auth\" x",
                               "  -- firebird.conf : ligne 5 : AuthServer déjà donné (firebird.conf, ligne 3) : le serveur "
                               "garde la première valeur",
                           }));
}

TEST(FirebirdConf, LesDefautsDeChaqueGeneration)
{
    Fichiers aucun;
    for (unsigned majeure : {3u, 4u, 5u, 6u}) {
        const LectureFirebirdConf l = LireFirebirdConf(Racine, majeure, aucun.Acces());
        EXPECT_FALSE(l.present);
        EXPECT_TRUE(l.remarques.empty());
        EXPECT_EQ(l.reglages.authServer, Liste{majeure == 3 ? "Srp" : "Srp256"}) << majeure;
        EXPECT_EQ(l.reglages.userManager, Liste{"Srp"});
        EXPECT_EQ(l.reglages.wireCrypt, Requis);
    }
    // gsec's version unknown (no gsec.exe): either generation's default may be the server's.
    EXPECT_EQ(LireFirebirdConf(Racine, 0, aucun.Acces()).reglages.authServer, (Liste{"Srp256", "Srp"}));
}

TEST(FirebirdConf, LesInclusions)
{
    Fichiers f;
    const std::string conf = Racine + "\\firebird.conf";
    // Relative to the including file, '/' as '\', then wildcards, read in order of name.
    f.textes[conf] = "include conf.d/legacy.conf\ninclude $(this)/extra/*.conf\nAuthServer = Srp\n";
    f.textes[Racine + "\\conf.d\\legacy.conf"] = "UserManager = Legacy_UserManager, Srp\ninclude ../wire.conf\n";
    f.textes[Racine + "\\wire.conf"] = "WireCrypt = Enabled\n";
    f.textes[Racine + "\\extra\\b.conf"] = "AuthServer = Srp256\n";
    f.textes[Racine + "\\extra\\a.conf"] = "AuthServer = Legacy_Auth, Srp\n";
    LectureFirebirdConf l = LireFirebirdConf(Racine, 5, f.Acces());
    EXPECT_EQ(l.reglages.userManager, (Liste{"Legacy_UserManager", "Srp"}));
    EXPECT_EQ(l.reglages.wireCrypt, Active);
    EXPECT_EQ(l.reglages.authServer, (Liste{"Legacy_Auth", "Srp"}));
    ASSERT_EQ(l.remarques.size(), 2u);
    EXPECT_EQ(l.remarques[0], "  -- " + Racine + "\\extra\\b.conf : ligne 1 : AuthServer déjà donné (" + Racine +
                                  "\\extra\\a.conf, ligne 1) : le serveur garde la première valeur");
    EXPECT_EQ(l.remarques[1].rfind("  -- firebird.conf : ligne 3 : AuthServer déjà donné", 0), 0u) << l.remarques[1];

    // A named file that is missing stops the server: reported; a wildcard that matches nothing does not.
    f.textes[conf] = "include nosuchfile.conf\ninclude none/*.conf\nWireCrypt = Disabled\n";
    l = LireFirebirdConf(Racine, 5, f.Acces());
    EXPECT_EQ(l.remarques, Liste{"  -- firebird.conf : ligne 1 : fichier à inclure introuvable, le serveur refuserait de "
                                 "démarrer : nosuchfile.conf"});
    EXPECT_EQ(l.reglages.wireCrypt, Desactive);

    // A file that includes itself: the server's depth limit, said once, and the reading ends.
    f.textes[conf] = "WireCrypt = Disabled\ninclude firebird.conf\n";
    l = LireFirebirdConf(Racine, 5, f.Acces());
    EXPECT_EQ(l.reglages.wireCrypt, Desactive);
    EXPECT_EQ(l.remarques, Liste{"  -- firebird.conf : ligne 2 : inclusions en boucle, le serveur refuserait de démarrer : "
                                 "firebird.conf"});
}

TEST(FirebirdConf, LesClientsAdmisEtLeGestionnaireLegacy)
{
    struct Cas {
        const char* texte;
        bool anciens;
        PlaceGestionnaireLegacy place;
    };
    const auto Premier = PlaceGestionnaireLegacy::Premier;
    const auto Suivant = PlaceGestionnaireLegacy::Suivant;
    const auto Absent = PlaceGestionnaireLegacy::Absent;
    const std::vector<Cas> cas = {
        {"", false, Absent},                                                                    // as shipped
        {"WireCrypt = Enabled\n", false, Absent},                                               // no Legacy_Auth
        {"AuthServer = Srp256, Srp, Legacy_Auth\nUserManager = Srp, Legacy_UserManager\nWireCrypt = Enabled\n", true,
         Suivant},                                                                              // measured: B
        {"AuthServer = Srp256, Srp, Legacy_Auth\nUserManager = Legacy_UserManager, Srp\nWireCrypt = Enabled\n", true,
         Premier},                                                                              // measured: C
        {"AuthServer = Srp256, Srp, Legacy_Auth\nUserManager = Legacy_UserManager, Srp\n", false, Premier},  // C-Req
        {"AuthServer = Legacy_Auth, Srp, Win_Sspi\nUserManager = Legacy_UserManager, Srp\nWireCrypt = enabled\n", true,
         Premier},                                                                              // 3.0's installer
        {"AuthServer = legacy_auth\nWireCrypt = Disabled\n", true, Absent},
        {"UserManager = legacy_usermanager\n", false, Premier},
    };
    for (const Cas& c : cas) {
        const LectureFirebirdConf l = Lire(c.texte);
        EXPECT_EQ(AdmetAnciensClients(l.reglages), c.anciens) << c.texte;
        EXPECT_EQ(PlaceLegacyUserManager(l.reglages), c.place) << c.texte;
    }
}

// What an administrator's attachment says of itself, for each server's firebird.conf: never
// Win_Sspi, Legacy_Auth only where nothing stronger is accepted, the wire encrypted where the
// server requires it; before Firebird 3, Legacy_Auth alone.
TEST(ReglagesAttache, ChaqueFirebirdConf)
{
    using C = ChiffrementReseau;
    struct Cas {
        std::vector<std::string> authServer;
        ChiffrementReseau wireCrypt;
        bool firebird3;
        std::string attendu;
        std::vector<std::string> userManager = {"Srp"};
    };
    const std::vector<Cas> cas = {
        {{"Srp256"}, C::Requis, true, "AuthClient = Srp256\nWireCrypt = Required"},
        {{"Srp"}, C::Active, true, "AuthClient = Srp"},
        {{"Srp256", "Srp", "Legacy_Auth"}, C::Active, true, "AuthClient = Srp256, Srp"},
        {{"Legacy_Auth", "Srp"}, C::Desactive, true, "AuthClient = Srp"},
        {{"Legacy_Auth"}, C::Active, true, "AuthClient = Legacy_Auth"},
        {{"Win_Sspi", "Srp256"}, C::Requis, true, "AuthClient = Srp256\nWireCrypt = Required"},
        {{"win_sspi", "LEGACY_AUTH"}, C::Desactive, true, "AuthClient = Legacy_Auth"},
        // Nothing a password can log in with: the strong methods, which such a server refuses.
        {{"Win_Sspi"}, C::Requis, true, "AuthClient = Srp256, Srp\nWireCrypt = Required"},
        {{"Srp256"}, C::Requis, false, "AuthClient = Legacy_Auth"},
        // The accounts in Legacy_UserManager alone: Legacy_Auth after the strong methods.
        {{"Srp256", "Legacy_Auth", "Srp"}, C::Active, true, "AuthClient = Srp256, Srp, Legacy_Auth",
         {"Legacy_UserManager", "Srp"}},
        {{"Srp256", "Legacy_Auth"}, C::Active, true, "AuthClient = Srp256", {"Srp", "Legacy_UserManager"}},
    };
    for (const Cas& c : cas) {
        ReglagesAuthentification r;
        r.authServer = c.authServer;
        r.wireCrypt = c.wireCrypt;
        r.userManager = c.userManager;
        EXPECT_EQ(ReglagesAttacheAdministrateur(r, c.firebird3), c.attendu) << c.attendu;
    }
}
