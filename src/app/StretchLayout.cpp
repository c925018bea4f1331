#include "app/StretchLayout.h"

#include <algorithm>

ChildRecord FixedHeightRecord(const RECT& rect, void* window)
{
    ChildRecord record{rect, window};
    // The negative height: the bottom that stretching leaves alone.
    record.rect.bottom = rect.top - rect.bottom;
    return record;
}

std::vector<ChildPlacement> StretchChildren(const std::vector<ChildRecord>& layout, SIZE recorded, int width,
                                            int height)
{
    std::vector<ChildPlacement> placements;
    if (layout.empty() || width == 0 || height == 0 || recorded.cx == 0 || recorded.cy == 0)
        return placements;
    // Products first: a 64-bit product keeps a large page from overflowing.
    auto scale = [](long value, long size, long recordedSize) {
        return static_cast<int>(static_cast<long long>(size) * value / recordedSize);
    };
    for (size_t i = 1; i < layout.size(); ++i) {
        const RECT& r = layout[i].rect;
        const int left = scale(r.left, width, recorded.cx);
        const int top = scale(r.top, height, recorded.cy);
        const int right = scale(r.right, width, recorded.cx);
        const int bottom = r.bottom < 0 ? static_cast<int>(top - r.bottom) : scale(r.bottom, height, recorded.cy);
        placements.push_back(
            ChildPlacement{layout[i].window, left, top, std::max(0, right - left), std::max(0, bottom - top)});
    }
    return placements;
}

void CStretchLayout::RecordLayout()
{
    if (m_sizeRecorded.cx == 0 && m_page.clientSize)
        m_sizeRecorded = m_page.clientSize();
    if (m_layout.empty()) {
        const SIZE client = m_page.clientSize ? m_page.clientSize() : SIZE{};
        m_layout.push_back(ChildRecord{RECT{0, 0, client.cx, client.cy}, nullptr});
        if (m_page.children)
            for (const ChildRecord& child : m_page.children())
                m_layout.push_back(child);
    }
}

void CStretchLayout::ResizeTo(int width, int height)
{
    if (m_sizeRecorded.cx != 0 && m_sizeRecorded.cy != 0) {
        const std::vector<ChildPlacement> placements = StretchChildren(m_layout, m_sizeRecorded, width, height);
        if (!placements.empty() && m_page.place)
            m_page.place(placements);
    } else {
        RecordLayout();
    }
}
