// The view's text commands on a text box: each operation code either sends one of the kit's
// commands or runs code of the text box, and reports its state on the view's command-update
// object.
#include <array>

#include "app/AppCommands.h"
#include "app/KestrinApp.h"
#include "app/KestrinView.h"
#include "course/Page.h"
#include "course/PageObjectWindow.h"
#include "course/PageView.h"
#include "objects/text/Editor.h"
#include "storage/MessageBox.h"

namespace {

// How an operation code reports its state.
enum class State {
    Off,          // always disabled
    On,           // always enabled
    Kit,          // enabled as the kit reports the command available
    KitCheck,     // as Kit, and checked as the kit reports
    OnCheck,      // always enabled, checked as the kit reports
    Own,          // the text box decides
};

// Sending and reporting are kept apart because they can differ. Code 12 sends nothing, as its
// dialog is run by DoEditCommand, yet shows the state of TER_CMD_FONTS; code 7 sends a command but
// is enabled without asking the kit. The row's position in kTable is the operation code, so a row
// put in or taken out shifts each code after it.
struct OpcodeRow {
    UINT send;       // the kit command sent, 0 for none or for the text box's own code
    State state;
    UINT stateCommand; // the kit command whose state shows
};

// Codes 0 to 77, in order.
constexpr std::array<OpcodeRow, 78> kTable{{
    {0, State::Own, 0},                                  // 0 background colour
    {0, State::Off, 0},                                  // 1
    {TER_CMD_COPY, State::Kit, TER_CMD_COPY},            // 2
    {TER_CMD_CUT, State::Kit, TER_CMD_CUT},              // 3
    {TER_CMD_PASTE, State::Kit, TER_CMD_PASTE},          // 4
    {0, State::Off, 0},                                  // 5 edit section
    {TER_CMD_SELECT_ALL, State::KitCheck, TER_CMD_SELECT_ALL},
    {TER_CMD_EDIT_STYLE, State::On, 0},                  // 7
    {TER_CMD_TEXT_BACKGROUND, State::KitCheck, TER_CMD_TEXT_BACKGROUND},
    {TER_CMD_BOLD, State::KitCheck, TER_CMD_BOLD},
    {TER_CMD_BOXED, State::OnCheck, TER_CMD_BOXED},      // 10
    {TER_CMD_DOUBLE_UNDERLINE, State::KitCheck, TER_CMD_DOUBLE_UNDERLINE},
    {0, State::Kit, TER_CMD_FONTS},                      // 12 the font dialog
    {TER_CMD_ITALIC, State::OnCheck, TER_CMD_ITALIC},
    {TER_CMD_CHAR_NORMAL, State::KitCheck, TER_CMD_CHAR_NORMAL},
    {TER_CMD_STRIKE, State::KitCheck, TER_CMD_STRIKE},   // 15
    {731, State::OnCheck, 731},
    {TER_CMD_SUBSCRIPT, State::KitCheck, TER_CMD_SUBSCRIPT},
    {TER_CMD_SUPERSCRIPT, State::KitCheck, TER_CMD_SUPERSCRIPT},
    {TER_CMD_TEXT_COLOR, State::KitCheck, TER_CMD_TEXT_COLOR},
    {TER_CMD_UNDERLINE, State::KitCheck, TER_CMD_UNDERLINE}, // 20
    {TER_CMD_FRAME, State::KitCheck, TER_CMD_FRAME},
    {TER_CMD_EMBED_PICTURE, State::KitCheck, TER_CMD_EMBED_PICTURE},
    {749, State::Off, 0},
    {TER_CMD_BORDER_SHADING, State::OnCheck, TER_CMD_BORDER_SHADING},
    {TER_CMD_BULLET, State::OnCheck, TER_CMD_BULLET},    // 25
    {TER_CMD_CENTER, State::OnCheck, TER_CMD_CENTER},
    {TER_CMD_DOUBLE_SPACE, State::KitCheck, TER_CMD_DOUBLE_SPACE},
    {TER_CMD_HANGING_INDENT, State::OnCheck, TER_CMD_HANGING_INDENT},
    {TER_CMD_INDENT_LEFT, State::OnCheck, TER_CMD_INDENT_LEFT},
    {TER_CMD_INDENT_RIGHT, State::OnCheck, TER_CMD_INDENT_RIGHT}, // 30
    {TER_CMD_JUSTIFY_BOTH, State::KitCheck, TER_CMD_JUSTIFY_BOTH},
    {TER_CMD_KEEP_TOGETHER, State::KitCheck, TER_CMD_KEEP_TOGETHER},
    {0, State::Off, 0},                                  // 33 widow and orphan control
    {TER_CMD_PARA_NORMAL, State::KitCheck, TER_CMD_PARA_NORMAL},
    {TER_CMD_NUMBERING, State::KitCheck, TER_CMD_NUMBERING}, // 35
    {TER_CMD_PARA_SPACING, State::KitCheck, TER_CMD_PARA_SPACING},
    {TER_CMD_RIGHT_JUSTIFY, State::KitCheck, TER_CMD_RIGHT_JUSTIFY},
    {732, State::KitCheck, 732},
    {TER_CMD_CLEAR_TAB, State::KitCheck, TER_CMD_CLEAR_TAB},
    {TER_CMD_CLEAR_ALL_TABS, State::KitCheck, TER_CMD_CLEAR_ALL_TABS}, // 40
    {TER_CMD_SET_TAB, State::KitCheck, TER_CMD_SET_TAB},
    // "Search Backward" searches backward and "Search Forward" forward; each shows the state
    // of what it sends.
    {TER_CMD_SEARCH_BACKWARD, State::KitCheck, TER_CMD_SEARCH_BACKWARD}, // 42
    {0, State::Off, 0},                                  // 43 background picture
    {TER_CMD_SEARCH_FORWARD, State::KitCheck, TER_CMD_SEARCH_FORWARD},  // 44
    {TER_CMD_JUMP, State::KitCheck, TER_CMD_JUMP},       // 45
    // "Protection Lock" sends the lock, whose state it shows.
    {TER_CMD_PROTECTION_LOCK, State::KitCheck, TER_CMD_PROTECTION_LOCK}, // 46
    {TER_CMD_REPLACE, State::KitCheck, TER_CMD_REPLACE},
    {TER_CMD_SEARCH, State::KitCheck, TER_CMD_SEARCH},
    {0, State::Off, 0},                                  // 49 snap to grid
    {701, State::KitCheck, 701},                         // 50
    {702, State::KitCheck, 702},
    {750, State::KitCheck, 750},
    {698, State::KitCheck, 698},
    {TER_CMD_INSERT_TABLE, State::KitCheck, TER_CMD_INSERT_TABLE},
    {695, State::KitCheck, 695},                         // 55
    {697, State::KitCheck, 697},
    {703, State::KitCheck, 703},
    {700, State::KitCheck, 700},
    {751, State::KitCheck, 751},
    {TER_CMD_SHOW_GRIDLINES, State::KitCheck, TER_CMD_SHOW_GRIDLINES}, // 60
    {696, State::KitCheck, 696},
    {TER_CMD_PARAGRAPH_MARKER, State::KitCheck, TER_CMD_PARAGRAPH_MARKER},
    {TER_CMD_RULER, State::OnCheck, TER_CMD_RULER},
    {TER_CMD_STATUS_RIBBON, State::OnCheck, TER_CMD_STATUS_RIBBON},
    {TER_CMD_TOOL_BAR, State::OnCheck, TER_CMD_TOOL_BAR}, // 65
    {0, State::Own, 0},                                  // 66 next bookmark
    {TER_CMD_BOOKMARK, State::KitCheck, TER_CMD_BOOKMARK},
    {0, State::On, 0},                                   // 68 hidden-text test
    {0, State::Own, 0},                                  // 69 transparent background
    {TER_CMD_HIDDEN_TEXT, State::OnCheck, TER_CMD_HIDDEN_TEXT}, // 70
    {0, State::On, 0},                                   // 71 effects
    {0, State::On, 0},                                   // 72 copy the whole box
    {TER_CMD_KEEP_WITH_NEXT, State::KitCheck, TER_CMD_KEEP_WITH_NEXT},
    {0, State::On, 0},                                   // 74 print with the dialog
    {0, State::Off, 0},                                  // 75 position and size
    {TER_CMD_UNDO, State::Kit, TER_CMD_UNDO},            // 76
    {TER_CMD_REDO, State::Kit, TER_CMD_REDO},            // 77
}};

// Lies far beyond the table's last code, 77, so both methods below must test for it before their
// range check, which would otherwise turn it away.
constexpr int kDeleteSelectedObjects = 34157;

} // namespace

