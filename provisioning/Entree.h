#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

// The settings given on standard input (/entree): "MotDePasseAdministrateur=VALUE" and
// "MotDePasseCompte=VALUE", one per line, UTF-8. A value given there is used instead of the
// recorded one.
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

// Why the input cannot be read: the line and the reason, never a value.
struct ErreurEntree {
    size_t ligne = 0;
    std::string raison;
};

inline constexpr size_t TailleMaximaleEntree = 64 * 1024;

// Reads the input; a byte-order mark, CRLF or LF line ends and empty lines are allowed.
// The value is everything after the first "=", blanks included. Reading stops at the end of
// the line on which both settings have come: what follows is never read.
std::optional<ErreurEntree> LireEntree(const std::string& octets, ReglagesDonnes& reglages);

// True when the input's whole lines already give both settings, so the reading may stop there.
bool EntreeComplete(const std::string& octets);

// Standard input given with /entree cannot be read, or did not end in time.
inline constexpr unsigned long CodeEntreeIllisible = 1008;

// The log line of an unreadable input.
std::string LigneEntreeIllisible(const ErreurEntree& erreur);

// Standard input as a reader thread fills it with the platform's blocking read, shared with the
// run that waits for it: a reader still blocked at the deadline is left behind.
struct LectureEntree {
    std::mutex verrou;
    std::condition_variable avance;
    std::string octets = std::string(TailleMaximaleEntree + 1, '\0');  // sized once: no copies behind
    size_t lus = 0;
    bool finie = false;
    std::optional<unsigned long> erreur;  // the system's error code of a read that failed
    bool abandonnee = false;              // the run has taken its bytes: wipe whatever comes later

    ~LectureEntree();
};

// Waits, holding the lock, until the input has ended, or its whole lines give both settings, or
// the deadline passes; true when both settings have come. What the reader took before the wait
// began counts too: it notified nobody.
bool AttendreEntree(LectureEntree& lecture, std::unique_lock<std::mutex>& garde,
                    std::chrono::steady_clock::time_point echeance);
