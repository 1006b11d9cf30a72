/*
 * Gathers evidence about the desktop when a test fails: a text listing of the windows and a bitmap
 * of the screen. Diagnostiquer joins both into one report, the listing first, then the image's
 * path or a line saying that the capture failed. Enumerated windows, the foreground one and the
 * one under the pointer all go through the same describer, so their lines read alike. For the
 * image, a GDI copy of the screen becomes rows of 24-bit pixels, written behind headers built
 * here.
 */
#include "Diagnostic.h"

#include <windows.h>

#include <fstream>
#include <sstream>

#include "OutilsFenetre.h"
#include "OutilsTest.h"
#include "windows/Texte.h"

namespace {

// Gives the file name alone, without its folder, or "?" when the process cannot be opened or
// queried. On success the query leaves in taille the length without the terminator, so the string
// is built from exactly that many characters.
std::string Programme(DWORD pid)
{
    const HANDLE processus = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!processus)
        return "?";
    wchar_t chemin[MAX_PATH * 2];
    DWORD taille = MAX_PATH * 2;
    const bool lu = QueryFullProcessImageNameW(processus, 0, chemin, &taille) != FALSE;
    CloseHandle(processus);
    return lu ? Utf8(std::filesystem::path(std::wstring(chemin, taille)).filename().wstring()) : "?";
}

std::string Decrire(HWND hwnd)
{
    if (!hwnd)
        return "aucune";
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t classe[128] = {};
    GetClassNameW(hwnd, classe, 128);
    wchar_t titre[256] = {};
    // No message: a hung owner must not hang the report.
    InternalGetWindowText(hwnd, titre, 256);
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    std::ostringstream s;
    s << "0x" << std::hex << reinterpret_cast<uintptr_t>(hwnd) << std::dec << " classe « " << Utf8(classe)
      << " », titre « " << Utf8(titre) << " », processus " << pid << " (" << Programme(pid) << "), "
      << (IsWindowVisible(hwnd) ? "visible" : "cachée") << (IsWindowEnabled(hwnd) ? "" : ", désactivée") << ", ("
      << rc.left << "," << rc.top << ")-(" << rc.right << "," << rc.bottom << ")";
    return s.str();
}

BOOL CALLBACK AjouterFenetre(HWND hwnd, LPARAM parametre)
{
    // The stream is a local of DecrireFenetres; EnumWindows returns only after the last callback,
    // so the reference stays valid throughout.
    auto& s = *reinterpret_cast<std::ostringstream*>(parametre);
    // Wine's own hidden windows say nothing of the test.
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (!IsWindowVisible(hwnd) && Programme(pid) == "explorer.exe")
        return TRUE;
    s << "  " << Decrire(hwnd) << (hwnd == GetForegroundWindow() ? ", au premier plan" : "") << "\n";
    return TRUE;
}

}  // namespace

bool EnregistrerBmp(const RECT& rc, const std::filesystem::path& chemin)
{
    const int l = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    // The copy belongs to this function, which must delete it once GetDIBits has read it.
    HBITMAP bitmap = CopierEcran(rc);
    HDC memoire = CreateCompatibleDC(nullptr);
    // A positive height means that rows are stored from the bottom up, in the file as in the
    // buffer.
    BITMAPINFOHEADER entete{sizeof entete, l, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // Each row is padded to a multiple of four bytes, as the format requires: 5 pixels take 15
    // bytes, and (15 + 3) & ~3 gives 16.
    const DWORD ligne = (static_cast<DWORD>(l) * 3 + 3) & ~3u;
    std::string pixels(static_cast<size_t>(ligne) * h, '\0');
    GetDIBits(memoire, bitmap, 0, h, pixels.data(), reinterpret_cast<BITMAPINFO*>(&entete), DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memoire);
    BITMAPFILEHEADER fichier{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof entete + pixels.size()), 0,
                             0, sizeof(BITMAPFILEHEADER) + sizeof entete};
    std::ofstream sortie(chemin, std::ios::binary);
    sortie.write(reinterpret_cast<const char*>(&fichier), sizeof fichier);
    sortie.write(reinterpret_cast<const char*>(&entete), sizeof entete);
    sortie.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    // A failed open or write leaves the stream in a failed state that the later writes keep, so
    // one test here covers them all.
    return static_cast<bool>(sortie);
}

std::string DecrireFenetres()
{
    std::ostringstream s;
    POINT curseur{};
    GetCursorPos(&curseur);
    s << "Fenêtres de premier niveau :\n";
    EnumWindows(AjouterFenetre, reinterpret_cast<LPARAM>(&s));
    s << "Premier plan : " << Decrire(GetForegroundWindow()) << "\n";
    s << "Pointeur en (" << curseur.x << "," << curseur.y << "), sur : " << Decrire(WindowFromPoint(curseur)) << "\n";
    const HWND capture = GetCapture();
    if (capture)
        s << "Capture de la souris : " << Decrire(capture) << "\n";
    return s.str();
}

bool EnregistrerEcran(const std::filesystem::path& chemin)
{
    // The virtual screen spans every monitor and its origin can be negative: with a 1920-wide
    // monitor on the left of an equal primary one, x is -1920, l is 3840 and the right edge is
    // 1920.
    const int l = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return EnregistrerBmp(RECT{x, y, x + l, y + h}, chemin);
}

std::string Diagnostiquer(const std::string& nom)
{
    // With an error code create_directories does not throw; a folder that could not be made shows
    // up later as an image that cannot be written.
    std::error_code ignoree;
    // Beside the test programs: BUILD/windows-ARCH/tests/windows -> BUILD/echecs.
    const std::filesystem::path dossier = RepertoireDesTests().parent_path().parent_path().parent_path() / L"echecs";
    std::filesystem::create_directories(dossier, ignoree);
    SYSTEMTIME t;
    GetLocalTime(&t);
    wchar_t horodatage[32];
    // Milliseconds keep apart two failures of one test within a second: 14:05:09.007 gives
    // "140509-007".
    swprintf(horodatage, 32, L"%02u%02u%02u-%03u", t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
    std::wstring fichier = Utf16(nom) + L"-" + horodatage + L".bmp";
    // Parameterized tests have slashes in their names, which would be taken for folders:
    // "Suite/Cas.Test/0" becomes "Suite_Cas.Test_0".
    for (wchar_t& c : fichier) {
        if (c == L'/' || c == L'\\' || c == L':' || c == L'*' || c == L'?' || c == L'"' || c == L'<' || c == L'>' || c == L'|')
            c = L'_';
    }
    const std::filesystem::path chemin = dossier / fichier;
    std::string rapport = DecrireFenetres();
    rapport += EnregistrerEcran(chemin) ? "Capture de l'écran : " + Utf8(chemin.wstring()) + "\n"
                                        : "Capture de l'écran impossible\n";
    return rapport;
}
