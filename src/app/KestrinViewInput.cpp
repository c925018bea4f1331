// The view's mouse, keyboard, painting, scroll area and selection: the player's side (hot keys,
// the cursor position, the background) and the authoring branches behind the edition flag.
#include <algorithm>
#include <cstdio>

#include "app/KestrinView.h"
#include "app/ScopeTrace.h"
#include "app/ViewDialogs.h"
#include "course/Edition.h"
#include "course/Page.h"
#include "course/SelectionTracker.h"
#include "course/TrackedObject.h"
#include "platform/Canvas.h"
#include "platform/KeyState.h"
#include "platform/ModalInput.h"
#include "platform/RectTracker.h"
#include "storage/MessageBox.h"
#include "storage/ProgramSettings.h"
#include "storage/TraceClient.h"
#include "storage/WindowFunctions.h"

namespace {

// Turns mouse, key, paint and drop events of the view into calls on the current page, the
// selection tracker and the frame. kEditionFlag picks the branch: the player offers keys to the
// page's hot keys, while authoring gets rubber-band selection, deletion by key, key scrolling and
// dropped files. Scrolling and sizing go out through callbacks such as m_scrollBy, m_setPageFrame
// and m_setScrollArea, and a callback that is not set is skipped. The grid size question runs
// through g_viewDialogs, one table shared by the whole program. The grid settings are globals too,
// read when the background is erased.
ViewDialogs g_viewDialogs;

constexpr UINT kDeleteKey = 46;

} // namespace

// Returns the table it replaces, so that a caller can put it back afterwards.
ViewDialogs SetViewDialogs(ViewDialogs dialogs)
{
    ViewDialogs previous = std::move(g_viewDialogs);
    g_viewDialogs = std::move(dialogs);
    return previous;
}

const ViewDialogs& GetViewDialogs() { return g_viewDialogs; }

// ---- keys before the frame's accelerators ----

BOOL CKestrinView::PreTranslateMessage(const platform::MSG& message)
{
    // Authoring leaves here without looking at hot keys, so a page button's key does not fire
    // while the page is being edited.
    if (kEditionFlag)
        return PreTranslateAuthoring(message);
    const UINT modifiers = platform::ModifierWord();
    if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
        CPage* page = GetCurrentPage();
        // TRUE tells the frame that the key is used up, so its accelerators do not see it: a
        // button on PageDown keeps the page from turning. WM_SYSKEYDOWN is included because
        // combinations with Alt arrive as that message.
        if (page && page->HandleHotKey(static_cast<UINT>(message.wParam & 0xFFFF), modifiers))
            return TRUE;
    }
    return FALSE;
}

BOOL CKestrinView::PreTranslateAuthoring(const platform::MSG& message)
{
    if (message.message != WM_KEYDOWN || message.wParam != kDeleteKey)
        return FALSE;
    // The text box being edited takes its own Delete.
    platform::Window* focus = platform::Window::GetFocus();
    if (focus && m_pActiveEditor && focus != this)
        return FALSE;
    if (m_pSelection && m_pSelection->GetSelectedCount() > 0) {
        OnDeleteSelectedObjects();
        return TRUE;
    }
    return FALSE;
}

// ---- mouse and keys ----

void CKestrinView::OnLButtonDown(UINT flags, POINT point)
{
    if (kEditionFlag)
        RubberBandSelect(flags, point);
}

void CKestrinView::RubberBandSelect(UINT flags, POINT point)
{
    // Shift keeps what is already selected and adds to it; a plain click clears first, even when
    // no band is drawn afterwards.
    if (m_pSelection && !(flags & MK_SHIFT))
        m_pSelection->ClearSelection();
    platform::CRectTracker band;
    if (band.TrackRubberBand(this, point, TRUE) && m_pSelection) {
        RECT r = band.m_rect;
        // A drag to the upper left gives left > right and top > bottom: {300,200,100,50} becomes
        // {100,50,300,200}.
        r = RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                 std::max(r.top, r.bottom)};
        // SelectIfInside is given screen coordinates, so the conversion has to come before the
        // three loops.
        ClientToScreen(&r);
        if (CPage* page = GetCurrentPage()) {
            // Master objects are passed over in all three loops. Images and buttons hand out a
            // tracked object and may have none; a host is tested for null and then asked directly.
            for (auto& image : page->m_images)
                if (!image->IsMasterObject())
                    if (CTrackedObject* tracked = image->GetTrackedObject())
                        tracked->SelectIfInside(r);
            for (auto& host : page->m_hosts)
                if (host && !host->m_bMasterElement)
                    host->SelectIfInside(r);
            for (auto& button : page->m_buttons)
                if (!button->IsMasterObject())
                    if (CTrackedObject* tracked = button->GetTrackedObject())
                        tracked->SelectIfInside(r);
        }
    }
    UpdateWindow();
}

