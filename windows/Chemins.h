#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "windows/PlateformeWindows.h"
#include "provisioning/SansSurveillance.h"

// A fleet runs the program as SYSTEM: a file it writes or reads at a path a user could plant a
// link on must be the file at that path, opened as itself.

// The full path, its short names made long, as GetFinalPathNameByHandleW writes it.
std::wstring CheminLong(const std::wstring& chemin);
// Whether the system opened this path elsewhere: through a junction or a link on the way.
bool MeneAilleurs(HANDLE h, const std::wstring& demande);
// Whether the folder of this path leads elsewhere: checked before a file is made in it.
bool DossierMeneAilleurs(const std::wstring& chemin);
// What the file opened at that path is.
JournalOuvert Examiner(HANDLE h, const std::wstring& chemin);
// The full path in the form the checks read: \\?\ and \\?\UNC\ taken off, and this machine's
// administrative shares (\\localhost\C$\..., \\127.0.0.1\C$\..., \\NAME\C$\...) and \\.\C:\... made
// the local drive's path they name.
std::wstring CheminNormal(const std::wstring& chemin);
// The journal opened for appending, created when missing, in its folder as checked: the folder is
// opened once, never through a link, and held so that nobody can move it, then the file opened
// relative to that handle, as itself. A file this open created and then refused is deleted, if it
// is still that file. The tests' seams run after the folder's check and after a creation. The system's
// message or the refusal, or nothing.
std::optional<std::string> OuvrirJournal(const std::wstring& chemin, Handle& fichier,
                                         const std::function<void()>& apresDossier = {},
                                         const std::function<void()>& apresCreation = {});
