// The settings given on standard input: what is read, and each way an input is refused.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "provisioning/Entree.h"

namespace {

struct CasLu {
    std::string entree;
    std::optional<std::string> administrateur;
    std::optional<std::string> compte;
};

TEST(LireEntree, LesFormesAdmises)
{
    const std::vector<CasLu> cas = {
        {"", std::nullopt, std::nullopt},
        {"\n\r\n", std::nullopt, std::nullopt},
        {"MotDePasseAdministrateur=masterkey\r\nMotDePasseCompte=ABCDEFG\r\n", "masterkey", "ABCDEFG"},
        {"MotDePasseCompte=ABCDEFG\nMotDePasseAdministrateur=masterkey", "masterkey", "ABCDEFG"},
        {"\xEF\xBB\xBFMotDePasseCompte=ABC", std::nullopt, "ABC"},
        {"MotDePasseAdministrateur= a b \n", " a b ", std::nullopt},
        {"MotDePasseAdministrateur===x=\r\n", "==x=", std::nullopt},
        {"MotDePasseCompte=Пётр 中文\n\nMotDePasseAdministrateur=é\n", "é", "Пётр 中文"},
    };
    for (const CasLu& c : cas) {
        SCOPED_TRACE(c.entree);
        ReglagesDonnes r;
        EXPECT_EQ(LireEntree(c.entree, r).has_value(), false);
        EXPECT_EQ(r.motDePasseAdministrateur, c.administrateur);
        EXPECT_EQ(r.motDePasseCompte, c.compte);
    }
}

struct CasRefus {
    std::string entree;
    size_t ligne;
    std::string raison;
};

TEST(LireEntree, LesRefusNommentLaLigneJamaisLaValeur)
{
    const std::string ok = "MotDePasseCompte=SECRET\r\n";
    std::string grand = ok + std::string(TailleMaximaleEntree, 'x');
    const std::vector<CasRefus> cas = {
        {ok + "Autre=SECRET\n", 2, "MotDePasseAdministrateur ou MotDePasseCompte attendu"},
        {"motdepassecompte=SECRET", 1, "MotDePasseAdministrateur ou MotDePasseCompte attendu"},
        {" MotDePasseCompte=SECRET", 1, "MotDePasseAdministrateur ou MotDePasseCompte attendu"},
        {ok + "SECRET\n", 2, "pas de signe ="},
        {ok + "\n" + ok, 3, "réglage MotDePasseCompte donné deux fois"},
        {ok + "MotDePasseAdministrateur=\r\n", 2, "valeur vide pour MotDePasseAdministrateur"},
        {ok + "MotDePasseAdministrateur=SECRET\xE9\n", 2, "texte qui n'est pas de l'UTF-8"},
        {"MotDePasseAdministrateur=\xC0\xAF", 1, "texte qui n'est pas de l'UTF-8"},       // overlong
        {"MotDePasseAdministrateur=\xED\xA0\x80", 1, "texte qui n'est pas de l'UTF-8"},   // surrogate
        {"MotDePasseAdministrateur=\xE2\x82", 1, "texte qui n'est pas de l'UTF-8"},       // cut short
        {ok + std::string("MotDePasseAdministrateur=SE\0CRET", 32), 2, "caractère NUL"},
        // A CR outside a CRLF end, a tab, DEL: a value cannot carry what follows them.
        {"MotDePasseCompte=abc\rMotDePasseAdministrateur=SECRET", 1, "caractère de contrôle"},
        {ok + "MotDePasseAdministrateur=SECRET\r\r\n", 2, "caractère de contrôle"},
        {ok + "MotDePasseAdministrateur=SE\tCRET\n", 2, "caractère de contrôle"},
        {ok + "\n\x7FMotDePasseAdministrateur=SECRET\n", 3, "caractère de contrôle"},
        {"MotDePasseAdministrateur=SECRET\x1B\r\n", 1, "caractère de contrôle"},
        {grand, 2, "plus de 64 Kio"},
        // The line that holds the first byte past the limit: 25 bytes, then a newline each.
        {ok + "\n\n" + std::string(TailleMaximaleEntree, '\n'), 2 + (TailleMaximaleEntree - ok.size()), "plus de 64 Kio"},
    };
    for (const CasRefus& c : cas) {
        SCOPED_TRACE(c.raison + " " + std::to_string(c.ligne));
        ReglagesDonnes r;
        const std::optional<ErreurEntree> erreur = LireEntree(c.entree, r);
        ASSERT_TRUE(erreur.has_value());
        EXPECT_EQ(erreur->ligne, c.ligne);
        EXPECT_EQ(erreur->raison, c.raison);
        const std::string ligne = LigneEntreeIllisible(*erreur);
        EXPECT_EQ(ligne, "  -- Entrée standard illisible, ligne " + std::to_string(c.ligne) + " : " + c.raison);
        EXPECT_EQ(ligne.find("SECRET"), std::string::npos);
        EXPECT_FALSE(r.motDePasseAdministrateur.has_value()) << "une entrée refusée ne donne rien";
        EXPECT_FALSE(r.motDePasseCompte.has_value());
    }
}

// The reading may stop once both settings have come, each on a whole line.
TEST(EntreeComplete, LesDeuxReglagesSurDesLignesEntieres)
{
    const std::vector<std::pair<std::string, bool>> cas = {
        {"", false},
        {"MotDePasseCompte=a\n", false},
        {"MotDePasseCompte=a\nMotDePasseAdministrateur=b", false},  // the last line may go on
        {"MotDePasseCompte=a\nMotDePasseAdministrateur=b\n", true},
        {"\xEF\xBB\xBF\r\nMotDePasseAdministrateur=b\r\n\r\nMotDePasseCompte=a\r\n", true},
        {"MotDePasseCompte=a\nMotDePasseAdministrateur=b\nMotDePasse", true},
        {"MotDePasseCompte=a\nAutre=c\nMotDePasseAdministrateur=b\n", false},  // refused: read to the end
    };
    for (const auto& [entree, complete] : cas)
        EXPECT_EQ(EntreeComplete(entree), complete) << entree;
}

// Each operation waits only for what it needs: /verifier the account's password, /supprimer the
// administrator's; and a whole line that is wrong ends the wait at once, whatever may follow.
TEST(EntreeSuffisante, CeQueLOperationAttendOuUneLigneFausse)
{
    using A = ReglagesAttendus;
    struct Cas {
        std::string entree;
        A attendus;
        bool suffisante;
    };
    const std::vector<Cas> cas = {
        {"MotDePasseCompte=a\n", A::Compte, true},
        {"MotDePasseCompte=a\n", A::Administrateur, false},
        {"MotDePasseCompte=a\n", A::LesDeux, false},
        {"MotDePasseAdministrateur=b\r\n", A::Administrateur, true},
        {"MotDePasseAdministrateur=b\r\n", A::Compte, false},
        {"MotDePasseCompte=a", A::Compte, false},  // the line may go on
        {"MotDePasseAdministrateur=b\nMotDePasseCompte=a\n", A::Compte, true},
        {"Autre=c\n", A::Compte, true},                 // wrong: said at once
        {"MotDePasseCompte=\n", A::LesDeux, true},      // an empty value
        {"MotDePasseCompte=a\nAutre", A::LesDeux, false},  // not yet a whole line
        {"MotDePasseCompte=a\nMotDePasseCompte=b\n", A::LesDeux, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.entree);
        EXPECT_EQ(EntreeSuffisante(c.entree, c.attendus), c.suffisante);
    }
    ReglagesDonnes r;
    EXPECT_FALSE(LireEntree("MotDePasseCompte=a\nAutre=c\n", r, A::Compte).has_value());
    EXPECT_EQ(r.motDePasseCompte, "a");
    EXPECT_EQ(r.motDePasseAdministrateur, std::nullopt);
    const std::optional<ErreurEntree> erreur = LireEntree("\nAutre=c\n", r, A::Compte);
    ASSERT_TRUE(erreur.has_value());
    EXPECT_EQ(erreur->ligne, 2u);
}

// Reading stops at the line on which both settings have come: what a launcher sends after them
// is never read, so the result does not depend on how its pipe cuts the bytes (found by the
// fuzzer: read in one piece, a line after both settings was refused; cut before it, accepted).
TEST(LireEntree, RienNEstLuApresLesDeuxReglages)
{
    const std::string reglages = "MotDePasseCompte=a\r\nMotDePasseAdministrateur=b\r\n";
    for (const std::string& suite : {std::string("Autre=c\n"), std::string("MotDePasseCompte=x\n"),
                                     std::string("\x01\xff"), std::string(TailleMaximaleEntree, 'z')}) {
        ReglagesDonnes r;
        EXPECT_FALSE(LireEntree(reglages + suite, r).has_value()) << suite.substr(0, 20);
        EXPECT_EQ(r.motDePasseCompte, "a");
        EXPECT_EQ(r.motDePasseAdministrateur, "b");
        EXPECT_TRUE(EntreeComplete(reglages + suite));
    }
    // Before both have come, every line is read and checked.
    ReglagesDonnes r;
    const std::optional<ErreurEntree> erreur = LireEntree("MotDePasseCompte=a\nAutre=c\nMotDePasseAdministrateur=b\n", r);
    ASSERT_TRUE(erreur.has_value());
    EXPECT_EQ(erreur->ligne, 2u);
}

TEST(LireEntree, JusquA64KioCEstAdmis)
{
    const std::string debut = "MotDePasseCompte=";
    ReglagesDonnes r;
    EXPECT_FALSE(LireEntree(debut + std::string(TailleMaximaleEntree - debut.size(), 'v'), r).has_value());
    ASSERT_TRUE(r.motDePasseCompte.has_value());
    EXPECT_EQ(r.motDePasseCompte->size(), TailleMaximaleEntree - debut.size());
}

// The wait for standard input that its writer keeps open. The reader thread may take the
// settings before the run starts waiting, and then notifies nobody: they must count all the same
// (a launcher that wrote both at once was kept 30 s, then refused with 1008).
struct CasAttente {
    const char* nom;
    std::string avant;   // taken by the reader before the wait
    std::string pendant; // taken during the wait, with a notification
    bool finie;          // the input's end came
    bool complete;
};

// The input shared with a reader thread, under a lock of the standard library's, as a platform's.
struct Partage {
    std::mutex verrou;
    std::condition_variable avance;
    LectureEntree lecture;