// Works in three steps: the delete code, then the codes that need more than one plain kit command,
// then the table for the rest. The result is 0 on every path, for refused codes too, so a caller
// can't tell from it whether anything was done.
int CEditor::DoEditCommand(int opcode)
{
    if (opcode == kDeleteSelectedObjects) {
        // The command is posted, so the view's window takes it from its queue after this method
        // has returned, not in the middle of the call. Without a view or a view window it is
        // dropped.
        if (m_pView && m_pView->GetWindow())
            m_pView->GetWindow()->PostMessage(WM_COMMAND, static_cast<WPARAM>(kDeleteSelectedObjects), 0);
        return 0;
    }
    // The sign is tested before the cast, as a negative code would become a huge size_t. With 78
    // rows, 77 passes and 78 returns here.
    if (opcode < 0 || static_cast<size_t>(opcode) >= kTable.size())
        return 0;
    switch (opcode) {
    case 0:
        ChooseBackground();
        return 0;
    case 12:
        ChooseFontAtCaret();
        return 0;
    // The three bar commands also have table rows, but the switch takes them first so that the
    // member can follow. It is read back from the kit after the command rather than flipped, so it
    // agrees with the kit even if the command changed nothing.
    case 63:
        SendCommand(TER_CMD_RULER);
        m_bRuler = IsCommandChecked(TER_CMD_RULER);
        return 0;
    case 64:
        SendCommand(TER_CMD_STATUS_RIBBON);
        m_bStatusRibbon = IsCommandChecked(TER_CMD_STATUS_RIBBON);
        return 0;
    case 65:
        SendCommand(TER_CMD_TOOL_BAR);
        m_bToolBar = IsCommandChecked(TER_CMD_TOOL_BAR);
        return 0;
    case 66:
        NextBookmark();
        return 0;
    // Inserts a literal word and gives it the link style without adding an action to m_hyperlinks;
    // real hyperlinks are made by MakeHyperlink.
    case 68:
        MLMessageBox(kEditorInsertHyperlinkTest, "Insert Hyperlink", MB_OK);
        InsertText("HIDDEN", TRUE);
        SetCharStyle(TER_HLINK, TRUE, TRUE);
        return 0;
    case 69:
        // Toggles only while the flag holds 0 or 1: 1 - 0 gives 1 and 1 - 1 gives 0. A flag of 2
        // would become -1, which GetCommandState still shows as checked.
        m_bTransparent = 1 - m_bTransparent;
        return 0;
    case 71:
        EditEffects();
        return 0;
    case 72:
        CopyWholeBox();
        return 0;
    case 74:
        Print(TRUE);
        return 0;
    case 75:
        EditPositionAndSize();
        return 0;
    default:
        break;
    }
    const OpcodeRow& row = kTable[static_cast<size_t>(opcode)];
    // Both tests are needed: row 23 names kit command 749 but is Off, so it must not be sent,
    // while row 1 has nothing to send at all.
    if (row.send != 0 && row.state != State::Off)
        SendCommand(row.send);
    return 0;
}

