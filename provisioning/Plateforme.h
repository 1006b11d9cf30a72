#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The installation value as the registry holds it, before the lookup rules apply.
struct ValeurRegistre {
    enum class Genre { Absente, Texte, AutreType };
    Genre genre = Genre::Absente;
    std::size_t octets = 0;  // size of the stored data
    std::string texte;       // Texte only: the characters as UTF-8, NULs kept
};

// 32-bit installers register under WOW6432Node, what a 32-bit program reads; 64-bit ones in the
// other view.
enum class VueRegistre { Bits32, Bits64 };

// A program's version as its version resource gives it.
struct VersionProgramme {
    unsigned majeure = 0;
    unsigned mineure = 0;
};

// What the installation's client library answered a call: the status vector's error codes in
// order (none: it succeeded), and the service's answer or the statement's count.
struct ReponseClient {
    std::vector<long> erreurs;
    std::string donnees;
};

// How the launched tool ended: its exit code and the lines it printed, when they were captured.
// A call to the client library ends the same way: code 0, or 1 for a failure, Firebird's words
// as its lines, and its status.
struct FinOutil {
    unsigned long code = 0;
    std::vector<std::string> sortie;
    std::optional<ReponseClient> client;
};

// A call to the installation's client library, made on a thread of its own and awaited as a tool
// is. Service: the service manager attached with the block, the action started when there is one,
// the users' answer kept when asked. Base: the database attached, the statement run in a
// transaction of its own; a count's number kept when asked. The blocks hold the passwords: they
// are wiped once the call has started.
struct AppelClient {
    enum class Genre { Service, Base };
    Genre genre = Genre::Service;
    std::string connexion;   // localhost/port:service_mgr, localhost/port:employee
    std::string attache;     // the attachment's parameter block
    std::string action;      // Service: the action's block, empty for the login alone
    bool lireUtilisateurs = false;
    std::string instruction;  // Base: one statement
    bool compter = false;
};

// A tool to start: its command line, and what it gets in its own environment and on its standard
// input, never on its command line. Secrets travel in iscPassword and entree.
struct Lancement {
    std::string programme;
    std::string parametres;
    std::string iscPassword;     // ISC_PASSWORD
    std::string iscUser;  // ISC_USER, when not empty
    std::string entree;   // written whole on its standard input, then closed
    // Its root, FIREBIRD: the installation directory, whatever this process's environment holds,
    // so that it reads the installation's own firebird.conf; or a client folder of the program's
    // own, for a launch as a client older than Firebird 3.
    std::string racine;
    // FIREBIRD_MSG, when not empty: where its firebird.msg lies, when the root holds none.
    std::string racineMessages;
};

// An entry of a folder as it stands there: a link or junction is never followed.
struct EntreeDossier {
    enum class Genre { Fichier, Dossier, Lien };
    std::string nom;
    Genre genre = Genre::Fichier;
};

// A Windows service and its state; for a running one, how long its process has run.
struct EtatService {
    enum class Genre { Arrete, EnDemarrage, Demarre, EnArret, Autre };
    std::string nom;
    Genre genre = Genre::Arrete;
    std::optional<std::chrono::seconds> age;
    std::optional<unsigned long> processus;  // a running one's process
};

// A program that listens on a TCP port of this machine, as the system's table of connections
// names it.
struct Ecouteur {
    std::string adresse;  // as listened on: "127.0.0.1", "0.0.0.0", "::1", "::"
    // Its process; nothing only where the system cannot name it (Wine, for a Linux program).
    std::optional<unsigned long> processus;
    std::string programme;  // its program's full path; empty when it cannot be read
};

// A Windows service as the service manager holds it: its name, and the command line it starts.
struct ServiceInstalle {
    std::string nom;
    std::string commande;  // empty when it cannot be read
};

// An entry of a file's or folder's access list, as the system holds it.
struct EntreeAcces {
    bool autorise = true;       // an allow entry; a deny one otherwise
    bool heritageSeul = false;  // inherit-only: for what is created below, not for the object
    bool herite = false;        // inherited from the folder above
    unsigned long droits = 0;   // its access mask
    std::string sid;            // "S-1-5-18"
};

// Who owns a file or folder, and its access list.
struct Securite {
    std::string proprietaire;  // its SID
    bool sansListe = false;  // no access list at all: anyone may do anything
    std::vector<EntreeAcces> entrees;
};

// A recorded setting as read: its value, when recorded in a usable form. Inaccessible when the
// session has no credential set at all (a network logon), where nothing can be recorded.
struct LectureReglage {
    std::optional<std::string> valeur;
    bool inaccessible = false;
};

// What a run needs from the operating system, and nothing more.
// Texts are UTF-8; the Windows layer converts them at its boundary.
class Plateforme {
public:
    virtual ~Plateforme() = default;

