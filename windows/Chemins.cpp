#include "windows/Chemins.h"

#include <winternl.h>

#include <cwctype>

#include "windows/PlateformeWindows.h"
#include "provisioning/SansSurveillance.h"
#include "windows/Systeme.h"
#include "windows/Texte.h"

std::wstring CheminLong(const std::wstring& chemin)
{
    std::wstring complet(GetFullPathNameW(chemin.c_str(), 0, nullptr, nullptr), L'\0');
    complet.resize(GetFullPathNameW(chemin.c_str(), static_cast<DWORD>(complet.size()), complet.data(), nullptr));
    // A file made between the two calls (another run's journal) needs more than the first gave.
    const DWORD taille = GetLongPathNameW(complet.c_str(), nullptr, 0);
    std::wstring long_(taille, L'\0');
    const DWORD ecrits = taille ? GetLongPathNameW(complet.c_str(), long_.data(), taille) : 0;
    if (ecrits == 0 || ecrits >= taille)
        return complet;
    long_.resize(ecrits);
    return long_;
}

// Only for local disks: a share resolves its links on the server, and a DFS or mapped path is rightly
// another name.
bool MeneAilleurs(HANDLE h, const std::wstring& demande)
{
    const bool local = demande.size() > 2 && demande[1] == L':' &&
                       GetDriveTypeW((demande.substr(0, 2) + L"\\").c_str()) != DRIVE_REMOTE;
    std::wstring final(MAX_PATH, L'\0');
    DWORD n = GetFinalPathNameByHandleW(h, final.data(), static_cast<DWORD>(final.size()), VOLUME_NAME_DOS);
    if (n >= final.size()) {
        final.resize(n);
        n = GetFinalPathNameByHandleW(h, final.data(), static_cast<DWORD>(final.size()), VOLUME_NAME_DOS);
    }
    if (!local || n == 0 || n >= final.size())
        return false;
    final.resize(n);
    const std::wstring ouvert = Utf16(CheminSansPrefixe(Utf8(final)));
    return CompareStringOrdinal(ouvert.c_str(), static_cast<int>(ouvert.size()), demande.c_str(),
                                static_cast<int>(demande.size()), TRUE) != CSTR_EQUAL;
}

