#include "windows/PlateformeWindows.h"

#include <windows.h>

#include <functional>
#include <vector>

#include "provisioning/Commun.h"
#include "windows/Systeme.h"
#include "windows/Texte.h"

// The Windows services of the server's installation, and the port one of them is configured on.

namespace {

// Whether the service's command line starts with a program of that directory (quoted or not).
bool DansLeRepertoire(std::wstring commande, const std::wstring& repertoire)
{
    if (!commande.empty() && commande[0] == L'"')
        commande.erase(0, 1);
    std::wstring dossier = repertoire;
    if (!dossier.empty() && dossier.back() != L'\\')
        dossier += L'\\';
    return commande.size() > dossier.size() &&
           CompareStringOrdinal(commande.c_str(), static_cast<int>(dossier.size()), dossier.c_str(),
                                static_cast<int>(dossier.size()), TRUE) == CSTR_EQUAL;
}

std::optional<std::wstring> Commande(SC_HANDLE service)
{
    DWORD taille = 0;
    QueryServiceConfigW(service, nullptr, 0, &taille);
    std::vector<unsigned char> tampon(taille);
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(tampon.data());
    if (taille == 0 || !QueryServiceConfigW(service, config, taille, &taille) || !config->lpBinaryPathName)
        return std::nullopt;
    return config->lpBinaryPathName;
}

// How long the service's process has run; nothing when it cannot be read.
std::optional<std::chrono::seconds> Age(DWORD processus)
{
    const Handle h(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processus));
    FILETIME creation, fin, noyau, utilisateur, maintenant;
    if (!h.get() || !GetProcessTimes(h.get(), &creation, &fin, &noyau, &utilisateur))
        return std::nullopt;
    GetSystemTimeAsFileTime(&maintenant);
    const auto valeur = [](const FILETIME& t) { return (ULONGLONG{t.dwHighDateTime} << 32) | t.dwLowDateTime; };
    const ULONGLONG debut = valeur(creation);
    const ULONGLONG present = valeur(maintenant);
    return std::chrono::seconds(present > debut ? (present - debut) / 10000000 : 0);
}

EtatService::Genre Genre(DWORD etat)
{
    switch (etat) {
    case SERVICE_STOPPED: return EtatService::Genre::Arrete;
    case SERVICE_START_PENDING: return EtatService::Genre::EnDemarrage;
    case SERVICE_RUNNING: return EtatService::Genre::Demarre;
    case SERVICE_STOP_PENDING: return EtatService::Genre::EnArret;
    default: return EtatService::Genre::Autre;
    }
}

}  // namespace

namespace {

// Every Win32 service that retenir keeps by its name, given to chacun with its command line
// (empty when it cannot be read): only those kept have their configuration read.
void ParcourirServices(const std::function<bool(const std::wstring&)>& retenir,
                       const std::function<void(const ENUM_SERVICE_STATUS_PROCESSW&, const std::wstring&)>& chacun)
{
    const Service gestionnaire(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ENUMERATE_SERVICE));
    if (!gestionnaire.get())
        return;
    // By pages, as the service manager hands them: a service created or removed between two calls
    // never empties the list.
    std::vector<unsigned char> tampon(64 * 1024);
    DWORD reprise = 0;
    for (;;) {
        DWORD requis = 0;
        DWORD nombre = 0;
        const BOOL derniere = EnumServicesStatusExW(gestionnaire.get(), SC_ENUM_PROCESS_INFO, SERVICE_WIN32,
                                                    SERVICE_STATE_ALL, tampon.data(), static_cast<DWORD>(tampon.size()),
                                                    &requis, &nombre, &reprise, nullptr);
        if (!derniere && GetLastError() != ERROR_MORE_DATA)
            return;
        const auto* services = reinterpret_cast<const ENUM_SERVICE_STATUS_PROCESSW*>(tampon.data());
        for (DWORD i = 0; i < nombre; ++i) {
            if (!retenir(services[i].lpServiceName))
                continue;
            const Service service(OpenServiceW(gestionnaire.get(), services[i].lpServiceName, SERVICE_QUERY_CONFIG));
            const std::optional<std::wstring> commande = service.get() ? Commande(service.get()) : std::nullopt;
            chacun(services[i], commande.value_or(L""));
        }
        if (derniere)
            return;
        // Not even one entry fitted: a page as large as the next one needs, up to the 256 KiB that
        // the service manager fills at most.
        if (nombre == 0) {
            if (tampon.size() >= 256 * 1024)
                return;
            tampon.resize(std::min<size_t>(256 * 1024, std::max<size_t>(tampon.size() * 2, requis)));
        }
    }
}

// The service manager compares names as CompareStringOrdinal does, case ignored: the name begins
// with debut, or is it when entier.
bool Commence(const std::wstring& nom, const std::wstring& debut, bool entier)
{
    if (nom.size() < debut.size() || (entier && nom.size() != debut.size()))
        return false;
    return CompareStringOrdinal(nom.c_str(), static_cast<int>(debut.size()), debut.c_str(),
                                static_cast<int>(debut.size()), TRUE) == CSTR_EQUAL;
}

std::vector<ServiceInstalle> Nommes(const std::string& debut, bool entier)
{
    std::vector<ServiceInstalle> trouves;
    const std::wstring large = Utf16(debut);
    ParcourirServices([&](const std::wstring& nom) { return Commence(nom, large, entier); },
                      [&](const ENUM_SERVICE_STATUS_PROCESSW& service, const std::wstring& commande) {
                          trouves.push_back({Utf8(service.lpServiceName), Utf8(commande)});
                      });
    return trouves;
}

}  // namespace

std::vector<EtatService> PlateformeWindows::ServicesDe(const std::string& repertoire)
{
    std::vector<EtatService> trouves;
    const std::wstring dossier = Utf16(repertoire);
    const auto tous = [](const std::wstring&) { return true; };
    ParcourirServices(tous, [&](const ENUM_SERVICE_STATUS_PROCESSW& service, const std::wstring& commande) {
        if (commande.empty() || !DansLeRepertoire(commande, dossier))
            return;
        const SERVICE_STATUS_PROCESS& etat = service.ServiceStatusProcess;
        EtatService trouve{Utf8(service.lpServiceName), Genre(etat.dwCurrentState), std::nullopt};
        // Its process is valid only while it runs.
        if (trouve.genre == EtatService::Genre::Demarre && etat.dwProcessId) {
            trouve.age = Age(etat.dwProcessId);
            trouve.processus = etat.dwProcessId;
        }
        trouves.push_back(std::move(trouve));
    });
    return trouves;
}

std::vector<ServiceInstalle> PlateformeWindows::ServicesNommes(const std::string& debut)
{
    return Nommes(debut, false);
}

std::optional<ServiceInstalle> PlateformeWindows::ServiceNomme(const std::string& nom)
{
    std::vector<ServiceInstalle> trouves = Nommes(nom, true);
    if (trouves.empty())
        return std::nullopt;
    return std::move(trouves.front());
}
