/*
 * Moves an action's stored fields to and from its owner's data chunk, and keeps the program-wide
 * count of running actions. ExchangeChunk serves both directions with the same keys, so a field
 * added to one half needs its partner in the other. Questions about a code (name, media kind,
 * timing) are passed on to the action catalogue. The settings editor is a replaceable function
 * that EditSettings reaches only when the edition flag allows it.
 */
#include "course/Action.h"

#include <algorithm>
#include <iterator>

#include "course/ActionCatalogue.h"
#include "course/ChunkFields.h"
#include "course/Edition.h"
#include "storage/DataChunk.h"
#include "storage/MessageBox.h"

int g_nRunningActions = 0;

// The action gets an identity of its own at once, while the target page starts with the empty
// GUID, the value ExchangeChunk treats as "no identity".
CAction::CAction() : m_guid(TRUE), m_jumpPageGuid(FALSE) {}


namespace {

// A missing text reads as empty.
void ReadText(CDataChunk& chunk, int key, std::string& field)
{
    // Overwrites the field even when the key is missing, so loading into a used action clears its
    // old text. The numbers read with ReadIntIfPresent keep their earlier value instead.
    field = chunk.GetString(key);
}


} // namespace

void CAction::ExchangeChunk(int direction, CDataChunk* chunk)
{
    if (!chunk)
        return;
    CDataChunk& c = *chunk;
    // Any direction other than 1 falls through to the reading half.
    if (direction == 1) {
        c.SetInt(ACTION_KEY_CODE, m_nCode);
        c.SetString(ACTION_KEY_WIDGET_SHORTCUT, m_strWidgetShortcut);
        c.SetInt(ACTION_KEY_START_TIME, m_nStartTime);
        c.SetInt(ACTION_KEY_DURATION, m_nDuration);
        c.SetInt(ACTION_KEY_RESET_TIME, m_nResetTime);
        c.SetString(ACTION_KEY_MEDIA_NAME, m_strMediaName);
        c.SetString(ACTION_KEY_EXE_NAME, m_strExeName);
        c.SetInt(ACTION_KEY_JUMP_BOOK_ID, m_nJumpBookId);
        c.SetInt(ACTION_KEY_JUMP_SCOPE, m_nJumpScope);
        c.SetString(ACTION_KEY_JUMP_PAGE_NAME, m_strJumpPageName);
        c.SetString(ACTION_KEY_LINK_QUESTION_ID, m_strLinkQuestionId);
        c.SetString(ACTION_KEY_LINK_ANSWER_ID, m_strLinkAnswerId);
        c.SetString(ACTION_KEY_SCRIPT, m_strScript);
        c.SetInt(ACTION_KEY_WINDOW_HEIGHT, m_nWindowHeight);
        c.SetInt(ACTION_KEY_WINDOW_WIDTH, m_nWindowWidth);
        c.SetInt(ACTION_KEY_WINDOW_TOP, m_nWindowTop);
        c.SetInt(ACTION_KEY_WINDOW_LEFT, m_nWindowLeft);
        c.SetInt(ACTION_KEY_CENTER_TEXT, m_bCenterText ? 1 : 0);
        c.SetInt(ACTION_KEY_MEDIA_EXTERNAL, m_bMediaExternal);
        c.SetInt(ACTION_KEY_RESERVED_1, m_nReserved1);
        c.SetString(ACTION_KEY_RESERVED_TEXT, m_strReserved);
        c.SetInt(ACTION_KEY_RESERVED_2, m_nReserved2);
        c.SetInt(ACTION_KEY_RESERVED_3, m_nReserved3);
        c.SetInt(ACTION_KEY_RESERVED_4, m_nReserved4);
        // A GUID is stored as four integers. The keys are passed one by one because those of the
        // jump target are not consecutive: 14005, 14006, 14013 and 14014.
        WriteGuidWords(c, m_jumpPageGuid, ACTION_KEY_JUMP_GUID_1, ACTION_KEY_JUMP_GUID_2,
                       ACTION_KEY_JUMP_GUID_3, ACTION_KEY_JUMP_GUID_4);
        WriteGuidWords(c, m_guid, ACTION_KEY_GUID_1, ACTION_KEY_GUID_2, ACTION_KEY_GUID_3,
                       ACTION_KEY_GUID_4);
        // An empty buffer writes no data key, and the reading half then leaves m_data as it was.
        if (m_data.GetData() && m_data.GetSize() != 0)
            c.SetCharArray(ACTION_KEY_DATA, static_cast<uint32_t>(m_data.GetSize()),
                           m_data.GetData());
        return;
    }

    // The code has to be read first, because the window defaults further down depend on it.
    ReadIntIfPresent(c, ACTION_KEY_CODE, m_nCode);
    // Read through a local so that a missing key leaves the shortcut unchanged, unlike the
    // ReadText fields.
    std::string shortcut;
    if (c.GetString(ACTION_KEY_WIDGET_SHORTCUT, shortcut))
        m_strWidgetShortcut = shortcut;
    ReadIntIfPresent(c, ACTION_KEY_START_TIME, m_nStartTime);
    ReadIntIfPresent(c, ACTION_KEY_DURATION, m_nDuration);
    ReadIntIfPresent(c, ACTION_KEY_RESET_TIME, m_nResetTime);
    ReadText(c, ACTION_KEY_MEDIA_NAME, m_strMediaName);
    ReadText(c, ACTION_KEY_EXE_NAME, m_strExeName);
    ReadIntIfPresent(c, ACTION_KEY_JUMP_BOOK_ID, m_nJumpBookId);
    ReadIntIfPresent(c, ACTION_KEY_JUMP_SCOPE, m_nJumpScope);
    ReadText(c, ACTION_KEY_JUMP_PAGE_NAME, m_strJumpPageName);
    ReadText(c, ACTION_KEY_LINK_QUESTION_ID, m_strLinkQuestionId);
    ReadText(c, ACTION_KEY_LINK_ANSWER_ID, m_strLinkAnswerId);
    ReadText(c, ACTION_KEY_SCRIPT, m_strScript);

    // An extended text box stored without its window gets the large centred default.
    const bool extendedText = m_nCode == ACTION_EXTENDED_TEXT;
    // A stored value wins for any code; a missing one takes the default for code 10 and otherwise
    // leaves the field alone. With no window keys, code 10 gets height 360 and width 480, while a
    // new action with code 2 keeps its 150 by 250.
    auto readWindowValue = [&](int key, int& field, int extendedDefault) {
        int value = 0;
        if (c.GetInt(key, value))
            field = value;
        else if (extendedText)
            field = extendedDefault;
    };
    readWindowValue(ACTION_KEY_WINDOW_HEIGHT, m_nWindowHeight, 360);
    readWindowValue(ACTION_KEY_WINDOW_WIDTH, m_nWindowWidth, 480);
    readWindowValue(ACTION_KEY_WINDOW_TOP, m_nWindowTop, 0);
    readWindowValue(ACTION_KEY_WINDOW_LEFT, m_nWindowLeft, 0);
    // Follows the same rule as the window values: a stored 0 keeps an extended text box uncentred,
    // and any other stored number becomes 1.
    int center = 0;
    if (c.GetInt(ACTION_KEY_CENTER_TEXT, center))
        m_bCenterText = center ? 1 : 0;
    else if (extendedText)
        m_bCenterText = 1;

    ReadIntIfPresent(c, ACTION_KEY_MEDIA_EXTERNAL, m_bMediaExternal);
    ReadIntIfPresent(c, ACTION_KEY_RESERVED_1, m_nReserved1);
    ReadText(c, ACTION_KEY_RESERVED_TEXT, m_strReserved);
    ReadIntIfPresent(c, ACTION_KEY_RESERVED_2, m_nReserved2);
    ReadIntIfPresent(c, ACTION_KEY_RESERVED_3, m_nReserved3);
    ReadIntIfPresent(c, ACTION_KEY_RESERVED_4, m_nReserved4);

    ReadGuidWords(c, m_jumpPageGuid, ACTION_KEY_JUMP_GUID_1, ACTION_KEY_JUMP_GUID_2,
                  ACTION_KEY_JUMP_GUID_3, ACTION_KEY_JUMP_GUID_4);
    ReadGuidWords(c, m_guid, ACTION_KEY_GUID_1, ACTION_KEY_GUID_2, ACTION_KEY_GUID_3,
                  ACTION_KEY_GUID_4);
    // An action stored without an identity gets a fresh one, so that two such actions never
    // share it.
    if (m_guid == CGuid(FALSE))
        m_guid.Create();

    DWORD length = 0;
    const BYTE* bytes = nullptr;
    if (c.GetCharArray(ACTION_KEY_DATA, length, bytes) && bytes && length > 0)
        m_data.Assign(bytes, length);
}

