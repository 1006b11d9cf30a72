// A run with more rights than its user loads and starts only what the system and the
// administrators alone may change.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "provisioning/Droits.h"
#include "FaussePlateforme.h"

namespace {

// Contains 0x2, 0x4 and 0x10000, three of the bits that the rows of the first test each refuse on
// their own, so an entry with this mask names its holder as a writer.
constexpr unsigned long Modifier = 0x1301BF;  // what icacls calls (M)
// Shares no bit with the writing rights tested below, which is why Protegee can grant it to
// Utilisateurs and still count as protected.
constexpr unsigned long LireExecuter = 0x1200A9;
const std::string Utilisateurs = "S-1-5-32-545";
const std::string Authentifies = "S-1-5-11";
const std::string Admins = "S-1-5-32-544";
const std::string Systeme = "S-1-5-18";
const std::string TrustedInstaller = "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
const std::string Createur = "S-1-3-0";

// The defaults make an inherited entry that also applies to the object itself. Pass herite = false
// for an entry set directly on the object: the advice printed by a refused run differs between the
// two.
EntreeAcces Permet(const std::string& sid, unsigned long droits, bool heritageSeul = false, bool herite = true)
{
    return {true, heritageSeul, herite, droits, sid};
}

// The baseline that must yield no writer: full rights for the three trusted SIDs, reading for
// Utilisateurs, and a list that is present (the false). A test adds one entry or changes the
// owner, so whatever writer is then found comes from that change.
Securite Protegee(std::vector<EntreeAcces> autres = {}, const std::string& proprietaire = Admins)
{
    Securite s{proprietaire, false, {Permet(Systeme, 0x1F01FF), Permet(Admins, 0x1F01FF), Permet(TrustedInstaller, 0x1F01FF),
                                     Permet(Utilisateurs, LireExecuter)}};
    // The extra entries go after the four trusted ones, so a writer has to be found even at the
    // end of the list. A second entry for Utilisateurs is judged by itself, beside the harmless
    // one already there.
    s.entrees.insert(s.entrees.end(), autres.begin(), autres.end());
    return s;
}

}  // namespace

