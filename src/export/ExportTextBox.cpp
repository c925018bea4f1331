/*
 * Reads a text box record from a chunk, writes it back, and writes it as two XML forms: the
 * cvTextBox element and the description item. Rich text stays as raw bytes until a writer needs
 * it; the installed editor then converts it into m_strHtml, which the writer puts out at once.
 * Both conversions share that member, so each writer converts for itself. Failures travel as
 * nonzero statuses, and the XML writers stop at the first one.
 */
#include "export/ExportTextBox.h"

#include "export/ExportEditor.h"
#include "export/ExportHelpers.h"
#include "objects/text/HyperTextList.h"
#include "storage/DataChunk.h"

#include <algorithm>

CCmsExportTextBox::CCmsExportTextBox()
{
    m_nLeft = m_nTop = 100;
    m_nWidth = m_nHeight = 200;
    m_nObjectType = kExportTextBox;
}

int CCmsExportTextBox::ReadChunk(const CDataChunk& chunk)
{
    ReadRect(chunk);
    chunk.GetInt(13001, m_nBorderType);
    chunk.GetInt(13027, m_nFrameFlag);
    chunk.GetInt(15001, m_bToolbar);
    chunk.GetInt(15002, m_bStatusbar);
    chunk.GetInt(15003, m_bRuler);
    // The chunk stores a signed int, so the colour passes through one with its bits unchanged:
    // 0xFFFFFFFF is stored as -1 and read back as 0xFFFFFFFF.
    int colour = static_cast<int>(m_nBkgColor);
    if (chunk.GetInt(15004, colour)) m_nBkgColor = static_cast<uint32_t>(colour);
    chunk.GetInt(15005, m_bTransparent);
    chunk.GetInt(15008, m_bTableGridLines);
    DWORD length = 0;
    const BYTE* data = nullptr;
    // Cleared first so that a chunk with no text, or text of length 0, does not leave an earlier
    // text in the box.
    m_richText.clear();
    if (chunk.GetCharArray(1401, length, data) && length > 0 && data)
        m_richText.assign(data, data + length);
    // The effect has no sub-chunk of its own; it reads its fields from the box's chunk. A failure
    // here returns before any hyperlink is read.
    m_pEffect = std::make_unique<CCmsExportEffect>();
    if (int status = m_pEffect->ReadChunk(chunk)) return status;
    int count = 0;
    chunk.GetInt(15006, count);
    // The box in the course keeps as many hyperlinks as this, and so does its record.
    count = std::clamp(count, 0, CHyperTextList::kMostLinks);
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<CDataChunk> sub = chunk.GetDataChunk(CHyperTextList::kFirstId + i);
        // A missing sub-chunk is skipped, so fewer links than count may be kept. With count 3 and
        // sub-chunks at offsets 0 and 2, two links are read, and WriteChunk stores them at offsets
        // 0 and 1 with count 2.
        if (!sub) continue;
        auto action = std::make_unique<CCmsExportAction>();
        if (int status = action->ReadChunk(*sub)) return status;
        m_hyperlinks.push_back(std::move(action));
    }
    return kExportOk;
}

int CCmsExportTextBox::WriteChunk(CDataChunk* chunk) const
{
    if (!chunk) return kExportNoChunk;
    WriteRect(*chunk);
    chunk->SetInt(13001, m_nBorderType);
    chunk->SetInt(13027, m_nFrameFlag);
    chunk->SetInt(15001, m_bToolbar);
    chunk->SetInt(15002, m_bStatusbar);
    chunk->SetInt(15003, m_bRuler);
    chunk->SetInt(15004, static_cast<int>(m_nBkgColor));
    chunk->SetInt(15005, m_bTransparent);
    chunk->SetInt(15008, m_bTableGridLines);
    // data() of an empty vector may be null, so an empty string stands in with length 0, which
    // ReadChunk takes as no text.
    chunk->SetCharArray(1401, static_cast<uint32_t>(m_richText.size()),
                         m_richText.empty() ? "" : static_cast<const void*>(m_richText.data()));
    if (m_pEffect) m_pEffect->WriteChunk(chunk);
    chunk->SetInt(15006, static_cast<int>(m_hyperlinks.size()));
    for (size_t i = 0; i < m_hyperlinks.size(); ++i) {
        CDataChunk sub;
        sub.SetName("ACTHYPERTXT");
        m_hyperlinks[i]->WriteChunk(&sub);
        // The base 15500 has to match CHyperTextList::kFirstId, where ReadChunk looks for the
        // links, and the offsets must run without gaps from 0 to the stored count.
        chunk->SetDataChunk(15500 + static_cast<int32_t>(i), &sub);
    }
    return kExportOk;
}

int CCmsExportTextBox::RichTextToHtml()
{
    // A missing editor is not an error: both conversions return kExportOk, and a box not converted
    // before goes out with an empty text.
    if (!g_pExportEditor) return kExportOk;
    // A box without rich text converts to an empty text, never to the document converted
    // before it.
    g_pExportEditor->LoadDocument(m_richText);
    m_strHtml = m_richText.empty() ? std::string() : g_pExportEditor->SaveAsHtml();
    return kExportOk;
}

