#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// UTF-8 inside the program, UTF-16 at the Windows boundary. Embedded NULs are kept.
std::wstring Utf16(std::string_view texte);
std::string Utf8(std::wstring_view texte);
// The same into a string sized once, for a secret: a returned string's move would leave a short
// one's characters behind.
void Utf8Dans(std::wstring_view texte, std::string& cible);
void Utf16Dans(std::string_view texte, std::wstring& cible);
// UTF-8 into the ANSI code page, as a tool's narrow main reads its input; for a secret too.
void AnsiDans(std::string_view texte, std::string& cible);

// The system's own text for a Win32 error code, without its line break.
std::string MessageSysteme(unsigned long code);