    bool Attendre(std::chrono::steady_clock::time_point echeance)
    {
        std::unique_lock<std::mutex> garde(verrou);
        return AttendreEntree(lecture, [&] { return avance.wait_until(garde, echeance) == std::cv_status::no_timeout; });
    }
};

TEST(AttendreEntree, CeQuiEstArriveAvantCompteAussi)
{
    const std::string deux = "MotDePasseAdministrateur=a\r\nMotDePasseCompte=b\r\n";
    const std::vector<CasAttente> cas = {
        {"les deux avant l'attente", deux, "", false, true},
        {"les deux pendant", "", deux, false, true},
        {"un avant, l'autre pendant", "MotDePasseAdministrateur=a\r\n", "MotDePasseCompte=b\r\n", false, true},
        {"la fin sans les deux", "MotDePasseCompte=b\r\n", "", true, false},
    };
    for (const CasAttente& c : cas) {
        SCOPED_TRACE(c.nom);
        Partage partage;
        c.avant.copy(partage.lecture.octets.data(), c.avant.size());
        partage.lecture.lus = c.avant.size();
        partage.lecture.finie = c.finie && c.pendant.empty();
        std::thread lecteur([&] {
            if (c.pendant.empty())
                return;
            const std::lock_guard<std::mutex> garde(partage.verrou);
            c.pendant.copy(partage.lecture.octets.data() + partage.lecture.lus, c.pendant.size());
            partage.lecture.lus += c.pendant.size();
            partage.avance.notify_one();
        });
        const auto debut = std::chrono::steady_clock::now();
        const bool complete = partage.Attendre(debut + std::chrono::seconds(20));
        lecteur.join();
        EXPECT_EQ(complete, c.complete);
        EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::seconds(10)) << "attendu jusqu'au délai";
    }
}

