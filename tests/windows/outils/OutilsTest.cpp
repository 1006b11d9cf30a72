#include "OutilsTest.h"

#include <windows.h>
#include <wincred.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <thread>

#include "provisioning/CommandeGsec.h"
#include "windows/Texte.h"

bool AttendreQue(const std::function<bool()>& condition, std::chrono::milliseconds delai)
{
    // The condition is tested before the clock, so it runs at least once even with a zero delay,
    // and one that comes true during the last sleep still counts.
    const auto fin = std::chrono::steady_clock::now() + delai;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > fin)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

void Annoncer(const std::string& attente)
{
    std::printf("En attente : %s\n", attente.c_str());
    // Output to a pipe or file is buffered: without the flush, a test killed at its deadline would
    // lose this line.
    std::fflush(stdout);
}

ProcessusEnfant::ProcessusEnfant(const std::wstring& ligneCommande, const std::filesystem::path& sortie,
                                 const std::filesystem::path& entree)
{
    // CreateProcessW may write into its command line buffer, so it gets a copy that can be
    // modified.
    std::wstring modifiable = ligneCommande;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    HANDLE fichier = INVALID_HANDLE_VALUE;
    HANDLE lecture = INVALID_HANDLE_VALUE;
    // A child receives a handle only if the handle is marked inheritable and CreateProcessW is
    // told to inherit; this is the first half, heriter the second.
    SECURITY_ATTRIBUTES heritable{sizeof heritable, nullptr, TRUE};
    if (!sortie.empty()) {
        // Sharing for reading lets the test read the output while the child still writes it;
        // CREATE_ALWAYS empties a file left from before.
        fichier = CreateFileW(sortie.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &heritable, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        if (fichier == INVALID_HANDLE_VALUE) {
            erreur_ = Utf8(sortie.wstring()) + " : " + MessageSysteme(GetLastError());
            return;  // not started: the output would land elsewhere, or nowhere
        }
    }
    if (!entree.empty()) {
        lecture = CreateFileW(entree.c_str(), GENERIC_READ, FILE_SHARE_READ, &heritable, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        if (lecture == INVALID_HANDLE_VALUE) {
            erreur_ = Utf8(entree.wstring()) + " : " + MessageSysteme(GetLastError());
            if (fichier != INVALID_HANDLE_VALUE)
                CloseHandle(fichier);
            return;
        }
    }
    // With no file to pass on, nothing is inherited, so the child does not keep other inheritable
    // handles of the test open.
    const bool heriter = fichier != INVALID_HANDLE_VALUE || lecture != INVALID_HANDLE_VALUE;
    // Without a file, no standard handle at all, as the Explorer starts a program: Wine would
    // otherwise hand down this test's own output.
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = lecture != INVALID_HANDLE_VALUE ? lecture : nullptr;
    si.hStdOutput = fichier != INVALID_HANDLE_VALUE ? fichier : nullptr;
    // Both streams use one handle and so one file position: errors and normal output follow each
    // other instead of overwriting.
    si.hStdError = si.hStdOutput;
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(nullptr, modifiable.data(), nullptr, nullptr, heriter, CREATE_NO_WINDOW,
                       nullptr, nullptr, &si, &pi)) {
        CloseHandle(pi.hThread);
        // Kept open until the destructor: the exit code stays readable and the system cannot give
        // the id to another process meanwhile.
        processus_ = pi.hProcess;
        id_ = pi.dwProcessId;
    } else {
        erreur_ = MessageSysteme(GetLastError());
    }
    // The child has its own copies by now, or never started; either way the test's handles are
    // closed so that they do not hold the files open.
    for (HANDLE h : {fichier, lecture}) {
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
}

ProcessusEnfant::~ProcessusEnfant()
{
    if (!processus_)
        return;
    if (EnVie()) {
        TerminateProcess(processus_, 99);
        // TerminateProcess only requests the end. The wait, ten seconds at most, lets the child
        // release its files before the caller goes on, for instance to remove its folder.
        WaitForSingleObject(processus_, 10000);
    }
    CloseHandle(processus_);
}

bool ProcessusEnfant::EnVie() const
{
    // A zero timeout only looks at the state: WAIT_TIMEOUT means not yet ended. A process that
    // never started is not alive.
    return processus_ && WaitForSingleObject(processus_, 0) == WAIT_TIMEOUT;
}

std::string ProcessusEnfant::Etat() const
{
    if (!processus_)
        return "jamais démarré";
    if (EnVie())
        return "en vie";
    DWORD code = 0;
    GetExitCodeProcess(processus_, &code);
    char texte[64];
    // Both forms, because a crash code is known by its hexadecimal one: 3221225477 is 0xC0000005,
    // an access violation.
    std::snprintf(texte, sizeof texte, "terminé, code %lu (0x%08lX)", code, code);
    return texte;
}

bool ProcessusEnfant::Attendre(unsigned long& code, std::chrono::milliseconds delai) const
{
    // On a false return, code is left as the caller set it.
    if (!processus_ || WaitForSingleObject(processus_, static_cast<DWORD>(delai.count())) != WAIT_OBJECT_0)
        return false;
    DWORD sortie = 0;
    GetExitCodeProcess(processus_, &sortie);
    code = sortie;
    return true;
}

unsigned long Executer(const std::wstring& ligneCommande)
{
    // If the wait runs out, the destructor ends the process on return, so nothing is left running
    // behind a ~0ul result.
    ProcessusEnfant processus(ligneCommande);
    unsigned long code = ~0ul;
    return processus.Attendre(code) ? code : ~0ul;
}

bool Reg(const std::wstring& arguments)
{
    return Executer(L"reg.exe " + arguments) == 0;
}

std::wstring Ajout(const std::wstring& type, const std::wstring& donnees, const std::wstring& vue)
{
    // The quoting helper works on UTF-8, hence the conversion there and back. The /f switch
    // overwrites an existing value without the question that would block reg.exe.
    return L"add \"HKLM\\SOFTWARE\\Firebird Project\\Firebird Server\\Instances\" /v DefaultInstance /t " + type +
           L" /d " + Utf16(ArgumentEntreGuillemets(Utf8(donnees))) + L" /f /reg:" + vue;
}

void EffacerCleFirebird()
{
    // The whole key goes, in both registry views, whoever wrote it. The results are ignored
    // because reg.exe also fails when the key is absent.
    Reg(L"delete \"HKLM\\SOFTWARE\\Firebird Project\" /f /reg:32");
    Reg(L"delete \"HKLM\\SOFTWARE\\Firebird Project\" /f /reg:64");
}

std::filesystem::path RepertoireDesTests()
{
    wchar_t chemin[4096];
    const DWORD n = GetModuleFileNameW(nullptr, chemin, 4096);
    return std::filesystem::path(std::wstring(chemin, n)).parent_path();
}

DossierTemporaire::DossierTemporaire(const std::wstring& nom)
{
    // One folder per instance: one that an earlier tool still holds is never reused. Wine gives
    // each new test process the same small id again, so the time tells them apart too.
    static int numero = 0;
    chemin_ = std::filesystem::temp_directory_path() /
              (L"creationtalv-" + nom + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(++numero));
    std::filesystem::remove_all(chemin_);
    std::filesystem::create_directories(chemin_);
}

DossierTemporaire::~DossierTemporaire()
{
    // The overload with an error code does not throw on a file still in use; an exception leaving
    // a destructor would end the test program.
    std::error_code ignoree;
    std::filesystem::remove_all(chemin_, ignoree);
}

bool EstDossierClient(const std::wstring& nom)
{
    const std::wstring prefixe = L"CreationTALV-";
    // The length is compared first: 13 characters of prefix and 32 digits make 45. Only lowercase
    // digits pass, so a name with an "A" after the prefix is refused.
    return nom.size() == prefixe.size() + 32 && nom.compare(0, prefixe.size(), prefixe) == 0 &&
           nom.find_first_not_of(L"0123456789abcdef", prefixe.size()) == std::wstring::npos;
}

std::set<std::wstring> DossiersClients()
{
    std::set<std::wstring> noms;
    for (const auto& entree : std::filesystem::directory_iterator(std::filesystem::temp_directory_path())) {
        if (EstDossierClient(entree.path().filename().wstring()))
            noms.insert(entree.path().filename().wstring());
    }
    return noms;
}

namespace {

std::string DepuisHex(const std::string& ligne)
{
    std::string texte;
    // Index 0 holds the "=" sign, so pairs start at 1: "=4142" gives "41" then "42", that is "AB",
    // and "=" alone gives an empty string. A last digit without its pair is ignored; a pair that
    // does not start with a hexadecimal digit makes stoi throw.
    for (size_t i = 1; i + 1 < ligne.size(); i += 2)
        texte += static_cast<char>(std::stoi(ligne.substr(i, 2), nullptr, 16));
    return texte;
}

}  // namespace

std::vector<LancementVu> LireLancements(const std::filesystem::path& dossier, const char* nom)
{
    std::vector<LancementVu> lancements;
    std::ifstream fichier(dossier / nom, std::ios::binary);
    std::string ligne;
    // Points to the list of enCours that receives the argument lines. Resetting enCours assigns
    // into the same object, so the pointer stays valid from one record to the next.
    std::vector<std::string>* courant = nullptr;
    LancementVu enCours;
    while (std::getline(fichier, ligne)) {
        if (ligne == "lancement")
            enCours = {};
        else if (ligne == "shell")
            courant = &enCours.shell;
        else if (ligne == "crt")
            courant = &enCours.crt;
        else if (ligne == "fin")
            lancements.push_back(enCours);
        else if (ligne.rfind("isc_password=", 0) == 0)
            enCours.iscPassword = DepuisHex(ligne.substr(12));
        else if (ligne.rfind("isc_user=", 0) == 0)
            enCours.iscUser = DepuisHex(ligne.substr(8));
        else if (ligne.rfind("firebird=", 0) == 0)
            enCours.firebird = DepuisHex(ligne.substr(8));
        else if (ligne.rfind("firebird_conf=", 0) == 0)
            enCours.firebirdConf = DepuisHex(ligne.substr(13));
        else if (ligne.rfind("firebird_dacl=", 0) == 0)
            enCours.firebirdDacl = DepuisHex(ligne.substr(13));
        else if (ligne.rfind("firebird_msg=", 0) == 0)
            enCours.firebirdMsg = DepuisHex(ligne.substr(12));
        else if (ligne.rfind("entree=", 0) == 0)
            enCours.entree = DepuisHex(ligne.substr(6));
        else if (courant && !ligne.empty() && ligne[0] == '=')
            courant->push_back(DepuisHex(ligne));
    }
    return lancements;
}

std::vector<unsigned long> LireProcessus(const std::filesystem::path& dossier)
{
    std::vector<unsigned long> ids;
    std::ifstream fichier(dossier / "processus.txt");
    for (unsigned long id = 0; fichier >> id;)
        ids.push_back(id);
    return ids;
}

bool ProcessusFini(unsigned long id, std::chrono::milliseconds delai)
{
    const HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, id);
    if (!h)
        return true;  // no such process any more
    const bool fini = WaitForSingleObject(h, static_cast<DWORD>(delai.count())) == WAIT_OBJECT_0;
    CloseHandle(h);
    return fini;
}

std::vector<LancementVu> AttendreLancements(const std::filesystem::path& dossier, size_t nombre, const char* nom)
{
    std::vector<LancementVu> lancements;
    AttendreQue([&] {
        lancements = LireLancements(dossier, nom);
        // After the deadline the last reading is returned even if it is too short, so the caller
        // must check the size.
        return lancements.size() >= nombre;
    });
    return lancements;
}

void EcrireReglageBrut(const std::string& nom, const std::vector<unsigned char>& blob)
{
    const std::wstring cible = Utf16(std::string(PrefixeReglages) + nom);
    // CREDENTIALW takes pointers to non-const data, hence this copy and the casts below; the
    // locals must live until CredWriteW returns. A credential of the same name and type is
    // replaced.
    std::vector<unsigned char> copie = blob;
    CREDENTIALW c{};
    c.Type = CRED_TYPE_GENERIC;
    c.TargetName = const_cast<wchar_t*>(cible.c_str());
    c.UserName = const_cast<wchar_t*>(L"test");
    c.CredentialBlobSize = static_cast<DWORD>(copie.size());
    c.CredentialBlob = copie.empty() ? nullptr : copie.data();
    c.Persist = CRED_PERSIST_LOCAL_MACHINE;
    CredWriteW(&c, 0);
}

void EcrireReglage(const std::string& nom, const std::string& motDePasse)
{
    const std::wstring large = Utf16(motDePasse);
    const auto* octets = reinterpret_cast<const unsigned char*>(large.data());
    // The blob is the UTF-16 text without a terminator: "masterkey" takes 18 bytes.
    EcrireReglageBrut(nom, std::vector<unsigned char>(octets, octets + large.size() * sizeof(wchar_t)));
}

void EffacerReglage(const std::string& nom)
{
    CredDeleteW(Utf16(std::string(PrefixeReglages) + nom).c_str(), CRED_TYPE_GENERIC, 0);
}

std::string InstallationFactice::Preparer(const char* fichierSecurite, const char* outil, const wchar_t* modele)
{
    std::ofstream(dossier.chemin() / fichierSecurite).put('x');
    std::ofstream(dossier.chemin() / "firebird.conf", std::ios::binary) << LignePortFactice;
    if (outil) {
        // The tool may be named with a subfolder, which must exist before the copy. copy_file
        // throws if the target is already there, so one installation cannot receive the same tool
        // twice.
        std::filesystem::create_directories((dossier.chemin() / outil).parent_path());
        std::filesystem::copy_file(RepertoireDesTests() / modele, dossier.chemin() / outil);
    }
    const std::string repertoire = Utf8(dossier.chemin().wstring());
    // Both views are cleared first, so that the value added next, in the 32-bit view, is the only
    // registration left.
    EffacerCleFirebird();
    Reg(Ajout(L"REG_SZ", Utf16(repertoire), L"32"));
    EcrireReglage(ReglageMotDePasseAdministrateur, "masterkey");
    EcrireReglage(ReglageMotDePasseCompte, MotDePasseCompteFactice);
    return repertoire;
}

namespace {

std::vector<const InstallationFactice*>& Installations()
{
    // Built on first use, inside the first installation's constructor, so it also outlives an
    // installation that is itself static.
    static std::vector<const InstallationFactice*> installations;
    return installations;
}

std::string Decrire(const std::vector<LancementVu>& lancements)
{
    std::string texte;
    for (const LancementVu& l : lancements) {
        texte += "   ";
        for (const std::string& argument : l.crt)
            texte += " [" + argument + "]";
        // Only the presence of the two variables is reported, not their values.
        texte += l.iscPassword ? ", ISC_PASSWORD présent" : ", sans ISC_PASSWORD";
        texte += l.iscUser ? ", ISC_USER présent\n" : "\n";
    }
    return texte.empty() ? "    (aucun lancement)\n" : texte;
}

}  // namespace

InstallationFactice::InstallationFactice()
{
    Installations().push_back(this);
}

InstallationFactice::~InstallationFactice()
{
    EffacerCleFirebird();
    // Runs before the members are destroyed, so an installation leaves the list while its folder
    // still exists.
    std::erase(Installations(), this);
}

std::string CeQueLesFigurantsOntVu()
{
    std::string texte;
    // The files are read again at this moment; one not yet written reads as no launch.
    for (const InstallationFactice* installation : Installations()) {
        const std::filesystem::path& dossier = installation->dossier.chemin();
        texte += "Figurant de gsec dans " + Utf8(dossier.wstring()) + " :\n  ajouts et modifications :\n" +
                 Decrire(LireLancements(dossier)) + "  vérifications :\n" +
                 Decrire(LireLancements(dossier, FichierVerifications));
    }
    return texte;
}