TEST(Droits, CeQuiPermetDeModifierEtQui)
{
    struct Cas {
        const char* nom;
        Securite securite;
        // No value means that nobody outside the trusted SIDs can change the object.
        std::optional<std::string> ecrivain;
        // True where the SID is reported because it owns the object, not because an entry grants
        // it something; the log words the two cases differently.
        bool proprietaire = false;
    };
    // For example, 0x100 | 0x80 gives 0x180, which holds none of the refused bits, so that row
    // expects no writer. The last row has a trusted owner and no entries, yet expects S-1-1-0: a
    // missing list opens the object to everyone, unlike a list that grants nothing.
    const std::vector<Cas> cas = {
        {"protegee", Protegee(), std::nullopt},
        {"authentifies_modifier", Protegee({Permet(Authentifies, Modifier)}), Authentifies},
        // Each right that changes the code, or who may change it, on its own.
        {"ecrire", Protegee({Permet(Utilisateurs, 0x2)}), Utilisateurs},
        {"ajouter", Protegee({Permet(Utilisateurs, 0x4)}), Utilisateurs},
        {"supprimer_un_enfant", Protegee({Permet(Utilisateurs, 0x40)}), Utilisateurs},
        {"supprimer", Protegee({Permet(Utilisateurs, 0x10000)}), Utilisateurs},
        {"write_dac", Protegee({Permet("S-1-1-0", 0x40000)}), "S-1-1-0"},
        {"write_owner", Protegee({Permet("S-1-1-0", 0x80000)}), "S-1-1-0"},
        {"generic_all", Protegee({Permet(Utilisateurs, 0x10000000)}), Utilisateurs},
        {"generic_write", Protegee({Permet(Utilisateurs, 0x40000000)}), Utilisateurs},
        {"attributs_seuls", Protegee({Permet(Utilisateurs, 0x100 | 0x80)}), std::nullopt},
        {"refus_ne_compte_pas", Protegee({{false, false, false, 0x1F01FF, Authentifies}}), std::nullopt},
        // CREATOR OWNER stands for whoever creates below, which only the trusted may.
        {"createur_heritage_seul", Protegee({Permet(Createur, 0x10000000, true)}), std::nullopt},
        {"createur_sur_l_objet", Protegee({Permet(Createur, 0x10000000)}), Createur},
        // Another's inherit-only entry makes what is below writable to it.
        {"autre_heritage_seul", Protegee({Permet(Authentifies, Modifier, true)}), Authentifies},
        {"proprietaire_utilisateur", Protegee({}, "S-1-5-21-1-2-3-1001"), "S-1-5-21-1-2-3-1001", true},
        {"proprietaire_trustedinstaller", Protegee({}, TrustedInstaller), std::nullopt},
        {"sans_liste", Securite{Admins, true, {}}, "S-1-1-0"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const std::optional<Ecrivain> ecrivain = EcrivainDe(c.securite);
        // ASSERT rather than EXPECT: past this line both optionals are known to agree, so the
        // dereference of c.ecrivain below cannot hit an empty one.
        ASSERT_EQ(ecrivain.has_value(), c.ecrivain.has_value());
        if (!ecrivain)
            continue;
        EXPECT_EQ(ecrivain->sid, *c.ecrivain);
        EXPECT_EQ(ecrivain->proprietaire, c.proprietaire);
    }
}

namespace {

const std::string Rep = "C:\\FB5";

// A complete fake installation on which a run succeeds; each test then spoils one thing. The
// journal must stay declared before the platform and the tracker, since members are built in order
// of declaration and both receive it.
struct RunEssai {
    Journal journal;
    FaussePlateforme plateforme{journal};
    FauxSuivi suivi{journal};
    RunEssai(bool plusDeDroits)
    {
        plateforme.reglages = {{"MotDePasseAdministrateur", "masterkey"}, {"MotDePasseCompte", "SECRETS"}};
        plateforme.Installer(Rep);
        plateforme.fichiers = {Rep + "\\security5.fdb"};
        plateforme.version = VersionProgramme{5, 0};
        plateforme.plusDeDroits = plusDeDroits;
        plateforme.bibliotheques[Rep + "\\fbclient.dll"] = "MZ";
        // isql.exe is left out of this listing on purpose of the checks below: its rights are
        // expected to be read all the same, so that read does not depend on the listing.
        plateforme.dossiers[Rep] = {{"fbclient.dll", EntreeDossier::Genre::Fichier},
                                    {"zlib1.dll", EntreeDossier::Genre::Fichier},
                                    {"gsec.exe", EntreeDossier::Genre::Fichier},
                                    {"plugins", EntreeDossier::Genre::Dossier}};
        // The upper-case extension checks that plugins are matched whatever the case; the udr
        // folder is expected to be passed over.
        plateforme.dossiers[Rep + "\\plugins"] = {{"Engine13.DLL", EntreeDossier::Genre::Fichier},
                                                  {"udr", EntreeDossier::Genre::Dossier}};
        plateforme.fins = {{0, {"TALV 0 0"}}};
    }
    // rfind with position 0 can match only at the start, so this tests prefixes: an event that
    // merely mentions one of these words further on does not count.
    bool RienCharge() const
    {
        return std::none_of(journal.evenements.begin(), journal.evenements.end(), [](const std::string& e) {
            return e.rfind("charger ", 0) == 0 || e.rfind("lancer ", 0) == 0 || e.rfind("appeler ", 0) == 0;
        });
    }
};

}  // namespace

// Elevated: every folder from the root down, each code file, the DLLs beside them and the plugins
// are read before anything is loaded; the first one another may change stops the run, 1016, the
// log saying who, where, and the icacls that protects the installation.
TEST(Droits, UnRunEleveNeChargeQueDuCodeProtege)
{
    // /inheritance:r drops the inherited entries and /grant:r replaces those already granted to
    // the two SIDs. The asterisk tells icacls that a SID follows, which works whatever the
    // language of Windows.
    const std::string Admin = "  -- icacls \"C:\\FB5\" /inheritance:r /grant:r *S-1-5-18:(OI)(CI)F *S-1-5-32-544:(OI)(CI)F /T";
    // Needed after the command above, which also drops the read access that ordinary users had by
    // inheritance.
    const std::string Lire = "  -- icacls \"C:\\FB5\" /grant *S-1-5-32-545:(OI)(CI)RX /T";
    const std::string Protege = "  -- Lancé avec plus de droits que son utilisateur, ce programme n'exécute que du code protégé";
    const std::string Invite = "  -- Pour protéger l'installation, dans une invite de commandes administrateur :";
    const std::string Fin =
        "Vérification interrompue : d'autres que les administrateurs peuvent modifier l'installation (code 1016)";
    struct Cas {
        const char* nom;
        std::string chemin;
        std::optional<Securite> securite;  // nothing: unreadable
        std::vector<std::string> lignes;
    };
    // The advice follows the cause. An inherited entry goes with /inheritance:r, so the first row
    // needs nothing more; the DLL's entry is set directly and survives that, hence /remove:g; a
    // foreign owner needs /setowner. Rights that cannot be read refuse the run just as writable
    // ones do.
    const std::vector<Cas> cas = {
        {"racine_heritee_de_c", Rep, Protegee({Permet(Authentifies, Modifier)}),
         {"  -- Utilisateurs authentifiés (S-1-5-11) peut modifier ce code : rien n'est chargé ni lancé de l'installation",
          "  -- C:\\FB5", Protege, Invite, Admin, Lire, Fin}},
        {"dll_a_cote", Rep + "\\zlib1.dll", Protegee({Permet(Authentifies, Modifier, false, false)}),
         {"  -- Utilisateurs authentifiés (S-1-5-11) peut modifier ce code : rien n'est chargé ni lancé de l'installation",
          "  -- C:\\FB5\\zlib1.dll", Protege, Invite, "  -- icacls \"C:\\FB5\" /remove:g *S-1-5-11 /T", Admin, Lire,
          Fin}},
        {"plugin", Rep + "\\plugins\\Engine13.DLL", Protegee({}, "S-1-5-21-1-2-3-1001"),
         {"  -- Compte (S-1-5-21-1-2-3-1001) possède ce code : rien n'est chargé ni lancé de l'installation",
          "  -- C:\\FB5\\plugins\\Engine13.DLL", Protege, Invite,
          "  -- icacls \"C:\\FB5\" /setowner *S-1-5-32-544 /T", Admin, Lire, Fin}},
        {"isql_illisible", Rep + "\\isql.exe", std::nullopt,
         {"  -- Les droits de ce code sont illisibles : rien n'est chargé ni lancé de l'installation",
          "  -- C:\\FB5\\isql.exe", Protege, Invite, Admin, Lire, Fin}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Built anew for each row, so neither the journal nor the spoiled path carries over to the
        // next.
        RunEssai run(true);
        if (c.securite)
            run.plateforme.securites[c.chemin] = *c.securite;
        else
            run.plateforme.securitesIllisibles.insert(c.chemin);
        EXPECT_EQ(VerificationSansSurveillance(run.plateforme, run.suivi), CodeCodeModifiable);
        std::vector<std::string> lignes = LignesDuSuivi(run.journal);
        const auto connexion = std::find(lignes.begin(), lignes.end(), "Connexion au serveur Firebird");
        // Must stop the test here if the line is absent, because connexion + 1 below would step
        // past the end.
        ASSERT_NE(connexion, lignes.end());
        EXPECT_EQ(std::vector<std::string>(connexion + 1, lignes.end()), c.lignes);
        // The return code alone would not show that the refusal came before the first load or
        // launch.
        EXPECT_TRUE(run.RienCharge());
    }
}

TEST(Droits, CeQuiEstLuAvantDeCharger)
{
    RunEssai run(true);
    EXPECT_EQ(VerificationSansSurveillance(run.plateforme, run.suivi), 0u);
    // Compared as a whole, so order and repeats count: fbclient.dll comes right after the root and
    // appears once, although the folder listing names it too.
    const std::vector<std::string> lus = {Rep,
                                          Rep + "\\fbclient.dll",
                                          Rep + "\\zlib1.dll",
                                          Rep + "\\gsec.exe",
                                          Rep + "\\isql.exe",
                                          Rep + "\\plugins",
                                          Rep + "\\plugins\\Engine13.DLL"};
    EXPECT_EQ(run.plateforme.securitesLues, lus);
    // Also proves that RienCharge can be false: a successful run does leave such events in the
    // journal, so its true result in the refusal test means something.
    EXPECT_FALSE(run.RienCharge());
}

// A standard user's own run gains nothing from code it may change: it is not refused, nor read.
TEST(Droits, LeRunDUnUtilisateurStandardNEstPasRefuse)
{
    RunEssai run(false);
    // The same entry on the root that gets an elevated run refused with 1016; only plusDeDroits
    // differs.
    run.plateforme.securites[Rep] = Protegee({Permet(Authentifies, Modifier)});
    EXPECT_EQ(VerificationSansSurveillance(run.plateforme, run.suivi), 0u);
    EXPECT_TRUE(run.plateforme.securitesLues.empty());
    EXPECT_FALSE(run.RienCharge());
}

// The registry's folder often ends with a backslash: the commands name it without, since one
// before the closing quote would escape it on icacls's command line.
TEST(Droits, LesCommandesNommentLaRacineSansBarreFinale)
{
    RunEssai run(true);
    run.plateforme.Installer(Rep + "\\");
    // Keyed with the final backslash, the form in which the folder was installed just above; the
    // trimming concerns the printed commands.
    run.plateforme.securites[Rep + "\\"] = Protegee({Permet(Authentifies, Modifier)});
    EXPECT_EQ(VerificationSansSurveillance(run.plateforme, run.suivi), CodeCodeModifiable);
    const std::vector<std::string> lignes = LignesDuSuivi(run.journal);
    EXPECT_NE(std::find(lignes.begin(), lignes.end(),
                        "  -- icacls \"C:\\FB5\" /grant *S-1-5-32-545:(OI)(CI)RX /T"),
              lignes.end());
}
