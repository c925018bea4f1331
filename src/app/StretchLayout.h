// A page that stretches its child controls with itself: the children's rectangles are recorded
// once, at the page's design size, and every later size places each child in proportion. A
// drop-down combo box keeps its height (its record's bottom is its height, negated).
#pragma once

#include <functional>
#include <vector>

#include "platform/WinTypes.h"

struct ChildRecord {
    RECT rect{};
    void* window = nullptr; // the child: a toolkit window the page knows how to move
};

struct ChildPlacement {
    void* window = nullptr;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
};

// The record of a drop-down combo box: its bottom is its height, negated.
ChildRecord FixedHeightRecord(const RECT& rect, void* window);

// The places of the layout's children (records after the first, which is the client rectangle)
// for the new size; none when there is no layout or either size is 0.
std::vector<ChildPlacement> StretchChildren(const std::vector<ChildRecord>& layout, SIZE recorded, int width,
                                            int height);

class CStretchLayout {
public:
    // The page's side: its client size, its children top first, and the moves (all of one
    // stretch come at once, in order).
    struct Page {
        std::function<SIZE()> clientSize;
        std::function<std::vector<ChildRecord>()> children;
        std::function<void(const std::vector<ChildPlacement>&)> place;
    };

    explicit CStretchLayout(Page page) : m_page(std::move(page)) {}

    // Before the page moves to a new size: stretches the children to it when a size was
    // recorded, else records the layout.
    void ResizeTo(int width, int height);
    // Records the client size when none is recorded, and the layout when none is stored.
    void RecordLayout();

    SIZE m_sizeRecorded{};
    std::vector<ChildRecord> m_layout; // empty: none; else the client rectangle, then the children

private:
    Page m_page;
};
