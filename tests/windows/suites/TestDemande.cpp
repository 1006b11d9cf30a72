// A setting that is not recorded is asked for with Windows' credential prompt, for one run.
#include <windows.h>
#include <wincred.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Generations.h"
#include "ui/Identifiants.h"
#include "OutilsFenetre.h"
#include "Generations.h"
#include "OutilsTest.h"
#include "windows/Texte.h"

namespace fs = std::filesystem;

namespace {

const std::wstring MessageAdministrateur =
    L"Le réglage MotDePasseAdministrateur n'est pas enregistré. Mot de passe de SYSDBA :";
const std::wstring MessageCompte =
    L"Le réglage MotDePasseCompte n'est pas enregistré. Mot de passe prévu pour l'utilisateur TALV :";
const std::vector<std::wstring> LignesAdministrateur = {
    L"  -- Le réglage MotDePasseAdministrateur n'est pas enregistré : rien n'est lancé",
    L"  -- Pour l'enregistrer : cmdkey /generic:CreationTALV/MotDePasseAdministrateur /user:SYSDBA /pass"};
const std::vector<std::wstring> LignesCompte = {
    L"  -- Le réglage MotDePasseCompte n'est pas enregistré : rien n'est lancé",
    L"  -- Pour l'enregistrer : cmdkey /generic:CreationTALV/MotDePasseCompte /user:TALV /pass"};
// AttendreFin looks for this text or Terminee as the exact last line of the log, so a change in
// the program's closing line shows up first as a wait that does not succeed.
const std::wstring Manque = L"Configuration interrompue : un réglage manque (code 1003)";
const std::wstring Terminee = L"Configuration terminée : l'utilisateur TALV se connecte (code 0)";

// Every file of a folder with its content.
std::map<fs::path, std::string> Contenu(const fs::path& dossier)
{
    // Keyed by full path, so comparing two maps with == finds an added, a missing and a changed
    // file alike.
    std::map<fs::path, std::string> fichiers;
    for (const auto& entree : fs::recursive_directory_iterator(dossier)) {
        if (entree.is_regular_file()) {
            // Binary mode keeps the bytes as they are, without newline translation, so a change of
            // line endings counts as a change.
            std::ifstream fichier(entree.path(), std::ios::binary);
            fichiers[entree.path()] = std::string(std::istreambuf_iterator<char>(fichier), {});
        }
    }
    return fichiers;
}

// Nothing recorded: the installation is there, the Credential Manager holds nothing of ours.
class Demandes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The returned path is reused to build the expected log lines and the -DATABASE argument.
        repertoire = installation.Preparer("security2.fdb", "bin\\gsec.exe");
        EffacerReglage(ReglageMotDePasseAdministrateur);
        EffacerReglage(ReglageMotDePasseCompte);
        // A setting left in place would suppress its prompt, and the tests would wait for a dialog
        // that does not come.
        ASSERT_EQ(ReglagesEnregistres(), 0u);
        // Taken last, so that what Preparer puts in the folder belongs to the reference and not to
        // the differences.
        avant = Contenu(installation.dossier.chemin());
    }
    void TearDown() override
    {
        // Nothing typed at a prompt is kept: no setting, no file but the stand-in's own records.
        EXPECT_EQ(ReglagesEnregistres(), 0u);
        // The record files are dropped from the new snapshot only. Erasing a key that is absent
        // does nothing, so the same list serves the runs that launch no tool.
        auto apres = Contenu(installation.dossier.chemin());
        apres.erase(Bin() / "arguments.txt");
        apres.erase(Bin() / "processus.txt");
        apres.erase(Bin() / FichierVerifications);
        apres.erase(Bin() / "verification.txt");
        EXPECT_EQ(apres, avant);
    }

    static size_t ReglagesEnregistres()
    {
        // CredEnumerateW returns FALSE when no credential matches the filter, which is the count
        // of 0 expected here.
        DWORD nombre = 0;
        PCREDENTIALW* liste = nullptr;
        if (!CredEnumerateW(L"CreationTALV/*", 0, &nombre, &liste))
            return 0;
        // A single CredFree releases the whole array with its credentials; the count lives in its
        // own variable and stays valid.
        CredFree(liste);
        return nombre;
    }
    fs::path Bin() const { return installation.dossier.chemin() / "bin"; }
    // A sent click would return only once the prompt had closed, and it is the calling test that
    // has to answer that prompt.
    static void Appuyer(const ProgrammeLance& p)
    {
        // Posted: the press runs the prompt's own modal loop.
        PostMessageW(p.Controle(IdBoutonCreer), BM_CLICK, 0, 0);
    }
    // Reads the log again until its last line is the one given. The lines last read are returned
    // even when the wait fails, so the caller's comparison prints the real log.
    static std::vector<std::wstring> AttendreFin(const ProgrammeLance& p, const std::wstring& derniere)
    {
        std::vector<std::wstring> lignes;
        AttendreQue([&] {
            lignes = p.LignesDuSuivi();
            return !lignes.empty() && lignes.back() == derniere;
        });
        return lignes;
    }
    // The ten lines shared by the runs here, up to the heading of the creation command. Built on
    // each call because they depend on the path that SetUp stores.
    std::vector<std::wstring> Debut() const
    {
        return {L"Détermination du répertoire d'installation de Firebird",
                L"  -- Firebird est installé dans : " + Utf16(repertoire),
                L"Détermination de la version du fichier sécurité",
                L"  -- Le fichier sécurité est : security2.fdb",
                L"Connexion au serveur Firebird",
                Utf16(LignesVoieOutils(repertoire, "security2.fdb")[0]),
                Utf16(LignesVoieOutils(repertoire, "security2.fdb")[1]),
                L"  -- Le serveur Firebird répond sur le port 3059",
                Utf16(LigneEcouteurInnomme),
                L"Exécution de la commande de création de l'utilisateur TALV"};
    }
    static void ExpectDemande(const Demande& demande, const std::wstring& message, const std::wstring& utilisateur)
    {
        // A fatal failure leaves this helper only, before the other fields are compared; the
        // calling test carries on.
        ASSERT_NE(demande.dialogue, nullptr);
        EXPECT_EQ(demande.titre, TitreApplication);
        EXPECT_EQ(demande.message, message);
        EXPECT_EQ(demande.utilisateur, utilisateur);
    }

    InstallationFactice installation;
    std::string repertoire;
    std::map<fs::path, std::string> avant;
};

