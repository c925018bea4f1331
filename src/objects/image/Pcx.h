// The PCX reader (`CPcx`): PC Paintbrush pictures of one plane of 1, 2, 4 or 8 bits, or of three
// or four planes of one bit (EGA-style planar pictures), decoded into a palette DIB. It keeps the
// contract of the raster decoders (objects/image/Dib.h) and reads through the course container
// like them.
#pragma once

#include <span>
#include <string>

#include "objects/image/Dib.h"

class CPcx {
public:
    explicit CPcx(CPmtFile* container = nullptr);
    ~CPcx();
    CPcx(const CPcx&) = delete;
    CPcx& operator=(const CPcx&) = delete;

    // 1 when a DIB was built, else 0 ("[path] is not a valid PCX file." for a first byte that is
    // not 10; every other failure is silent).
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

private:
    CPmtFile* m_pContainer = nullptr;
    DWORD m_dwDibSize = 0;
    HGLOBAL m_hDib;
    const uint8_t* m_pBits = nullptr;
};