// The row's state decides nearly every code; rows marked Own fall through to the second switch.
// Nothing in the text box is changed here, so the view may ask as often as it likes.
void CEditor::GetCommandState(int opcode, CCmdUI& ui)
{
    if (opcode == kDeleteSelectedObjects) {
        ui.Enable(TRUE);
        return;
    }
    if (opcode < 0 || static_cast<size_t>(opcode) >= kTable.size()) {
        ui.Enable(FALSE);
        return;
    }
    const OpcodeRow& row = kTable[static_cast<size_t>(opcode)];
    switch (row.state) {
    case State::Off:
        ui.Enable(FALSE);
        return;
    case State::On:
        ui.Enable(TRUE);
        return;
    case State::Kit:
        ui.Enable(IsCommandEnabled(row.stateCommand));
        return;
    case State::KitCheck:
        ui.Enable(IsCommandEnabled(row.stateCommand));
        ui.SetCheck(IsCommandChecked(row.stateCommand));
        return;
    // Unlike KitCheck, this leaves the command enabled even where the kit would report it
    // unavailable, as with italic in a read-only box; just the check mark comes from the kit.
    case State::OnCheck:
        ui.Enable(TRUE);
        ui.SetCheck(IsCommandChecked(row.stateCommand));
        return;
    case State::Own:
        break;
    }
    switch (opcode) {
    case 0:
        ui.Enable(TRUE);
        break;
    // An index of -1 asks for the number of bookmarks, as in NextBookmark. The name is needed for
    // the call but is not used.
    case 66: {
        std::string name;
        ui.Enable(GetBookmark(-1, name) != 0);
        break;
    }
    case 69:
        ui.Enable(TRUE);
        ui.SetCheck(m_bTransparent != 0 ? 1 : 0);
        break;
    // Reached by a row marked Own that has no case here, so a new Own row stays disabled until its
    // case is added.
    default:
        ui.Enable(FALSE);
        break;
    }
}

