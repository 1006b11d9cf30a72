// The quoting checked against the operating system's own parsers: CommandLineToArgvW in this
// process, and the C runtime's argv of a launched recorder.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "provisioning/CommandeGsec.h"
#include "provisioning/Options.h"
#include "OutilsTest.h"
#include "windows/Texte.h"

namespace {

// Windows reads the first token as a program name, under simpler rules than the arguments, so a
// name is put in front and the loop starts after it.
std::vector<std::string> DecouperParShell(const std::string& parametres)
{
    int nombre = 0;
    wchar_t** argv = CommandLineToArgvW(Utf16("gsec.exe " + parametres).c_str(), &nombre);
    std::vector<std::string> resultat;
    for (int i = 1; i < nombre; ++i)
        resultat.push_back(Utf8(argv[i]));
    LocalFree(argv);
    return resultat;
}

// The separator is left out only while the line is empty. An empty value must therefore come out
// of ArgumentCommande as something visible, or it would vanish from the line.
std::string Joindre(const std::vector<std::string>& valeurs)
{
    std::string ligne;
    for (const std::string& v : valeurs)
        ligne += (ligne.empty() ? "" : " ") + ArgumentCommande(v);
    return ligne;
}

// Launches the recorder directly with these parameters and returns what its parsers saw.
LancementVu DecouperParProcessus(const std::string& parametres)
{
    // Each launch gets a folder of its own with a copy of the recorder, so the record read back is
    // that of this launch. When nothing was recorded, the empty result makes the caller's
    // comparison fail.
    DossierTemporaire dossier(L"arguments");
    std::filesystem::copy_file(RepertoireDesTests() / "gsec.exe", dossier.chemin() / "gsec.exe");
    const std::wstring ligne = L"\"" + (dossier.chemin() / "gsec.exe").wstring() + L"\" " + Utf16(parametres);
    EXPECT_EQ(Executer(ligne), 0u);
    const auto lancements = LireLancements(dossier.chemin());
    return lancements.empty() ? LancementVu{} : lancements.front();
}

// Backslashes are special only before a quote, hence the runs of them at the end, before a quote
// and before a blank. "fin \" needs quotes for its blank, and its backslash must then be doubled
// or it would escape the closing quote. Others would add a switch of their own if the quoting let
// them out.
const std::vector<std::string> Hostiles = {
    "", " ", "\t", "\"", "\"\"", "\\", "\\\\", "a\\", "a\\\\", "\\\"", "a b", "a\tb", " debut", "fin ",
    "a\"b", "a\\\"b", "a\\\\\"b", "fin\\ ", "fin \\", "fin \\\\", "x\" -add Y", "\" -pw \"", "-add",
    "/pass", "%PATH%", "^&|<>", "Пётр", "Ωμέγα", "中文 密码", "é\"è\\", "ligne\nsuivante",
};

// One value at a time, so that a failure names the value that broke.
TEST(Arguments, ValeursHostilesParCommandLineToArgvW)
{
    for (const std::string& v : Hostiles) {
        const std::vector<std::string> attendu = {v};
        EXPECT_EQ(DecouperParShell(ArgumentCommande(v)), attendu) << "[" << v << "]";
    }
}

// All the values share one line here, so a quote left open by one would also spoil its neighbours.
// One launch checks both parsers.
TEST(Arguments, ValeursHostilesParLesDeuxAnalyseursDuProcessus)
{
    const LancementVu l = DecouperParProcessus(Joindre(Hostiles));
    EXPECT_EQ(l.shell, Hostiles);
    EXPECT_EQ(l.crt, Hostiles);
}

// The whole list is compared, so nothing may be added or split: the path stays one argument
// despite its blank, and v appears after -user and after -pw only. The second v of the pair must
// not reach the command line.
TEST(Arguments, ParametresGsecAvecValeursHostiles)
{
    for (const std::string& v : Hostiles) {
        const std::string p = ComposerParametresGsec("C:\\Program Files\\FB\\", "security2.fdb", {v, v}, "TALV", v);
        const std::vector<std::string> attendu = {"-DATABASE", "localhost:C:\\Program Files\\FB\\security2.fdb",
                                                  "-user", v, "-add", "TALV", "-pw", v};
        EXPECT_EQ(DecouperParShell(p), attendu) << "[" << v << "]";
    }
}

// Joins 0 to 12 pieces, so the empty value comes up too. Having both one and two backslashes among
// the pieces makes long runs of them, odd and even, more frequent.
std::string ValeurAleatoire(std::mt19937& alea)
{
    static const std::vector<std::string> morceaux = {" ", "\t", "\"", "\\", "\\\\", "a", "Z", "0", "-", "é",
                                                      "Ω", "中", "/", "\n", "'", "%"};
    std::uniform_int_distribution<size_t> longueur(0, 12);
    std::uniform_int_distribution<size_t> choix(0, morceaux.size() - 1);
    std::string v;
    for (size_t n = longueur(alea); n > 0; --n)
        v += morceaux[choix(alea)];
    return v;
}

TEST(Arguments, ValeursAleatoiresParLesDeuxAnalyseurs)
{
    // A fixed seed makes a failing batch come back on the next run.
    const unsigned graine = 20261216;
    std::mt19937 alea(graine);
    const int lots = 20;
    // A batch costs one process launch for 250 values. With at most 24 characters each, all
    // doubled, plus two quotes and a blank, the arguments take at most 250 × 51 = 12,750
    // characters, under the 32,767 Windows allows a command line.
    const int parLot = 250;
    int verifiees = 0;
    for (int lot = 0; lot < lots; ++lot) {
        std::vector<std::string> valeurs;
        for (int i = 0; i < parLot; ++i)
            valeurs.push_back(ValeurAleatoire(alea));
        const std::string parametres = Joindre(valeurs);
        ASSERT_EQ(DecouperParShell(parametres), valeurs) << "lot " << lot;
        const LancementVu l = DecouperParProcessus(parametres);
        ASSERT_EQ(l.shell, valeurs) << "lot " << lot;
        ASSERT_EQ(l.crt, valeurs) << "lot " << lot;
        verifiees += parLot;
    }
    std::printf("%d valeurs aléatoires (graine %u) relues à l'identique par CommandLineToArgvW et argv\n",
                verifiees, graine);
}

// The program's own splitter reads every command line as Windows' own parser does: hand-made
// lines (quotes, backslashes, blanks in every place) and random ones made of the same pieces,
// after a program's name as a shortcut, a launcher or a deployment tool writes it.
TEST(Arguments, LeDecoupageDuProgrammeEstCeluiDeWindows)
{
    // The reference takes the whole line, program name included, since where that name ends is
    // part of what is compared.
    const auto parWindows = [](const std::string& ligne) {
        int nombre = 0;
        wchar_t** argv = CommandLineToArgvW(Utf16(ligne).c_str(), &nombre);
        std::vector<std::string> resultat;
        for (int i = 1; i < nombre; ++i)
            resultat.push_back(Utf8(argv[i]));
        LocalFree(argv);
        return resultat;
    };
    const std::vector<std::string> programmes = {"gsec.exe ", "\"C:\\Program Files\\CreationTALV.exe\" ",
                                                 "\"C:\\a b\\x.exe\"", "C:\\a\\x.exe\t", "\"C:\\a\\b\\\" c"};
    // No expected result is written here: Windows' answer is the expectation. For instance a\\\"b,
    // with three backslashes, reads as a\"b: two make one, and the third makes the quote literal.
    const std::vector<std::string> lignes = {
        "", "a", "  a  b\t c ", "\"a b\" c", "a\"b c\"d", "\"\"", "\"\" \"\"", "\"a\"\"b\"", "\"a\"\"\"b\"",
        "a\\b", "a\\\\\"b c\"", "a\\\\\\\"b", "\"a\\\\\"", "\"a\\\"b\"", "\"unterminated a b",
        "a\\", "\\\\\"\"", "x\"\"\"y", "\"\"\"", "\"\"\"\"", "a\"\"b", "/silencieux /journal \"C:\\Temp\\é.log\"",
    };
    for (const std::string& programme : programmes) {
        for (const std::string& ligne : lignes)
            EXPECT_EQ(ArgumentsDeLaLigne(programme + ligne), parWindows(programme + ligne)) << programme + ligne;
    }
    std::mt19937 alea(20261217);
    const std::vector<std::string> morceaux = {" ", "\t", "\"", "\\", "a", "b", "\"\"", "\\\"", "é"};
    std::uniform_int_distribution<size_t> choix(0, morceaux.size() - 1);
    std::uniform_int_distribution<int> longueur(0, 24);
    for (int i = 0; i < 20000; ++i) {
        // The names take turns, so each of the five heads 4,000 of the 20,000 random lines.
        std::string ligne = programmes[static_cast<size_t>(i) % programmes.size()];
        for (int n = longueur(alea); n > 0; --n)
            ligne += morceaux[choix(alea)];
        ASSERT_EQ(ArgumentsDeLaLigne(ligne), parWindows(ligne)) << ligne;
    }
}

}  // namespace
