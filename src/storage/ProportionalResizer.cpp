/*
 * Scales a window's children in step with its size. Capture notes the parent's client size and a
 * rectangle per child, and ResizeTo works out every position from those recorded rectangles, never
 * from the current ones, so rounding does not build up over many resizes. A parent must be set
 * before either can do anything. PageWindowAccess supplies the window calls for page windows.
 */
#include "storage/ProportionalResizer.h"

#include "platform/Window.h"

namespace {

class PageWindowAccess : public ResizerWindowAccess {
public:
    // Keeps the handle rather than the pointer, so each call looks the window up again and copes
    // with a null result.
    explicit PageWindowAccess(platform::Window* parent) : m_parent(parent ? parent->GetSafeHwnd() : nullptr) {}

    RECT GetClientRect() override
    {
        platform::Window* parent = platform::Window::FromHandle(m_parent);
        return parent ? parent->GetClientRect() : RECT{};
    }

    std::vector<ResizerChild> GetChildren() override
    {
        std::vector<ResizerChild> children;
        platform::Window* parent = platform::Window::FromHandle(m_parent);
        if (!parent)
            return children;
        for (platform::Window* child = parent->GetTopWindow(); child; child = child->GetWindow(GW_HWNDNEXT)) {
            ResizerChild c;
            c.rect = child->GetWindowRectInParent();
            c.handle = SerialFromHandle(child->GetSafeHwnd());
            c.fixedHeight = child->GetClassName().substr(0, 64) == "ComboBox" && (child->GetStyle() & 0x3) != 0;
            children.push_back(c);
        }
        return children;
    }

    // Page windows repaint after the whole tree has moved anyway; no batch is needed.
    bool BeginMoves(int) override { return false; }

    void MoveChild(uintptr_t handle, int x, int y, int cx, int cy) override
    {
        // The lookup happens at the time of the move, so a child without a window by then is
        // skipped.
        if (platform::Window* child = platform::Window::FromHandle(HandleFromSerial(handle)))
            child->SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    BOOL EndMoves() override { return TRUE; }

private:
    HWND m_parent;
};

} // namespace

std::unique_ptr<ResizerWindowAccess> MakeResizerAccess(platform::Window* parent)
{
    return std::make_unique<PageWindowAccess>(parent);
}

CProportionalResizer::~CProportionalResizer()
{
    // Records go from the last to the first.
    if (m_pRecords) {
        while (!m_pRecords->empty())
            m_pRecords->pop_back();
        m_pRecords.reset();
    }
}

BOOL CProportionalResizer::OnMove(const RECT* newRect, BOOL)
{
    // Width 0 stands for "not captured yet", so newRect may be null on the recording call.
    if (m_nCapturedWidth == 0) {
        Capture();
        return TRUE;
    }
    if (!newRect)
        return FALSE;
    // Only the size of newRect counts; its position is ignored.
    return ResizeTo(newRect->right - newRect->left, newRect->bottom - newRect->top);
}

void CProportionalResizer::Capture()
{
    if (m_nCapturedWidth != 0 || !m_pParent)
        return;
    RECT client = m_pParent->GetClientRect();
    m_nCapturedWidth = client.right - client.left;
    m_nCapturedHeight = client.bottom - client.top;
    // Records made by an earlier direct call of CaptureChildren are kept.
    if (!m_pRecords)
        CaptureChildren();
}

void CProportionalResizer::CaptureChildren()
{
    if (!m_pParent)
        return;
    m_pRecords = std::make_unique<std::vector<ChildRecord>>();
    // Entry 0 is the parent itself; ResizeTo starts at entry 1.
    m_pRecords->push_back(ChildRecord{m_pParent->GetClientRect(), 0});
    for (const ResizerChild& child : m_pParent->GetChildren()) {
        ChildRecord record{child.rect, child.handle};
        // Top 40 and bottom 160 are stored as -120.
        if (child.fixedHeight)
            record.rect.bottom = child.rect.top - child.rect.bottom;
        m_pRecords->push_back(record);
    }
}

BOOL CProportionalResizer::ResizeTo(int cx, int cy)
{
    if (!m_pRecords || m_pRecords->empty() || cx == 0 || cy == 0 || !m_pParent)
        return FALSE;
    // A layout recorded from an empty window cannot be scaled (it would divide by zero).
    if (m_nCapturedWidth == 0 || m_nCapturedHeight == 0)
        return FALSE;
    const int32_t w = m_nCapturedWidth, h = m_nCapturedHeight;
    const int count = static_cast<int>(m_pRecords->size()) - 1;
    bool batch = m_pParent->BeginMoves(count);
    for (size_t i = 1; i < m_pRecords->size(); ++i) {
        const RECT& r = (*m_pRecords)[i].rect;
        // Multiplying before dividing keeps the precision: 200 * 10 / 300 gives 6, truncated.
        int32_t left = cx * r.left / w;
        int32_t top = cy * r.top / h;
        int32_t right = cx * r.right / w;
        int32_t bottom = r.bottom < 0 ? top - r.bottom : cy * r.bottom / h;
        // Sizes are differences of scaled edges, so children that shared an edge still share it.
        m_pParent->MoveChild((*m_pRecords)[i].handle, left, top, right - left, bottom - top);
    }
    // EndMoves pairs only with a BeginMoves that returned true.
    return batch ? m_pParent->EndMoves() : TRUE;
}
