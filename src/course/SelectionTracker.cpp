/*
 * Keeps an ordered list of selected objects and turns mouse and arrow-key input into changes of
 * their tracker rectangles. A press is hit-tested against the selection: the middle of an object
 * starts a modal drag of the whole group, a handle resizes a single object. Rectangles live in
 * each object's own window coordinates, so group work converts them through the screen into one
 * window's coordinates and back. The grid steps are reread from the settings when a press or key
 * arrives, and the rounding and clamping that follow use them. A changed tracker rectangle reaches
 * its object through ApplyTrackerRect, which must follow the write.
 */
#include "course/SelectionTracker.h"

#include <algorithm>

#include "course/TrackedObject.h"
#include "platform/Canvas.h"
#include "platform/ModalInput.h"
#include "platform/Window.h"
#include "storage/ProgramSettings.h"

using platform::Window;

namespace {

RECT Offset(const RECT& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The drag frame of one object, drawn by inverting on the clip window.
void InvertFrame(Window* clip, Window* window, const RECT& windowRect)
{
    if (!clip || !clip->IsWindow() || !window)
        return;
    // The rectangle goes through the screen because the clip window may have another client
    // origin. DrawFocusRect inverts pixels, so a second call with the same rectangle removes the
    // frame; callers must therefore remember what they have drawn.
    RECT r = windowRect;
    window->ClientToScreen(&r);
    clip->ScreenToClient(&r);
    std::unique_ptr<platform::WindowDC> dc = clip->GetDC();
    dc->GetCanvas().DrawFocusRect(r);
}

} // namespace

CSelectionTracker::CSelectionTracker()
{
    // Same value as kStylePrimary, set on this object's own tracker, which runs the handle drags
    // in OnLButtonDown.
    m_nStyle = 10;
    m_nHandleSize = 8;
}

CSelectionTracker::~CSelectionTracker()
{
    // The list doesn't own its objects. Only those still pointing here are detached; one that has
    // since been given another selection keeps it.
    for (CTrackedObject* object : m_selected)
        if (object->m_pSelection == this)
            object->m_pSelection = nullptr;
}

void CSelectionTracker::SetStyle(CTrackedObject* object, UINT style)
{
    object->m_tracker.m_nStyle = style;
    object->Invalidate(TRUE);
}

void CSelectionTracker::Add(CTrackedObject* object)
{
    // Null and duplicates are refused, so the other methods can use list entries without a check,
    // and each object has one index.
    if (!object || IndexOf(object) >= 0)
        return;
    // The old primary is found as the front element, so it must lose its style before the new
    // object is inserted there.
    if (!m_selected.empty())
        SetStyle(m_selected.front(), kStyleSelected);
    m_selected.insert(m_selected.begin(), object);
    SetStyle(object, kStylePrimary);
}

void CSelectionTracker::Remove(CTrackedObject* object)
{
    // Null is never in the list, so it ends here with index -1, as does an object that is not
    // selected.
    const int index = IndexOf(object);
    if (index < 0)
        return;
    SetStyle(object, kStyleNone);
    m_selected.erase(m_selected.begin() + index);
    // Removing the front element leaves the selection without a primary, so the next object takes
    // over the role.
    if (index == 0 && !m_selected.empty())
        SetStyle(m_selected.front(), kStylePrimary);
}

void CSelectionTracker::Select(CTrackedObject* object)
{
    // Removing first lets Add accept an object that is already selected; the net effect is that it
    // moves to the front and becomes primary.
    Remove(object);
    Add(object);
}

void CSelectionTracker::Toggle(CTrackedObject* object)
{
    if (IndexOf(object) < 0)
        Select(object);
    else
        Remove(object);
}

void CSelectionTracker::ClearSelection()
{
    // The member list is emptied before any object is restyled, so whatever the restyling triggers
    // already sees an empty selection.
    std::vector<CTrackedObject*> selected;
    selected.swap(m_selected);
    for (CTrackedObject* object : selected)
        SetStyle(object, kStyleNone);
}

int CSelectionTracker::IndexOf(const CTrackedObject* object) const
{
    const auto it = std::find(m_selected.begin(), m_selected.end(), object);
    return it == m_selected.end() ? -1 : static_cast<int>(it - m_selected.begin());
}

BOOL CSelectionTracker::OnSetCursor(CTrackedObject* object, Window* window, UINT hitTest)
{
    // Hits outside the client area are reported as not handled. Inside it, a selected object's own
    // tracker chooses the cursor, and an unselected object gets the general one.
    if (hitTest != HTCLIENT)
        return FALSE;
    if (IndexOf(object) >= 0)
        return object->m_tracker.OnSetCursor(window, hitTest);
    platform::SetCursor(m_hCursorOther);
    return TRUE;
}

void CSelectionTracker::TakeGridFromSettings()
{
    m_bSnapToGrid = g_GridSnapToGrid != 0 ? TRUE : FALSE;
    // The lower limit of 1 keeps a setting of zero or less from becoming a step size. With
    // snapping off the step is also 1, so the same rounding code runs in both cases.
    const int grid = std::max(1, static_cast<int>(g_GridGridSize));
    m_nGridX = m_nGridY = m_bSnapToGrid ? grid : 1;
}

RECT CSelectionTracker::StepClipRect(Window* window) const
{
    RECT c{};
    // Without a window or a parent the result is the zero rectangle.
    if (!window || !window->GetParent())
        return c;
    Window* parent = window->GetParent();
    c = parent->GetClientRect();
    // Snapping is done while the rectangle is still in the parent's coordinates, where its left
    // and top are 0. With a width of 645 and a step of 10, right becomes 640. After the
    // conversion, the offset would spoil this.
    c.right = Snap(c.right, StepX());
    c.bottom = Snap(c.bottom, StepY());
    parent->ClientToScreen(&c);
    window->ScreenToClient(&c);
    return c;
}

int CSelectionTracker::HitTestSelected(POINT point, Window* pointWindow)
{
    // The search starts at the primary, so it wins where selected objects overlap. A hit also
    // reorders the list by making the hit object primary; returning at once keeps the loop from
    // running on over the changed list.
    for (size_t i = 0; i < m_selected.size(); ++i) {
        CTrackedObject* object = m_selected[i];
        POINT p = point;
        if (pointWindow && object->GetWindow() && object->GetWindow() != pointWindow) {
            pointWindow->ClientToScreen(&p);
            object->GetWindow()->ScreenToClient(&p);
        }
        const int hit = object->m_tracker.HitTest(p);
        if (hit >= 0) {
            Select(object);
            return hit;
        }
    }
    return -1;
}

BOOL CSelectionTracker::OnLButtonDown(CTrackedObject* object, POINT point, BOOL allowInvert, Window* clipWindow)
{
    // A press does not select anything by itself: the caller has to have put the object into the
    // selection before.
    if (m_selected.empty() || !object)
        return FALSE;
    TakeGridFromSettings();
    Window* window = object->GetWindow();
    const int hit = HitTestSelected(point, window);
    if (hit < 0)
        return FALSE;
    if (hit == hitMiddle)
        return TrackGroup(window, point, clipWindow);

    // Resizing concerns one object only, so the rest of the group is dropped.
    ClearSelection();
    Add(object);
    // The object first jumps to the nearest grid position.
    const RECT c = StepClipRect(window);
    RECT& r = object->m_tracker.m_rect;
    // Distances are measured from the parent's left and top edges. With a distance of 23 and a
    // step of 10 the nearest line is 20, so dx is -3.
    const int dx = NearestGridLine(r.left - c.left, StepX()) - (r.left - c.left);
    const int dy = NearestGridLine(r.top - c.top, StepY()) - (r.top - c.top);
    r = Offset(r, dx, dy);
    object->ApplyTrackerRect();
    // The handle drag works on this tracker's own rectangle, copied here after the jump. It is
    // written back only if the drag changed something; the jump to the grid stays either way.
    m_rect = object->m_tracker.m_rect;
    m_bAllowInvert = allowInvert;
    // The press point shifts against the jump: a dx of -3 turns x = 50 into 53.
    POINT p{point.x - dx, point.y - dy};
    const BOOL changed = TrackHandle(hit, window, p, clipWindow);
    if (changed) {
        object->m_tracker.m_rect = m_rect;
        object->ApplyTrackerRect();
    }
    return changed;
}

void CSelectionTracker::AdjustRect(int handle, RECT* r)
{
    if (m_selected.empty() || handle < 0 || handle > 7)
        return;
    const int gx = StepX(), gy = StepY();
    const RECT c = StepClipRect(m_selected.front()->GetWindow());
    // An inverted or empty rectangle is first made one step wide and high, so the rounding below
    // starts from a positive size.
    if (r->left >= r->right)
        r->left = r->right - gx;
    if (r->bottom <= r->top)
        r->top = r->bottom - gy;
    const auto is = [handle](std::initializer_list<int> handles) {
        return std::find(handles.begin(), handles.end(), handle) != handles.end();
    };
    // Handles 0 to 3 are the corners clockwise from the top left, 4 to 7 the top, right, bottom
    // and left sides. Each block moves the edge its handles drag and keeps the opposite one fixed,
    // so a corner passes through two blocks.
    if (is({0, 3, 7})) {
        const int w = Snap(r->right - r->left + gx / 2, gx);
        r->left = std::max<LONG>(r->right - w, c.left);
    }
    if (is({1, 2, 5})) {
        // Half a step is added so that Snap rounds to the nearest step. With left 20, right 67 and
        // a step of 10, 47 + 5 = 52 is cut to 50 and right becomes 70, unless the clip edge is
        // nearer.
        const int w = Snap(r->right - r->left + gx / 2, gx);
        r->right = std::min<LONG>(r->left + w, c.right);
    }
    if (is({2, 3, 6})) {
        const int h = Snap(r->bottom - r->top + gy / 2, gy);
        r->bottom = std::min<LONG>(r->top + h, c.bottom);
    }
    if (is({0, 1, 4})) {
        const int h = Snap(r->bottom - r->top + gy / 2, gy);
        r->top = std::max<LONG>(r->bottom - h, c.top);
    }
    // A size below half a step rounds to zero: 4 + 5 = 9 is cut to 0. One step is added so the
    // object cannot vanish.
    if (r->left == r->right)
        r->right += gx;
    if (r->top == r->bottom)
        r->bottom += gy;
}

void CSelectionTracker::BuildGroupRects(Window* window)
{
    m_groupRects.clear();
    m_rectGroup = RECT{};
    bool first = true;
    for (CTrackedObject* object : m_selected) {
        RECT r = object->m_tracker.m_rect;
        // Each object may have its own window, so all are brought into the given window's
        // coordinates before they are united. The entries follow the order of m_selected, and
        // ApplyGroupRects pairs them by index.
        object->ClientToScreen(&r);
        if (window)
            window->ScreenToClient(&r);
        m_groupRects.push_back(std::make_unique<RECT>(r));
        // The first rectangle is taken as it is, so the union does not depend on the zeroed start
        // value.
        m_rectGroup = first ? r : platform::UnionRects(m_rectGroup, r);
        first = false;
    }
}

void CSelectionTracker::ApplyGroupRects(Window* window)
{
    // Both sizes limit the loop in case the selection changed since the rectangles were built.
    // Only the tracker rectangles are written; the caller still has to call ApplyTrackerRect.
    for (size_t i = 0; i < m_selected.size() && i < m_groupRects.size(); ++i) {
        RECT r = *m_groupRects[i];
        if (window)
            window->ClientToScreen(&r);
        m_selected[i]->ScreenToClient(&r);
        m_selected[i]->m_tracker.m_rect = r;
    }
    m_groupRects.clear();
}

POINT CSelectionTracker::AlignGroupStart(const RECT& c)
{
    RECT& g = m_rectGroup;
    const int dx = NearestGridLine(g.left - c.left, StepX()) - (g.left - c.left);
    const int dy = NearestGridLine(g.top - c.top, StepY()) - (g.top - c.top);
    const int width = g.right - g.left, height = g.bottom - g.top;
    g = Offset(g, dx, dy);
    // Only the group rectangle is moved and rounded here; callers must add the returned offset to
    // the objects themselves. With left 23, width 47 and a step of 10, the group becomes 20 to 70
    // and the offset is -3. The rounded size serves ClampStep, while the objects keep theirs.
    g.right = g.left + Snap(width + StepX() / 2, StepX());
    g.bottom = g.top + Snap(height + StepY() / 2, StepY());
    return POINT{dx, dy};
}

void CSelectionTracker::ClampStep(const RECT& c, int* dx, int* dy) const
{
    const RECT& g = m_rectGroup;
    // A step is shortened so that the group ends on the edge: with g.top 3 and c.top 0, a dy of
    // -10 becomes -3. If the top edge is crossed, the bottom is not looked at.
    if (g.top + *dy < c.top)
        *dy = c.top - g.top;
    else if (g.top != c.top && g.bottom + *dy > c.bottom)
        *dy = c.bottom - g.bottom;
    if (g.left + *dx < c.left)
        *dx = c.left - g.left;
    else if (g.left != c.left && g.right + *dx > c.right)
        *dx = c.right - g.right;
}

BOOL CSelectionTracker::TrackGroup(Window* window, POINT point, Window* clipWindow)
{
    // A capture that is already held means another mouse operation is running, so no drag is
    // started.
    if (!window || !window->IsWindow() || Window::GetCapture())
        return FALSE;
    Window* clip = clipWindow ? clipWindow : window;
    // The loop dispatches messages, which may destroy windows, so the handle is kept to look up
    // whether the clip window still exists.
    const HWND clipHandle = clip->GetSafeHwnd();
    window->SetCapture();
    platform::ModalInputScope scope;
    window->UpdateWindow();
    if (clip != window)
        clip->UpdateWindow();

    const RECT c = StepClipRect(window);
    BuildGroupRects(window);
    // One flag per object tells whether its inverted frame is on the screen. Inverting without
    // regard to it would leave stray frames behind.
    std::vector<bool> drawn(m_groupRects.size(), false);
    auto frame = [&](size_t i) {
        if (Window::FromHandle(clipHandle)) {
            InvertFrame(clip, window, *m_groupRects[i]);
            drawn[i] = !drawn[i];
        }
    };
    bool moved = false;
    const POINT start = AlignGroupStart(c);
    if (start.x || start.y) {
        for (size_t i = 0; i < m_groupRects.size(); ++i) {
            *m_groupRects[i] = Offset(*m_groupRects[i], start.x, start.y);
            frame(i);
        }
        moved = true;
    }
    platform::SetCursor(m_hGroupStartCursor);

    m_nDragMessages = 0;
    bool cancelled = false;
    POINT previous = point;
    int restX = 0, restY = 0;
    for (;;) {
        // Losing the capture ends the drag without marking it cancelled, so movement made so far
        // can still be applied below.
        if (Window::GetCapture() != window)
            break;
        platform::MSG msg;
        if (!platform::GetModalInput(&msg))
            break;
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
            const bool release = msg.message == WM_LBUTTONUP;
            if (release)
                m_bFinalErase = TRUE;
            ++m_nDragMessages;
            POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            // Coordinates in a message belong to the window it was sent to, so those of another
            // window are converted.
            if (msg.hwnd != window->GetSafeHwnd())
                if (Window* from = Window::FromHandle(msg.hwnd)) {
                    from->ClientToScreen(&p);
                    window->ScreenToClient(&p);
                }
            // Movement smaller than a step is carried over to the next message. With a step of 10,
            // moves of 7 and then 6 give 0 with rest 7, then 13, which is a step of 10 with rest
            // 3. Without the rest, slow dragging would never move the group.
            const int movedX = p.x - previous.x + restX, movedY = p.y - previous.y + restY;
            int dx = Snap(movedX, StepX()), dy = Snap(movedY, StepY());
            restX = movedX - dx;
            restY = movedY - dy;
            if (m_bCanMove)
                ClampStep(c, &dx, &dy);
            else
                dx = dy = 0;
            m_rectGroup = Offset(m_rectGroup, dx, dy);
            for (size_t i = 0; i < m_groupRects.size(); ++i) {
                const RECT old = *m_groupRects[i];
                *m_groupRects[i] = Offset(old, dx, dy);
                // Release enters this block even for an unmoved object, so that its frame is
                // erased; it is not drawn again.
                if (!SameRect(old, *m_groupRects[i]) || release) {
                    if (drawn[i]) {
                        InvertFrame(clip, window, old);
                        drawn[i] = false;
                    }
                    if (!release)
                        frame(i);
                    if (!SameRect(old, *m_groupRects[i])) {
                        if (!moved)
                            platform::SetCursor(m_hGroupMoveCursor);
                        moved = true;
                    }
                }
            }
            previous = p;
            if (release)
                break;
            continue;
        }
        // Escape or the right button abandons the drag. Other key presses are swallowed below, so
        // they cannot act on the selection in the middle of a drag.
        if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_RBUTTONDOWN) {
            cancelled = true;
            break;
        }
        if (msg.message == WM_KEYDOWN)
            continue;
        platform::DispatchModalInput(msg);
    }
    // Frames are still on the screen when the loop ended without a release; inverting them once
    // more removes them.
    if (Window::FromHandle(clipHandle))
        for (size_t i = 0; i < drawn.size(); ++i)
            if (drawn[i])
                InvertFrame(clip, window, *m_groupRects[i]);
    if (Window::GetCapture() == window)
        Window::ReleaseCapture();
    // A drag with five or fewer mouse messages, the release included, counts as a click. Four
    // moves and a release change nothing, five moves and a release count. The initial jump to the
    // grid is dropped as well, since the objects are not written until here.
    if (m_nDragMessages <= 5 || cancelled)
        moved = false;
    if (moved && Window::FromHandle(window->GetSafeHwnd())) {
        ApplyGroupRects(window);
        for (CTrackedObject* object : m_selected)
            object->ApplyTrackerRect();
        if (!m_selected.empty())
            if (Window* parent = m_selected.front()->GetParent())
                parent->Invalidate(TRUE);
    } else {
        m_groupRects.clear();
    }
    m_bFinalErase = FALSE;
    m_bErase = FALSE;
    return moved ? TRUE : FALSE;
}

