// Prints the windows on screen and saves a screenshot, for a test that failed from a script:
//   etat-ecran NOM
#include <windows.h>

#include <cstdio>

#include "Diagnostic.h"
#include "windows/Texte.h"

int wmain(int argc, wchar_t** argv)
{
    std::printf("%s", Diagnostiquer(argc > 1 ? Utf8(argv[1]) : "etat-ecran").c_str());
    return 0;
}