// Reads the kit's field settings, changes the colour alone and writes the whole set back, so the
// other settings keep their values.
void CEditor::ChooseBackground()
{
    TerField field;
    if (!GetField(field))
        return;
    COLORREF color = field.backgroundColor;
    // The chooser starts from the current colour and puts the choice in the same variable. A false
    // result, or the colour the box already has, ends here with nothing written.
    if (!RunTerColorChooser(color) || color == field.backgroundColor)
        return;
    // The member and the kit's field must hold the same colour, so both are set together.
    m_crBackground = color;
    field.backgroundColor = color;
    SetField(field);
}

// Visits the bookmarks in index order and starts again after the last. With three bookmarks the
// calls go to 0, 1, 2 and then 0 again.
void CEditor::NextBookmark()
{
    std::string name;
    // Counted anew on each call, since bookmarks may have come or gone since the last one. With
    // none, the saved index and name stay as they were.
    m_nBookmarkCount = GetBookmark(-1, name);
    if (m_nBookmarkCount == 0)
        return;
    // Covers both the normal wrap, where 3 is past the last index 2, and an index left over from a
    // longer list: 4 with two bookmarks remaining also goes back to 0.
    if (m_nNextBookmark > m_nBookmarkCount - 1)
        m_nNextBookmark = 0;
    GetBookmark(m_nNextBookmark, name);
    m_szBookmark = name.substr(0, 79);
    GoToBookmark(m_szBookmark, TRUE);
    // May leave the index one past the end; the test above puts that right on the next call.
    ++m_nNextBookmark;
}

// Puts the box on the clipboard and also keeps a copy in the view, both marked with the page the
// copy came from.
void CEditor::CopyWholeBox()
{
    if (!m_pView)
        return;
    // Must come first: the clipboard and the held copy below take m_dataChunk, which would
    // otherwise lack changes made since it was last stored.
    UpdateDataChunk(1, 0);
    // A copy that is to become a new box names no page: a GUID of all ones.
    CGuid origin;
    origin.SetParts(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
    // If the view has no current page, the all-ones GUID set above stays, just as for a copy that
    // is to become a new box.
    if (m_bCopyAsNew == 0) {
        if (CPage* page = m_pView->GetCurrentPage())
            origin = page->m_pageGuid;
    }
    // With several objects selected the view copies the whole selection; a box that is selected
    // alone, or not at all, is copied from its own chunk.
    if (m_pView->GetSelectedObjectCount() > 1)
        m_pView->CopySelectionToClipboard();
    else
        m_pView->CopyObjectToClipboardFrom(g_cfKestrinEditor, m_dataChunk, origin);
    // Another kind of view has no held text box and gets just the clipboard copy. The held copy is
    // this one box, even when a larger selection went to the clipboard.
    if (auto* view = dynamic_cast<CKestrinView*>(m_pView)) {
        view->m_heldTextBox.m_chunk = m_dataChunk;
        view->m_heldTextBox.m_pageGuid = origin;
        view->m_heldTextBox.m_bInUse = 1;
    }
}
