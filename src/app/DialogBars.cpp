/*
 * Implements a dockable bar that can host an editor window made by another layer, and a help bar
 * with a single command. The editor comes from a shared kind, which must be installed before
 * Create because the bar asks for it only there. Moving the bar resets both the tracker frame and
 * the editor, and dragging a tracker handle ends in that same move. While m_bSyncDocked is set, a
 * new floating width or height is copied to the docked size as well.
 */
#include "app/DialogBars.h"

#include "app/HelpFile.h"
#include "course/Edition.h"
#include "platform/Canvas.h"
#include "platform/SystemColors.h"
#include "storage/WindowFunctions.h"

namespace {

// Built on first use, so installing a kind does not depend on the order in which static objects
// are constructed. One instance serves all bars.
DialogBarEditorKind& EditorKind()
{
    static DialogBarEditorKind kind;
    return kind;
}

} // namespace

DialogBarEditorKind SetDialogBarEditorKind(DialogBarEditorKind kind)
{
    // The old functions are moved out before the new ones replace them, so the caller can
    // reinstall them later.
    DialogBarEditorKind previous = std::move(EditorKind());
    EditorKind() = std::move(kind);
    return previous;
}

BOOL CDialogBar::CreateBar(platform::Window* parent, SIZE templateSize, DWORD style, UINT id)
{
    m_sizeDefault = templateSize;
    m_dwBarStyle = style;
    return Create(parent, RECT{0, 0, templateSize.cx, templateSize.cy}, WS_CHILD | WS_VISIBLE, id);
}

CResizableDialogBar::CResizableDialogBar()
{
    // The framework would delete the bar with its window; here the bar's owner keeps it, and
    // the flag only says what the bar asked for.
    m_bAutoDelete = TRUE;
}

CResizableDialogBar::~CResizableDialogBar()
{
    // The editor was made with this bar as its parent, so it is released while the bar's window
    // still exists.
    m_editor.reset();
    DestroyWindow();
}

BOOL CResizableDialogBar::Create(platform::Window* parent, SIZE templateSize, DWORD style, UINT id)
{
    m_pParentWnd = parent;
    m_nID = id;
    m_bSyncDocked = 1;
    m_sizeDocked = templateSize;
    m_sizeFloat = m_sizeDocked;
    m_tracker.m_rect = RECT{0, 0, 200, 115};
    m_tracker.m_nHandleSize *= 2;
    m_tracker.m_nStyle = kTrackerStyle;
    const BOOL created = CreateBar(parent, templateSize, style, id);
    if (!created)
        return created;
    // The flag is read for the window style only here, so it has to be set before Create.
    if (m_bTransparent)
        ModifyStyleEx(0, WS_EX_TRANSPARENT);
    // Calling an empty std::function would throw, so the kind is tested first. With no kind, or a
    // null editor, the bar still counts as created.
    if (EditorKind().create) {
        m_editor = EditorKind().create(this, RECT{10, 10, 100, 100}, kEditorId);
        if (m_editor)
            m_editor->ShowWindow(SW_SHOW);
    }
    return created;
}

void CResizableDialogBar::MoveWindow(int x, int y, int cx, int cy, BOOL repaint)
{
    // In client coordinates, whatever the bar's place in its parent.
    m_tracker.m_rect = RECT{1, 1, cx - 1, cy - 1};
    // The base class must be named: an unqualified call would pick this same overload and recurse
    // without end.
    platform::Window::MoveWindow(x, y, cx, cy, repaint);
    // For a bar of 200 x 115 the frame is 1, 1, 199, 114 and the editor 180 x 95.
    if (m_editor && m_editor->IsWindow())
        m_editor->MoveWindow(10, 10, cx - 20, cy - 20, TRUE);
}

