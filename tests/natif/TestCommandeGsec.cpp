#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "provisioning/CommandeGsec.h"

namespace {

TEST(ArgumentCommande, ConventionWindows)
{
    struct Cas { std::string valeur, attendu; };
    const std::vector<Cas> cas = {
        {"masterkey", "masterkey"},
        {"", "\"\""},
        {"deux mots", "\"deux mots\""},
        {"a\tb", "\"a\tb\""},
        {"a\"b", "\"a\\\"b\""},
        {"x\" -add Y", "\"x\\\" -add Y\""},
        {"C:\\fin\\", "C:\\fin\\"},
        {"fin \\", "\"fin \\\\\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},
        {"a\\\\b c", "\"a\\\\b c\""},
        {"Ωμέγα", "Ωμέγα"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(ArgumentCommande(c.valeur), c.attendu) << c.valeur;
}

TEST(ComposerParametresGsec, OrdreEtGuillemets)
{
    EXPECT_EQ(ComposerParametresGsec("C:\\Program Files\\Firebird\\", "security2.fdb", {"SYSDBA", "mot de passe"},
                                     "TALV", "ABCDEFG"),
              "-DATABASE \"localhost:C:\\Program Files\\Firebird\\security2.fdb\" -user SYSDBA "
              "-add TALV -pw ABCDEFG")
        << "the administrator's password never goes on the command line";
    // A quotation mark in the directory cannot end the connection string early.
    EXPECT_EQ(ComposerParametresGsec("C:\\a\" -x", "security3.fdb", {"", ""}, "TALV", "P"),
              "-DATABASE \"localhost:C:\\a\\\" -x\\security3.fdb\" -user \"\" -add TALV -pw P");
    EXPECT_EQ(ComposerParametresGsec("C:\\FB", "security3.fdb", {"SYSDBA", ""}, "TALV", "P", OperationGsec::Modification),
              "-DATABASE \"localhost:C:\\FB\\security3.fdb\" -user SYSDBA -modify TALV -pw P");
    // The proof that the account logs in: no password at all on its command line.
    EXPECT_EQ(ComposerParametresGsec("C:\\FB", "security6.fdb", {"TALV", ""}, "TALV", "", OperationGsec::Verification),
              "-DATABASE \"localhost:C:\\FB\\security6.fdb\" -user TALV -display TALV");
}

TEST(CheminGsec, DispositionSelonLaGeneration)
{
    // The security file's name chooses between bin and the root, and a final backslash on the
    // directory is not doubled.
    EXPECT_EQ(CheminGsec("C:\\FB", "security.fdb"), "C:\\FB\\bin\\gsec.exe");
    EXPECT_EQ(CheminGsec("C:\\FB\\", "security2.fdb"), "C:\\FB\\bin\\gsec.exe");
    EXPECT_EQ(CheminGsec("C:\\FB", "security3.fdb"), "C:\\FB\\gsec.exe");
    EXPECT_EQ(CheminGsec("C:\\FB\\", "security4.fdb"), "C:\\FB\\gsec.exe");
    EXPECT_EQ(CheminGsec("C:\\FB", "security5.fdb"), "C:\\FB\\gsec.exe");
    EXPECT_EQ(CheminGsec("C:\\FB", "security6.fdb"), "C:\\FB\\gsec.exe");
}

}  // namespace

// The statement on the legacy user manager: the password as SQL reads it back.
TEST(CommandeIsql, LInstructionSurLeGestionnaireLegacy)
{
    // Each apostrophe is doubled, or the password would end the SQL literal early: a'b''c d
    // becomes a''b''''c d.
    EXPECT_EQ(InstructionLegacy(OperationGsec::Ajout, "TALV", "a'b''c d"),
              "CREATE USER TALV PASSWORD 'a''b''''c d' USING PLUGIN Legacy_UserManager");
    EXPECT_EQ(InstructionLegacy(OperationGsec::Modification, "TALV", "'"),
              "ALTER USER TALV PASSWORD '''' USING PLUGIN Legacy_UserManager");
    // The password given is left out, as a deletion needs none.
    EXPECT_EQ(InstructionLegacy(OperationGsec::Suppression, "TALV", "ignoré"),
              "DROP USER TALV USING PLUGIN Legacy_UserManager");
    EXPECT_EQ(CheminIsql("C:\\FB\\"), "C:\\FB\\isql.exe");
}
