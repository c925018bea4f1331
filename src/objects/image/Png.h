// The PNG reader (libpng through the program's file class): alpha is flattened against the
// file's background colour, or a sky blue without one.
#pragma once

#include <span>
#include <string>

#include "objects/image/Dib.h"

class CPng {
public:
    explicit CPng(CPmtFile* container = nullptr);
    ~CPng();
    CPng(const CPng&) = delete;
    CPng& operator=(const CPng&) = delete;

    // 1 on success; 0 on failure (a picture that failed midway keeps the rows read so far).
    BOOL ReadFile(const std::string& path);
    RECT GetRect();
    DWORD GetDibSize() const { return m_dwDibSize; }
    void Free();
    // A writer that was never finished: it writes the signature only. No caller.
    BOOL SaveFile(const std::string& path);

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