void CResizableDialogBar::MoveWindow(const RECT& rect, BOOL repaint)
{
    MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

// The mode bits are tested in order of precedence: docked, then the remembered floating size, then
// a new length. LM_LENGTHY makes the length a height; otherwise it is a width. Only those last two
// cases change stored sizes: from a floating 200 x 100, a length of 300 as width returns 300 x
// 100, and with syncing on the docked width becomes 300 too.
SIZE CResizableDialogBar::CalcDynamicLayout(int length, DWORD mode)
{
    if (mode & (LM_VERTDOCK | LM_HORZDOCK)) {
        if (!(mode & LM_STRETCH))
            return m_sizeDocked;
        return (mode & LM_HORZ) ? SIZE{kDockStretchLength, m_sizeDocked.cy} : SIZE{m_sizeDocked.cx, kDockStretchLength};
    }
    if (mode & LM_MRUWIDTH)
        return m_sizeFloat;
    if (mode & LM_LENGTHY) {
        m_sizeFloat.cy = length;
        if (m_bSyncDocked)
            m_sizeDocked.cy = length;
        return SIZE{m_sizeFloat.cx, length};
    }
    m_sizeFloat.cx = length;
    if (m_bSyncDocked)
        m_sizeDocked.cx = length;
    return SIZE{length, m_sizeFloat.cy};
}

// Transparency wins when both flags are set, so m_crBk is then ignored.
CResizableDialogBar::Background CResizableDialogBar::GetBackground() const
{
    if (m_bTransparent)
        return Background::Transparent;
    if (m_bUseBkColor)
        return Background::OwnColor;
    return Background::Framework;
}

BOOL CResizableDialogBar::OnEraseBkgnd(platform::Canvas& canvas)
{
    switch (GetBackground()) {
    case Background::Transparent:
        return TRUE; // what lies below shows through
    case Background::OwnColor:
        canvas.FillSolidRect(GetClientRect(), m_crBk);
        return TRUE;
    case Background::Framework:
        break;
    }
    canvas.FillSolidRect(GetClientRect(), platform::GetSysColor(platform::COLOR_BTNFACE));
    return TRUE;
}

void CResizableDialogBar::OnPaint(platform::Canvas& canvas)
{
    if (m_bShowTracker && kEditionFlag)
        m_tracker.Draw(canvas);
    if (m_bDrawFrame)
        canvas.Draw3dRect(m_tracker.m_rect, RGB(255, 255, 255), RGB(0, 0, 0));
}

void CResizableDialogBar::OnLButtonDown(UINT flags, POINT point)
{
    if (!kEditionFlag || !m_bShowTracker)
        return;
    // A negative result means the point lies on no part of the tracker, and the click is dropped.
    const int hit = m_tracker.HitTest(point);
    if (hit < 0)
        return;
    m_tracker.m_bAllowInvert = TRUE;
    if (!m_tracker.TrackHandle(hit, this, point, m_pParentWnd))
        return;
    // The tracked rectangle is in the bar's client coordinates, while MoveWindow takes the
    // parent's, hence the way through screen coordinates.
    RECT rect = m_tracker.m_rect;
    ClientToScreen(&rect);
    if (m_pParentWnd)
        m_pParentWnd->ScreenToClient(&rect);
    // Growing by 1 on each side undoes the inset MoveWindow gives the frame: 1, 1, 199, 114
    // becomes 0, 0, 200, 115. Without it the bar would shrink with each drag.
    MoveWindow(RECT{rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1}, TRUE);
}

BOOL CResizableDialogBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word carries the control's id, so a command from the editor beeps and counts as
    // handled whatever its notification code.
    if (LOWORD(wParam) == kEditorId) {
        PlayMessageBeep(MB_OK);
        return TRUE;
    }
    return FALSE;
}

LRESULT CResizableDialogBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // Only a message whose dwData is 0 makes the editor read-only, and it needs both an editor
        // and an installed setter. The message goes on to the base class in either case.
        if (data && data->dwData == 0 && m_editor && EditorKind().setReadOnly)
            EditorKind().setReadOnly(*m_editor, TRUE);
    }
    return CDialogBar::WindowProc(message, wParam, lParam);
}

BOOL CHelpDialogBar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Other ids return FALSE, which reports them as not handled here.
    if (LOWORD(wParam) == ID_HELP) {
        OpenHelpFile(HELP_FINDER);
        return TRUE;
    }
    return FALSE;
}
