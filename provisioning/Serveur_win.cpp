#include <winsock2.h>
#include <ws2tcpip.h>
#include <mstcpip.h>
#include <iphlpapi.h>

#include "Plateforme_win.h"

#include <algorithm>
#include <functional>
#include <memory>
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
    decltype(&WSAGetLastError) derniereErreur = FonctionSysteme<decltype(&WSAGetLastError)>(L"ws2_32.dll", "WSAGetLastError");
    // Optional: the refused SYN not sent again.
    decltype(&WSAIoctl) reglage = FonctionSysteme<decltype(&WSAIoctl)>(L"ws2_32.dll", "WSAIoctl");
    bool pret = false;

    Winsock()
    {
        WSADATA donnees;
        pret = demarrer && adresses && liberer && prise && mode && connecter && attendre && fermer && service &&
               derniereErreur &&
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

// A connection started to one address, without waiting: nothing when the socket cannot be made.
// Where Windows has it, a refused SYN is not sent again: a closed port is refused at once, not
// after Windows' two-second retry (older Windows and Wine go on without it).
std::unique_ptr<Prise> Commencer(const Winsock& ws, const addrinfo& adresse)
{
    auto prise = std::make_unique<Prise>(ws.prise(adresse.ai_family, adresse.ai_socktype, adresse.ai_protocol));
    if (prise->get() == INVALID_SOCKET)
        return nullptr;
    u_long nonBloquant = 1;
    ws.mode(prise->get(), FIONBIO, &nonBloquant);
    if (ws.reglage) {
        TCP_INITIAL_RTO_PARAMETERS rto{TCP_INITIAL_RTO_UNSPECIFIED_RTT, TCP_INITIAL_RTO_NO_SYN_RETRANSMISSIONS};
        DWORD rendu = 0;
        ws.reglage(prise->get(), SIO_TCP_INITIAL_RTO, &rto, sizeof rto, nullptr, 0, &rendu, nullptr, nullptr);
    }
    if (ws.connecter(prise->get(), adresse.ai_addr, static_cast<int>(adresse.ai_addrlen)) != 0 &&
        ws.derniereErreur() != WSAEWOULDBLOCK)
        return nullptr;
    return prise;
}

// FD_ISSET without __WSAFDIsSet, which would bind ws2_32.dll at start.
bool Dans(const fd_set& ensemble, SOCKET s)
{
    return std::find(ensemble.fd_array, ensemble.fd_array + ensemble.fd_count, s) != ensemble.fd_array + ensemble.fd_count;
}

// A slice of the wait for the answers: patienter is called between two.
constexpr long TrancheMs = 50;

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

std::optional<bool> PlateformeWindows::Ecoute(unsigned port, std::chrono::milliseconds delai,
                                              const std::function<bool()>& patienter)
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
    // Every address localhost names (::1 and 127.0.0.1) at once, one wait for them all.
    std::vector<std::unique_ptr<Prise>> prises;
    for (const addrinfo* a = adresses; a; a = a->ai_next) {
        if (std::unique_ptr<Prise> prise = Commencer(ws, *a))
            prises.push_back(std::move(prise));
    }
    ws.liberer(adresses);
    const ULONGLONG echeance = GetTickCount64() + static_cast<ULONGLONG>(delai.count());
    while (!prises.empty()) {
        fd_set ecriture;
        FD_ZERO(&ecriture);
        for (const auto& prise : prises)
            FD_SET(prise->get(), &ecriture);
        fd_set erreur = ecriture;
        const ULONGLONG maintenant = GetTickCount64();
        const long reste = maintenant >= echeance ? 0 : static_cast<long>(std::min<ULONGLONG>(echeance - maintenant, TrancheMs));
        timeval tranche{0, reste * 1000};
        if (ws.attendre(0, nullptr, &ecriture, &erreur, &tranche) < 0)
            return false;
        // Connected: something answers. Refused: that address is done with.
        for (u_int i = 0; i < ecriture.fd_count; ++i) {
            if (!Dans(erreur, ecriture.fd_array[i]))
                return true;
        }
        std::erase_if(prises, [&](const std::unique_ptr<Prise>& prise) { return Dans(erreur, prise->get()); });
        if (GetTickCount64() >= echeance)
            return false;
        if (!patienter())
            return std::nullopt;
    }
    return false;
}

