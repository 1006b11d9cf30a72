#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

// The names every part of the run shares; this header includes none of the run's own.

inline constexpr const char* UtilisateurParDefaut = "SYSDBA";
inline constexpr const char* NomCompte = "TALV";
inline constexpr const char* HoteLocal = "localhost";
inline constexpr const char* NomValeurInstallation = "DefaultInstance";
inline constexpr const char* ReglageMotDePasseAdministrateur = "MotDePasseAdministrateur";
inline constexpr const char* ReglageMotDePasseCompte = "MotDePasseCompte";
// Settings are generic credentials named after this prefix in the Credential Manager.
inline constexpr const char* PrefixeReglages = "CreationTALV/";

struct Identification {
    std::string utilisateur;
    std::string motDePasse;
};

// The progress log: a run clears it, then appends one line per message.
class Suivi {
public:
    virtual ~Suivi() = default;
    virtual void Effacer() = 0;
    virtual void Ajouter(const std::string& ligne) = 0;
};

// An unexpected failure, left for the application's error box.
// Its own text rather than std::runtime_error's, which libstdc++ keeps in a second string type.
class ErreurConfiguration : public std::exception {
public:
    explicit ErreurConfiguration(std::string texte) : texte_(std::move(texte)) {}
    const char* what() const noexcept override { return texte_.c_str(); }

private:
    std::string texte_;
};

// Overwrites a text that held a password before its memory is given back.
void EffacerSecret(std::string& texte);
void EffacerSecret(std::wstring& texte);

// Wipes a text that holds a password however the scope ends: UTF-8 inside the program, UTF-16 at
// the Windows boundary.
class EffaceurSecret {
public:
    explicit EffaceurSecret(std::string& texte) : etroit_(&texte) {}
    explicit EffaceurSecret(std::wstring& texte) : large_(&texte) {}
    EffaceurSecret(const EffaceurSecret&) = delete;
    EffaceurSecret& operator=(const EffaceurSecret&) = delete;
    ~EffaceurSecret()
    {
        if (etroit_)
            EffacerSecret(*etroit_);
        else
            EffacerSecret(*large_);
    }

private:
    std::string* etroit_ = nullptr;
    std::wstring* large_ = nullptr;
};

// The error box's text for an unexpected error: a full stop is added unless the message
// already ends with a character that sorts at or before it.
std::string TexteErreur(const std::string& message);

// Length of the UTF-8 sequence that starts at i, or 0 when it is not valid UTF-8 (overlong
// forms, surrogates and values past U+10FFFF included).
size_t LongueurUtf8(std::string_view octets, size_t i);