const std::wstring SeConnecte = L"  -- L'utilisateur TALV se connecte avec le mot de passe prévu";

TEST_F(Demandes, LesDeuxReglagesSontDemandesDansLOrdrePuisTransmisTelsQuels)
{
    ProgrammeLance p;
    Appuyer(p);
    const Demande administrateur = AttendreDemande(p.ProcessId());
    ExpectDemande(administrateur, MessageAdministrateur, L"SYSDBA");
    // Owned by the main window, the prompt stays above it.
    EXPECT_EQ(GetWindow(administrateur.dialogue, GW_OWNER), p.fenetre());
    // The user name is the program's: what stands in the field does not change it.
    SendMessageW(administrateur.champUtilisateur, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"autre"));
    // The administrator's password reaches gsec through its environment, so the blank, the quotes
    // and the final backslash must arrive without any quoting.
    Repondre(administrateur, L"mot \"de\" passe\\");
    // Without this wait, the next search could find the first prompt again while it is closing.
    ASSERT_TRUE(AttendreQue([&] { return !IsWindow(administrateur.dialogue); }));

    const Demande compte = AttendreDemande(p.ProcessId());
    ExpectDemande(compte, MessageCompte, L"TALV");
    // No blank: gsec 2.5 and older would cut the account's password there.
    Repondre(compte, L"A\"B\\C\\");

    auto attendues = Debut();
    attendues.insert(attendues.end(), {L"  -- Commande exécutée", L"Fin de la configuration",
                                       L"Résultat de la commande", L"  -- L'utilisateur TALV a été créé",
                                       L"Vérification de la connexion de l'utilisateur TALV", SeConnecte, Terminee});
    EXPECT_EQ(AttendreFin(p, attendues.back()), attendues);
    const auto lancements = AttendreLancements(Bin(), 1);
    ASSERT_EQ(lancements.size(), 1u);
    const std::vector<std::string> arguments = {"-DATABASE", "localhost:" + repertoire + "\\security2.fdb",
                                                "-user", "SYSDBA", "-add", "TALV", "-pw", "A\"B\\C\\"};
    EXPECT_EQ(lancements[0].shell, arguments);
    EXPECT_EQ(lancements[0].crt, arguments);
    EXPECT_EQ(lancements[0].iscPassword, "mot \"de\" passe\\");
}

TEST_F(Demandes, AnnulerLaPremiereArreteTout)
{
    ProgrammeLance p;
    Appuyer(p);
    const Demande administrateur = AttendreDemande(p.ProcessId());
    ExpectDemande(administrateur, MessageAdministrateur, L"SYSDBA");
    Annuler(administrateur);
    auto attendues = Debut();
    // Cancelling the first prompt skips the second, yet both settings are reported, since neither
    // has a value: 10 + 2 + 2 lines, then the closing one.
    attendues.insert(attendues.end(), LignesAdministrateur.begin(), LignesAdministrateur.end());
    attendues.insert(attendues.end(), LignesCompte.begin(), LignesCompte.end());
    attendues.push_back(Manque);
    EXPECT_EQ(AttendreFin(p, Manque), attendues);
    // #32770 is the window class of Windows dialogs. Looked for after the closing line, when a
    // second prompt would already have opened.
    EXPECT_EQ(FenetreDuProcessus(p.ProcessId(), L"#32770"), nullptr) << "une seconde demande";
    EXPECT_FALSE(fs::exists(Bin() / "arguments.txt"));
}

