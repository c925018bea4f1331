// Windows metafiles (".WMF", plain or with the 22-byte placeable header) and enhanced metafiles
// (".EMF") as page pictures (`CWmf`). The metafile is read through the program's file class,
// from the course container or from disk, and played by our own player (MetafilePlayer.h) into
// the picture's rectangle every time the image window paints.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "objects/image/Dib.h"

namespace platform {
class Canvas;
}

// The placeable header: where a Windows metafile's picture lies, and its units per inch.
struct PlaceableMetafileHeader {
    uint32_t key = 0;
    uint16_t handle = 0;
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
    uint16_t inch = 0;
    uint32_t reserved = 0;
    uint16_t checksum = 0;
};

// The fields of an enhanced metafile's header record that the picture uses.
struct EnhancedMetafileHeader {
    uint32_t type = 0;
    uint32_t size = 0;
    RECT bounds{};
    RECT frame{}; // hundredths of a millimetre
    uint32_t signature = 0;
    uint32_t version = 0;
    uint32_t bytes = 0;
    uint32_t records = 0;
    uint16_t handles = 0;
    uint32_t descriptionChars = 0;
    uint32_t descriptionOffset = 0;
    uint32_t paletteEntries = 0;
    SIZE device{};      // the reference device in pixels
    SIZE millimetres{}; // and in millimetres
};

class CWmf {
public:
    explicit CWmf(CPmtFile* container = nullptr);
    ~CWmf();
    CWmf(const CWmf&) = delete;
    CWmf& operator=(const CWmf&) = delete;

    // ".WMF" reads a Windows metafile, ".EMF" an enhanced one (the extension upper-cased); 1
    // when a metafile was loaded. No messages: a damaged file loads nothing.
    BOOL ReadFile(const std::string& path);
    // Fills the rectangle with the colour and plays the metafile into it; 1 when a metafile
    // was played.
    BOOL Draw(platform::Canvas* dc, const RECT& rect, COLORREF background);
    // The same drawing; no caller.
    BOOL DrawPicture(platform::Canvas* dc, const RECT& rect, COLORREF background) { return Draw(dc, rect, background); }
    void Free();
    // Draws into a 32-bit picture of the rectangle's size and writes it as a .BMP file; no
    // caller. 1 when the file was written.
    BOOL RenderToBitmapFile(const std::string& fileName, const RECT& rect, BOOL fill, COLORREF fillColor);

    bool HasMetafile() const { return m_bWmf || m_bEmf; }
    bool IsEnhanced() const { return m_bEmf; }
    // The bytes of the metafile held.
    size_t GetMetafileBytes() const { return (m_hWmfBits ? m_hWmfBits->Size() : 0) + m_emf.size(); }
    // The metafile's records, counted as the player walks them.
    int CountRecords() const;
    size_t GetPaletteEntryCount() const { return m_paletteEntries.size(); }
    const std::string& GetDescription() const { return m_strDescription; }
    const std::optional<EnhancedMetafileHeader>& GetEnhancedHeader() const { return m_emfHeader; }
    const std::optional<PlaceableMetafileHeader>& GetPlaceableHeader() const { return m_placeable; }

    HPALETTE m_hPalette; // the contract slot: from the EMF's palette entries

private:
    BOOL ReadWindowsMetafile(const std::string& path);
    BOOL ReadEnhancedMetafile(const std::string& path);

    bool m_bWmf = false;                   // a Windows metafile is loaded (its bits below)
    bool m_bEmf = false;                   // an enhanced one is
    std::optional<EnhancedMetafileHeader> m_emfHeader;
    std::string m_strDescription;          // UTF-8
    std::vector<platform::PALETTEENTRY> m_paletteEntries;
    std::optional<platform::LogicalPalette> m_logPalette;
    std::optional<PlaceableMetafileHeader> m_placeable;
    HGLOBAL m_hWmfBits;                    // the Windows metafile from its 18-byte header on
    std::vector<uint8_t> m_emf;            // the enhanced metafile
    CAppFile m_file;
    CPmtFile* m_pContainer = nullptr;
};

// Writes a picture as a 32-bit .BMP file (".bmp" added to a name without a dot); 0 when the
// file cannot be written.
BOOL SaveBitmapFile(const std::string& fileName, const platform::Canvas& bitmap);
