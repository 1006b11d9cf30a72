#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "windows/Chemins.h"
#include "provisioning/CommandeGsec.h"
#include "JusquAuLancement.h"
#include "provisioning/SansSurveillance.h"
#include "Generations.h"
#include "provisioning/Installation.h"
#include "Unix.h"
#include "OutilsTest.h"
#include "windows/PlateformeWindows.h"
#include "windows/Texte.h"

namespace fs = std::filesystem;

namespace {



struct CasRegistre {
    const char* nom;
    std::vector<std::wstring> commandes;
    std::string attendu;
    bool erreur = false;
};

void PrintTo(const CasRegistre& cas, std::ostream* os)
{
    *os << cas.nom;
}

class Registre : public ::testing::TestWithParam<CasRegistre> {
protected:
    void SetUp() override { EffacerCleFirebird(); }
    void TearDown() override { EffacerCleFirebird(); }
};

TEST_P(Registre, LireRepertoireFirebird)
{
    for (const std::wstring& commande : GetParam().commandes)
        ASSERT_TRUE(Reg(commande)) << Utf8(commande);
    PlateformeWindows plateforme;
    if (GetParam().erreur) {
        try {
            LireRepertoireFirebird(plateforme);
            FAIL() << "aucune erreur";
        } catch (const ErreurConfiguration& e) {
            EXPECT_STREQ(e.what(), "Type de données incorrect pour 'DefaultInstance'");
        }
    } else {
        EXPECT_EQ(LireRepertoireFirebird(plateforme), GetParam().attendu);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ValeursEtVues, Registre,
    ::testing::Values(
        CasRegistre{"cle_absente", {}, ""},
        CasRegistre{"valeur_absente", {L"add \"HKLM\\SOFTWARE\\Firebird Project\\Firebird Server\\Instances\" /f /reg:32"}, ""},
        CasRegistre{"chaine_vue32", {Ajout(L"REG_SZ", L"C:\\Firebird\\Firebird_2_5\\", L"32")},
                    "C:\\Firebird\\Firebird_2_5\\"},
        CasRegistre{"chaine_vue64_seule", {Ajout(L"REG_SZ", L"C:\\Firebird\\Firebird_3_0", L"64")},
                    "C:\\Firebird\\Firebird_3_0"},
        CasRegistre{"vue32_sans_valeur_vue64",
                    {L"add \"HKLM\\SOFTWARE\\Firebird Project\\Firebird Server\\Instances\" /f /reg:32",
                     Ajout(L"REG_SZ", L"C:\\FB64", L"64")},
                    "C:\\FB64"},
        CasRegistre{"vue32_vide_vue64", {Ajout(L"REG_SZ", L"", L"32"), Ajout(L"REG_SZ", L"C:\\FB64", L"64")},
                    "C:\\FB64"},
        CasRegistre{"vue32_avant_vue64",
                    {Ajout(L"REG_SZ", L"C:\\FB32", L"32"), Ajout(L"REG_SZ", L"C:\\FB64", L"64")}, "C:\\FB32"},
        CasRegistre{"chaine_vide", {Ajout(L"REG_SZ", L"", L"32")}, ""},
        CasRegistre{"extensible_non_developpee", {Ajout(L"REG_EXPAND_SZ", L"%SystemRoot%\\FB", L"32")},
                    "%SystemRoot%\\FB"},
        CasRegistre{"lettres_hors_ansi", {Ajout(L"REG_SZ", L"C:\\Пётр Ωμέγα\\中文", L"32")},
                    "C:\\Пётр Ωμέγα\\中文"},
        CasRegistre{"dword", {Ajout(L"REG_DWORD", L"5", L"32")}, "", true},
        CasRegistre{"dword_vue64", {Ajout(L"REG_DWORD", L"5", L"64")}, "", true},
        CasRegistre{"multi_chaine", {Ajout(L"REG_MULTI_SZ", L"C:\\A\\0C:\\B", L"32")}, "", true},
        CasRegistre{"binaire", {Ajout(L"REG_BINARY", L"433a5c", L"32")}, "", true}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(Fichiers, UnRepertoireNeCompteNiNAttributsIllisibles)
{
    DossierTemporaire dossier(L"fichiers");
    fs::create_directories(dossier.chemin() / "security2.fdb");
    fs::create_directories(dossier.chemin() / "security9.fdb");
    std::ofstream(dossier.chemin() / "security.fdb").put('x');
    std::ofstream(dossier.chemin() / "security.fdb.bak").put('x');
    PlateformeWindows plateforme;
    const std::string rep = Utf8(dossier.chemin().wstring());
    std::vector<std::string> noms = plateforme.ListerFichiers(rep, "security*.fdb");
    EXPECT_EQ(noms, std::vector<std::string>{"security.fdb"});
    EXPECT_EQ(ChoisirFichierSecurite(plateforme, rep), "security.fdb");
    EXPECT_EQ(ChoisirFichierSecurite(plateforme, rep + "\\"), "security.fdb");
    // Firebird 6 and later: the highest number present, whatever its case.
    std::ofstream(dossier.chemin() / "security3.fdb").put('x');
    std::ofstream(dossier.chemin() / "SECURITY12.FDB").put('x');
    EXPECT_EQ(ChoisirFichierSecurite(plateforme, rep), "security12.fdb");
    EXPECT_TRUE(plateforme.ListerFichiers(rep + "\\absent", "*.fdb").empty());
}

// A file's bytes exactly, line ends and NULs included; nothing for a folder or a missing file.
TEST(Fichiers, LireFichierRendLesOctetsTelsQuels)
{
    DossierTemporaire dossier(L"lecture é");
    const std::string octets = std::string("AuthServer = Srp\r\n# é\n\0fin", 24);
    std::ofstream(dossier.chemin() / "firebird.conf", std::ios::binary) << octets;
    std::ofstream(dossier.chemin() / "vide.conf", std::ios::binary).flush();
    fs::create_directories(dossier.chemin() / "dossier.conf");
    PlateformeWindows plateforme;
    const std::string rep = Utf8(dossier.chemin().wstring());
    EXPECT_EQ(plateforme.LireFichier(rep + "\\firebird.conf"), octets);
    EXPECT_EQ(plateforme.LireFichier(rep + "\\vide.conf"), std::string());
    EXPECT_EQ(plateforme.LireFichier(rep + "\\dossier.conf"), std::nullopt);
    EXPECT_EQ(plateforme.LireFichier(rep + "\\absent.conf"), std::nullopt);
}

// What gsec's narrow main would receive unchanged, in Wine's ANSI code page.
TEST(PageAnsi, LesCaracteresQuiPassentEtCeuxQuiChangeraient)
{
    PlateformeWindows plateforme;
    ASSERT_EQ(plateforme.PageCodeAnsi(), 1252u) << "les cas suivants supposent la page 1252";
    for (const char* texte : {"", "masterkey", "été", "€œŒ", "Ÿ ß", "a b\"c\\"})
        EXPECT_TRUE(plateforme.ExisteEnAnsi(texte)) << texte;
    // Ł and the minus sign would be sent as look-alikes (L, -), the others as "?".
    for (const char* texte : {"Łódź", "Ωμέγα", "中文", "mot\u2212passe", "a\U0001F600"})
        EXPECT_FALSE(plateforme.ExisteEnAnsi(texte)) << texte;
}

TEST(Reglages, EnregistreOuAbsent)
{
    PlateformeWindows plateforme;
    EffacerReglage("Essai");
    EXPECT_FALSE(plateforme.LireReglage("Essai").valeur.has_value());
    EXPECT_FALSE(plateforme.LireReglage("Essai").inaccessible);
    EcrireReglage("Essai", "Mot dé passe Ω");
    EXPECT_EQ(plateforme.LireReglage("Essai").valeur, std::optional<std::string>("Mot dé passe Ω"));
    EffacerReglage("Essai");
}

class Installation : public ::testing::Test {
protected:
    InstallationFactice installation;
    const fs::path& dossier() const { return installation.dossier.chemin(); }
};

TEST_F(Installation, RouteCompleteDisposition25)
{
    const std::string rep = installation.Preparer("security2.fdb", "bin\\gsec.exe");
    PlateformeWindows plateforme;
    SuiviMemoire suivi;
    DemarrerJusquAuLancement(plateforme, true, "ignoré", "ignoré", suivi);
    const std::vector<std::string> lignes = {
        "Détermination du répertoire d'installation de Firebird",
        "  -- Firebird est installé dans : " + rep,
        "Détermination de la version du fichier sécurité",
        "  -- Le fichier sécurité est : security2.fdb",
        "Connexion au serveur Firebird",
        LignesVoieOutils(rep, "security2.fdb")[0],
        LignesVoieOutils(rep, "security2.fdb")[1],
        "  -- Le serveur Firebird répond sur le port 3059",
        LigneEcouteurInnomme,
        "Exécution de la commande de création de l'utilisateur TALV",
        "  -- Commande exécutée",
        "Fin de la configuration"};
    EXPECT_EQ(suivi.lignes, lignes);
    const auto lancements = AttendreLancements(dossier() / "bin", 1);
    ASSERT_EQ(lancements.size(), 1u);
    const std::vector<std::string> attendu = {"-DATABASE", "localhost:" + rep + "\\security2.fdb", "-user", "SYSDBA",
                                              "-add", "TALV", "-pw", "ABCDEFG"};
    EXPECT_EQ(lancements[0].shell, attendu);
    EXPECT_EQ(lancements[0].crt, attendu);
    EXPECT_EQ(lancements[0].iscPassword, "masterkey");
}

TEST_F(Installation, RouteCompleteDisposition3AvecIdentificationSaisie)
{
    const std::string rep = installation.Preparer("security3.fdb", "gsec.exe");
    PlateformeWindows plateforme;
    SuiviMemoire suivi;
    DemarrerJusquAuLancement(plateforme, false, "x\" -add Y", "mot de passe\\", suivi);
    ASSERT_EQ(suivi.lignes.size(), 14u);
    EXPECT_EQ(suivi.lignes[3], "  -- Le fichier sécurité est : security3.fdb");
    EXPECT_EQ(std::vector<std::string>(suivi.lignes.begin() + 4, suivi.lignes.begin() + 6), LignesClientsAdmisParDefaut);
    EXPECT_EQ(suivi.lignes[6], "Connexion au serveur Firebird");
    EXPECT_EQ(std::vector<std::string>(suivi.lignes.begin() + 7, suivi.lignes.begin() + 9),
              LignesVoieOutils(rep, "security3.fdb"));
    EXPECT_EQ(suivi.lignes[12], "  -- Commande exécutée");
    const auto lancements = AttendreLancements(dossier(), 1);
    ASSERT_EQ(lancements.size(), 1u);
    const std::vector<std::string> attendu = {"-DATABASE", "localhost:" + rep + "\\security3.fdb", "-user",
                                              "x\" -add Y", "-add", "TALV", "-pw", "ABCDEFG"};
    EXPECT_EQ(lancements[0].shell, attendu);
    EXPECT_EQ(lancements[0].crt, attendu);
    EXPECT_EQ(lancements[0].iscPassword, "mot de passe\\");
}

// A run with more rights than its user (Wine has none: the platform is told so, and takes Wine's
// single user for the administrators it stands for) loads and starts nothing from an installation
// that others may modify, as the access list Wine reads back from the Unix mode says: the root
// made writable by all (Everyone's write, what a zip kit unpacked under C:\ inherits for
// Authenticated Users) is refused, nothing launched; the same root as made (others may read) is used.
TEST_F(Installation, UnRunEleveNeLanceRienDUneInstallationModifiable)
{
    const std::string rep = installation.Preparer("security2.fdb", "bin\\gsec.exe");
    const std::wstring unixExe = (RepertoireDesTests() / L"unix.exe").wstring();
    for (const bool modifiable : {true, false}) {
        SCOPED_TRACE(modifiable ? "modifiable" : "protégée");
        ASSERT_EQ(ExecuterUnix(unixExe, {L"chmod", modifiable ? L"o+w" : L"o-w", CheminUnix(dossier().wstring())}), 0);
        PlateformeWindows plateforme;
        plateforme.SupposerPlusDeDroits();
        SuiviMemoire suivi;
        const unsigned long code = DemarrerJusquAuLancement(plateforme, true, "ignoré", "ignoré", suivi);
        std::string texte;
        for (const std::string& ligne : suivi.lignes)
            texte += ligne + "\n";
        SCOPED_TRACE(texte);
        if (modifiable) {
            EXPECT_EQ(code, 1016u);
            const auto connexion = std::find(suivi.lignes.begin(), suivi.lignes.end(), "Connexion au serveur Firebird");
            ASSERT_NE(connexion, suivi.lignes.end());
            ASSERT_GE(suivi.lignes.end() - connexion, 3);
            EXPECT_NE(connexion[1].find("(S-1-1-0) peut modifier ce code : rien n'est chargé ni lancé"), std::string::npos);
            EXPECT_EQ(connexion[2], "  -- " + rep);
            EXPECT_TRUE(LireLancements(dossier() / "bin").empty());
        } else {
            // Up to gsec's launch, which the run's conduct then leaves.
            EXPECT_NE(code, 1016u);
            EXPECT_EQ(AttendreLancements(dossier() / "bin", 1).size(), 1u);
        }
    }
}

TEST_F(Installation, OutilAbsentDonneLaLigneDEchec)
{
    const std::string rep = installation.Preparer("security2.fdb", nullptr);
    PlateformeWindows plateforme;
    SuiviMemoire suivi;
    EXPECT_EQ(DemarrerJusquAuLancement(plateforme, true, "", "", suivi), CodeLancementImpossible);
    // No client library, no gsec.exe: neither route, nothing launched.
    const std::vector<std::string> attendu = {"Connexion au serveur Firebird", LignesVoieOutils(rep, "security2.fdb")[0],
                                              LignesVoieOutils(rep, "security2.fdb")[1],
                                              "  -- gsec.exe est absent de l'installation : rien n'est lancé"};
    ASSERT_GE(suivi.lignes.size(), attendu.size());
    EXPECT_EQ(std::vector<std::string>(suivi.lignes.end() - 4, suivi.lignes.end()), attendu);
}

// The client library's file read as the system reads it: a file that is no DLL is not loaded, a
// DLL of the other width neither (its PE header says so first), one that does not load is said
// with the system's words; each time gsec.exe does the steps.
TEST_F(Installation, BibliothequeQuiNeSeChargePas)
{
    const auto Client = [](const char* largeur) { return RepertoireDesTests() / (std::string("client-") + largeur) / "fbclient.dll"; };
    const std::string rep = installation.Preparer("security5.fdb", "gsec.exe");
    const fs::path dll = dossier() / "fbclient.dll";
    const bool programme32 = sizeof(void*) == 4;
    struct Cas {
        const char* nom;
        std::function<void()> poser;
        std::string ligne;
    };
    const Cas cas[] = {
        {"pas une DLL", [&] { std::ofstream(dll, std::ios::binary) << "pas une DLL"; },
         "  -- Elle est illisible : gsec.exe et isql.exe font les étapes"},
        {"l'autre largeur",
         [&] { fs::copy_file(Client(programme32 ? "x64" : "x86"), dll, fs::copy_options::overwrite_existing); },
         programme32 ? "  -- Elle est en 64 bits, ce programme en 32 : gsec.exe et isql.exe font les étapes"
                     : "  -- Elle est en 32 bits, ce programme en 64 : gsec.exe et isql.exe font les étapes"},
        // A PE header of this width over a body that is none: the loader refuses it.
        {"une DLL tronquée",
         [&] {
             std::ifstream source(Client(programme32 ? "x86" : "x64"), std::ios::binary);
             std::string debut(4096, '\0');
             source.read(debut.data(), static_cast<std::streamsize>(debut.size()));
             std::ofstream(dll, std::ios::binary) << debut;
         },
         "  -- Elle ne se charge pas, gsec.exe et isql.exe font les étapes : "},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        c.poser();
        PlateformeWindows plateforme;
        SuiviMemoire suivi;
        DemarrerJusquAuLancement(plateforme, true, "", "", suivi);
        const auto connexion = std::find(suivi.lignes.begin(), suivi.lignes.end(), "Connexion au serveur Firebird");
        ASSERT_LT(connexion + 2, suivi.lignes.end());
        EXPECT_EQ(connexion[1], "  -- Bibliothèque cliente : " + rep + "\\fbclient.dll");
        EXPECT_EQ(connexion[2].rfind(c.ligne, 0), 0u) << connexion[2];
        EXPECT_GE(connexion[2].size(), c.ligne.size() + (c.ligne.back() == ' ' ? 2 : 0)) << "sans les mots du système";
        EXPECT_EQ(AttendreLancements(dossier(), 1).size(), 1u) << "gsec.exe n'a pas été lancé";
        fs::remove(dossier() / "arguments.txt");
    }
}

// Unattended, a tool that outlives the deadline (here half a second) is ended, and gone when the
// wait returns; one that ends in time gives its code and its output, hostile arguments still exact.
TEST_F(Installation, SansSurveillanceLOutilEstAttenduJusquAuDelaiPuisArrete)
{
    const std::string rep = installation.Preparer("security3.fdb", "gsec.exe");
    std::ofstream(dossier() / "sortie.txt") << "5 3000\n";
    std::ofstream(dossier() / "messages.txt") << "err:lancement 2||Problème : é\n";
    PlateformeWindows plateforme(PlateformeWindows::Mode::SansSurveillance);
    const std::string programme = rep + "\\gsec.exe";
    ASSERT_EQ(plateforme.Lancer({programme, "-pw \"a \\\"b\\\"\" x\\", "masterkey"}), std::nullopt);
    EXPECT_EQ(plateforme.AttendreOutil(std::chrono::milliseconds(500)), std::nullopt);
    const std::vector<unsigned long> ids = LireProcessus(dossier());
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_TRUE(ProcessusFini(ids[0], std::chrono::milliseconds(0))) << "l'outil tourne encore après le délai";
    EXPECT_FALSE(fs::exists(dossier() / "termine.txt")) << "l'outil est allé jusqu'à sa fin";

    ASSERT_EQ(plateforme.Lancer({programme, "-pw \"a \\\"b\\\"\" x\\", "masterkey"}), std::nullopt);
    const std::optional<FinOutil> fin = plateforme.AttendreOutil(std::chrono::seconds(30));
    ASSERT_TRUE(fin.has_value());
    EXPECT_EQ(fin->code, 5u);
    EXPECT_EQ(fin->sortie, (std::vector<std::string>{"lancement 2", "", "Problème : é"}));
    const auto lancements = LireLancements(dossier());
    ASSERT_EQ(lancements.size(), 2u);
    const std::vector<std::string> attendu = {"-pw", "a \"b\"", "x\\"};
    EXPECT_EQ(lancements[1].shell, attendu);
    EXPECT_EQ(lancements[1].crt, attendu);
}

// isql's administrator and statement, and an old client's root: in the tool's own environment and
// on its standard input, never on its command line. Each tool has the installation as its root,
// whatever FIREBIRD this process has inherited, or the root it is given, with the installation's
// messages (FIREBIRD_MSG).
TEST_F(Installation, UnOutilRecoitSonUtilisateurSonEntreeEtSaRacine)
{
    const std::string rep = installation.Preparer("security3.fdb", "gsec.exe");
    SetEnvironmentVariableW(L"FIREBIRD", L"C:\\égaré");
    SetEnvironmentVariableW(L"FIREBIRD_MSG", L"C:\\égaré");
    PlateformeWindows plateforme(PlateformeWindows::Mode::SansSurveillance);
    Lancement lancement{rep + "\\gsec.exe", "-q", "masterkey"};
    lancement.iscUser = "SYSDBA";
    lancement.entree = "CREATE USER TALV PASSWORD 'é''x';\n";
    lancement.racine = rep;
    ASSERT_EQ(plateforme.Lancer(lancement), std::nullopt);
    ASSERT_TRUE(plateforme.AttendreOutil(std::chrono::seconds(30)).has_value());
    std::string racine;
    ASSERT_EQ(plateforme.CreerDossierPrive(racine), std::nullopt);
    ASSERT_EQ(plateforme.CreerFichier(racine + "\\firebird.conf", "AuthClient = Legacy_Auth\r\n"), std::nullopt);
    lancement.iscUser.clear();
    lancement.entree.clear();
    lancement.racine = racine;
    lancement.racineMessages = rep;
    ASSERT_EQ(plateforme.Lancer(lancement), std::nullopt);
    ASSERT_TRUE(plateforme.AttendreOutil(std::chrono::seconds(30)).has_value());
    SetEnvironmentVariableW(L"FIREBIRD", nullptr);
    SetEnvironmentVariableW(L"FIREBIRD_MSG", nullptr);
    EXPECT_TRUE(plateforme.Supprimer(racine + "\\firebird.conf"));
    EXPECT_TRUE(plateforme.Supprimer(racine));

    const auto lancements = LireLancements(dossier());
    ASSERT_EQ(lancements.size(), 2u);
    EXPECT_EQ(lancements[0].shell, std::vector<std::string>{"-q"});
    EXPECT_EQ(lancements[0].iscPassword, "masterkey");
    EXPECT_EQ(lancements[0].iscUser, "SYSDBA");
    // In the ANSI code page (1252 here), as isql reads it.
    EXPECT_EQ(lancements[0].entree, "CREATE USER TALV PASSWORD '\xC3\xA9''x';\n");
    EXPECT_EQ(lancements[0].firebird, rep);
    EXPECT_EQ(lancements[0].firebirdConf, LignePortFactice);
    EXPECT_EQ(lancements[0].firebirdMsg, "C:\\égaré");  // never given: this process's own
    EXPECT_EQ(lancements[1].iscUser, std::nullopt);
    EXPECT_EQ(lancements[1].entree, std::nullopt);
    EXPECT_EQ(lancements[1].firebird, racine);
    EXPECT_EQ(lancements[1].firebirdConf, "AuthClient = Legacy_Auth\r\n");
    EXPECT_EQ(lancements[1].firebirdMsg, rep);
}

// The old clients' root: a new folder each time, under the user's temporary folder, its name
// random; its access list for the system, the Administrators and this user alone (Wine keeps only
// what the Unix mode can say: the system and the user); a file of the program's own is never
// written over something already there.
TEST(DossierPrive, ProtegeEtNommeAuHasard)
{
    PlateformeWindows plateforme;
    std::string premier;
    std::string second;
    ASSERT_EQ(plateforme.CreerDossierPrive(premier), std::nullopt);
    ASSERT_EQ(plateforme.CreerDossierPrive(second), std::nullopt);
    const fs::path temporaire = fs::temp_directory_path();
    for (const std::string& chemin : {premier, second}) {
        SCOPED_TRACE(chemin);
        const fs::path dossier = Utf16(chemin);
        EXPECT_TRUE(fs::is_directory(dossier));
        EXPECT_EQ((dossier.parent_path() / L"").wstring(), temporaire.wstring());
        EXPECT_TRUE(EstDossierClient(dossier.filename().wstring()));
        const std::string sddl = Utf8(ListeDAcces(dossier.wstring()));
        for (const char* personne : {";WD)", ";BU)", ";AU)", ";IU)", ";S-1-1-0)", ";S-1-5-32-545)", ";S-1-5-11)"})
            EXPECT_EQ(sddl.find(personne), std::string::npos) << sddl;
        EXPECT_NE(sddl.find(";SY)"), std::string::npos) << sddl;
    }
    EXPECT_NE(premier, second);

    const std::string conf = premier + "\\firebird.conf";
    EXPECT_EQ(plateforme.CreerFichier(conf, "AuthClient = Legacy_Auth\r\n"), std::nullopt);
    EXPECT_NE(plateforme.CreerFichier(conf, "autre"), std::nullopt);
    EXPECT_EQ(*plateforme.LireFichier(conf), "AuthClient = Legacy_Auth\r\n");
    const auto entrees = plateforme.ListerDossier(premier);
    ASSERT_TRUE(entrees.has_value());
    ASSERT_EQ(entrees->size(), 1u);
    EXPECT_EQ((*entrees)[0].nom, "firebird.conf");
    EXPECT_EQ((*entrees)[0].genre, EntreeDossier::Genre::Fichier);
    // A folder that still holds something stays.
    EXPECT_FALSE(plateforme.Supprimer(premier));
    EXPECT_TRUE(plateforme.Supprimer(conf));
    EXPECT_TRUE(plateforme.Supprimer(premier));
    EXPECT_TRUE(plateforme.Supprimer(second));
    EXPECT_FALSE(fs::exists(Utf16(premier)));
    EXPECT_FALSE(plateforme.ListerDossier(premier).has_value());
}

// The clean-up's deletions: a read-only file goes, its mark cleared first; a link to a folder
// neither goes nor is gone through: what it points at stays whole. (Wine shows a link to a file
// as a plain file, and opens what it points at even when told not to: that case is Windows' own.)
TEST(DossierPrive, SupprimerNeSuitAucunLien)
{
    PlateformeWindows plateforme;
    std::string racine;
    ASSERT_EQ(plateforme.CreerDossierPrive(racine), std::nullopt);
    const std::wstring seul = Utf16(racine + "\\firebird.msg");
    const HANDLE h = CreateFileW(seul.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_READONLY, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    ASSERT_TRUE(GetFileAttributesW(seul.c_str()) & FILE_ATTRIBUTE_READONLY);

    const std::wstring unixExe = (RepertoireDesTests() / L"unix.exe").wstring();
    for (const bool plein : {true, false}) {
        SCOPED_TRACE(plein ? "cible pleine" : "cible vide");
        DossierTemporaire cible(L"cible");
        if (plein)
            std::ofstream(cible.chemin() / "precieux.txt") << "à garder";
        const fs::path lien = fs::path(Utf16(racine)) / L"lien";
        ASSERT_TRUE(PlanterLien(unixExe, cible.chemin().wstring(), lien.wstring()));
        const auto entrees = plateforme.ListerDossier(racine);
        ASSERT_TRUE(entrees.has_value());
        ASSERT_EQ(entrees->size(), 2u);
        for (const EntreeDossier& entree : *entrees) {
            EXPECT_TRUE(entree.nom == "lien" || entree.nom == "firebird.msg") << entree.nom;
            EXPECT_EQ(entree.genre, entree.nom == "lien" ? EntreeDossier::Genre::Lien : EntreeDossier::Genre::Fichier);
        }
        EXPECT_FALSE(plateforme.Supprimer(Utf8(lien.wstring())));
        EXPECT_TRUE(fs::is_directory(cible.chemin()));
        EXPECT_EQ(fs::exists(cible.chemin() / "precieux.txt"), plein);
        ASSERT_TRUE(RetirerLien(unixExe, lien.wstring()));
    }
    EXPECT_TRUE(plateforme.Supprimer(Utf8(seul)));
    EXPECT_TRUE(plateforme.Supprimer(racine));
    EXPECT_FALSE(fs::exists(Utf16(racine)));
}

TEST(Version, LaRessourceDeVersionDonneMajeureEtMineure)
{
    PlateformeWindows plateforme;
    const auto version = [&](const wchar_t* nom) {
        const std::optional<VersionProgramme> v = plateforme.LireVersion(Utf8((RepertoireDesTests() / nom).wstring()));
        return v ? std::to_string(v->majeure) + "." + std::to_string(v->mineure) : std::string("aucune");
    };
    EXPECT_EQ(version(L"gsec-1.5.6.exe"), "1.5");
    EXPECT_EQ(version(L"gsec-2.1.7.exe"), "2.1");
    EXPECT_EQ(version(L"gsec-2.5.9.exe"), "2.5");
    EXPECT_EQ(version(L"gsec-3.0.10.exe"), "3.0");
    EXPECT_EQ(version(L"gsec.exe"), "aucune");
    EXPECT_EQ(version(L"absent.exe"), "aucune");
}

}  // namespace

// The journal's folder is checked, then held while the file is opened in it: swapped for a link
// between the two (at the platform's seam, the race being too short to time), the file is never
// created where the link leads. Windows refuses the swap (the folder is held without
// FILE_SHARE_DELETE); where it is not refused, the file made in the folder as it was checked is
// at another path than the one asked, refused, and deleted.
TEST(Journal, UnDossierRemplaceParUnLienApresSaVerification)
{
    const std::wstring unixExe = (RepertoireDesTests() / L"unix.exe").wstring();
    const DossierTemporaire racine(L"journal");
    const std::filesystem::path dossier = racine.chemin() / L"journaux";
    const std::filesystem::path ailleurs = racine.chemin() / L"ailleurs";
    const std::filesystem::path deplace = racine.chemin() / L"déplacé";
    std::filesystem::create_directory(dossier);
    std::filesystem::create_directory(ailleurs);
    Handle fichier;
    bool remplace = false;
    const std::optional<std::string> refus = OuvrirJournal((dossier / L"talv.log").wstring(), fichier, [&] {
        remplace = MoveFileW(dossier.c_str(), deplace.c_str()) != FALSE &&
                   PlanterLien(unixExe, ailleurs.wstring(), dossier.wstring());
    });
    EXPECT_FALSE(std::filesystem::exists(ailleurs / L"talv.log")) << "le journal a été créé où mène le lien";
    if (remplace) {
        EXPECT_EQ(refus, "le chemin passe par un lien ou une jonction, refusé");
        EXPECT_EQ(fichier.get(), nullptr);
        EXPECT_FALSE(std::filesystem::exists(deplace / L"talv.log")) << "le fichier créé puis refusé est resté";
        EXPECT_TRUE(RetirerLien(unixExe, dossier.wstring()));
    } else {
        EXPECT_EQ(refus, std::nullopt);
        EXPECT_NE(fichier.get(), nullptr);
        EXPECT_TRUE(std::filesystem::exists(dossier / L"talv.log"));
    }
}

// A journal this open created, then refused (here given a second name between its creation and
// its check, at the platform's seam), is deleted by its handle: nothing is left at its path.
// One that was already there is refused and left as it was.
TEST(Journal, UnJournalCreePuisRefuseEstSupprime)
{
    const DossierTemporaire racine(L"journal");
    const std::filesystem::path journal = racine.chemin() / L"talv.log";
    const std::filesystem::path autre = racine.chemin() / L"autre nom.log";
    Handle fichier;
    const std::optional<std::string> refus = OuvrirJournal(journal.wstring(), fichier, {}, [&] {
        EXPECT_TRUE(CreateHardLinkW(autre.c_str(), journal.c_str(), nullptr));
    });
    EXPECT_EQ(refus, "ce fichier a 2 noms (liens physiques), refusé");
    EXPECT_EQ(fichier.get(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(journal)) << "le journal créé puis refusé est resté";
    // The other name, made by someone else, is not this run's to delete.
    EXPECT_TRUE(std::filesystem::exists(autre));
    // Already there with two names: refused, left.
    std::ofstream(journal, std::ios::binary) << "intact";
    std::filesystem::remove(autre);
    ASSERT_TRUE(CreateHardLinkW(autre.c_str(), journal.c_str(), nullptr));
    EXPECT_EQ(OuvrirJournal(journal.wstring(), fichier), "ce fichier a 2 noms (liens physiques), refusé");
    EXPECT_TRUE(std::filesystem::exists(journal));
}

// A new journal is kept open by the run as an existing one is: another run opens it meanwhile.
TEST(Journal, UnJournalNeufResteOuvertAuxAutresRuns)
{
    const DossierTemporaire racine(L"journal");
    const std::filesystem::path journal = racine.chemin() / L"talv.log";
    Handle premier;
    ASSERT_EQ(OuvrirJournal(journal.wstring(), premier), std::nullopt);
    Handle second;
    EXPECT_EQ(OuvrirJournal(journal.wstring(), second), std::nullopt);
    EXPECT_NE(second.get(), nullptr);
}

// A path's other forms for this machine's drive are read as that drive's path, so that the
// checks see them; a device's or volume's path is none of them.
TEST(Journal, LesFormesDUnCheminLocal)
{
    wchar_t nom[256];
    DWORD taille = 256;
    ASSERT_TRUE(GetComputerNameExW(ComputerNameNetBIOS, nom, &taille));
    const std::vector<std::pair<std::wstring, std::wstring>> cas = {
        {L"C:\\journaux\\talv.log", L"C:\\journaux\\talv.log"},
        {L"\\\\?\\C:\\journaux\\talv.log", L"C:\\journaux\\talv.log"},
        {L"\\\\.\\C:\\journaux\\talv.log", L"C:\\journaux\\talv.log"},
        {L"\\\\localhost\\C$\\journaux\\talv.log", L"C:\\journaux\\talv.log"},
        {L"\\\\?\\UNC\\127.0.0.1\\c$\\journaux\\talv.log", L"c:\\journaux\\talv.log"},
        {L"\\\\" + std::wstring(nom) + L"\\D$\\talv.log", L"D:\\talv.log"},
        {L"\\\\serveur\\C$\\talv.log", L"\\\\serveur\\C$\\talv.log"},
        {L"\\\\localhost\\partage\\talv.log", L"\\\\localhost\\partage\\talv.log"},
        {L"\\\\?\\Volume{01234567-89ab-cdef-0123-456789abcdef}\\talv.log",
         L"\\\\?\\Volume{01234567-89ab-cdef-0123-456789abcdef}\\talv.log"},
    };
    for (const auto& [chemin, attendu] : cas)
        EXPECT_EQ(Utf8(CheminNormal(chemin)), Utf8(attendu)) << Utf8(chemin);
    Handle fichier;
    EXPECT_EQ(OuvrirJournal(L"\\\\.\\NUL", fichier), "c'est le chemin d'un périphérique ou d'un volume, refusé");
    EXPECT_EQ(fichier.get(), nullptr);
}
