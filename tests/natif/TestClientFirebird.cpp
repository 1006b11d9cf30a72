// The installation's client library, wherever it can do the steps: gsec's and isql's steps through
// it, with the same lines and codes; where it cannot, why; its blocks, its status codes and the
// services' answer.
#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "provisioning/ClientFirebird.h"
#include "FaussePlateforme.h"
#include "provisioning/SansSurveillance.h"

namespace {

using Lisible = std::string;
// Shows a block as text: printable bytes as they are, the others as their decimal value in
// brackets, so [6]SYSDBA is a byte of 6 and then the name.
Lisible L(const std::string& bloc)
{
    return FaussePlateforme::Lisible(bloc);
}

// The service's answer to a display of these users, as 5.0.4 and 2.5.9 send it (measured).
std::string Reponse(const std::vector<std::string>& noms)
{
    // For each user, a byte 7, the name's length on two bytes, the name, then 19 bytes that are
    // the same for all. TALV takes 3 + 4 + 19 = 26 bytes.
    std::string corps;
    for (const std::string& nom : noms) {
        corps += '\x07';
        corps += static_cast<char>(nom.size());
        corps += '\0';
        corps += nom;
        // The length 19 is given because the bytes include zeros, at the first of which a plain
        // literal would be cut.
        corps += std::string("\x0a\x00\x00\x0b\x00\x00\x0c\x00\x00\x05\x00\x00\x00\x00\x06\x00\x00\x00\x00", 19);
    }
    // D, the body's length low byte first, the body, then 01: 30 bytes for TALV alone. The high
    // byte is fixed at 0, so the body must stay under 256 bytes; SYSDBA and TALV together make 54.
    return std::string("D") + static_cast<char>(corps.size()) + '\0' + corps + '\x01';
}

// The end of a call that raised no error. donnees is the services' raw answer, needed only where
// the step displays users.
FinOutil Reussi(const std::string& donnees = "")
{
    FinOutil fin;
    fin.client = ReponseClient{{}, donnees};
    return fin;
}

// The end of a call that failed: erreurs is the status vector the run draws its code from, mots
// the texts it repeats after "fbclient :".
FinOutil Echoue(std::vector<long> erreurs, std::vector<std::string> mots)
{
    FinOutil fin{1, std::move(mots)};
    fin.client = ReponseClient{std::move(erreurs), ""};
    return fin;
}

const std::string Refus = "Your user name and password are not defined. Ask your database administrator to set up a "
                          "Firebird login.";
// One refusal, read according to who logs in: for the administrator the run ends with 15, for the
// account being verified with 1010.
FinOutil Refuse()
{
    return Echoue({StatutFirebird::IdentificationRefusee}, {Refus});
}
// The duplicate key comes second of three statuses, so the run must search the whole vector: the
// first status alone does not tell that the user exists.
FinOutil EnDouble()
{
    return Echoue({335544754, StatutFirebird::CleEnDouble, 335545072},
                  {"An error occurred while attempting to add the user.",
                   "violation of PRIMARY or UNIQUE KEY constraint \"INTEG_5\" on table \"PLG$SRP\""});
}

// Printable bytes show as themselves: the settings' tags 87 and 123 as W and {, a length of 45 as -.
TEST(ClientFirebird, BlocsDAttacheEtDAction)
{
    // 28 introduces the user and 29 the password, each followed by a one-byte length: [6]SYSDBA,
    // then [3]a b, whose space needs no quoting.
    EXPECT_EQ(L(*BlocAttache(AppelClient::Genre::Service, "SYSDBA", "a b")), "[2][2][28][6]SYSDBA[29][3]a b");
    // A database's block starts with 1 where a service's starts with 2 and 2, and carries the
    // settings under another tag. "WireCrypt = Disabled" is 20 characters long, hence [20].
    EXPECT_EQ(L(*BlocAttache(AppelClient::Genre::Base, "TALV", "x", "WireCrypt = Disabled")),
              "[1][28][4]TALV[29][1]xW[20]WireCrypt = Disabled");
    EXPECT_EQ(L(*BlocAttache(AppelClient::Genre::Service, "TALV", "x", "AuthClient = Legacy_Auth")),
              "[2][2][28][4]TALV[29][1]x{[24]AuthClient = Legacy_Auth");
    // A block counts each value in one byte.
    EXPECT_TRUE(BlocAttache(AppelClient::Genre::Service, "SYSDBA", std::string(255, 'x')));
    // 256 does not fit in a byte, where it would become 0, so there is no block at all rather than
    // one that says a wrong length.
    EXPECT_FALSE(BlocAttache(AppelClient::Genre::Service, "SYSDBA", std::string(256, 'x')));

    // The first byte is the action: 4 adds, 6 modifies, 5 deletes, 7 displays. The 7 before the
    // name is a tag, not an action.
    EXPECT_EQ(L(*BlocAction(OperationGsec::Ajout, "TALV", "mdp")), "[4][7][4][0]TALV[8][3][0]mdp");
    EXPECT_EQ(L(*BlocAction(OperationGsec::Modification, "TALV", "mdp")), "[6][7][4][0]TALV[8][3][0]mdp");
    // Deleting and displaying take no password: the one given is left out of the block.
    EXPECT_EQ(L(*BlocAction(OperationGsec::Suppression, "TALV", "mdp")), "[5][7][4][0]TALV");
    EXPECT_EQ(L(*BlocAction(OperationGsec::Verification, "TALV", "mdp")), "[7][7][4][0]TALV");
    // Two bytes of length, low first.
    EXPECT_EQ(BlocAction(OperationGsec::Ajout, "TALV", std::string(300, 'p'))->substr(8, 3), std::string("\x08\x2c\x01", 3));
}

// The status vectors measured on 5.0.4, 2.5.9 and 2.1.7, through the services API and SQL.
TEST(ClientFirebird, StatutsEnCodes)
{
    struct Cas {
        OperationGsec operation;
        std::vector<long> erreurs;
        unsigned long code;
    };
    // The code depends on the operation as well as on the status: 335544753, user not found, gives
    // 20 on a modification, 23 on a deletion and 1 on a display. These are the exit codes the
    // tools' route uses, so both routes can be told in the same lines.
    const Cas cas[] = {
        {OperationGsec::Ajout, {}, 0},
        {OperationGsec::Ajout, {335544472}, 15},
        {OperationGsec::Ajout, {335544754, 335544665, 335545072}, 19},  // services, 5.0
        {OperationGsec::Ajout, {335544754, 335544665, 335544382}, 19},  // services, 2.5
        {OperationGsec::Ajout, {336723987, 335544665, 335545072}, 19},  // SQL on Legacy_UserManager
        {OperationGsec::Ajout, {335545165}, 1},                        // no such user manager
        {OperationGsec::Modification, {335544753}, 20},
        {OperationGsec::Modification, {336723990}, 20},
        {OperationGsec::Suppression, {335544753}, 23},
        {OperationGsec::Suppression, {336723990}, 23},
        {OperationGsec::Suppression, {335544472}, 15},
        {OperationGsec::Verification, {335544753}, 1},
        {OperationGsec::Verification, {335544721, 335544722}, 1},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(CodeClient(c.operation, ReponseClient{c.erreurs, ""}), c.code) << c.erreurs.front();
}

TEST(ClientFirebird, ReponseDesServices)
{
    EXPECT_EQ(UtilisateursDeLaReponse(Reponse({"TALV"})), std::vector<std::string>{"TALV"});
    EXPECT_EQ(UtilisateursDeLaReponse(Reponse({"SYSDBA", "TALV"})), (std::vector<std::string>{"SYSDBA", "TALV"}));
    // A body of length zero is a complete answer that names nobody: an empty list, not the absence
    // of a value. Mixing them up would turn an answer that was not understood into proof that a
    // user is gone.
    EXPECT_EQ(UtilisateursDeLaReponse(std::string("D\0\0\x01", 4)), std::vector<std::string>{});
    // Cut short, or not a display's answer: nothing is read.
    const std::string un = Reponse({"TALV"});
    // Ten bytes of the 30, while the header still announces a body of 26.
    EXPECT_FALSE(UtilisateursDeLaReponse(un.substr(0, 10)));
    // Only the first byte is changed: an answer that does not start with D is not read, even if
    // the rest is right.
    EXPECT_FALSE(UtilisateursDeLaReponse("\x3e" + un.substr(1)));
    EXPECT_FALSE(UtilisateursDeLaReponse(""));
    // A name that says it runs past the block.
    std::string long_ = un;
    // Position 4 is the low byte of the name's length, after D, the body's two length bytes and
    // the tag 7. It says 100 where the whole body has 26 bytes.
    long_[4] = 100;
    EXPECT_FALSE(UtilisateursDeLaReponse(long_));
}

TEST(ClientFirebird, FichierDeLaBibliotheque)
{
    Journal journal;
    FaussePlateforme p(journal);
    // The security file's name tells the layout: with security.fdb and security2.fdb the library
    // is in bin, with the later ones at the installation's root.
    EXPECT_EQ(CheminClient(p, "C:\\FB", "security2.fdb"), "C:\\FB\\bin\\fbclient.dll");
    EXPECT_EQ(CheminClient(p, "C:\\FB", "security.fdb"), "C:\\FB\\bin\\fbclient.dll");
    // A folder given with its final backslash must not get a second one.
    EXPECT_EQ(CheminClient(p, "C:\\FB\\", "security5.fdb"), "C:\\FB\\fbclient.dll");
    // From here on the program is a 32-bit one, which can only load a 32-bit library: the copy
    // under WOW64 is taken when it is there.
    p.trenteDeuxBits = true;
    p.bibliotheques["C:\\FB\\WOW64\\fbclient.dll"] = EnTetePE(0x14C);
    EXPECT_EQ(CheminClient(p, "C:\\FB", "security5.fdb"), "C:\\FB\\WOW64\\fbclient.dll");
    // A 32-bit installation has none there: its root's is its own.
    p.bibliotheques.clear();
    EXPECT_EQ(CheminClient(p, "C:\\FB", "security5.fdb"), "C:\\FB\\fbclient.dll");
}

TEST(ClientFirebird, LaLargeurDeLImage)
{
    struct Cas {
        const char* nom;
        std::string debut;
        std::optional<unsigned> bits;
    };
    // A valid image, but for ARM64: neither of the two widths this program is built in, so no
    // width is given.
    std::string arm = EnTetePE(0xAA64);
    std::string horsDuDebut = EnTetePE(0x8664);
    // The four bytes at 0x3C say where the PE header starts. This value sends the reader beyond
    // the string, which must be noticed before anything is read there.
    horsDuDebut[0x3C] = static_cast<char>(0xFC);  // past the bytes read
    std::string sansSignature = EnTetePE(0x8664);
    // 0x81 falls inside the PE signature: the MZ mark and the header's place are right, the
    // signature alone is wrong.
    sansSignature[0x81] = 'X';
    // "trop_court" keeps 0x3F bytes, one less than needed to hold the header's place, which takes
    // 0x3C to 0x3F. "texte" is long enough and fails on its first two letters instead.
    const Cas cas[] = {
        {"x86", EnTetePE(0x14C), 32},
        {"x64", EnTetePE(0x8664), 64},
        {"arm64", arm, std::nullopt},
        {"pas_mz", "ZM" + EnTetePE(0x8664).substr(2), std::nullopt},
        {"en_tete_hors_du_debut", horsDuDebut, std::nullopt},
        {"sans_signature_pe", sansSignature, std::nullopt},
        {"trop_court", EnTetePE(0x8664).substr(0, 0x3F), std::nullopt},
        {"vide", "", std::nullopt},
        {"texte", "Ceci n'est pas une DLL, mais un texte assez long pour en avoir la taille............", std::nullopt},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(BitsDeLImage(c.debut), c.bits) << c.nom;
}

// The call's blocks, holding the passwords, are wiped once it has started.
TEST(ClientFirebird, BlocsEffacesApresLAppel)
{
    Journal journal;
    FaussePlateforme p(journal);
    FauxSuivi suivi(journal);
    ConduiteSansSurveillance conduite(p, false);
    Execution e(p, conduite, suivi, AucunReglageDonne());
    AppelClient appel;
    appel.attache = *BlocAttache(AppelClient::Genre::Service, "SYSDBA", "motdepasse-administrateur");
    appel.action = *BlocAction(OperationGsec::Ajout, "TALV", "motdepasse-du-compte");
    appel.instruction = "ALTER USER TALV PASSWORD 'motdepasse-du-compte'";
    // Pointers to the call's own strings, not copies: what is checked afterwards is the memory
    // that held the passwords.
    const std::string* blocs[] = {&appel.attache, &appel.action, &appel.instruction};
    // Addresses and sizes are noted before the call, because the strings are empty after it and no
    // longer say how many bytes to look at.
    std::vector<std::pair<const char*, size_t>> octets;
    for (const std::string* bloc : blocs)
        octets.emplace_back(bloc->data(), bloc->size());
    // No ending is queued, so the call gives no answer. The wiping must not depend on its success.
    EXPECT_FALSE(Appeler(e, appel, Nature::Changement));
    ASSERT_EQ(p.appels.size(), 1u);
    // The fake platform kept its own copy, and the password is whole in it: the blocks were wiped
    // after the call received them, not before.
    EXPECT_NE(p.appels[0].attache.find("motdepasse-administrateur"), std::string::npos);
    for (size_t i = 0; i < octets.size(); ++i) {
        EXPECT_TRUE(blocs[i]->empty());
        // Reads the old buffers through the noted addresses. This holds as long as the strings are
        // alive and keep their buffers, so the wiping has to overwrite the bytes in place and then
        // empty the string, without giving the memory back.
        EXPECT_TRUE(std::all_of(octets[i].first, octets[i].first + octets[i].second, [](char c) { return c == 0; }));
    }
}

// One run, by operation, with its final code and the events that show the route it took.
struct Cas {
    const char* nom;
    enum class Operation { Creation, Verification, Suppression } operation;
    std::function<void(FaussePlateforme&)> preparer;
    unsigned long code;
    // Calls and lines that must come, in this order, among the run's others.
    std::vector<std::string> suite;
};

// Names the case in a failure's message, in place of its bytes.
void PrintTo(const Cas& cas, std::ostream* os)
{
    *os << cas.nom;
}

// How the fake writes a call to the services: the address, then the attachment's block, then the
// action if there is one.
const std::string Service = "appeler localhost/3050:service_mgr | ";
// What each attachment says of itself: the methods the server accepts, never Win_Sspi (without a
// firebird.conf nor gsec's version, 3.0's and 4.0's defaults), and the encrypted wire it
// requires; with old clients admitted, the methods stronger than Legacy_Auth.
const std::string ReglagesParDefaut = "{-AuthClient = Srp256, Srp[10]WireCrypt = Required";
// "AuthClient = Srp256, Srp" has 24 characters, shown as [24]. The default settings add a line
// feed and "WireCrypt = Required": 24 + 1 + 20 = 45, which is printable and shows as a hyphen.
const std::string ReglagesAnciens = "{[24]AuthClient = Srp256, Srp";
// The administrator's attachment, from which the expected calls for adding, modifying, deleting
// and checking a deletion are built.
const std::string Admin = Service + "[2][2][28][6]SYSDBA[29][9]masterkey" + ReglagesParDefaut;
// The same service reached as TALV, with the account's own password: that the server lets it in is
// the first half of the proof of login.
const std::string Compte = Service + "[2][2][28][4]TALV[29][7]SECRETS" + ReglagesParDefaut;
const std::string Ajout = Admin + " | action [4][7][4][0]TALV[8][7][0]SECRETS";
// Differs from the addition by one byte, 6 in place of 4: the services take the new password in
// the same form.
const std::string Modification = Admin + " | action [6][7][4][0]TALV[8][7][0]SECRETS";
// The second half of the proof: TALV asks for its own entry, and the answer must name it. The
// action carries no password, already given in the attachment.
const std::string PreuveCompte = Compte + " | action [7][7][4][0]TALV | utilisateurs";
// With old clients admitted, the administrator's attachment no longer requires encryption, but
// still offers only the two Srp methods.
const std::string AjoutAnciens =
    Service + "[2][2][28][6]SYSDBA[29][9]masterkey" + ReglagesAnciens + " | action [4][7][4][0]TALV[8][7][0]SECRETS";
const std::string PreuveCompteAnciens =
    Service + "[2][2][28][4]TALV[29][7]SECRETS" + ReglagesAnciens + " | action [7][7][4][0]TALV | utilisateurs";
// Logs in as a client older than Firebird 3 would, by Legacy_Auth alone and without encryption.
// There is no action after it: being let in or refused is the whole answer.
const std::string Ancien = Service + "[2][2][28][4]TALV[29][7]SECRETS{-AuthClient = Legacy_Auth[10]WireCrypt = Disabled";
const std::string Bibliotheque = ">   -- Bibliothèque cliente : C:\\FB\\fbclient.dll";
// Also the mark by which the test tells that a run took the library's route, so it must be said on
// that route only.
const std::string ParBibliotheque = ">   -- Elle fait chaque étape : aucun mot de passe sur une ligne de commande";
// The library's path, then the installation's root, which for a 2.x installation is not the folder
// the library is in.
const std::string Charger = "charger C:\\FB\\fbclient.dll racine C:\\FB";
// An attachment to a database, for the steps done by SQL: the alias employee, the administrator,
// and the settings under W, the tag databases use.
const std::string Base = "appeler localhost/3050:employee | [1][28][6]SYSDBA[29][9]masterkeyW[24]AuthClient = Srp256, Srp | ";
// For 2.5 the example database is named by its full path on the server, not by the alias, and
// Legacy_Auth is the only method offered.
const std::string Base25 = "appeler localhost/3050:C:\\FB\\examples\\empbuild\\employee.fdb | "
                           "[1][28][6]SYSDBA[29][9]masterkeyW[24]AuthClient = Legacy_Auth | ";
const std::string GsecAbsent = ">   -- gsec.exe est absent de l'installation : rien n'est lancé";
const std::string Interrompue1004 = "> Configuration interrompue : la commande n'a pas pu être lancée (code 1004)";
// gsec's addition, then its display as TALV with TALV's row: created and logs in.
const std::deque<FinOutil> GsecCreeEtConnecte = {{0, {}}, {0, {"TALV 0 0"}}};
// What the library's route avoids: here the account's password is on the command line, and the
// administrator's in the environment.
const std::string LancerAjout = "lancer C:\\FB\\gsec.exe | -DATABASE \"localhost:C:\\FB\\security3.fdb\" -user SYSDBA -add TALV -pw "
                                "SECRETS | ISC_PASSWORD=masterkey";

// The installation's own library, of this program's width (64 bits).
void AvecBibliotheque(FaussePlateforme& p)
{
    p.bibliotheques["C:\\FB\\fbclient.dll"] = EnTetePE(0x8664);
}
// With both tools absent, a step that turned to one of them would stop the run: a case that ends
// well shows the library did everything.
void SansOutils(FaussePlateforme& p)
{
    AvecBibliotheque(p);
    p.absents = {"C:\\FB\\gsec.exe", "C:\\FB\\isql.exe"};
}
// A 2.x installation with its library in bin, gsec of this version where it has one.
void Firebird2(FaussePlateforme& p, std::optional<VersionProgramme> version = std::nullopt)
{
    // Takes the place of the security3.fdb set by the test: the file's name is what makes the run
    // treat the installation as a 2.x one.
    p.fichiers = {"C:\\FB\\security2.fdb"};
    p.bibliotheques["C:\\FB\\bin\\fbclient.dll"] = EnTetePE(0x8664);
    // Left empty, the exact version is unknown. Only a version known to be 2.5 opens the way by
    // SQL for a password with a space.
    p.version = version;
}
// A configuration that admits both Legacy_Auth and Legacy_UserManager, which adds the old clients'
// steps to the run after the usual ones.
void Anciens(FaussePlateforme& p)
{
    p.textes["C:\\FB\\firebird.conf"] =
        "AuthServer = Srp256, Srp, Legacy_Auth\nWireCrypt = Enabled\nUserManager = Srp, Legacy_UserManager\n";
}

// fins holds the answers in the order of the calls, and only calls use them up, not the library's
// loading. Changing the number of calls in a run therefore shifts every answer after it, and the
// case's fins must follow.
std::vector<Cas> Tous()
{
    using O = Cas::Operation;
    return {
        {"creation", O::Creation,
         [](FaussePlateforme& p) { SansOutils(p); p.fins = {Reussi(), Reussi(Reponse({"TALV"}))}; }, 0,
         {"> Connexion au serveur Firebird", Bibliotheque, Charger, ParBibliotheque,
          ">   -- Le serveur Firebird répond sur le port 3050", Ajout, ">   -- Commande exécutée",
          "> Fin de la configuration", ">   -- L'utilisateur TALV a été créé", PreuveCompte,
          ">   -- L'utilisateur TALV se connecte avec le mot de passe prévu",
          "> Configuration terminée : l'utilisateur TALV se connecte (code 0)"}},
        // TALV there with another password: the question, then the services' modification.
        {"remplacement", O::Creation,
         [](FaussePlateforme& p) {
             SansOutils(p);
             // The addition finds TALV there (19), TALV's login with the planned password is
             // refused, the modification succeeds, and a second display proves the new password.
             p.fins = {EnDouble(), Refuse(), Reussi(), Reussi(Reponse({"TALV"}))};
         },
         0,
         {Ajout, ">   -- L'utilisateur TALV n'a pas été ajouté, il existe peut-être déjà (code 19)",
          ">   fbclient : violation of PRIMARY or UNIQUE KEY constraint \"INTEG_5\" on table \"PLG$SRP\"", PreuveCompte,
          "> Remplacement du mot de passe de l'utilisateur TALV", Modification,
          ">   -- Le mot de passe de l'utilisateur TALV a été remplacé", PreuveCompte,
          ">   -- L'utilisateur TALV se connecte avec le mot de passe prévu"}},
        {"administrateur_refuse", O::Creation, [](FaussePlateforme& p) { SansOutils(p); p.fins = {Refuse()}; }, 15,
         {Ajout, ">   -- Identification refusée (code 15)", ">   fbclient : " + Refus}},
        {"serveur_arrete_entre_temps", O::Creation,
         [](FaussePlateforme& p) {
             SansOutils(p);
             // The port answered at the start, then the first call cannot reach the server. As
             // this call is the addition, nothing was done before it, and the run ends with 1012
             // rather than the plain failure 1.
             p.fins = {Echoue({335544721, 335544722}, {"Unable to complete network request to host \"localhost\".",
                                                        "Failed to establish a connection."})};
         },
         1012,
         {Ajout, ">   -- Le serveur Firebird ne répond plus : rien n'a été changé",
          ">   fbclient : Unable to complete network request to host \"localhost\"."}},
        // Logged in, but its own display does not name it: nothing is proven.
        {"verifier_sans_sa_ligne", O::Verification,
         [](FaussePlateforme& p) { SansOutils(p); p.fins = {Reussi(Reponse({}))}; }, 1,
         {PreuveCompte, ">   -- La vérification n'a pas pu être faite : la commande a échoué (code 1)"}},
        {"verifier_refuse", O::Verification, [](FaussePlateforme& p) { SansOutils(p); p.fins = {Refuse()}; }, 1010,
         {PreuveCompte,
          ">   -- L'utilisateur TALV ne se connecte pas avec le mot de passe prévu : il n'existe pas, ou il en a un autre",
          "> Vérification terminée : l'utilisateur TALV ne se connecte pas avec le mot de passe prévu (code 1010)"}},
        {"supprimer", O::Suppression,
         [](FaussePlateforme& p) { SansOutils(p); p.fins = {Reussi(), Reussi(Reponse({}))}; }, 0,
         {Admin + " | action [5][7][4][0]TALV", ">   -- L'utilisateur TALV a été supprimé",
          Admin + " | action [7][7][4][0]TALV | utilisateurs",
          ">   -- L'utilisateur TALV n'est plus dans le fichier sécurité"}},
        {"supprimer_encore_liste", O::Suppression,
         [](FaussePlateforme& p) { SansOutils(p); p.fins = {Reussi(), Reussi(Reponse({"TALV"}))}; }, 23,
         {">   -- L'utilisateur TALV est encore dans le fichier sécurité"}},
        {"supprimer_absent", O::Suppression,
         [](FaussePlateforme& p) {
             SansOutils(p);
             // For a deletion 335544753 reads as 23, user not found. The display that follows does
             // not name TALV, so the wanted state is reached and the run ends with 0.
             p.fins = {Echoue({335544753}, {"The user name specified was not found in the security database"}),
                       Reussi(Reponse({}))};
         },
         0, {">   -- L'utilisateur TALV n'existe pas : rien à changer", ">   -- L'utilisateur TALV n'est plus dans le fichier sécurité"}},
        // Old clients: their login with their settings, the account made in Legacy_UserManager by
        // SQL, no example database needed for the proofs.
        {"anciens_clients", O::Creation,
         [](FaussePlateforme& p) {
             SansOutils(p);
             Anciens(p);
             // Six calls: the addition, its proof, the old clients' login, refused, CREATE USER in
             // Legacy_UserManager, that login again, accepted, and last the administrator's own
             // login as an old client, refused. This last refusal leaves the run's code at 0.
             p.fins = {Reussi(), Reussi(Reponse({"TALV"})), Refuse(), Reussi(), Reussi(), Refuse()};
         },
         0,
         {ParBibliotheque, AjoutAnciens, PreuveCompteAnciens, Ancien,
          "> Création de l'utilisateur TALV dans Legacy_UserManager, pour les clients antérieurs à Firebird 3",
          Base + "CREATE USER TALV PASSWORD 'SECRETS' USING PLUGIN Legacy_UserManager",
          ">   -- L'utilisateur TALV a été créé dans Legacy_UserManager", Ancien,
          ">   -- L'utilisateur TALV se connecte aussi depuis les clients antérieurs à Firebird 3",
          Service + "[2][2][28][6]SYSDBA[29][9]masterkey{-AuthClient = Legacy_Auth[10]WireCrypt = Disabled"}},
        {"anciens_clients_sans_employee", O::Creation,
         [](FaussePlateforme& p) {
             SansOutils(p);
             Anciens(p);
             // The first three answers are those of the case above. The fourth is the attachment
             // to employee, which fails on opening the file: 1013, told apart from an ordinary SQL
             // failure.
             p.fins = {Reussi(), Reussi(Reponse({"TALV"})), Refuse(),
                       Echoue({335544344, 335544734}, {"I/O error during \"open\" operation for file \"employee\""})};
         },
         1013,
         {">   -- La base d'exemple employee de Firebird est absente : rien n'est changé",
          ">   -- La bibliothèque cliente s'y connecte pour gérer l'utilisateur TALV dans Legacy_UserManager",
          ">   -- Réinstallez-la avec les outils de développement et d'administration de Firebird",
          ">   -- Ou faites pointer l'alias employee de databases.conf vers une base existante, puis relancez",
          "> Configuration interrompue : la base d'exemple employee de Firebird est absente (code 1013)"}},
        // The tools there too: the library all the same, no process started.
        {"outils_presents", O::Creation,
         [](FaussePlateforme& p) { AvecBibliotheque(p); p.fins = {Reussi(), Reussi(Reponse({"TALV"}))}; }, 0,
         {"> Connexion au serveur Firebird", Bibliotheque, Charger, ParBibliotheque,
          ">   -- Le serveur Firebird répond sur le port 3050", Ajout, PreuveCompte,
          "> Configuration terminée : l'utilisateur TALV se connecte (code 0)"}},
        // Where it cannot serve, gsec.exe and isql.exe, each reason said.
        {"bibliotheque_absente", O::Creation, [](FaussePlateforme& p) { p.fins = GsecCreeEtConnecte; }, 0,
         {"> Connexion au serveur Firebird", Bibliotheque,
          ">   -- Elle est absente : gsec.exe et isql.exe font les étapes",
          ">   -- Le serveur Firebird répond sur le port 3050", LancerAjout}},
        {"autre_largeur", O::Creation,
         [](FaussePlateforme& p) {
             // A 32-bit image for a 64-bit program. The width is read from the file's first bytes,
             // so the library is set aside without being loaded, and the operator is pointed to
             // the package's other program.
             p.bibliotheques["C:\\FB\\fbclient.dll"] = EnTetePE(0x14C);
             p.fins = GsecCreeEtConnecte;
         },
         0,
         {Bibliotheque, ">   -- Elle est en 32 bits, ce programme en 64 : gsec.exe et isql.exe font les étapes",
          ">   -- Prenez 32bits\\CreationTALV.exe du paquet : il s'en sert, sans mot de passe en ligne de commande",
          LancerAjout}},
        // The 32-bit program on a 64-bit installation without WOW64: the root's is 64-bit.
        {"autre_largeur_32_bits", O::Creation,
         [](FaussePlateforme& p) {
             AvecBibliotheque(p);
             // The library under WOW64 is looked for first. As there is none, the root's is
             // examined, and found to be of the other width.
             p.trenteDeuxBits = true;
             p.fins = GsecCreeEtConnecte;
         },
         0,
         {Bibliotheque, ">   -- Elle est en 64 bits, ce programme en 32 : gsec.exe et isql.exe font les étapes",
          ">   -- Prenez 64bits\\CreationTALV.exe du paquet : il s'en sert, sans mot de passe en ligne de commande",
          LancerAjout}},
        {"illisible", O::Creation,
         [](FaussePlateforme& p) {
             // No width can be read from these bytes, which is said as unreadable and not as a
             // wrong width: the other program of the package would not help.
             p.bibliotheques["C:\\FB\\fbclient.dll"] = "pas une image";
             p.fins = GsecCreeEtConnecte;
         },
         0, {Bibliotheque, ">   -- Elle est illisible : gsec.exe et isql.exe font les étapes", LancerAjout}},
        {"ne_se_charge_pas", O::Creation,
         [](FaussePlateforme& p) {
             AvecBibliotheque(p);
             // The width is right, so the loading is tried, and it is Windows that refuses. Its
             // reason is repeated to the operator, and the run goes on with the tools.
             p.erreurClient = "Le module spécifié est introuvable.";
             p.fins = GsecCreeEtConnecte;
         },
         0,
         {Bibliotheque, Charger,
          ">   -- Elle ne se charge pas, gsec.exe et isql.exe font les étapes : Le module spécifié est introuvable.",
          LancerAjout}},
        // Neither route: nothing launched.
        {"ne_se_charge_pas_sans_outils", O::Creation,
         [](FaussePlateforme& p) {
             SansOutils(p);
             // The load fails and the tools are absent as well: the run stops with 1004 on
             // gsec.exe's absence, having sent nothing.
             p.erreurClient = "Le module spécifié est introuvable.";
         },
         1004, {Charger, GsecAbsent, Interrompue1004}},
        {"ni_bibliotheque_ni_outils", O::Creation,
         [](FaussePlateforme& p) { p.absents = {"C:\\FB\\gsec.exe", "C:\\FB\\isql.exe"}; }, 1004,
         {">   -- Elle est absente : gsec.exe et isql.exe font les étapes", GsecAbsent, Interrompue1004}},
        // isql.exe absent on the tools' route: the legacy step cannot be made.
        {"sans_isql", O::Suppression,
         [](FaussePlateforme& p) {
             // Only gsec.exe is there. It does its part first, so the deletion has been launched
             // by the time the step that needs isql.exe stops the run with 1004.
             p.absents = {"C:\\FB\\isql.exe"};
             Anciens(p);
             p.fins = {{0, {}}, {0, {}}};
         },
         1004,
         {"lancer C:\\FB\\gsec.exe | -DATABASE \"localhost:C:\\FB\\security3.fdb\" -user SYSDBA -delete TALV | "
          "ISC_PASSWORD=masterkey",
          "> Suppression de l'utilisateur TALV dans Legacy_UserManager",
          ">   -- isql.exe est absent de l'installation : rien n'est lancé",
          "> Suppression interrompue : la commande n'a pas pu être lancée (code 1004)"}},
        // A 2.x server's services cut a password at its space, as its gsec does, and 2.1 has no
        // CREATE USER: refused before.
        {"espace_firebird21", O::Creation,
         [](FaussePlateforme& p) {
             Firebird2(p, VersionProgramme{2, 1});
             // No ending is queued because none should be needed: the library is loaded, then the
             // password is refused before the first call.
             p.reglages["MotDePasseCompte"] = "AB CD";
         },
         CodeValeurRefusee,
         {"charger C:\\FB\\bin\\fbclient.dll racine C:\\FB", ">   -- Mot de passe prévu inutilisable : rien n'est lancé",
          "> Configuration interrompue : une valeur est inutilisable (code 1009)"}},
        // 2.5's SQL keeps it whole: each change a statement on the example database, where its
        // installer puts it; the proof through the services, with the whole password.
        {"espace_firebird25", O::Creation,
         [](FaussePlateforme& p) {
             Firebird2(p, VersionProgramme{2, 5});
             // A space, and a quote as well. In SQL the quote is doubled, 'AB C''D'; in the
             // attachment the password goes as it is, six bytes after [6].
             p.reglages["MotDePasseCompte"] = "AB C'D";
             // The statement fails on the duplicate key, here behind another first status than the
             // services give, and still reads as 19. Then come the refused login, ALTER USER, and
             // the proof.
             p.fins = {Echoue({336723987, StatutFirebird::CleEnDouble}, {"add record error"}), Refuse(), Reussi(),
                       Reussi(Reponse({"TALV"}))};
         },
         0,
         {">   -- Le mot de passe prévu contient un espace : CREATE USER le garde entier, sur la base d'exemple",
          Base25 + "CREATE USER TALV PASSWORD 'AB C''D'",
          ">   -- L'utilisateur TALV n'a pas été ajouté, il existe peut-être déjà (code 19)",
          Service + "[2][2][28][4]TALV[29][6]AB C'D{[24]AuthClient = Legacy_Auth | action [7][7][4][0]TALV | utilisateurs",
          "> Remplacement du mot de passe de l'utilisateur TALV",
          ">   -- Le mot de passe prévu contient un espace : ALTER USER le garde entier, sur la base d'exemple",
          Base25 + "ALTER USER TALV PASSWORD 'AB C''D'", ">   -- Le mot de passe de l'utilisateur TALV a été remplacé",
          ">   -- L'utilisateur TALV se connecte avec le mot de passe prévu"}},
        {"espace_firebird25_sans_base_exemple", O::Creation,
         [](FaussePlateforme& p) {
             Firebird2(p, VersionProgramme{2, 5});
             // SQL would keep the password whole, but has no database to run on. The run refuses
             // the value (1009) rather than send it to the services, which would cut it.
             p.absents = {"C:\\FB\\examples\\empbuild\\employee.fdb"};
             p.reglages["MotDePasseCompte"] = "AB CD";
         },
         CodeValeurRefusee,
         {">   -- Mot de passe prévu inutilisable : rien n'est lancé",
          ">   -- Il contient un espace, que gsec de Firebird 1.5 à 2.5 ne transmet pas : choisissez-en un sans espace",
          ">   -- Firebird 2.5 le garde entier par SQL, sur sa base d'exemple, absente :",
          ">   -- C:\\FB\\examples\\empbuild\\employee.fdb",
          "> Configuration interrompue : une valeur est inutilisable (code 1009)"}},
        // Its services keep a longer password's first 8 bytes only, and say nothing: the run does,
        // once, and proves the whole password.
        {"huit_octets_firebird2", O::Creation,
         [](FaussePlateforme& p) {
             Firebird2(p);
             // Nine letters, one more than such a server reads. They are all sent, as [9][0]
             // shows, and the login is tried with all nine too.
             p.reglages["MotDePasseCompte"] = "NEUFOCTET";
             p.fins = {Reussi(), Reussi(Reponse({"TALV"}))};
         },
         0,
         {"> Exécution de la commande de création de l'utilisateur TALV",
          ">   -- Un serveur Firebird 2 ne lit que les 8 premiers caractères du mot de passe prévu",
          Service + "[2][2][28][6]SYSDBA[29][9]masterkey{[24]AuthClient = Legacy_Auth | action "
                    "[4][7][4][0]TALV[8][9][0]NEUFOCTET",
          ">   -- L'utilisateur TALV a été créé",
          Service + "[2][2][28][4]TALV[29][9]NEUFOCTET{[24]AuthClient = Legacy_Auth | action [7][7][4][0]TALV | "
                    "utilisateurs"}},
        // A 2.x client hashes a login's password in UTF-8, from the code page's bytes it is given:
        // the services get the UTF-8 bytes, which a 2.x application's login then matches.
        {"accents_firebird2", O::Creation,
         [](FaussePlateforme& p) {
             Firebird2(p);
             // Makes the code page Latin-1, where â is the single byte 226 and é is 233. In UTF-8
             // they are 195 162 and 195 169, so Gâté26 counts 8 bytes in the action and 6 in the
             // attachment.
             p.ansiLatin1 = true;
             p.reglages["MotDePasseCompte"] = "Gâté26";
             p.fins = {Reussi(), Reussi(Reponse({"TALV"}))};
         },
         0,
         {Service + "[2][2][28][6]SYSDBA[29][9]masterkey{[24]AuthClient = Legacy_Auth | action "
                    "[4][7][4][0]TALV[8][8][0]G[195][162]t[195][169]26",
          Service + "[2][2][28][4]TALV[29][6]G[226]t[233]26{[24]AuthClient = Legacy_Auth | action [7][7][4][0]TALV | "
                    "utilisateurs"}},
        // From 3.0 on, the code page's bytes, both.
        {"accents_firebird3", O::Creation,
         [](FaussePlateforme& p) {
             SansOutils(p);
             p.ansiLatin1 = true;
             p.reglages["MotDePasseCompte"] = "Gâté26";
             // Both blocks count six bytes here: the conversion to UTF-8 belongs to the 2.x
             // servers alone.
             p.fins = {Reussi(), Reussi(Reponse({"TALV"}))};
         },
         0,
         {Admin + " | action [4][7][4][0]TALV[8][6][0]G[226]t[233]26",
          Service + "[2][2][28][4]TALV[29][6]G[226]t[233]26" + ReglagesParDefaut +
              " | action [7][7][4][0]TALV | utilisateurs"}},
        // Its server refuses the 5.0 client: gsec, whatever the library.
        {"firebird15", O::Creation,
         [](FaussePlateforme& p) {
             p.fichiers = {"C:\\FB\\security.fdb"};
             // Present and of the right width, to show that it is set aside because of the
             // server's generation and not for want of a library.
             p.bibliotheques["C:\\FB\\bin\\fbclient.dll"] = EnTetePE(0x8664);
         },
         CodeOutilSansFin,
         {"> Connexion au serveur Firebird", OutilsFirebird15, ">   -- Le serveur Firebird répond sur le port 3050",
          "lancer C:\\FB\\bin\\gsec.exe | -DATABASE \"localhost:C:\\FB\\security.fdb\" -user SYSDBA -add TALV -pw "
          "SECRETS | ISC_PASSWORD=masterkey"}},
        {"firebird15_sans_gsec", O::Creation,
         [](FaussePlateforme& p) {
             p.fichiers = {"C:\\FB\\security.fdb"};
             p.bibliotheques["C:\\FB\\bin\\fbclient.dll"] = EnTetePE(0x8664);
             // With the library ruled out there is no second route, so gsec.exe's absence ends the
             // run with 1004 before any launch.
             p.absents = {"C:\\FB\\bin\\gsec.exe"};
         },
         1004,
         {"> Connexion au serveur Firebird", OutilsFirebird15, GsecAbsent,
          ">   -- Réinstallez les outils d'administration de Firebird", Interrompue1004}},
    };
}

class Voie : public ::testing::TestWithParam<Cas> {};

// Runs each case through the entry point for its operation, then checks the code, the order of
// events, that one route served throughout, and that no password was said.
TEST_P(Voie, MemesEtapesMemesCodes)
{
    const Cas& cas = GetParam();
    Journal journal;
    FaussePlateforme p(journal);
    FauxSuivi suivi(journal);
    // The usual passwords come first and preparer last, so a case can replace a password, the
    // security file or any other part of the installation.
    p.reglages = {{"MotDePasseAdministrateur", "masterkey"}, {"MotDePasseCompte", "SECRETS"}};
    p.Installer("C:\\FB");
    p.fichiers = {"C:\\FB\\security3.fdb"};
    cas.preparer(p);
    unsigned long code = 0;
    switch (cas.operation) {
    // The last argument accepts in advance that an existing password be replaced: there is no
    // operator here to ask.
    case Cas::Operation::Creation: code = ConfigurationSansSurveillance(p, suivi, true); break;
    case Cas::Operation::Verification: code = VerificationSansSurveillance(p, suivi); break;
    case Cas::Operation::Suppression: code = SuppressionSansSurveillance(p, suivi); break;
    }
    EXPECT_EQ(code, cas.code);
    // The search starts again just after the last event found, which is what makes the order count
    // and a repeated event need two occurrences.
    auto suivant = journal.evenements.begin();
    for (const std::string& attendu : cas.suite) {
        const auto trouve = std::find(suivant, journal.evenements.end(), attendu);
        // The text is built only on a failure. It lists the whole journal, since the missing event
        // is often there, but too early or worded a little differently.
        EXPECT_NE(trouve, journal.evenements.end()) << "manque, ou pas à sa place : " << attendu << [&] {
            std::string tout;
            for (const std::string& e : journal.evenements)
                tout += "\n  " + e;
            return tout;
        }();
        // Past a missing event the position stays where it was, so the following ones are still
        // looked for from there, and end() is never advanced.
        if (trouve != journal.evenements.end())
            suivant = trouve + 1;
    }
    // Tells whether some event starts with this text; rfind at position 0 compares the beginning
    // only.
    const auto vu = [&](const std::string& debut) {
        return std::any_of(journal.evenements.begin(), journal.evenements.end(),
                           [&](const std::string& e) { return e.rfind(debut, 0) == 0; });
    };
    // One route for the whole run: the library, loaded only where it was found of this width.
    const bool parBibliotheque = vu(ParBibliotheque);
    // Loading must show in one of two ways: the line that says the library does each step, or the
    // one that says why it would not load. In the cases set aside for width or absence there must
    // be no attempt.
    EXPECT_EQ(vu("charger "), parBibliotheque || vu(">   -- Elle ne se charge pas"));
    if (parBibliotheque) {
        // A tool launched on this route would put the passwords where the run has just said they
        // are not.
        EXPECT_FALSE(vu("lancer ")) << "un outil lancé par la bibliothèque";
        // No client folder, no file: the old clients' settings travel in the attachment.
        EXPECT_EQ(p.dossiersCrees, 0u);
    } else {
        EXPECT_FALSE(vu("appeler ")) << "la bibliothèque appelée par les outils";
    }
    // A value found unusable is refused before it leaves the program, by either route.
    if (cas.code == CodeValeurRefusee)
        EXPECT_FALSE(vu("appeler ") || vu("lancer ")) << "une valeur refusée a été envoyée";
    for (const std::string& e : journal.evenements) {
        // Only the lines said to the operator are searched. The fake's records of calls and
        // launches hold the passwords on purpose, as the cases compare them.
        if (e.rfind("> ", 0) == 0) {
            EXPECT_EQ(e.find("masterkey"), std::string::npos) << e;
            EXPECT_EQ(e.find("SECRETS"), std::string::npos) << e;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Tous, Voie, ::testing::ValuesIn(Tous()),
                         [](const auto& info) { return std::string(info.param.nom); });

}  // namespace
