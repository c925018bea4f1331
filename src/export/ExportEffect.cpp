/*
 * Moves the settings of effects, transitions, gradients and text markers between a CDataChunk and
 * public fields, and writes them as XML elements. In each class ReadChunk fills the fields, while
 * WriteChunk and the XML writer only read them, so an object that was never read writes its
 * defaults. The numeric ids are the storage format: ReadChunk and WriteChunk must use the same id
 * for the same field. The classes share no state, and failures come back as the int result.
 */
#include "export/ExportEffect.h"

#include "export/ExportHelpers.h"
#include "storage/DataChunk.h"
#include "storage/FontSpec.h"

bool ReadExportColor(const CDataChunk& chunk, int32_t id, uint32_t& colour)
{
    // GetInt fills a signed int, so the colour passes through one. The field is assigned only
    // after a successful read, which lets a default such as 0x808080 survive a missing variable.
    int value = static_cast<int>(colour);
    if (!chunk.GetInt(id, value)) return false;
    colour = static_cast<uint32_t>(value);
    return true;
}

// The results of the single reads are not looked at, so a variable that cannot be read does not
// make the method fail; it returns kExportOk either way.
int CCmsExportEffect::ReadChunk(const CDataChunk& chunk)
{
    chunk.GetInt(205001, m_nHiddenTime);
    chunk.GetInt(205002, m_nDisplayTime);
    chunk.GetInt(205003, m_nResetTime);
    chunk.GetInt(205004, m_nInDirection);
    chunk.GetInt(205005, m_nOutDirection);
    chunk.GetInt(205006, m_nFlyPixels);
    chunk.GetInt(205007, m_nSlideTime);
    return kExportOk;
}

int CCmsExportEffect::WriteChunk(CDataChunk* chunk) const
{
    // A null chunk is reported before anything is stored; the other WriteChunk methods here do the
    // same.
    if (!chunk) return kExportNoChunk;
    chunk->SetInt(205001, m_nHiddenTime);
    chunk->SetInt(205002, m_nDisplayTime);
    chunk->SetInt(205003, m_nResetTime);
    chunk->SetInt(205004, m_nInDirection);
    chunk->SetInt(205005, m_nOutDirection);
    chunk->SetInt(205006, m_nFlyPixels);
    chunk->SetInt(205007, m_nSlideTime);
    return kExportOk;
}

int CCmsExportEffect::WriteCvEffect(CExportOutput& out, int indent) const
{
    CExportLines lines(out, indent);
    lines("<effect>\n");
    lines(ExportFormat("\t<hiddenTime>%d</hiddenTime>\n", m_nHiddenTime));
    lines(ExportFormat("\t<displayTime>%d</displayTime>\n", m_nDisplayTime));
    lines(ExportFormat("\t<resetTime>%d</resetTime>\n", m_nResetTime));
    lines(ExportFormat("\t<inDirection>%d</inDirection>\n", m_nInDirection));
    lines(ExportFormat("\t<outDirection>%d</outDirection>\n", m_nOutDirection));
    // Slide time precedes fly pixels here, while their ids run the other way (205007 and 205006).
    // Match field and id by name, not by position.
    lines(ExportFormat("\t<slideTime>%d</slideTime>\n", m_nSlideTime));
    lines(ExportFormat("\t<flyPixels>%d</flyPixels>\n", m_nFlyPixels));
    lines("</effect>\n");
    // The single lines are not checked; the status is asked for once, after the closing tag.
    return lines.Status();
}

int CCmsExportTransition::ReadChunk(const CDataChunk& chunk)
{
    chunk.GetInt(200001, m_nEffect);
    chunk.GetInt(200002, m_nDirection);
    chunk.GetInt(200004, m_bRandom);
    // The delay is the one double here, and its id 200003 comes before that of the random flag,
    // 200004.
    chunk.GetDouble(200003, m_dDelay);
    return kExportOk;
}

int CCmsExportTransition::WriteChunk(CDataChunk* chunk) const
{
    if (!chunk) return kExportNoChunk;
    chunk->SetInt(200001, m_nEffect);
    chunk->SetInt(200002, m_nDirection);
    chunk->SetInt(200004, m_bRandom);
    chunk->SetDouble(200003, m_dDelay);
    return kExportOk;
}

