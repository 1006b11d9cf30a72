#pragma once

#include <windows.h>

// A function of a system DLL that only some runs need: loaded from System32 alone on first
// use, so that start-up does not pay for it.
template <typename Fonction>
Fonction FonctionSysteme(const wchar_t* dll, const char* nom)
{
    HMODULE module = GetModuleHandleW(dll);
    if (!module)
        module = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module ? reinterpret_cast<Fonction>(reinterpret_cast<void*>(GetProcAddress(module, nom))) : nullptr;
}

// Wine, not Windows: its ntdll exports wine_get_version, which Windows' never does and no user
// can add to the system's own. Only what Wine cannot know is decided by it.
inline bool SousWine()
{
    static const bool wine = FonctionSysteme<void (*)()>(L"ntdll.dll", "wine_get_version") != nullptr;
    return wine;
}
