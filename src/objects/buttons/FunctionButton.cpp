/*
 * Implements the page button that runs one action. UpdateDataChunk moves the button's settings
 * between members, window and chunk: the constructor fills the chunk from defaults, a load applies
 * the chunk to the window, and an accepted edit stores it again. Clicks go straight to the action,
 * a one-second timer started with the window drives its timed behaviour, and media notifications
 * make it check whether it has finished. Hot keys are only matched here; the caller runs the
 * action. While a window exists its rectangle outranks the stored place, so a new size must reach
 * the window before the next store.
 */
#include "objects/buttons/FunctionButton.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "course/CourseView.h"
#include "course/Edition.h"
#include "course/Page.h"
#include "course/PageView.h"
#include "platform/Choosers.h"
#include "platform/File.h"
#include "platform/MediaEngine.h"
#include "storage/FileHelpers.h"
#include "storage/HtmlOutput.h"
#include "storage/MessageBox.h"
#include "storage/PathHelpers.h"
#include "storage/TextLine.h"

namespace {

// The action code whose action refers to a question by id; RelinkAnswerActions changes that id for
// no other code.
constexpr int kLinkToAnswer = 516;
// Bits 0x20 to 0x200, one for each frame style. They are cleared together so that a button never
// carries two frames.
constexpr DWORD kBorderBits = 0x3E0;
constexpr DWORD kFaceBits = TBS_BITMAP_FACE | TBS_FACE_TOPLEFT | TBS_PICTURE_FACES; // 0x4012

} // namespace

std::string DefaultFunctionButtonCaption(int code)
{
    switch (code) {
    case 0: case 1: return "&Jump";
    case 2: case 10: return "&Text";
    case 3: case 4: return "&Audio";
    case 5: case 13: return "&Video";
    case 6: return "&App";
    case 8: return "&Image";
    case 12: return "&DOC";
    case 21: return "&Web";
    case 25: return "Toggle Fullscreen mode";
    case 256: return "&First";
    case 257: return "&Prev";
    case 258: return "&Next";
    case 259: return "&Last";
    case 512: return "&Exit";
    case 513: return "&TOC";
    case 514: return "&Dialog";
    case 515: return "&Close";
    default: return {};
    }
}

// Setting 0 and values outside the table share the normal frame, so a stored 9 draws like 0.
DWORD FunctionButtonBorderStyle(int border)
{
    switch (border) {
    case 1: return TBS_FRAME_FLAT;
    case 2: return TBS_FRAME_INVERTED;
    case 3: return TBS_FRAME_BLACK;
    case 4: return TBS_NO_BORDER;
    default: return TBS_FRAME;
    }
}

CFunctionButton::CFunctionButton(CPageView* view, CPmtFile* container, int code, const std::string& mediaFile)
    : CTrackingButton(FALSE, 0x48)
{
    CTrackingButton::SetCheck(TRUE);
    m_pView = view;
    m_pPageView = view;
    m_pPmtFile = container;
    m_action.m_nCode = code;
    m_action.m_strMediaName = mediaFile;
    m_action.m_nStartTime = -1;
    m_action.m_nDuration = -1;
    m_action.m_nResetTime = -1;
    m_action.m_pView = view;
    m_action.m_pParentWnd = this;
    m_action.m_pContainer = container;
    m_action.m_nJumpBookId = -1;
    m_action.m_jumpPageGuid = CGuid{};
    m_dataChunk.SetChunkId(kFunctionButtonChunkId);
    // The caption has to be set before the store below, which copies it into the chunk.
    m_strText = DefaultFunctionButtonCaption(code);
    // No window exists yet, so the chunk receives the default place: 100, 100 with a size of 100
    // by 100.
    UpdateDataChunk(1);
}

CFunctionButton::~CFunctionButton()
{
    // The window goes first, so no timer or message reaches a half-destroyed button.
    DestroyWindow();
}

