#include <winsock2.h>
#include <ws2tcpip.h>
#include <mstcpip.h>
#include <iphlpapi.h>

#include "windows/PlateformeWindows.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "provisioning/Commun.h"
#include "windows/Systeme.h"
#include "windows/Texte.h"

// The network probe: whether the server's port answers on localhost, who listens there, and
// which port a service name stands for.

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
