#pragma once

#include <functional>
#include <optional>
#include <string>

#include "provisioning/CodesDeSortie.h"

// The settings given on standard input (/entree): "MotDePasseAdministrateur=VALUE" and
// "MotDePasseCompte=VALUE", one per line, UTF-8 or UTF-16LE. A value given there is used instead
// of the recorded one.
struct ReglagesDonnes {
    ReglagesDonnes() = default;
    ReglagesDonnes(const ReglagesDonnes&) = delete;
    ReglagesDonnes& operator=(const ReglagesDonnes&) = delete;
    ReglagesDonnes(ReglagesDonnes&&) = default;
    ReglagesDonnes& operator=(ReglagesDonnes&&) = default;
    ~ReglagesDonnes();

    std::optional<std::string> motDePasseAdministrateur;
    std::optional<std::string> motDePasseCompte;
};

// The settings an operation needs: the creation both, /verifier the account's password,
// /supprimer the administrator's.
enum class ReglagesAttendus { LesDeux, Compte, Administrateur };

// Why the input cannot be read: the line and the reason, never a value.
struct ErreurEntree {
    size_t ligne = 0;
    std::string raison;
};

inline constexpr size_t TailleMaximaleEntree = 64 * 1024;

// Reads the input, UTF-8 with or without its byte-order mark, or UTF-16LE with its mark; CRLF or
// LF line ends and empty lines are allowed.
// The value is everything after the first "=", blanks included. Reading stops at the end of
// the line on which the settings needed have come: what follows is never read.
std::optional<ErreurEntree> LireEntree(const std::string& octets, ReglagesDonnes& reglages,
                                       ReglagesAttendus attendus = ReglagesAttendus::LesDeux);

// True when the input's whole lines already give the settings needed, so the reading may stop
// there.
bool EntreeComplete(const std::string& octets, ReglagesAttendus attendus = ReglagesAttendus::LesDeux);
// True when the reading may stop: the settings needed have come, or a whole line is wrong.
bool EntreeSuffisante(const std::string& octets, ReglagesAttendus attendus);

// Where the settings came from, as an unreadable input's line names it.
inline constexpr const char* OrigineEntreeStandard = "Entrée standard";
inline constexpr const char* OrigineFichierReglages = "Fichier de réglages";

// The log line of an unreadable input.
std::string LigneEntreeIllisible(const ErreurEntree& erreur, const std::string& origine = OrigineEntreeStandard);

// Standard input as a reader thread fills it with the platform's blocking read, shared with the
// run that waits for it, both under the platform's lock: a reader still blocked at the deadline is
// left behind.
struct LectureEntree {
    std::string octets = std::string(TailleMaximaleEntree + 1, '\0');  // sized once: no copies behind
    size_t lus = 0;
    bool finie = false;
    std::optional<unsigned long> erreur;  // the system's error code of a read that failed
    bool abandonnee = false;              // the run has taken its bytes: wipe whatever comes later

    ~LectureEntree();
};

// Waits, holding the lock, until the input has ended, or its whole lines give the settings needed
// or hold a wrong line, or the time is up; true when the reading may stop before the end.
// `attendre` gives the lock up until the reader signals, and is false once the deadline has passed.
// What the reader took before the wait began counts too: it signalled nobody.
bool AttendreEntree(const LectureEntree& lecture, const std::function<bool()>& attendre,
                    ReglagesAttendus attendus = ReglagesAttendus::LesDeux);
