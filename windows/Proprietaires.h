#pragma once

#include <windows.h>
#include <wincred.h>

#include <utility>

// The owners of what the system hands out: each closes its object on every path, cannot be
// copied, and may be moved. They differ only in their empty value and how they close.

template <typename Genre>
class Proprietaire {
public:
    using Type = typename Genre::Type;

    Proprietaire() = default;
    explicit Proprietaire(Type objet) : objet_(objet) {}
    Proprietaire(const Proprietaire&) = delete;
    Proprietaire& operator=(const Proprietaire&) = delete;
    Proprietaire(Proprietaire&& autre) noexcept : objet_(std::exchange(autre.objet_, Genre::Vide())) {}
    Proprietaire& operator=(Proprietaire&& autre) noexcept
    {
        if (this != &autre)
            reinitialiser(std::exchange(autre.objet_, Genre::Vide()));
        return *this;
    }
    ~Proprietaire() { reinitialiser(); }

    void reinitialiser(Type objet = Genre::Vide())
    {
        if (objet_ != Genre::Vide())
            Genre::Fermer(objet_);
        objet_ = objet;
    }
    Type get() const { return objet_; }
    // For the functions that write the object into a pointer: the one held before is closed.
    Type* adresse()
    {
        reinitialiser();
        return &objet_;
    }
    explicit operator bool() const { return objet_ != Genre::Vide(); }
    // The object, no longer owned: it outlives its owner.
    Type ceder() { return std::exchange(objet_, Genre::Vide()); }

private:
    Type objet_ = Genre::Vide();
};

namespace genres {

struct Handle {
    using Type = HANDLE;
    static Type Vide() { return nullptr; }
    static void Fermer(Type h) { CloseHandle(h); }
};
struct Recherche {
    using Type = HANDLE;
    static Type Vide() { return INVALID_HANDLE_VALUE; }
    static void Fermer(Type h) { FindClose(h); }
};
struct Cle {
    using Type = HKEY;
    static Type Vide() { return nullptr; }
    static void Fermer(Type cle) { RegCloseKey(cle); }
};
struct Service {
    using Type = SC_HANDLE;
    static Type Vide() { return nullptr; }
    static void Fermer(Type h) { CloseServiceHandle(h); }
};
struct Module {
    using Type = HMODULE;
    static Type Vide() { return nullptr; }
    static void Fermer(Type module) { FreeLibrary(module); }
};
template <typename T>
struct Locale {
    using Type = T*;
    static Type Vide() { return nullptr; }
    static void Fermer(Type p) { LocalFree(p); }
};
// The password it holds is wiped before the system takes the memory back.
struct Identifiant {
    using Type = PCREDENTIALW;
    static Type Vide() { return nullptr; }
    static void Fermer(Type credential)
    {
        if (credential->CredentialBlob)
            SecureZeroMemory(credential->CredentialBlob, credential->CredentialBlobSize);
        CredFree(credential);
    }
};
struct Environnement {
    using Type = wchar_t*;
    static Type Vide() { return nullptr; }
    static void Fermer(Type bloc) { FreeEnvironmentStringsW(bloc); }
};
// The list lives in its owner's memory: only its contents are let go.
struct ListeAttributs {
    using Type = LPPROC_THREAD_ATTRIBUTE_LIST;
    static Type Vide() { return nullptr; }
    static void Fermer(Type liste) { DeleteProcThreadAttributeList(liste); }
};
template <typename T>
struct Gdi {
    using Type = T;
    static Type Vide() { return nullptr; }
    static void Fermer(Type objet) { DeleteObject(objet); }
};
struct DcMemoire {
    using Type = HDC;
    static Type Vide() { return nullptr; }
    static void Fermer(Type dc) { DeleteDC(dc); }
};

}  // namespace genres

using Handle = Proprietaire<genres::Handle>;
using RechercheFichiers = Proprietaire<genres::Recherche>;
using CleRegistre = Proprietaire<genres::Cle>;
using Service = Proprietaire<genres::Service>;
using Module = Proprietaire<genres::Module>;
template <typename T>
using MemoireLocale = Proprietaire<genres::Locale<T>>;
using Identifiant = Proprietaire<genres::Identifiant>;
using ChainesEnvironnement = Proprietaire<genres::Environnement>;
using ListeAttributs = Proprietaire<genres::ListeAttributs>;
using Police = Proprietaire<genres::Gdi<HFONT>>;
using Pinceau = Proprietaire<genres::Gdi<HBRUSH>>;
using Bitmap = Proprietaire<genres::Gdi<HBITMAP>>;
using DcMemoire = Proprietaire<genres::DcMemoire>;

// Selects an object into a DC for a scope, then puts the previous one back.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ objet) : dc_(dc), ancien_(SelectObject(dc, objet)) {}
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    ~Selection() { SelectObject(dc_, ancien_); }

private:
    HDC dc_;
    HGDIOBJ ancien_;
};
