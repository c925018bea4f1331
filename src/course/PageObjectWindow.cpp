/*
 * Hosts one page object in a child window of the view and carries its data between chunk and
 * screen. Create makes the window and then the object; SetObjectChunk hands over stored data,
 * UpdateDataChunk(0) applies it, and UpdateDataChunk(1) collects the current state before
 * WriteChunk stores it. m_pObjectChunk points at the object's own chunk or, when no object could
 * be made, at a kept copy. Moves, painting, mouse input and timers pass through the host, which
 * forwards them to the object, the tracker or the effect as the type requires.
 */
#include "course/PageObjectWindow.h"

#include "course/Edition.h"
#include "course/PageView.h"
#include "platform/Canvas.h"
#include "platform/File.h"
#include "platform/PopupMenu.h"
#include "storage/DataChunk.h"
#include "storage/MessageBox.h"

namespace {

// The style bit every host window carries beside WS_CHILD and WS_CLIPSIBLINGS.
constexpr DWORD kHostStyleBit = 0x100;

// Sizes a host keeps within: a damaged chunk must not place an object off the page or make it
// vanish.
constexpr int kMinSize = 25;
constexpr int kMaxSize = 1280;
constexpr int kOversizeReplacement = 400;
constexpr int kNegativeSizeReplacement = 200;
constexpr int kMaxPosition = 2048;
constexpr int kPositionReplacement = 10;

// The text box's frame: its editor sits 3 pixels inside the host on every side.
constexpr int kTextFrame = 3;

// The one entry of the pop-up menu a master page's object shows.
constexpr UINT kMasterElementNotice = 34130;

// The order of the tests matters: a negative size becomes 200 before the minimum is applied. So -5
// gives 200, 0 and 10 give 25, 1280 stays, and 2000 gives 400 rather than the maximum.
int ClampSize(int size)
{
    if (size < 0)
        size = kNegativeSizeReplacement;
    if (size < kMinSize)
        size = kMinSize;
    if (size > kMaxSize)
        size = kOversizeReplacement;
    return size;
}

int ClampPosition(int position)
{
    // Both ends fall back to the same value: 2048 stays, while -1 and 2049 become 10.
    return position < 0 || position > kMaxPosition ? kPositionReplacement : position;
}

}  // namespace

// The effect is used without a null test throughout the class, so CreatePageObjectEffect must
// return an object.
CPageObjectWindow::CPageObjectWindow() : m_pEffect(CreatePageObjectEffect()) {}

CPageObjectWindow::~CPageObjectWindow()
{
    // The object goes before its host window, and the view is told to forget it while its pointer
    // is still valid.
    DeleteObject();
    DestroyWindow();
}

// Returns FALSE only when the window itself fails. An unknown type or a failed object still leaves
// a working host, which is what lets SetObjectChunk keep the data of a kind that cannot be made
// here.
BOOL CPageObjectWindow::Create(DWORD style, const RECT& rect, platform::Window* parent, UINT id)
{
    style |= WS_CHILD | WS_CLIPSIBLINGS | kHostStyleBit;
    // While a master page loads, its hosts are locked: OnLButtonDown ignores them and
    // OnContextMenu shows the notice instead.
    if (g_bLoadingMasterPage == 1) {
        m_bEditable = 0;
        m_bMasterElement = 1;
    }
    // The window must exist first, because the browser timer and the hosted object are both
    // attached to it.
    if (!platform::Window::Create(parent, rect, style, id))
        return FALSE;
    AttachHostWindow(this, rect);
    if (m_pView)
        SetSelectionTracker(m_pView->GetSelectionTracker());

    const PageObjectTypeInfo* info = FindPageObjectType(m_nType);
    if (!info) {
        MLMessageBox(104001, "Undefined Question Type", MB_ICONSTOP);
    } else {
        // Used as a flag, not a real handle: OnPaint draws the object icon when it is set.
        if (IsWindowObjectType(m_nType))
            m_hIcon = 1;
        if (m_nType == PAGE_OBJECT_WEB_BROWSER)
            m_nBrowserTimer = SetTimer(kBrowserTimerId, 500);
        if (const HostedObjectCreator* creator = FindHostedObjectCreator(m_nType)) {
            std::unique_ptr<CHostedObject> object = (*creator)(*this);
            // An object whose Create fails is destroyed at the end of this block, so a non-null
            // m_pObject means its creation succeeded.
            if (object && object->Create(*this, rect))
                m_pObject = std::move(object);
        }
        if (m_pObject && m_nType == PAGE_OBJECT_WEB_WIDGET)
            SetToolTip(m_pObject->GetDescription(), TRUE);
    }
    m_pEffect->SetOwner(this);
    return TRUE;
}

