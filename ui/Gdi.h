#pragma once

#include <windows.h>

#include <utility>

// Owns one GDI object (font, brush, bitmap) and deletes it on every path.
template <typename T>
class ObjetGdi {
public:
    ObjetGdi() = default;
    explicit ObjetGdi(T objet) : objet_(objet) {}
    ObjetGdi(const ObjetGdi&) = delete;
    ObjetGdi& operator=(const ObjetGdi&) = delete;
    ObjetGdi(ObjetGdi&& autre) noexcept : objet_(std::exchange(autre.objet_, nullptr)) {}
    ObjetGdi& operator=(ObjetGdi&& autre) noexcept
    {
        if (this != &autre)
            reinitialiser(std::exchange(autre.objet_, nullptr));
        return *this;
    }
    ~ObjetGdi() { reinitialiser(); }

    void reinitialiser(T objet = nullptr)
    {
        if (objet_)
            DeleteObject(objet_);
        objet_ = objet;
    }
    T get() const { return objet_; }

private:
    T objet_ = nullptr;
};

using Police = ObjetGdi<HFONT>;
using Pinceau = ObjetGdi<HBRUSH>;
using Bitmap = ObjetGdi<HBITMAP>;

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

// A memory DC compatible with another, deleted at the end of its scope.
class DcMemoire {
public:
    explicit DcMemoire(HDC reference) : dc_(CreateCompatibleDC(reference)) {}
    DcMemoire(const DcMemoire&) = delete;
    DcMemoire& operator=(const DcMemoire&) = delete;
    ~DcMemoire() { DeleteDC(dc_); }
    HDC get() const { return dc_; }

private:
    HDC dc_;
};
