#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "provisioning/Commun.h"
#include "FaussePlateforme.h"
#include "provisioning/Installation.h"

namespace {

TEST(JoindreChemin, UneSeuleBarreALaJointure)
{
    struct Cas { std::string rep, suite, attendu; };
    // A backslash is the separator looked for: a directory ending in / still gets one added, so
    // C:\FB/ and gsec.exe give C:\FB/\gsec.exe.
    const std::vector<Cas> cas = {
        {"C:\\FB", "security2.fdb", "C:\\FB\\security2.fdb"},
        {"C:\\FB\\", "security2.fdb", "C:\\FB\\security2.fdb"},
        {"C:\\FB\\", "bin\\gsec.exe", "C:\\FB\\bin\\gsec.exe"},
        {"C:\\", "gsec.exe", "C:\\gsec.exe"},
        {"C:\\FB/", "gsec.exe", "C:\\FB/\\gsec.exe"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(JoindreChemin(c.rep, c.suite), c.attendu) << c.rep;
}

TEST(LireRepertoireFirebird, ReglesDeLecture)
{
    using G = ValeurRegistre::Genre;
    struct Cas { const char* nom; ValeurRegistre valeur; std::string attendu; };
    // The explicit length keeps the embedded NUL: 4 characters, the NUL and 4 more make 9, and the
    // reading stops after C:\A. A trailing backslash and %ProgramFiles% come back untouched.
    const std::vector<Cas> cas = {
        {"absente", {G::Absente, 0, ""}, ""},
        {"chaine", {G::Texte, 16, "C:\\FB\\"}, "C:\\FB\\"},
        {"chaine vide", {G::Texte, 2, std::string(1, '\0')}, ""},
        {"sans donnees", {G::Texte, 0, ""}, ""},
        {"coupee au premier NUL", {G::Texte, 20, std::string("C:\\A\0C:\\B", 9)}, "C:\\A"},
        {"extensible non developpee", {G::Texte, 30, "%ProgramFiles%\\FB"}, "%ProgramFiles%\\FB"},
        {"autre type sans donnees", {G::AutreType, 0, ""}, ""},
    };
    for (const Cas& c : cas) {
        Journal journal;
        FaussePlateforme plateforme(journal);
        // The 64-bit view keeps the fake's default here, so the rows that expect an empty string
        // also count on that default naming no directory.
        plateforme.valeur = c.valeur;
        EXPECT_EQ(LireRepertoireFirebird(plateforme), c.attendu) << c.nom;
    }
}

// The 64-bit view whenever the 32-bit one names no directory: a key or value left behind, or
// emptied, by a 32-bit server hides no 64-bit installation. A 32-bit value that names one, or is
// of another type, is the answer.
TEST(LireRepertoireFirebird, LaVue64QuandLaVue32NeDitRien)
{
    using G = ValeurRegistre::Genre;
    // Length 8 covers the 7 characters of C:\FB64 and the final NUL, which the reading must drop.
    const ValeurRegistre fb64{G::Texte, 16, std::string("C:\\FB64\0", 8)};
    struct Cas { const char* nom; ValeurRegistre vue32, vue64; std::string attendu; };
    const std::vector<Cas> cas = {
        {"vue 32 absente", {G::Absente, 0, ""}, fb64, "C:\\FB64"},
        {"vue 32 vide", {G::Texte, 2, std::string(1, '\0')}, fb64, "C:\\FB64"},
        {"vue 32 sans donnees", {G::Texte, 0, ""}, fb64, "C:\\FB64"},
        {"vue 32 nommee", {G::Texte, 16, "C:\\FB32"}, fb64, "C:\\FB32"},
        {"vue 32 d'un autre type", {G::AutreType, 0, ""}, fb64, ""},
        {"vue 64 vide aussi", {G::Texte, 2, std::string(1, '\0')}, {G::Texte, 2, std::string(1, '\0')}, ""},
        {"aucune", {G::Absente, 0, ""}, {G::Absente, 0, ""}, ""},
    };
    for (const Cas& c : cas) {
        Journal journal;
        FaussePlateforme plateforme(journal);
        plateforme.valeur = c.vue32;
        plateforme.valeur64 = c.vue64;
        EXPECT_EQ(LireRepertoireFirebird(plateforme), c.attendu) << c.nom;
    }
}

TEST(LireRepertoireFirebird, AutreTypeAvecDonneesLeveLErreur)
{
    Journal journal;
    FaussePlateforme plateforme(journal);
    // The second member makes the difference: with 0 this type reads as an empty directory, with 1
    // it throws.
    plateforme.valeur = {ValeurRegistre::Genre::AutreType, 1, ""};
    EXPECT_THROW(LireRepertoireFirebird(plateforme), ErreurConfiguration);
}

TEST(ChoisirFichierSecurite, LeDernierPresentGagne)
{
    struct Cas { std::vector<std::string> presents; std::string attendu; };
    // The suffix is compared as a number, so 12 beats 6 although it sorts lower as text. Case is
    // ignored on input and the answer is in lower case. A suffix of 0 or 1, a leading zero, a sign
    // or an extra extension disqualifies the name; an empty answer means no candidate.
    const std::vector<Cas> cas = {
        {{}, ""},
        {{"security.fdb"}, "security.fdb"},
        {{"security2.fdb"}, "security2.fdb"},
        {{"security.fdb", "security2.fdb"}, "security2.fdb"},
        {{"security2.fdb", "security3.fdb"}, "security3.fdb"},
        {{"security4.fdb"}, "security4.fdb"},
        {{"security5.fdb", "security.fdb"}, "security5.fdb"},
        // Firebird 6 and later: any N of 3 or more, the highest present.
        {{"security6.fdb"}, "security6.fdb"},
        {{"security3.fdb", "security6.fdb", "security12.fdb"}, "security12.fdb"},
        {{"SECURITY6.FDB", "security2.fdb"}, "security6.fdb"},
        // Names that are no security database of any generation.
        {{"security1.fdb", "security06.fdb", "securityX.fdb", "security-3.fdb", "security3.fdb.bak"}, ""},
        {{"security0.fdb", "security.fdb"}, "security.fdb"},
    };
    for (const Cas& c : cas) {
        Journal journal;
        FaussePlateforme plateforme(journal);
        for (const std::string& f : c.presents)
            plateforme.fichiers.insert("C:\\FB\\" + f);
        EXPECT_EQ(ChoisirFichierSecurite(plateforme, "C:\\FB"), c.attendu);
    }
}

}  // namespace
