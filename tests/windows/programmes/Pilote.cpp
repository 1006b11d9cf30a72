// Drives CreationTALV.exe for the screenshot and the demo:
//   pilote CAPTURE.bmp [--saisie UTILISATEUR MOTDEPASSE] [--demarrer [--reponses]] [--capturer-demande]
//          [--capturer-question] [--arguments TEXTE]
// starts the program (with TEXTE as its command line's arguments), optionally types another identification, optionally presses the start
// button with a real click and waits for the run's end (its tool's verdict), rests the mouse on
// the start button until its tooltip shows, saves the window (and tooltip) as a bitmap, prints
// the log, then quits the program with Alt+Q.
// With --reponses, each line of standard input answers one credential prompt, in order.
// With --capturer-demande, the picture is that of the first prompt over the window, which is
// then cancelled. When the account exists, the question that follows is answered "Non", or
// "Oui" with --remplacer, whose outcome is then awaited; with --capturer-question, the picture is
// that of the question over the window, before it is answered.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Diagnostic.h"
#include "ui/Identifiants.h"
#include "OutilsFenetre.h"
#include "OutilsTest.h"
#include "windows/Texte.h"

namespace {

// The line after this one, once there is one: a verdict comes whole with gsec's lines after it.
std::optional<std::wstring> LigneApres(const std::vector<std::wstring>& lignes, const std::wstring& ligne)
{
    const auto trouvee = std::find(lignes.begin(), lignes.end(), ligne);
    if (trouvee == lignes.end() || trouvee + 1 == lignes.end())
        return std::nullopt;
    return *(trouvee + 1);
}

const std::wstring Verification = L"Vérification de la connexion de l'utilisateur TALV";
const std::wstring Existant = L"  -- L'utilisateur TALV n'a pas été ajouté, il existe peut-être déjà (code 19)";
const std::wstring NeSeConnectePas = L"  -- L'utilisateur TALV ne se connecte pas avec le mot de passe prévu";

// The outcome of the last check that TALV logs in, once it has one.
std::optional<std::wstring> IssueVerification(const std::vector<std::wstring>& lignes)
{
    const auto heading = std::find(lignes.rbegin(), lignes.rend(), Verification);
    if (heading == lignes.rend() || heading == lignes.rbegin())
        return std::nullopt;
    return *(heading - 1);
}

// A run has ended: its last line says how, with its code.
bool RunTerminee(const std::vector<std::wstring>& lignes)
{
    return !lignes.empty() && lignes.back().rfind(L"Configuration ", 0) == 0 && lignes.back().back() == L')';
}

// An existing account that does not log in with the run's password: the question comes.
bool QuestionAttendue(const std::vector<std::wstring>& lignes)
{
    return LigneApres(lignes, L"Résultat de la commande") == Existant && IssueVerification(lignes) == NeSeConnectePas;
}

// The whole drive ends well before the case's own deadline (100 s), so that a wait that fails
// says what it waited for, with the windows then on screen.
const auto Echeance = std::chrono::steady_clock::now() + std::chrono::seconds(80);

void Attendre(const std::function<bool()>& condition, const char* quoi)
{
    const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(Echeance - std::chrono::steady_clock::now());
    if (!AttendreQue(condition, std::max(reste, std::chrono::milliseconds(0))))
        throw std::runtime_error(std::string("délai dépassé en attendant ") + quoi);
}

// The window with the start button's tooltip, the mouse resting on the button.
bool CapturerAvecInfoBulle(const ProgrammeLance& programme, const std::wstring& chemin)
{
    RECT bouton;
    GetWindowRect(programme.Controle(IdBoutonCreer), &bouton);
    SetCursorPos((bouton.left + bouton.right) / 2, (bouton.top + bouton.bottom) / 2);
    HWND bulle = nullptr;
    AttendreQue([&] { return (bulle = FenetreDuProcessus(programme.ProcessId(), TOOLTIPS_CLASSW)) != nullptr; },
                std::chrono::seconds(10));
    RECT zone;
    GetWindowRect(programme.fenetre(), &zone);
    if (bulle) {
        RECT rcBulle;
        GetWindowRect(bulle, &rcBulle);
        UnionRect(&zone, &zone, &rcBulle);
    }
    // Let the tooltip finish painting before the picture is taken.
    RedrawWindow(programme.fenetre(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(300);
    return EnregistrerBmp(zone, chemin);
}

// The window and a box over it, as one picture.
void CapturerPardessus(const ProgrammeLance& programme, HWND boite, const wchar_t* chemin)
{
    RECT zone, rectangle;
    GetWindowRect(programme.fenetre(), &zone);
    GetWindowRect(boite, &rectangle);
    UnionRect(&zone, &zone, &rectangle);
    RedrawWindow(boite, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(300);  // the box's last paint
    if (!EnregistrerBmp(zone, chemin))
        throw std::runtime_error("capture impossible");
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        std::fputs("usage: pilote CAPTURE.bmp [--saisie UTILISATEUR MOTDEPASSE] [--demarrer]\n", stderr);
        return 2;
    }
    bool demarrer = false;
    bool reponses = false;
    bool capturerDemande = false;
    bool capturerQuestion = false;
    bool remplacer = false;
    const wchar_t* utilisateur = nullptr;
    const wchar_t* motDePasse = nullptr;
    std::wstring arguments;
    for (int i = 2; i < argc; ++i) {
        const std::wstring option = argv[i];
        if (option == L"--demarrer") {
            demarrer = true;
        } else if (option == L"--reponses") {
            reponses = true;
        } else if (option == L"--remplacer") {
            remplacer = true;
        } else if (option == L"--capturer-demande") {
            demarrer = capturerDemande = true;
        } else if (option == L"--capturer-question") {
            demarrer = capturerQuestion = true;
        } else if (option == L"--arguments" && i + 1 < argc) {
            arguments = argv[++i];
        } else if (option == L"--saisie" && i + 2 < argc) {
            utilisateur = argv[++i];
            motDePasse = argv[++i];
        }
    }
    // Made inside the try, reported on after it while it still runs.
    std::optional<ProgrammeLance> lance;
    try {
        const ProgrammeLance& programme = lance.emplace(std::filesystem::path(), arguments);
        if (utilisateur) {
            // Each step is checked before the next: a lost click must not turn into a run with
            // the wrong identification.
            programme.Cliquer(IdCheckBox1);
            Attendre([&] { return IsWindowVisible(programme.Controle(IdLabeledEdit1)) != FALSE; },
                     "que les entrées se montrent après le clic sur la case");
            for (const auto& [id, texte] : {std::pair{IdLabeledEdit1, utilisateur}, std::pair{IdLabeledEdit2, motDePasse}}) {
                programme.Cliquer(id);
                Attendre([&] { return programme.Focus() == programme.Controle(id); }, "qu'une entrée cliquée prenne le focus");
                programme.Taper(texte);
            }
            Attendre([&] { return TexteFenetre(programme.Controle(IdLabeledEdit1)) == utilisateur; },
                     "que le nom d'utilisateur tapé s'affiche");
        }
        if (demarrer) {
            programme.Cliquer(IdBoutonCreer);
            if (capturerDemande) {
                const Demande demande = AttendreDemande(programme.ProcessId());
                if (!demande.dialogue)
                    throw std::runtime_error("aucune demande de mot de passe");
                CapturerPardessus(programme, demande.dialogue, argv[1]);
                Annuler(demande);
            }
            for (std::string ligne; reponses && std::getline(std::cin, ligne);) {
                if (!ligne.empty() && ligne.back() == '\r')
                    ligne.pop_back();
                const Demande demande = AttendreDemande(programme.ProcessId());
                if (!demande.dialogue)
                    throw std::runtime_error("aucune demande de mot de passe");
                std::wstring motDePasse = Utf16(ligne);
                Repondre(demande, motDePasse);
                SecureZeroMemory(motDePasse.data(), motDePasse.size() * sizeof(wchar_t));
                SecureZeroMemory(ligne.data(), ligne.size());
                Attendre([&] { return !IsWindow(demande.dialogue); }, "que la demande se ferme");
            }
            Attendre([&] {
                const std::vector<std::wstring> lignes = programme.LignesDuSuivi();
                return RunTerminee(lignes) || QuestionAttendue(lignes);
            }, "la fin de la configuration, ou la question, dans le suivi");
            if (!RunTerminee(programme.LignesDuSuivi())) {
                const Question question = AttendreQuestion(programme.ProcessId());
                if (!question.boite)
                    throw std::runtime_error("aucune question sur l'utilisateur existant");
                if (capturerQuestion)
                    CapturerPardessus(programme, question.boite, argv[1]);
                RepondreQuestion(question, remplacer);
                Attendre([&] { return !IsWindow(question.boite); }, "que la question se ferme");
                Attendre([&] { return RunTerminee(programme.LignesDuSuivi()); }, "la fin de la configuration dans le suivi");
            }
        }
        if (!capturerDemande && !capturerQuestion && !CapturerAvecInfoBulle(programme, argv[1]))
            throw std::runtime_error("capture impossible");
        for (const std::wstring& ligne : programme.LignesDuSuivi())
            std::printf("%s\n", Utf8(ligne).c_str());
        if (!programme.EnVie()) {
            std::fputs("le programme s'est arrêté\n", stderr);
            return 3;
        }
        programme.AppuyerAvecAlt('Q');
        DWORD code = 1;
        if (!programme.AttendreFin(code))
            throw std::runtime_error("délai dépassé en attendant la fin du programme après Alt+Q");
        return static_cast<int>(code);
    } catch (const std::exception& e) {
        std::string rapport = "ÉCHEC du pilote : " + std::string(e.what()) + "\n";
        if (lance) {
            rapport += lance->EnVie() ? "Le programme est en vie ; son suivi :\n" : "Le programme s'est arrêté ; son suivi :\n";
            for (const std::wstring& ligne : lance->LignesDuSuivi())
                rapport += "  | " + Utf8(ligne) + "\n";
        }
        rapport += Diagnostiquer("pilote-" + Utf8(std::filesystem::path(argv[1]).stem().wstring()));
        std::fputs(rapport.c_str(), stderr);
        return 1;
    }
}