std::string CKestrinView::CursorPositionText(POINT point)
{
    char text[32];
    // Pads to three places, so {5,120} gives "  5,120"; a longer number widens the text. Two ints
    // of at most 11 characters, the comma and the closing null need 24 of the 32 bytes.
    std::snprintf(text, sizeof text, "%3d,%3d", static_cast<int>(point.x), static_cast<int>(point.y));
    return text;
}

void CKestrinView::OnMouseMove(UINT, POINT point)
{
    if (m_setCursorPane)
        m_setCursorPane(CursorPositionText(point));
}

void CKestrinView::OnKeyDown(UINT key, UINT repeatCount, UINT flags)
{
    if (kEditionFlag)
        OnAuthoringKeyDown(key, repeatCount, flags);
}

void CKestrinView::OnAuthoringKeyDown(UINT key, UINT repeatCount, UINT flags)
{
    if (!m_pSelection)
        return;
    if (m_pSelection->GetSelectedCount() > 0) {
        m_pSelection->OnKeyDown(key, repeatCount, flags);
        return;
    }
    // Without a selection the keys scroll the page area; the scroll position lives in the
    // frame's scrolled container.
    if (m_scrollBy) {
        // A repeat count of 0 still scrolls one step.
        for (UINT i = 0; i < std::max(1u, repeatCount); ++i) {
            switch (key) {
            case VK_UP: m_scrollBy(0, -1, FALSE); break;
            case VK_DOWN: m_scrollBy(0, 1, FALSE); break;
            case VK_LEFT: m_scrollBy(-1, 0, FALSE); break;
            case VK_RIGHT: m_scrollBy(1, 0, FALSE); break;
            // Home makes the same call as ScrollToOrigin, with TRUE where the arrows pass FALSE.
            // End pairs the smallest x with the largest y, which is the lower left corner.
            case VK_HOME: m_scrollBy(INT32_MIN, INT32_MIN, TRUE); break;
            case VK_END: m_scrollBy(INT32_MIN, INT32_MAX, TRUE); break;
            default: break;
            }
        }
    }
}

// Unlike a key press, a release reaches the tracker even when nothing is selected.
void CKestrinView::OnKeyUp(UINT key, UINT repeatCount, UINT flags)
{
    if (kEditionFlag && m_pSelection)
        m_pSelection->OnKeyUp(key, repeatCount, flags);
}

void CKestrinView::OnContextMenu(platform::Window* window, POINT screenPoint)
{
    if (CPage* page = GetCurrentPage())
        page->OnContextMenu(window, screenPoint);
}

// ---- scroll area ----

void CKestrinView::ScrollToOrigin()
{
    if (m_scrollBy)
        m_scrollBy(INT32_MIN, INT32_MIN, TRUE);
}

void CKestrinView::ApplyScreenSize(int width, int height, int code)
{
    if (m_setPageFrame)
        m_setPageFrame(width, height, code != 5 ? TRUE : FALSE);
    const DisplayMetrics& metrics = GetDisplayMetrics();
    // The scroll area comes from the window size in the course settings; the width and height
    // passed in go just to the page frame.
    const SIZE window = m_courseSettings.GetWindowSize(0, 0, -1);
    // Takes off what the window spends on border and title: 800 wide with a frame of 3 and an edge
    // of 2 leaves 800 - 6 - 4 = 790. The caption counts once, in the height.
    m_sizeScroll = SIZE{window.cx - 2 * metrics.frameWidth - 2 * metrics.edgeWidth,
                        window.cy - metrics.captionHeight - 2 * metrics.frameHeight - 2 * metrics.edgeHeight};
    const SIZE client = m_getClientSize ? m_getClientSize() : SIZE{GetClientRect().right, GetClientRect().bottom};
    // One direction is enough to turn the bars on, and equality counts: a client 790 wide over an
    // area 790 wide gets them.
    m_bScrollBars = (client.cx <= m_sizeScroll.cx || client.cy <= m_sizeScroll.cy) ? TRUE : FALSE;
    if (m_setScrollArea)
        m_setScrollArea(m_sizeScroll, m_bScrollBars);
    if (IsWindow())
        Invalidate(TRUE);
}

