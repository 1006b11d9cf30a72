// Keeps the tests' Wine desktop open between two tests: Wine closes a virtual desktop a second
// after its last program ends and starts it again with the next one, and a test whose program
// starts while the desktop closes depends on that race. Started by scripts/wine-environnement;
// ended with the prefix's server. No window, no console.
// It also stands in for a Firebird server where the tests lay out an installation of their own:
// it accepts, and closes, every connection on 127.0.0.1 at the port their firebird.conf names.
#include <winsock2.h>
#include <windows.h>

#include "ServeurFactice.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // Connects this process to the desktop, which counts it as a user from then on.
    GetDesktopWindow();
    WSADATA donnees;
    SOCKET ecoute = INVALID_SOCKET;
    if (WSAStartup(MAKEWORD(2, 2), &donnees) == 0)
        ecoute = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_port = htons(static_cast<u_short>(PortServeurFactice));
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (ecoute == INVALID_SOCKET || bind(ecoute, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0 ||
        listen(ecoute, SOMAXCONN) != 0)
        Sleep(INFINITE);
    for (;;) {
        const SOCKET client = accept(ecoute, nullptr, nullptr);
        if (client != INVALID_SOCKET)
            closesocket(client);
    }
}