TEST(AttendreEntree, SansRienLeDelaiEstTenu)
{
    Partage partage;
    const std::string un = "MotDePasseCompte=b\r\n";
    un.copy(partage.lecture.octets.data(), un.size());
    partage.lecture.lus = un.size();
    const auto debut = std::chrono::steady_clock::now();
    EXPECT_FALSE(partage.Attendre(debut + std::chrono::milliseconds(300)));
    EXPECT_GE(std::chrono::steady_clock::now() - debut, std::chrono::milliseconds(300));
}

}  // namespace

namespace {

// The text as UTF-16LE with its byte-order mark, as Windows PowerShell 5.1 and Notepad write it.
std::string Utf16le(const std::u16string& texte)
{
    std::string octets = "\xFF\xFE";
    for (char16_t c : texte) {
        octets += static_cast<char>(c & 0xFF);
        octets += static_cast<char>(c >> 8);
    }
    return octets;
}

struct CasEncodage {
    const char* nom;
    std::string entree;
    std::optional<std::string> compte;  // what is read, when the input is taken
    std::string refus;                  // why not, otherwise
};

}  // namespace

// The encodings Windows writes are read; anything else is named and refused.
TEST(LireEntree, LesEncodagesDeWindows)
{
    const std::string admin = "MotDePasseAdministrateur=masterkey\r\n";
    const std::vector<CasEncodage> cas = {
        {"UTF-8", admin + "MotDePasseCompte=Gâteau été\r\n", "Gâteau été", ""},
        {"UTF-8 avec sa marque", "\xEF\xBB\xBF" + admin + "MotDePasseCompte=Gâteau été\r\n", "Gâteau été", ""},
        {"UTF-16LE avec sa marque", Utf16le(u"MotDePasseAdministrateur=masterkey\r\nMotDePasseCompte=Gâteau été 𝄞\r\n"),
         "Gâteau été 𝄞", ""},
        {"UTF-16LE sans fin de ligne", Utf16le(u"MotDePasseCompte=Gâteau\r\nMotDePasseAdministrateur=x"), "Gâteau", ""},
        {"UTF-16LE, moitié de paire seule", Utf16le(u"MotDePasseCompte=ab\r\nMotDePasseAdministrateur=a") + std::string("\x00\xD8", 2) +
             Utf16le(u"b").substr(2),
         std::nullopt, "2 : texte qui n'est pas de l'UTF-16"},
        {"UTF-16LE, seconde moitié seule", Utf16le(u"MotDePasseCompte=a") + std::string("\x00\xDC", 2), std::nullopt,
         "1 : texte qui n'est pas de l'UTF-16"},
        {"UTF-16LE coupé", Utf16le(u"MotDePasseCompte=a") + "b", std::nullopt, "1 : texte qui n'est pas de l'UTF-16"},
        {"UTF-16 gros-boutiste", "\xFE\xFF" + std::string("\0M", 2), std::nullopt,
         "1 : UTF-16 gros-boutiste : seuls l'UTF-8 et l'UTF-16LE sont lus"},
        // UTF-16LE without its mark reads as UTF-8 with NUL bytes.
        {"UTF-16LE sans marque", Utf16le(u"MotDePasseCompte=a").substr(2), std::nullopt, "1 : caractère NUL"},
        {"NUL dans l'UTF-8", admin + std::string("MotDePasseCompte=a\0b\r\n", 22), std::nullopt, "2 : caractère NUL"},
    };
    for (const CasEncodage& c : cas) {
        SCOPED_TRACE(c.nom);
        ReglagesDonnes r;
        const std::optional<ErreurEntree> erreur = LireEntree(c.entree, r);
        if (c.compte) {
            EXPECT_FALSE(erreur.has_value()) << erreur->raison;
            EXPECT_EQ(r.motDePasseCompte, c.compte);
        } else {
            ASSERT_TRUE(erreur.has_value());
            EXPECT_EQ(std::to_string(erreur->ligne) + " : " + erreur->raison, c.refus);
            EXPECT_FALSE(r.motDePasseCompte.has_value());
        }
    }
}