void CPageObjectWindow::DeleteObject()
{
    // The view may hold this pointer, for instance as its active editor, so it must let go before
    // the object is destroyed.
    if (m_pObject && m_pView)
        m_pView->ForgetHostedObject(m_pObject.get());
    m_pObject.reset();
    // Without a kept copy the chunk belonged to the object just destroyed, and the pointer would
    // dangle.
    if (m_pObjectChunk && !m_pKeptChunk)
        m_pObjectChunk = nullptr;
}

// Only stores the data. UpdateDataChunk(0) has to follow before the object and the host act on it.
void CPageObjectWindow::SetObjectChunk(const CDataChunk& chunk)
{
    if (m_pObject) {
        // The content is copied into the object's own chunk, so the object and the host go on
        // sharing one.
        if (CDataChunk* own = m_pObject->GetDataChunk()) {
            *own = chunk;
            m_pObjectChunk = own;
        }
        return;
    }
    // No object of this kind can be made here: keep its data as it came, so that a save writes
    // it back unchanged.
    m_pKeptChunk = std::make_unique<CDataChunk>(chunk);
    m_pObjectChunk = m_pKeptChunk.get();
}

// Makes the editor of a text box late, once its stored rectangle is known. The caller must have
// checked m_pObject; on failure the object is dropped, so the caller has to test it again
// afterwards.
void CPageObjectWindow::CreateTextBoxWindow()
{
    CDataChunk* chunk = m_pObject->GetDataChunk();
    if (chunk) {
        // The key numbers double as indexes into m_rect, which holds left, top, width and height,
        // not four edges.
        for (int key = HOST_KEY_LEFT; key <= HOST_KEY_HEIGHT; ++key)
            chunk->GetInt(key, m_rect[key]);
    }
    // The editor keeps the place it is made at, so a damaged rectangle is held within the
    // page's limits here, as the common keys are.
    m_rect[0] = ClampPosition(m_rect[0]);
    m_rect[1] = ClampPosition(m_rect[1]);
    m_rect[2] = ClampSize(m_rect[2]);
    m_rect[3] = ClampSize(m_rect[3]);
    // A stored box at 100, 50 of 220 x 140 puts the host at 103, 53 with 214 x 134, and the editor
    // fills it from 0, 0. The base class call keeps the host's own MoveWindow from refitting an
    // object that has no window yet.
    platform::Window::MoveWindow(m_rect[0] + kTextFrame, m_rect[1] + kTextFrame,
                                 m_rect[2] - 2 * kTextFrame, m_rect[3] - 2 * kTextFrame, TRUE);
    RECT inside{0, 0, m_rect[2] - 2 * kTextFrame, m_rect[3] - 2 * kTextFrame};
    if (!m_pObject->CreateDeferredWindow(*this, inside)) {
        m_pObject.reset();
        m_pObjectChunk = nullptr;
        MLMessageBox(168003, "Editor Creation Failed.", MB_ICONSTOP);
    }
}