BOOL CFunctionButton::CreateObjectWindow(UINT style, const RECT& rect, platform::Window* parent, UINT id)
{
    // The "?" is a placeholder title. It stays until a chunk load, SetCaption or an accepted edit
    // sets the real caption.
    return Create("?", style, rect, parent, id);
}

int CFunctionButton::OnCreate()
{
    // The window's creation starts the action clock, with the action bound to this window.
    StartActionTimer();
    // The constructor bound these too, but the container is taken again from the page object, so
    // the action uses the one held when the window appears.
    m_action.m_pContainer = m_pPmtFile;
    m_action.m_pParentWnd = this;
    return CTrackingButton::OnCreate();
}

// Works in one direction: TRUE ends edit mode and marks the tracking button as master, while FALSE
// is passed to CPageObject and leaves both of those as they are.
void CFunctionButton::SetMasterObject(BOOL master)
{
    CPageObject::SetMasterObject(master);
    if (master) {
        m_bEditMode = FALSE;
        CTrackingButton::m_bMasterObject = TRUE;
    }
}

// ---- the chunk

void CFunctionButton::UpdateDataChunk(int direction)
{
    // Storing takes the place from the live window, because the window can be moved or resized
    // without the members knowing. A window from x 10 to x 90 is stored as left 10 and width 80.
    if (direction == 1) {
        if (IsWindow()) {
            const RECT r = GetWindowRectInParent();
            m_nLeft = r.left;
            m_nTop = r.top;
            m_nWidth = r.right - r.left;
            m_nHeight = r.bottom - r.top;
        }
        // The action keeps its variables in this same chunk, so its keys and the FCNBT keys must
        // not overlap.
        m_action.ExchangeChunk(1, &m_dataChunk);
        m_dataChunk.SetName("FCNBT");
        m_dataChunk.SetInt(FCNBT_KEY_LEFT, m_nLeft);
        m_dataChunk.SetInt(FCNBT_KEY_TOP, m_nTop);
        m_dataChunk.SetInt(FCNBT_KEY_WIDTH, m_nWidth);
        m_dataChunk.SetInt(FCNBT_KEY_HEIGHT, m_nHeight);
        m_dataChunk.SetInt(FCNBT_KEY_VISIBLE, m_bVisible);
        m_dataChunk.SetString(FCNBT_KEY_FACE, m_strFaceImage);
        m_dataChunk.SetString(FCNBT_KEY_ROLLOVER, m_strFocusImage);
        m_dataChunk.SetString(FCNBT_KEY_CAPTION, m_strText);
        m_dataChunk.SetString(FCNBT_KEY_TOOLTIP, m_strToolTip);
        m_dataChunk.SetInt(FCNBT_KEY_BORDER, m_nBorder);
        m_dataChunk.SetInt(FCNBT_KEY_BACKGROUND, static_cast<int>(m_crBkgColor));
        m_dataChunk.SetInt(FCNBT_KEY_HOTKEY, m_wHotKey);
        m_dataChunk.SetInt(FCNBT_KEY_HOTKEY_FLAGS, m_wHotKeyFlags);
        const auto font = m_font.ToBytes();
        m_dataChunk.SetCharArray(FCNBT_KEY_FONT, static_cast<uint32_t>(font.size()), font.data());
        return;
    }

    // The load reads all values first and applies them at the end, since the face, frame and
    // window calls below work from the members.
    m_action.ExchangeChunk(0, &m_dataChunk);
    m_dataChunk.GetInt(FCNBT_KEY_LEFT, m_nLeft);
    m_dataChunk.GetInt(FCNBT_KEY_TOP, m_nTop);
    m_dataChunk.GetInt(FCNBT_KEY_WIDTH, m_nWidth);
    m_dataChunk.GetInt(FCNBT_KEY_HEIGHT, m_nHeight);
    m_dataChunk.GetInt(FCNBT_KEY_VISIBLE, m_bVisible);
    m_strFaceImage = m_dataChunk.GetString(FCNBT_KEY_FACE);
    m_strFocusImage = m_dataChunk.GetString(FCNBT_KEY_ROLLOVER);
    // Read through an int because the chunk holds signed values and the member is an unsigned
    // colour. If the read fails, the present colour stays.
    int background = static_cast<int>(m_crBkgColor);
    if (m_dataChunk.GetInt(FCNBT_KEY_BACKGROUND, background))
        m_crBkgColor = static_cast<COLORREF>(background);
    // Without stored values both words become 0, which means no hot key. The casts keep the low 16
    // bits: 0x10046 becomes 0x46, the key 'F'.
    int key = 0;
    int flags = 0;
    m_dataChunk.GetInt(FCNBT_KEY_HOTKEY, 0, key);
    m_dataChunk.GetInt(FCNBT_KEY_HOTKEY_FLAGS, 0, flags);
    m_wHotKey = static_cast<WORD>(key);
    m_wHotKeyFlags = static_cast<WORD>(flags);
    // The bytes are decoded into a copy of the present font and handed over through SetButtonFont;
    // a chunk without font bytes changes nothing.
    DWORD length = 0;
    const BYTE* bytes = nullptr;
    if (m_dataChunk.GetCharArray(FCNBT_KEY_FONT, length, bytes) && bytes) {
        CFontSpec font = m_font;
        font.FromBytes(bytes, length);
        SetButtonFont(font, FALSE);
    }
    // A stored size of 0 would leave nothing to see or press. Width and height are repaired
    // separately, so 0 by 30 becomes 100 by 30.
    if (m_nWidth == 0)
        m_nWidth = 100;
    if (m_nHeight == 0)
        m_nHeight = 100;
    m_strText = m_dataChunk.GetString(FCNBT_KEY_CAPTION);
    m_strToolTip = m_dataChunk.GetString(FCNBT_KEY_TOOLTIP);
    m_dataChunk.GetInt(FCNBT_KEY_BORDER, m_nBorder);
    // Must follow the size repair and the reading of the border, because it uses both to choose
    // the frame and the size of the faces.
    ApplyFaceStyle();
    SetColors(m_crBkgColor, CLR_NONE_COLOR, CLR_NONE_COLOR, CLR_NONE_COLOR);
    // 0xFFFFFFFF is a marker for the system's colours and not a paintable colour, so the system
    // colour is switched on after SetColors.
    if (m_crBkgColor == CLR_NONE_COLOR)
        UseSystemColors(TRUE, FALSE, FALSE, FALSE);
    SetWindowPos(HWND_TOP, m_nLeft, m_nTop, m_nWidth, m_nHeight, 0);
    SetWindowText(m_strText);
    UpdateToolTip();
}

