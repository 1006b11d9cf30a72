// Keeps the tests' Wine desktop open between two tests: Wine closes a virtual desktop a second
// after its last program ends and starts it again with the next one, and a test whose program
// starts while the desktop closes depends on that race. Started by scripts/wine-environnement;
// ended with the prefix's server. No window, no console.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // Connects this process to the desktop, which counts it as a user from then on.
    GetDesktopWindow();
    Sleep(INFINITE);
    return 0;
}
