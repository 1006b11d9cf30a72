#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "OutilsTest.h"

// CreationTALV.exe started for a test, its main window found; ended at the end if still running.
class ProgrammeLance {
public:
    // The build's CreationTALV.exe, or this copy of it, with these arguments.
    explicit ProgrammeLance(const std::filesystem::path& exe = {}, const std::wstring& arguments = {});
    ~ProgrammeLance();
    ProgrammeLance(const ProgrammeLance&) = delete;
    ProgrammeLance& operator=(const ProgrammeLance&) = delete;

    HWND fenetre() const { return fenetre_; }
    HWND Controle(int id) const;
    HWND Focus() const;
    std::vector<std::wstring> LignesDuSuivi() const;
    // The window's rectangle of a control, relative to the form's client area.
    RECT Rectangle(int id) const;

    bool EnVie() const;
    // Waits for the process to end; true with its exit code when it did before the deadline.
    bool AttendreFin(DWORD& code) const;
    DWORD ProcessId() const { return processus_.Id(); }

    // Real input: brings the window to the front first.
    void Cliquer(int id) const;
    void Touches(const std::vector<std::pair<WORD, bool>>& touches) const;  // virtual key, down
    void Taper(const std::wstring& texte) const;
    void AppuyerSur(WORD touche) const;
    void AppuyerAvecAlt(WORD touche) const;
    void DonnerFocus(int id) const;

    // Each program still launched by this test process, alive or how it ended: a failure's report.
    static std::string EtatDesProgrammes();

private:
    static std::vector<const ProgrammeLance*>& Programmes();
    void AuPremierPlan() const;
    bool MontreLAppui(HWND controle) const;

    ProcessusEnfant processus_;
    HWND fenetre_ = nullptr;
};

std::wstring TexteFenetre(HWND hwnd);
// A visible top-level window of that class belonging to the process, or null.
HWND FenetreDuProcessus(DWORD processId, const wchar_t* classe);
// A new bitmap holding what the screen shows in the rectangle; the caller deletes it.
HBITMAP CopierEcran(const RECT& rc);
// Real mouse input: the pointer moved to the point, with a button's press or release.
void Souris(POINT point, DWORD bouton);
// Real key input to whatever window has the keyboard focus.
void EnvoyerTouches(const std::vector<std::pair<WORD, bool>>& touches);
// Whether the control shows on screen exactly this icon drawn on its background.
bool AfficheIcone(HWND controle, HICON icone);
// The message box that the program shows, if any, before the deadline.
HWND AttendreBoiteDeMessage(DWORD processId);

// Windows' credential prompt shown by the process, as the tests see it.
struct Demande {
    HWND dialogue = nullptr;
    std::wstring titre;
    std::wstring message;
    std::wstring utilisateur;
    HWND champUtilisateur = nullptr;
    HWND motDePasse = nullptr;
};
// The prompt that the process shows, if any, before the deadline.
Demande AttendreDemande(DWORD processId);
// Types the password into the prompt and presses OK, or presses Cancel.
void Repondre(const Demande& demande, const std::wstring& motDePasse);
void Annuler(const Demande& demande);

// A Yes/No question box shown by the process, as the tests see it.
struct Question {
    HWND boite = nullptr;
    std::wstring titre;
    std::wstring texte;
    HWND proprietaire = nullptr;
    HWND icone = nullptr;       // the control that shows its icon
    bool nonParDefaut = false;  // "Non" is the default button
};
// The question that the process shows, if any, before the deadline.
Question AttendreQuestion(DWORD processId, std::chrono::milliseconds delai = std::chrono::seconds(30));
// Presses "Oui" or "Non".
void RepondreQuestion(const Question& question, bool oui);