// The limit is on the bytes read, UTF-16LE's where the input is such: letters of three UTF-8
// bytes and two UTF-16 ones fit up to 64 KiB of UTF-16, not one unit more.
TEST(LireEntree, En64KioDUtf16LE)
{
    const std::u16string debut = u"MotDePasseCompte=";
    const size_t place = (TailleMaximaleEntree - 2) / 2 - debut.size();  // the units after the mark and the name
    ReglagesDonnes r;
    EXPECT_FALSE(LireEntree(Utf16le(debut + std::u16string(place, u'中')), r).has_value());
    ASSERT_TRUE(r.motDePasseCompte.has_value());
    EXPECT_EQ(r.motDePasseCompte->size(), place * 3);
    ReglagesDonnes trop;
    const std::optional<ErreurEntree> erreur = LireEntree(Utf16le(debut + std::u16string(place + 1, u'中')), trop);
    ASSERT_TRUE(erreur.has_value());
    EXPECT_EQ(erreur->raison, "plus de 64 Kio");
    EXPECT_FALSE(trop.motDePasseCompte.has_value());
}

// Read as it comes: UTF-16LE's whole lines are enough, a unit cut by the pipe is awaited.
TEST(EntreeComplete, EnUtf16LELesLignesEntieresComptent)
{
    const std::string tout = Utf16le(u"MotDePasseAdministrateur=masterkey\r\nMotDePasseCompte=Gâteau\r\n");
    EXPECT_TRUE(EntreeComplete(tout));
    EXPECT_FALSE(EntreeComplete(tout.substr(0, tout.size() - 1)));
    EXPECT_FALSE(EntreeSuffisante(tout.substr(0, tout.size() - 1), ReglagesAttendus::LesDeux));
    EXPECT_TRUE(EntreeSuffisante(Utf16le(u"Autre=x\r\n"), ReglagesAttendus::LesDeux));
}
