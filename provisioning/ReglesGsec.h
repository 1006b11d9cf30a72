#pragma once

#include <optional>
#include <string>

#include "provisioning/CodesDeSortie.h"
#include "provisioning/CommandeGsec.h"
#include "provisioning/Plateforme.h"

// What the program knows of gsec, generation by generation: how it ends, what it prints, and
// what it does to the values it is given. Measured on the real servers of every generation.
// Where the client library did the step instead, each rule reads the library's status.

// gsec's generations, each with its own exit codes: 1.5 exits 0 whatever happens, 2.0 to 2.5
// exit 75 for any operation the server refuses, 3.0 and later give their message number.
enum class Generation { Firebird15, Firebird2, Firebird3 };

// The generation from gsec's version resource; without one, from the security database found.
Generation GenerationGsec(const std::optional<VersionProgramme>& version, const std::string& fichierSecurite);

// gsec's end as a code with gsec 3.0's meaning, whatever its generation: from its exit code and,
// where that cannot tell, from its messages.
unsigned long CodeVerdict(Generation generation, OperationGsec operation, const FinOutil& fin);

// gsec 1.5 to 2.5 copy -pw up to its first space: such a password would not be the account's.
bool CoupeMotDePasseALEspace(Generation generation);
// From 2.5, CREATE USER and ALTER USER keep it whole, its spaces too, where 2.5's services cut it
// (measured on 2.5.9); 2.1 has no such statement.
bool SqlGardeLesEspaces(unsigned majeure, unsigned mineure);

// gsec 1.5 to 2.5 print this when -pw holds more than 8 bytes, then do the operation all the same.
bool AvertissementHuitOctets(const std::string& ligne);

// True for a line with nothing but blanks: gsec's spacing, not a message.
bool LigneBlanche(const std::string& ligne);

// A -display's listing holds the account's own row: a line that begins with its name and a
// blank. Every generation prints it only after a login and a successful read.
bool LigneDuCompte(const FinOutil& fin, const std::string& compte);

// What a -display of the account, logged in as it, proves. Etablie only when the generation's
// rule reads success and the account's row is there; Refusee when it reads a refused login;
// otherwise nothing is proven, and code is the rule's (1 when it read success without the row).
struct VerdictConnexion {
    enum class Genre { Etablie, Refusee, Indeterminee };
    Genre genre = Genre::Indeterminee;
    unsigned long code = 0;
};
VerdictConnexion LireConnexion(Generation generation, const FinOutil& fin, const std::string& compte);

// The client could not reach the server: gsec's and isql's words, the same on every generation
// (exit 15 from 2.5 on, 1 on 2.1, 0 on 1.5), never a refused login.
bool ServeurSansReponse(const FinOutil& fin);

// A deletion refused because the account is not there: gsec's own message says so.
bool CompteIntrouvable(const FinOutil& fin);

// The same proof made as a client older than Firebird 3 (Legacy_Auth only): gsec's exit code
// alone tells, since its listing shows only the server's first user manager (measured).
VerdictConnexion LireConnexionAncienne(const FinOutil& fin);

// isql's end on a statement of the legacy user manager, with gsec 3.0's meaning: 0; 15 the
// administrator refused; 19 the account already there; 20 or 23 the account not there (a
// change, a removal); any other failure isql's own code (1), never 0.
unsigned long CodeIsql(OperationGsec operation, const FinOutil& fin);
// isql could not open the database it was given (Firebird's example database, employee): its
// "I/O error during "open" operation" line.
bool BaseInaccessible(const FinOutil& fin);
// The number isql printed for a listing asked "AS RESTE" under SET LIST ON; nothing without one.
std::optional<unsigned long> NombreReste(const FinOutil& fin);
