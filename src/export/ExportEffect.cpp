#include "export/ExportEffect.h"

#include "export/ExportHelpers.h"
#include "storage/DataChunk.h"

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
    const std::string p = ExportIndent(indent);
    std::string text = "<effect>\n";
    text += ExportFormat("\t<hiddenTime>%d</hiddenTime>\n", m_nHiddenTime);
    text += ExportFormat("\t<displayTime>%d</displayTime>\n", m_nDisplayTime);
    text += ExportFormat("\t<resetTime>%d</resetTime>\n", m_nResetTime);
    text += ExportFormat("\t<inDirection>%d</inDirection>\n", m_nInDirection);
    text += ExportFormat("\t<outDirection>%d</outDirection>\n", m_nOutDirection);
    text += ExportFormat("\t<slideTime>%d</slideTime>\n", m_nSlideTime);
    text += ExportFormat("\t<flyPixels>%d</flyPixels>\n", m_nFlyPixels);
    text += "</effect>\n";
    // One prefix per line.
    std::string lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        lines += p;
        lines.append(text, start, end - start + 1);
        start = end + 1;
    }
    return out.WriteString(lines);
}
