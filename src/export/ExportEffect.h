#pragma once
// The visual extras of page objects and pages: the entrance and exit effect of a text box or an
// image, an image's transition, a page's gradient background and the markers of an image. Each
// reads itself from the chunk its owner hands it and writes itself back into a chunk its owner
// provides; none reaches content.xml.

#include <cstdint>
#include <memory>
#include <string>

class CDataChunk;
class CExportOutput;
class CFontSpec;

class CCmsExportEffect {
public:
    virtual ~CCmsExportEffect() = default;
    int ReadChunk(const CDataChunk& chunk);
    // Stores into the owner's chunk, which the owner names.
    int WriteChunk(CDataChunk* chunk) const;
    int WriteCvEffect(CExportOutput& out, int indent) const;

    int32_t m_nHiddenTime = -1;
    int32_t m_nDisplayTime = -1;
    int32_t m_nResetTime = -1;
    int32_t m_nInDirection = 0;
    int32_t m_nOutDirection = 0;
    int32_t m_nSlideTime = 20;   // stored under 205007
    int32_t m_nFlyPixels = 50;   // stored under 205006
};

class CCmsExportTransition {
public:
    virtual ~CCmsExportTransition() = default;
    int ReadChunk(const CDataChunk& chunk);
    int WriteChunk(CDataChunk* chunk) const;
    int WriteCvTransition(CExportOutput& out, int indent) const;

    int32_t m_bRandom = 0;
    int32_t m_nEffect = 0;
    int32_t m_nDirection = 0;
    double m_dDelay = 0.7;   // seconds
};

// Read from the page file's chunk "GRADIENT", which the page names when writing back.
class CCmsExportGradient {
public:
    virtual ~CCmsExportGradient() = default;
    int ReadChunk(const CDataChunk& chunk);
    int WriteChunk(CDataChunk* chunk) const;
    int WriteCvGradient(CExportOutput& out, int indent) const;

    int32_t m_bUseSolidColor = 0;
    uint32_t m_nSolidColor = 0x808080;
    int32_t m_nBkgType = 0;
    int32_t m_nPaintDir = 1;
    int32_t m_nPaintColor = 4;
    int32_t m_nPaintSteps = 220;
};

// One marker of an image. Its variables 0-3 are the four edges of its rectangle, not the
// left, top, width and height of the page objects.
class CCmsExportTextMarker {
public:
    CCmsExportTextMarker();
    virtual ~CCmsExportTextMarker();
    CCmsExportTextMarker(const CCmsExportTextMarker&) = delete;
    CCmsExportTextMarker& operator=(const CCmsExportTextMarker&) = delete;

    int ReadChunk(const CDataChunk& chunk);
    int WriteChunk(CDataChunk* chunk) const;
    int WriteCvTextMarker(CExportOutput& out, int indent) const;
    // Arial, height -20, weight 400, character set 1; the colour stays.
    void SetDefaultFont();

    int32_t m_nRectLeft = 0;
    int32_t m_nRectTop = 0;
    int32_t m_nRectRight = 0;
    int32_t m_nRectBottom = 0;
    std::string m_strText;
    int32_t m_nMode = 0;
    int32_t m_nLineDirection = 0;
    int32_t m_bBlink = 0;
    int32_t m_bTransparent = 0;
    int32_t m_bHasBorder = 0;
    uint32_t m_nBackColor = 0xC0C0C0;
    uint32_t m_nForeColor = 0;
    std::unique_ptr<CFontSpec> m_pFont;
    int32_t m_nPointSize = -1;
    int32_t m_nMarkerKind = 0;
    double m_dTextScale = 0.0;
};

// Reads a colour variable into an unsigned field; a missing variable keeps the field.
bool ReadExportColor(const CDataChunk& chunk, int32_t id, uint32_t& colour);