// ModifyButtonStyle takes the bits to remove, then the bits to add. All frame bits go first, so
// changing the border from 2 to 3 removes 0x80 before 0x100 is set.
void CFunctionButton::ApplyFaceStyle()
{
    ModifyButtonStyle(kBorderBits, 0);
    const DWORD border = FunctionButtonBorderStyle(m_nBorder);
    if (m_strFaceImage.empty()) {
        ModifyButtonStyle(kFaceBits, border);
        return;
    }
    ModifyButtonStyle(0, kFaceBits | border);
    // The media bit is set or cleared on each pass, so replacing a video face with a picture also
    // ends the media face.
    if (IsVideoFileName(m_strFaceImage))
        ModifyButtonStyle(0, TBS_MEDIA_FACE);
    else
        ModifyButtonStyle(TBS_MEDIA_FACE, 0);
    // Each face is drawn through a picture of its own size, and no page is larger than the
    // screen: a button a course stored tens of thousands of pixels wide made the player set
    // gigabytes aside for a face no learner could see whole.
    const DisplayMetrics& screen = GetDisplayMetrics();
    // Each side is limited on its own, and the inner max keeps the limit at 1 or more. On a screen
    // 1920 wide, a button of 30000 by 40 loads a face of 1920 by 40, while the button keeps its
    // own size.
    LoadFaces(m_strFaceImage, m_strFocusImage, std::min(m_nWidth, std::max(screen.screenWidth, 1)),
              std::min(m_nHeight, std::max(screen.screenHeight, 1)));
}

