// What a fleet's tool reads of a run: the settings from a file the program opens itself
// (/reglages), and the outcome as one JSON object (/json), read back by a real parser.
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "provisioning/Bilan.h"
#include "FaussePlateforme.h"
#include "provisioning/SansSurveillance.h"

namespace {

using nlohmann::json;

// Installation puts the fake's installation in this folder, and the object must give it back
// unchanged under "installation".
const std::string Rep = "C:\\FB";
// A display's heading, then TALV's row. Queued as the ending of a command run as TALV, it is the
// proof of login: exit code 0 and a row with the name.
const std::vector<std::string> Ligne25 = {"     user name                    uid   gid admin     full name",
                                          "TALV                                0     0             "};
// Paired with exit code 23 in the "absent" case, where a deletion that finds no such user still
// ends with code 0.
const std::string Introuvable = "The user name specified was not found in the security database";
// Nothing is opened on disk: this path is only the key under which the fake holds the file's
// bytes, or the reason it cannot be read.
const std::string Fichier = "C:\\paquet\\reglages.txt";

// The common ground of these tests: a 5.0 installation whose security file is security3.fdb. No
// client library is registered, so the runs go through the tools and "voie" is expected to be
// "outils".
void Installation(FaussePlateforme& p)
{
    p.Installer(Rep);
    p.fichiers = {Rep + "\\security3.fdb"};
    p.version = VersionProgramme{5, 0};
}

// One run and the object expected of it. preparer is applied after the common installation and
// settings, so it can undo them, as "sans_installation" does by clearing valeur.
struct CasBilan {
    const char* nom;
    Operation operation;
    bool remplacer;
    std::function<void(FaussePlateforme&)> preparer;
    unsigned long code;
    const char* resultat;
    // Kept apart from the code, because a run can fail and still have changed the server.
    bool modifie;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in a failure.
void PrintTo(const CasBilan& cas, std::ostream* os)
{
    *os << cas.nom;
}

// Each pair in fins is one command's exit code and output, taken in launch order. "remplace" reads
// 19, the addition finds TALV there; 15, the planned password is refused; 0, the password is
// replaced; 0 with the row, the new login is proven.
std::vector<CasBilan> TousLesBilans()
{
    using Op = Operation;
    return {
        {"cree", Op::Configuration, false, [](FaussePlateforme& p) { p.fins = {{0, {}}, {0, Ligne25}}; }, 0, "cree", true},
        {"inchange", Op::Configuration, false, [](FaussePlateforme& p) { p.fins = {{19, {}}, {0, Ligne25}}; }, 0,
         "inchange", false},
        {"remplace", Op::Configuration, true, [](FaussePlateforme& p) { p.fins = {{19, {}}, {15, {}}, {0, {}}, {0, Ligne25}}; },
         0, "remplace", true},
        // Made, but its login refused: the server was changed all the same.
        {"cree_sans_connexion", Op::Configuration, false, [](FaussePlateforme& p) { p.fins = {{0, {}}, {15, {}}}; }, 1010,
         "echec", true},
        {"existant_sans_remplacer", Op::Configuration, false, [](FaussePlateforme& p) { p.fins = {{19, {}}, {15, {}}}; },
         19, "echec", false},
        {"administrateur_refuse", Op::Configuration, false, [](FaussePlateforme& p) { p.fins = {{15, {}}}; }, 15, "echec",
         false},
        {"se_connecte", Op::Verification, false, [](FaussePlateforme& p) { p.fins = {{0, Ligne25}}; }, 0, "se_connecte",
         false},
        {"ne_se_connecte_pas", Op::Verification, false, [](FaussePlateforme& p) { p.fins = {{15, {}}}; }, 1010, "echec",
         false},
        {"supprime", Op::Suppression, false, [](FaussePlateforme& p) { p.fins = {{0, {}}, {0, {}}}; }, 0, "supprime", true},
        {"absent", Op::Suppression, false, [](FaussePlateforme& p) { p.fins = {{23, {Introuvable}}, {0, {}}}; }, 0, "absent",
         false},
        {"sans_installation", Op::Suppression, false, [](FaussePlateforme& p) { p.valeur = {}; }, 1001, "echec", false},
    };
}

class Bilans : public ::testing::TestWithParam<CasBilan> {};

// Each outcome, and the object that says it: every key, its type, the log inside, no secret.
TEST_P(Bilans, LObjetDitLIssueEtLeLogEntier)
{
    const CasBilan& cas = GetParam();
    Journal journal;
    FaussePlateforme plateforme(journal);
    FauxSuivi suivi(journal);
    Installation(plateforme);
    // Recorded under known values so that the search for secrets at the end has something to look
    // for.
    plateforme.reglages = {{"MotDePasseAdministrateur", "masterkey"}, {"MotDePasseCompte", "SECRETS"}};
    cas.preparer(plateforme);
    const Bilan bilan = ExecuterOperation(plateforme, suivi, {.operation = cas.operation, .remplacer = cas.remplacer});
    // The same lines go into the object and are compared with what the parser gives back, so a
    // line lost or altered on the way is seen.
    const std::vector<std::string> lignes = LignesDuSuivi(journal);
    const std::string texte = ObjetJson(bilan, lignes);

    // A reader that takes one object per line would be broken by a raw line feed, so one inside a
    // text must be escaped.
    EXPECT_EQ(texte.find('\n'), std::string::npos) << "plus d'une ligne";
    const json objet = json::parse(texte);  // throws, and fails the test, on anything that is not JSON
    // Indexed by the enumerator's value: Configuration must stay 0, Verification 1 and Suppression
    // 2, or the names shift. Configuration is said as "creation".
    const char* operations[] = {"creation", "verification", "suppression"};
    EXPECT_EQ(objet.at("operation"), operations[static_cast<int>(cas.operation)]);
    EXPECT_EQ(objet.at("code"), cas.code);
    EXPECT_EQ(objet.at("modifie"), cas.modifie);
    EXPECT_EQ(objet.at("resultat"), cas.resultat);
    // The message is the run's conclusion, the same sentence the operator reads as the last line.
    EXPECT_EQ(objet.at("message"), LigneConclusion(cas.operation, cas.code));
    EXPECT_EQ(objet.at("lignes").get<std::vector<std::string>>(), lignes);
    // The options name no instance, and the key is then null, not left out.
    EXPECT_TRUE(objet.at("instance").is_null());
    // With no installation found, nothing is known of it. Its six keys are still there, holding
    // null, so a reader can look them up without testing for them first.
    if (cas.code == 1001) {
        for (const char* cle : {"installation", "fichier_securite", "generation", "version_majeure", "voie", "port"})
            EXPECT_TRUE(objet.at(cle).is_null()) << cle;
    } else {
        EXPECT_EQ(objet.at("installation"), Rep);
        EXPECT_EQ(objet.at("fichier_securite"), "security3.fdb");
        EXPECT_EQ(objet.at("generation"), "3+");
        EXPECT_EQ(objet.at("version_majeure"), 5);
        EXPECT_EQ(objet.at("voie"), "outils");
        EXPECT_EQ(objet.at("port"), 3050);
    }
    // Seven keys that describe the run (operation, code, modifie, resultat, message, lignes,
    // instance) and six that describe the installation make 13. A key added to the object fails
    // here until it is checked above.
    EXPECT_EQ(objet.size(), 13u) << texte;
    // Searched in the whole text, so a password is caught in whichever key it would come out.
    for (const char* secret : {"masterkey", "SECRETS"})
        EXPECT_EQ(texte.find(secret), std::string::npos) << secret;
}

// The case's name becomes part of the test's name, so each must be unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Tous, Bilans, ::testing::ValuesIn(TousLesBilans()),
                         [](const auto& info) { return std::string(info.param.nom); });

// A log that fails once, on one line, as an unexpected error would stop a run there.
class SuiviQuiEchoue final : public Suivi {
public:
    // Keeps a reference to the wrapped log, which must outlive this object. The line to fail on is
    // compared whole, so it must be spelled exactly as the run says it.
    SuiviQuiEchoue(Suivi& suivi, std::string ligne) : suivi_(suivi), ligne_(std::move(ligne)) {}
    void Effacer() override { suivi_.Effacer(); }
    void Ajouter(const std::string& ligne) override
    {
        if (ligne == ligne_) {
            // Cleared before the throw, since nothing after it runs: the same line passes if it is
            // said again, and the run can still write the error and its conclusion.
            ligne_.clear();
            throw ErreurConfiguration("Type de données incorrect pour 'DefaultInstance'");
        }
        // Reached only by the lines that do not throw: the failing line itself is never in the
        // journal.
        suivi_.Ajouter(ligne);
    }

private:
    Suivi& suivi_;
    std::string ligne_;
};

// An unexpected error after TALV was made: 1006 with the error's text, and the object still says
// the server was changed.
TEST(ObjetJson, UneErreurApresUnChangementLeDitModifie)
{
    Journal journal;
    FaussePlateforme plateforme(journal);
    FauxSuivi faux(journal);
    // The heading said once TALV is made and before its login is proven, so the error falls after
    // the change.
    SuiviQuiEchoue suivi(faux, "Vérification de la connexion de l'utilisateur TALV");
    Installation(plateforme);
    plateforme.reglages = {{"MotDePasseAdministrateur", "masterkey"}, {"MotDePasseCompte", "SECRETS"}};
    plateforme.fins = {{0, {}}, {0, Ligne25}};
    const Bilan bilan = ExecuterOperation(plateforme, suivi, {.operation = Operation::Configuration});
    EXPECT_EQ(bilan.code, 1006u);
    // The change must survive the exception: it has to be noted when it is made, not when the run
    // ends well.
    EXPECT_TRUE(Modifie(bilan));
    EXPECT_EQ(ResultatBilan(bilan), "echec");
    const std::vector<std::string> lignes = LignesDuSuivi(journal);
    // Stops the test here if there are fewer than three lines, as end()[-3] would then read before
    // the first.
    ASSERT_GE(lignes.size(), 3u);
    // The creation, the error's text, then the conclusion, with nothing between them: the line
    // that threw was not passed on.
    EXPECT_EQ(lignes.end()[-3], "  -- L'utilisateur TALV a été créé");
    EXPECT_EQ(lignes.end()[-2], "  -- Type de données incorrect pour 'DefaultInstance'");
    EXPECT_EQ(lignes.back(), "Configuration interrompue : erreur inattendue (code 1006)");
}

// Any line reaches the parser whole: quotes, backslashes, control characters, accents, and bytes
// that are not UTF-8 (a tool's words), which become U+FFFD.
TEST(ObjetJson, ToutTexteEstLuTelQuel)
{
    // Each pair is the line given and the line read back. A lone E9 and a C3 with nothing after it
    // are not UTF-8, and each becomes the three bytes EF BF BD. The t after \xE9 is no hexadecimal
    // digit, so the escape stops in time.
    const std::vector<std::pair<std::string, std::string>> cas = {
        {"C:\\Program Files\\Firebird", "C:\\Program Files\\Firebird"},
        {"il dit \"non\"", "il dit \"non\""},
        {"tab\tcr\rfin\x01\x1f", "tab\tcr\rfin\x01\x1f"},
        {"Récolte Gâté", "Récolte Gâté"},
        {"latin-1 \xE9t\xE9", "latin-1 \xEF\xBF\xBDt\xEF\xBF\xBD"},
        {"coupé \xC3", "coupé \xEF\xBF\xBD"},
        {"", ""},
    };
    for (const auto& [ligne, lue] : cas) {
        // The same text goes in as the instance and as the only line. That line is also the last
        // one, hence the message, so three keys are checked at once.
        Bilan bilan;
        bilan.instance = ligne;
        const std::string texte = ObjetJson(bilan, {ligne});
        EXPECT_EQ(texte.find('\n'), std::string::npos) << ligne;
        const json objet = json::parse(texte);
        EXPECT_EQ(objet.at("lignes").at(0), lue);
        EXPECT_EQ(objet.at("message"), lue);
        EXPECT_EQ(objet.at("instance"), lue);
    }
}

// One state of the settings file and how the run must end. With code 0, ligne stays empty and is
// not looked at.
struct CasReglages {
    const char* nom;
    std::function<void(FaussePlateforme&)> preparer;
    unsigned long code;
    std::string ligne;  // the line after the date's, when the file stops the run
};

void PrintTo(const CasReglages& cas, std::ostream* os)
{
    *os << cas.nom;
}

std::vector<CasReglages> TousLesFichiers()
{
    // The bytes are captured by copy, because the returned function runs much later, when this
    // lambda's argument is gone.
    const auto contenu = [](std::string octets) {
        return [octets](FaussePlateforme& p) { p.fichiersReglages[Fichier] = octets; };
    };
    // Same shape as contenu, for a file that is there but cannot be read: raison is the text the
    // operator must find after "illisible :".
    const auto refus = [](std::string raison) {
        return [raison](FaussePlateforme& p) { p.refusReglages[Fichier] = raison; };
    };
    const std::string deux = "MotDePasseAdministrateur=masterkey\r\nMotDePasseCompte=SECRETS\r\n";
    // The mark FF FE announces UTF-16 with the low byte first.
    std::string utf16 = "\xFF\xFE";
    for (const char c : deux) {
        // M becomes 4D 00. Adding a zero byte is enough only because the two lines are plain
        // ASCII.
        utf16 += c;
        utf16 += '\0';
    }
    // "trop_grand" puts as many line feeds as the limit before the settings. Each one ends a line,
    // so the first byte too many stands on line limit + 1, the number expected in the message.
    return {
        {"utf8", contenu(deux), 0, ""},
        {"utf8_avec_marque", contenu("\xEF\xBB\xBF" + deux), 0, ""},
        {"utf16le_avec_marque", contenu(utf16), 0, ""},
        {"lf_seuls", contenu("MotDePasseAdministrateur=masterkey\nMotDePasseCompte=SECRETS"), 0, ""},
        // The file's checks are /entree's, its name said in place of standard input's.
        {"ligne_fausse", contenu("MotDePasseAdministrateur=masterkey\nmotdepassecompte=SECRETS\n"), 1008,
         "  -- Fichier de réglages illisible, ligne 2 : MotDePasseAdministrateur ou MotDePasseCompte attendu"},
        // The recorded settings then serve, as with an empty input.
        {"vide",
         [](FaussePlateforme& p) {
             // An empty file is no error. The recorded settings are changed from "autre" to the
             // expected passwords, as the test checks the same values for every run that ends with
             // 0.
             p.fichiersReglages[Fichier] = "";
             p.reglages = {{"MotDePasseAdministrateur", "masterkey"}, {"MotDePasseCompte", "SECRETS"}};
         },
         0, ""},
        {"trop_grand", contenu(std::string(TailleMaximaleEntree, '\n') + deux), 1008,
         "  -- Fichier de réglages illisible, ligne " + std::to_string(TailleMaximaleEntree + 1) + " : plus de 64 Kio"},
        {"absent", [](FaussePlateforme&) {}, 1008,
         "  -- Fichier de réglages illisible : Le fichier spécifié est introuvable."},
        {"dossier", refus("c'est un dossier, refusé"), 1008, "  -- Fichier de réglages illisible : c'est un dossier, refusé"},
        {"lien", refus("c'est un lien, refusé"), 1008, "  -- Fichier de réglages illisible : c'est un lien, refusé"},
        {"illisible", refus("Accès refusé."), 1008, "  -- Fichier de réglages illisible : Accès refusé."},
    };
}

class FichierDeReglages : public ::testing::TestWithParam<CasReglages> {};

// The settings come from the file alone: given there, they are used before the recorded ones;
// a file that cannot be read, or is wrong, stops the run before anything else, its content never
// said.
TEST_P(FichierDeReglages, LuParLeProgrammeOuRienNEstLance)
{
    const CasReglages& cas = GetParam();
    Journal journal;
    FaussePlateforme plateforme(journal);
    FauxSuivi suivi(journal);
    Installation(plateforme);
    // Different from the file's values, so what reaches the tools tells which source was used.
    plateforme.reglages = {{"MotDePasseAdministrateur", "autre"}, {"MotDePasseCompte", "AUTRE"}};
    plateforme.fins = {{0, {}}, {0, Ligne25}};
    // After the recorded settings, because "vide" replaces them.
    cas.preparer(plateforme);
    const Bilan bilan = ExecuterOperation(plateforme, suivi, {.operation = Operation::Configuration, .fichierReglages = Fichier});
    EXPECT_EQ(bilan.code, cas.code);
    // Needed before front(), which has no meaning on an empty journal.
    ASSERT_FALSE(journal.evenements.empty());
    // The file is read before any recorded setting, any line said and any launch.
    EXPECT_EQ(journal.evenements.front(), "lire les réglages " + Fichier);
    if (cas.code == 0) {
        // The file's passwords, not the recorded ones, reached the tools.
        ASSERT_EQ(plateforme.lances.size(), 2u);
        // The two passwords travel differently: the administrator's in ISC_PASSWORD, the account's
        // in the parameters after -pw.
        EXPECT_EQ(plateforme.lances[0].iscPassword, "masterkey");
        EXPECT_NE(plateforme.lances[0].parametres.find("-pw SECRETS"), std::string::npos);
    } else {
        // The whole journal is compared, so one launch or one recorded setting read would fail the
        // test. "> " marks a line said to the operator; with a line that starts with two spaces it
        // gives ">   -- ".
        const std::vector<std::string> attendu = {"lire les réglages " + Fichier, "> " + cas.ligne,
                                                  ">   -- Fichier de réglages : " + Fichier,
                                                  "> " + LigneConclusion(Operation::Configuration, cas.code)};
        EXPECT_EQ(journal.evenements, attendu);
    }
    for (const std::string& ligne : LignesDuSuivi(journal)) {
        EXPECT_EQ(ligne.find("masterkey"), std::string::npos) << ligne;
        EXPECT_EQ(ligne.find("SECRETS"), std::string::npos) << ligne;
    }
}

INSTANTIATE_TEST_SUITE_P(Tous, FichierDeReglages, ::testing::ValuesIn(TousLesFichiers()),
                         [](const auto& info) { return std::string(info.param.nom); });

// /verifier reads only the account's password from the file, /supprimer only the administrator's.
TEST(FichierDeReglages, ChaqueOperationNyLitQueCeQuElleAttend)
{
    // Both tuples must have the same type for the braces to form one list, hence std::string and
    // std::deque written out.
    for (const auto& [operation, octets, fins] :
         {std::tuple{Operation::Verification, std::string("MotDePasseCompte=SECRETS\n"), std::deque<FinOutil>{{0, Ligne25}}},
          std::tuple{Operation::Suppression, std::string("MotDePasseAdministrateur=masterkey\n"),
                     std::deque<FinOutil>{{0, {}}, {0, {}}}}}) {
        // Made anew on each turn, so the events counted below belong to one operation only.
        Journal journal;
        FaussePlateforme plateforme(journal);
        FauxSuivi suivi(journal);
        Installation(plateforme);
        plateforme.fichiersReglages[Fichier] = octets;
        plateforme.fins = fins;
        const Bilan bilan = ExecuterOperation(plateforme, suivi, {.operation = operation, .fichierReglages = Fichier});
        EXPECT_EQ(bilan.code, 0u) << octets;
        // rfind at position 0 tests a prefix: no event may start with "reglage ", the mark of a
        // recorded setting being read. The file's single line is enough.
        EXPECT_EQ(std::count_if(journal.evenements.begin(), journal.evenements.end(),
                                [](const std::string& e) { return e.rfind("reglage ", 0) == 0; }),
                  0)
            << "un réglage enregistré a été lu";
    }
}

// A bad command line with /json: its reason and its conclusion in the object, and nothing done.
TEST(ObjetJson, LigneDeCommandeInvalide)
{
    // /reglages comes last, with no file name after it, which makes the line invalid. /json must
    // be recognised all the same, or the answer would not be in the form asked for.
    const Options options = LireOptions({"/supprimer", "/json", "/reglages"});
    ASSERT_FALSE(options.valides);
    ASSERT_TRUE(options.json);
    // Filled by hand: no operation is run, so there is no platform here and nothing that could be
    // changed.
    Bilan bilan;
    bilan.operation = OperationDe(options);
    bilan.code = CodeLigneDeCommandeInvalide;
    const json objet = json::parse(ObjetJson(bilan, LignesLigneDeCommandeInvalide(options)));
    EXPECT_EQ(objet.at("operation"), "suppression");
    EXPECT_EQ(objet.at("code"), 1000);
    EXPECT_EQ(objet.at("resultat"), "echec");
    EXPECT_EQ(objet.at("modifie"), false);
    EXPECT_EQ(objet.at("lignes"), json::array({"  -- /reglages : le nom du fichier manque après elle",
                                               "Suppression interrompue : ligne de commande incorrecte (code 1000)"}));
}

}  // namespace
