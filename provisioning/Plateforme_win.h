#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <utility>

#include "Plateforme.h"

// Owns one kernel handle and closes it on every path.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE h) : h_(h) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& autre) noexcept : h_(std::exchange(autre.h_, nullptr)) {}
    Handle& operator=(Handle&& autre) noexcept
    {
        if (this != &autre)
            reinitialiser(std::exchange(autre.h_, nullptr));
        return *this;
    }
    ~Handle() { reinitialiser(); }

    void reinitialiser(HANDLE h = nullptr)
    {
        if (h_)
            CloseHandle(h_);
        h_ = h;
    }
    HANDLE get() const { return h_; }

private:
    HANDLE h_ = nullptr;
};

// The real thing: registry, file attributes, the shell and the Credential Manager.
// It keeps the last launched tool, at most one, so that the window can learn its result.
// Unattended, nobody is at the screen: nothing is asked, and the tool starts without a console,
// its output captured.
class PlateformeWindows final : public Plateforme {
public:
    enum class Mode { Fenetre, SansSurveillance };
    explicit PlateformeWindows(Mode mode = Mode::Fenetre) : mode_(mode) {}

    ValeurRegistre LireValeurInstallation() override;
    bool FichierExiste(const std::string& chemin) override;
    std::optional<std::string> Lancer(const std::string& programme, const std::string& parametres) override;
    std::optional<std::string> LireReglage(const std::string& nom) override;
    std::optional<std::string> DemanderReglage(const std::string& nom, const std::string& utilisateur,
                                               const std::string& message) override;
    std::optional<FinOutil> AttendreOutil(std::chrono::milliseconds delai) override;

    // The window that owns the prompts, and their caption.
    void DefinirFenetre(HWND fenetre, std::wstring titre)
    {
        fenetre_ = fenetre;
        titre_ = std::move(titre);
    }
    // The tool started by the last launch, while it is awaited; null when there is none.
    HANDLE ProcessusAttendu() const { return processus_.get(); }
    // The awaited tool has ended: its exit code, the handle let go.
    std::optional<unsigned long> RecevoirCodeDeSortie();
    // The earlier tool's result is no longer wanted.
    void OublierProcessus()
    {
        processus_.reinitialiser();
        sortieOutil_.reinitialiser();
    }

private:
    std::optional<std::string> LancerSansConsole(const std::wstring& chemin, const std::wstring& parametres);
    // Moves what the tool has written so far, without waiting, to the end of the text.
    void LireSortieOutil(std::string& octets);

    Mode mode_;
    HWND fenetre_ = nullptr;
    std::wstring titre_;
    Handle processus_;
    Handle sortieOutil_;  // the read end of the unattended tool's output
};