// Direction 1 writes into the chunk and 0 reads from it. The object exchanges its own settings
// before the host handles the keys common to all types.
void CPageObjectWindow::UpdateDataChunk(int direction)
{
    // The effect goes first because ReadCommonKeys may show the window, which asks the effect, and
    // starts the effect at its end.
    if (m_pObjectChunk)
        m_pEffect->ExchangeChunk(*m_pObjectChunk, direction);

    if (m_pObject) {
        if (m_nType == PAGE_OBJECT_TEXT_BOX && !m_pObject->HasWindow() && IsWindow())
            CreateTextBoxWindow();
    }
    // Tested again because CreateTextBoxWindow drops the object when its editor cannot be made.
    if (m_pObject) {
        m_pObject->UpdateDataChunk(direction);
        if (direction == 0)
            m_pObject->AfterRead();
        // The description may have changed with the settings just exchanged, so the tooltip set in
        // Create is renewed.
        if (m_nType == PAGE_OBJECT_WEB_WIDGET)
            SetToolTip(m_pObject->GetDescription(), TRUE);
        // Fetched again after the exchange, so the host follows the chunk the object has now.
        m_pObjectChunk = m_pObject->GetDataChunk();
    } else {
        m_pObjectChunk = m_pKeptChunk.get();
    }
    if (!m_pObjectChunk)
        return;

    if (direction == 1) {
        // A kept chunk goes back exactly as it came.
        if (m_pObject)
            WriteCommonKeys(*m_pObjectChunk);
        return;
    }
    ReadCommonKeys(*m_pObjectChunk);
}

// A live window overrides the remembered rectangle and transparency; without one, the values last
// held are written.
void CPageObjectWindow::WriteCommonKeys(CDataChunk& chunk)
{
    if (IsWindow()) {
        RECT r = GetWindowRectInParent();
        // A text box's host was moved inside its frame when its editor was made; the frame is
        // what is stored, or every save and load would move the box and shrink it.
        if (m_nType == PAGE_OBJECT_TEXT_BOX && m_pObject && m_pObject->HasWindow())
            r = RECT{r.left - kTextFrame, r.top - kTextFrame, r.right + kTextFrame, r.bottom + kTextFrame};
        // With the frame added back, a text box host spanning 103, 53 to 317, 187 is stored as
        // 100, 50 with 220 x 140, the same numbers it was read from.
        m_rect[0] = r.left;
        m_rect[1] = r.top;
        m_rect[2] = r.right - r.left;
        m_rect[3] = r.bottom - r.top;
        m_bTransparent = IsTransparent() ? 1 : 0;
    }
    for (int key = HOST_KEY_LEFT; key <= HOST_KEY_HEIGHT; ++key)
        chunk.SetInt(key, m_rect[key]);
    chunk.SetInt(HOST_KEY_TRANSPARENT, m_bTransparent);
    chunk.SetInt(HOST_KEY_BORDER, m_nBorder);
    chunk.SetInt(HOST_KEY_TEXT_FRAME_ADJUSTED, m_bTextFrameAdjusted);
    // The page id and GUID are only written here; ReadCommonKeys does not take them back.
    chunk.SetInt(HOST_KEY_PAGE_ID, m_nPageId);
    int32_t parts[4];
    // The GUID is stored as four 32-bit integers, and the order of the parts must match the order
    // of the keys.
    m_pageGuid.GetParts(&parts[0], &parts[1], &parts[2], &parts[3]);
    chunk.SetInt(HOST_KEY_GUID_1, parts[0]);
    chunk.SetInt(HOST_KEY_GUID_2, parts[1]);
    chunk.SetInt(HOST_KEY_GUID_3, parts[2]);
    chunk.SetInt(HOST_KEY_GUID_4, parts[3]);
}

