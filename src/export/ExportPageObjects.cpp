/*
 * Moves the settings of seven kinds of page object between chunk records, the model's members and
 * XML. ReadChunk fills an object from a chunk by numeric id, WriteChunk puts the same settings
 * back under the same ids, and WriteCvElement prints them as a cv element. The button, web widget,
 * browser, Flash and video also write a platform item, which opens with the frame lines of
 * ItemHead. Reading comes first: the media file names the XML shows are filled during ReadChunk,
 * and some platform items need a content id that must be set separately beforehand.
 */
#include "export/ExportPageObjects.h"

#include "export/ExportFileMaps.h"
#include "export/ExportHelpers.h"
#include "storage/DataChunk.h"
#include "storage/FontSpec.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// Matches the signed members to the %u conversions below. Flags of 0 and 1 print unchanged, while
// a negative value wraps, so -1 prints as 4294967295.
uint32_t U(int32_t value) { return static_cast<uint32_t>(value); }

// The window size lines of the page objects; the score display, the web widget and web media
// end theirs without a line end, so the next element follows on the same line.
void WindowSize(CExportLines& lines, const CCmsExportObject& object, bool lineEnd)
{
    lines("\t<windowSize>\n");
    lines(ExportFormat("\t\t<top>%d</top>\n", object.m_nTop));
    lines(ExportFormat("\t\t<left>%d</left>\n", object.m_nLeft));
    lines(ExportFormat("\t\t<width>%d</width>\n", object.m_nWidth));
    lines(ExportFormat("\t\t<height>%d</height>\n", object.m_nHeight));
    lines(lineEnd ? "\t</windowSize>\n" : "\t</windowSize>");
}

// The order is left, top, width, height, whereas WindowSize prints top before left. The video's
// call with 20, 20, 320, 250 therefore means a width of 320 and a height of 250.
void SetRect(CCmsExportObject& object, int32_t left, int32_t top, int32_t width, int32_t height)
{
    object.m_nLeft = left;
    object.m_nTop = top;
    object.m_nWidth = width;
    object.m_nHeight = height;
}