// ---- showing

BOOL CFunctionButton::ShowButton(int command)
{
    // With kEditionFlag set, the command always reaches the window, so a button stored as not
    // visible can still be shown and edited.
    if (kEditionFlag) {
        m_nShowState = command;
        return ShowWindow(command);
    }
    // Returns before m_nShowState is written, so the state keeps its earlier value.
    if (m_bVisible == 0)
        return ShowWindow(SW_HIDE);
    // A repeated command is answered from the remembered state without touching the window: 0 for
    // hide, 1 for the two show commands. Other repeated commands go on to the window. A window
    // hidden directly through ShowWindow therefore stays hidden when SW_SHOW is repeated.
    if (command == m_nShowState) {
        if (m_nShowState == 0)
            return 0;
        if (m_nShowState == SW_SHOWNORMAL || m_nShowState == SW_SHOW)
            return 1;
    }
    m_nShowState = command;
    return ShowWindow(command);
}

// ---- running the action

void CFunctionButton::OnClicked() { m_action.Execute(); }

// The modifiers must be equal, not merely included: a key stored with 0 does not answer to Shift.
// A button without a hot key holds 0, so the caller has to turn key 0 away before asking.
BOOL CFunctionButton::MatchesHotKey(UINT key, UINT modifiers) const
{
    return (key & 0xFFFF) == m_wHotKey && (modifiers & 0xFFFF) == m_wHotKeyFlags ? TRUE : FALSE;
}

// May be called repeatedly: a nonzero m_nTimerId means the timer is already running, and without a
// window nothing is started.
void CFunctionButton::StartActionTimer()
{
    if (!kEditionFlag && m_nTimerId == 0 && IsWindow())
        m_nTimerId = SetTimer(kFunctionButtonActionTimer, 1000);
}

void CFunctionButton::OnTimer(UINT_PTR id)
{
    // The action may run a message loop, for example for a message box, and let another tick in.
    // That inner tick raises the depth to 2 and skips the action, so the action is never entered
    // from within itself. The base class still receives each tick.
    ++m_nTimerDepth;
    if (!kEditionFlag && m_nTimerDepth < 2 && m_nTimerId != 0 && id == m_nTimerId)
        m_action.OnTimer();
    --m_nTimerDepth;
    CTrackingButton::OnTimer(id);
}

void CFunctionButton::OnClose()
{
    if (m_nTimerId) {
        KillTimer(m_nTimerId);
        // Zeroing the id lets StartActionTimer set a timer again.
        m_nTimerId = 0;
    }
    CTrackingButton::OnClose();
}

// The notification's parameters are not read; it is just the moment to let the action look at its
// own state.
void CFunctionButton::OnMciNotify(WPARAM, LPARAM) { m_action.CheckFinished(); }

// Each message makes sure the timer runs, even one with no data. A dwData of 0 also resets and
// stops the action; other codes leave it alone.
LRESULT CFunctionButton::OnCopyData(platform::Window*, const COPYDATASTRUCT* data)
{
    StartActionTimer();
    if (data && data->dwData == 0) {
        m_action.ResetTimer();
        m_action.Stop();
        if (IsWindow()) {
            // With kEditionFlag set the button comes back into view. Otherwise one stored as not
            // visible is hidden again, and a visible one keeps its present state.
            if (kEditionFlag)
                ShowButton(SW_SHOW);
            else if (m_bVisible == 0)
                ShowButton(SW_HIDE);
        }
    }
    return 0;
}

LRESULT CFunctionButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COPYDATA:
        return OnCopyData(platform::Window::FromHandle(reinterpret_cast<HWND>(wParam)),
                          reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case platform::MM_MCINOTIFY:
        // Posted by the action's media window, or by the media face.
        OnMciNotify(wParam, lParam);
        return 0;
    default:
        return CTrackingButton::WindowProc(message, wParam, lParam);
    }
}

// ---- caption, tool tip and the page's questions