// So that a junction never gets SYSTEM to create a file where it points.
bool DossierMeneAilleurs(const std::wstring& chemin)
{
    // The folder's long name: the file may not exist yet, and has none.
    const std::wstring complet = CheminLong(chemin);
    const size_t barre = complet.find_last_of(L'\\');
    if (barre == std::wstring::npos)
        return false;
    const std::wstring dossier = CheminLong(complet.substr(0, barre == 2 ? 3 : barre));
    const HANDLE h = CreateFileW(dossier.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;  // a missing folder is said by the open itself
    const Handle ouvert(h);
    return MeneAilleurs(h, dossier);
}

// An append-only handle may not read its attributes: its path is checked all the same.
JournalOuvert Examiner(HANDLE h, const std::wstring& chemin)
{
    JournalOuvert journal;
    journal.fichierSurDisque = GetFileType(h) == FILE_TYPE_DISK;
    BY_HANDLE_FILE_INFORMATION informations{};
    if (GetFileInformationByHandle(h, &informations)) {
        journal.pointDAnalyse = (informations.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        journal.dossier = (informations.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        journal.nomsPhysiques = informations.nNumberOfLinks;
    }
    journal.autreChemin = MeneAilleurs(h, CheminLong(chemin));
    return journal;
}

namespace {

bool Commence(const std::wstring& texte, const wchar_t* debut)
{
    const size_t n = wcslen(debut);
    return texte.size() >= n && CompareStringOrdinal(texte.c_str(), static_cast<int>(n), debut, static_cast<int>(n), TRUE) ==
                                    CSTR_EQUAL;
}

bool CetteMachine(const std::wstring& hote)
{
    if (CompareStringOrdinal(hote.c_str(), -1, L"localhost", -1, TRUE) == CSTR_EQUAL || hote == L"127.0.0.1" ||
        hote == L"[::1]" || hote == L"0--1.ipv6-literal.net")
        return true;
    for (const COMPUTER_NAME_FORMAT format : {ComputerNameNetBIOS, ComputerNameDnsHostname, ComputerNameDnsFullyQualified}) {
        wchar_t nom[256];
        DWORD taille = 256;
        if (GetComputerNameExW(format, nom, &taille) && CompareStringOrdinal(hote.c_str(), -1, nom, -1, TRUE) == CSTR_EQUAL)
            return true;
    }
    return false;
}

}  // namespace

std::wstring CheminNormal(const std::wstring& chemin)
{
    std::wstring complet(GetFullPathNameW(chemin.c_str(), 0, nullptr, nullptr), L'\0');
    complet.resize(GetFullPathNameW(chemin.c_str(), static_cast<DWORD>(complet.size()), complet.data(), nullptr));
    if (complet.empty())
        complet = chemin;
    if (Commence(complet, L"\\\\?\\UNC\\"))
        complet = L"\\\\" + complet.substr(8);
    else if ((Commence(complet, L"\\\\?\\") || Commence(complet, L"\\\\.\\")) && complet.size() >= 6 &&
             complet[5] == L':')
        complet = complet.substr(4);
    // \\host\X$\rest: the drive X of this machine.
    if (Commence(complet, L"\\\\") && !Commence(complet, L"\\\\?\\") && !Commence(complet, L"\\\\.\\")) {
        const size_t finHote = complet.find(L'\\', 2);
        if (finHote != std::wstring::npos && finHote + 3 <= complet.size() && std::iswalpha(complet[finHote + 1]) &&
            complet[finHote + 2] == L'$' && (finHote + 3 == complet.size() || complet[finHote + 3] == L'\\') &&
            CetteMachine(complet.substr(2, finHote - 2))) {
            const std::wstring reste = finHote + 3 < complet.size() ? complet.substr(finHote + 3) : L"\\";
            complet = std::wstring{complet[finHote + 1], L':'} + reste;
        }
    }
    return complet;
}

namespace {

// A file opened relative to racine, a folder's handle, never through a link, as disposition says
// (FILE_OPEN, FILE_OPEN_IF); cree tells whether this open made it. The Win32 error when it cannot.
DWORD OuvrirRelatif(HANDLE racine, const std::wstring& nom, ULONG disposition, ACCESS_MASK acces, ULONG partage, HANDLE& h,
                    bool& cree)
{
    static const auto creer = FonctionSysteme<decltype(&NtCreateFile)>(L"ntdll.dll", "NtCreateFile");
    static const auto erreurWin32 = FonctionSysteme<decltype(&RtlNtStatusToDosError)>(L"ntdll.dll", "RtlNtStatusToDosError");
    if (!creer || !erreurWin32)
        return ERROR_PROC_NOT_FOUND;
    std::wstring copie = nom;
    UNICODE_STRING nomNt{static_cast<USHORT>(copie.size() * sizeof(wchar_t)),
                         static_cast<USHORT>(copie.size() * sizeof(wchar_t)), copie.data()};
    OBJECT_ATTRIBUTES attributs;
    InitializeObjectAttributes(&attributs, &nomNt, OBJ_CASE_INSENSITIVE, racine, nullptr);
    IO_STATUS_BLOCK etat{};
    const NTSTATUS resultat = creer(&h, acces | SYNCHRONIZE, &attributs, &etat, nullptr, FILE_ATTRIBUTE_NORMAL, partage,
                                    disposition,
                                    FILE_SYNCHRONOUS_IO_NONALERT | FILE_NON_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT,
                                    nullptr, 0);
    if (resultat < 0)
        return erreurWin32(resultat);
    constexpr ULONG_PTR Cree = 2;  // FILE_CREATED
    cree = etat.Information == Cree;
    return ERROR_SUCCESS;
}

// Opened, or created, for appending, relative to the held folder; others may append too. Read
// access lets the file be locked; a log share may grant only "append data", which is then enough.
DWORD OuvrirPourAjouter(HANDLE dossier, const std::wstring& nom, HANDLE& h, bool& cree)
{
    constexpr ULONG partage = FILE_SHARE_READ | FILE_SHARE_WRITE;
    const DWORD erreur = OuvrirRelatif(dossier, nom, FILE_OPEN_IF, GENERIC_READ | FILE_APPEND_DATA, partage, h, cree);
    if (erreur != ERROR_ACCESS_DENIED)
        return erreur;
    return OuvrirRelatif(dossier, nom, FILE_OPEN_IF, FILE_APPEND_DATA, partage, h, cree);
}

// The file this run created and then refused, deleted: opened again in the held folder once this
// run's handle is closed, and deleted only if it is still that very file (same identifier).
void SupprimerCree(HANDLE dossier, const std::wstring& nom, Handle& fichier)
{
    BY_HANDLE_FILE_INFORMATION cree{};
    const bool lu = GetFileInformationByHandle(fichier.get(), &cree) != FALSE;
    fichier.reinitialiser();
    HANDLE h = nullptr;
    bool creeIci = false;
    if (!lu || OuvrirRelatif(dossier, nom, FILE_OPEN, DELETE | FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, h, creeIci) != ERROR_SUCCESS)
        return;
    const Handle supprime(h);
    BY_HANDLE_FILE_INFORMATION present{};
    if (!GetFileInformationByHandle(h, &present) || present.dwVolumeSerialNumber != cree.dwVolumeSerialNumber ||
        present.nFileIndexHigh != cree.nFileIndexHigh || present.nFileIndexLow != cree.nFileIndexLow)
        return;
    FILE_DISPOSITION_INFO suppression{TRUE};
    SetFileInformationByHandle(h, FileDispositionInfo, &suppression, sizeof suppression);
}

// How long an open of the journal waits for another holder, and how often it asks.
constexpr ULONGLONG DelaiOuverture = 30000;
constexpr DWORD PasOuverture = 50;

}  // namespace

std::optional<std::string> OuvrirJournal(const std::wstring& chemin, Handle& fichier,
                                         const std::function<void()>& apresDossier,
                                         const std::function<void()>& apresCreation)
{
    const std::wstring normal = CheminNormal(chemin);
    if (Commence(normal, L"\\\\?\\") || Commence(normal, L"\\\\.\\"))
        return RefusJournal({.peripherique = true});
    const std::wstring complet = CheminLong(normal);
    const size_t barre = complet.find_last_of(L'\\');
    if (barre == std::wstring::npos || barre + 1 == complet.size())
        return MessageSysteme(ERROR_INVALID_NAME);
    const std::wstring nomDossier = complet.substr(0, barre == 2 ? 3 : barre);
    const std::wstring nom = complet.substr(barre + 1);
    // Held without FILE_SHARE_DELETE: nobody can move or replace it while the file is opened in it.
    const Handle dossier(CreateFileW(nomDossier.c_str(), FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (dossier.get() == INVALID_HANDLE_VALUE)
        return MessageSysteme(GetLastError());
    BY_HANDLE_FILE_INFORMATION informations{};
    // A drive's root is no link; any other folder that is one, or a path through one, is refused.
    if ((barre != 2 && GetFileInformationByHandle(dossier.get(), &informations) &&
         (informations.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) ||
        MeneAilleurs(dossier.get(), nomDossier))
        return RefusJournal({.autreChemin = true});
    if (apresDossier)
        apresDossier();
    const ULONGLONG echeance = GetTickCount64() + DelaiOuverture;
    for (;;) {
        HANDLE h = nullptr;
        bool cree = false;
        const DWORD erreur = OuvrirPourAjouter(dossier.get(), nom, h, cree);
        if (erreur == ERROR_SUCCESS) {
            fichier.reinitialiser(h);
            if (cree && apresCreation)
                apresCreation();
            std::optional<std::string> refus = RefusJournal(Examiner(h, normal));
            if (refus && cree)
                SupprimerCree(dossier.get(), nom, fichier);
            if (refus)
                fichier.reinitialiser();
            return refus;
        }
        if ((erreur != ERROR_SHARING_VIOLATION && erreur != ERROR_LOCK_VIOLATION) || GetTickCount64() >= echeance)
            return MessageSysteme(erreur);
        Sleep(PasOuverture);
    }
}