// ---- painting ----

void CKestrinView::OnPaint(platform::Canvas& canvas)
{
    // Counts nested calls: a paint that starts inside another finds 2 here, is traced and beeps.
    // Nothing is drawn in this method; colour and grid are laid down in OnEraseBkgnd.
    if (++m_nPaintDepth > 1) {
        g_trace.Printf("%s", "CKestrinView::OnPaint() RE-ENTRANCY PROBLEM");
        PlayMessageBeep(0);
    } else if (kEditionFlag) {
        g_trace.Printf("%s", "CKestrinView::OnPaint() : DrawGrid End");
    }
    // Has to run on each path; a missed decrement would make later paints look nested.
    --m_nPaintDepth;
    (void)canvas;
}

BOOL CKestrinView::OnEraseBkgnd(platform::Canvas& canvas)
{
    const RECT rect = GetClientRect();
    CPage* page = GetCurrentPage();
    // With a page background neither the course colour nor the view's grid is painted here;
    // OnGridToggle passes the grid switch to the page's background object.
    if (page && page->HasBackground())
        return TRUE;
    canvas.SetBkColor(m_courseSettings.m_crBkgColor);
    canvas.FillSolidRect(rect, m_courseSettings.m_crBkgColor);
    // A page's own colour stays where the view paints again (an object flew over it).
    if (page)
        page->DrawBackground(canvas);
    // Drawn last, so that the colours do not cover the dots.
    if (kEditionFlag && g_GridWriterShowGrid != 0)
        DrawGrid(canvas, rect);
    return TRUE;
}

void CKestrinView::DrawGrid(platform::Canvas& canvas, const RECT& rect)
{
    // The drawn grid and snapping share one step.
    const int step = std::max(1, static_cast<int>(g_GridGridSize));
    // step is at least 1, since a stored size of 0 would keep these loops from ending.
    for (int x = 0; x < rect.right; x += step) {
        for (int y = 0; y < rect.bottom; y += step) {
            // The white pixel sits diagonally next to the black one, so the dot shows on dark and
            // light pages alike. At step 10 the black ones fall on (0,0), (0,10), (0,20) and so
            // on.
            canvas.SetPixel(x + 1, y + 1, RGB(255, 255, 255));
            canvas.SetPixel(x, y, RGB(0, 0, 0));
        }
    }
}

int CKestrinView::InvalidateAll()
{
    if (IsWindow())
        Invalidate(TRUE);
    return 2;
}

// ---- selection ----

CSelectionTracker* CKestrinView::GetSelectionTracker() { return m_pSelection.get(); }

void CKestrinView::ClearSelection()
{
    if (m_pSelection)
        m_pSelection->ClearSelection();
}

void CKestrinView::RemoveFromSelection(CPageObject* object)
{
    if (m_pSelection && object)
        if (CTrackedObject* tracked = object->GetTrackedObject())
            m_pSelection->Remove(tracked);
}

void CKestrinView::RemoveHostFromSelection(CPageObjectWindow* host)
{
    if (m_pSelection && host)
        m_pSelection->Remove(host);
}

// The object gets a plain pointer; the view keeps ownership of the tracker.
void CKestrinView::HandOverSelection(CPageObject* object)
{
    if (m_pSelection && object)
        if (CTrackedObject* tracked = object->GetTrackedObject())
            tracked->SetSelectionTracker(m_pSelection.get());
}

void CKestrinView::OnAlign(UINT command)
{
    if (m_pSelection)
        m_pSelection->Align(command);
    CPage* page = GetCurrentPage();
    if (!page)
        return;
    // The tracker has aligned by now. The page's button windows and hosts are moved to the
    // rectangle they already have, so that MoveWindow and MoveObject run with the new position.
    // Unselected ones go through this too.
    for (auto& button : page->m_buttons)
        if (platform::Window* window = button->GetWindow(); window && window->IsWindow())
            window->MoveWindow(window->GetWindowRectInParent(), TRUE);
    for (auto& host : page->m_hosts)
        if (host && host->IsWindow())
            host->MoveObject(host->GetWindowRectInParent(), 0);
}

