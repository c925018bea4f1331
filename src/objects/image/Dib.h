// The BMP reader (`CDib`: Windows bitmap files, DIB and RLE files, and the program's own bitmap
// resources) and the plain functions over packed DIBs that every decoder, the palette helpers
// and screen capture share.
//
// Every raster decoder (CDib, CGif, CJpeg, CPng, CTiff) keeps the same contract: it is made with
// the course container of the page that shows the picture (or none), `ReadFile` reads the named
// file from the container when it holds one of that name and from disk otherwise, and the decoder
// then owns one packed DIB (40-byte header, colour table, rows bottom first, each padded to 4
// bytes) until it is destroyed or reads again. `GetRect` gives (0, 0, width, height) and finds the
// pixel bits; the palette slot starts empty and is filled by the image window when it needs one.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/Dib.h"
#include "storage/AppFile.h"

class CPmtFile;

namespace platform {
class Canvas;
}

using platform::BITMAPCOREHEADER;
using platform::BITMAPFILEHEADER;
using platform::BITMAPINFOHEADER;
using platform::HGLOBAL;
using platform::HPALETTE;

// The resource type of the program's bitmap resources: each holds a whole .BMP file.
constexpr const char* kBitmapResourceType = "MYBITMAP";

class CDib {
public:
    explicit CDib(CPmtFile* container = nullptr);
    ~CDib();
    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;

    // 1 when the file was read into a DIB, else 0 (a message for a wrong signature or header).
    BOOL ReadFile(const std::string& path);
    // Loads the bitmap resource of that name of the type "MYBITMAP" from the program's table.
    BOOL LoadResource(const std::string& name);
    RECT GetRect();
    DWORD GetDibSize() const { return m_dwDibSize; }
    // Takes a block as the DIB without taking it over; the caller keeps it alive.
    BOOL LockDib(platform::GlobalBlock* block);
    // Takes over a block as the DIB, as the image window does with a copy of another picture.
    void TakeDib(HGLOBAL block);
    void Free();

    // The packed DIB and the bytes it may use; null while empty.
    const uint8_t* GetDib() const { return m_pDib; }
    size_t GetDibBytes() const { return m_nDibBytes; }
    std::span<const uint8_t> GetDibSpan() const { return {m_pDib, m_pDib ? m_nDibBytes : 0}; }
    // The pixel bits found by the last GetRect and the bytes from there to the DIB's end.
    const uint8_t* GetBits() const { return m_pBits; }
    size_t GetBitsBytes() const { return m_pBits ? m_nDibBytes - static_cast<size_t>(m_pBits - m_pDib) : 0; }

    HPALETTE m_hPalette;

private:
    size_t BitsOffset() const;

    CAppFile m_file;
    CPmtFile* m_pContainer = nullptr;
    const uint8_t* m_pDib = nullptr;
    HGLOBAL m_hMem;
    platform::GlobalBlock* m_pLocked = nullptr; // a block taken by LockDib, not owned
    const uint8_t* m_pBits = nullptr;
    DWORD m_dwDibSize = 0;
    size_t m_nDibBytes = 0;
    BITMAPFILEHEADER m_fileHeader;
    BITMAPINFOHEADER m_infoHeader;
    BITMAPCOREHEADER m_coreHeader;
    DWORD m_dwBytesToRead = 0;
    BOOL m_bFromResource = FALSE;
};

// Functions over a packed DIB whose header is a BITMAPINFOHEADER (or a longer header) or a
// 12-byte core header. The DIB must hold at least its header (40 bytes are always there in DIBs
// the program makes); a null DIB gives 0.
DWORD DibHeaderSize(const uint8_t* dib);
WORD DibWidth(const uint8_t* dib);
WORD DibHeight(const uint8_t* dib);
WORD DibBitCount(const uint8_t* dib);
WORD DibNumColors(const uint8_t* dib);
int DibColorEntrySize(const uint8_t* dib);
// Where the pixel bits start, counted from the DIB's first byte (computed in 64 bits: a damaged
// header may put it anywhere, and callers compare it with the DIB's size).
uint64_t FindDibBitsOffset(const uint8_t* dib);
// The bits, or null when they would lie outside the DIB.
const uint8_t* FindDibBits(std::span<const uint8_t> dib);
// The size of the 32-bit DIB that DecodeRLE8toRGB32 makes: width x height x 4 + 40.
uint64_t DibRGB32Size(const uint8_t* dib);
// Expands an RLE8 DIB into a 32-bit DIB of DibRGB32Size bytes; a delta escape ends the stream,
// and so do the picture's end and the data's end. 0 when either is missing or has no bits.
BOOL DecodeRLE8toRGB32(std::span<const uint8_t> source, std::span<uint8_t> destination);
// Copies the DIB header out of a block (a core header converted; the image size and colour
// count filled in when 0).
BOOL ReadDibInfo(const platform::GlobalBlock* block, BITMAPINFOHEADER& header);
// Draws a palette DIB fading in from a solid colour to its own colours, in steps.
void FadeInDib(platform::Canvas& dc, std::span<const uint8_t> dib, COLORREF color, int x, int y, int steps,
               int milliseconds);

// Records over the Windows bitmap headers; nothing in the program makes them.
class CBitmapCoreHeader {
public:
    CBitmapCoreHeader() { Reset(); }
    explicit CBitmapCoreHeader(const BITMAPCOREHEADER* header) { Reset(); Assign(header); }
    CBitmapCoreHeader(const CBitmapCoreHeader& other) { Reset(); Assign(other); }
    virtual ~CBitmapCoreHeader() { Reset(); }
    virtual void Assign(const BITMAPCOREHEADER* header);
    virtual void Assign(const CBitmapCoreHeader& other) { Assign(&other.m_header); }
    virtual void Reset();
    virtual CBitmapCoreHeader& operator=(const CBitmapCoreHeader& other);
    BITMAPCOREHEADER m_header;
};

class CBitmapFileHeader {
public:
    CBitmapFileHeader() { Reset(); }
    explicit CBitmapFileHeader(const BITMAPFILEHEADER* header) { Reset(); Assign(header); }
    CBitmapFileHeader(const CBitmapFileHeader& other) { Reset(); Assign(other); }
    virtual ~CBitmapFileHeader() { Reset(); }
    virtual void Assign(const BITMAPFILEHEADER* header);
    virtual void Assign(const CBitmapFileHeader& other) { Assign(&other.m_header); }
    virtual void Reset();
    virtual CBitmapFileHeader& operator=(const CBitmapFileHeader& other);
    BITMAPFILEHEADER m_header;
};

class CBitmapInfoHeader {
public:
    CBitmapInfoHeader() { Reset(); }
    explicit CBitmapInfoHeader(const BITMAPINFOHEADER* header) { Reset(); Assign(header); }
    CBitmapInfoHeader(const CBitmapInfoHeader& other) { Reset(); Assign(other); }
    virtual ~CBitmapInfoHeader() { Reset(); }
    virtual void Assign(const BITMAPINFOHEADER* header);
    virtual void Assign(const CBitmapInfoHeader& other) { Assign(&other.m_header); }
    virtual void Reset();
    virtual CBitmapInfoHeader& operator=(const CBitmapInfoHeader& other);
    BITMAPINFOHEADER m_header;
};