void CPageObjectWindow::ReadCommonKeys(CDataChunk& chunk)
{
    for (int key = HOST_KEY_LEFT; key <= HOST_KEY_HEIGHT; ++key)
        chunk.GetInt(key, m_rect[key]);
    chunk.GetInt(HOST_KEY_TRANSPARENT, m_bTransparent);
    chunk.GetInt(HOST_KEY_BORDER, m_nBorder);
    chunk.GetInt(HOST_KEY_TEXT_FRAME_ADJUSTED, m_bTextFrameAdjusted);

    // Each value is repaired on its own, so a damaged size of 5000 x -1 becomes 400 x 200 while a
    // good position is kept.
    m_rect[2] = ClampSize(m_rect[2]);
    m_rect[3] = ClampSize(m_rect[3]);
    m_rect[0] = ClampPosition(m_rect[0]);
    m_rect[1] = ClampPosition(m_rect[1]);

    // Text boxes saved before the frame existed grow once by the frame on every side.
    if (m_nType == PAGE_OBJECT_TEXT_BOX && m_bTextFrameAdjusted == 0) {
        // A box at 100, 100 of 200 x 50 becomes 97, 97 of 206 x 56. This follows the clamping, so
        // a left edge of 0 may end at -3.
        m_rect[0] -= kTextFrame;
        m_rect[1] -= kTextFrame;
        m_rect[2] += 2 * kTextFrame;
        m_rect[3] += 2 * kTextFrame;
        // The next save stores this mark, so a later load does not grow the box again.
        m_bTextFrameAdjusted = 1;
    }

    // Every host but a text box is drawn transparent whatever its chunk says.
    SetTransparent(1, m_nBorder);

    // Brings the host to the top without moving or sizing it, so of several hosts the one read
    // last lies uppermost.
    platform::Window::SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // The tracker works in the host's own coordinates, so its rectangle starts at 0, 0. OnPaint
    // draws the border along it.
    m_tracker.m_rect = RECT{0, 0, m_rect[2], m_rect[3]};
    // A text box sits where its editor put it; an empty one stands at its stored place.
    if (m_nType != PAGE_OBJECT_TEXT_BOX || !m_pObject)
        platform::Window::MoveWindow(m_rect[0], m_rect[1], m_rect[2], m_rect[3], TRUE);
    FitObject();
    // Started last, when the window and its content have their final place.
    m_pEffect->Start();
}

// Places the content after a read. Window objects fill the host; questions and the score display
// keep a margin of 10, so a 200 x 100 host gives them 10, 10 to 190, 90. A text box is not
// touched.
void CPageObjectWindow::FitObject()
{
    if (!m_pObject)
        return;
    if (IsWindowObjectType(m_nType)) {
        if (m_pObject->HasWindow())
            m_pObject->MoveObject(RECT{0, 0, m_rect[2], m_rect[3]});
    } else if (HasQuestionInterface(m_nType)) {
        m_pObject->MoveObject(RECT{10, 10, m_rect[2] - 10, m_rect[3] - 10});
    }
}

BOOL CPageObjectWindow::WriteChunk(CFile& file)
{
    // Writes the chunk as it stands, so UpdateDataChunk(1) must run first for current changes to
    // be saved. Without a chunk nothing is written and the result is FALSE.
    return m_pObjectChunk ? m_pObjectChunk->Write(file) : FALSE;
}

BOOL CPageObjectWindow::WriteChunkChecked(CFile& file)
{
    return m_pObjectChunk ? m_pObjectChunk->WriteChecked(file) : FALSE;
}

// The question interface. Only questions and the score display speak it.

std::string CPageObjectWindow::GetObjectId() const
{
    // Other types and empty hosts answer with an empty or zero value throughout this group, so a
    // caller can ask any host without checking its type.
    return m_pObject && HasQuestionInterface(m_nType) ? m_pObject->GetObjectId() : std::string();
}

std::string CPageObjectWindow::GetObjectName() const
{
    return m_pObject && HasQuestionInterface(m_nType) ? m_pObject->GetObjectName()
                                                       : std::string();
}