int CCmsExportTransition::WriteCvTransition(CExportOutput& out, int indent) const
{
    CExportLines lines(out, indent);
    lines("<cvTransition>\n");
    // The fields are signed and cast to suit %u, so a value of -1 would be written as 4294967295.
    lines(ExportFormat("\t<random>%u</random>\n", static_cast<uint32_t>(m_bRandom)));
    lines(ExportFormat("\t<effect>%u</effect>\n", static_cast<uint32_t>(m_nEffect)));
    lines(ExportFormat("\t<direction>%u</direction>\n", static_cast<uint32_t>(m_nDirection)));
    // %f gives six decimals: the default 0.7 is written as 0.700000.
    lines(ExportFormat("\t<delay>%f</delay>\n", m_dDelay));
    lines("</cvTransition>\n");
    return lines.Status();
}

int CCmsExportGradient::ReadChunk(const CDataChunk& chunk)
{
    chunk.GetInt(17001, m_nPaintColor);
    chunk.GetInt(17002, m_nPaintDir);
    chunk.GetInt(17003, m_nPaintSteps);
    chunk.GetInt(17004, m_bUseSolidColor);
    ReadExportColor(chunk, 17005, m_nSolidColor);
    chunk.GetInt(17006, m_nBkgType);
    return kExportOk;
}

int CCmsExportGradient::WriteChunk(CDataChunk* chunk) const
{
    if (!chunk) return kExportNoChunk;
    chunk->SetInt(17001, m_nPaintColor);
    chunk->SetInt(17002, m_nPaintDir);
    chunk->SetInt(17003, m_nPaintSteps);
    chunk->SetInt(17004, m_bUseSolidColor);
    // This cast mirrors the one in ReadExportColor, so the bits survive both ways: 0xFFFFFFFF is
    // handed over as -1 and cast back to 0xFFFFFFFF on reading.
    chunk->SetInt(17005, static_cast<int>(m_nSolidColor));
    chunk->SetInt(17006, m_nBkgType);
    return kExportOk;
}

int CCmsExportGradient::WriteCvGradient(CExportOutput& out, int indent) const
{
    CExportLines lines(out, indent);
    lines("<cvGradient>\n");
    lines(ExportFormat("\t<paintColor>%d</paintColor>\n", m_nPaintColor));
    lines(ExportFormat("\t<paintDir>%d</paintDir>\n", m_nPaintDir));
    lines(ExportFormat("\t<paintSteps>%d</paintSteps>\n", m_nPaintSteps));
    lines(ExportFormat("\t<useSolidColor>%u</useSolidColor>\n",
                       static_cast<uint32_t>(m_bUseSolidColor)));
    // The colour is written as one decimal number, not as hex or separate components: 0x808080
    // becomes 8421504.
    lines(ExportFormat("\t<solidColor>%u</solidColor>\n", m_nSolidColor));
    lines(ExportFormat("\t<bkgType>%d</bkgType>\n", m_nBkgType));
    lines("</cvGradient>\n");
    return lines.Status();
}

// Both are defined here, where FontSpec.h is included: the header only declares CFontSpec, and
// unique_ptr needs the full type to delete it.
CCmsExportTextMarker::CCmsExportTextMarker() = default;
CCmsExportTextMarker::~CCmsExportTextMarker() = default;

void CCmsExportTextMarker::SetDefaultFont()
{
    // Does nothing without a font object, so m_pFont must be made first, as ReadChunk does.
    if (!m_pFont) return;
    LOGFONT font;
    font.lfHeight = -20;
    font.lfWeight = 400;
    font.lfCharSet = 1;
    font.lfFaceName = "Arial";
    m_pFont->SetLogFont(font);
}

int CCmsExportTextMarker::ReadChunk(const CDataChunk& chunk)
{
    chunk.GetInt(19002, m_bTransparent);
    chunk.GetInt(19003, m_bBlink);
    chunk.GetInt(19004, m_bHasBorder);
    ReadExportColor(chunk, 19005, m_nBackColor);
    ReadExportColor(chunk, 19006, m_nForeColor);
    chunk.GetInt(19007, m_nLineDirection);
    chunk.GetInt(19008, m_nMode);
    chunk.GetInt(19009, m_nPointSize);
    chunk.GetInt(19012, m_nMarkerKind);
    chunk.GetDouble(19013, m_dTextScale);
    chunk.GetString(19010, m_strText);
    // Each read makes a new font, so nothing of an earlier one remains. The default goes in before
    // the stored text is parsed; set afterwards, it would replace the stored face with Arial.
    m_pFont = std::make_unique<CFontSpec>();
    SetDefaultFont();
    m_pFont->FromString(chunk.GetString(19011));
    chunk.GetInt(0, m_nRectLeft);
    chunk.GetInt(1, m_nRectTop);
    chunk.GetInt(2, m_nRectRight);
    chunk.GetInt(3, m_nRectBottom);
    return kExportOk;
}