namespace {
// Null until an editor is installed; EditSettings then answers IDCANCEL.
ActionSettingsEditor g_actionSettingsEditor = nullptr;
} // namespace

void SetActionSettingsEditor(ActionSettingsEditor editor)
{
    g_actionSettingsEditor = editor;
}

ActionSettingsEditor GetActionSettingsEditor()
{
    return g_actionSettingsEditor;
}

// The arguments must have exactly these types. A bool or a plain nullptr would need a conversion,
// so the compiler would prefer the catch-all template in the class, which answers IDCANCEL without
// reaching the editor.
int CAction::EditSettings(int first, int second, int third, int page1, int page2, int page3, int page4, int page5,
                          int page6, int page7, int page8, int page9, int page10, CFontSpec* font,
                          COLORREF* faceColor, WORD* hotKey, WORD* hotKeyFlags, int last)
{
    // The player never edits: the editor stays out of reach while the edition has no authoring.
    if (!kEditionFlag || !g_actionSettingsEditor)
        return IDCANCEL;
    // The font, colour and hot key pointers are passed on as they are, so the editor's changes
    // land directly in the caller's variables.
    ActionEditRequest request;
    request.first = first;
    request.second = second;
    request.third = third;
    const int pages[10] = {page1, page2, page3, page4, page5, page6, page7, page8, page9, page10};
    std::copy(std::begin(pages), std::end(pages), request.pages);
    request.font = font;
    request.faceColor = faceColor;
    request.hotKey = hotKey;
    request.hotKeyFlags = hotKeyFlags;
    request.last = last;
    return g_actionSettingsEditor(*this, request);
}

