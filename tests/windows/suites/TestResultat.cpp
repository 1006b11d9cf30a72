// The launched tool's result in the log, learnt while the window stays usable.
#include <windows.h>
#include <shellapi.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "provisioning/Conclusion.h"
#include "Generations.h"
#include "ui/Identifiants.h"
#include "OutilsFenetre.h"
#include "OutilsTest.h"
#include "windows/Texte.h"

namespace fs = std::filesystem;

namespace {

// The lines between the connection's stage and its answer: the route's two (these layouts hold no
// client library), then the listener Wine does not name.
constexpr size_t Connexion = 3;
const std::wstring Existant = L"  -- L'utilisateur TALV n'a pas été ajouté, il existe peut-être déjà (code 19)";
const std::wstring Verification = L"Vérification de la connexion de l'utilisateur TALV";
const std::wstring SeConnecte = L"  -- L'utilisateur TALV se connecte avec le mot de passe prévu";
const std::wstring NeSeConnectePas = L"  -- L'utilisateur TALV ne se connecte pas avec le mot de passe prévu";
const std::wstring RienAChanger =
    L"  -- L'utilisateur TALV existe déjà avec le mot de passe prévu : rien à changer";
// The lines of a check that logs in, and of one that gsec 2.5 refuses ("15 err:...").
const std::vector<std::wstring> Connecte = {Verification, SeConnecte};
const std::vector<std::wstring> Refusee = {Verification, NeSeConnectePas, L"  gsec : unable to open database"};
// How a run ends.
const std::wstring Terminee = L"Configuration terminée : l'utilisateur TALV se connecte (code 0)";
const std::wstring NonLancee = L"Configuration interrompue : la commande n'a pas pu être lancée (code 1004)";
std::wstring Fin(unsigned long code)
{
    return Utf16(LigneConclusion(Operation::Configuration, code));
}
const char RefusVerification[] = "15 err:unable to open database\n";

// The stand-in gsec in bin, told how it ends.
class Outil : public ::testing::Test {
protected:
    void SetUp() override { repertoire = Utf16(installation.Preparer("security2.fdb", "bin\\gsec.exe")); }