int CCmsExportTextMarker::WriteChunk(CDataChunk* chunk) const
{
    if (!chunk) return kExportNoChunk;
    chunk->SetInt(19002, m_bTransparent);
    chunk->SetInt(19003, m_bBlink);
    chunk->SetInt(19004, m_bHasBorder);
    chunk->SetInt(19005, static_cast<int>(m_nBackColor));
    chunk->SetInt(19006, static_cast<int>(m_nForeColor));
    chunk->SetInt(19007, m_nLineDirection);
    chunk->SetInt(19008, m_nMode);
    chunk->SetInt(19009, m_nPointSize);
    chunk->SetInt(19012, m_nMarkerKind);
    chunk->SetDouble(19013, m_dTextScale);
    chunk->SetString(19010, m_strText);
    // A marker that was never read has no font unless its owner gave it one; variable 19011 is
    // then not touched.
    if (m_pFont) chunk->SetString(19011, m_pFont->ToString());
    chunk->SetInt(0, m_nRectLeft);
    chunk->SetInt(1, m_nRectTop);
    chunk->SetInt(2, m_nRectRight);
    chunk->SetInt(3, m_nRectBottom);
    return kExportOk;
}

int CCmsExportTextMarker::WriteCvTextMarker(CExportOutput& out, int indent) const
{
    CExportLines lines(out, indent);
    lines("<cvTextMarker>\n");
    lines(ExportFormat("\t<transparent>%u</transparent>\n", static_cast<uint32_t>(m_bTransparent)));
    lines(ExportFormat("\t<blink>%u</blink>\n", static_cast<uint32_t>(m_bBlink)));
    lines(ExportFormat("\t<hasBorder>%u</hasBorder>\n", static_cast<uint32_t>(m_bHasBorder)));
    lines(ExportFormat("\t<backColor>%u</backColor>\n", m_nBackColor));
    lines(ExportFormat("\t<foreColor>%u</foreColor>\n", m_nForeColor));
    lines(ExportFormat("\t<lineDirection>%d</lineDirection>\n", m_nLineDirection));
    lines(ExportFormat("\t<mode>%d</mode>\n", m_nMode));
    lines(ExportFormat("\t<pointSize>%d</pointSize>\n", m_nPointSize));
    lines(ExportFormat("\t<markerKind>%d</markerKind>\n", m_nMarkerKind));
    lines(ExportFormat("\t<textScale>%f</textScale>\n", m_dTextScale));
    lines("\t<text>" + CdataText(m_strText) + "</text>\n");
    // The face name is course data: escaped so a hostile face cannot break the element.
    if (m_pFont) lines("\t<font>" + BareXmlText(m_pFont->ToString()) + "</font>\n");
    lines("\t<windowSize>\n");
    lines(ExportFormat("\t\t<top>%d</top>\n", m_nRectTop));
    lines(ExportFormat("\t\t<left>%d</left>\n", m_nRectLeft));
    // Width and height are derived from the edges. Unsigned subtraction wraps where signed
    // subtraction could overflow, which is undefined: left 10 and right 110 give 100, left
    // -2147483648 and right 2147483647 give -1. The edges are not sorted, so left 110 and right 10
    // give -100.
    lines(ExportFormat("\t\t<width>%d</width>\n", static_cast<int32_t>(static_cast<uint32_t>(m_nRectRight) - static_cast<uint32_t>(m_nRectLeft))));
    lines(ExportFormat("\t\t<height>%d</height>\n", static_cast<int32_t>(static_cast<uint32_t>(m_nRectBottom) - static_cast<uint32_t>(m_nRectTop))));
    lines("\t</windowSize>\n");
    lines("</cvTextMarker>\n");
    return lines.Status();
}
