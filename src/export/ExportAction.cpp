/*
 * Carries one action between its stored chunk, its record in memory and the export's XML. Reading
 * comes first: besides filling the fields it registers the referenced file or text container, and
 * the ids it gets back are what the link and the cv lines later print. Those ids go into the
 * shared file and container maps, so reading has effects beyond the object. Text stays as raw
 * document bytes until the cv lines or a caller ask for HTML or paragraphs, which the shared
 * export editor produces.
 */
#include "export/ExportAction.h"

#include "export/ExportEditor.h"
#include "export/ExportFileMaps.h"
#include "export/ExportHelpers.h"
#include "storage/DataChunk.h"

#include <algorithm>
#include <cctype>

namespace {

// Starts from the parts the guid already has, because GetInt leaves its target alone when an id is
// absent. A chunk holding just some of the four ids therefore replaces just those parts.
void ReadGuid(const CDataChunk& chunk, const int32_t (&ids)[4], CGuid& guid)
{
    int32_t parts[4];
    guid.GetParts(&parts[0], &parts[1], &parts[2], &parts[3]);
    for (int i = 0; i < 4; ++i) chunk.GetInt(ids[i], parts[i]);
    guid.SetParts(static_cast<uint32_t>(parts[0]), static_cast<uint32_t>(parts[1]),
                  static_cast<uint32_t>(parts[2]), static_cast<uint32_t>(parts[3]));
}

void WriteGuid(CDataChunk& chunk, const int32_t (&ids)[4], const CGuid& guid)
{
    int32_t parts[4];
    guid.GetParts(&parts[0], &parts[1], &parts[2], &parts[3]);
    for (int i = 0; i < 4; ++i) chunk.SetInt(ids[i], parts[i]);
}

// ORs the four parts together, so one set bit anywhere makes the guid count as non-zero.
bool IsZero(const CGuid& guid)
{
    uint32_t parts[4];
    guid.GetParts(&parts[0], &parts[1], &parts[2], &parts[3]);
    return (parts[0] | parts[1] | parts[2] | parts[3]) == 0;
}

// The ids of this guid are not consecutive, so they are listed rather than counted up from a base.
// ReadGuid and WriteGuid must be given the same table for a guid to survive the round trip.
constexpr int32_t kJumpGuidIds[4] = {14005, 14006, 14013, 14014};
constexpr int32_t kActionGuidIds[4] = {14015, 14016, 14017, 14018};

}  // namespace

int CCmsExportAction::ReadChunk(const CDataChunk& chunk)
{
    chunk.GetInt(14000, m_nFunction);
    chunk.GetString(14023, m_strWidgetShortcut);
    // Function 10 has its own window defaults, used where the chunk lacks a value: 480 by 360 at
    // 0,0. Other functions keep the member defaults, 250 by 150. This is why the function is read
    // first.
    const bool extended = m_nFunction == 10;
    if (!chunk.GetInt(14021, m_nWindowHeight) && extended) m_nWindowHeight = 360;
    if (!chunk.GetInt(14022, m_nWindowWidth) && extended) m_nWindowWidth = 480;
    if (!chunk.GetInt(14025, m_nWindowTop) && extended) m_nWindowTop = 0;
    if (!chunk.GetInt(14026, m_nWindowLeft) && extended) m_nWindowLeft = 0;
    int centred = 1;
    // Stored values are reduced to 0 or 1, so a stored 7 reads as 1; an absent id keeps the
    // member's value.
    if (chunk.GetInt(14027, centred)) m_bCenterText = centred != 0 ? 1 : 0;
    chunk.GetInt(14024, m_bMediaExternal);
    chunk.GetInt(14001, m_nStartTime);
    chunk.GetInt(14002, m_nDuration);
    chunk.GetInt(14003, m_nResetTime);
    chunk.GetString(25, m_strMediaName);
    // Needs the function, the external flag and the name, so it must follow their reads. The
    // function picks the map: 12 goes to documents, 29 to simulations, the rest to media, even
    // where the link will not use the id, as with function 6.
    if (m_bMediaExternal == 0 && !m_strMediaName.empty()) {
        if (m_nFunction == 12) m_strMediaFileId = RegisterDocumentFile(m_strMediaName);
        else if (m_nFunction == 29) m_strMediaFileId = RegisterSimulationFile(m_strMediaName);
        else m_strMediaFileId = RegisterMediaFile(m_strMediaName);
    }
    chunk.GetString(14012, m_strExeName);
    chunk.GetInt(14004, m_nJumpBookId);
    chunk.GetInt(14009, m_nJumpScope);
    chunk.GetString(14008, m_strJumpPageName);
    ReadGuid(chunk, kJumpGuidIds, m_jumpPageGuid);
    ReadGuid(chunk, kActionGuidIds, m_guid);
    // An action whose chunk gave no guid gets a new one here. Reading such a chunk twice gives two
    // different guids unless the first is written back.
    if (IsZero(m_guid)) m_guid.Create();
    chunk.GetString(14010, m_strLinkQuestionId);
    chunk.GetString(14011, m_strLinkAnswerId);
    chunk.GetString(14020, m_strScript);
    DWORD length = 0;
    const BYTE* data = nullptr;
    // The bytes are copied, so the record does not depend on the chunk's buffer afterwards.
    if (chunk.GetCharArray(1401, length, data) && length > 0 && data)
        m_textData.assign(data, data + length);
    // Every read with function 2 or 10 takes a number and adds a container, even for empty text.
    // The map receives its own copy, so later changes to m_textData do not reach it.
    if (m_nFunction == 10 || m_nFunction == 2) {
        m_strContainerId = MakeExportObjectId(12, TakeExportNumber(12));
        g_mapTextContainers.SetAt(m_strContainerId,
                                  std::make_shared<const std::vector<uint8_t>>(m_textData));
    }
    return kExportOk;
}

