/*
 * Gives the proportional resizer a view of a wx window: its client area, the rectangles of its
 * children and a way to move them. GetChildren hands out each child's address as a handle, and
 * MoveChild looks that handle up again. Moves belong between BeginMoves and EndMoves, which hold
 * back repainting.
 */
#include "storage/ui/ProportionalResizerWx.h"

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/window.h>
#include <wx/weakref.h>

namespace {

class WxWindowAccess : public ResizerWindowAccess {
public:
    explicit WxWindowAccess(wxWindow* parent) : m_parent(parent) {}

    RECT GetClientRect() override
    {
        if (!m_parent)
            return RECT{};
        wxSize size = m_parent->GetClientSize();
        return RECT{0, 0, size.x, size.y};
    }

    std::vector<ResizerChild> GetChildren() override
    {
        std::vector<ResizerChild> children;
        if (!m_parent)
            return children;
        for (wxWindow* child : m_parent->GetChildren()) {
            // Dialogs and frames can be children too, but their positions are on the screen, not
            // in the client area.
            if (child->IsTopLevel())
                continue;
            wxRect r = child->GetRect();
            ResizerChild c;
            // Right and bottom lie just past the child: position (10, 20) with size 100 by 20
            // gives {10, 20, 110, 40}.
            c.rect = RECT{r.x, r.y, r.x + r.width, r.y + r.height};
            c.handle = reinterpret_cast<uintptr_t>(child);
            c.fixedHeight = child->IsKindOf(wxCLASSINFO(wxComboBox)) || child->IsKindOf(wxCLASSINFO(wxChoice));
            children.push_back(c);
        }
        return children;
    }

    bool BeginMoves(int) override
    {
        // Freeze calls are counted, so each one needs its Thaw in EndMoves or the window stays
        // unpainted.
        if (m_parent)
            m_parent->Freeze();
        return m_parent != nullptr;
    }

    // A child destroyed after the capture is no longer among the parent's children: its move
    // is skipped.
    void MoveChild(uintptr_t handle, int x, int y, int cx, int cy) override
    {
        if (!m_parent)
            return;
        // The handle is only compared with the addresses of present children, never dereferenced.
        for (wxWindow* child : m_parent->GetChildren())
            if (reinterpret_cast<uintptr_t>(child) == handle) {
                child->SetSize(x, y, cx, cy);
                return;
            }
    }

    BOOL EndMoves() override
    {
        if (m_parent)
            m_parent->Thaw();
        return TRUE;
    }

private:
    // Turns null when the window is destroyed, which is why each method tests it first.
    wxWeakRef<wxWindow> m_parent;
};

} // namespace

std::unique_ptr<ResizerWindowAccess> MakeResizerAccess(wxWindow* parent)
{
    return std::make_unique<WxWindowAccess>(parent);
}
