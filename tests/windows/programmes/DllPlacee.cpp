// A DLL planted beside a program, as a user who may write its folder would: once loaded into a
// process, it leaves "<its own path>.charge" beside itself, and does nothing else.
#include <windows.h>

#include <string>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD raison, LPVOID)
{
    if (raison == DLL_PROCESS_ATTACH) {
        wchar_t chemin[MAX_PATH * 4];
        const DWORD n = GetModuleFileNameW(instance, chemin, MAX_PATH * 4);
        const std::wstring marque = std::wstring(chemin, n) + L".charge";
        const HANDLE h = CreateFileW(marque.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                     nullptr);
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    return TRUE;
}
