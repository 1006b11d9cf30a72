// Loads the DLL it is given by name alone, with the default search order, as a careless program
// does: the control that a DLL planted beside it is indeed found there. 0 when it loaded.
#include <windows.h>

int wmain(int argc, wchar_t** argv)
{
    return argc == 2 && LoadLibraryW(argv[1]) ? 0 : 1;
}
