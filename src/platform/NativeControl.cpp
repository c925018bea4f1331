/*
 * Keeps one native control on the rectangle its slot window occupies in the root: attaching,
 * moving, resizing and showing each send a fresh placement, and without a control they do nothing.
 */
#include "platform/NativeControl.h"

namespace platform {

NativeControlSlot::NativeControlSlot() = default;

NativeControlSlot::~NativeControlSlot()
{
    ReleaseControl();
    DestroyWindow();
}

void NativeControlSlot::AttachControl(std::unique_ptr<NativeControl> control)
{
    m_control = std::move(control);
    UpdatePlacement();
}

void NativeControlSlot::ReleaseControl() { m_control.reset(); }

void NativeControlSlot::UpdatePlacement()
{
    if (!m_control)
        return;
    const POINT origin = OffsetInRoot();
    const RECT client = GetClientRect();
    // A slot at 10, 20 whose client right and bottom are 30 and 40 gives 10, 20, 40, 60.
    m_control->SetPlacement(RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom},
                            IsWindow() && IsWindowVisible());
}

void NativeControlSlot::OnShowWindow(BOOL show, UINT status)
{
    if (!m_control)
        return;
    const POINT origin = OffsetInRoot();
    const RECT client = GetClientRect();
    // Called before the visibility changes: the new state is the one given.
    const bool parentsVisible = !GetParent() || GetParent()->IsWindowVisible();
    // UpdatePlacement would still read the old visibility here.
    m_control->SetPlacement(RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom},
                            show && parentsVisible);
}

} // namespace platform
