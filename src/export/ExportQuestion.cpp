/*
 * Moves questions, their answers and their final actions between data chunks and the two XML forms
 * of the export. Reading fills the members from numbered chunk variables; writing stores them
 * under the same numbers, so an id changed on one side must be changed on the other. Answers and
 * final actions each own up to three optional actions, kept as sub-chunks and written by shared
 * helpers. The question base supplies the common fields, the list of final actions and a platform
 * frame, into which the caller puts its own content through a callback. Failures are passed back
 * as status codes, with kExportOk for success.
 */
#include "export/ExportQuestion.h"

#include "export/ExportHelpers.h"
#include "export/ExportTextBox.h"
#include "questions/QuestionData.h"
#include "storage/DataChunk.h"
#include "storage/FontSpec.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// Reads the action stored as a sub-chunk; a missing one leaves the action absent.
void ReadAction(const CDataChunk& chunk, int32_t id, std::unique_ptr<CCmsExportAction>& action)
{
    std::unique_ptr<CDataChunk> sub = chunk.GetDataChunk(id);
    if (!sub) return;
    action = std::make_unique<CCmsExportAction>();
    action->ReadChunk(*sub);
}

// An absent action stores no sub-chunk, which is how ReadAction later knows that there was none.
// The name tags the sub-chunk with its kind: ACTJMP for a jump, ACTFEED for feedback.
void WriteAction(CDataChunk& chunk, int32_t id, const char* name,
                 const std::unique_ptr<CCmsExportAction>& action)
{
    if (!action) return;
    CDataChunk sub;
    sub.SetName(name);
    action->WriteChunk(&sub);
    chunk.SetDataChunk(id, &sub);
}

// The jump, feedback1 and feedback2 elements an answer and a final action share.
void WriteActionElements(CExportLines& lines, CExportOutput& out, int indent,
                         const std::unique_ptr<CCmsExportAction>& jump,
                         const std::unique_ptr<CCmsExportAction>& feedback1,
                         const std::unique_ptr<CCmsExportAction>& feedback2)
{
    // The table holds pointers to the unique_ptrs because they cannot be copied. Its order is the
    // order of the elements in the output.
    const std::pair<const char*, const std::unique_ptr<CCmsExportAction>*> actions[] = {
        {"jump", &jump}, {"feedback1", &feedback1}, {"feedback2", &feedback2}};
    for (const auto& [name, action] : actions) {
        if (!*action) continue;
        lines(ExportFormat("\t\t<%s>\n", name));
        // The init-capture is needed because C++17 does not let a lambda capture a structured
        // binding directly. The extra indent of 2 matches the two tabs written before the
        // enclosing tag.
        lines.Nested([&, action = action] { return (*action)->WriteCvFields(out, indent + 2); });
        lines(ExportFormat("\t\t</%s>\n", name));
    }
}

// The chunk variables for the four parts of the guid, in the order of GetParts and SetParts.
constexpr int32_t kGuidIds[4] = {13022, 13023, 13024, 13025};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Answer

CCmsExportAnswer::CCmsExportAnswer()
    : m_nObjectDate(static_cast<int32_t>(ExportNow())), m_nRandomId(std::rand() % 32768)
{
}

// Writes the answer in a fixed order, with the actions last and only those that exist. Line errors
// are not checked one by one; the line writer's status is returned at the end.
int CCmsExportAnswer::WriteCvElement(CExportOutput& out, int indent) const
{
    CExportLines lines(out, indent);
    lines("<answer>\n");
    lines(ExportFormat("\t<answerType>%d</answerType>\n", m_nAnswerType));
    lines(ExportFormat("\t<points>%d</points>\n", m_nPoints));
    lines(ExportFormat("\t<objectDate>%d</objectDate>\n", m_nObjectDate));
    lines(ExportFormat("\t<randomID>%d</randomID>\n", m_nRandomId));
    lines("\t<answerText>" + CdataText(m_strAnswerText) + "</answerText>\n");
    WriteActionElements(lines, out, indent, m_pJump, m_pFeedback1, m_pFeedback2);
    lines("</answer>\n");
    return lines.Status();
}