void CFunctionButton::UpdateToolTip()
{
    m_strFunction = m_action.GetFunctionName();
    EnsureToolTip();
    // Both texts are passed by address. The function name is kept in a member rather than a local
    // so that its address outlives this call.
    SetToolTipText(&m_strToolTip, &m_strFunction, TRUE);
}

// These texts are separate from the button's own caption: the window text stays unchanged, and
// codes other than the four page turns get "O&K".
void CFunctionButton::SetNavCaption()
{
    const char* text = "O&K";
    switch (m_action.m_nCode) {
    case 256: text = "&First"; break;
    case 257: text = "&PREV"; break;
    case 258: text = "&NEXT"; break;
    case 259: text = "&LAST"; break;
    default: break;
    }
    SetNavCaptionText(text);
}

// The chunk is not written here; the new caption reaches it with the next store.
void CFunctionButton::SetCaption(const std::string& caption)
{
    m_strText = caption;
    if (IsWindow())
        SetWindowText(caption);
}

SIZE CFunctionButton::GetSize() const
{
    if (IsWindow()) {
        const RECT r = GetWindowRectInParent();
        return SIZE{r.right - r.left, r.bottom - r.top};
    }
    return SIZE{m_nWidth, m_nHeight};
}

std::vector<std::string> CFunctionButton::GetMediaFilesToCheck() const
{
    // Entries may be empty, since the face names are added whether or not they are set. External
    // media is left out of the list.
    std::vector<std::string> files{m_strFaceImage, m_strFocusImage};
    if (!m_action.m_bMediaExternal)
        files.push_back(m_action.m_strMediaName);
    return files;
}

void CFunctionButton::RelinkAnswerActions(const std::string& oldId, const std::string& newId)
{
    if (m_action.m_nCode == kLinkToAnswer && m_action.m_strLinkQuestionId == oldId)
        m_action.m_strLinkQuestionId = newId;
}

// ---- authoring

int CFunctionButton::EditProperties(int first, int second)
{
    // The action's dialog works on copies in m_edit and on this local font, which are taken over
    // below unless the result is IDCANCEL. The colour and the hot key words are passed by address
    // instead.
    CFontSpec font = m_font;
    CAction::ButtonEdit& edit = m_action.m_edit;
    edit.nWidth = m_nWidth;
    edit.nHeight = m_nHeight;
    // Cleared first, so that a 1 left by an earlier edit cannot resize the window this time.
    edit.bSizeChanged = 0;
    edit.nBorder = m_nBorder;
    edit.bVisible = m_bVisible;
    edit.strFaceImage = m_strFaceImage;
    edit.strFocusImage = m_strFocusImage;
    edit.strCaption = m_strText;
    edit.strToolTip = m_strToolTip;
    m_action.m_pContainer = m_pPmtFile;
    const int result = m_action.EditSettings(0, second, first, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, &font, &m_crBkgColor,
                                             &m_wHotKey, &m_wHotKeyFlags, 0);
    if (result != IDCANCEL) {
        m_nWidth = edit.nWidth;
        m_nHeight = edit.nHeight;
        m_nBorder = edit.nBorder;
        m_bVisible = edit.bVisible;
        m_strFaceImage = edit.strFaceImage;
        m_strFocusImage = edit.strFocusImage;
        m_strText = edit.strCaption;
        m_strToolTip = edit.strToolTip;
        SetColors(m_crBkgColor, m_font.m_crColor, CLR_NONE_COLOR, CLR_NONE_COLOR);
        SetButtonFont(font, FALSE);
        if (IsWindow()) {
            SetWindowText(m_strText);
            // The resize has to come before the store below. UpdateDataChunk(1) reads the size
            // from the window and would otherwise overwrite the new width and height with the old
            // ones.
            if (edit.bSizeChanged == 1)
                SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER);
        }
        // The extended-key bit never comes with a key press, so it is never kept.
        m_wHotKeyFlags = static_cast<WORD>(m_wHotKeyFlags & ~8u);
        UpdateDataChunk(1);
        if (IsWindow())
            ApplyFaceStyle();
        UpdateToolTip();
    }
    InvalidateAll();
    return result;
}

