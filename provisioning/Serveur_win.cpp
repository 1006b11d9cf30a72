#include <winsock2.h>
#include <ws2tcpip.h>

#include "Plateforme_win.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "Commun.h"
#include "Systeme_win.h"
#include "Texte_win.h"

// The server as the site runs it: its port, and the Windows services of its installation.

namespace {

// Winsock, loaded on the first run that needs it: the window does not pay for it at start.
struct Winsock {
    decltype(&WSAStartup) demarrer = FonctionSysteme<decltype(&WSAStartup)>(L"ws2_32.dll", "WSAStartup");
    decltype(&getaddrinfo) adresses = FonctionSysteme<decltype(&getaddrinfo)>(L"ws2_32.dll", "getaddrinfo");
    decltype(&freeaddrinfo) liberer = FonctionSysteme<decltype(&freeaddrinfo)>(L"ws2_32.dll", "freeaddrinfo");
    decltype(&socket) prise = FonctionSysteme<decltype(&socket)>(L"ws2_32.dll", "socket");
    decltype(&ioctlsocket) mode = FonctionSysteme<decltype(&ioctlsocket)>(L"ws2_32.dll", "ioctlsocket");
    decltype(&connect) connecter = FonctionSysteme<decltype(&connect)>(L"ws2_32.dll", "connect");
    decltype(&select) attendre = FonctionSysteme<decltype(&select)>(L"ws2_32.dll", "select");
    decltype(&closesocket) fermer = FonctionSysteme<decltype(&closesocket)>(L"ws2_32.dll", "closesocket");
    decltype(&getservbyname) service = FonctionSysteme<decltype(&getservbyname)>(L"ws2_32.dll", "getservbyname");
    bool pret = false;

    Winsock()
    {
        WSADATA donnees;
        pret = demarrer && adresses && liberer && prise && mode && connecter && attendre && fermer && service &&
               demarrer(MAKEWORD(2, 2), &donnees) == 0;
    }
    static const Winsock& Charge()
    {
        static const Winsock winsock;
        return winsock;
    }
};

// A socket, closed on every path.
class Prise {
public:
    explicit Prise(SOCKET s) : s_(s) {}
    Prise(const Prise&) = delete;
    Prise& operator=(const Prise&) = delete;
    ~Prise()
    {
        if (s_ != INVALID_SOCKET)
            Winsock::Charge().fermer(s_);
    }
    SOCKET get() const { return s_; }

private:
    SOCKET s_;
};

// A loopback refuses at once; an address that does not answer is given this long.
constexpr long DelaiConnexionMs = 2000;

bool Connecter(const Winsock& ws, const addrinfo& adresse)
{
    const Prise prise(ws.prise(adresse.ai_family, adresse.ai_socktype, adresse.ai_protocol));
    if (prise.get() == INVALID_SOCKET)
        return false;
    u_long nonBloquant = 1;
    ws.mode(prise.get(), FIONBIO, &nonBloquant);
    if (ws.connecter(prise.get(), adresse.ai_addr, static_cast<int>(adresse.ai_addrlen)) == 0)
        return true;
    fd_set ecriture;
    FD_ZERO(&ecriture);
    FD_SET(prise.get(), &ecriture);
    fd_set erreur = ecriture;
    timeval delai{DelaiConnexionMs / 1000, (DelaiConnexionMs % 1000) * 1000};
    // Each set holds this one socket: select leaves in it only the sockets that are ready.
    return ws.attendre(0, nullptr, &ecriture, &erreur, &delai) > 0 && ecriture.fd_count == 1 && erreur.fd_count == 0;
}

// Owns a service manager's handle.
class Service {
public:
    explicit Service(SC_HANDLE h) : h_(h) {}
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;
    ~Service()
    {
        if (h_)
            CloseServiceHandle(h_);
    }
    SC_HANDLE get() const { return h_; }

private:
    SC_HANDLE h_;
};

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

bool PlateformeWindows::Ecoute(unsigned port)
{
    const Winsock& ws = Winsock::Charge();
    if (!ws.pret)
        return false;
    addrinfo indices{};
    indices.ai_family = AF_UNSPEC;
    indices.ai_socktype = SOCK_STREAM;
    indices.ai_protocol = IPPROTO_TCP;
    addrinfo* adresses = nullptr;
    if (ws.adresses(HoteLocal, std::to_string(port).c_str(), &indices, &adresses) != 0)
        return false;
    bool repond = false;
    for (const addrinfo* a = adresses; a && !repond; a = a->ai_next)
        repond = Connecter(ws, *a);
    ws.liberer(adresses);
    return repond;
}

std::optional<unsigned> PlateformeWindows::PortDuService(const std::string& nom)
{
    const Winsock& ws = Winsock::Charge();
    const servent* service = ws.pret ? ws.service(nom.c_str(), "tcp") : nullptr;
    if (!service)
        return std::nullopt;
    return static_cast<unsigned>(((service->s_port & 0xFF) << 8) | ((service->s_port >> 8) & 0xFF));
}

std::vector<EtatService> PlateformeWindows::ServicesDe(const std::string& repertoire)
{
    std::vector<EtatService> trouves;
    const Service gestionnaire(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ENUMERATE_SERVICE));
    if (!gestionnaire.get())
        return trouves;
    DWORD taille = 0;
    DWORD nombre = 0;
    DWORD reprise = 0;
    EnumServicesStatusExW(gestionnaire.get(), SC_ENUM_PROCESS_INFO, SERVICE_WIN32, SERVICE_STATE_ALL, nullptr, 0,
                          &taille, &nombre, &reprise, nullptr);
    std::vector<unsigned char> tampon(taille);
    reprise = 0;
    if (taille == 0 || !EnumServicesStatusExW(gestionnaire.get(), SC_ENUM_PROCESS_INFO, SERVICE_WIN32,
                                              SERVICE_STATE_ALL, tampon.data(), taille, &taille, &nombre, &reprise,
                                              nullptr))
        return trouves;
    const std::wstring dossier = Utf16(repertoire);
    const auto* services = reinterpret_cast<const ENUM_SERVICE_STATUS_PROCESSW*>(tampon.data());
    for (DWORD i = 0; i < nombre; ++i) {
        const Service service(OpenServiceW(gestionnaire.get(), services[i].lpServiceName, SERVICE_QUERY_CONFIG));
        const std::optional<std::wstring> commande = service.get() ? Commande(service.get()) : std::nullopt;
        if (!commande || !DansLeRepertoire(*commande, dossier))
            continue;
        const SERVICE_STATUS_PROCESS& etat = services[i].ServiceStatusProcess;
        EtatService trouve{Utf8(services[i].lpServiceName), Genre(etat.dwCurrentState), std::nullopt};
        if (trouve.genre == EtatService::Genre::Demarre && etat.dwProcessId)
            trouve.age = Age(etat.dwProcessId);
        trouves.push_back(std::move(trouve));
    }
    return trouves;
}
