// The JPEG reader (libjpeg: 256-colour palette DIBs by two-pass quantisation with
// Floyd-Steinberg dithering, read through the program's file class) and the program's one
// picture encoder, WriteJpegFile.
#pragma once

#include <span>
#include <string>

#include "objects/image/Dib.h"

class CJpeg {
public:
    explicit CJpeg(CPmtFile* container = nullptr);
    ~CJpeg();
    CJpeg(const CJpeg&) = delete;
    CJpeg& operator=(const CJpeg&) = delete;

    // 1 when a DIB was decoded; the library's fatal errors are shown as "JPEG Fatal Error".
    BOOL ReadFile(const std::string& path);
    RECT GetRect();
    DWORD GetDibSize() const { return m_dwDibSize; }
    void Free();
    // Writes a DIB of 8, 16, 24 or 32 bits per pixel as a JPEG disk file; 1 on success. A failed
    // write leaves no file behind.
    BOOL WriteJpegFile(const std::string& name, std::span<const uint8_t> dib, int quality);

    const uint8_t* GetDib() const { return m_hDib ? m_hDib->Data() : nullptr; }
    size_t GetDibBytes() const { return m_hDib ? m_hDib->Size() : 0; }
    std::span<const uint8_t> GetDibSpan() const { return {GetDib(), GetDibBytes()}; }
    const uint8_t* GetBits() const { return m_pBits; }
    size_t GetBitsBytes() const { return m_pBits ? GetDibBytes() - static_cast<size_t>(m_pBits - GetDib()) : 0; }

    HPALETTE m_hPalette;
    int m_nPaletteMode = 0; // copied from the image window; the decoder does not use it

    // The stream behind the decoder's data source: reads through the file class.
    UINT ReadSource(CAppFile* stream, void* buffer, UINT count);

private:
    CPmtFile* m_pContainer = nullptr;
    HGLOBAL m_hDib;
    const uint8_t* m_pBits = nullptr;
    int m_nBitCount = 0;
    DWORD m_dwDibSize = 0;
};
