// The positions that a jump with return comes back to. The view pushes the position it leaves
// when it jumps with return or starts a test, and pops it when the called sequence ends; the
// top entry's tag tells Next and Previous how that sequence ends.
#pragma once

#include <deque>
#include <string>

#include "storage/Guid.h"

class CourseView;

struct CPageStackEntry {
    std::string strName;       // caption of the book that was left
    int nBookId = -1;
    CGuid pageGuid{TRUE};      // the page that was current in that book
    int nTag = 0;              // navigation tag while the called sequence runs
};

class CPageStack {
public:
    // A course that jumps with return to where it stands would grow the stack by one entry a
    // tick: beyond this many entries the oldest is dropped.
    static constexpr int kMostEntries = 1024;

    // Appends a copy at the top, dropping the oldest entry when the stack is full; returns 1.
    int Push(const CPageStackEntry& entry);
    int GetTopTag(int defaultTag) const;
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    int IsEmpty() const { return m_entries.empty() ? 1 : 0; }
    void Clear() { m_entries.clear(); }
    // Drops the top entry, when there is one.
    void Pop()
    {
        if (!m_entries.empty())
            m_entries.pop_back();
    }

    // Asks the view to jump back to the top entry and removes it. 0 without a view, on an empty
    // stack (with its message), or when the view refuses the jump (the entry then stays).
    int DoReturn(CourseView* view, int redraw);
    // Asks the view for a plain jump to the oldest entry, which stays.
    int JumpToOldest(CourseView* view, int redraw);

private:
    std::deque<CPageStackEntry> m_entries; // the back is the top
};