void CSelectionTracker::ResizeSelection(int left, int top, int right, int bottom)
{
    // The loop runs over a copy, so a change of the selection during ApplyTrackerRect does not
    // upset it.
    for (CTrackedObject* object : std::vector<CTrackedObject*>(m_selected)) {
        RECT& r = object->m_tracker.m_rect;
        // Shrinking skips an object that is 5 units or less in that direction; growing is not
        // limited here.
        if ((right < 0 && r.right - r.left <= 5) || (bottom < 0 && r.bottom - r.top <= 5))
            continue;
        r.left -= left;
        r.top -= top;
        r.right += right;
        r.bottom += bottom;
        object->ApplyTrackerRect();
    }
}

void CSelectionTracker::OnKeyDown(UINT key, UINT, UINT)
{
    if (m_selected.empty())
        return;
    TakeGridFromSettings();
    if (key == VK_SHIFT)
        m_bResizeMode = TRUE;
    const int gx = StepX(), gy = StepY();
    // While Shift is held, the arrows move only the right and bottom edges, so the top left corner
    // stays in place.
    if (m_bResizeMode) {
        switch (key) {
        case VK_LEFT: ResizeSelection(0, 0, -gx, 0); break;
        case VK_UP: ResizeSelection(0, 0, 0, -gy); break;
        case VK_RIGHT: ResizeSelection(0, 0, gx, 0); break;
        case VK_DOWN: ResizeSelection(0, 0, 0, gy); break;
        default: break;
        }
        return;
    }
    int dx = 0, dy = 0;
    switch (key) {
    case VK_LEFT: dx = -gx; break;
    case VK_UP: dy = -gy; break;
    case VK_RIGHT: dx = gx; break;
    case VK_DOWN: dy = gy; break;
    default: return;
    }
    Window* window = m_selected.front()->GetWindow();
    const RECT c = StepClipRect(window);
    BuildGroupRects(window);
    const POINT start = AlignGroupStart(c);
    // The step is clamped against the group already moved onto the grid, so both offsets are added
    // for every object. A group at 23 with a step of 10 and the right arrow moves by -3 + 10 = 7
    // to 30. The group rectangles were needed only for this calculation.
    ClampStep(c, &dx, &dy);
    m_groupRects.clear();
    for (CTrackedObject* object : std::vector<CTrackedObject*>(m_selected)) {
        object->m_tracker.m_rect = Offset(object->m_tracker.m_rect, start.x + dx, start.y + dy);
        object->ApplyTrackerRect();
    }
}