// Gives the text of the second feedback action only. The text is cleared first, so the caller gets
// an empty string when there is no such action and also when the conversion fails.
int CCmsExportAnswer::FeedbackText(std::string& text) const
{
    text.clear();
    if (!m_pFeedback2) return kExportOk;
    // Either conversion leaves its result in the action's m_strHtml, so this const method does
    // change the action it points to. Paragraph form is used for every setting other than 1.
    const int status =
        g_bExportTextAsHtml == 1 ? m_pFeedback2->TextToHtml() : m_pFeedback2->TextToParagraphs();
    if (status) return status;
    // A lone empty paragraph counts as no feedback, so the caller can simply test for an empty
    // string.
    if (m_pFeedback2->m_strHtml != "<p></p>") text = m_pFeedback2->m_strHtml;
    return kExportOk;
}

// Each member of ids is the first number of a band, and answer i uses that number plus i; the
// third answer's jump is at ids.jump + 2. The answer text is read neither here nor in
// ReadExportAnswerNumbers, so the caller must fetch it.
int ReadExportAnswerActions(const CDataChunk& chunk, const ExportAnswerIds& ids, int i,
                            CCmsExportAnswer& answer)
{
    ReadAction(chunk, ids.jump + i, answer.m_pJump);
    ReadAction(chunk, ids.feedback1 + i, answer.m_pFeedback1);
    ReadAction(chunk, ids.feedback2 + i, answer.m_pFeedback2);
    return kExportOk;
}

void ReadExportAnswerNumbers(const CDataChunk& chunk, const ExportAnswerIds& ids, int i,
                             CCmsExportAnswer& answer)
{
    chunk.GetInt(ids.points + i, answer.m_nPoints);
    chunk.GetInt(ids.type + i, answer.m_nAnswerType);
    chunk.GetInt(ids.date + i, answer.m_nObjectDate);
    chunk.GetInt(ids.random + i, answer.m_nRandomId);
}

// Stores everything the two readers above take, and the answer text as well, under the same base
// plus i.
void WriteExportAnswer(CDataChunk& chunk, const ExportAnswerIds& ids, int i,
                       const CCmsExportAnswer& answer)
{
    chunk.SetString(ids.text + i, answer.m_strAnswerText);
    chunk.SetInt(ids.points + i, answer.m_nPoints);
    chunk.SetInt(ids.type + i, answer.m_nAnswerType);
    chunk.SetInt(ids.date + i, answer.m_nObjectDate);
    chunk.SetInt(ids.random + i, answer.m_nRandomId);
    WriteAction(chunk, ids.jump + i, "ACTJMP", answer.m_pJump);
    WriteAction(chunk, ids.feedback1 + i, "ACTFEED", answer.m_pFeedback1);
    WriteAction(chunk, ids.feedback2 + i, "ACTFEED", answer.m_pFeedback2);
}

// ---------------------------------------------------------------------------------------------
// Final action

int CCmsExportFinalAction::ReadChunk(const CDataChunk& chunk, int row)
{
    // The bands start 100 apart, so row 2 uses 13402, 13502, 13602 and 13702. A row of 100 would
    // run into the next band: its percentage would land on 13500, the first feedback of row 0.
    chunk.GetDouble(13400 + row, m_dPercentage);
    ReadAction(chunk, 13700 + row, m_pJump);
    ReadAction(chunk, 13500 + row, m_pFeedback1);
    ReadAction(chunk, 13600 + row, m_pFeedback2);
    return kExportOk;
}

int CCmsExportFinalAction::WriteChunk(CDataChunk* chunk, int row) const
{
    // Checked before anything is stored, so a null chunk gives an error and has no other effect.
    if (!chunk) return kExportNoChunk;
    chunk->SetDouble(13400 + row, m_dPercentage);
    WriteAction(*chunk, 13700 + row, "ACTJMP", m_pJump);
    WriteAction(*chunk, 13500 + row, "ACTFEED", m_pFeedback1);
    WriteAction(*chunk, 13600 + row, "ACTFEED", m_pFeedback2);
    return kExportOk;
}

