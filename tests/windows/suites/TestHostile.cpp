// Hostile inputs: registry values a careless installer or a hand edit can leave, settings as an
// administrator could leave them, and command lines longer than Windows accepts.
#include <windows.h>
#include <aclapi.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "provisioning/CommandeGsec.h"
#include "JusquAuLancement.h"
#include "provisioning/SansSurveillance.h"
#include "provisioning/Installation.h"
#include "OutilsFenetre.h"
#include "OutilsTest.h"
#include "windows/PlateformeWindows.h"
#include "windows/Texte.h"

namespace {

// Feeds extreme values to the reading of Firebird's folder in the registry, to the recorded
// password, to the command line and to the environment a tool receives. The tests work on real
// shared state (the registry key, the stored setting, this process's variables), so what is
// prepared, run and cleared must stay in that order. Where a launch is expected, the test reads
// back what gsec.exe received; where a refusal is, it checks the last log lines and that no launch
// was recorded.
const wchar_t CleInstances[] = L"SOFTWARE\\Firebird Project\\Firebird Server\\Instances";

// Writes the value with exactly these bytes, which "reg add" cannot do.
void EcrireValeurBrute(DWORD type, const std::vector<BYTE>& octets)
{
    // The value goes to the 32-bit view of the registry, whatever the width of the test program.
    HKEY cle = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, CleInstances, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY,
                              nullptr, &cle, nullptr),
              ERROR_SUCCESS);
    // The size given is that of the bytes alone: no NUL is added. An empty vector makes a value
    // that exists but holds no data, which is not the same case as a missing value.
    ASSERT_EQ(RegSetValueExW(cle, L"DefaultInstance", 0, type, octets.empty() ? nullptr : octets.data(),
                             static_cast<DWORD>(octets.size())),
              ERROR_SUCCESS);
    RegCloseKey(cle);
}

// Gives the UTF-16 bytes of the text, without a final NUL unless the text itself contains one. The
// extra bytes are filled with 0x41: the five characters of C:\FB make 10 bytes, and 11 with enPlus
// at 1, half a character too many.
std::vector<BYTE> Octets(const std::wstring& texte, size_t enPlus = 0)
{
    std::vector<BYTE> octets(texte.size() * sizeof(wchar_t) + enPlus, 0x41);
    memcpy(octets.data(), texte.data(), texte.size() * sizeof(wchar_t));
    return octets;
}

// One registry value and its outcome. When erreur is true the reading must throw and attendu is
// not looked at.
struct CasValeur {
    const char* nom;
    DWORD type;
    std::vector<BYTE> octets;
    std::string attendu;
    bool erreur;
};

// GoogleTest finds this by the type of its argument and prints the name instead of the bytes,
// which reach 1 MiB in one case.
void PrintTo(const CasValeur& cas, std::ostream* os)
{
    *os << cas.nom;
}

// With the NUL added in the cases below, 32,768 characters of two bytes are exactly 64 KiB; the
// next constant gives 1 MiB in the same way.
const std::wstring Long64K(32 * 1024 - 1, L'a');
const std::wstring Long1M(512 * 1024 - 1, L'b');

class ValeursHostiles : public ::testing::TestWithParam<CasValeur> {
protected:
    // Erased before as well as after, so that a key left by an interrupted run cannot change a
    // result.
    void SetUp() override { EffacerCleFirebird(); }
    void TearDown() override { EffacerCleFirebird(); }
};

TEST_P(ValeursHostiles, SuiventLesReglesDeLecture)
{
    const CasValeur& cas = GetParam();
    EcrireValeurBrute(cas.type, cas.octets);
    PlateformeWindows plateforme;
    if (cas.erreur) {
        EXPECT_THROW(LireRepertoireFirebird(plateforme), ErreurConfiguration);
    } else {
        EXPECT_EQ(LireRepertoireFirebird(plateforme), cas.attendu);
    }
}

