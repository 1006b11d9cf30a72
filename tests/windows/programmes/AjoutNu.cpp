// For scripts/bench-voies: one bare addition of TALV through the services API of a client library,
// nothing else (no lookup, no probe, no proof), as the program's Windows layer makes it:
//   ajout-nu FBCLIENT.DLL RACINE PORT
// SYSDBA's password comes from ISC_PASSWORD, TALV's from ISC_COMPTE; prints "code N", N as gsec
// 3.0 would exit. A GUI program, as CreationTALV.exe is, so that both start alike under Wine (a
// console program starts a console first); it writes to the standard output it is given.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "provisioning/ClientFirebird.h"
#include "windows/PlateformeWindows.h"
#include "windows/Texte.h"

int wmain(int argc, wchar_t** argv)
{
    const char* admin = std::getenv("ISC_PASSWORD");
    const char* compte = std::getenv("ISC_COMPTE");
    if (argc != 4 || !admin || !compte) {
        std::fputs("usage : ISC_PASSWORD=... ISC_COMPTE=... ajout-nu FBCLIENT.DLL RACINE PORT\n", stderr);
        return 2;
    }
    PlateformeWindows plateforme(PlateformeWindows::Mode::SansSurveillance);
    if (const std::optional<std::string> erreur = plateforme.ChargerClient(Utf8(argv[1]), Utf8(argv[2]))) {
        std::fprintf(stderr, "bibliothèque : %s\n", erreur->c_str());
        return 1;
    }
    AppelClient appel;
    appel.connexion = "localhost/" + Utf8(argv[3]) + ":service_mgr";
    appel.attache = *BlocAttache(AppelClient::Genre::Service, "SYSDBA", admin);
    appel.action = *BlocAction(OperationGsec::Ajout, "TALV", compte);
    if (const std::optional<std::string> erreur = plateforme.Appeler(appel)) {
        std::fprintf(stderr, "appel : %s\n", erreur->c_str());
        return 1;
    }
    const std::optional<FinOutil> fin = plateforme.AttendreOutil(std::chrono::minutes(1));
    if (!fin || !fin->client) {
        std::fputs("l'appel n'a pas fini en une minute\n", stderr);
        return 1;
    }
    std::printf("code %lu\n", CodeClient(OperationGsec::Ajout, *fin->client));
    return 0;
}