int CPageObjectWindow::GetAnswerCount() const
{
    return m_pObject && HasQuestionInterface(m_nType) ? m_pObject->GetAnswerCount() : 0;
}

std::string CPageObjectWindow::GetAnswerLabel(int answer, int selector) const
{
    return m_pObject && HasQuestionInterface(m_nType) ? m_pObject->GetAnswerLabel(answer, selector)
                                                       : std::string();
}

std::string CPageObjectWindow::GetAnswerScriptCall(const std::string& question,
                                                   const std::string& answer) const
{
    return m_pObject && HasQuestionInterface(m_nType)
               ? m_pObject->GetAnswerScriptCall(question, answer)
               : std::string();
}

void CPageObjectWindow::SelectAnswer(const std::string& answer)
{
    if (m_pObject && HasQuestionInterface(m_nType))
        m_pObject->SelectAnswer(answer);
}

BOOL CPageObjectWindow::IsHidden() const
{
    // Open to objects of every type, unlike the calls around it.
    return m_pObject ? m_pObject->IsHidden() : FALSE;
}

BOOL CPageObjectWindow::IsQuestion() const
{
    // The object decides, not the type number alone: only one that can be reset counts as a
    // question.
    return m_pObject && HasQuestionInterface(m_nType) ? m_pObject->CanReset() : FALSE;
}

int CPageObjectWindow::CheckMediaSize()
{
    return m_pObject && HasQuestionInterface(m_nType) ? m_pObject->CheckMediaSize() : 0;
}

void CPageObjectWindow::ResetQuestion()
{
    // The narrower type test leaves the score display out, although it speaks the question
    // interface.
    if (m_pObject && IsQuestionType(m_nType))
        m_pObject->ResetQuestion();
}

void CPageObjectWindow::ConvertLegacyJumps()
{
    if (m_pObject && IsQuestionType(m_nType))
        m_pObject->ConvertLegacyJumps();
}

void CPageObjectWindow::RenewQuestionIds(int copy, int argument)
{
    if (!m_pObject || !HasQuestionInterface(m_nType))
        return;
    m_pObject->RenewIds(argument);
    // Runs after RenewIds, so the id read here is the new one; handing it back makes the object's
    // own setter act on it.
    if (copy == 1)
        m_pObject->SetObjectId(m_pObject->GetObjectId());
}

// Appearance and placement.

BOOL CPageObjectWindow::IsTransparent() const
{
    // Read from the live window style, not from m_bTransparent, which holds the value stored in
    // the chunk.
    return (GetExStyle() & WS_EX_TRANSPARENT) != 0 ? TRUE : FALSE;
}

// Hiding and showing again makes a changed style or border visible. Both calls go through the
// host's ShowWindow, so a host the effect holds back is not revealed.
void CPageObjectWindow::Reshow()
{
    ShowWindow(SW_HIDE);
    ShowWindow(SW_SHOW);
}

// The border is remembered even without a window, while the style needs one. Values of on other
// than 0 and 1 leave the style as it is.
void CPageObjectWindow::SetTransparent(int on, int border)
{
    if (m_nType == PAGE_OBJECT_TEXT_BOX)
        return;
    if (border != m_nBorder) {
        m_nBorder = border;
        Reshow();
    }
    if (!IsWindow())
        return;
    if (on == 0 && IsTransparent()) {
        ModifyStyleEx(WS_EX_TRANSPARENT, 0);
        Reshow();
    } else if (on == 1 && !IsTransparent()) {
        ModifyStyleEx(0, WS_EX_TRANSPARENT);
        Reshow();
    }
}

BOOL CPageObjectWindow::ShowWindow(int command)
{
    // Unless the effect lets the object show at the start, both show and hide commands are dropped
    // and 1 is returned, which then says nothing about the earlier visibility.
    if (m_pEffect->IsShownAtStart() == 1)
        return platform::Window::ShowWindow(command);
    return 1;
}

