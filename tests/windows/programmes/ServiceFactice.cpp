// A Windows service standing in for a Firebird server's, registered by the tests in an
// installation of their own: service-factice.exe NAME demarrage MS PORT reports itself starting
// for MS milliseconds, then listens on 127.0.0.1:PORT and runs; service-factice.exe NAME sourd
// runs at once and listens nowhere. It stops when asked.
#include <winsock2.h>
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

namespace {

SERVICE_STATUS_HANDLE etat = nullptr;
HANDLE arret = nullptr;

void Dire(DWORD etatCourant, DWORD attente = 0)
{
    SERVICE_STATUS s{};
    s.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    s.dwCurrentState = etatCourant;
    s.dwControlsAccepted = etatCourant == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
    s.dwWaitHint = attente;
    static DWORD point = 0;
    s.dwCheckPoint = etatCourant == SERVICE_START_PENDING ? ++point : 0;
    SetServiceStatus(etat, &s);
}

DWORD WINAPI Controle(DWORD controle, DWORD, void*, void*)
{
    if (controle == SERVICE_CONTROL_STOP)
        SetEvent(arret);
    return NO_ERROR;
}

void WINAPI Principal(DWORD argc, wchar_t** argv)
{
    etat = RegisterServiceCtrlHandlerExW(argc > 0 ? argv[0] : L"", Controle, nullptr);
    arret = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The service's own arguments are those of its command line.
    int n = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &n);
    const bool demarrage = n >= 5 && std::wcscmp(arguments[2], L"demarrage") == 0;
    SOCKET ecoute = INVALID_SOCKET;
    if (demarrage) {
        const DWORD duree = static_cast<DWORD>(std::wcstoul(arguments[3], nullptr, 10));
        for (DWORD passe = 0; passe < duree; passe += 500) {
            Dire(SERVICE_START_PENDING, 10000);
            Sleep(500);
        }
        WSADATA donnees;
        WSAStartup(MAKEWORD(2, 2), &donnees);
        ecoute = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in adresse{};
        adresse.sin_family = AF_INET;
        adresse.sin_port = htons(static_cast<u_short>(std::wcstoul(arguments[4], nullptr, 10)));
        adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(ecoute, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse);
        listen(ecoute, SOMAXCONN);
    }
    LocalFree(arguments);
    Dire(SERVICE_RUNNING);
    WaitForSingleObject(arret, INFINITE);
    if (ecoute != INVALID_SOCKET)
        closesocket(ecoute);
    Dire(SERVICE_STOPPED);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int n = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &n);
    std::wstring nom = n >= 2 ? arguments[1] : L"";
    LocalFree(arguments);
    SERVICE_TABLE_ENTRYW table[] = {{nom.data(), Principal}, {nullptr, nullptr}};
    return StartServiceCtrlDispatcherW(table) ? 0 : 1;
}
