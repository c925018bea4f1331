/*
 * Holds the actions behind a text box's hyperlinks in order and moves them to and from a chunk.
 * Callers reach an action by index or by link code; the code lookup is a linear search that
 * formats each GUID afresh. Removing actions shifts the indexes of those after them, while a code
 * does not depend on position. Loading first empties the list, so pointers obtained earlier no
 * longer hold.
 */
#include "objects/text/HyperTextList.h"

#include "storage/DataChunk.h"

std::string HyperlinkCode(const CAction& action)
{
    return action.m_guid.Format(TRUE, TRUE, FALSE);
}

CHyperTextList::~CHyperTextList()
{
    RemoveAll();
}

int CHyperTextList::Add(std::unique_ptr<CAction> action)
{
    m_actions.push_back(std::move(action));
    return static_cast<int>(m_actions.size()) - 1;
}

std::vector<std::unique_ptr<CAction>> CHyperTextList::RemoveAt(int index, int count)
{
    std::vector<std::unique_ptr<CAction>> removed;
    if (index < 0 || count <= 0 || static_cast<size_t>(index) >= m_actions.size())
        return removed;
    // Both values are widened before the addition, so a huge count cannot overflow an int. With 5
    // actions, index 3 and count 10, end is 5 and two actions come out.
    const size_t end = std::min(m_actions.size(), static_cast<size_t>(index) + static_cast<size_t>(count));
    for (size_t i = static_cast<size_t>(index); i < end; ++i)
        removed.push_back(std::move(m_actions[i]));
    m_actions.erase(m_actions.begin() + index, m_actions.begin() + static_cast<std::ptrdiff_t>(end));
    return removed;
}

void CHyperTextList::RemoveAll()
{
    while (!m_actions.empty()) {
        // The action leaves the vector before it is destroyed, so anything reaching the list
        // during its destruction does not find it there.
        std::unique_ptr<CAction> action = std::move(m_actions.back());
        m_actions.pop_back();
        action.reset(); // a running action stops as it goes
    }
}

CAction* CHyperTextList::GetAt(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_actions.size() ? m_actions[static_cast<size_t>(index)].get()
                                                                         : nullptr;
}

CAction* CHyperTextList::FindByCode(const std::string& code) const
{
    for (const std::unique_ptr<CAction>& action : m_actions) {
        if (action && HyperlinkCode(*action) == code)
            return action.get();
    }
    return nullptr;
}

void CHyperTextList::ExchangeChunk(int direction, int firstId, int countId, CDataChunk& chunk, CPmtFile* container)
{
    if (direction == 1) {
        chunk.SetInt(countId, static_cast<int>(m_actions.size()));
        for (size_t i = 0; i < m_actions.size(); ++i) {
            CDataChunk nested;
            nested.SetName("ACTHYPERTXT");
            m_actions[i]->ExchangeChunk(1, &nested);
            chunk.SetDataChunk(firstId + static_cast<int>(i), &nested);
        }
        return;
    }
    int count = 0;
    chunk.GetInt(countId, 0, count);
    RemoveAll();
    // A negative count needs no clamp, as the loop then runs zero times.
    count = std::min(count, kMostLinks);
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<CDataChunk> nested = chunk.GetDataChunk(firstId + i);
        // A skipped chunk leaves no gap: if firstId + 1 is missing, the action from firstId + 2
        // lands at index 1.
        if (!nested)
            continue;
        auto action = std::make_unique<CAction>();
        action->m_pContainer = container;
        action->ExchangeChunk(0, nested.get());
        m_actions.push_back(std::move(action));
    }
}