int CCmsExportTextBox::SplitHtmlParagraphs()
{
    m_strHtml.clear();
    if (!g_pExportEditor) return kExportOk;
    g_pExportEditor->LoadDocument(m_richText);
    // The editor gives plain text here, so formatting is lost and only the paragraphs are turned
    // into markup.
    m_strHtml = PlainTextToParagraphs(g_pExportEditor->SaveAsPlainText());
    return kExportOk;
}

int CCmsExportTextBox::WriteDescription(CExportOutput& out, const std::string& groupingId,
                                        int sequence, int indent)
{
    // Only the value 1 selects HTML; any other gives plain paragraphs. A failed conversion returns
    // before a line is written.
    if (int status = g_bExportTextAsHtml == 1 ? RichTextToHtml() : SplitHtmlParagraphs())
        return status;
    const std::string p = ExportIndent(indent);
    const std::string lines[] = {
        "<description>\n",
        "\t<grouping_id>" + CdataText(groupingId) + "</grouping_id>\n",
        "\t<object_id>" + CdataText(m_strContentId) + "</object_id>\n",
        "\t<object_type_id><![CDATA[1]]></object_type_id>\n",
        ExportFormat("\t<content_sequence><![CDATA[%d]]></content_sequence>\n", sequence),
        "\t<display><![CDATA[1]]></display>\n",
        "\t<content_type_id><![CDATA[2]]></content_type_id>\n",
        "\t<media_flag><![CDATA[1]]></media_flag>\n",
        "\t<content_id>" + CdataText(m_strContentId) + "</content_id>\n",
        "\t<content_body>\n",
        "\t\t<desc>" + CdataText(m_strHtml) + "</desc>\n",
        "\t</content_body>\n",
        "\t<status_id><![CDATA[1]]></status_id>\n",
        "\t<lock_flag><![CDATA[0]]></lock_flag>\n",
        "\t<output_type><![CDATA[15]]></output_type>\n",
        "</description>\n",
    };
    // Stops at the first line that fails, so the output may then hold the start of the element
    // without its end.
    for (const std::string& line : lines)
        if (int status = out.Line(p, line)) return status;
    return kExportOk;
}

// Always converts to HTML whatever the text switch says, so the cv element is the same in both
// modes.
int CCmsExportTextBox::WriteCvTextBox(CExportOutput& out, int indent)
{
    const std::string p = ExportIndent(indent);
    int status = 0;
    // Keeps the first failure and turns later calls into no-ops, so a series of lines needs one
    // check at its end.
    const auto run = [&](const std::string& text) {
        if (status == 0) status = out.Line(p, text);
    };
    run("<cvTextBox>\n");
    run("\t<windowSize>\n");
    run(ExportFormat("\t\t<top>%d</top>\n", m_nTop));
    run(ExportFormat("\t\t<left>%d</left>\n", m_nLeft));
    run(ExportFormat("\t\t<width>%d</width>\n", m_nWidth));
    run(ExportFormat("\t\t<height>%d</height>\n", m_nHeight));
    run("\t</windowSize>\n");
    run(ExportFormat("\t<borderType>%d</borderType>\n", m_nBorderType));
    run(ExportFormat("\t<transparent>%u</transparent>\n", static_cast<uint32_t>(m_bTransparent)));
    run(ExportFormat("\t<toolbar>%d</toolbar>\n", m_bToolbar));
    run(ExportFormat("\t<statusbar>%d</statusbar>\n", m_bStatusbar));
    run(ExportFormat("\t<ruler>%d</ruler>\n", m_bRuler));
    run(ExportFormat("\t<bkgColor>%u</bkgColor>\n", m_nBkgColor));
    run(ExportFormat("\t<tableGridLines>%u</tableGridLines>\n",
                     static_cast<uint32_t>(m_bTableGridLines)));
    // Needed before the conversion, whose result overwrites status: a successful conversion would
    // hide an earlier failed line and writing would resume.
    if (status) return status;
    if ((status = RichTextToHtml()) != 0) return status;
    run("\t<html>" + CdataText(m_strHtml) + "</html>\n");
    // The effect writer assigns status as well, so a failure of the html line has to leave here.
    if (status) return status;
    if (m_pEffect && (status = m_pEffect->WriteCvEffect(out, indent + 1)) != 0) return status;
    for (const auto& link : m_hyperlinks) {
        run("\t<hyperlink>\n");
        if (status) return status;
        // The hyperlink tags sit one tab below the box, so the link's fields go two levels below
        // it: 4 for a box at 2.
        if ((status = link->WriteCvFields(out, indent + 2)) != 0) return status;
        // A failure here needs no check of its own: the next pass writes nothing and returns it,
        // and after the last link the closing line is skipped and the status returned.
        run("\t</hyperlink>\n");
    }
    run("</cvTextBox>\n");
    return status;
}