namespace {

// A process's program, as a full Win32 path; empty when it cannot be read (the System process,
// PID 4, which owns http.sys's listeners, has none).
std::string ProgrammeDu(DWORD processus)
{
    const Handle h(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processus));
    std::wstring chemin(32768, L'\0');
    DWORD taille = static_cast<DWORD>(chemin.size());
    if (!h.get() || !QueryFullProcessImageNameW(h.get(), 0, chemin.data(), &taille))
        return {};
    chemin.resize(taille);
    return Utf8(chemin);
}

// The system's table of one family's listening sockets, with their processes; nothing when it
// cannot be read.
std::optional<std::vector<unsigned char>> TableDesEcoutes(ULONG famille)
{
    const auto lire = FonctionSysteme<decltype(&GetExtendedTcpTable)>(L"iphlpapi.dll", "GetExtendedTcpTable");
    if (!lire)
        return std::nullopt;
    // A socket opened between two calls makes the table grow: asked again at its new size.
    std::vector<unsigned char> table(16 * 1024);
    for (int essai = 0; essai < 8; ++essai) {
        DWORD taille = static_cast<DWORD>(table.size());
        const DWORD r = lire(table.data(), &taille, FALSE, famille, TCP_TABLE_OWNER_PID_LISTENER, 0);
        if (r == NO_ERROR)
            return table;
        if (r != ERROR_INSUFFICIENT_BUFFER)
            return std::nullopt;
        table.resize(std::max<size_t>(taille, table.size()) + 4096);
    }
    return std::nullopt;
}

// Where a connection to localhost may arrive: the loopback address, or every address.
bool VersLocalhost(const unsigned char* adresse, size_t taille, const unsigned char* boucle)
{
    return std::all_of(adresse, adresse + taille, [](unsigned char o) { return o == 0; }) ||
           std::equal(adresse, adresse + taille, boucle);
}

Ecouteur EcouteurDe(std::string adresse, DWORD processus)
{
    // Wine gives no process for a Linux program's socket; on Windows, PID 0 (the idle process)
    // owns no socket, so a 0 there is nobody's to trust.
    if (processus == 0 && SousWine())
        return {std::move(adresse), std::nullopt, {}};
    return {std::move(adresse), processus, ProgrammeDu(processus)};
}

}  // namespace

std::optional<std::vector<Ecouteur>> PlateformeWindows::EcouteursDu(unsigned port)
{
    const std::optional<std::vector<unsigned char>> v4 = TableDesEcoutes(AF_INET);
    const std::optional<std::vector<unsigned char>> v6 = TableDesEcoutes(AF_INET6);
    if (!v4 || !v6)
        return std::nullopt;
    // The table's ports are in network order in the low 16 bits.
    const auto surLePort = [port](DWORD p) { return ((p & 0xFF) << 8 | (p >> 8 & 0xFF)) == port; };
    std::vector<Ecouteur> ecouteurs;
    const auto* table4 = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(v4->data());
    for (DWORD i = 0; i < table4->dwNumEntries; ++i) {
        const MIB_TCPROW_OWNER_PID& ligne = table4->table[i];
        const auto* octets = reinterpret_cast<const unsigned char*>(&ligne.dwLocalAddr);
        static constexpr unsigned char boucle[4] = {127, 0, 0, 1};
        if (surLePort(ligne.dwLocalPort) && VersLocalhost(octets, 4, boucle))
            ecouteurs.push_back(EcouteurDe(octets[0] ? "127.0.0.1" : "0.0.0.0", ligne.dwOwningPid));
    }
    const auto* table6 = reinterpret_cast<const MIB_TCP6TABLE_OWNER_PID*>(v6->data());
    for (DWORD i = 0; i < table6->dwNumEntries; ++i) {
        const MIB_TCP6ROW_OWNER_PID& ligne = table6->table[i];
        static constexpr unsigned char boucle[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        if (surLePort(ligne.dwLocalPort) && VersLocalhost(ligne.ucLocalAddr, 16, boucle))
            ecouteurs.push_back(EcouteurDe(ligne.ucLocalAddr[15] ? "::1" : "::", ligne.dwOwningPid));
    }
    return ecouteurs;
}

std::optional<unsigned> PlateformeWindows::PortDuService(const std::string& nom)
{
    const Winsock& ws = Winsock::Charge();
    const servent* service = ws.pret ? ws.service(nom.c_str(), "tcp") : nullptr;
    if (!service)
        return std::nullopt;
    return static_cast<unsigned>(((service->s_port & 0xFF) << 8) | ((service->s_port >> 8) & 0xFF));
}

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