TEST_F(Demandes, UnMotDePasseVideALaSecondeNeLanceRien)
{
    ProgrammeLance p;
    Appuyer(p);
    const Demande administrateur = AttendreDemande(p.ProcessId());
    Repondre(administrateur, L"masterkey");
    ASSERT_TRUE(AttendreQue([&] { return !IsWindow(administrateur.dialogue); }));
    const Demande compte = AttendreDemande(p.ProcessId());
    ExpectDemande(compte, MessageCompte, L"TALV");
    // An empty password that is confirmed counts as missing, like a cancelled prompt. Only the
    // account's lines follow, because the administrator's password was given.
    Repondre(compte, L"");
    auto attendues = Debut();
    attendues.insert(attendues.end(), LignesCompte.begin(), LignesCompte.end());
    attendues.push_back(Manque);
    EXPECT_EQ(AttendreFin(p, Manque), attendues);
    EXPECT_FALSE(fs::exists(Bin() / "arguments.txt"));
}

TEST_F(Demandes, AvecUneIdentificationSaisieSeulLeCompteEstDemande)
{
    ProgrammeLance p;
    p.Cliquer(IdCheckBox1);
    // The entries are hidden at the start and appear once the box is cleared.
    ASSERT_TRUE(AttendreQue([&] { return IsWindowVisible(p.Controle(IdLabeledEdit1)) != FALSE; }));
    SendMessageW(p.Controle(IdLabeledEdit1), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"ADMIN"));
    SendMessageW(p.Controle(IdLabeledEdit2), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"secret"));
    Appuyer(p);
    // The typed identification replaces SYSDBA and its setting, so the first prompt to appear is
    // already the account's.
    const Demande compte = AttendreDemande(p.ProcessId());
    ExpectDemande(compte, MessageCompte, L"TALV");
    Repondre(compte, L"ABCDEFG");
    const std::vector<std::wstring> lignes = AttendreFin(p, Terminee);
    // The 10 lines of Debut and the 7 of a successful end, which puts SeConnecte at index 15 and
    // the closing line at 16.
    ASSERT_EQ(lignes.size(), 17u);
    EXPECT_EQ(lignes[15], SeConnecte);
    const auto lancements = AttendreLancements(Bin(), 1);
    ASSERT_EQ(lancements.size(), 1u);
    EXPECT_EQ(lancements[0].shell, (std::vector<std::string>{"-DATABASE", "localhost:" + repertoire + "\\security2.fdb",
                                                              "-user", "ADMIN", "-add", "TALV", "-pw", "ABCDEFG"}));
    EXPECT_EQ(lancements[0].iscPassword, "secret");
}

// The passwords typed for a run serve its replacement too: no second prompt.
TEST_F(Demandes, LeRemplacementReprendLesMotsDePasseSaisis)
{
    std::ofstream(Bin() / "sortie.txt") << "19 0 0 0\n";
    // The existing account does not log in with the typed password; once given it, it does.
    std::ofstream(Bin() / "verification.txt") << "15 err:unable to open database\n0 out:TALV   0   0\n";
    ProgrammeLance p;
    Appuyer(p);
    const Demande administrateur = AttendreDemande(p.ProcessId());
    Repondre(administrateur, L"ADMIN saisi");
    ASSERT_TRUE(AttendreQue([&] { return !IsWindow(administrateur.dialogue); }));
    const Demande compte = AttendreDemande(p.ProcessId());
    Repondre(compte, L"COMPTE\"saisi");
    Annoncer("la question sur l'utilisateur existant");
    const Question question = AttendreQuestion(p.ProcessId());
    ASSERT_NE(question.boite, nullptr);
    // Accepting the replacement leads to a second launch, with -modify where the first had -add.
    RepondreQuestion(question, true);
    const std::vector<std::wstring> lignes = AttendreFin(p, Terminee);
    ASSERT_EQ(lignes.size(), 22u);
    EXPECT_EQ(lignes[20], SeConnecte);
    EXPECT_EQ(FenetreDuProcessus(p.ProcessId(), L"#32770"), nullptr) << "une seconde demande";
    const auto lancements = AttendreLancements(Bin(), 2);
    ASSERT_EQ(lancements.size(), 2u);
    const std::vector<std::string> arguments = {"-DATABASE", "localhost:" + repertoire + "\\security2.fdb",
                                                "-user", "SYSDBA", "-modify", "TALV", "-pw", "COMPTE\"saisi"};
    EXPECT_EQ(lancements[1].shell, arguments);
    EXPECT_EQ(lancements[1].crt, arguments);
    EXPECT_EQ(lancements[1].iscPassword, "ADMIN saisi");
    // Waiting for this file before removing it keeps it from being written after the clean-up and
    // breaking the comparison in TearDown.
    ASSERT_TRUE(AttendreQue([&] { return fs::exists(Bin() / "termine.txt"); }));
    const auto verifications = LireLancements(Bin(), FichierVerifications);
    ASSERT_EQ(verifications.size(), 2u);
    // The check after the replacement logs in with the account's password, not the
    // administrator's.
    EXPECT_EQ(verifications[1].iscPassword, "COMPTE\"saisi");
    // TearDown does not excuse these two names, unlike verification.txt, so they have to go here.
    fs::remove(Bin() / "sortie.txt");
    fs::remove(Bin() / "termine.txt");
}

}  // namespace