int CCmsExportFinalAction::WriteCvElement(CExportOutput& out, int indent) const
{
    CExportLines lines(out, indent);
    lines("<finalaction>\n");
    // Printed with six decimals, so 62.5 becomes 62.500000.
    lines(ExportFormat("\t<percentage>%f</percentage>\n", m_dPercentage));
    WriteActionElements(lines, out, indent, m_pJump, m_pFeedback1, m_pFeedback2);
    lines("</finalaction>\n");
    return lines.Status();
}

// ---------------------------------------------------------------------------------------------
// Question base

CCmsExportQuestion::CCmsExportQuestion()
{
    // A new question starts as a 200 by 200 window at 100, 100 and gets its own guid, which
    // ReadChunk then overwrites with stored parts.
    m_nLeft = m_nTop = 100;
    m_nWidth = m_nHeight = 200;
    m_guid.Create();
}

// Defined here, where CFontSpec is a complete type, as deleting the font requires.
CCmsExportQuestion::~CCmsExportQuestion() = default;

int CCmsExportQuestion::ReadChunk(const CDataChunk& chunk)
{
    ReadRect(chunk);
    chunk.GetInt(302, m_bTransparent);
    chunk.GetInt(13002, m_nObjectId);
    chunk.GetInt(13003, m_nObjectVersion);
    chunk.GetInt(13004, m_nObjectSize);
    chunk.GetInt(13018, m_bHidden);
    chunk.GetInt(13006, m_nCategory);
    // Carried from ReadChunk to WriteChunk so that it survives a round trip; neither XML form
    // written here contains it.
    chunk.GetInt(13007, m_nKept13007);
    chunk.GetInt(13001, m_nBorderType);
    chunk.GetInt(13012, m_nRetryType);
    chunk.GetInt(13028, m_nMaxPoints);
    chunk.GetInt(13019, m_nEdition);
    chunk.GetInt(13013, m_nRetries);
    m_strQuestionName = chunk.GetString(13008);
    chunk.GetInt(13014, m_bUseFont);
    // The chunk works with signed integers while the colours are unsigned, so each passes through
    // a signed copy with the same bits: 0xFFFFFFFF is stored as -1. The member is assigned only
    // when the read succeeds.
    int colour = static_cast<int>(m_nForeColor);
    if (chunk.GetInt(13015, colour)) m_nForeColor = static_cast<uint32_t>(colour);
    colour = static_cast<int>(m_nBackColor);
    if (chunk.GetInt(13029, colour)) m_nBackColor = static_cast<uint32_t>(colour);
    chunk.GetInt(13030, m_bTrackScore);
    int32_t parts[4];
    // The parts are loaded from the current guid first, so any part the chunk does not supply
    // keeps its value from before the read.
    m_guid.GetParts(&parts[0], &parts[1], &parts[2], &parts[3]);
    for (int i = 0; i < 4; ++i) chunk.GetInt(kGuidIds[i], parts[i]);
    m_guid.SetParts(static_cast<uint32_t>(parts[0]), static_cast<uint32_t>(parts[1]),
                    static_cast<uint32_t>(parts[2]), static_cast<uint32_t>(parts[3]));
    DWORD length = 0;
    const BYTE* data = nullptr;
    if (chunk.GetCharArray(13016, length, data) && data) {
        m_pFont = std::make_unique<CFontSpec>();
        // At most kBytes are taken, however long the stored array is; a shorter array passes its
        // own length.
        m_pFont->FromBytes(data, std::min<size_t>(length, CFontSpec::kBytes));
    }
    // A font too big for the question window is dropped: zeroed, and no longer used.
    if (m_pFont && m_pFont->GetPointSize() > 72) {
        // Exactly 72 points is still accepted. A larger font is zeroed but the object stays, so
        // WriteChunk still stores a font and the cv element still has a font line, while useFont
        // says 0.
        m_bUseFont = 0;
        const std::array<uint8_t, CFontSpec::kBytes> zero{};
        m_pFont->FromBytes(zero.data(), zero.size());
    }
    chunk.GetString(13026, m_strRetryMessage);
    return kExportOk;
}

