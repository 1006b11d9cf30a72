// What the program knows of gsec: its end, of every generation, as one verdict code with gsec
// 3.0's meaning; the proof of a login; the values it would change. Rows marked with a server
// are what that real server's gsec printed.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "provisioning/Creation.h"
#include "provisioning/SansSurveillance.h"
#include "FaussePlateforme.h"
#include "provisioning/ReglesGsec.h"

namespace {

// One row of the verdict table: what gsec was asked, how it ended, and the code the program must
// draw from that. The raw code and the verdict are kept apart because 1.5 and 2.x need
// translating, as with a 75 that becomes 19 for a duplicate.
struct CasVerdict {
    Generation generation;
    OperationGsec operation;
    unsigned long code;
    std::vector<std::string> lignes;
    unsigned long verdict;
};

// G2 covers 2.0 to 2.5 and G3 covers 3.0 and later, so a row tests a family of servers, not one
// release.
const auto G15 = Generation::Firebird15;
const auto G2 = Generation::Firebird2;
const auto G3 = Generation::Firebird3;
const auto Ajout = OperationGsec::Ajout;
const auto Modif = OperationGsec::Modification;
const auto Suppr = OperationGsec::Suppression;
const auto Verif = OperationGsec::Verification;
// The login refusal as gsec words it. For 2.x, exit code 1 with this text becomes 15, while the
// same code with other text stays 1: the wording decides.
const std::string Refus = "Your user name and password are not defined. Ask your database administrator to set up a "
                          "Firebird login.";

// In the 1.5 rows this line must be set aside before the output is judged: alone it leaves a
// success at 0, and beside a real error the verdict comes from that error.
const std::string Avertissement = "Warning - maximum 8 significant bytes of password used";
// Printed by 2.x with exit code 75, it gives 20 for a modification and 23 for a deletion.
const std::string Introuvable = "The user name specified was not found in the security database";
// -display's listing as each real gsec printed it (1.5 on standard error, the others on standard output).
const std::vector<std::string> Liste15 = {"     user name                      uid   gid     full name",
                                          std::string(90, '-'), "TALV                                0     0        "};
// Same header as the 1.5 listing, with an admin column added. The row for TALV is what
// LireConnexion looks for; the header and the dashes prove nothing by themselves.
const std::vector<std::string> Liste25 = {"     user name                    uid   gid admin     full name",
                                          std::string(96, '-'), "TALV                                0     0             "};
// Here 253 spaces separate the name from the first number, so the reading cannot count on a fixed
// column for what follows the name.
const std::vector<std::string> Liste50 = {"     user name                    uid   gid admin     full name",
                                          std::string(96, '-'), "TALV" + std::string(253, ' ') + "0     0             "};

// An error that belongs to another operation does not match: with 1.5, "modify record error" after
// an addition gives 1, not 20. A nonzero code from 1.5 is kept even beside a known message, so 1
// with "add record error" stays 1.
TEST(ReglesGsec, LaRegleParGeneration)
{
    // The way of judging differs by generation. With G3 the exit code passes through. With G2 a 75
    // is translated by operation: 20 for a modification, 23 for a deletion, and for an addition 19
    // if the output speaks of a key violation, else 75. With G15 an exit code of 0 hands the
    // decision to the messages: a login failure gives 15, the operation's own record error 19, 20
    // or 23, and unrecognised text 1.
    const std::vector<CasVerdict> cas = {
        // 3.0 and later: the exit code, whatever they print.
        {G3, Ajout, 0, {}, 0},
        {G3, Ajout, 15, {Refus, "unable to open database"}, 15},
        {G3, Ajout, 19, {"add record error"}, 19},
        {G3, Modif, 20, {"modify record error"}, 20},
        {G3, Ajout, 75, {}, 75},
        {G3, Ajout, 19,
         {"An error occurred while attempting to add the user.",
          "violation of PRIMARY or UNIQUE KEY constraint \"INTEG_5\" on table \"PLG$SRP\"",
          "Problematic key value is (\"PLG$USER_NAME\" = 'TALV')"},
         19},                                                                    // 4.0.7, 5.0.4
        {G3, Ajout, 19,
         {"An error occurred while attempting to add the user.", "no permission for INSERT access to TABLE PLG$SRP_VIEW",
          "Effective user is TALV"},
         19},                                                                    // 4.0.7, 5.0.4
        // 6.0 names its tables with their schema; the code alone still tells.
        {G3, Ajout, 19,
         {"An error occurred while attempting to add the user.",
          "violation of PRIMARY or UNIQUE KEY constraint \"INTEG_5\" on table \"PLG$SRP\".\"PLG$SRP\"",
          "Problematic key value is (\"PLG$USER_NAME\" = 'TALV')"},
         19},                                                                    // 6.0.0.2123
        {G3, Ajout, 19,
         {"An error occurred while attempting to add the user.",
          "no permission for INSERT access to TABLE \"PLG$SRP\".\"PLG$SRP_VIEW\"", "Effective user is TALV"},
         19},                                                                    // 6.0.0.2123
        {G3, Ajout, 1, {"unable to open database"}, 1},
        // 2.0 to 2.5: 75 is a refusal of the operation, 1 with the login message a refused login.
        {G2, Ajout, 0, {}, 0},
        // An addition's 75 is an existing account only with the server's duplicate words (2.1.7,
        // 2.5.9); any other refusal keeps its own code.
        {G2, Ajout, 75, {"An error occurred while attempting to add the user.",
                         "violation of PRIMARY or UNIQUE KEY constraint \"INTEG_2\" on table \"RDB$USERS\""}, 19},
        {G2, Ajout, 75, {"An error occurred while attempting to add the user.",
                         "no permission for insert/write access to TABLE USERS"}, 75},
        {G2, Ajout, 75, {"An error occurred while attempting to add the user."}, 75},
        {G2, Modif, 75, {"An error occurred while attempting to modify the user."}, 20},
        {G2, Ajout, 15, {"unable to open database"}, 15},
        {G2, Ajout, 1, {Refus, "UNABLE TO OPEN DATABASE"}, 15},
        {G2, Ajout, 1, {"gsec: unexpected error"}, 1},
        {G2, Ajout, 1, {}, 1},
        {G2, Ajout, 7, {}, 7},
        {G2, Ajout, 19, {}, 19},
        // 1.5: always 0; only its messages tell.
        {G15, Ajout, 0, {}, 0},
        {G15, Ajout, 0, {"", "  "}, 0},
        {G15, Ajout, 0, {Refus, "unable to open database"}, 15},
        {G15, Modif, 0, {"unable to open database"}, 15},
        {G15, Ajout, 0, {"add record error", "violation of PRIMARY or UNIQUE KEY constraint"}, 19},
        {G15, Modif, 0, {"modify record error"}, 20},
        {G15, Ajout, 0, {"modify record error"}, 1},
        {G15, Ajout, 0, {"something else entirely"}, 1},
        // Its warning on a -pw of more than 8 bytes is no error: the account was added.
        {G15, Ajout, 0, {Avertissement}, 0},
        {G15, Modif, 0, {"", Avertissement, " "}, 0},
        {G15, Ajout, 0, {Avertissement, "add record error", "violation of PRIMARY or UNIQUE KEY constraint"}, 19},
        {G15, Modif, 0, {Avertissement, "modify record error"}, 20},
        {G15, Ajout, 0, {Avertissement, Refus, "unable to open database"}, 15},
        {G15, Ajout, 0, {Avertissement, "something else entirely"}, 1},
        {G15, Ajout, 0, {"Warning - something else"}, 1},
        // A code that gsec 1.5 never gives came from elsewhere (a crash, a stop): kept.
        {G15, Ajout, 3221225477ul, {}, 3221225477ul},
        {G15, Ajout, 1, {"add record error"}, 1},
        // An absent account, modified or deleted (1.5.6, 2.1.7, 2.5.9, 3.0, 5.0.4).
        {G15, Modif, 0, {"record not found for user: TALV"}, 20},
        {G15, Suppr, 0, {"record not found for user: TALV"}, 23},
        {G15, Suppr, 0, {"delete record error"}, 23},
        {G15, Suppr, 0, {}, 0},
        {G15, Suppr, 0, {Refus, "unable to open database"}, 15},
        {G15, Suppr, 0, {"add record error"}, 1},
        {G2, Modif, 75, {Introuvable}, 20},
        {G2, Suppr, 75, {Introuvable}, 23},
        {G2, Suppr, 0, {}, 0},
        {G2, Suppr, 1, {Refus, "unable to open database"}, 15},
        {G3, Suppr, 23, {Introuvable}, 23},
        {G3, Suppr, 0, {}, 0},
        // A -display: the listing is no error, in 1.5's too; 75 means nothing for it.
        {G15, Verif, 0, Liste15, 0},
        {G15, Verif, 0, {}, 0},
        {G15, Verif, 0, {"something else entirely"}, 1},
        {G2, Verif, 0, Liste25, 0},
        {G2, Verif, 75, {}, 75},
        {G3, Verif, 0, Liste50, 0},
    };
    for (const CasVerdict& c : cas) {
        const FinOutil fin{c.code, c.lignes};
        // The enumerations are cast to int to be printable; with the code and the number of lines
        // they point to the failing row, which has no name.
        EXPECT_EQ(CodeVerdict(c.generation, c.operation, fin), c.verdict)
            << "génération " << static_cast<int>(c.generation) << ", opération " << static_cast<int>(c.operation)
            << ", code " << c.code << ", " << c.lignes.size() << " lignes";
    }
}

TEST(ReglesGsec, LaGenerationParVersionSinonParFichierSecurite)
{
    struct Cas {
        std::optional<VersionProgramme> version;
        const char* fichier;
        Generation generation;
    };
    // A version whose major number is not 0 outranks the file name: 1.5 beside security3.fdb is
    // still G15. Without a version, or with 0.0, the security file decides: no number means G15, 2
    // means G2, and 3 to 6 mean G3. Taking the file first would misjudge a server whose version
    // and file disagree.
    const std::vector<Cas> cas = {
        {VersionProgramme{1, 5}, "security3.fdb", G15},
        {VersionProgramme{2, 0}, "security.fdb", G2},
        {VersionProgramme{2, 5}, "security2.fdb", G2},
        {VersionProgramme{3, 0}, "security2.fdb", G3},
        {VersionProgramme{4, 0}, "security4.fdb", G3},
        {VersionProgramme{5, 0}, "security5.fdb", G3},
        {VersionProgramme{6, 0}, "security6.fdb", G3},
        {VersionProgramme{0, 0}, "security.fdb", G15},
        {std::nullopt, "security.fdb", G15},
        {std::nullopt, "security2.fdb", G2},
        {std::nullopt, "security3.fdb", G3},
        {std::nullopt, "security4.fdb", G3},
        {std::nullopt, "security5.fdb", G3},
        {std::nullopt, "security6.fdb", G3},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(GenerationGsec(c.version, c.fichier), c.generation)
            << c.fichier << " " << (c.version ? std::to_string(c.version->majeure) : "sans version");
}

// gsec launched as the account: only the account's own row proves a login; a refused login is
// the rule's 15; anything else proves nothing, with the rule's code (1 for a silent success).
TEST(ReglesGsec, LaConnexionDuCompte)
{
    using Genre = VerdictConnexion::Genre;
    // genre says what the check proved, verdict the code to report. They are tested apart because
    // an undetermined check can carry quite different codes, such as 1, 75 or 255.
    struct Cas {
        Generation generation;
        unsigned long code;
        std::vector<std::string> lignes;
        Genre genre;
        unsigned long verdict;
    };
    // Goes with exit code 15 in the rows below, so this refusal needs no translation, unlike the 1
    // that 2.1.7 gives for the same failure.
    const std::vector<std::string> refusee = {"use gsec -? to get help", Refus, "unable to open database"};
    // A stopped server ends with the same code 15 and the same last line as a wrong password, and
    // LireConnexion makes no difference between them: both are a refused login.
    const std::vector<std::string> arrete = {"use gsec -? to get help",
                                             "Unable to complete network request to host \"localhost\".",
                                             "Failed to establish a connection.", "unable to open database"};
    // A login is proven by exit code 0 together with a line that starts, at its very first
    // character, with the account name as a whole word. So TALVX fails, an indented TALV fails,
    // and a full listing with a nonzero code fails too. A silent 0 becomes 1 here, although
    // CodeVerdict gives 0 for a -display that ends the same way, because an unproven login must
    // not pass for a success. Codes such as 75 or 255 are kept, with the undetermined kind.
    const std::vector<Cas> cas = {
        {G15, 0, Liste15, Genre::Etablie, 0},                                   // 1.5.6
        {G15, 0, {Refus, "unable to open database"}, Genre::Refusee, 15},       // 1.5.6
        {G15, 0, {}, Genre::Indeterminee, 1},
        {G15, 0, {"connection rejected by remote interface"}, Genre::Indeterminee, 1},
        {G15, 0, {"     user name                      uid   gid     full name", std::string(90, '-')},
         Genre::Indeterminee, 1},
        {G15, 0, {Avertissement}, Genre::Indeterminee, 1},
        {G2, 0, Liste15, Genre::Etablie, 0},                                    // 2.1.7
        {G2, 1, {Refus, "unable to open database"}, Genre::Refusee, 15},        // 2.1.7
        {G2, 0, Liste25, Genre::Etablie, 0},                                    // 2.5.9
        {G2, 15, refusee, Genre::Refusee, 15},                                  // 2.5.9
        {G2, 15, arrete, Genre::Refusee, 15},                                   // 2.5.9, stopped
        {G2, 1, {"gsec: unexpected error"}, Genre::Indeterminee, 1},
        {G2, 75, {}, Genre::Indeterminee, 75},
        {G2, 255, {"gsec version LI-V2.1.7.18553 Firebird 2.1"}, Genre::Indeterminee, 255},
        {G3, 0, Liste25, Genre::Etablie, 0},                                    // 3.0
        {G3, 0, Liste50, Genre::Etablie, 0},                                    // 4.0.7, 5.0.4, 6.0.0.2123
        {G3, 15, refusee, Genre::Refusee, 15},                                  // 3.0, 4.0.7, 5.0.4, 6.0.0.2123
        {G3, 15, arrete, Genre::Refusee, 15},                                   // 4.0.7, 5.0.4, 6.0.0.2123, stopped
        {G3, 1, {"unavailable database"}, Genre::Indeterminee, 1},
        {G3, 1, {}, Genre::Indeterminee, 1},
        {G3, 0, {}, Genre::Indeterminee, 1},
        {G3, 0, {"TALVX  0  0"}, Genre::Indeterminee, 1},
        {G3, 0, {"  TALV  0  0"}, Genre::Indeterminee, 1},
        {G3, 255, {"gsec version LI-V4.0.7.3271 Firebird 4.0"}, Genre::Indeterminee, 255},
        {G3, 255, {"gsec version LI-V5.0.4.1812 Firebird 5.0"}, Genre::Indeterminee, 255},
        {G3, 255, {"gsec version LI-T6.0.0.2123 Firebird 6.0 Initial"}, Genre::Indeterminee, 255},
        {G3, 3221225477ul, Liste50, Genre::Indeterminee, 3221225477ul},
    };
    for (const Cas& c : cas) {
        // The account name is passed in so that a row for another user cannot serve as proof.
        const VerdictConnexion v = LireConnexion(c.generation, FinOutil{c.code, c.lignes}, "TALV");
        EXPECT_EQ(v.genre, c.genre) << "génération " << static_cast<int>(c.generation) << ", code " << c.code
                                    << ", " << c.lignes.size() << " lignes";
        EXPECT_EQ(v.code, c.verdict) << "génération " << static_cast<int>(c.generation) << ", code " << c.code;
    }
}

TEST(ReglesGsec, LeCompteIntrouvableEtLAvertissement)
{
    // Recognised by the message, whatever the exit code: 75 from 2.x and 0 from 1.5 both count.
    // "delete record error" does not, because it does not say that the account is absent.
    EXPECT_TRUE(CompteIntrouvable(FinOutil{75, {Introuvable}}));
    EXPECT_TRUE(CompteIntrouvable(FinOutil{0, {"record not found for user: TALV"}}));
    EXPECT_FALSE(CompteIntrouvable(FinOutil{23, {"delete record error"}}));
    EXPECT_FALSE(CompteIntrouvable(FinOutil{15, {Refus, "unable to open database"}}));
    // The match ignores case but needs more than the word Warning: another warning has to remain
    // unrecognised text, which gives 1 with 1.5.
    EXPECT_TRUE(AvertissementHuitOctets("WARNING - MAXIMUM 8 SIGNIFICANT BYTES OF PASSWORD USED"));
    EXPECT_FALSE(AvertissementHuitOctets("Warning - something else"));
    // For an old generation, a password with a space is refused before launch instead of being
    // passed on, which is why this is asked by generation.
    EXPECT_TRUE(CoupeMotDePasseALEspace(G15));
    EXPECT_TRUE(CoupeMotDePasseALEspace(G2));
    EXPECT_FALSE(CoupeMotDePasseALEspace(G3));
}

// The verdict, then gsec's own non-blank lines; the verdict's code is returned.
TEST(ReglesGsec, LeJournalDeLaFin)
{
    Journal journal;
    FauxSuivi suivi(journal);
    // The empty line and the single space are there to be skipped: of the four lines, two reach
    // the log.
    const FinOutil fin{75, {"An error occurred while attempting to add the user.", "", " ",
                            "violation of PRIMARY or UNIQUE KEY constraint"}};
    // The value returned is the verdict 19, not gsec's 75, and the log line quotes the verdict
    // too. A caller that looked at the raw code would not recognise an existing account and would
    // miss the steps that follow a 19.
    EXPECT_EQ(JournaliserFin(suivi, G2, Ajout, fin), 19u);
    EXPECT_EQ(journal.evenements,
              (std::vector<std::string>{"> Résultat de la commande",
                                        ">   -- L'utilisateur TALV n'a pas été ajouté, il existe peut-être déjà (code 19)",
                                        ">   gsec : An error occurred while attempting to add the user.",
                                        ">   gsec : violation of PRIMARY or UNIQUE KEY constraint"}));
    // Emptied so that the second call is compared alone.
    journal.evenements.clear();
    // A modification takes its wording from LigneResultatRemplacement and, unlike the addition
    // above, gets no heading line.
    EXPECT_EQ(JournaliserFin(suivi, G15, Modif, FinOutil{0, {}}), 0u);
    EXPECT_EQ(journal.evenements,
              (std::vector<std::string>{"> " + LigneResultatRemplacement(0)}));
}

// Unattended on a 1.5 server: the verdict, not gsec's 0, is the exit code, and /remplacer fires.
TEST(ReglesGsec, SansSurveillanceSurFirebird15)
{
    Journal journal;
    FaussePlateforme p(journal);
    p.reglages = {{"MotDePasseAdministrateur", "masterkey"}, {"MotDePasseCompte", "SECRETS"}};
    p.Installer("C:\\FB15");
    p.fichiers = {"C:\\FB15\\security.fdb"};
    // The version and the security file agree on 1.5, so a launch below can end with 0 and still
    // mean a failure.
    p.version = VersionProgramme{1, 5};
    // Exit code 0 with this message is how 1.5 ends on a refused login; as the second ending, it
    // says that the existing account has another password.
    const FinOutil refusee{0, {"unable to open database"}};
    // The endings are used in launch order. The addition reports an existing account (19), the
    // check is refused, so the password is replaced, and the replacement's "modify record error"
    // gives 20.
    p.fins = {FinOutil{0, {"add record error"}}, refusee, FinOutil{0, {"modify record error"}}};
    FauxSuivi suivi(journal);
    EXPECT_EQ(ConfigurationSansSurveillance(p, suivi, true), 20u);
    // A fourth ending is needed now, since a replacement that succeeds is followed by a new check.
    // The listing with TALV's row brings the run to 0.
    p.fins = {FinOutil{0, {"add record error"}}, refusee, FinOutil{0, {}}, FinOutil{0, Liste15}};
    EXPECT_EQ(ConfigurationSansSurveillance(p, suivi, true), 0u);
    // The replacement succeeds but the check after it is refused. That is 1010, distinct from the
    // 15 below, which comes from the administrator's own login.
    p.fins = {FinOutil{0, {"add record error"}}, refusee, FinOutil{0, {}}, refusee};
    EXPECT_EQ(ConfigurationSansSurveillance(p, suivi, true), 1010u);
    // One ending is enough: a refused login at the addition stops the run, and asking for a
    // replacement changes nothing.
    p.fins = {FinOutil{0, {"unable to open database"}}};
    EXPECT_EQ(ConfigurationSansSurveillance(p, suivi, true), 15u);
}

}  // namespace

// isql's end on the legacy user manager, as measured with 5.0.4's and 3.0.11's isql.
TEST(ReglesGsec, LaFinDIsql)
{
    // This test stands outside the unnamed namespace, and these locals hide the constants of the
    // same names there. Refus has no local twin and still comes from above.
    const auto Ajout = OperationGsec::Ajout;
    const auto Modif = OperationGsec::Modification;
    const auto Suppr = OperationGsec::Suppression;
    struct Cas {
        OperationGsec operation;
        FinOutil fin;
        unsigned long code;
    };
    // isql's 1 covers unlike failures, so the messages decide. SQLSTATE is not enough: 28000 comes
    // with a refused login (15) and with a missing plugin (1), HY000 with an absent account and
    // with a missing plugin. The key violation means 19 for an addition, even behind isql's
    // leading dash, but after a modification it gives 1.
    const std::vector<Cas> cas = {
        {Ajout, {0, {}}, 0},
        {Ajout, {1, {"Statement failed, SQLSTATE = 23000", "add record error",
                     "-violation of PRIMARY or UNIQUE KEY constraint \"INTEG_2\" on table \"PLG$USERS\""}}, 19},
        {Modif, {1, {"Statement failed, SQLSTATE = HY000", "record not found for user: TALV"}}, 20},
        {Suppr, {1, {"Statement failed, SQLSTATE = HY000", "record not found for user: TALV"}}, 23},
        {Suppr, {1, {"Statement failed, SQLSTATE = 28000", Refus}}, 15},
        {Ajout, {1, {"Statement failed, SQLSTATE = 28000", "User management plugin is missing or failed to load"}}, 1},
        {Ajout, {1, {"Statement failed, SQLSTATE = HY000", "Missing requested management plugin"}}, 1},
        {Modif, {1, {"violation of PRIMARY or UNIQUE KEY constraint"}}, 1},
    };
    // back() needs at least one line, hence the test for the success row, which has no output.
    for (const Cas& c : cas)
        EXPECT_EQ(CodeIsql(c.operation, c.fin), c.code) << (c.fin.sortie.empty() ? "" : c.fin.sortie.back());

    // Zero and no number are different answers: 0 was read from the output, nullopt says that
    // nothing could be read. A caller that merged them would take a failed query for a count of
    // zero.
    EXPECT_EQ(NombreReste({0, {"", "RESTE                           0", ""}}), 0u);
    EXPECT_EQ(NombreReste({0, {"RESTE 1  "}}), 1u);
    EXPECT_EQ(NombreReste({0, {"RESTE"}}), std::nullopt);
    EXPECT_EQ(NombreReste({0, {"RESTE  x"}}), std::nullopt);
    // Eleven digits exceed the 4294967295 that 32 bits can hold; the answer is no number, not a
    // truncated one.
    EXPECT_EQ(NombreReste({0, {"RESTE  12345678901"}}), std::nullopt);
    EXPECT_EQ(NombreReste({0, {}}), std::nullopt);

    // As an old client, gsec's exit code alone: a legacy-only account lists nothing (measured).
    EXPECT_EQ(LireConnexionAncienne({0, {}}).genre, VerdictConnexion::Genre::Etablie);
    // Here 15 is a refusal without any look at the text, and another failure, like the 1 below,
    // keeps its code.
    EXPECT_EQ(LireConnexionAncienne({15, {Refus}}).genre, VerdictConnexion::Genre::Refusee);
    EXPECT_EQ(LireConnexionAncienne({1, {"Error occurred during login"}}).code, 1u);
}