void CPageObjectWindow::MoveWindow(int x, int y, int cx, int cy, BOOL repaint)
{
    // The old size has to be taken before the move, as it decides whether the content is refitted.
    // A pure move needs no refit, since child windows travel with their parent.
    RECT before = GetWindowRectInParent();
    platform::Window::MoveWindow(x, y, cx, cy, repaint);
    m_tracker.m_rect = RECT{0, 0, cx, cy};
    if (before.right - before.left != cx || before.bottom - before.top != cy)
        MoveObject(RECT{x, y, x + cx, y + cy}, 0);
}

void CPageObjectWindow::MoveWindow(const RECT& rect, BOOL repaint)
{
    MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

void CPageObjectWindow::MoveWindowIfChanged(const RECT& rect, BOOL repaint)
{
    // An unchanged rectangle must not mark the course as modified, which the MoveObject call below
    // does with its 1.
    if (GetWindowRectInParent() == rect)
        return;
    platform::Window::MoveWindow(rect, repaint);
    m_tracker.m_rect = RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    MoveObject(rect, 1);
}

BOOL CPageObjectWindow::SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    RECT before = GetWindowRectInParent();
    BOOL result = platform::Window::SetWindowPos(insertAfter, x, y, cx, cy, flags);
    // With SWP_NOSIZE, cx and cy mean nothing, and taking them over would collapse the tracker
    // rectangle.
    if ((flags & SWP_NOSIZE) == 0) {
        m_tracker.m_rect = RECT{0, 0, cx, cy};
        if (before.right - before.left != cx || before.bottom - before.top != cy)
            MoveObject(GetWindowRectInParent(), 0);
    }
    return result;
}

// Refits the content after a size change; only the width and height of rect count. A 200 x 100
// host gives the inside 11, 11 to 190, 90. A text box falls into neither branch and keeps its
// editor's place.
void CPageObjectWindow::MoveObject(const RECT& rect, int modified)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const RECT inside{11, 11, width - 10, height - 10};
    if (m_pObject) {
        if (IsWindowObjectType(m_nType)) {
            if (m_pObject->HasWindow())
                m_pObject->MoveObject(inside);
        } else if (HasQuestionInterface(m_nType)) {
            m_pObject->MoveObject(inside);
        }
    }
    if (modified == 1 && m_pView)
        m_pView->SetModifiedFlag(1);
    Invalidate(TRUE);
}

void CPageObjectWindow::Invalidate(BOOL erase)
{
    // A transparent host does not paint its background, so the parent has to repaint what shows
    // through it.
    if (platform::Window* parent = GetParent())
        parent->Invalidate(erase);
    platform::Window::Invalidate(erase);
}

// Marks the host and posts the command instead of deleting at once, so the host is not destroyed
// while one of its own methods is still running. Without a view only the mark is set.
void CPageObjectWindow::PostDelete()
{
    m_bSelected = 1;
    if (m_pView && m_pView->GetWindow())
        m_pView->GetWindow()->PostMessage(WM_COMMAND, kDeleteObjectCommand,
                                          static_cast<LPARAM>(SerialFromHandle(GetSafeHwnd())));
}

void CPageObjectWindow::EditPositionAndSize()
{
    if (!m_pView)
        return;
    // The view edits this copy, so a cancelled dialog leaves the host where it was.
    RECT rect = GetWindowRectInParent();
    if (m_pView->EditObjectPlacement(&rect)) {
        MoveWindow(rect, TRUE);
        // A move without a size change does not reach MoveObject and its repaint, so one is asked
        // for here.
        Invalidate(TRUE);
    }
}

// Tooltips.

void CPageObjectWindow::SetToolTip(const std::string& text, BOOL activate)
{
    // Creation comes first because ActivateToolTip shows the text only once m_bToolTipCreated is
    // set.
    CreateToolTip();
    m_strToolTip = text;
    ActivateToolTip(activate);
}