std::string CAction::GetFunctionName() const
{
    // The name is copied into a string, so the result stays the same if LoadActionCatalogue later
    // rewrites the buffer.
    return GetActionName(m_nCode);
}

int CAction::GetMediaKind() const
{
    return GetActionMediaKind(m_nCode);
}

int CAction::GetTimingFlags(int mask) const
{
    return GetActionTimingFlags(m_nCode, mask);
}

// Counts changes, not calls: the value is reduced to 0 or 1 and a repeat returns early. Copying
// one running action takes the count from 1 to 2, and destroying the copy takes it back to 1. The
// count is never lowered below zero.
void ActionRunningFlag::Set(int on)
{
    const int value = on ? 1 : 0;
    if (value == m_on)
        return;
    m_on = value;
    if (value)
        ++g_nRunningActions;
    else if (g_nRunningActions > 0)
        --g_nRunningActions;
}

void CAction::SetRunning(int on)
{
    // This assignment goes through ActionRunningFlag, which is what keeps the count in step.
    m_bRunning = on;
}

int CAction::GetRunningCount()
{
    // No actions are searched here; the number is kept current by ActionRunningFlag::Set.
    return g_nRunningActions;
}

int GetRunningActionCount()
{
    return g_nRunningActions;
}

void CAction::WriteHtmlFunction(CFile*, const std::string&, int, const std::string&) const {}

void CAction::WriteHtmlCall(CFile*, const std::string&, const std::string&) const {}

std::string CAction::GetHtmlText() const
{
    return "Not Implemented";
}