    fs::path Bin() const { return installation.dossier.chemin() / "bin"; }
    void Sortie(unsigned long code, unsigned long delaiMs) const
    {
        std::ofstream(Bin() / "sortie.txt") << code << " " << delaiMs << "\n";
    }
    // One "CODE DELAI_MS" pair per launch, in order.
    void Sorties(const std::string& paires) const { std::ofstream(Bin() / "sortie.txt") << paires << "\n"; }
    // How each check that TALV logs in ends: "CODE MESSAGES" lines, in order.
    void Verifications(const std::string& lignes) const { std::ofstream(Bin() / "verification.txt") << lignes; }
    size_t Termines() const
    {
        std::ifstream fichier(Bin() / "termine.txt");
        size_t n = 0;
        for (std::string ligne; std::getline(fichier, ligne);)
            ++n;
        return n;
    }
    std::vector<std::wstring> LignesDeLaRun() const
    {
        std::vector<std::wstring> lignes = {L"Détermination du répertoire d'installation de Firebird",
                                            L"  -- Firebird est installé dans : " + repertoire,
                                            L"Détermination de la version du fichier sécurité",
                                            L"  -- Le fichier sécurité est : security2.fdb",
                                            L"Connexion au serveur Firebird"};
        for (const std::string& ligne : LignesVoieOutils(Utf8(repertoire), "security2.fdb"))
            lignes.push_back(Utf16(ligne));
        lignes.insert(lignes.end(), {L"  -- Le serveur Firebird répond sur le port 3059",
                                     Utf16(LigneEcouteurInnomme),
                                     L"Exécution de la commande de création de l'utilisateur TALV",
                                     L"  -- Commande exécutée", L"Fin de la configuration"});
        return lignes;
    }
    // A whole run whose account was made and logs in.
    std::vector<std::wstring> Creee() const
    {
        std::vector<std::wstring> lignes = AvecResultat(L"  -- L'utilisateur TALV a été créé", Connecte);
        lignes.push_back(Terminee);
        return lignes;
    }
    std::vector<std::wstring> AvecResultat(const std::wstring& ligne, const std::vector<std::wstring>& suite = {}) const
    {
        std::vector<std::wstring> lignes = LignesDeLaRun();
        lignes.push_back(L"Résultat de la commande");
        lignes.push_back(ligne);
        lignes.insert(lignes.end(), suite.begin(), suite.end());
        return lignes;
    }
    static std::vector<std::wstring> AttendreLignes(const ProgrammeLance& p, size_t nombre)
    {
        std::vector<std::wstring> lignes;
        AttendreQue([&] { return (lignes = p.LignesDuSuivi()).size() >= nombre; }, std::chrono::seconds(60));
        return lignes;
    }
    // A message the window has handled when this returns. Sent from another thread, it comes
    // before anything posted or typed, a press included: it proves nothing more comes only once
    // the lines awaited are there.
    static void Synchroniser(const ProgrammeLance& p)
    {
        DWORD_PTR resultat = 0;
        ASSERT_NE(SendMessageTimeoutW(p.fenetre(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &resultat), 0);
    }
    // Posted, as a click comes: the run goes on within the press, while the test watches it.
    static void Appuyer(const ProgrammeLance& p) { PostMessageW(p.Controle(IdBoutonCreer), BM_CLICK, 0, 0); }
    // A press whose tool answers 19 and whose check is refused: the verdict, the check, then
    // the question that follows it.
    Question QuestionApresLeCode19(const ProgrammeLance& p) const
    {
        Appuyer(p);
        EXPECT_EQ(AttendreLignes(p, 14 + Connexion), AvecResultat(Existant, Refusee));
        Annoncer("la question sur l'utilisateur existant");
        return AttendreQuestion(p.ProcessId());
    }

    InstallationFactice installation;
    std::wstring repertoire;
};

struct CasResultat {
    unsigned long code;
    const wchar_t* ligne;
    std::vector<std::wstring> suite;  // the check, after an addition or on an existing account
    unsigned long fin;                // the run's exit code
};

class ResultatParCode : public Outil, public ::testing::WithParamInterface<CasResultat> {};

TEST_P(ResultatParCode, LeSuiviSeTermineParLeVerdict)
{
    Sortie(GetParam().code, 0);
    ProgrammeLance p;
    Appuyer(p);
    std::vector<std::wstring> attendu = AvecResultat(GetParam().ligne, GetParam().suite);
    attendu.push_back(Fin(GetParam().fin));
    EXPECT_EQ(AttendreLignes(p, attendu.size()), attendu);
    EXPECT_EQ(Termines(), 1u);
    Synchroniser(p);
    EXPECT_EQ(p.LignesDuSuivi(), attendu);
    EXPECT_EQ(LireLancements(Bin(), FichierVerifications).size(), GetParam().suite.empty() ? 0u : 1u);
    EXPECT_EQ(AttendreQuestion(p.ProcessId(), std::chrono::milliseconds(500)).boite, nullptr) << "question";
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ResultatParCode,
    ::testing::Values(CasResultat{0, L"  -- L'utilisateur TALV a été créé", Connecte, 0},
                      CasResultat{15, L"  -- Identification refusée (code 15)", {}, 15},
                      CasResultat{19, L"  -- L'utilisateur TALV n'a pas été ajouté, il existe peut-être déjà (code 19)",
                                  {Verification, SeConnecte, RienAChanger}, 0},
                      CasResultat{104, L"  -- Droits insuffisants pour ajouter l'utilisateur TALV (code 104)", {}, 104},
                      CasResultat{7, L"  -- Échec de la commande (code 7)", {}, 7}),
    [](const auto& info) { return "code_" + std::to_string(info.param.code); });

TEST_F(Outil, LaFenetreResteUtilisablePendantLAttente)
{
    Sortie(0, 5000);
    ProgrammeLance p;
    p.Cliquer(IdBoutonCreer);
    ASSERT_EQ(AttendreLignes(p, 9 + Connexion), LignesDeLaRun());

    // The check box answers a real click while the tool runs.
    const auto visibles = [&](bool oui) {
        return AttendreQue([&] { return (IsWindowVisible(p.Controle(IdLabeledEdit1)) != FALSE) == oui; });
    };
    p.Cliquer(IdCheckBox1);
    ASSERT_TRUE(visibles(true));
    p.Cliquer(IdCheckBox1);
    ASSERT_TRUE(visibles(false));
    const std::vector<std::wstring> pendant = p.LignesDuSuivi();
    if (Termines() == 0)  // read while the tool still ran: no verdict can be there yet
        EXPECT_EQ(pendant, LignesDeLaRun());
    else
        ADD_FAILURE() << "l'outil a fini avant la fin des clics : l'attente n'a pas été observée";

    EXPECT_EQ(AttendreLignes(p, Creee().size()), Creee());
}

// A press while the tool runs is taken by the button, and starts no second run: one launch, the
// first run's verdict.
TEST_F(Outil, UnSecondAppuiPendantLAttenteNeLanceRien)
{
    Sortie(0, 4000);
    ProgrammeLance p;
    Appuyer(p);
    ASSERT_EQ(AttendreLancements(Bin(), 1).size(), 1u);
    ASSERT_EQ(AttendreLignes(p, 9 + Connexion), LignesDeLaRun());
    p.Cliquer(IdBoutonCreer);
    EXPECT_EQ(Termines(), 0u) << "l'outil a fini avant le second appui : il n'a pas été fait pendant l'attente";
    const auto attendu = Creee();
    EXPECT_EQ(AttendreLignes(p, attendu.size()), attendu);
    Synchroniser(p);
    EXPECT_EQ(p.LignesDuSuivi(), attendu);
    EXPECT_EQ(LireLancements(Bin()).size(), 1u) << "le second appui a lancé gsec";
}

// The operator quits while a tool that would never end runs: the program ends at once, and the
// tool with it.
TEST_F(Outil, QuitterPendantLAttenteArreteLOutil)
{
    Sortie(0, 600000);
    ProgrammeLance p;
    Appuyer(p);
    ASSERT_EQ(AttendreLancements(Bin(), 1).size(), 1u);
    ASSERT_EQ(AttendreLignes(p, 9 + Connexion), LignesDeLaRun());
    const std::vector<unsigned long> ids = LireProcessus(Bin());
    ASSERT_EQ(ids.size(), 1u);
    ASSERT_FALSE(ProcessusFini(ids[0], std::chrono::milliseconds(0))) << "l'outil n'attendait pas";
    const auto debut = std::chrono::steady_clock::now();
    p.AppuyerAvecAlt('Q');
    DWORD code = 99;
    ASSERT_TRUE(p.AttendreFin(code));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut);
    EXPECT_EQ(code, 0u);
    std::printf("fin du programme %lld ms après Alt+Q\n", static_cast<long long>(ms.count()));
    EXPECT_TRUE(ProcessusFini(ids[0], std::chrono::milliseconds(0))) << "l'outil tourne encore après la fin du programme";
    EXPECT_EQ(Termines(), 0u) << "l'outil est allé jusqu'à sa fin";
}

TEST_F(Outil, UnLancementEchoueNeDonneAucunVerdict)
{
    // There, but no program: Windows cannot start it.
    std::ofstream(Bin() / "gsec.exe", std::ios::trunc) << "pas un programme";
    ProgrammeLance p;
    Appuyer(p);
    const auto lignes = AttendreLignes(p, 9 + Connexion);
    ASSERT_EQ(lignes.size(), 9u + Connexion);
    EXPECT_EQ(lignes[7 + Connexion].rfind(L"  -- Impossible d'exécuter la commande : ", 0), 0u);
    EXPECT_EQ(lignes[8 + Connexion], NonLancee);
    Synchroniser(p);
    EXPECT_EQ(p.LignesDuSuivi(), lignes);
}

// An existing account that does not log in: the question, and with "Oui" the same command
// with -modify, then its own check.
const std::wstring Remplacement = L"Remplacement du mot de passe de l'utilisateur TALV";

std::vector<std::string> AvecModify(std::vector<std::string> arguments)
{
    for (std::string& argument : arguments) {
        if (argument == "-add")
            argument = "-modify";
    }
    return arguments;
}

struct CasRemplacement {
    unsigned long code;
    const wchar_t* ligne;
    std::vector<std::wstring> suite;
    unsigned long fin;  // the run's exit code
};

class RemplacementParCode : public Outil, public ::testing::WithParamInterface<CasRemplacement> {};

TEST_P(RemplacementParCode, OuiRelanceAvecModifyEtDonneSonIssue)
{
    Sorties("19 0 " + std::to_string(GetParam().code) + " 0");
    Verifications(std::string(RefusVerification) + VerificationReussie);
    ProgrammeLance p;
    const Question question = QuestionApresLeCode19(p);
    ASSERT_NE(question.boite, nullptr);
    EXPECT_EQ(question.titre, L"Création de l'utilisateur Firebird TALV");
    EXPECT_EQ(question.texte, L"L'utilisateur TALV existe déjà sur ce serveur, avec un autre mot de passe que le mot de "
                              L"passe prévu.\r\n\r\n"
                              L"Lui donner le mot de passe prévu ? Les programmes qui se connectent avec l'ancien ne le "
                              L"pourront plus.");
    EXPECT_EQ(question.proprietaire, p.fenetre());
    EXPECT_TRUE(AttendreQue([&] { return AfficheIcone(question.icone, LoadIconW(nullptr, IDI_QUESTION)); },
                            std::chrono::seconds(10)))
        << "pas l'icône de question";
    EXPECT_TRUE(question.nonParDefaut);
    RepondreQuestion(question, true);

    std::vector<std::wstring> attendu = AvecResultat(Existant, Refusee);
    attendu.push_back(Remplacement);
    attendu.push_back(GetParam().ligne);
    attendu.insert(attendu.end(), GetParam().suite.begin(), GetParam().suite.end());
    attendu.push_back(Fin(GetParam().fin));
    EXPECT_EQ(AttendreLignes(p, attendu.size()), attendu);
    const auto lancements = AttendreLancements(Bin(), 2);
    ASSERT_EQ(lancements.size(), 2u);
    EXPECT_EQ(lancements[1].shell, AvecModify(lancements[0].shell));
    EXPECT_EQ(lancements[1].crt, AvecModify(lancements[0].crt));
    EXPECT_EQ(lancements[0].shell[4], "-add");
    Synchroniser(p);
    EXPECT_EQ(p.LignesDuSuivi(), attendu);
    EXPECT_EQ(AttendreQuestion(p.ProcessId(), std::chrono::milliseconds(500)).boite, nullptr) << "seconde question";
}

INSTANTIATE_TEST_SUITE_P(
    Codes, RemplacementParCode,
    ::testing::Values(CasRemplacement{0, L"  -- Le mot de passe de l'utilisateur TALV a été remplacé", Connecte, 0},
                      CasRemplacement{15, L"  -- Identification refusée (code 15)", {}, 15},
                      CasRemplacement{104, L"  -- Droits insuffisants pour modifier l'utilisateur TALV (code 104)", {}, 104},
                      CasRemplacement{19, L"  -- Échec de la commande (code 19)", {}, 19}),
    [](const auto& info) { return "code_" + std::to_string(info.param.code); });

TEST_F(Outil, NonLaisseLeSuiviEtUnNouvelAppuiRepartAZero)
{
    Sorties("19 0 0 0");
    Verifications(std::string(RefusVerification) + VerificationReussie);
    ProgrammeLance p;
    const Question question = QuestionApresLeCode19(p);
    ASSERT_NE(question.boite, nullptr);
    RepondreQuestion(question, false);
    ASSERT_TRUE(AttendreQue([&] { return !IsWindow(question.boite); }));
    std::vector<std::wstring> apresNon = AvecResultat(Existant, Refusee);
    apresNon.insert(apresNon.end(),
                    {L"  -- L'utilisateur TALV garde son autre mot de passe : rien n'a été changé",
                     L"  -- Pour lui donner le mot de passe prévu : relancez la configuration et répondez Oui à la question",
                     L"Configuration interrompue : l'utilisateur TALV existe déjà avec un autre mot de passe (code 19)"});
    EXPECT_EQ(AttendreLignes(p, apresNon.size()), apresNon);
    Synchroniser(p);
    EXPECT_EQ(p.LignesDuSuivi(), apresNon);
    EXPECT_EQ(LireLancements(Bin()).size(), 1u);

    // The next press is a run of its own: the second pair answers it with 0.
    Appuyer(p);
    EXPECT_EQ(AttendreLignes(p, Creee().size()), Creee());
    const auto lancements = AttendreLancements(Bin(), 2);
    ASSERT_EQ(lancements.size(), 2u);
    EXPECT_EQ(lancements[1].shell, lancements[0].shell) << "la nouvelle run doit ajouter, pas modifier";
}

// No question but on an existing account that does not log in: not after an addition, a refused
// administrator, or an existing account that already has the run's password.
TEST_F(Outil, AucuneQuestionHorsDuCode19SansConnexion)
{
    for (unsigned long code : {0ul, 15ul, 19ul}) {
        SCOPED_TRACE("code " + std::to_string(code));
        Sortie(code, 0);
        const size_t nombre = (code == 0 ? 14 : code == 15 ? 12 : 15) + Connexion;
        ProgrammeLance p;
        Appuyer(p);
        ASSERT_EQ(AttendreLignes(p, nombre).size(), nombre);
        EXPECT_EQ(AttendreQuestion(p.ProcessId(), std::chrono::seconds(2)).boite, nullptr);
        EXPECT_EQ(p.LignesDuSuivi().size(), nombre);
    }
}

// The check, launched as TALV: its password only in ISC_PASSWORD, none on the command line; a
// login gsec refuses after the addition is said, with gsec's words.
TEST_F(Outil, LaVerificationSeConnecteCommeTALVSansMotDePasseSurLaLigne)
{
    Sortie(0, 0);
    Verifications(RefusVerification);
    ProgrammeLance p;
    Appuyer(p);
    std::vector<std::wstring> attendu = AvecResultat(L"  -- L'utilisateur TALV a été créé", Refusee);
    attendu.push_back(
        L"Configuration interrompue : l'utilisateur TALV ne se connecte pas avec le mot de passe prévu (code 1010)");
    EXPECT_EQ(AttendreLignes(p, attendu.size()), attendu);
    const auto ajout = AttendreLancements(Bin(), 1);
    const auto verifications = AttendreLancements(Bin(), 1, FichierVerifications);
    ASSERT_EQ(ajout.size(), 1u);
    ASSERT_EQ(verifications.size(), 1u);
    const LancementVu& v = verifications[0];
    EXPECT_EQ(v.shell, (std::vector<std::string>{"-DATABASE", ajout[0].shell[1], "-user", "TALV", "-display", "TALV"}));
    EXPECT_EQ(v.crt, v.shell);
    EXPECT_EQ(v.iscPassword, std::optional<std::string>(MotDePasseCompteFactice));
    EXPECT_EQ(v.iscUser, std::nullopt);
}

TEST_F(Outil, UnRemplacementQuiNePeutEtreLanceDonneLaLigneDEchecSeule)
{
    Sortie(19, 0);
    Verifications(RefusVerification);
    ProgrammeLance p;
    const Question question = QuestionApresLeCode19(p);
    ASSERT_NE(question.boite, nullptr);
    ASSERT_TRUE(AttendreQue([&] {
        std::error_code e;
        return fs::remove(Bin() / "gsec.exe", e);
    })) << "gsec.exe ne s'efface pas";
    RepondreQuestion(question, true);
    const auto lignes = AttendreLignes(p, 17 + Connexion);
    ASSERT_EQ(lignes.size(), 17u + Connexion);
    EXPECT_EQ(lignes[14 + Connexion], Remplacement);
    EXPECT_EQ(lignes[15 + Connexion].rfind(L"  -- Impossible d'exécuter la commande : ", 0), 0u) << Utf8(lignes[15 + Connexion]);
    EXPECT_EQ(lignes[16 + Connexion], NonLancee);
    Synchroniser(p);
    EXPECT_EQ(p.LignesDuSuivi(), lignes);
}

// The check cannot be launched (gsec.exe renamed while it adds the account, as Windows lets
// a running program be): the log says so, no verdict on the login.
TEST_F(Outil, UneVerificationQuiNePeutEtreLanceeLeDit)
{
    Sortie(0, 3000);
    ProgrammeLance p;
    Appuyer(p);
    ASSERT_EQ(AttendreLancements(Bin(), 1).size(), 1u);
    std::error_code erreur;
    fs::rename(Bin() / "gsec.exe", Bin() / "gsec-renomme.exe", erreur);
    ASSERT_FALSE(erreur) << erreur.message();
    ASSERT_EQ(Termines(), 0u) << "gsec avait fini avant d'être renommé";
    const auto lignes = AttendreLignes(p, 14 + Connexion);
    ASSERT_EQ(lignes.size(), 14u + Connexion);
    EXPECT_EQ(lignes[10 + Connexion], L"  -- L'utilisateur TALV a été créé");
    EXPECT_EQ(lignes[11 + Connexion], Verification);
    EXPECT_EQ(lignes[12 + Connexion].rfind(L"  -- La vérification n'a pas pu être faite : ", 0), 0u) << Utf8(lignes[12 + Connexion]);
    EXPECT_EQ(lignes[13 + Connexion], NonLancee);
    Synchroniser(p);
    EXPECT_EQ(p.LignesDuSuivi(), lignes);
    EXPECT_TRUE(LireLancements(Bin(), FichierVerifications).empty());
}

// A typed user name with a letter Windows' ANSI code page lacks: its line, nothing launched, no
// box; the name corrected, the next press launches.
TEST_F(Outil, UnNomHorsDeLaPageAnsiSeCorrige)
{
    ProgrammeLance p;
    p.Cliquer(IdCheckBox1);
    ASSERT_TRUE(AttendreQue([&] { return IsWindowVisible(p.Controle(IdLabeledEdit1)) != FALSE; }));
    SendMessageW(p.Controle(IdLabeledEdit1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Łukasz"));
    SendMessageW(p.Controle(IdLabeledEdit2), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"secret"));
    Appuyer(p);
    std::vector<std::wstring> attendu = LignesDeLaRun();
    attendu.resize(7 + Connexion);
    attendu.insert(attendu.end(), {L"  -- Nom d'utilisateur inutilisable : rien n'est lancé",
                                   L"  -- Un de ses caractères manque à la page de code ANSI de Windows (" +
                                       std::to_wstring(GetACP()) + L"), la seule que Firebird reçoive",
                                   L"Configuration interrompue : une valeur est inutilisable (code 1009)"});
    EXPECT_EQ(AttendreLignes(p, attendu.size()), attendu);
    Synchroniser(p);
    EXPECT_EQ(p.LignesDuSuivi(), attendu);
    EXPECT_EQ(AttendreQuestion(p.ProcessId(), std::chrono::milliseconds(500)).boite, nullptr) << "une boîte";
    EXPECT_FALSE(fs::exists(Bin() / "arguments.txt")) << "gsec a été lancé";
    SendMessageW(p.Controle(IdLabeledEdit1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Lukasz"));
    Appuyer(p);
    const auto lancements = AttendreLancements(Bin(), 1);
    ASSERT_EQ(lancements.size(), 1u);
    EXPECT_EQ(lancements[0].shell[3], "Lukasz");
    EXPECT_EQ(AttendreLignes(p, Creee().size()), Creee());
}

// Every generation's gsec: its version resource picks the rule that turns its exit code and
// messages into the verdict; its own lines follow, and the question comes on the code-19 verdict.
class Generation : public Outil, public ::testing::WithParamInterface<CasGeneration> {
protected:
    // The generation's own layout, in place of the fixture's.
    void SetUp() override
    {
        const CasGeneration& g = GetParam();
        repertoire = Utf16(installation.Preparer(g.fichier, g.outil, g.modele));
        outil = (installation.dossier.chemin() / g.outil).parent_path();
        std::ofstream(outil / "sortie.txt") << CodesDeGsec(g, {0, 1, 2, 3});
        std::ofstream(outil / "messages.txt") << MessagesDeGsec(g, {0, 1, 2, 3});
        // The check after the addition logs in; the one on the existing account is refused as
        // that generation refuses a login.
        std::ofstream(outil / "verification.txt") << VerificationReussie << VerificationRefusee(g);
    }
    // The log after a press whose launch has this rank.
    std::vector<std::wstring> Attendu(int rang) const
    {
        std::vector<std::wstring> lignes = {L"Détermination du répertoire d'installation de Firebird",
                                            L"  -- Firebird est installé dans : " + repertoire,
                                            L"Détermination de la version du fichier sécurité",
                                            L"  -- Le fichier sécurité est : " + Utf16(GetParam().fichier),
                                            L"Connexion au serveur Firebird",
                                            L"  -- Le serveur Firebird répond sur le port 3059",
                                            Utf16(LigneEcouteurInnomme),
                                            L"Exécution de la commande de création de l'utilisateur TALV",
                                            L"  -- Commande exécutée",
                                            L"Fin de la configuration",
                                            L"Résultat de la commande",
                                            Utf16(VerdictsAttendus[rang])};
        const std::vector<std::string> voie = LignesVoieOutils(Utf8(repertoire), GetParam().fichier);
        for (size_t i = 0; i < voie.size(); ++i)
            lignes.insert(lignes.begin() + 5 + i, Utf16(voie[i]));
        if (DepuisFirebird3(GetParam())) {
            for (size_t i = 0; i < LignesClientsAdmisParDefaut.size(); ++i)
                lignes.insert(lignes.begin() + 4 + i, Utf16(LignesClientsAdmisParDefaut[i]));
        }
        for (const std::string& ligne : LignesGsec(GetParam().messages[rang]))
            lignes.push_back(Utf16(ligne));
        if (rang == 0)
            lignes.insert(lignes.end(), Connecte.begin(), Connecte.end());
        if (rang < 2)
            lignes.push_back(Fin(CodesAttendus[rang]));
        if (rang == 2) {
            lignes.push_back(Verification);
            lignes.push_back(NeSeConnectePas);
            for (const std::string& ligne : LignesGsec(GetParam().messages[1]))
                lignes.push_back(Utf16(ligne));
        }
        return lignes;
    }

    fs::path outil;
};

TEST_P(Generation, VerdictLignesDeGsecEtQuestion)
{
    ProgrammeLance p;
    for (int rang : {0, 1}) {
        SCOPED_TRACE("lancement " + std::to_string(rang + 1));
        PostMessageW(p.Controle(IdBoutonCreer), BM_CLICK, 0, 0);
        const std::vector<std::wstring> attendu = Attendu(rang);
        EXPECT_EQ(AttendreLignes(p, attendu.size()), attendu);
        EXPECT_EQ(AttendreQuestion(p.ProcessId(), std::chrono::milliseconds(500)).boite, nullptr) << "question";
    }
    PostMessageW(p.Controle(IdBoutonCreer), BM_CLICK, 0, 0);
    std::vector<std::wstring> attendu = Attendu(2);
    EXPECT_EQ(AttendreLignes(p, attendu.size()), attendu);
    Annoncer("la question sur l'utilisateur existant");
    const Question question = AttendreQuestion(p.ProcessId());
    ASSERT_NE(question.boite, nullptr) << "pas de question après le verdict du code 19";
    RepondreQuestion(question, true);
    attendu.push_back(L"Remplacement du mot de passe de l'utilisateur TALV");
    attendu.push_back(Utf16(VerdictsAttendus[3]));
    for (const std::string& ligne : LignesGsec(GetParam().messages[3]))
        attendu.push_back(Utf16(ligne));
    attendu.push_back(Fin(CodesAttendus[3]));
    EXPECT_EQ(AttendreLignes(p, attendu.size()), attendu);
    const auto lancements = AttendreLancements(outil, 4);
    ASSERT_EQ(lancements.size(), 4u);
    EXPECT_EQ(lancements[3].shell[4], "-modify");
    // A check after the addition and one on the existing account; none after a refused
    // administrator or a refused modification.
    const auto verifications = LireLancements(outil, FichierVerifications);
    ASSERT_EQ(verifications.size(), 2u);
    for (const LancementVu& v : verifications) {
        EXPECT_EQ(std::vector<std::string>(v.shell.begin() + 2, v.shell.end()),
                  (std::vector<std::string>{"-user", "TALV", "-display", "TALV"}));
        EXPECT_EQ(v.iscPassword, std::optional<std::string>(MotDePasseCompteFactice));
    }
}

INSTANTIATE_TEST_SUITE_P(Gsec, Generation, ::testing::ValuesIn(Generations),
                         [](const auto& info) { return std::string(info.param.nom); });

// gsec's messages come through a pipe read while it runs: a tool that prints much never blocks,
// and the window answers meanwhile.
TEST_F(Outil, UnOutilBavardNeBloquePasEtSesLignesSuivent)
{
    Sortie(0, 2000);
    std::ofstream(Bin() / "messages.txt") << "volume:102400\n";
    ProgrammeLance p;
    p.Cliquer(IdBoutonCreer);
    ASSERT_EQ(AttendreLignes(p, 9 + Connexion), LignesDeLaRun());
    p.Cliquer(IdCheckBox1);
    EXPECT_TRUE(AttendreQue([&] { return IsWindowVisible(p.Controle(IdLabeledEdit1)) != FALSE; }))
        << "la case ne répond pas pendant que l'outil écrit";
    Annoncer("le verdict après 100 Ko de messages");
    const std::vector<std::wstring> lignes = AttendreLignes(p, 11 + 1280 + 3 + Connexion);
    ASSERT_EQ(lignes.size(), 11u + 1280u + 3u + Connexion);
    EXPECT_EQ(lignes[10 + Connexion], L"  -- L'utilisateur TALV a été créé");
    EXPECT_EQ(lignes[11 + 1279], L"  gsec : " + std::wstring(78, L'x'));
    EXPECT_EQ(lignes.end()[-2], SeConnecte);
    EXPECT_EQ(lignes.back(), Terminee);
    EXPECT_EQ(Termines(), 1u);
}

// A tool's line wider than the log does not leave the lines after it shown from their middle:
// the log comes back to the lines' start after each one.
TEST_F(Outil, UneLongueLigneDOutilNeDecalePasLaSuite)
{
    Sortie(0, 0);
    std::ofstream(Bin() / "messages.txt") << "err:" << std::string(400, 'y') << "\n";
    ProgrammeLance p;
    p.Cliquer(IdBoutonCreer);
    ASSERT_TRUE(AttendreQue([&] {
        const std::vector<std::wstring> lignes = p.LignesDuSuivi();
        return !lignes.empty() && lignes.back() == Terminee;
    })) << "la fin de la configuration";
    Synchroniser(p);
    const HWND memo = p.Controle(IdMemo1);
    const auto derniere = static_cast<WPARAM>(SendMessageW(memo, EM_LINEINDEX, SendMessageW(memo, EM_GETLINECOUNT, 0, 0) - 1, 0));
    const LRESULT position = SendMessageW(memo, EM_POSFROMCHAR, derniere, 0);
    EXPECT_GE(static_cast<short>(LOWORD(position)), 0) << "la dernière ligne commence hors de la vue";
    EXPECT_LT(static_cast<short>(LOWORD(position)), 20) << "la dernière ligne commence loin du bord";
}

BOOL CALLBACK NoterVisible(HWND hwnd, LPARAM fenetres)
{
    if (IsWindowVisible(hwnd))
        reinterpret_cast<std::set<HWND>*>(fenetres)->insert(hwnd);
    return TRUE;
}

// The visible top-level windows that were not there before, of any process but this one.
std::set<HWND> NouvellesFenetres(const std::set<HWND>& avant, DWORD sauf)
{
    std::set<HWND> visibles;
    EnumWindows(NoterVisible, reinterpret_cast<LPARAM>(&visibles));
    std::set<HWND> nouvelles;
    for (HWND h : visibles) {
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        if (!avant.count(h) && pid != sauf)
            nouvelles.insert(h);
    }
    return nouvelles;
}

std::string Classes(const std::set<HWND>& fenetres)
{
    std::string noms;
    for (HWND h : fenetres) {
        wchar_t classe[128] = {};
        GetClassNameW(h, classe, 128);
        noms += Utf8(classe) + " ";
    }
    return noms;
}

// gsec is a console program: launched from the window, it opens no console of its own. The
// same stand-in started by the shell shows one, so the check does see a console.
TEST_F(Outil, GsecNOuvreAucuneConsole)
{
    fs::copy_file(RepertoireDesTests() / "gsec-console.exe", Bin() / "gsec.exe", fs::copy_options::overwrite_existing);
    Sortie(0, 3000);
    ProgrammeLance p;
    std::set<HWND> avant;
    EnumWindows(NoterVisible, reinterpret_cast<LPARAM>(&avant));
    Appuyer(p);
    ASSERT_EQ(AttendreLancements(Bin(), 1).size(), 1u);
    std::set<HWND> nouvelles;
    Annoncer("la fin de gsec, sans fenêtre");
    ASSERT_TRUE(AttendreQue([&] {
        const std::set<HWND> vues = NouvellesFenetres(avant, p.ProcessId());
        nouvelles.insert(vues.begin(), vues.end());
        return Termines() == 1;
    }, std::chrono::seconds(60)));
    EXPECT_EQ(AttendreLignes(p, Creee().size()), Creee());
    EXPECT_TRUE(nouvelles.empty()) << "fenêtres apparues pendant gsec : " << Classes(nouvelles);

    Sortie(0, 1500);
    const auto lance = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", (Bin() / "gsec.exe").c_str(), L"-temoin", nullptr, SW_SHOWNORMAL));
    ASSERT_GT(lance, 32);
    Annoncer("la console du témoin lancé par le shell");
    EXPECT_TRUE(AttendreQue([&] { return !NouvellesFenetres(avant, p.ProcessId()).empty(); }, std::chrono::seconds(20)))
        << "le témoin lancé par le shell n'a montré aucune console : ce test ne verrait pas celle de gsec";
    Annoncer("la fin du témoin");
    EXPECT_TRUE(AttendreQue([&] { return Termines() == 2; }, std::chrono::seconds(60)));
}

}  // namespace

// Old clients admitted, Legacy_UserManager after Srp, TALV there with another password: the
// question comes after isql's refusal, and "Oui" gives TALV the run's password there with isql's
// ALTER USER, then their login is proven.
TEST(AnciensClients, OuiDonneLeMotDePasseDansLegacyUserManager)
{
    InstallationFactice installation;
    const std::wstring rep = Utf16(installation.Preparer("security3.fdb", "gsec.exe"));
    const fs::path dossier = installation.dossier.chemin();
    std::ofstream(dossier / "firebird.conf")
        << "AuthServer = Srp256, Srp, Legacy_Auth\nUserManager = Srp, Legacy_UserManager\nWireCrypt = Enabled\n"
        << LignePortFactice;
    fs::copy_file(RepertoireDesTests() / "gsec.exe", dossier / "isql.exe");
    // gsec -add, isql's CREATE (TALV already there), isql's ALTER; the checks: as a new client,
    // as an old one (refused, then after ALTER logs in), the legacy SYSDBA (refused).
    std::ofstream(dossier / "sortie.txt") << "0 0\n1 0\n0 0\n";
    std::ofstream(dossier / "messages.txt")
        << "rien\nerr:Statement failed, SQLSTATE = 23000|add record error|-violation of PRIMARY or UNIQUE KEY "
           "constraint \"INTEG_2\" on table \"PLG$USERS\"\nrien\n";
    std::ofstream(dossier / "verification.txt") << VerificationReussie << "15 rien\n0 rien\n15 rien\n";
    ProgrammeLance p;
    PostMessageW(p.Controle(IdBoutonCreer), BM_CLICK, 0, 0);
    Annoncer("la question sur TALV dans Legacy_UserManager");
    const Question question = AttendreQuestion(p.ProcessId());
    ASSERT_NE(question.boite, nullptr) << Utf8(p.LignesDuSuivi().empty() ? L"" : p.LignesDuSuivi().back());
    const std::vector<std::wstring> avant = p.LignesDuSuivi();
    ASSERT_GE(avant.size(), 4u);
    EXPECT_EQ(avant[avant.size() - 4],
              L"  -- L'utilisateur TALV existe déjà dans Legacy_UserManager, avec un autre mot de passe (code 19)");
    RepondreQuestion(question, true);
    const std::wstring fin = L"  -- L'utilisateur TALV se connecte aussi depuis les clients antérieurs à Firebird 3";
    std::vector<std::wstring> lignes;
    ASSERT_TRUE(AttendreQue([&] { return !(lignes = p.LignesDuSuivi()).empty() && lignes.back() == Terminee; },
                            std::chrono::seconds(60)))
        << Utf8(lignes.empty() ? L"" : lignes.back());
    const std::vector<std::wstring> apres(lignes.begin() + static_cast<std::ptrdiff_t>(avant.size()), lignes.end());
    EXPECT_EQ(apres, (std::vector<std::wstring>{
                         L"Remplacement du mot de passe de l'utilisateur TALV dans Legacy_UserManager",
                         L"  -- Le mot de passe de l'utilisateur TALV a été remplacé dans Legacy_UserManager",
                         L"Vérification de la connexion de l'utilisateur TALV depuis les clients antérieurs à Firebird 3",
                         fin, Terminee}));
    const auto lancements = AttendreLancements(dossier, 3);
    ASSERT_EQ(lancements.size(), 3u);
    EXPECT_EQ(lancements[1].entree,
              std::string("CREATE USER TALV PASSWORD '") + MotDePasseCompteFactice + "' USING PLUGIN Legacy_UserManager;\n");
    EXPECT_EQ(lancements[2].entree,
              std::string("ALTER USER TALV PASSWORD '") + MotDePasseCompteFactice + "' USING PLUGIN Legacy_UserManager;\n");
    EXPECT_EQ(lancements[2].iscUser, "SYSDBA");
}

// Old clients admitted: each press proves their login in client roots of its own, none of them
// left once its run is done, so that a second press finds everything as the first did.
TEST(AnciensClients, ChaqueAppuiSesDossiersAucunNeReste)
{
    InstallationFactice installation;
    installation.Preparer("security3.fdb", "gsec.exe");
    const fs::path dossier = installation.dossier.chemin();
    std::ofstream(dossier / "firebird.conf")
        << "AuthServer = Srp256, Srp, Legacy_Auth\nUserManager = Srp, Legacy_UserManager\nWireCrypt = Enabled\n"
        << LignePortFactice;
    // Each run: the check as a new client, as an old one, then the legacy SYSDBA (refused).
    std::ofstream(dossier / "verification.txt")
        << VerificationReussie << "0 rien\n15 rien\n" << VerificationReussie << "0 rien\n15 rien\n";
    const std::set<std::wstring> avant = DossiersClients();
    const std::wstring fin = L"  -- L'utilisateur TALV se connecte aussi depuis les clients antérieurs à Firebird 3";
    ProgrammeLance p;
    std::vector<std::wstring> premiere;
    for (int appui = 1; appui <= 2; ++appui) {
        SCOPED_TRACE(appui);
        PostMessageW(p.Controle(IdBoutonCreer), BM_CLICK, 0, 0);
        Annoncer("la fin de la run de l'appui " + std::to_string(appui));
        ASSERT_TRUE(AttendreQue([&] { return LireLancements(dossier, FichierVerifications).size() == 3u * appui; },
                                std::chrono::seconds(60)));
        std::vector<std::wstring> lignes;
        ASSERT_TRUE(AttendreQue([&] { return !(lignes = p.LignesDuSuivi()).empty() && lignes.back() == Terminee; },
                                std::chrono::seconds(60)))
            << Utf8(lignes.empty() ? L"" : lignes.back());
        EXPECT_EQ(lignes.end()[-2], fin);
        Annoncer("la suppression des dossiers clients de l'appui " + std::to_string(appui));
        EXPECT_TRUE(AttendreQue([&] { return DossiersClients() == avant; }, std::chrono::seconds(20)))
            << "un dossier client est resté";
        if (appui == 1)
            premiere = p.LignesDuSuivi();
        else
            EXPECT_EQ(p.LignesDuSuivi(), premiere);
    }
    const auto verifications = LireLancements(dossier, FichierVerifications);
    std::set<std::string> racines;
    for (const LancementVu& v : verifications)
        racines.insert(v.firebird.value_or(""));
    EXPECT_EQ(racines.size(), 5u) << "une racine par client ancien, plus l'installation";
}