    // The installation value in one of the registry's two views of HKLM\SOFTWARE.
    virtual ValeurRegistre LireValeurInstallation(VueRegistre vue) = 0;
    // The names of the files (not directories) of a directory that match a wildcard ("*.fdb").
    virtual std::vector<std::string> ListerFichiers(const std::string& repertoire, const std::string& motif) = 0;
    // A text file's bytes; nothing when it cannot be read.
    virtual std::optional<std::string> LireFichier(const std::string& chemin) = 0;
    // A settings file's bytes into octets, at most limite + 1 of them (enough to refuse it). It is
    // opened as itself and kept from writers while it is read: a link, a path through a link or a
    // junction, a folder or a device is refused. Why it cannot be read, never what it holds.
    virtual std::optional<std::string> LireFichierReglages(const std::string& chemin, std::string& octets,
                                                           size_t limite) = 0;
    // At most that many of a file's first bytes; nothing when it cannot be read.
    virtual std::optional<std::string> LireDebutFichier(const std::string& chemin, size_t taille) = 0;
    // The ANSI code page, in which gsec's narrow main receives its command line and environment.
    virtual unsigned PageCodeAnsi() = 0;
    // True when the text reaches a program of the ANSI code page unchanged: no character missing
    // from it, none replaced by a look-alike. Always true when that code page is UTF-8.
    virtual bool ExisteEnAnsi(const std::string& texte) = 0;
    // The version of a program, from its version resource; nothing when it has no readable one.
    virtual std::optional<VersionProgramme> LireVersion(const std::string& programme) = 0;
    // A new, empty folder with a random name, under the temporary folder that only this user may
    // write, that only the system, the Administrators and this user may open, nothing inherited:
    // into chemin, or the system's message.
    virtual std::optional<std::string> CreerDossierPrive(std::string& chemin) = 0;
    // A new file holding these bytes; the system's message when it cannot, or when anything of
    // that name is already there.
    virtual std::optional<std::string> CreerFichier(const std::string& chemin, const std::string& octets) = 0;
    // What a folder holds; nothing when it cannot be read.
    virtual std::optional<std::vector<EntreeDossier>> ListerDossier(const std::string& dossier) = 0;
    // Deletes a file, its read-only mark cleared first, or an empty folder; false when it cannot.
    // Never a link or junction, nor what it points at: false for those.
    virtual bool Supprimer(const std::string& chemin) = 0;
    // Starts the program without waiting, with ISC_PASSWORD (and ISC_USER, FIREBIRD and
    // FIREBIRD_MSG only when given) in its own environment, whatever this process's holds, and the
    // input on its standard input; returns the system's message when it could not.
    virtual std::optional<std::string> Lancer(const Lancement& lancement) = 0;
    // Loads the installation's client library from that full path, its own DLLs from its folder
    // only, with the installation as its root; the system's message when it cannot. Never
    // unloaded: a call given up may still run.
    virtual std::optional<std::string> ChargerClient(const std::string& chemin, const std::string& racine) = 0;
    // Starts the call through the library loaded, awaited by AttendreOutil; the system's message
    // when it could not start.
    virtual std::optional<std::string> Appeler(const AppelClient& appel) = 0;
    // A file's or folder's owner and access list, the entry itself, never what a link names;
    // nothing when they cannot be read.
    virtual std::optional<Securite> LireSecurite(const std::string& chemin) = 0;
    // An account's name as the log shows it, with its SID; the SID alone when it has no name.
    virtual std::string NomDuCompte(const std::string& sid) = 0;
    // The run has more rights than its user would have: elevated, or the system account.
    virtual bool PlusDeDroitsQueSonUtilisateur() = 0;
    // Whether a file is there.
    virtual bool Existe(const std::string& chemin) = 0;
    // This program is a 32-bit one: on a 64-bit installation, its client library lies in WOW64.
    virtual bool Programme32Bits() = 0;
    // The text in the ANSI code page, as gsec's narrow main receives it, into cible.
    virtual void EnAnsi(const std::string& texte, std::string& cible) = 0;
    // A recorded secret setting.
    virtual LectureReglage LireReglage(const std::string& nom) = 0;
    // Asks the operator for a setting's password, for this run only, the user name shown and
    // fixed; nothing when the operator cancels. Nothing is remembered.
    virtual std::optional<std::string> DemanderReglage(const std::string& nom,
                                                       const std::string& utilisateur,
                                                       const std::string& message) = 0;
    // Waits for the last launched tool to end, up to the deadline (milliseconds::max(): none);
    // nothing when it has not (it is then left running) or when no tool is awaited. patienter,
    // when given, is called whenever the window has messages; when it returns false (the operator
    // quit), the tool is ended: nothing.
    virtual std::optional<FinOutil> AttendreOutil(std::chrono::milliseconds delai,
                                                  const std::function<bool()>& patienter = {}) = 0;

    // Whether something accepts a TCP connection on that port, at any address localhost names,
    // all tried at once, within the delay. patienter is called while the answers are awaited; when
    // it returns false (the operator quit), the probe stops: nothing.
    virtual std::optional<bool> Ecoute(unsigned port, std::chrono::milliseconds delai,
                                       const std::function<bool()>& patienter) = 0;
    // What listens on that TCP port at the addresses a connection to localhost may reach: the
    // loopback ones and every-address ones. Nothing when the system's table cannot be read.
    virtual std::optional<std::vector<Ecouteur>> EcouteursDu(unsigned port) = 0;
    // The port of a service name in the system's services file; nothing when it has none.
    virtual std::optional<unsigned> PortDuService(const std::string& nom) = 0;
    // The Windows services whose program lies in that directory.
    virtual std::vector<EtatService> ServicesDe(const std::string& repertoire) = 0;
    // The Windows services whose name begins with that text, matched as Windows matches service
    // names (case ignored).
    virtual std::vector<ServiceInstalle> ServicesNommes(const std::string& debut) = 0;
    // The Windows service of that name, matched the same way; nothing when there is none.
    virtual std::optional<ServiceInstalle> ServiceNomme(const std::string& nom) = 0;
    // Does nothing for that long.
    virtual void Dormir(std::chrono::milliseconds duree) = 0;
    // A clock that never goes back, for the waits' deadlines.
    virtual std::chrono::milliseconds Horloge() = 0;
};