// The counterpart of ReadChunk. Final actions are not included; WriteFinalActions stores those
// separately.
int CCmsExportQuestion::WriteChunk(CDataChunk* chunk) const
{
    if (!chunk) return kExportNoChunk;
    WriteRect(*chunk);
    chunk->SetInt(302, m_bTransparent);
    chunk->SetInt(13002, m_nObjectId);
    chunk->SetInt(13003, m_nObjectVersion);
    chunk->SetInt(13004, m_nObjectSize);
    chunk->SetInt(13018, m_bHidden);
    chunk->SetInt(13006, m_nCategory);
    chunk->SetInt(13007, m_nKept13007);
    chunk->SetInt(13001, m_nBorderType);
    chunk->SetInt(13012, m_nRetryType);
    chunk->SetInt(13028, m_nMaxPoints);
    chunk->SetInt(13019, m_nEdition);
    chunk->SetInt(13013, m_nRetries);
    chunk->SetString(13008, m_strQuestionName);
    chunk->SetInt(13014, m_bUseFont);
    chunk->SetInt(13015, static_cast<int>(m_nForeColor));
    chunk->SetInt(13029, static_cast<int>(m_nBackColor));
    chunk->SetInt(13030, m_bTrackScore);
    int32_t parts[4];
    m_guid.GetParts(&parts[0], &parts[1], &parts[2], &parts[3]);
    for (int i = 0; i < 4; ++i) chunk->SetInt(kGuidIds[i], parts[i]);
    // Without a font the variable is left out, and a later read then creates no font object.
    if (m_pFont) {
        const auto bytes = m_pFont->ToBytes();
        chunk->SetCharArray(13016, static_cast<uint32_t>(bytes.size()), bytes.data());
    }
    chunk->SetString(13026, m_strRetryMessage);
    return kExportOk;
}

int CCmsExportQuestion::WriteCvElement(CExportOutput& out, int indent) const
{
    CExportLines lines(out, indent);
    // Prints signed members as unsigned numbers, so a stored -1 appears as 4294967295.
    const auto u = [](int32_t value) { return static_cast<uint32_t>(value); };
    lines("<questionBase>\n");
    lines("\t<windowSize>\n");
    lines(ExportFormat("\t\t<top>%d</top>\n", m_nTop));
    lines(ExportFormat("\t\t<left>%d</left>\n", m_nLeft));
    lines(ExportFormat("\t\t<width>%d</width>\n", m_nWidth));
    lines(ExportFormat("\t\t<height>%d</height>\n", m_nHeight));
    // No line break here: the transparent element continues on the same line, as in the cv output
    // of the other page objects.
    lines("\t</windowSize>");
    lines(ExportFormat("\t<transparent>%u</transparent>\n", u(m_bTransparent)));
    lines(ExportFormat("\t<objectID>%d</objectID>\n", m_nObjectId));
    lines(ExportFormat("\t<objectVersion>%d</objectVersion>\n", m_nObjectVersion));
    lines(ExportFormat("\t<objectSize>%d</objectSize>\n", m_nObjectSize));
    lines(ExportFormat("\t<edition>%d</edition>\n", m_nEdition));
    lines(ExportFormat("\t<hidden>%u</hidden>\n", u(m_bHidden)));
    lines("\t<guid>" + m_guid.Format() + "</guid>\n");
    lines(ExportFormat("\t<category>%d</category>\n", m_nCategory));
    lines(ExportFormat("\t<maxPoints>%d</maxPoints>\n", m_nMaxPoints));
    lines(ExportFormat("\t<retryType>%d</retryType>\n", m_nRetryType));
    lines(ExportFormat("\t<retries>%u</retries>\n", u(m_nRetries)));
    lines("\t<questionName>" + CdataText(m_strQuestionName) + "</questionName>\n");
    lines(ExportFormat("\t<borderType>%d</borderType>\n", m_nBorderType));
    lines(ExportFormat("\t<trackScore>%u</trackScore>\n", u(m_bTrackScore)));
    lines(ExportFormat("\t<useFont>%u</useFont>\n", u(m_bUseFont)));
    lines(ExportFormat("\t<foreColor>%u</foreColor>\n", m_nForeColor));
    lines(ExportFormat("\t<backColor>%u</backColor>\n", m_nBackColor));
    lines("\t<retryMessage>" + CdataText(m_strRetryMessage) + "</retryMessage>\n");
    // The font line appears only when a font object exists, while the useFont, foreColor and
    // backColor lines are written regardless.
    if (m_pFont) lines("\t<font>" + BareXmlText(m_pFont->ToString()) + "</font>\n");
    lines("</questionBase>\n");
    return lines.Status();
}

