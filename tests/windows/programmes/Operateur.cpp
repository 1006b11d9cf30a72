// The operator, as a process of its own: answers the credential prompt of another process.
//   operateur PID annuler
//   operateur PID repondre MOTDEPASSE
// Exits 0 once the prompt is answered, 1 when no prompt showed before the deadline.
// A test that runs the code under test in its own process starts this beside it, so that the
// prompt is never searched for from a second thread of the process that shows it.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "OutilsFenetre.h"

int wmain(int argc, wchar_t** argv)
{
    const bool annuler = argc == 3 && wcscmp(argv[2], L"annuler") == 0;
    const bool repondre = argc == 4 && wcscmp(argv[2], L"repondre") == 0;
    if (!annuler && !repondre) {
        std::fwprintf(stderr, L"usage : operateur PID annuler|repondre MOTDEPASSE\n");
        return 2;
    }
    const Demande demande = AttendreDemande(static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10)));
    if (!demande.dialogue) {
        std::fwprintf(stderr, L"operateur : aucune demande du processus %ls avant le délai\n", argv[1]);
        return 1;
    }
    if (annuler)
        Annuler(demande);
    else
        Repondre(demande, argv[3]);
    return 0;
}
