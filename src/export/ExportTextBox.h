#pragma once
// The export record of a formatted text box: the page file's "TERTEXT" chunk, written back, as
// the cv element cvTextBox and as a description item of content.xml.

#include "export/ExportAction.h"
#include "export/ExportEffect.h"
#include "export/ExportObject.h"

#include <memory>
#include <string>
#include <vector>

class CCmsExportTextBox : public CCmsExportObject {
public:
    CCmsExportTextBox();

    int ReadChunk(const CDataChunk& chunk);
    int WriteChunk(CDataChunk* chunk) const;
    int WriteCvTextBox(CExportOutput& out, int indent);
    int WriteDescription(CExportOutput& out, const std::string& groupingId, int sequence,
                         int indent);
    int RichTextToHtml();
    int SplitHtmlParagraphs();
    int Reserved() { return 0; }

    int32_t m_nBorderType = 0;
    int32_t m_bToolbar = 0;
    int32_t m_bStatusbar = 0;
    int32_t m_bRuler = 0;
    uint32_t m_nBkgColor = 0xFFFFFF;
    int32_t m_nFrameFlag = 1;
    int32_t m_bTransparent = 0;
    int32_t m_bTableGridLines = 1;
    std::vector<uint8_t> m_richText;
    std::string m_strHtml;
    std::unique_ptr<CCmsExportEffect> m_pEffect;
    std::vector<std::unique_ptr<CCmsExportAction>> m_hyperlinks;
};

// Counts read from chunks are clamped here, so a damaged count cannot make a reader walk
// millions of missing sub-chunks.
inline constexpr int32_t kExportMaxChunkCount = 1024;
// The values of a question's answers and rows stand in bands of 100 variables (points 12100 + i,
// texts 12200 + i, ...): a count past the band would read, and write back over, the next band.
inline constexpr int32_t kExportAnswerBand = 100;