int CCmsExportQuestion::ReadFinalActions(const CDataChunk& chunk)
{
    // Clearing first means that a second read replaces the rows instead of adding to them.
    m_finalActions.clear();
    int count = 0;
    chunk.GetInt(12008, count);
    // The count comes from the data, so it is forced into range: a negative one gives no rows, and
    // a large one stops at kExportAnswerBand so that the row numbers stay within their bands.
    count = std::clamp(count, 0, kExportAnswerBand);
    for (int j = 0; j < count; ++j) {
        // A new row for each index starts without actions, so a sub-chunk missing from the data
        // leaves that action absent.
        auto row = std::make_unique<CCmsExportFinalAction>();
        row->ReadChunk(chunk, j);
        m_finalActions.push_back(std::move(row));
    }
    return kExportOk;
}

void CCmsExportQuestion::WriteFinalActions(CDataChunk& chunk) const
{
    // Rows are numbered from 0 without gaps, which lets ReadFinalActions find them from the count
    // alone.
    chunk.SetInt(12008, static_cast<int>(m_finalActions.size()));
    for (size_t j = 0; j < m_finalActions.size(); ++j)
        m_finalActions[j]->WriteChunk(&chunk, static_cast<int>(j));
}

// Writes the rows one after another with no element around them, so an empty list writes nothing.
// The first row that fails ends the loop and its status is returned.
int CCmsExportQuestion::WriteCvFinalActions(CExportOutput& out, int indent) const
{
    for (const auto& row : m_finalActions)
        if (int status = row->WriteCvElement(out, indent)) return status;
    return kExportOk;
}

// Retries come on top of the first try, so 0 or a negative number gives 1 and the most possible is
// kMaxRetries + 1.
int CCmsExportQuestion::Tries() const { return std::clamp(m_nRetries, 0, kMaxRetries) + 1; }

// Writes the part of a platform item that question types have in common. The caller chooses the
// element name, the content type and the number of tries, which is a parameter and not taken from
// Tries() here.
int CCmsExportQuestion::WritePlatformFrame(CExportOutput& out, const std::string& element,
                                           int contentType, const std::string& groupingId,
                                           int sequence, int indent, int tries,
                                           const std::function<int()>& body) const
{
    CExportLines lines(out, indent);
    lines("<" + element + ">\n");
    lines("\t<grouping_id>" + CdataText(groupingId) + "</grouping_id>\n");
    // The object id and the content id further down are both the question's own content id, unlike
    // a browser item, which gets a fresh one.
    lines("\t<object_id>" + CdataText(m_strContentId) + "</object_id>\n");
    lines("\t<object_type_id><![CDATA[1]]></object_type_id>\n");
    lines(ExportFormat("\t<content_sequence><![CDATA[%d]]></content_sequence>\n", sequence));
    // The flag is turned round: hidden 0 gives display 1, and any other value gives 0.
    lines(ExportFormat("\t<display><![CDATA[%d]]></display>\n", m_bHidden == 0 ? 1 : 0));
    lines(ExportFormat("\t<content_type_id><![CDATA[%d]]></content_type_id>\n", contentType));
    lines("\t<media_flag><![CDATA[1]]></media_flag>\n");
    lines("\t<content_id>" + CdataText(m_strContentId) + "</content_id>\n");
    lines("\t<content_label>" + CdataText(m_strQuestionName) + "</content_label>\n");
    lines("\t<content_body>\n");
    lines("\t\t<desc>" + CdataText(m_strDescription) + "</desc>\n");
    lines(ExportFormat("\t\t<num_tries><![CDATA[%d]]></num_tries>\n", tries));
    // The callback takes no arguments, so it must bring its own output and indent. It runs after
    // desc and num_tries, and what it writes lands inside content_body.
    lines.Nested(body);
    lines("\t</content_body>\n");
    lines("\t<status_id><![CDATA[1]]></status_id>\n");
    lines("\t<lock_flag><![CDATA[0]]></lock_flag>\n");
    lines("\t<output_type><![CDATA[11]]></output_type>\n");
    lines("</" + element + ">\n");
    return lines.Status();
}