int CFunctionButton::SelectMedia()
{
    const int kind = m_action.GetMediaKind();
    switch (kind) {
    case 1: case 2: case 3: {
        // Indexed by kind minus 1, so the order must follow the media kinds: an audio action has
        // kind 2 and takes entry 1, the sounds.
        static constexpr int kChooserKinds[] = {platform::kMediaFilterPictures, platform::kMediaFilterSounds,
                                                platform::kMediaFilterVideos};
        platform::MediaChooserRequest request;
        request.parent = this;
        request.filterSets = kChooserKinds[kind - 1];
        request.initialPath = m_action.m_strMediaName;
        request.noFileFlag = 1;
        const platform::MediaChooserAnswer answer = platform::GetChooserService().ChooseMediaFile(request);
        // IDOK is tested before the flag, so a chosen path wins. Clearing also returns IDOK,
        // because the media name has changed.
        if (answer.result == IDOK) {
            m_action.m_strMediaName = answer.path;
            return IDOK;
        }
        // "Clear" leaves the chooser with its no-file flag: the button then plays nothing.
        if (answer.noFileFlag == 1) {
            m_action.m_strMediaName.clear();
            return IDOK;
        }
        return IDCANCEL;
    }
    case 4:
        MLMessageBox(151001, "CFunctionButton::SelectMedia - Application - Not Supported.", MB_ICONERROR);
        return IDCANCEL;
    case 5:
        MLMessageBox(151002, "CFunctionButton::SelectMedia - Document - Not Supported.", MB_ICONERROR);
        return IDCANCEL;
    default:
        return IDCANCEL;
    }
}

void CFunctionButton::WriteHotKeyScript(CFile* file, const std::string& functionName, int value) const
{
    if (m_wHotKey != 0) {
        unsigned code = m_wHotKey;
        // Flag 1 is Shift. Without it a letter is written as its lower-case code: 'G' is 71 and
        // becomes 103. Digits and other keys keep their code.
        if (!(m_wHotKeyFlags & 1) && code >= 'A' && code <= 'Z')
            code += 32;
        CTextLine line;
        // The line writer ends the line.
        line.SetText(" AddHotKey(\"" + std::to_string(code) + "\", \"" + functionName + "();\");");
        line.WriteLine(file);
    }
    // The action is asked to write its function even when the button has no hot key.
    m_action.WriteHtmlFunction(file, functionName, value, std::string());
}

void CFunctionButton::WritePreloadScript(CFile* file, const std::string& name) const
{
    // Preloading serves the swap between two pictures, so with either one missing nothing is
    // written.
    if (m_strFaceImage.empty() || m_strFocusImage.empty() || !file)
        return;
    // The helpers change their argument in place, hence the copies; the stored names keep their
    // directories.
    std::string face = m_strFaceImage;
    std::string rollover = m_strFocusImage;
    StripDirectory(face);
    StripDirectory(rollover);
    MakeHtmlName(face);
    MakeHtmlName(rollover);
    // F is the rollover (focus) picture, U the normal face. Where names keep every character
    // they have, a quote or "</" could end the string or the script.
    CTextLine line;
    line.SetText("  " + name + "F=new Image(); " + name + "F.src='" + EscapeScriptText(rollover) + "';").WriteLine(file);
    line.SetText("  " + name + "U=new Image(); " + name + "U.src='" + EscapeScriptText(face) + "';").WriteLine(file);
    line.SetText("").WriteLine(file);
}

void CFunctionButton::EditPlacement()
{
    if (!IsWindow() || !m_pPageView)
        return;
    RECT rect = GetWindowRectInParent();
    if (m_pPageView->EditObjectPlacement(&rect)) {
        // Moves the window alone. The members and the chunk follow at the next store, which reads
        // the window's rectangle.
        MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
        InvalidateAll();
    }
}

void CFunctionButton::ShowChunk()
{
    // Stores first, so the list shows the button as it is now and not as it was last saved.
    UpdateDataChunk(1);
    m_dataChunk.ShowChunkList();
}
