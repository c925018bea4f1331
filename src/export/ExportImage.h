#pragma once
// The export records of a page image (or a page's background image) and of its hotspots: read
// from an IMAGE or BKGIMG chunk, written back, as cv lines and as an image or image-map item of
// content.xml.

#include "export/ExportAction.h"
#include "export/ExportEffect.h"
#include "export/ExportObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCmsExportHotspot {
public:
    CCmsExportHotspot() = default;
    virtual ~CCmsExportHotspot() = default;
    CCmsExportHotspot(const CCmsExportHotspot&) = delete;
    CCmsExportHotspot& operator=(const CCmsExportHotspot&) = delete;

    // Reads one hotspot record of which at most `available` bytes lie inside the block.
    // 1 without a record; 2 when the record or its action image does not fit those bytes or
    // the action image is no sound chunk image. An action image size of 0 is a hotspot
    // without action, as WriteFlat stores it.
    int ReadFlat(const uint8_t* record, size_t available);
    // The hotspot's record: size, point count, id, click flags, points, action image size and
    // the action image (or a 0).
    int WriteFlat(std::vector<uint8_t>& record) const;
    int WriteCvHotspot(CExportOutput& out, int indent) const;
    int WriteArea(CExportOutput& out, int index, int indent) const;

    struct Point {
        int32_t x = 0;
        int32_t y = 0;
    };
    int32_t m_nObjectId = 0;
    int32_t m_nClickFlags = 0;
    std::vector<Point> m_points;
    std::unique_ptr<CCmsExportAction> m_pAction;
};

class CCmsExportImage : public CCmsExportObject {
public:
    CCmsExportImage();

    int ReadChunk(const CDataChunk& chunk);
    int WriteChunk(CDataChunk* chunk) const;
    // The field lines inside the <cvImage> or <bkgImage> element the page writes.
    int WriteCvFields(CExportOutput& out, int indent) const;
    int WritePlatformElement(CExportOutput& out, const std::string& groupingId, int sequence,
                             int indent) const;
    int ReadHotspots(const CDataChunk& chunk);
    int WriteHotspots(CDataChunk* chunk) const;
    int ReadMarkers(const CDataChunk& chunk);
    int WriteMarkers(CDataChunk* chunk) const;

    std::string m_strName;
    std::string m_strFileName;   // the media id of the picture
    int32_t m_bLoop = 0;
    int32_t m_nSetting4 = 5;     // carried from reading to writing back only
    int32_t m_nBorderWidth = 0;
    int32_t m_bLineArt = 0;
    int32_t m_bStretchToFit = 0;
    int32_t m_bCenter = 0;
    int32_t m_bMaintainAspectRatio = 0;
    int32_t m_bTile = 0;
    int32_t m_nAutoDisplay = 0;
    int32_t m_bIsBkgImage = 0;
    int32_t m_bAutoResize = 1;
    int32_t m_bAnimate = 0;
    std::unique_ptr<CCmsExportTransition> m_pTransition;
    std::unique_ptr<CCmsExportEffect> m_pEffect;
    std::vector<std::unique_ptr<CCmsExportHotspot>> m_hotspots;
    std::vector<std::unique_ptr<CCmsExportTextMarker>> m_markers;
};

// The fixed part of a hotspot block and of one hotspot record.
inline constexpr size_t kHotspotBlockHeader = 12;
inline constexpr size_t kHotspotRecordFixed = 20;
