#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

// What a failed test prints so that its cause can be found from the log alone.

// Every top-level window: class, title, owner process (id and program), visible, foreground,
// the pointer and the window under it.
std::string DecrireFenetres();
// What the screen shows in the rectangle, as a 24-bit bitmap file; true when written.
bool EnregistrerBmp(const RECT& rc, const std::filesystem::path& chemin);
// The whole display as a bitmap; true when written.
bool EnregistrerEcran(const std::filesystem::path& chemin);
// The windows, a screenshot in the build's "echecs" folder named after NOM, and its path: the
// report printed at a failure.
std::string Diagnostiquer(const std::string& nom);
