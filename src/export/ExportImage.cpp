/*
 * Turns a page image's chunk into an export record, writes the record back into a chunk, and
 * prints it as cv lines or as an item of content.xml. Plain settings are numbered chunk fields,
 * markers are sub-chunks, and hotspots are packed into one binary block of a header followed by
 * records of varying length. Reading has to come before the XML writers, since it registers the
 * picture and so obtains the media id they print. A non-zero status from a hotspot, a marker or a
 * failed line ends the work and is passed up.
 */
#include "export/ExportImage.h"

#include "export/ExportFileMaps.h"
#include "export/ExportHelpers.h"
#include "export/ExportTextBox.h"
#include "storage/DataChunk.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>

namespace {

// Builds the value from single bytes, lowest first, so it works at unaligned addresses and on any
// host byte order; a record after an action image can start at any offset. The caller must have
// checked that four bytes are there. Bytes 14 00 00 00 (hexadecimal) give 20.
uint32_t Read32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

void Append32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Overwrites four bytes that must already exist, unlike Append32, which grows the vector. It
// serves header fields whose values are known only once the records are in place.
void Store32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Hotspot

int CCmsExportHotspot::ReadFlat(const uint8_t* record, size_t available)
{
    if (!record) return kExportNoChunk;
    // Old points and the old action go first, so a failed read does not leave them behind.
    m_points.clear();
    m_pAction.reset();
    // This must precede the first Read32, because the size field itself lies in the fixed part.
    if (available < kHotspotRecordFixed) return kExportNoCourseFile;
    const uint32_t size = Read32(record);
    if (size < kHotspotRecordFixed || size > available) return kExportNoCourseFile;
    const uint32_t count = Read32(record + 4);
    // Dividing the room instead of multiplying the count avoids overflow: a count of 0x20000001
    // times 8 would wrap to 8 in 32 bits and pass. A record of 44 bytes has room for (44 - 20) / 8
    // = 3 points.
    if (count > (size - kHotspotRecordFixed) / 8) return kExportNoCourseFile;
    m_nObjectId = static_cast<int32_t>(Read32(record + 8));
    m_nClickFlags = static_cast<int32_t>(Read32(record + 12));
    const uint8_t* point = record + 16;
    for (uint32_t i = 0; i < count; ++i, point += 8)
        m_points.push_back({static_cast<int32_t>(Read32(point)), static_cast<int32_t>(Read32(point + 4))});
    // The action image must lie wholly inside the record.
    const size_t left = size - kHotspotRecordFixed - 8 * static_cast<size_t>(count);
    // The pointer now stands just after the last point. This size word is part of the 20 fixed
    // bytes, so it is inside the record even when no bytes are left for an image.
    const uint32_t actionSize = Read32(point);
    if (actionSize == 0) return kExportOk;
    if (actionSize > left) return kExportNoCourseFile;
    const std::span<const uint8_t> image(point + 4, actionSize);
    // The image is checked before it is attached, and the member is set only at the end, so a bad
    // image leaves the hotspot without an action.
    if (!CDataChunk::IsValidImage(image)) return kExportNoCourseFile;
    CDataChunk chunk;
    if (!chunk.AttachImageBuffer(image)) return kExportNoCourseFile;
    chunk.UpdateCrc();
    auto action = std::make_unique<CCmsExportAction>();
    action->ReadChunk(chunk);
    m_pAction = std::move(action);
    return kExportOk;
}

int CCmsExportHotspot::WriteFlat(std::vector<uint8_t>& record) const
{
    // Stays empty without an action; the size word written further down is then 0, which ReadFlat
    // takes as a hotspot with no action.
    std::vector<uint8_t> image;
    if (m_pAction) {
        CDataChunk chunk;
        chunk.SetName("ACTION");
        m_pAction->WriteChunk(&chunk);
        image = chunk.GetHandle();
    }
    // The total is the record's first field, so it is worked out before anything is appended. Two
    // points and no action give 20 + 16 + 0 = 36 bytes. ReadHotspots uses this value to find the
    // next record.
    const size_t size = kHotspotRecordFixed + 8 * m_points.size() + image.size();
    // The caller reuses one vector for all hotspots, so the previous record must be dropped here.
    record.clear();
    record.reserve(size);
    Append32(record, static_cast<uint32_t>(size));
    Append32(record, static_cast<uint32_t>(m_points.size()));
    Append32(record, static_cast<uint32_t>(m_nObjectId));
    Append32(record, static_cast<uint32_t>(m_nClickFlags));
    for (const Point& point : m_points) {
        Append32(record, static_cast<uint32_t>(point.x));
        Append32(record, static_cast<uint32_t>(point.y));
    }
    Append32(record, static_cast<uint32_t>(image.size()));
    record.insert(record.end(), image.begin(), image.end());
    return kExportOk;
}

int CCmsExportHotspot::WriteCvHotspot(CExportOutput& out, int indent) const
{
    CExportLines lines(out, indent);
    lines("<cvHotspot>\n");
    lines(ExportFormat("\t<objectId>%d</objectId>\n", m_nObjectId));
    lines(ExportFormat("\t<clickFlags>%d</clickFlags>\n", m_nClickFlags));
    for (const Point& point : m_points) {
        lines("\t<point>\n");
        lines(ExportFormat("\t\t<x>%d</x>\n", point.x));
        lines(ExportFormat("\t\t<y>%d</y>\n", point.y));
        lines("\t</point>\n");
    }
    if (m_pAction) {
        lines("\t<action>\n");
        // The action writes to the same output as the surrounding lines, so it has to run between
        // the opening and closing tags. Nested skips it once a line has failed.
        lines.Nested([&] { return m_pAction->WriteCvFields(out, indent + 1); });
        lines("\t</action>\n");
    }
    lines("</cvHotspot>\n");
    return lines.Status();
}

int CCmsExportHotspot::WriteArea(CExportOutput& out, int index, int indent) const
{
    // The area is the bounding box of the points. The minimum starts at the highest value and the
    // maximum at 0, so the first point replaces both. Points (10, 20) and (110, 60) give x 10, y
    // 20, width 100 and height 40.
    uint32_t minX = std::numeric_limits<uint32_t>::max(), minY = minX, maxX = 0, maxY = 0;
    for (const Point& point : m_points) {
        minX = std::min(minX, static_cast<uint32_t>(point.x));
        minY = std::min(minY, static_cast<uint32_t>(point.y));
        maxX = std::max(maxX, static_cast<uint32_t>(point.x));
        maxY = std::max(maxY, static_cast<uint32_t>(point.y));
    }
    // Without points the starting minimum would print as -1 and the width would wrap to 1; with
    // this reset all four values are 0.
    if (m_points.empty()) minX = minY = 0;
    CExportLines lines(out, indent);
    lines("<area>\n");
    lines(ExportFormat("\t<order><![CDATA[%d]]></order>\n", index));
    lines(ExportFormat("\t<x><![CDATA[%d]]></x>\n", static_cast<int32_t>(minX)));
    lines(ExportFormat("\t<y><![CDATA[%d]]></y>\n", static_cast<int32_t>(minY)));
    lines(ExportFormat("\t<width><![CDATA[%d]]></width>\n", static_cast<int32_t>(maxX - minX)));
    lines(ExportFormat("\t<height><![CDATA[%d]]></height>\n", static_cast<int32_t>(maxY - minY)));
    // The order field counts from 0 but the title counts from 1, so index 0 is "Item 1".
    lines(ExportFormat("\t<url_title><![CDATA[Item %d]]></url_title>\n", index + 1));
    if (m_pAction) {
        lines.Nested([&] { return m_pAction->WriteLink(out, indent + 1); });
    } else {
        // An area without an action still gets its link fields, with an empty url.
        lines("\t<type><![CDATA[URL]]></type>\n");
        lines("\t<url><![CDATA[]]></url>\n");
        lines("\t<service><![CDATA[http]]></service>\n");
    }
    lines("</area>\n");
    return lines.Status();
}

// ---------------------------------------------------------------------------------------------
// Image

CCmsExportImage::CCmsExportImage() { m_nObjectType = kExportImage; }

int CCmsExportImage::ReadChunk(const CDataChunk& chunk)
{
    ReadRect(chunk);
    chunk.GetInt(4, m_nSetting4);
    chunk.GetInt(10002, m_nBorderWidth);
    chunk.GetInt(10003, m_bLineArt);
    chunk.GetInt(10004, m_bStretchToFit);
    chunk.GetInt(10005, m_bCenter);
    chunk.GetInt(10006, m_bMaintainAspectRatio);
    chunk.GetInt(10007, m_bTile);
    chunk.GetInt(10008, m_nAutoDisplay);
    chunk.GetInt(10010, m_bLoop);
    chunk.GetInt(10014, m_bAnimate);
    chunk.GetInt(10200, m_bIsBkgImage);
    chunk.GetInt(10009, m_bAutoResize);
    m_strName = chunk.GetString(25);
    // The course's file name is exchanged for a media id here. The id is empty when the course has
    // no such file, and registering a name twice gives the same id.
    if (!m_strName.empty()) m_strFileName = RegisterMediaFile(m_strName);
    // A damaged hotspot block ends the reading here, so markers, transition and effect are not
    // read.
    if (int status = ReadHotspots(chunk)) return status;
    if (int status = ReadMarkers(chunk)) return status;
    // Transition and effect take their fields from the image's own chunk, not from a sub-chunk.
    // Both exist after every successful read; the null checks in the writers cover an image that
    // was filled in another way.
    m_pTransition = std::make_unique<CCmsExportTransition>();
    m_pTransition->ReadChunk(chunk);
    m_pEffect = std::make_unique<CCmsExportEffect>();
    m_pEffect->ReadChunk(chunk);
    return kExportOk;
}

int CCmsExportImage::ReadHotspots(const CDataChunk& chunk)
{
    m_hotspots.clear();
    DWORD length = 0;
    const BYTE* data = nullptr;
    // A missing or empty block means an image without hotspots and is no error.
    if (!chunk.GetCharArray(10100, length, data) || !data || length == 0) return kExportOk;
    // Every size is checked against the bytes that are really there: a damaged block ends
    // the reading with 2 before anything past the data is read.
    if (length < kHotspotBlockHeader) return kExportNoCourseFile;
    const uint32_t blockSize = Read32(data);
    // The block may be shorter than the stored data, and bytes after its stated size are ignored.
    // From here on blockSize, not length, is the limit.
    if (blockSize < kHotspotBlockHeader || blockSize > length) return kExportNoCourseFile;
    // The low byte alone is used, so a stored 0x0103 gives three records.
    const uint32_t count = Read32(data + 4) & 0xFF;
    size_t offset = kHotspotBlockHeader;
    for (uint32_t i = 0; i < count; ++i) {
        // The block ended before the stated number of records was reached, which counts as damage.
        // Hotspots read up to that point stay in the list.
        if (offset >= blockSize) return kExportNoCourseFile;
        auto hotspot = std::make_unique<CCmsExportHotspot>();
        if (int status = hotspot->ReadFlat(data + offset, blockSize - offset)) return status;
        // ReadFlat has just checked that this size is at least 20 and no more than the bytes left,
        // so the offset moves forward each time and cannot pass blockSize.
        offset += Read32(data + offset);
        m_hotspots.push_back(std::move(hotspot));
    }
    return kExportOk;
}

int CCmsExportImage::ReadMarkers(const CDataChunk& chunk)
{
    m_markers.clear();
    int highest = 0;
    chunk.GetInt(19001, highest);
    // The stored number is bounded before it drives the loop and the field numbers. A negative one
    // becomes 0, so field 19200 is still tried.
    highest = std::clamp(highest, 0, kExportMaxChunkCount);
    // The image windows store the highest index; the loop covers it and one further.
    for (int i = 0; i <= highest; ++i) {
        std::unique_ptr<CDataChunk> sub = chunk.GetDataChunk(19200 + i);
        // Gaps are skipped and the markers close up: those at 19200 and 19202 become entries 0 and
        // 1, and WriteMarkers stores them at 19200 and 19201.
        if (!sub) continue;
        auto marker = std::make_unique<CCmsExportTextMarker>();
        if (int status = marker->ReadChunk(*sub)) return status;
        m_markers.push_back(std::move(marker));
    }
    return kExportOk;
}

int CCmsExportImage::WriteChunk(CDataChunk* chunk) const
{
    if (!chunk) return kExportNoChunk;
    // The field numbers must match those in ReadChunk, as the two methods are each other's
    // inverse.
    WriteRect(*chunk);
    chunk->SetInt(4, m_nSetting4);
    chunk->SetInt(10002, m_nBorderWidth);
    chunk->SetInt(10003, m_bLineArt);
    chunk->SetInt(10004, m_bStretchToFit);
    chunk->SetInt(10005, m_bCenter);
    chunk->SetInt(10006, m_bMaintainAspectRatio);
    chunk->SetInt(10007, m_bTile);
    chunk->SetInt(10008, m_nAutoDisplay);
    chunk->SetInt(10010, m_bLoop);
    chunk->SetInt(10014, m_bAnimate);
    chunk->SetInt(10200, m_bIsBkgImage);
    chunk->SetInt(10009, m_bAutoResize);
    // The course's own name is stored, not the media id, because ReadChunk obtains the id from
    // this name again.
    chunk->SetString(25, m_strName);
    // A failure from here on leaves the chunk with the plain fields already set.
    if (int status = WriteHotspots(chunk)) return status;
    if (int status = WriteMarkers(chunk)) return status;
    if (m_pTransition) m_pTransition->WriteChunk(chunk);
    if (m_pEffect) m_pEffect->WriteChunk(chunk);
    return kExportOk;
}

int CCmsExportImage::WriteHotspots(CDataChunk* chunk) const
{
    if (!chunk) return kExportNoChunk;
    // Room for the header is reserved first and filled after the loop, when the block's size is
    // known. With no hotspots a bare 12-byte block is stored, which reads back as zero records.
    std::vector<uint8_t> block(kHotspotBlockHeader);
    std::vector<uint8_t> record;
    for (const auto& hotspot : m_hotspots) {
        if (int status = hotspot->WriteFlat(record)) return status;
        block.insert(block.end(), record.begin(), record.end());
    }
    // The stated size includes the header: two records of 36 bytes give 12 + 72 = 84.
    Store32(block.data(), static_cast<uint32_t>(block.size()));
    Store32(block.data() + 4, static_cast<uint32_t>(m_hotspots.size()));
    // The count is stored a second time; ReadHotspots uses the first one.
    Store32(block.data() + 8, static_cast<uint32_t>(m_hotspots.size()));
    chunk->SetCharArray(10100, static_cast<uint32_t>(block.size()), block.data());
    return kExportOk;
}

int CCmsExportImage::WriteMarkers(CDataChunk* chunk) const
{
    if (!chunk) return kExportNoChunk;
    // This is the number of markers, one more than the highest index used. For three markers it is
    // 3, the sub-chunks are 19200 to 19202, and ReadMarkers also tries 19203, which it skips when
    // absent.
    chunk->SetInt(19001, static_cast<int>(m_markers.size()));
    for (size_t i = 0; i < m_markers.size(); ++i) {
        CDataChunk sub;
        sub.SetName("MARKER");
        if (int status = m_markers[i]->WriteChunk(&sub)) return status;
        chunk->SetDataChunk(19200 + static_cast<int32_t>(i), &sub);
    }
    return kExportOk;
}

int CCmsExportImage::WriteCvFields(CExportOutput& out, int indent) const
{
    CExportLines lines(out, indent);
    // The %u format needs an unsigned argument, so the signed fields are converted first; a stored
    // -1 would print as 4294967295.
    const auto flag = [](int32_t value) { return static_cast<uint32_t>(value); };
    lines("<fileName>" + CdataText(m_strFileName) + "</fileName>\n");
    lines("<name>" + CdataText(m_strName) + "</name>\n");
    lines(ExportFormat("<borderWidth>%u</borderWidth>\n", flag(m_nBorderWidth)));
    lines(ExportFormat("<lineArt>%u</lineArt>\n", flag(m_bLineArt)));
    lines(ExportFormat("<stretchToFit>%u</stretchToFit>\n", flag(m_bStretchToFit)));
    lines(ExportFormat("<center>%u</center>\n", flag(m_bCenter)));
    lines(ExportFormat("<maintainAspectRatio>%u</maintainAspectRatio>\n",
                       flag(m_bMaintainAspectRatio)));
    lines(ExportFormat("<tile>%u</tile>\n", flag(m_bTile)));
    // Any value other than 1 is written as 0, while WriteChunk keeps the stored number.
    lines(ExportFormat("<autoDisplay>%u</autoDisplay>\n", m_nAutoDisplay == 1 ? 1u : 0u));
    lines(ExportFormat("<animate>%u</animate>\n", flag(m_bAnimate)));
    lines(ExportFormat("<loop>%u</loop>\n", flag(m_bLoop)));
    lines(ExportFormat("<autoResize>%u</autoResize>\n", flag(m_bAutoResize)));
    lines(ExportFormat("<isBkgImage>%u</isBkgImage>\n", flag(m_bIsBkgImage)));
    lines("<windowSize>\n");
    // The rectangle is printed signed, so a negative position keeps its minus sign.
    lines(ExportFormat("\t<top>%d</top>\n", m_nTop));
    lines(ExportFormat("\t<left>%d</left>\n", m_nLeft));
    lines(ExportFormat("\t<width>%d</width>\n", m_nWidth));
    lines(ExportFormat("\t<height>%d</height>\n", m_nHeight));
    lines("</windowSize>\n");
    // The loops run to their end even after a failed line, but Nested then calls no writer and the
    // first status is kept.
    for (const auto& hotspot : m_hotspots)
        lines.Nested([&] { return hotspot->WriteCvHotspot(out, indent + 1); });
    for (const auto& marker : m_markers)
        lines.Nested([&] { return marker->WriteCvTextMarker(out, indent + 1); });
    if (m_pTransition)
        lines.Nested([&] { return m_pTransition->WriteCvTransition(out, indent + 1); });
    if (m_pEffect) lines.Nested([&] { return m_pEffect->WriteCvEffect(out, indent + 1); });
    return lines.Status();
}

int CCmsExportImage::WritePlatformElement(CExportOutput& out, const std::string& groupingId,
                                          int sequence, int indent) const
{
    // A single hotspot is enough to make the picture an image map. This choice sets the element
    // name and the content type together, 38 for a map and 17 for a plain image, so they must stay
    // in step.
    const bool map = !m_hotspots.empty();
    const std::string element = map ? "image_map" : "image_content";
    CExportLines lines(out, indent);
    lines("<" + element + ">\n");
    lines("\t<grouping_id>" + CdataText(groupingId) + "</grouping_id>\n");
    lines("\t<object_id>" + CdataText(m_strContentId) + "</object_id>\n");
    lines("\t<object_type_id><![CDATA[1]]></object_type_id>\n");
    lines(ExportFormat("\t<content_sequence><![CDATA[%d]]></content_sequence>\n", sequence));
    lines("\t<display><![CDATA[1]]></display>\n");
    lines(ExportFormat("\t<content_type_id><![CDATA[%d]]></content_type_id>\n", map ? 38 : 17));
    lines("\t<media_flag><![CDATA[0]]></media_flag>\n");
    lines("\t<content_id>" + CdataText(m_strContentId) + "</content_id>\n");
    lines("\t<content_body>\n");
    // This is the media id from ReadChunk, not the course's file name, so the picture must have
    // been registered by then.
    lines("\t\t<image>" + CdataText(m_strFileName) + "</image>\n");
    lines("\t\t<align><![CDATA[Center]]></align>\n");
    if (map) {
        // The number must equal the count of area elements below, and both come from the same
        // list.
        lines(ExportFormat("\t\t<numareas><![CDATA[%d]]></numareas>\n",
                           static_cast<int>(m_hotspots.size())));
        lines("\t\t<areas>\n");
        // The position in the list becomes the area's order number, so areas follow the order of
        // the records in the chunk.
        for (size_t j = 0; j < m_hotspots.size(); ++j)
            lines.Nested([&] { return m_hotspots[j]->WriteArea(out, static_cast<int>(j), indent + 3); });
        lines("\t\t</areas>\n");
    }
    lines("\t</content_body>\n");
    lines("\t<status_id><![CDATA[1]]></status_id>\n");
    lines("\t<lock_flag><![CDATA[0]]></lock_flag>\n");
    lines("\t<output_type><![CDATA[15]]></output_type>\n");
    lines("</" + element + ">\n");
    return lines.Status();
}