// Leaves out the file and container ids and the HTML: they belong to one export run and are made
// again from the stored name and text.
int CCmsExportAction::WriteChunk(CDataChunk* chunk) const
{
    if (!chunk) return kExportNoChunk;
    chunk->SetInt(14000, m_nFunction);
    chunk->SetString(14023, m_strWidgetShortcut);
    chunk->SetInt(14021, m_nWindowHeight);
    chunk->SetInt(14022, m_nWindowWidth);
    chunk->SetInt(14025, m_nWindowTop);
    chunk->SetInt(14026, m_nWindowLeft);
    chunk->SetInt(14027, m_bCenterText);
    chunk->SetInt(14024, m_bMediaExternal);
    chunk->SetInt(14001, m_nStartTime);
    chunk->SetInt(14002, m_nDuration);
    chunk->SetInt(14003, m_nResetTime);
    chunk->SetString(25, m_strMediaName);
    chunk->SetString(14012, m_strExeName);
    chunk->SetInt(14004, m_nJumpBookId);
    chunk->SetInt(14009, m_nJumpScope);
    chunk->SetString(14008, m_strJumpPageName);
    WriteGuid(*chunk, kJumpGuidIds, m_jumpPageGuid);
    WriteGuid(*chunk, kActionGuidIds, m_guid);
    chunk->SetString(14010, m_strLinkQuestionId);
    chunk->SetString(14011, m_strLinkAnswerId);
    chunk->SetString(14020, m_strScript);
    // data() of an empty vector may be null, so an empty literal stands in with length 0 and the
    // block is still written.
    chunk->SetCharArray(1401, static_cast<uint32_t>(m_textData.size()),
                         m_textData.empty() ? "" : static_cast<const void*>(m_textData.data()));
    return kExportOk;
}

// Not const, because converting the text stores the result in m_strHtml.
int CCmsExportAction::WriteCvFields(CExportOutput& out, int indent)
{
    const std::string p = ExportIndent(indent);
    const auto line = [&](const std::string& text) { return out.Line(p, text); };
    int status = 0;
    // Keeps the first failure: once status is set, later calls write nothing and hand the same
    // status back.
    const auto run = [&](const std::string& text) {
        if (status == 0) status = line(text);
        return status;
    };
    run(ExportFormat("<function>%d</function>\n", m_nFunction));
    run("<widgetShortcut>" + BareXmlText(m_strWidgetShortcut) + "</widgetShortcut>\n");
    run(ExportFormat("<centerText>%u</centerText>\n", static_cast<uint32_t>(m_bCenterText)));
    run(ExportFormat("<mediaExternal>%u</mediaExternal>\n", static_cast<uint32_t>(m_bMediaExternal)));
    run(ExportFormat("<startTime>%d</startTime>\n", m_nStartTime));
    run(ExportFormat("<duration>%d</duration>\n", m_nDuration));
    run(ExportFormat("<resetTime>%d</resetTime>\n", m_nResetTime));
    run("<mediaName>" + CdataText(m_strMediaName) + "</mediaName>\n");
    run("<exeName>" + CdataText(m_strExeName) + "</exeName>\n");
    run(ExportFormat("<jumpBookId>%d</jumpBookId>\n", m_nJumpBookId));
    run(ExportFormat("<jumpScope>%d</jumpScope>\n", m_nJumpScope));
    run("<jumpPageName>" + CdataText(m_strJumpPageName) + "</jumpPageName>\n");
    run("<jumpPageGuid>" + m_jumpPageGuid.Format() + "</jumpPageGuid>\n");
    run("<guid>" + m_guid.Format() + "</guid>\n");
    run("<linkQuestionID>" + BareXmlText(m_strLinkQuestionId) + "</linkQuestionID>\n");
    run("<linkAnswerID>" + BareXmlText(m_strLinkAnswerId) + "</linkAnswerID>\n");
    run("<script>" + BareXmlText(m_strScript) + "</script>\n");
    // The next line assigns status again, so without this return an earlier write failure would be
    // replaced by the conversion's result.
    if (status) return status;
    if ((status = TextToHtml()) != 0) return status;
    run("<html>" + CdataText(m_strHtml) + "</html>\n");
    run("<windowSize>\n");
    run(ExportFormat("\t<top>%u</top>\n", static_cast<uint32_t>(m_nWindowTop)));
    run(ExportFormat("\t<left>%u</left>\n", static_cast<uint32_t>(m_nWindowLeft)));
    run(ExportFormat("\t<width>%u</width>\n", static_cast<uint32_t>(m_nWindowWidth)));
    run(ExportFormat("\t<height>%u</height>\n", static_cast<uint32_t>(m_nWindowHeight)));
    run("</windowSize>\n");
    run("<mediaFileName>" + BareXmlText(m_strMediaFileId) + "</mediaFileName>\n");
    run("<exeFileName>" + BareXmlText(m_strExeFileId) + "</exeFileName>\n");
    return status;
}