void CPageObjectWindow::SetToolTipResource(UINT id, BOOL activate)
{
    std::string text = MLGetString(id, "");
    // A missing string leaves the present tooltip in place.
    if (!text.empty())
        SetToolTip(text, activate);
}

void CPageObjectWindow::ActivateToolTip(BOOL activate)
{
    m_bToolTipActive = activate;
    // Switching off sends an empty text but keeps m_strToolTip, so switching on again brings the
    // old text back.
    if (IsWindow())
        SetToolTipText(activate && m_bToolTipCreated ? m_strToolTip : std::string());
}

// Export writers.

void CPageObjectWindow::WriteHtmlTop(CFile& file)
{
    // Only a web widget writes at the top, in the head and on unload; the onLoad text is open to
    // other kinds too.
    if (m_pObject && m_nType == PAGE_OBJECT_WEB_WIDGET)
        m_pObject->WriteHtmlTop(file);
}

void CPageObjectWindow::WriteHtmlHead(CFile& file)
{
    if (m_pObject && m_nType == PAGE_OBJECT_WEB_WIDGET)
        m_pObject->WriteHtmlHead(file);
}

void CPageObjectWindow::WriteHtmlOnLoad(CFile& file)
{
    // The widget, the text box's start call and a question's disable script are each the
    // object's own onLoad text.
    if (m_pObject)
        m_pObject->WriteHtmlOnLoad(file);
}

void CPageObjectWindow::WriteHtmlOnUnload(CFile& file)
{
    if (m_pObject && m_nType == PAGE_OBJECT_WEB_WIDGET)
        m_pObject->WriteHtmlOnUnload(file);
}

void CPageObjectWindow::ExportFiles(const std::string& folder)
{
    if (m_pObject && (m_nType == PAGE_OBJECT_STREAMING_MEDIA || m_nType == PAGE_OBJECT_WEB_WIDGET))
        m_pObject->ExportFiles(folder);
}

// Messages.

LRESULT CPageObjectWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A browser whose control was lost makes it again when asked with data id 0 (the copy data's
    // own word: wParam names only the sender).
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (data && data->dwData == 0 && m_nType == PAGE_OBJECT_WEB_BROWSER && m_pObject) {
            // The rectangle is only a starting size; the control is fitted to the whole client
            // area next, then shown, and AfterRead runs last, when its window is in place.
            if (m_pObject->Create(*this, RECT{20, 20, 300, 100})) {
                RECT client = GetClientRect();
                m_pObject->MoveObject(client);
                m_pObject->ShowChildren(SW_SHOW);
                m_pObject->AfterRead();
            }
        }
        // The message ends here even when nothing was remade, so the base class does not see it.
        return 0;
    }
    return platform::Window::WindowProc(message, wParam, lParam);
}

