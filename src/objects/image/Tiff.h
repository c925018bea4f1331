// The TIFF reader (libtiff): the whole file is read through the program's file class into
// memory, and libtiff's RGBA reader makes a 32-bit DIB of it. libtiff's messages never reach the
// user.
#pragma once

#include <span>
#include <string>

#include "objects/image/Dib.h"

typedef struct tiff TIFF;

class CTiff {
public:
    explicit CTiff(CPmtFile* container = nullptr);
    ~CTiff();
    CTiff(const CTiff&) = delete;
    CTiff& operator=(const CTiff&) = delete;

    // 1 when a DIB was made (a damaged strip leaves the rest as read), else 0.
    BOOL ReadFile(const std::string& path);
    RECT GetRect();
    DWORD GetDibSize() const { return m_dwDibSize; }
    void Free();

    const uint8_t* GetDib() const { return m_hDib ? m_hDib->Data() : nullptr; }
    size_t GetDibBytes() const { return m_hDib ? m_hDib->Size() : 0; }
    std::span<const uint8_t> GetDibSpan() const { return {GetDib(), GetDibBytes()}; }
    const uint8_t* GetBits() const { return m_pBits; }
    size_t GetBitsBytes() const { return m_pBits ? GetDibBytes() - static_cast<size_t>(m_pBits - GetDib()) : 0; }

    HPALETTE m_hPalette;
    int m_nPaletteMode = 0;

private:
    CPmtFile* m_pContainer = nullptr;
    CAppFile m_file;
    HGLOBAL m_hDib;
    const uint8_t* m_pBits = nullptr;
    DWORD m_dwDibSize = 0;
};

// A libtiff handle named "MemSource" reading the memory block (which must outlive it), or null.
TIFF* OpenTiffFromMemory(const uint8_t* buffer, size_t size);
