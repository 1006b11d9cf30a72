// What surrounds the program where a fleet runs it as SYSTEM: a DLL that a user planted in its
// folder never runs inside it.
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "provisioning/Commun.h"
#include "provisioning/Conclusion.h"
#include "ui/Identifiants.h"
#include "OutilsFenetre.h"
#include "OutilsTest.h"
#include "windows/Texte.h"

namespace fs = std::filesystem;

namespace {

// DLLs that are not among Windows' Known DLLs, so that Windows looks for them beside the program
// first, and that the program, or a system DLL it uses, may load: ctest names them (DLL_PLACEES),
// and Wine, told so, looks for them beside the program first too. Two names cannot be judged
// under Wine: Wine's own user32 imports version.dll, and Wine's comctl32 v6 loads uxtheme.dll from
// beside the program whatever the program does. For those the import table is held instead
// (windows.imports), and the recipes keep the program in a folder only administrators may write.
std::vector<std::wstring> Placees()
{
    wchar_t liste[1024];
    const DWORD n = GetEnvironmentVariableW(L"DLL_PLACEES", liste, 1024);
    std::vector<std::wstring> noms;
    std::wstring nom;
    for (wchar_t c : std::wstring(liste, n < 1024 ? n : 0) + L",") {
        if (c != L',') {
            nom += c;
        } else if (!nom.empty()) {
            noms.push_back(nom);
            nom.clear();
        }
    }
    return noms;
}

// A copy of the program in a folder where every name above is a planted DLL.
class DllsPlacees : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(Placees().empty()) << "DLL_PLACEES ne nomme aucune DLL : lancez ce cas par ctest";
        const fs::path build = RepertoireDesTests();
        fs::copy_file(build.parent_path().parent_path() / L"CreationTALV.exe", Exe());
        fs::copy_file(build / L"chargeur-naif.exe", dossier.chemin() / L"chargeur-naif.exe");
        for (const std::wstring& nom : Placees())
            fs::copy_file(build / L"placee.dll", dossier.chemin() / (nom + L".dll"));
    }
    fs::path Exe() const { return dossier.chemin() / L"CreationTALV.exe"; }
    // The planted DLLs that ran in a process, by their marks.
    std::vector<std::wstring> Chargees() const
    {
        std::vector<std::wstring> noms;
        for (const auto& entree : fs::directory_iterator(dossier.chemin())) {
            if (entree.path().extension() == L".charge")
                noms.push_back(entree.path().stem().wstring());
        }
        return noms;
    }

    DossierTemporaire dossier{L"Outils partagés"};
    InstallationFactice installation;
};

TEST_F(DllsPlacees, AucuneNeSeChargeDansLeProgramme)
{
    // The control: a program that loads a DLL by its bare name takes the planted one.
    for (const std::wstring& nom : Placees()) {
        ASSERT_EQ(Executer(L"\"" + (dossier.chemin() / L"chargeur-naif.exe").wstring() + L"\" " + nom + L".dll"), 0u);
        ASSERT_EQ(Chargees(), std::vector<std::wstring>{nom + L".dll"}) << "la DLL placée n'est pas prise à côté";
        fs::remove(dossier.chemin() / (nom + L".dll.charge"));
    }

    installation.Preparer("security3.fdb", "gsec.exe");
    // Unattended, the whole run.
    const fs::path sortie = dossier.chemin() / L"sortie.txt";
    {
        ProcessusEnfant silencieux(L"\"" + Exe().wstring() + L"\" /silencieux", sortie);
        unsigned long code = ~0ul;
        Annoncer("la fin de la copie de CreationTALV.exe /silencieux");
        ASSERT_TRUE(silencieux.Attendre(code)) << silencieux.Etat();
        EXPECT_EQ(code, 0u);
    }
    // The window, with the prompt for a setting that is not recorded (credui's).
    EffacerReglage(ReglageMotDePasseAdministrateur);
    {
        ProgrammeLance p(Exe());
        p.Cliquer(IdBoutonCreer);
        const Demande demande = AttendreDemande(p.ProcessId());
        ASSERT_NE(demande.dialogue, nullptr) << "pas de demande du réglage";
        Repondre(demande, L"masterkey");
        const std::wstring fin = Utf16(LigneConclusion(Operation::Configuration, 0));
        EXPECT_TRUE(AttendreQue([&] {
            const auto lignes = p.LignesDuSuivi();
            return !lignes.empty() && lignes.back() == fin;
        })) << "la run de la fenêtre ne s'est pas terminée par son succès";
        p.AppuyerAvecAlt('Q');
        DWORD code = 99;
        EXPECT_TRUE(p.AttendreFin(code));
    }
    EXPECT_EQ(Chargees(), std::vector<std::wstring>{}) << "une DLL placée à côté du programme s'y est exécutée";
}

}  // namespace