void CPageObjectWindow::OnPaint(platform::Canvas& canvas)
{
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF white = RGB(255, 255, 255);
    // A text box's editor covers its host and draws its own background, or none when the box
    // is transparent: the host under it must not paint over the page.
    if (!IsTransparent() && m_nType != PAGE_OBJECT_TEXT_BOX)
        canvas.FillSolidRect(GetClientRect(), white);

    const RECT& r = m_tracker.m_rect;
    // Style 1 looks sunken, with black at the top and left and white at the right and bottom;
    // style 2 looks raised, with the light edges at the top and left.
    if (m_nBorder == 1) {
        canvas.FillSolidRect(RECT{r.left, r.top, r.right, r.top + 1}, black);
        canvas.FillSolidRect(RECT{r.left, r.top, r.left + 1, r.bottom}, black);
        canvas.FillSolidRect(RECT{r.right - 1, r.top, r.right, r.bottom}, white);
        canvas.FillSolidRect(RECT{r.left, r.bottom - 1, r.right, r.bottom}, white);
    } else if (m_nBorder == 2) {
        canvas.Draw3dRect(r, RGB(255, 255, 255), RGB(128, 128, 128));
    }

    int y = 10;
    if (m_hIcon) {
        // The object icon: a small framed window with a title bar.
        canvas.FillSolidRect(RECT{20, 10, 52, 42}, RGB(192, 192, 192));
        canvas.FillSolidRect(RECT{20, 10, 52, 16}, RGB(0, 0, 128));
        canvas.Draw3dRect(RECT{20, 10, 52, 42}, white, RGB(128, 128, 128));
        // The icon ends at 42, so the text starts at 45 instead of 10.
        y += 35;
    }
    // Shown in place of a browser that has no window. With the icon above them, the three lines
    // stand at 45, 60 and 75.
    if (m_nType == PAGE_OBJECT_WEB_BROWSER && (!m_pObject || !m_pObject->HasWindow())) {
        canvas.TextOut(20, y, MLGetString(284014, "Web Browser Control"));
        canvas.TextOut(20, y + 15, MLGetString(284045, "This computer does not have the Microsoft"));
        canvas.TextOut(20, y + 30, MLGetString(284047, "Web Browser control installed on it."));
    }    // A selected object's frame (the selection sets the style; 0 draws nothing).
    // Drawn last so that the frame lies over the border and the icon.
    if (m_tracker.m_nStyle != 0)
        m_tracker.Draw(canvas);
}

void CPageObjectWindow::OnLButtonDown(UINT flags, POINT point)
{
    if (m_bEditable == 0)
        return;
    // The author's selecting and moving of objects is behind the edition flag.
    if (m_pView && m_pView->GetWindow())
        m_pView->GetWindow()->SetFocus();
    if (m_nType == PAGE_OBJECT_TEXT_BOX && m_pObject && m_pView)
        m_pView->SetActiveEditor(m_pObject.get());
    // The base class handles the click last, after the focus and the active editor are settled.
    CTrackedObject::OnLButtonDown(flags, point);
}

void CPageObjectWindow::OnContextMenu(platform::Window*, POINT screenPoint)
{
    if (m_bMasterElement != 1)
        return;
    platform::GetPopupMenuService().TrackPopupMenu(
        {{kMasterElementNotice, "This is a Master Page Element, and cannot be edited here"}}, screenPoint);
}

void CPageObjectWindow::OnMouseMove(UINT flags, POINT point)
{
    if (!m_bTracking) {
        // One request reports a single leave, so it is made once per visit and not on every move.
        // OnMouseLeave clears the flag, and the next entry asks again.
        TrackMouseEvent(TME_LEAVE | TME_HOVER, 1);
        m_bTracking = 1;
    }
}

void CPageObjectWindow::OnMouseHover(UINT flags, POINT point)
{
    m_bHover = 1;
}

void CPageObjectWindow::OnMouseLeave()
{
    m_bHover = 0;
    m_bTracking = 0;
}

void CPageObjectWindow::OnTimer(UINT_PTR id)
{
    m_bTickToggle = m_bTickToggle ? 0 : 1;
    // An id of 0 means no browser timer is running; other ticks go on to the effect.
    if (m_nBrowserTimer != 0 && id == m_nBrowserTimer) {
        // The browser's automatic reload counts seconds: every second tick of 500 ms.
        if (m_bTickToggle == 0 && m_pObject)
            m_pObject->OnHostTimer();
        return;
    }
    m_pEffect->OnTimer(static_cast<UINT>(id));
}

void CPageObjectWindow::OnClose()
{
    // The object and the timer are released while the window still exists. The destructor calls
    // DeleteObject again and then finds no object.
    DeleteObject();
    if (m_nBrowserTimer != 0) {
        KillTimer(m_nBrowserTimer);
        m_nBrowserTimer = 0;
    }
    platform::Window::OnClose();
}