void CSelectionTracker::OnKeyUp(UINT key, UINT, UINT)
{
    if (key == VK_SHIFT)
        m_bResizeMode = FALSE;
}

void CSelectionTracker::Align(UINT command)
{
    if (m_selected.empty())
        return;
    CTrackedObject* primary = m_selected.front();
    RECT p = primary->m_tracker.m_rect;
    primary->ClientToScreen(&p);
    const int w = p.right - p.left, h = p.bottom - p.top;
    // The primary at index 0 is the reference and is left alone. Its rectangle is held in screen
    // coordinates and converted anew for each object, whose window may have a different origin;
    // width and height need no conversion.
    for (size_t i = 1; i < m_selected.size(); ++i) {
        CTrackedObject* object = m_selected[i];
        RECT& r = object->m_tracker.m_rect;
        RECT pc = p;
        object->ScreenToClient(&pc);
        switch (command) {
        case ID_ALIGN_LEFT: r = Offset(r, pc.left - r.left, 0); break;
        case ID_ALIGN_RIGHT: r = Offset(r, pc.right - r.right, 0); break;
        case ID_ALIGN_BOTTOM: r = Offset(r, 0, pc.bottom - r.bottom); break;
        case ID_ALIGN_TOP: r = Offset(r, 0, pc.top - r.top); break;
        case ID_RESIZE_WIDTH: r.right = r.left + w; break;
        case ID_RESIZE_HEIGHT: r.bottom = r.top + h; break;
        case ID_RESIZE_BOTH:
            r.right = r.left + w;
            r.bottom = r.top + h;
            break;
        default: return;
        }
        object->ApplyTrackerRect();
    }
}
