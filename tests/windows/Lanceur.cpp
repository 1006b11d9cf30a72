// Starts a program as a deployment tool does and reads its whole exit code, which a Unix shell
// running Wine sees cut to 8 bits:
//   lanceur [--entree FICHIER] SORTIE.txt PROGRAMME [ARGUMENTS...]
// The program's standard output and error go to SORTIE.txt, its standard input comes from
// FICHIER when one is given; prints "code N" once it has ended, or exits 1 when it does not end
// within 10 minutes.
#include <windows.h>

#include <cstdio>
#include <string>

#include "CommandeGsec.h"
#include "OutilsTest.h"
#include "Texte_win.h"

int wmain(int argc, wchar_t** argv)
{
    std::wstring entree;
    if (argc > 2 && std::wstring(argv[1]) == L"--entree") {
        entree = argv[2];
        argc -= 2;
        argv += 2;
    }
    if (argc < 3) {
        std::fputs("usage : lanceur [--entree FICHIER] SORTIE.txt PROGRAMME [ARGUMENTS...]\n", stderr);
        return 2;
    }
    // The arguments as given, quoted again by the rule the program's parser reads back.
    std::wstring ligne;
    for (int i = 2; i < argc; ++i)
        ligne += (i > 2 ? L" " : L"") + Utf16(ArgumentEntreGuillemets(Utf8(argv[i])));
    ProcessusEnfant programme(ligne, argv[1], entree);
    if (!programme.Demarre()) {
        std::fprintf(stderr, "le programme ne démarre pas : %s\n", programme.Erreur().c_str());
        return 1;
    }
    unsigned long code = 0;
    if (!programme.Attendre(code, std::chrono::minutes(10))) {
        std::fputs("le programme n'a pas fini\n", stderr);
        return 1;
    }
    std::printf("code %lu\n", code);
    return 0;
}
