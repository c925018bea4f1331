/*
 * Implements the formatted-text object of a page on top of the CTer control. Settings, document
 * and hyperlinks live in a data chunk that UpdateDataChunk moves to and from the variables and the
 * window. Under a host, one Create only records the surroundings, and CreateDeferredWindow later
 * makes the window through the other. A click arrives by OnEvent, which finds the action by its
 * code and runs it, while the timer and MM_MCINOTIFY keep that action going. CEditorPageObject
 * wraps an editor that has a view but no host.
 */
#include "objects/text/Editor.h"

#include <algorithm>
#include <cctype>

#include "app/AppCommands.h"
#include "app/KestrinApp.h"
#include "app/KestrinView.h"
#include "course/Page.h"
#include "course/PageObjectWindow.h"
#include "course/PageView.h"
#include "objects/text/TerEdit.h"
#include "platform/FileDialogs.h"
#include "platform/PopupMenu.h"
#include "platform/TextEncoding.h"
#include "storage/AppFile.h"
#include "storage/Counters.h"
#include "storage/MessageBox.h"
#include "storage/ProgramSettings.h"
#include "storage/TraceClient.h"

namespace {

// Menu 276's "&Text" popup and the commands its handler knows.
constexpr UINT kMenuCopy = 32945;
constexpr UINT kMenuPrintNoDialog = 34055;
constexpr UINT kMenuSaveTerFile = 34159;
constexpr UINT kDeleteSelectedObjects = 34157;

// A dot counts only after the last slash: "notes.v2/readme" has its dot before the slash and gives
// an empty result, while "texts/a.Rtf" gives "RTF".
std::string UpperExtension(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = path.substr(dot + 1);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // bytes above 127 may be.
    for (char& c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

// Works byte by byte and keeps the length, so a position found in the result is valid in the
// original too. InsertIndexBookmarks relies on this.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

CEditor::CEditor(CPmtFile* container)
{
    m_dataChunk.SetChunkId(1400);
    // Fills the chunk with the starting settings. The second argument leaves the document out, as
    // there is no window to take it from yet.
    UpdateDataChunk(1, 1);
}

CEditor::~CEditor()
{
    // The action last clicked is let go before the list holding the actions is emptied.
    m_pLinkAction = nullptr;
    m_hyperlinks.RemoveAll();
    m_hiddenWindows.clear();
    // Done here and not left to the base class: while this destructor runs, messages sent by the
    // closing window still reach CEditor's own handlers.
    DestroyWindow();
}

// Makes the real window. Options go in before CTer::Create; callback, font, colours and timer
// follow once the window exists. The style comes from m_dwCreateStyle, so CreateDeferredWindow can
// pass 0.
BOOL CEditor::Create(DWORD style, const RECT& rect, platform::Window* parent, UINT id)
{
    m_bMasterObject = g_bLoadingMasterPage;
    TerSetOptionFlags2(false, 32);
    m_pHostWnd = parent;
    if (g_TechSupportTerNoPrinters.GetValue() != 0)
        TerSetOptionFlags(true, 0x100000);
    if (g_TechSupportTerNoOle.GetValue() != 0)
        TerSetOptionFlags(true, 0x10000000);
    // The option is set only when m_bTransparent is exactly 1 and g_nScreenPaletteSize is 0;
    // otherwise it is switched off explicitly.
    TerSetOptionFlags2(m_bTransparent == 1 && g_nScreenPaletteSize == 0, TER_OPTION_TRANSPARENT);
    if (!CTer::Create(m_dwCreateStyle, rect, parent, id))
        return FALSE;
    SetEventCallback([this](CTer*, UINT event, WPARAM wParam, LPARAM lParam) { return OnEvent(event, wParam, lParam); });
    SetUserPointer(this);
    SetSaveFormat(SAVE_TER);
    SetWindowOptions(true, 0x10000 | 0x8000);
    std::string face = g_EditorDefaultFont.GetValue();
    // The face name is cut to its first 79 characters; a shorter one passes whole.
    SetDefaultFont(face.substr(0, 79), g_EditorDefaultFontSize.GetValue());
    SendCommand(TER_CMD_HYPERLINK_CURSOR);
    TerField field;
    // These are starting colours: loading the chunk later replaces the link colour and puts
    // m_crBackground in for the grey.
    if (GetField(field)) {
        field.linkColor = RGB(255, 0, 0);
        field.backgroundColor = RGB(192, 192, 192);
        SetField(field);
    }
    // The timer is started only when there is none, and its id is kept so that OnTimer can tell it
    // from the control's own timers.
    if (m_nLinkTimer == 0)
        m_nLinkTimer = SetTimer(kLinkTimer, kLinkTimerMs);
    ReadWriteModeChanged();
    return TRUE;
}

void CEditor::ReadWriteModeChanged()
{
    g_trace.Trace("-[ CEditor::ReadWriteModeChanged");
    // The three commands are toggles, so each is sent only when its bar is showing; sent blindly,
    // it would switch a hidden bar on.
    for (UINT command : {TER_CMD_RULER, TER_CMD_TOOL_BAR, TER_CMD_STATUS_RIBBON}) {
        if (IsCommandChecked(command))
            SendCommand(command);
    }
    SetBorderStyle(0);
    // Whatever mode the editor was in, it ends up read-only here.
    SetReadOnly(TRUE);
    SetSaveFormat(SAVE_TER);
    g_trace.Trace("]- CEditor::ReadWriteModeChanged");
}

// Direction 1 writes the variables to the chunk, and other values read the chunk into the
// variables and the window. Set withoutDocument to store the settings without the text; it has no
// effect on reading.
void CEditor::UpdateDataChunk(int direction, int withoutDocument)
{
    g_trace.Trace("-[ CEditor::UpdateDataChunk");
    if (direction == 1) {
        g_trace.Trace("Vars to Chunk");
        m_dataChunk.SetName("TERTEXT");
        TerField field;
        // The constructor comes through here before there is a window; the gridline setting then
        // keeps its present value.
        if (IsWindow() && GetField(field))
            m_bShowGridlines = field.showGridlines;
        m_dataChunk.SetInt(EDITOR_KEY_TOOL_BAR, m_bToolBar);
        m_dataChunk.SetInt(EDITOR_KEY_STATUS_RIBBON, m_bStatusRibbon);
        m_dataChunk.SetInt(EDITOR_KEY_RULER, m_bRuler);
        m_dataChunk.SetInt(EDITOR_KEY_BACKGROUND, static_cast<int>(m_crBackground));
        m_dataChunk.SetInt(EDITOR_KEY_TRANSPARENT, m_bTransparent);
        m_dataChunk.SetInt(EDITOR_KEY_GRIDLINES, m_bShowGridlines);
        if (!withoutDocument) {
            // When GetText gives nothing, the key is not written, so a document already stored in
            // the chunk stays there.
            const std::vector<uint8_t> document = GetText();
            if (!document.empty())
                m_dataChunk.SetCharArray(EDITOR_KEY_DOCUMENT, static_cast<uint32_t>(document.size()), document.data());
        }
        m_hyperlinks.ExchangeChunk(1, CHyperTextList::kFirstId, CHyperTextList::kCountId, m_dataChunk, m_pPmtFile);
    } else {
        g_trace.Trace("Chunk to Vars");
        int value = 0;
        // In this branch a key missing from the chunk leaves its variable as it was.
        if (m_dataChunk.GetInt(EDITOR_KEY_TOOL_BAR, value))
            m_bToolBar = value;
        if (m_dataChunk.GetInt(EDITOR_KEY_STATUS_RIBBON, value))
            m_bStatusRibbon = value;
        if (m_dataChunk.GetInt(EDITOR_KEY_RULER, value))
            m_bRuler = value;
        if (m_dataChunk.GetInt(EDITOR_KEY_BACKGROUND, value))
            m_crBackground = static_cast<COLORREF>(value) & 0xFFFFFF;
        if (m_dataChunk.GetInt(EDITOR_KEY_TRANSPARENT, value))
            m_bTransparent = value;
        if (m_dataChunk.GetInt(EDITOR_KEY_GRIDLINES, value))
            m_bShowGridlines = value;
        TerField field;
        // The field record is read whole, changed in part and written back, so settings not named
        // here survive.
        if (GetField(field)) {
            if (field.backgroundColor != m_crBackground)
                field.backgroundColor = m_crBackground;
            field.linkStyle = 0x4203;
            field.linkColor = RGB(0, 255, 0);
            field.shadeProtected = 0;
            field.protectFlag = 0;
            field.protectValue = 0;
            // Tables show no gridlines in the player.
            field.showGridlines = 0;
            SetField(field);
        }
        DWORD length = 0;
        const BYTE* bytes = nullptr;
        // The text is replaced only when the chunk holds a document of at least one byte.
        if (m_dataChunk.GetCharArray(EDITOR_KEY_DOCUMENT, length, bytes) && length > 0 && bytes)
            SetText(bytes, length, nullptr, 0);
        // The old actions go (a running one is stopped) before the stored ones come.
        m_pLinkAction = nullptr;
        m_hyperlinks.ExchangeChunk(0, CHyperTextList::kFirstId, CHyperTextList::kCountId, m_dataChunk, m_pPmtFile);
    }
    g_trace.Trace("]- CEditor::UpdateDataChunk");
}

// ---------------------------------------------------------------- host and view

BOOL CEditor::Create(CPageObjectWindow& host, const RECT& creationRect)
{
    // Only records host, view, container and place; no window is made yet. A rectangle from 10 to
    // 210 across gives m_x 10 and m_cx 200.
    m_pHost = &host;
    m_pView = host.m_pView;
    m_pPmtFile = host.m_pContainer;
    m_bFloating = 0;
    m_x = creationRect.left;
    m_y = creationRect.top;
    m_cx = creationRect.right - creationRect.left;
    m_cy = creationRect.bottom - creationRect.top;
    m_dataChunk.SetName("TERTEXT");
    // The link loader needs the path of the view's document, so without a view none is set.
    if (m_pView)
        SetLinkLoader(MakeCourseLinkLoader(m_pPmtFile, m_pView->GetDocumentPath()));
    return TRUE;
}

BOOL CEditor::CreateDeferredWindow(CPageObjectWindow& host, const RECT& rect)
{
    // The colour and transparency are the window's from its creation on.
    int value = 0;
    // Read here ahead of the rest of the chunk because Create turns m_bTransparent into a window
    // option.
    if (m_dataChunk.GetInt(EDITOR_KEY_BACKGROUND, value))
        m_crBackground = static_cast<COLORREF>(value) & 0xFFFFFF;
    if (m_dataChunk.GetInt(EDITOR_KEY_TRANSPARENT, value))
        m_bTransparent = value;
    if (!Create(0, rect, &host, static_cast<UINT>(NextControlId())))
        return FALSE;
    ShowWindow(SW_SHOW);
    return TRUE;
}

void CEditor::OnSetFocus(platform::Window* oldWindow)
{
    CTer::OnSetFocus(oldWindow);
    // The view is told after the control has handled the focus, so it knows which editor is
    // active.
    if (m_pView)
        m_pView->SetActiveEditor(this);
}

LRESULT CEditor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The notice that a media device has finished is for the running link action and is not passed
    // on to the control.
    if (message == MM_MCINOTIFY) {
        if (m_pLinkAction)
            m_pLinkAction->CheckFinished();
        return 0;
    }
    return CTer::WindowProc(message, wParam, lParam);
}

void CEditor::OnTimer(UINT_PTR id)
{
    // The action's OnTimer may handle messages itself. A timer arriving meanwhile finds a depth of
    // 2 and does not enter the action again, though the control still gets its tick.
    ++m_nTimerDepth;
    if (id == m_nLinkTimer && m_nLinkTimer != 0 && m_nTimerDepth == 1 && m_pLinkAction)
        m_pLinkAction->OnTimer();
    --m_nTimerDepth;
    CTer::OnTimer(id);
}

void CEditor::OnContextMenu(platform::Window* window, POINT screenPoint)
{
    // Focus comes first, so the editor is the view's active one before a command is chosen.
    SetFocus();
    // Menu 276's first popup, "&Text": its only item is "&Copy"; "Print this window" is not in
    // it, so the setting that removes that item finds nothing to remove.
    std::vector<platform::PopupMenuItem> items{{kMenuCopy, MLGetString(kMenuCopy, "&Copy"), false, true}};
    const UINT chosen = platform::GetPopupMenuService().TrackPopupMenu(items, screenPoint);
    switch (chosen) {
    case kMenuCopy: DoEditCommand(2); break;
    case kMenuPrintNoDialog: Print(FALSE); break;
    case kMenuSaveTerFile: SaveTerFile(nullptr); break;
    default: break;
    }
}

void CEditor::EditEffects()
{
    // The host does the editing; an editor without one, such as that of CEditorPageObject, does
    // nothing.
    if (m_pHost)
        m_pHost->EditEffects();
}

void CEditor::EditPositionAndSize()
{
    platform::Window* host = m_pHostWnd;
    if (!host || !m_pView)
        return;
    // The view edits a copy of the rectangle, so giving up leaves the host where it was.
    RECT rect = host->GetWindowRectInParent();
    if (!m_pView->EditObjectPlacement(&rect))
        return;
    host->MoveWindow(rect, TRUE);
    Invalidate(TRUE);
}

HWND CEditor::CreateHiddenWindow(POINT position, SIZE size, platform::Window* parent)
{
    auto window = std::make_unique<CTer>();
    window->SetDefaultFont(g_EditorDefaultFont.GetValue().substr(0, 79), g_EditorDefaultFontSize.GetValue());
    const RECT rect{position.x, position.y, position.x + size.cx, position.y + size.cy};
    if (!window->Create(0x44800000, rect, parent, static_cast<UINT>(NextControlId())))
        return nullptr;
    // The handle is read before the move empties the pointer. m_hiddenWindows then owns the
    // window, and the handle is good until the destructor clears that list.
    HWND handle = window->GetSafeHwnd();
    m_hiddenWindows.push_back(std::move(window));
    return handle;
}

// ---------------------------------------------------------------- files

int CEditor::SaveTerFile(const char* path)
{
    std::string target = path ? path : "";
    // Only a null path opens the dialog; an empty string goes to SaveFile as it is. Cancelling
    // gives 0 and writes nothing.
    if (!path) {
        platform::FileDialogRequest request;
        request.save = true;
        request.filter = MLGetString(3084, "Ter Files (*.ter)|*.ter||");
        const platform::FileDialogAnswer answer = platform::GetFileDialogService().ChooseFile(request);
        if (answer.result != IDOK)
            return 0;
        target = answer.path;
    }
    return SaveFile(target);
}

int CEditor::LoadTerFile(const std::string& path)
{
    return ReadFile(path);
}

int CEditor::SaveToCourseFile(const std::string& name, UINT mode)
{
    // Without a container or a name there is nowhere to save, and the result is 0.
    if (!m_pPmtFile || name.empty())
        return 0;
    const std::vector<uint8_t> document = GetText();
    CAppFile file;
    file.m_nMode = static_cast<int>(mode);
    if (!file.OpenInContainer(m_pPmtFile, name, CFile::modeCreate | CFile::modeReadWrite))
        return 0;
    // A course file too full for the whole text has not saved it.
    const bool written =
        document.empty() || file.Write(document.data(), static_cast<UINT>(document.size())) == document.size();
    // CloseChecked stands first so that the file is closed even after a failed write. The result
    // is 1 only when both worked.
    return file.CloseChecked() && written ? 1 : 0;
}

int CEditor::LoadFromCourseFile(const std::string& name)
{
    if (!m_pPmtFile || name.empty())
        return 0;
    // Set before the file is opened, so the name is remembered even when loading then fails.
    m_strLoadedFile = name;
    CAppFile file;
    file.m_nMode = CAppFile::modeInternalOrDisk;
    if (!file.OpenInContainer(m_pPmtFile, name, CFile::modeRead))
        return 0;
    const uint64_t length = file.GetLength();
    // The limit is 1073741824 bytes, and a file of exactly that size is still taken. It also keeps
    // the length within the UINT that Read takes.
    if (length > (1u << 30)) {
        file.Close();
        return 0;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    const UINT read = bytes.empty() ? 0 : file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    file.Close();
    // A short read gives up before SetText, so the present text is not replaced by part of a
    // document.
    if (read != bytes.size())
        return 0;
    return SetText(bytes.data(), bytes.size(), nullptr, 0);
}

int CEditor::ImportFile(const std::string& path)
{
    std::string chosen = path;
    std::string ext;
    if (chosen.empty()) {
        platform::FileDialogRequest request;
        request.filter = MLGetString(3084, "Rich Text Format (*.rtf)|*.rtf|Text Files (*.txt)|*.txt||");
        const platform::FileDialogAnswer answer = platform::GetFileDialogService().ChooseFile(request);
        if (answer.result != IDOK)
            return 0;
        chosen = answer.path;
    }
    // The extension alone decides how the file goes in, in either case: "Notes.Rtf" is taken as
    // rich text. Other extensions insert nothing.
    ext = UpperExtension(chosen);
    if (ext == "RTF")
        return InsertFile(chosen, -1, -1, 1);
    if (ext == "TXT")
        return InsertTextFile(chosen, 1);
    return 0;
}

int CEditor::InsertFile(const std::string& path, int line, int column, int repaint)
{
    // A failure is reported to the user here, so callers such as ImportFile need no message of
    // their own.
    if (!InsertFileAt(path, line, column, repaint)) {
        MLMessageBoxF(kEditorCannotImport, MB_ICONERROR, "Error: Cannot import %s", QuoteDiskName(path).c_str());
        return 0;
    }
    return 1;
}

int CEditor::InsertTextFile(const std::string& path, int repaint)
{
    // Only a regular file is read: a folder can't be, and a pipe would hold the program waiting.
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::modeRegularOnly))
        return 0;
    // No text box holds more than a document file may (see TerReadFile).
    const uint64_t length = file.GetLength();
    if (length > (uint64_t{1} << 30))
        return 0;
    std::string bytes(static_cast<size_t>(length), '\0');
    // Cut to the bytes really read, so a short read leaves no padding at the end.
    bytes.resize(bytes.empty() ? 0 : file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
    // The file goes in as a zero-terminated text: it ends at its first 0 byte.
    const size_t zero = bytes.find('\0');
    // A file holding "ab", a 0 byte and "cd" is inserted as "ab".
    if (zero != std::string::npos)
        bytes.resize(zero);
    InsertText(bytes, repaint);
    return 0;
}

int CEditor::SetBackgroundColor(COLORREF color)
{
    TerField field;
    if (!GetField(field))
        return 0;
    // One member of the record is changed and the rest goes back as read.
    field.backgroundColor = color;
    return SetField(field);
}

// ---------------------------------------------------------------- page services

std::string CEditor::GetPlainText() const
{
    // The text of the model as the clipboard would have carried it (never the clipboard).
    const std::string utf8 = TerRangeToUtf8(m_doc, 0, static_cast<int>(m_doc.GetTextLength()), false);
    std::string out;
    // Line ends become the pair Windows text uses: "a\nb" comes out as "a\r\nb".
    for (char c : platform::Utf8ToCp1252(utf8)) {
        if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

void CEditor::InsertIndexBookmarks(const std::string& word, COLORREF textColour, int background)
{
    // Word and lines are both put in capitals, so the search ignores case.
    const std::string wanted = Upper(word);
    // An empty word would be found everywhere and never end.
    if (wanted.empty())
        return;
    unsigned n = 0;
    // There is no line count to go by: the loop ends when GetLineTextKit gives a negative result.
    for (int line = 0;; ++line) {
        std::string text;
        if (GetLineTextKit(line, text) < 0)
            break;
        const std::string upper = Upper(text);
        // The search goes on behind the last match, so matches don't overlap: "AA" in "AAAA" is
        // marked at columns 0 and 2.
        for (size_t at = upper.find(wanted); at != std::string::npos; at = upper.find(wanted, at + wanted.size())) {
            const int column = static_cast<int>(at);
            SelectRange(line, column, line, column + static_cast<int>(wanted.size()), TRUE);
            SetTextBackground(static_cast<COLORREF>(background), TRUE);
            SetTextColor(textColour, TRUE);
            // The number runs on across lines from 0, so each match gets a name of its own within
            // the call.
            InsertBookmark(line, column, FormatText("IndexBookMark:%u", n));
            ++n;
        }
    }
    // Takes the selection off the last match, which would otherwise stay marked.
    SelectRange(0, 0, 0, 0, TRUE);
}

void CEditor::RelinkAnswerActions(const std::string& oldId, const std::string& newId)
{
    for (int i = 0; i < m_hyperlinks.GetSize(); ++i) {
        CAction* action = m_hyperlinks.GetAt(i);
        // Only actions with code 516 that name the old question are changed; empty entries of the
        // list are passed over.
        if (action && action->m_nCode == 516 && action->m_strLinkQuestionId == oldId)
            action->m_strLinkQuestionId = newId;
    }
}

// ---------------------------------------------------------------- hyperlinks

int CEditor::OnEvent(UINT event, WPARAM wParam, LPARAM lParam)
{
    // Other events return 0 as not handled. A hyperlink event returns 1 even when the click ran no
    // action.
    if (event != TER_EVENT_HYPERLINK)
        return 0;
    OnHyperlinkClick(reinterpret_cast<const TerHyperlinkEvent*>(lParam));
    return 1;
}

int CEditor::OnHyperlinkClick(const TerHyperlinkEvent* record)
{
    if (!record)
        return 0;
    // While the action of the last click is the one action running, clicks wait for it.
    if (m_pLinkAction && CAction::GetRunningCount() == 1)
        return 0;
    m_pLinkAction = nullptr;
    if (record->code.empty())
        return 0;
    CAction* action = m_hyperlinks.FindByCode(record->code);
    if (!action)
        return 0;
    // The action gets its surroundings at each click, before Execute can need them.
    action->m_pView = m_pView;
    action->m_pParentWnd = this;
    action->m_pContainer = m_pPmtFile;
    // Noted before Execute, so that OnTimer and MM_MCINOTIFY reach the action while it is still
    // running.
    m_pLinkAction = action;
    action->Execute();
    return 1;
}

int CEditor::InsertHyperlink()
{
    TerField field;
    if (!GetField(field))
        return 0;
    int start = PositionFromLineColumn(field.selectionBeginLine, field.selectionBeginColumn);
    int end = PositionFromLineColumn(field.selectionEndLine, field.selectionEndColumn);
    // A selection made backwards has its end before its start; MakeHyperlink needs them in order.
    if (start > end)
        std::swap(start, end);
    if (field.selectionKind == 0 || start == end) {
        MLMessageBox(kEditorHyperlinkNeedsSelection, "You must first select some text to convert to a hyperlink",
                     MB_ICONERROR);
        return 0;
    }
    auto action = std::make_unique<CAction>();
    action->m_guid.Create();
    action->m_pView = m_pView;
    action->m_pParentWnd = this;
    action->m_pContainer = m_pPmtFile;
    // Cancelling drops the action with its pointer, and neither the list nor the text has changed.
    if (action->EditSettings() == IDCANCEL)
        return 0;
    return MakeHyperlink(std::move(action), start, end);
}

int CEditor::MakeHyperlink(std::unique_ptr<CAction> action, int start, int end)
{
    // The code is taken now because the next line gives the action away to the list.
    const std::string code = HyperlinkCode(*action);
    m_hyperlinks.Add(std::move(action));
    // Select takes the last position as included, hence end - 1. With start 10 and end 15 it marks
    // 10 to 14.
    Select(start, end - 1, TRUE);
    SetCharStyle(TER_HLINK | TER_PROTECT | TER_ULINE, TRUE, TRUE);
    // The selection is cleared and the caret set to the start before the code goes in, so the code
    // lands in front of the link text.
    Select(-1, -1, TRUE);
    int line = 0, column = 0;
    LineColumnFromPosition(start, line, column);
    SetCaret(line, column, TRUE);
    InsertText(code, TRUE);
    // Only the inserted code is hidden: 4 characters put in at 10 cover 10 to 13, and the visible
    // link text now begins at 14.
    Select(start, start + static_cast<int>(code.size()) - 1, TRUE);
    SetCharStyle(TER_HIDDEN | TER_PROTECT, TRUE, TRUE);
    return 1;
}

// ---------------------------------------------------------------- the bare editor

CEditorPageObject::CEditorPageObject(CPmtFile* container, CPageView* view) : m_editor(std::make_unique<CEditor>(container))
{
    // The fields are set directly because there is no host to take them from, so m_pHost is not
    // filled in.
    m_editor->m_pPmtFile = container;
    m_editor->m_pView = view;
    m_editor->m_bOnView = 1;
}

BOOL CEditorPageObject::CreateObjectWindow(UINT style, const RECT& rect, platform::Window* parent, UINT id)
{
    return m_editor->Create(style, rect, parent, id);
}

void CEditorPageObject::SetMasterObject(BOOL master)
{
    CPageObject::SetMasterObject(master);
    // Create sets the editor's flag from g_bLoadingMasterPage, so a value given here before
    // CreateObjectWindow is overwritten by it.
    m_editor->m_bMasterObject = master ? 1 : 0;
}