void CKestrinView::OnDeleteSelectedObjects()
{
    if (!m_pSelection || m_pSelection->GetSelectedCount() == 0)
        return;
    // Taken once, before anything is deleted, and used for the question and both loops.
    const int count = m_pSelection->GetSelectedCount();
    if (MLMessageBoxF(168033, MB_YESNO, "Confirm deletion of %i objects", count) != IDYES)
        return;
    // Marking has its own loop because GetSelected goes by index, and a deletion in between could
    // shift the list. Three selected objects give three marks, then three calls of OnDeleteImage,
    // which names no object and leaves the choice to the page.
    for (int i = 0; i < count; ++i)
        if (CTrackedObject* object = m_pSelection->GetSelected(i))
            object->SetSelectedMark(1);
    for (int i = 0; i < count; ++i)
        OnDeleteImage();
}

void CKestrinView::OnDeleteImage()
{
    CPage* page = GetCurrentPage();
    // Without a page nothing is deleted, and the course is not marked as modified.
    if (!page) {
        if (IsWindow())
            Invalidate(TRUE);
        return;
    }
    page->DeleteSelectedObject();
    SetModifiedFlag(1);
}

// ---- grid ----

void CKestrinView::OnGridToggle()
{
    // Any nonzero value counts as on, so the setting is 0 or 1 after this.
    g_GridWriterShowGrid = g_GridWriterShowGrid != 0 ? 0 : 1;
    if (IsWindow())
        Invalidate(TRUE);
    // The page's background object has a grid switch of its own and must be told.
    if (CPage* page = GetCurrentPage())
        if (page->m_pBackground)
            page->m_pBackground->SetGridDisplay(g_GridWriterShowGrid != 0);
    for (platform::Window* child : GetChildren())
        child->Invalidate(TRUE);
}

void CKestrinView::OnSnapToGridToggle()
{
    g_GridSnapToGrid = g_GridSnapToGrid != 0 ? 0 : 1;
    if (IsWindow())
        Invalidate(TRUE);
}

void CKestrinView::OnGridSize()
{
    // Without a number dialog in the table the command does nothing.
    if (!g_viewDialogs.editNumber)
        return;
    int value = g_GridGridSize;
    if (g_viewDialogs.editNumber(MLGetString(284069, "Edit Grid Size"), 2, 100, &value) != IDOK)
        return;
    // The range was handed to the dialog, but that is a replaceable function, so its answer is
    // checked again: 1 and 101 leave the setting alone.
    if (value < 2 || value > 100)
        return;
    g_GridGridSize = value;
    if (IsWindow())
        Invalidate(TRUE);
    if (m_pPage) {
        // Saving comes first: the objects are then deleted and the page is loaded again, so a
        // change not yet stored would be lost.
        m_pPage->Save(0);
        if (CPage* page = GetCurrentPage())
            page->DeleteAllObjects();
        m_pPage->LoadWithMaster();
    }
}

// ---- dropped files ----

void CKestrinView::OnDropFiles(const std::vector<std::string>& files, POINT point)
{
    // The player's course is read-only: files are taken only while authoring.
    if (kEditionFlag)
        PlaceDroppedFiles(files, point);
}

std::vector<POINT> CKestrinView::DropPositions(size_t count, POINT start, int clientRight)
{
    std::vector<POINT> points;
    POINT p = start;
    int rowTop = start.y;
    for (size_t i = 0; i < count; ++i) {
        points.push_back(p);
        p.x += 50;
        p.y += 25;
        // The first wrap goes back to the starting row and later ones go 20 lower each, because p
        // takes rowTop before it grows. From {600,100} with clientRight 640, x reaches 650 after
        // each point, and y runs 100, 100, 120, 140.
        if (p.x > clientRight) {
            p.x = start.x;
            p.y = rowTop;
            rowTop += 20;
        }
    }
    return points;
}

void CKestrinView::PlaceDroppedFiles(const std::vector<std::string>& files, POINT point)
{
    CPage* page = GetCurrentPage();
    if (!page || files.empty())
        return;
    // Holds one point per file, so the index below fits both lists.
    const std::vector<POINT> points = DropPositions(files.size(), point, GetClientRect().right);
    for (size_t i = 0; i < files.size(); ++i)
        page->DropMediaFile(points[i].x, points[i].y, files[i]);
}