// The frame lines every content item opens with, up to the display line.
void ItemHead(CExportLines& lines, const std::string& element, const std::string& groupingId,
              const std::string& id, int sequence, int display)
{
    // The element name goes in as it is, unlike the ids, which pass through CdataText, so it must
    // already be a valid tag name. The element is left open here, and the caller has to write the
    // matching end tag.
    lines("<" + element + ">\n");
    lines("\t<grouping_id>" + CdataText(groupingId) + "</grouping_id>\n");
    lines("\t<object_id>" + CdataText(id) + "</object_id>\n");
    lines("\t<object_type_id><![CDATA[1]]></object_type_id>\n");
    lines(ExportFormat("\t<content_sequence><![CDATA[%d]]></content_sequence>\n", sequence));
    lines(ExportFormat("\t<display><![CDATA[%d]]></display>\n", display));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Score display

CCmsExportScoreDisplay::CCmsExportScoreDisplay()
{
    // The constructor gives the object a usable rectangle before any chunk is read, and sets the
    // object type that tells the kinds apart through the common base.
    SetRect(*this, 100, 100, 200, 200);
    m_nObjectType = kExportScoreDisplay;
}

// Defined here rather than left implicit because CFontSpec is a complete type in this file, which
// destroying the owned font requires.
CCmsExportScoreDisplay::~CCmsExportScoreDisplay() = default;

// The results of the GetInt calls are not checked, so a setting the chunk lacks does not make the
// read fail; the method returns kExportOk in every case. The ids must stay in step with those in
// WriteChunk, or a setting is lost on the way through.
int CCmsExportScoreDisplay::ReadChunk(const CDataChunk& chunk)
{
    ReadRect(chunk);
    chunk.GetInt(302, m_bTransparent);
    chunk.GetInt(13001, m_nBorderType);
    // The eight fields lie under consecutive ids, 202003 for m_nField[0] up to 202010 for
    // m_nField[7]. The next id, 202011, already belongs to m_nFilename, so the loop cannot be
    // lengthened without a clash.
    for (int i = 0; i < 8; ++i) chunk.GetInt(202003 + i, m_nField[i]);
    chunk.GetInt(202011, m_nFilename);
    chunk.GetInt(202012, m_nPctCorrect);
    chunk.GetInt(202013, m_nPointsEarned);
    chunk.GetInt(202014, m_nQuestionsSeen);
    chunk.GetInt(202015, m_nStartTime);
    chunk.GetInt(202016, m_nTimeLimit);
    chunk.GetInt(202017, m_nTitle);
    chunk.GetInt(202018, m_nTotalQuestions);
    chunk.GetInt(202001, m_nElapsed);
    chunk.GetInt(202002, m_nAnsweredCorrectly);
    chunk.GetInt(202020, m_nTestCountDown);
    chunk.GetInt(202021, m_nUseCommas);
    chunk.GetInt(202022, m_nVersion);
    chunk.GetInt(202023, m_nLmsUserName);
    chunk.GetInt(202024, m_nLmsUserId);
    const std::string font = chunk.GetString(202019);
    // Dropping the old font first means that reading a second chunk without a font leaves none
    // behind. A null m_pFont is how both writers know to leave the font out.
    m_pFont.reset();
    if (!font.empty()) {
        m_pFont = std::make_unique<CFontSpec>();
        m_pFont->FromString(font);
    }
    return kExportOk;
}

// A null chunk is refused before anything is written, so the caller gets kExportNoChunk and no
// partial record. After that nothing here can change the result from kExportOk.
int CCmsExportScoreDisplay::WriteChunk(CDataChunk* chunk) const
{
    if (!chunk) return kExportNoChunk;
    WriteRect(*chunk);
    chunk->SetInt(302, m_bTransparent);
    chunk->SetInt(13001, m_nBorderType);
    for (int i = 0; i < 8; ++i) chunk->SetInt(202003 + i, m_nField[i]);
    chunk->SetInt(202011, m_nFilename);
    chunk->SetInt(202012, m_nPctCorrect);
    chunk->SetInt(202013, m_nPointsEarned);
    chunk->SetInt(202014, m_nQuestionsSeen);
    chunk->SetInt(202015, m_nStartTime);
    chunk->SetInt(202016, m_nTimeLimit);
    chunk->SetInt(202017, m_nTitle);
    chunk->SetInt(202018, m_nTotalQuestions);
    chunk->SetInt(202001, m_nElapsed);
    chunk->SetInt(202002, m_nAnsweredCorrectly);
    chunk->SetInt(202020, m_nTestCountDown);
    chunk->SetInt(202021, m_nUseCommas);
    chunk->SetInt(202022, m_nVersion);
    chunk->SetInt(202023, m_nLmsUserName);
    chunk->SetInt(202024, m_nLmsUserId);
    // Without a font the id is not set at all, rather than set to an empty string.
    if (m_pFont) chunk->SetString(202019, m_pFont->ToString());
    return kExportOk;
}

// No single line is checked as it is written. Everything goes through the one CExportLines object,
// and its Status() after the last line is the result.
int CCmsExportScoreDisplay::WriteCvElement(CExportOutput& out, int indent) const
{
    CExportLines lines(out, indent);
    lines("<cvScoreDisplay>\n");
    WindowSize(lines, *this, false);
    lines(ExportFormat("\t<transparent>%u</transparent>\n", U(m_bTransparent)));
    lines(ExportFormat("\t<borderType>%d</borderType>\n", m_nBorderType));
    // Element names count from 1 and the array from 0, so m_nField[0], read from id 202003,
    // becomes field1, and m_nField[7] becomes field8.
    for (int i = 0; i < 8; ++i)
        lines(ExportFormat("\t<field%d>%u</field%d>\n", i + 1, U(m_nField[i]), i + 1));
    lines(ExportFormat("\t<filename>%u</filename>\n", U(m_nFilename)));
    lines(ExportFormat("\t<pctCorect>%u</pctCorect>\n", U(m_nPctCorrect)));
    lines(ExportFormat("\t<pointsEarned>%u</pointsEarned>\n", U(m_nPointsEarned)));
    lines(ExportFormat("\t<questionsSeen>%u</questionsSeen>\n", U(m_nQuestionsSeen)));
    lines(ExportFormat("\t<startTime>%u</startTime>\n", U(m_nStartTime)));
    lines(ExportFormat("\t<timeLimit>%u</timeLimit>\n", U(m_nTimeLimit)));
    lines(ExportFormat("\t<title>%u</title>\n", U(m_nTitle)));
    lines(ExportFormat("\t<totalQuestions>%u</totalQuestions>\n", U(m_nTotalQuestions)));
    lines(ExportFormat("\t<elapsed>%u</elapsed>\n", U(m_nElapsed)));
    lines(ExportFormat("\t<answeredCorrectly>%u</answeredCorrectly>\n", U(m_nAnsweredCorrectly)));
    lines(ExportFormat("\t<testCountDown>%u</testCountDown>\n", U(m_nTestCountDown)));
    lines(ExportFormat("\t<useCommas>%u</useCommas>\n", U(m_nUseCommas)));
    lines(ExportFormat("\t<version>%d</version>\n", m_nVersion));
    lines(ExportFormat("\t<lmsUserName>%u</lmsUserName>\n", U(m_nLmsUserName)));
    lines(ExportFormat("\t<lmsUserID>%u</lmsUserID>\n", U(m_nLmsUserId)));
    if (m_pFont) lines("\t<font>" + BareXmlText(m_pFont->ToString()) + "</font>\n");
    lines("</cvScoreDisplay>\n");
    return lines.Status();
}

// ---------------------------------------------------------------------------------------------
// Function button

CCmsExportButton::CCmsExportButton()
{
    SetRect(*this, 100, 100, 100, 100);
    m_nObjectType = kExportButton;
}

CCmsExportButton::~CCmsExportButton() = default;

// Several function numbers share one name, such as 5 and 13 for "Play Video". A number without a
// case, for example 7, gives an empty string, which WritePlatformElement takes as the sign to
// write no item for the button.
std::string CCmsExportButton::ActionName(int32_t function)
{
    switch (function) {
    case 2:
    case 10: return "Display Text";
    case 3:
    case 4: return "Play Audio";
    case 5:
    case 13: return "Play Video";
    case 6:
    case 21: return "Open URL";
    case 8: return "Display Bitmap";
    case 12: return "Open Document";
    case 29:
    case 30: return "Launch Simulation";
    default: return "";
    }
}

// Unlike the other reads here, this one can fail, because the action is read from the same chunk
// and its status is passed on. On such a failure the members read so far keep their new values,
// but the two images are not registered.
int CCmsExportButton::ReadChunk(const CDataChunk& chunk)
{
    ReadRect(chunk);
    chunk.GetInt(113, m_bVisible);
    m_strFaceImage = chunk.GetString(26);
    m_strFocusImage = chunk.GetString(27);
    // One local serves three reads, since GetInt fills an int and these members are unsigned or
    // narrower. Each is stored only when its own GetInt succeeds, so the value left from id 120
    // cannot slip into the hot key.
    int value = static_cast<int>(m_nBkgColor);
    if (chunk.GetInt(120, value)) m_nBkgColor = static_cast<uint32_t>(value);
    // Only the low 16 bits fit the member: a stored 0x10041 becomes 0x0041.
    if (chunk.GetInt(121, value)) m_nHotKey = static_cast<uint16_t>(value & 0xFFFF);
    if (chunk.GetInt(122, value)) m_nHotKeyFlags = static_cast<uint16_t>(value & 0xFFFF);
    DWORD length = 0;
    const BYTE* data = nullptr;
    m_pFont.reset();
    // Both a successful call and a non-null pointer are needed before a font is made. Otherwise
    // m_pFont stays null from the reset above, and the writers leave the font out.
    if (chunk.GetCharArray(118, length, data) && data) {
        // A shorter record keeps zeros where it has no bytes.
        m_pFont = std::make_unique<CFontSpec>();
        // A full-size block of zeros is loaded first so that the bytes a short record does not
        // cover have a known value instead of what the constructor gave them. The second load is
        // capped at kBytes, so the surplus of a longer record is ignored.
        const std::array<uint8_t, CFontSpec::kBytes> zero{};
        m_pFont->FromBytes(zero.data(), zero.size());
        m_pFont->FromBytes(data, std::min<size_t>(length, CFontSpec::kBytes));
    }
    m_strText = chunk.GetString(116);
    m_strToolTip = chunk.GetString(117);
    chunk.GetInt(115, m_nBorder);
    // A new action is made for each read, so nothing carries over from an earlier chunk. The null
    // tests on m_pAction in the writers thus matter for a button that was never read.
    m_pAction = std::make_unique<CCmsExportAction>();
    if (int status = m_pAction->ReadChunk(chunk)) return status;
    // Registration comes last, after the action has been read successfully, and an empty path is
    // never registered. The names it returns are what the XML writers use; the paths themselves
    // stay as they were for WriteChunk.
    if (!m_strFaceImage.empty()) m_strFaceFileName = RegisterMediaFile(m_strFaceImage);
    if (!m_strFocusImage.empty()) m_strFocusFileName = RegisterMediaFile(m_strFocusImage);
    return kExportOk;
}

// Writes the button's own settings first and then lets the action add its ids to the same chunk,
// so the action's status becomes the result. The registered file names are not stored, because
// ReadChunk obtains them again from the image paths.
int CCmsExportButton::WriteChunk(CDataChunk* chunk) const
{
    if (!chunk) return kExportNoChunk;
    WriteRect(*chunk);
    chunk->SetInt(113, m_bVisible);
    chunk->SetString(26, m_strFaceImage);
    chunk->SetString(27, m_strFocusImage);
    chunk->SetInt(120, static_cast<int>(m_nBkgColor));
    chunk->SetInt(121, m_nHotKey);
    chunk->SetInt(122, m_nHotKeyFlags);
    if (m_pFont) {
        // Length and pointer come from the same array, so they agree, and the local keeps the
        // bytes alive during the call.
        const auto bytes = m_pFont->ToBytes();
        chunk->SetCharArray(118, static_cast<uint32_t>(bytes.size()), bytes.data());
    }
    chunk->SetString(116, m_strText);
    chunk->SetString(117, m_strToolTip);
    chunk->SetInt(115, m_nBorder);
    if (m_pAction) return m_pAction->WriteChunk(chunk);
    return kExportOk;
}

// Shows each image twice, as the path from the chunk and as the registered file name. The font and
// action elements are left out entirely when the button has none.
int CCmsExportButton::WriteCvElement(CExportOutput& out, int indent) const
{
    CExportLines lines(out, indent);
    lines("<cvButton>\n");
    WindowSize(lines, *this, true);
    lines(ExportFormat("\t<border>%d</border>\n", m_nBorder));
    lines(ExportFormat("\t<visible>%u</visible>\n", U(m_bVisible)));
    lines(ExportFormat("\t<bkgColor>%u</bkgColor>\n", m_nBkgColor));
    lines(ExportFormat("\t<hotkey>%u</hotkey>\n", static_cast<unsigned>(m_nHotKey)));
    lines(ExportFormat("\t<flags>%u</flags>\n", static_cast<unsigned>(m_nHotKeyFlags)));
    lines("\t<faceImage>" + CdataText(m_strFaceImage) + "</faceImage>\n");
    lines("\t<faceFileName>" + CdataText(m_strFaceFileName) + "</faceFileName>\n");
    lines("\t<focusImage>" + CdataText(m_strFocusImage) + "</focusImage>\n");
    lines("\t<focusFileName>" + CdataText(m_strFocusFileName) + "</focusFileName>\n");
    lines("\t<text>" + CdataText(m_strText) + "</text>\n");
    lines("\t<toolTip>" + CdataText(m_strToolTip) + "</toolTip>\n");
    if (m_pFont) lines("\t<font>" + BareXmlText(m_pFont->ToString()) + "</font>\n");
    if (m_pAction) {
        lines("\t<action>\n");
        // The action writes straight to out, so it must be given its own indent: one level for the
        // children of cvButton and one more for those of action. Running it inside Nested hands
        // its status to lines, so that it is not lost.
        lines.Nested([&] { return m_pAction->WriteCvFields(out, indent + 2); });
        lines("\t</action>\n");
    }
    lines("</cvButton>\n");
    return lines.Status();
}

// Writes a reference item only for a button whose action has a name. The sequence is a pointer
// because the method itself decides whether a place is used: with *sequence at 4, a written item
// takes 4 and leaves 5, while a skipped button leaves 4. Skipping returns kExportOk, since it is
// not an error.
int CCmsExportButton::WritePlatformElement(CExportOutput& out, const std::string& groupingId,
                                           int* sequence, int indent) const
{
    if (!m_pAction || !sequence) return kExportOk;
    const std::string name = ActionName(m_pAction->m_nFunction);
    if (name.empty()) return kExportOk;
    // The button's text is the label, with the action's name as fallback. A button with function
    // 21 and no text is therefore titled "Open URL".
    const std::string title = m_strText.empty() ? name : m_strText;
    // The number is taken only after the early returns, so skipped buttons use none up. The one id
    // serves as both object_id and content_id below.
    const std::string id = MakeExportObjectId(1, TakeExportNumber(1));
    CExportLines lines(out, indent);
    // The post-increment gives this item the current place and moves the caller's counter to the
    // next. Any non-zero m_bVisible is reduced to 1 for the display line; the other kinds here
    // pass a constant 1.
    ItemHead(lines, "reference", groupingId, id, (*sequence)++, m_bVisible != 0 ? 1 : 0);
    lines("\t<content_type_id><![CDATA[7]]></content_type_id>\n");
    lines("\t<media_flag><![CDATA[1]]></media_flag>\n");
    lines("\t<content_id>" + CdataText(id) + "</content_id>\n");
    lines("\t<content_body>\n");
    // The outer title stays empty on purpose of layout; the button's label belongs to the single
    // entry in reference_items further down.
    lines("\t\t<title><![CDATA[]]></title>\n");
    lines("\t\t<align><![CDATA[Left]]></align>\n");
    lines("\t\t<position><![CDATA[Bottom]]></position>\n");
    // The thumbnail uses the registered name, not the original path, so it appears only if
    // ReadChunk found a face image.
    if (!m_strFaceFileName.empty())
        lines("\t\t<thumbnail>" + CdataText(m_strFaceFileName) + "</thumbnail>\n");
    lines("\t\t<Thumbalign><![CDATA[Left]]></Thumbalign>\n");
    lines("\t\t<Numitems><![CDATA[1]]></Numitems>\n");
    lines("\t\t<reference_items>\n");
    lines("\t\t\t<title>" + CdataText(title) + "</title>\n");
    // The link lines sit inside reference_items, three levels below the reference element, which
    // is why the indent grows by 3 to match the tabs of the title line above.
    lines.Nested([&] { return m_pAction->WriteLink(out, indent + 3); });
    lines("\t\t</reference_items>\n");
    lines("\t</content_body>\n");
    lines("\t<status_id><![CDATA[1]]></status_id>\n");
    lines("\t<lock_flag><![CDATA[0]]></lock_flag>\n");
    lines("\t<output_type><![CDATA[15]]></output_type>\n");
    lines("</reference>\n");
    return lines.Status();
}

// ---------------------------------------------------------------------------------------------
// Web widget

CCmsExportWebWidget::CCmsExportWebWidget()
{
    SetRect(*this, 100, 100, 200, 200);
    m_nObjectType = kExportWebWidget;
}

// The strings are filled through the GetString form that takes the member as its target, and its
// result is not checked. The content id used by WritePlatformElement is not among the ids read, so
// it has to be set elsewhere.
int CCmsExportWebWidget::ReadChunk(const CDataChunk& chunk)
{
    ReadRect(chunk);
    chunk.GetInt(302, m_bTransparent);
    chunk.GetInt(13001, m_nBorderType);
    chunk.GetString(207003, m_strName);
    chunk.GetString(207008, m_strDescription);
    chunk.GetInt(207009, m_bDisabled);
    chunk.GetString(207004, m_strOnLoad);
    chunk.GetString(207005, m_strOnUnload);
    chunk.GetString(207007, m_strTop);
    chunk.GetString(207002, m_strHead);
    chunk.GetString(207001, m_strBody);
    chunk.GetInt(207006, m_bGenerateDivTags);
    return kExportOk;
}

// Uses the same eleven ids as ReadChunk beside the rectangle. A setting added to one method needs
// its counterpart in the other to survive a round trip.
int CCmsExportWebWidget::WriteChunk(CDataChunk* chunk) const
{
    if (!chunk) return kExportNoChunk;
    WriteRect(*chunk);
    chunk->SetInt(302, m_bTransparent);
    chunk->SetInt(13001, m_nBorderType);
    chunk->SetString(207003, m_strName);
    chunk->SetString(207008, m_strDescription);
    chunk->SetInt(207009, m_bDisabled);
    chunk->SetString(207004, m_strOnLoad);
    chunk->SetString(207005, m_strOnUnload);
    chunk->SetString(207007, m_strTop);
    chunk->SetString(207002, m_strHead);
    chunk->SetString(207001, m_strBody);
    chunk->SetInt(207006, m_bGenerateDivTags);
    return kExportOk;
}

// The head, body and script texts may hold markup of their own, so they go through CdataText
// instead of being placed directly between the tags.
int CCmsExportWebWidget::WriteCvElement(CExportOutput& out, int indent) const
{
    CExportLines lines(out, indent);
    lines("<cvWebWidget>\n");
    WindowSize(lines, *this, false);
    lines(ExportFormat("\t<transparent>%u</transparent>\n", U(m_bTransparent)));
    lines(ExportFormat("\t<borderType>%d</borderType>\n", m_nBorderType));
    lines("\t<name>" + CdataText(m_strName) + "</name>\n");
    lines("\t<description>" + CdataText(m_strDescription) + "</description>\n");
    lines(ExportFormat("\t<disabled>%u</disabled>\n", U(m_bDisabled)));
    lines("\t<onLoad>" + CdataText(m_strOnLoad) + "</onLoad>\n");
    lines("\t<onUnload>" + CdataText(m_strOnUnload) + "</onUnload>\n");
    lines("\t<top>" + CdataText(m_strTop) + "</top>\n");
    lines("\t<head>" + CdataText(m_strHead) + "</head>\n");
    lines("\t<body>" + CdataText(m_strBody) + "</body>\n");
    lines(ExportFormat("\t<generateDivTags>%u</generateDivTags>\n", U(m_bGenerateDivTags)));
    lines("</cvWebWidget>\n");
    return lines.Status();
}

// Turns the widget into an html item: the on-load text fills bodytag, and name and description
// become label and comments. The remaining texts, m_strTop and m_strOnUnload, appear only in the
// cv element. The sequence is passed by value here, so advancing it is up to the caller, and
// m_strContentId must be set before the call.
int CCmsExportWebWidget::WritePlatformElement(CExportOutput& out, const std::string& groupingId,
                                              int sequence, int indent) const
{
    CExportLines lines(out, indent);
    ItemHead(lines, "html", groupingId, m_strContentId, sequence, 1);
    lines("\t<content_type_id><![CDATA[18]]></content_type_id>\n");
    lines("\t<media_flag><![CDATA[1]]></media_flag>\n");
    lines("\t<content_id>" + CdataText(m_strContentId) + "</content_id>\n");
    lines("\t<content_body>\n");
    lines("\t\t<head>" + CdataText(m_strHead) + "</head>\n");
    lines("\t\t<bodytag>" + CdataText(m_strOnLoad) + "</bodytag>\n");
    lines("\t\t<html>" + CdataText(m_strBody) + "</html>\n");
    lines("\t</content_body>\n");
    lines("\t<content_label>" + CdataText(m_strName) + "</content_label>\n");
    lines("\t<content_comments>" + CdataText(m_strDescription) + "</content_comments>\n");
    lines("\t<status_id><![CDATA[1]]></status_id>\n");
    lines("\t<lock_flag><![CDATA[0]]></lock_flag>\n");
    lines("\t<output_type><![CDATA[11]]></output_type>\n");
    lines("</html>\n");
    return lines.Status();
}

// ---------------------------------------------------------------------------------------------
// Web media

CCmsExportWebMedia::CCmsExportWebMedia()
{
    SetRect(*this, 100, 100, 200, 200);
    m_nObjectType = kExportWebMedia;
}

// Both paths are read whatever m_bUseAltPath says, so the choice between them is kept as data and
// not settled here. Unlike the Flash and video reads, this one registers no media file.
int CCmsExportWebMedia::ReadChunk(const CDataChunk& chunk)
{
    ReadRect(chunk);
    chunk.GetInt(302, m_bTransparent);
    chunk.GetInt(13001, m_nBorderType);
    chunk.GetInt(206001, m_bUseAltPath);
    chunk.GetInt(206004, m_nControls);
    chunk.GetString(25, m_strMediaPath);
    chunk.GetString(206003, m_strAltMediaPath);
    chunk.GetInt(206005, m_bAutoStart);
    return kExportOk;
}

// Stores both paths along with the flag, so the one not in use is kept as well.
int CCmsExportWebMedia::WriteChunk(CDataChunk* chunk) const
{
    if (!chunk) return kExportNoChunk;
    WriteRect(*chunk);
    chunk->SetInt(302, m_bTransparent);
    chunk->SetInt(13001, m_nBorderType);
    chunk->SetInt(206001, m_bUseAltPath);
    chunk->SetInt(206004, m_nControls);
    chunk->SetString(25, m_strMediaPath);
    chunk->SetString(206003, m_strAltMediaPath);
    chunk->SetInt(206005, m_bAutoStart);
    return kExportOk;
}

// Prints both paths and the flag side by side, leaving the choice to whoever reads the element.
// The border type and controls are printed signed, the flags unsigned.
int CCmsExportWebMedia::WriteCvElement(CExportOutput& out, int indent) const
{
    CExportLines lines(out, indent);
    lines("<cvWebMedia>\n");
    WindowSize(lines, *this, false);
    lines(ExportFormat("\t<transparent>%u</transparent>\n", U(m_bTransparent)));
    lines(ExportFormat("\t<borderType>%d</borderType>\n", m_nBorderType));
    lines(ExportFormat("\t<useAltPath>%u</useAltPath>\n", U(m_bUseAltPath)));
    lines(ExportFormat("\t<controls>%d</controls>\n", m_nControls));
    lines("\t<mediaPath>" + CdataText(m_strMediaPath) + "</mediaPath>\n");
    lines("\t<altMediaPath>" + CdataText(m_strAltMediaPath) + "</altMediaPath>\n");
    lines(ExportFormat("\t<autoStart>%u</autoStart>\n", U(m_bAutoStart)));
    lines("</cvWebMedia>\n");
    return lines.Status();
}

// ---------------------------------------------------------------------------------------------
// Browser

CCmsExportBrowser::CCmsExportBrowser()
{
    SetRect(*this, 100, 100, 200, 200);
    m_nObjectType = kExportBrowser;
}

// The address is assigned from the returned string, so it is replaced on every read. It is plain
// data here: nothing is registered as media and the address is not checked.
int CCmsExportBrowser::ReadChunk(const CDataChunk& chunk)
{
    ReadRect(chunk);
    chunk.GetInt(302, m_bTransparent);
    chunk.GetInt(13001, m_nBorderType);
    chunk.GetInt(16001, m_nReloadTime);
    chunk.GetInt(16002, m_bHypertextJump);
    chunk.GetInt(16004, m_bShowBorder);
    m_strUrl = chunk.GetString(16003);
    return kExportOk;
}

// Mirrors ReadChunk id by id, with the address under 16003, and refuses a null chunk before
// writing anything.
int CCmsExportBrowser::WriteChunk(CDataChunk* chunk) const
{
    if (!chunk) return kExportNoChunk;
    WriteRect(*chunk);
    chunk->SetInt(302, m_bTransparent);
    chunk->SetInt(13001, m_nBorderType);
    chunk->SetInt(16001, m_nReloadTime);
    chunk->SetInt(16002, m_bHypertextJump);
    chunk->SetInt(16004, m_bShowBorder);
    chunk->SetString(16003, m_strUrl);
    return kExportOk;
}

int CCmsExportBrowser::WriteCvElement(CExportOutput& out, int indent) const
{
    CExportLines lines(out, indent);
    lines("<cvBrowser>\n");
    WindowSize(lines, *this, true);
    lines(ExportFormat("\t<transparent>%u</transparent>\n", U(m_bTransparent)));
    lines(ExportFormat("\t<borderType>%d</borderType>\n", m_nBorderType));
    lines(ExportFormat("\t<reloadTime>%d</reloadTime>\n", m_nReloadTime));
    lines(ExportFormat("\t<hypertextJump>%u</hypertextJump>\n", U(m_bHypertextJump)));
    lines(ExportFormat("\t<showBorder>%u</showBorder>\n", U(m_bShowBorder)));
    lines("\t<url>" + CdataText(m_strUrl) + "</url>\n");
    lines("</cvBrowser>\n");
    return lines.Status();
}

// Presents the browser as a reference item with one link. It makes its own id within the call, so
// unlike the widget it does not depend on m_strContentId. The titles, type and service are fixed
// texts; only the ids, the sequence and the address vary, and an empty address still produces an
// item.
int CCmsExportBrowser::WritePlatformElement(CExportOutput& out, const std::string& groupingId,
                                            int sequence, int indent) const
{
    const std::string id = MakeExportObjectId(1, TakeExportNumber(1));
    CExportLines lines(out, indent);
    ItemHead(lines, "reference", groupingId, id, sequence, 1);
    lines("\t<content_type_id><![CDATA[7]]></content_type_id>\n");
    lines("\t<media_flag><![CDATA[1]]></media_flag>\n");
    lines("\t<content_id>" + CdataText(id) + "</content_id>\n");
    lines("\t<content_body>\n");
    lines("\t\t<title><![CDATA[URL]]></title>\n");
    lines("\t\t<align><![CDATA[Left]]></align>\n");
    lines("\t\t<position><![CDATA[Bottom]]></position>\n");
    lines("\t\t<Thumbalign><![CDATA[Left]]></Thumbalign>\n");
    lines("\t\t<Numitems><![CDATA[1]]></Numitems>\n");
    lines("\t\t<reference_items>\n");
    lines("\t\t\t<title><![CDATA[URL]]></title>\n");
    lines("\t\t\t<type><![CDATA[URL]]></type>\n");
    lines("\t\t\t<url>" + CdataText(m_strUrl) + "</url>\n");
    lines("\t\t\t<service><![CDATA[http]]></service>\n");
    lines("\t\t</reference_items>\n");
    lines("\t</content_body>\n");
    lines("\t<status_id><![CDATA[1]]></status_id>\n");
    lines("\t<lock_flag><![CDATA[0]]></lock_flag>\n");
    lines("\t<output_type><![CDATA[15]]></output_type>\n");
    lines("</reference>\n");
    return lines.Status();
}

// ---------------------------------------------------------------------------------------------
// Flash

CCmsExportFlash::CCmsExportFlash()
{
    SetRect(*this, 100, 100, 200, 200);
    m_nObjectType = kExportFlash;
}

// Reads the settings first and registers the movie last, because the decision to register depends
// on both the flag and the path.
int CCmsExportFlash::ReadChunk(const CDataChunk& chunk)
{
    ReadRect(chunk);
    chunk.GetInt(302, m_bTransparent);
    chunk.GetInt(13001, m_nBorderType);
    chunk.GetInt(300001, m_bUseAltPath);
    // GetInt needs an int while the colour is unsigned, so the value passes through a local and is
    // stored only when the call succeeds.
    int colour = static_cast<int>(m_nBkgColor);
    if (chunk.GetInt(300004, colour)) m_nBkgColor = static_cast<uint32_t>(colour);
    chunk.GetString(300002, m_strSwfPath);
    chunk.GetString(300003, m_strAltSwfPath);
    // Only the main path is registered, and only when the alternative path is not in use. With the
    // flag set, m_strFileName is not touched here, yet both XML writers still print it.
    if (m_bUseAltPath == 0 && !m_strSwfPath.empty())
        m_strFileName = RegisterMediaFile(m_strSwfPath);
    return kExportOk;
}

// The registered file name is not part of the record; ReadChunk derives it again from the stored
// path and flag.
int CCmsExportFlash::WriteChunk(CDataChunk* chunk) const
{
    if (!chunk) return kExportNoChunk;
    WriteRect(*chunk);
    chunk->SetInt(302, m_bTransparent);
    chunk->SetInt(13001, m_nBorderType);
    chunk->SetInt(300001, m_bUseAltPath);
    chunk->SetInt(300004, static_cast<int>(m_nBkgColor));
    chunk->SetString(300002, m_strSwfPath);
    chunk->SetString(300003, m_strAltSwfPath);
    return kExportOk;
}

int CCmsExportFlash::WriteCvElement(CExportOutput& out, int indent) const
{
    CExportLines lines(out, indent);
    lines("<cvFlash>\n");
    WindowSize(lines, *this, true);
    lines(ExportFormat("\t<transparent>%u</transparent>\n", U(m_bTransparent)));
    lines(ExportFormat("\t<borderType>%d</borderType>\n", m_nBorderType));
    lines(ExportFormat("\t<useAltPath>%u</useAltPath>\n", U(m_bUseAltPath)));
    lines(ExportFormat("\t<bkgColor>%u</bkgColor>\n", m_nBkgColor));
    lines("\t<swfPath>" + CdataText(m_strSwfPath) + "</swfPath>\n");
    lines("\t<altSwfPath>" + CdataText(m_strAltSwfPath) + "</altSwfPath>\n");
    lines("\t<fileName>" + CdataText(m_strFileName) + "</fileName>\n");
    lines("</cvFlash>\n");
    return lines.Status();
}

// Refers to the movie by its registered name alone, since neither path is written to this item.
// The size comes from the object's rectangle, and m_strContentId must have been set before the
// call.
int CCmsExportFlash::WritePlatformElement(CExportOutput& out, const std::string& groupingId,
                                          int sequence, int indent) const
{
    CExportLines lines(out, indent);
    ItemHead(lines, "shockwave", groupingId, m_strContentId, sequence, 1);
    lines("\t<content_type_id><![CDATA[21]]></content_type_id>\n");
    lines("\t<media_flag><![CDATA[0]]></media_flag>\n");
    lines("\t<content_id>" + CdataText(m_strContentId) + "</content_id>\n");
    lines("\t<content_body>\n");
    lines("\t\t<mediaid>" + CdataText(m_strFileName) + "</mediaid>\n");
    lines(ExportFormat("\t\t<width><![CDATA[%d]]></width>\n", m_nWidth));
    lines(ExportFormat("\t\t<height><![CDATA[%d]]></height>\n", m_nHeight));
    lines("\t</content_body>\n");
    lines("\t<status_id><![CDATA[1]]></status_id>\n");
    lines("\t<lock_flag><![CDATA[0]]></lock_flag>\n");
    lines("\t<output_type><![CDATA[9]]></output_type>\n");
    lines("</shockwave>\n");
    return lines.Status();
}

// ---------------------------------------------------------------------------------------------
// Video

CCmsExportVideo::CCmsExportVideo()
{
    SetRect(*this, 20, 20, 320, 250);
    m_nObjectType = kExportVideo;
}

// Sorts a file by its extension, ignoring case: "clips\Intro.MOV" is cut to "Intro.MOV", then to
// ".MOV", and lowered to ".mov", giving QuickTime. Any other extension, or none, counts as Image.
CCmsExportVideo::Kind CCmsExportVideo::KindOf(const std::string& fileName)
{
    // The extension of the last path component, dot included.
    const size_t slash = fileName.find_last_of("\\/");
    // Cutting off the folders first keeps a dot in a folder name from being taken for an
    // extension: "v1.rm/clip" has none and so is an Image.
    const std::string component = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    const size_t dot = component.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : component.substr(dot);
    // The character is taken as unsigned char because std::tolower is undefined for negative
    // values other than EOF, which plain char can produce for non-ASCII letters.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".mov") return Kind::QuickTime;
    if (extension == ".rm") return Kind::RealMedia;
    return Kind::Image;
}

int CCmsExportVideo::ReadChunk(const CDataChunk& chunk)
{
    ReadRect(chunk);
    chunk.GetInt(11010, m_bLoop);
    chunk.GetInt(11008, m_bAutoPlay);
    chunk.GetInt(11003, m_bViewPlayBar);
    chunk.GetInt(11011, m_bExternal);
    m_strName = chunk.GetString(25);
    // An external video is not registered, so its m_strFileName is not set here. The test must
    // follow the reads of both the flag and the name.
    if (m_bExternal == 0 && !m_strName.empty()) m_strFileName = RegisterMediaFile(m_strName);
    return kExportOk;
}

// Stores the name as it was read, not the registered file name, so that a later ReadChunk can
// register it afresh.
int CCmsExportVideo::WriteChunk(CDataChunk* chunk) const
{
    if (!chunk) return kExportNoChunk;
    WriteRect(*chunk);
    chunk->SetInt(11010, m_bLoop);
    chunk->SetInt(11008, m_bAutoPlay);
    chunk->SetInt(11003, m_bViewPlayBar);
    chunk->SetInt(11011, m_bExternal);
    chunk->SetString(25, m_strName);
    return kExportOk;
}

int CCmsExportVideo::WriteCvElement(CExportOutput& out, int indent) const
{
    CExportLines lines(out, indent);
    lines("<cvVideo>\n");
    WindowSize(lines, *this, true);
    lines(ExportFormat("\t<loop>%u</loop>\n", U(m_bLoop)));
    lines(ExportFormat("\t<autoPlay>%u</autoPlay>\n", U(m_bAutoPlay)));
    lines(ExportFormat("\t<viewPlayBar>%u</viewPlayBar>\n", U(m_bViewPlayBar)));
    lines(ExportFormat("\t<external>%u</external>\n", U(m_bExternal)));
    lines("\t<name>" + CdataText(m_strName) + "</name>\n");
    lines("\t<fileName>" + CdataText(m_strFileName) + "</fileName>\n");
    lines("</cvVideo>\n");
    return lines.Status();
}

// The kind, judged from the name in the chunk and not from the registered one, settles the element
// name, the content type and the shape of the body together. For "intro.rm" that is realmedia,
// type 22 and a mediaid body; for "clip.avi" it is image_content, type 17 and an image body.
int CCmsExportVideo::WritePlatformElement(CExportOutput& out, const std::string& groupingId,
                                          int sequence, int indent) const
{
    const Kind kind = KindOf(m_strName);
    const char* element = kind == Kind::QuickTime   ? "quicktime"
                          : kind == Kind::RealMedia ? "realmedia"
                                                    : "image_content";
    const int contentType = kind == Kind::QuickTime ? 25 : kind == Kind::RealMedia ? 22 : 17;
    CExportLines lines(out, indent);
    ItemHead(lines, element, groupingId, m_strContentId, sequence, 1);
    lines(ExportFormat("\t<content_type_id><![CDATA[%d]]></content_type_id>\n", contentType));
    lines("\t<media_flag><![CDATA[0]]></media_flag>\n");
    lines("\t<content_id>" + CdataText(m_strContentId) + "</content_id>\n");
    lines("\t<content_body>\n");
    // An image body carries only the file and its alignment. The autostart flag and the size are
    // written just for the two player kinds.
    if (kind == Kind::Image) {
        lines("\t\t<image>" + CdataText(m_strFileName) + "</image>\n");
        lines("\t\t<align><![CDATA[Center]]></align>\n");
    } else {
        lines("\t\t<mediaid>" + CdataText(m_strFileName) + "</mediaid>\n");
        // Any non-zero flag becomes 1 here, whereas the cv element prints the stored value itself.
        lines(ExportFormat("\t\t<autostart><![CDATA[%d]]></autostart>\n", m_bAutoPlay ? 1 : 0));
        lines(ExportFormat("\t\t<width><![CDATA[%d]]></width>\n", m_nWidth));
        lines(ExportFormat("\t\t<height><![CDATA[%d]]></height>\n", m_nHeight));
    }
    lines("\t</content_body>\n");
    lines("\t<status_id><![CDATA[1]]></status_id>\n");
    lines("\t<lock_flag><![CDATA[0]]></lock_flag>\n");
    lines("\t<output_type><![CDATA[9]]></output_type>\n");
    // The end tag is built from the same variable that ItemHead received, so the two match for
    // each kind.
    lines(ExportFormat("</%s>\n", element));
    return lines.Status();
}
