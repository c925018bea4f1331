// CProportionalResizer keeps the children of a dialog-like window in proportion when the window
// gets a new size: it records the layout once and from then on scales every child's rectangle by
// the ratio of the new size to the recorded one. Drop-down combo boxes keep their height.
//
// It works on any kind of parent through ResizerWindowAccess: page windows (here) and wx
// windows (ui/ProportionalResizerWx.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/WinTypes.h"

namespace platform {
class Window;
}

// One child as the resizer records it.
struct ResizerChild {
    RECT rect;               // in the parent's client coordinates
    uintptr_t handle = 0;    // names the child for the move; a child that is gone ignores it
    bool fixedHeight = false; // a drop-down combo box
};

// What the resizer needs of its parent window.
class ResizerWindowAccess {
public:
    virtual ~ResizerWindowAccess() = default;
    virtual RECT GetClientRect() = 0;
    virtual std::vector<ResizerChild> GetChildren() = 0; // top child first
    // Moves a batch of children; false from BeginMoves moves each at once instead.
    virtual bool BeginMoves(int count) = 0;
    virtual void MoveChild(uintptr_t handle, int x, int y, int cx, int cy) = 0;
    virtual BOOL EndMoves() = 0;
};

// The access of a page window's children. A child is a drop-down combo box when its class name
// is "ComboBox" and either of its two lowest style bits is set.
std::unique_ptr<ResizerWindowAccess> MakeResizerAccess(platform::Window* parent);

class CProportionalResizer {
public:
    struct ChildRecord {
        RECT rect;          // a negative bottom is minus the height of a fixed-height child
        uintptr_t handle = 0;
    };

    CProportionalResizer() = default;
    virtual ~CProportionalResizer();
    CProportionalResizer(const CProportionalResizer&) = delete;
    CProportionalResizer& operator=(const CProportionalResizer&) = delete;

    // The first move records the layout and changes nothing; every later one scales to it.
    virtual BOOL OnMove(const RECT* newRect, BOOL repaint);

    void SetParent(std::unique_ptr<ResizerWindowAccess> parent) { m_pParent = std::move(parent); }
    void SetParent(platform::Window* parent) { m_pParent = MakeResizerAccess(parent); }

    void Capture();
    void CaptureChildren();
    BOOL ResizeTo(int cx, int cy);

    bool IsCaptured() const { return m_nCapturedWidth != 0; }
    const std::vector<ChildRecord>* GetRecords() const { return m_pRecords.get(); }

private:
    std::unique_ptr<std::vector<ChildRecord>> m_pRecords;
    std::unique_ptr<ResizerWindowAccess> m_pParent;
    int32_t m_nCapturedWidth = 0;
    int32_t m_nCapturedHeight = 0;
};