// A string ends at its first NUL or, without one, at the end of its data, an odd last byte being
// dropped; %X% comes back unexpanded. Other types are an error only when they hold data. Texts
// with an inner NUL are built with an explicit length, since a plain literal would stop at that
// NUL.
INSTANTIATE_TEST_SUITE_P(
    Registre, ValeursHostiles,
    ::testing::Values(
        CasValeur{"chaine_sans_nul_final", REG_SZ, Octets(L"C:\\FB"), "C:\\FB", false},
        CasValeur{"chaine_d_un_nombre_impair_d_octets", REG_SZ, Octets(L"C:\\FB", 1), "C:\\FB", false},
        CasValeur{"chaine_avec_nul_interne", REG_SZ, Octets(std::wstring(L"C:\\A\0C:\\B\0", 10)), "C:\\A", false},
        CasValeur{"extensible_avec_nul_interne", REG_EXPAND_SZ, Octets(std::wstring(L"%X%\0Y", 5)), "%X%", false},
        CasValeur{"chaine_de_64_Kio", REG_SZ, Octets(Long64K + L'\0'), Utf8(Long64K), false},
        CasValeur{"chaine_de_1_Mio", REG_SZ, Octets(Long1M + L'\0'), Utf8(Long1M), false},
        CasValeur{"none_avec_donnees", REG_NONE, Octets(L"C:\\FB"), "", true},
        CasValeur{"qword_avec_donnees", REG_QWORD, std::vector<BYTE>(8, 1), "", true},
        CasValeur{"binaire_avec_donnees", REG_BINARY, Octets(L"C:\\FB"), "", true},
        CasValeur{"none_sans_donnees", REG_NONE, {}, "", false},
        CasValeur{"qword_sans_donnees", REG_QWORD, {}, "", false},
        CasValeur{"binaire_sans_donnees", REG_BINARY, {}, "", false},
        CasValeur{"chaine_sans_donnees", REG_SZ, {}, "", false}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(CleHostile, UneCleQuOnNePeutOuvrirDonneUnRepertoireVide)
{
    EffacerCleFirebird();
    EcrireValeurBrute(REG_SZ, Octets(std::wstring(L"C:\\FB\0", 6)));
    HKEY cle = nullptr;
    // Opened before the refusal is set: access is checked at opening, so this handle can still
    // change the access list when reading the key is denied to everyone.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, CleInstances, 0, WRITE_DAC | KEY_WOW64_32KEY, &cle), ERROR_SUCCESS);
    // Everyone is refused the reading of the key.
    EXPLICIT_ACCESSW refus{};
    BuildExplicitAccessWithNameW(&refus, const_cast<wchar_t*>(L"EVERYONE"), KEY_READ, DENY_ACCESS, NO_INHERITANCE);
    PACL acl = nullptr;
    // With no earlier list to merge, the new one holds the refusal alone. The system allocates it,
    // hence the LocalFree below.
    ASSERT_EQ(SetEntriesInAclW(1, &refus, nullptr, &acl), ERROR_SUCCESS);
    ASSERT_EQ(SetSecurityInfo(cle, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, acl, nullptr),
              ERROR_SUCCESS);
    // A direct attempt shows whether the platform applies the refusal at all. Its result is only
    // kept here and asserted after the clean-up, because a failed ASSERT leaves the test at once.
    HKEY essai = nullptr;
    const LSTATUS lecture =
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, CleInstances, 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &essai);
    if (essai)
        RegCloseKey(essai);

    PlateformeWindows plateforme;
    const std::string repertoire = LireRepertoireFirebird(plateforme);
    // The refusal is lifted through the handle still open, before the key is erased.
    SetSecurityInfo(cle, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                    nullptr, nullptr, nullptr);
    RegCloseKey(cle);
    LocalFree(acl);
    EffacerCleFirebird();
    ASSERT_EQ(lecture, ERROR_ACCESS_DENIED) << "le registre de cette plateforme n'applique pas le refus";
    EXPECT_EQ(repertoire, "");
}

// Settings as an administrator could leave them: the run either launches with exactly the
// recorded password or says the setting is not recorded; never a password in the log.
struct CasReglage {
    const char* nom;
    std::vector<unsigned char> blob;
    // True expects a launch with this password. False expects the setting to be asked for, unless
    // refus gives the line that ends the run without asking.
    bool utilisable;
    // Read whole, then refused before the launch with this line; nothing asked.
    const char* refus = nullptr;
};

void PrintTo(const CasReglage& cas, std::ostream* os)
{
    *os << cas.nom;
}

// As Octets does, with another filler: ABCDEFG makes 14 bytes, and 15 with enPlus at 1, which no
// whole number of UTF-16 characters can fill.
std::vector<unsigned char> Blob(const std::wstring& texte, size_t enPlus = 0)
{
    std::vector<unsigned char> octets(texte.size() * sizeof(wchar_t) + enPlus, 0x5A);
    memcpy(octets.data(), texte.data(), texte.size() * sizeof(wchar_t));
    return octets;
}

// What a login carries of a password, and the longest setting the Credential Manager holds.
const std::wstring PlusLong(255, L'Q');
// 1280 characters of two bytes fill the 2560 bytes of a stored setting. The refusal expected below
// says 1280 because each Q counts for one byte once converted.
const std::wstring TropLong(1280, L'Q');

class ReglagesHostiles : public ::testing::TestWithParam<CasReglage> {};

TEST_P(ReglagesHostiles, ArgumentsExactsOuLigneDuReglageManquant)
{
    InstallationFactice installation;
    installation.Preparer("security3.fdb", "gsec.exe");
    EcrireReglageBrut(ReglageMotDePasseCompte, GetParam().blob);
    PlateformeWindows plateforme;
    SuiviMemoire suivi;
    // A setting in a form the program refuses is asked for: the operator, another process,
    // cancels the prompt.
    std::optional<ProcessusEnfant> operateur;
    if (!GetParam().utilisable && !GetParam().refus) {
        // Started before the run, which is a plain call on this thread: whoever answers its prompt
        // must already be at work. The process id tells operateur.exe which program to deal with.
        operateur.emplace(L"\"" + (RepertoireDesTests() / L"operateur.exe").wstring() + L"\" " +
                          std::to_wstring(GetCurrentProcessId()) + L" annuler");
        ASSERT_TRUE(operateur->Demarre());
        Annoncer("la demande du réglage, que operateur.exe annule");
    }
    DemarrerJusquAuLancement(plateforme, true, "", "", suivi);
    if (operateur) {
        // Starts at a value other than 0, so that a code never filled in cannot pass for success.
        unsigned long code = ~0ul;
        EXPECT_TRUE(operateur->Attendre(code)) << "operateur.exe ne s'est pas terminé";
        EXPECT_EQ(code, 0u) << "le réglage n'a pas été demandé";
    }
    ASSERT_FALSE(suivi.lignes.empty());
    if (GetParam().refus) {
        EXPECT_EQ(suivi.lignes.back(), GetParam().refus);
        EXPECT_FALSE(std::filesystem::exists(installation.dossier.chemin() / "arguments.txt"));
    } else if (GetParam().utilisable) {
        EXPECT_EQ(suivi.lignes.back(), "Fin de la configuration");
        const auto lancements = AttendreLancements(installation.dossier.chemin(), 1);
        ASSERT_EQ(lancements.size(), 1u);
        // Eight arguments, the password last, after -pw. The two readings of the command line,
        // shell and crt, must agree.
        ASSERT_EQ(lancements[0].shell.size(), 8u);
        EXPECT_EQ(lancements[0].shell[7], Utf8(PlusLong));
        EXPECT_EQ(lancements[0].crt, lancements[0].shell);
    } else {
        EXPECT_EQ(suivi.lignes.back(),
                  "  -- Pour l'enregistrer : cmdkey /generic:CreationTALV/MotDePasseCompte /user:TALV /pass");
        EXPECT_FALSE(std::filesystem::exists(installation.dossier.chemin() / "arguments.txt"));
    }
    // Checked whatever the outcome: QQQQ would betray even a part of either long password.
    for (const std::string& ligne : suivi.lignes) {
        EXPECT_EQ(ligne.find("masterkey"), std::string::npos);
        EXPECT_EQ(ligne.find("QQQQ"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(CredentialManager, ReglagesHostiles,
                         ::testing::Values(CasReglage{"vide", {}, false},
                                           CasReglage{"nombre_impair_d_octets", Blob(L"ABCDEFG", 1), false},
                                           CasReglage{"avec_un_nul", Blob(std::wstring(L"ABC\0DEFG", 8)), false},
                                           CasReglage{"le_plus_long_qu_une_connexion_porte", Blob(PlusLong), true},
                                           CasReglage{"le_plus_long_2560_octets", Blob(TropLong), false,
                                                      "  -- Il a 1280 octets : une connexion à Firebird n'en "
                                                      "transmet que 255"}),
                         [](const auto& info) { return std::string(info.param.nom); });

// The longest command line Windows takes is 32,767 characters with its NUL: the shell's is
// "program" parameters. One more and the run must refuse rather than let it be cut.
TEST(LigneDeCommande, LaLimiteEstTenueALaLettre)
{
    DossierTemporaire dossier(L"limite");
    std::filesystem::copy_file(RepertoireDesTests() / "gsec.exe", dossier.chemin() / "gsec.exe");
    const std::string programme = Utf8((dossier.chemin() / "gsec.exe").wstring());
    // From 32,767 are taken the NUL, the two quotes around the program and the space after them.
    // For a path of 60 characters, 32,703 remain for the parameters; "-pw " uses 4 of them, which
    // leaves 32,699 for the password.
    const size_t place = 32767 - 1 - (programme.size() + 3);
    PlateformeWindows plateforme;

    // One character more than fits. The refusal must come from Lancer itself, with the system's
    // own message, and the single launch counted below is that of the next call.
    const std::string tropLong = "-pw " + std::string(place - 4 + 1, 'x');
    EXPECT_EQ(plateforme.Lancer({programme, tropLong, ""}), std::optional<std::string>(MessageSysteme(ERROR_FILENAME_EXCED_RANGE)));

    const std::string juste = "-pw " + std::string(place - 4, 'y');
    EXPECT_EQ(plateforme.Lancer({programme, juste, ""}), std::nullopt);
    const auto lancements = AttendreLancements(dossier.chemin(), 1);
    ASSERT_EQ(lancements.size(), 1u);
    ASSERT_EQ(lancements[0].shell.size(), 2u);
    // The length that gsec.exe received shows that nothing was lost at the very limit.
    EXPECT_EQ(lancements[0].shell[1].size(), place - 4) << "la ligne a été coupée";
}

TEST(LigneDeCommande, UneSaisieTropLongueDonneLaLigneDEchec)
{
    InstallationFactice installation;
    installation.Preparer("security2.fdb", "bin\\gsec.exe");
    PlateformeWindows plateforme;
    SuiviMemoire suivi;
    // 33,000 characters exceed both the 255 bytes of a login and the whole command line, so the
    // line expected shows which check comes first.
    DemarrerJusquAuLancement(plateforme, false, std::string(33000, 'u'), "p", suivi);
    // Longer than a login carries: refused before the command line is even made.
    ASSERT_GE(suivi.lignes.size(), 2u);
    EXPECT_EQ(suivi.lignes.end()[-2], "  -- Nom d'utilisateur inutilisable : rien n'est lancé");
    EXPECT_EQ(suivi.lignes.back(), "  -- Il a 33000 octets : une connexion à Firebird n'en transmet que 255");
    EXPECT_FALSE(std::filesystem::exists(installation.dossier.chemin() / "bin" / "arguments.txt"));
}

// The administrator's password, however hostile, reaches gsec in its ISC_PASSWORD only: never on
// its command line, and no stray ISC_PASSWORD or ISC_USER of this process stands in for it,
// while this process's own environment stays as it was.
TEST(Environnement, LeMotDePasseAdministrateurNEstQueDansISC_PASSWORD)
{
    // Quotes, final backslashes, shell characters, a line end and an empty password; the accented
    // letters and the euro sign exist in code page 1252.
    const std::vector<std::string> hostiles = {
        "", " ", "\"", "\\", "a\\", "\\\"", "a b", "fin \\", "x\" -add Y", "\" -pw \"", "-password",
        "%PATH%", "^&|<>", "é\"è\\", "€œ", "ligne\nsuivante", "=x=", "masterkey"};
    InstallationFactice installation;
    const std::string rep = installation.Preparer("security3.fdb", "gsec.exe");
    SetEnvironmentVariableW(L"ISC_PASSWORD", L"égaré");
    // Windows ignores case in variable names: this one is read back as ISC_USER at the end.
    SetEnvironmentVariableW(L"Isc_User", L"INTRUS");
    PlateformeWindows plateforme;
    // The same list is expected for each password, which proves that none of them reaches the
    // command line.
    const std::vector<std::string> arguments = {"-DATABASE", "localhost:" + rep + "\\security3.fdb", "-user", "SYSDBA",
                                                "-add", "TALV", "-pw", "ABCDEFG"};
    for (size_t i = 0; i < hostiles.size(); ++i) {
        const std::string& v = hostiles[i];
        SCOPED_TRACE("[" + v + "]");
        SuiviMemoire suivi;
        DemarrerJusquAuLancement(plateforme, false, "SYSDBA", v, suivi);
        ASSERT_EQ(suivi.lignes.back(), "Fin de la configuration");
        // Waiting for the tool to end makes its record complete before it is read. The records add
        // up in the same folder, hence i + 1 launches after round i.
        ASSERT_TRUE(plateforme.AttendreOutil(std::chrono::seconds(30)).has_value());
        const auto lancements = LireLancements(installation.dossier.chemin());
        ASSERT_EQ(lancements.size(), i + 1);
        EXPECT_EQ(lancements[i].shell, arguments);
        EXPECT_EQ(lancements[i].crt, arguments);
        EXPECT_EQ(lancements[i].iscPassword, v);
        // Absent rather than empty: the INTRUS set above must not be inherited by the tool.
        EXPECT_EQ(lancements[i].iscUser, std::nullopt);
    }
    // Letters Windows' ANSI code page lacks would reach gsec's narrow main changed: refused.
    for (const std::string v : {"Пётр", "中文 密码"}) {
        SCOPED_TRACE("[" + v + "]");
        SuiviMemoire suivi;
        DemarrerJusquAuLancement(plateforme, false, "SYSDBA", v, suivi);
        ASSERT_GE(suivi.lignes.size(), 2u);
        EXPECT_EQ(suivi.lignes.end()[-2], "  -- Mot de passe administrateur inutilisable : rien n'est lancé");
        EXPECT_EQ(suivi.lignes.back(), "  -- Un de ses caractères manque à la page de code ANSI de Windows (" +
                                           std::to_string(GetACP()) + "), la seule que Firebird reçoive");
    }
    // The count has not moved since the first loop, so the refused passwords launched nothing.
    EXPECT_EQ(LireLancements(installation.dossier.chemin()).size(), hostiles.size());
    wchar_t valeur[32] = {};
    // The function returns the length without the NUL: 5 for égaré, 6 for INTRUS.
    EXPECT_EQ(GetEnvironmentVariableW(L"ISC_PASSWORD", valeur, 32), 5u);
    EXPECT_STREQ(valeur, L"égaré");
    EXPECT_EQ(GetEnvironmentVariableW(L"ISC_USER", valeur, 32), 6u);
    EXPECT_STREQ(valeur, L"INTRUS");
    // A null value removes the variable, so that later tests in this process do not find it.
    SetEnvironmentVariableW(L"ISC_PASSWORD", nullptr);
    SetEnvironmentVariableW(L"ISC_USER", nullptr);
}

}  // namespace