// Maps the function to a link using ids that ReadChunk stored. An external or unregistered file
// leaves its id empty, and the link then has a type but an empty url.
CCmsExportAction::Link CCmsExportAction::MakeLink() const
{
    switch (m_nFunction) {
    case 2:
    case 10: return {"External Container", m_strContainerId, "http"};
    case 3:
    case 4:
    case 5:
    case 8:
    case 13: return {"Media Key", m_strMediaFileId, "http"};
    case 12:
    case 29: return {"External Container", m_strMediaFileId, "http"};
    case 6:
    case 30: return {"URL", m_strExeName, "http"};
    case 21: {
        const size_t start = m_strExeName.find_first_not_of(" \t\r\n\v\f");
        const std::string trimmed =
            start == std::string::npos ? std::string() : m_strExeName.substr(start);
        std::string lower = trimmed;
        // tolower is undefined for negative values, so each byte is taken as unsigned char.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // Trimming serves only the scheme test; a plain url goes out as stored, leading blanks
        // included.
        if (lower.rfind("mailto:", 0) != 0) return {"URL", m_strExeName, "http"};
        // Skips the seven characters of "mailto:" and then at most two backslashes, so three in
        // front of x leave one.
        std::string address = trimmed.substr(7);
        if (address.rfind("\\\\", 0) == 0) address.erase(0, 2);
        else if (address.rfind('\\', 0) == 0) address.erase(0, 1);
        return {"URL", address, "mailto"};
    }
    default: return {"URL", "", "http"};
    }
}

int CCmsExportAction::WriteLink(CExportOutput& out, int indent) const
{
    const Link link = MakeLink();
    const std::string p = ExportIndent(indent);
    int status = out.Line(p, "<type>" + CdataText(link.type) + "</type>\n");
    if (!status) status = out.Line(p, "<url>" + CdataText(link.url) + "</url>\n");
    if (!status) status = out.Line(p, "<service>" + CdataText(link.service) + "</service>\n");
    return status;
}

int CCmsExportAction::TextToHtml()
{
    // Returning early keeps whatever m_strHtml held; calling the helper without this check would
    // overwrite it with an empty string.
    if (!g_pExportEditor || m_textData.empty()) return kExportOk;
    m_strHtml = ExportTextToHtml(m_textData);
    return kExportOk;
}

int CCmsExportAction::TextToParagraphs()
{
    m_strHtml = ExportTextToParagraphs(m_textData);
    return kExportOk;
}

std::string ExportTextToHtml(const std::vector<uint8_t>& text)
{
    if (!g_pExportEditor || text.empty()) return {};
    g_pExportEditor->LoadDocument(text);
    return g_pExportEditor->SaveAsHtml();
}

// Unlike the HTML conversion, empty text still passes through the editor. "A\r\nB\r\n" becomes
// <p>A</p><p>B</p>.
std::string ExportTextToParagraphs(const std::vector<uint8_t>& text)
{
    if (!g_pExportEditor) return {};
    g_pExportEditor->LoadDocument(text);
    return PlainTextToParagraphs(g_pExportEditor->SaveAsPlainText());
}
