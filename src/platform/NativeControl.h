// The native-control slot: a light window of the page that holds one native control (a web
// browser, a text entry) of the toolkit over the canvas. The slot keeps the control on its own
// rectangle, shown while the slot is visible; the control itself is made by the ui layer.
#pragma once

#include <memory>

#include "platform/Window.h"

namespace platform {

class NativeControl {
public:
    virtual ~NativeControl() = default;
    // Places the control at the rectangle in its host's coordinates, shown or hidden.
    virtual void SetPlacement(const RECT& hostRect, bool visible) = 0;
};

class NativeControlSlot : public Window {
public:
    NativeControlSlot();
    ~NativeControlSlot() override;

    void AttachControl(std::unique_ptr<NativeControl> control);
    NativeControl* GetControl() const { return m_control.get(); }
    void ReleaseControl();
    // Puts the control where the slot is now (after a move of an ancestor).
    void UpdatePlacement();

protected:
    void OnSize(UINT type, int cx, int cy) override { UpdatePlacement(); }
    void OnMove(int x, int y) override { UpdatePlacement(); }
    void OnShowWindow(BOOL show, UINT status) override;
    void OnDestroy() override { ReleaseControl(); }

private:
    std::unique_ptr<NativeControl> m_control;
};

} // namespace platform
