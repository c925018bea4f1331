/*
 * Hands out numbered file names in a circle and keeps a history of them with a current position
 * that Undo and Redo move. SetFirst must come before the first NewName, since it sets the largest
 * number; NewName then cuts off the undone steps, makes room and appends. Only names are handled
 * here, no files.
 */
#include "app/UndoFileRing.h"

CUndoFileRing::CUndoFileRing(const std::string& extension)
    : m_strExt(!extension.empty() && extension[0] == '.' ? extension : "." + extension)
{
}

void CUndoFileRing::SetFirst(const std::string& name, int largest)
{
    if (!m_created.empty())
        return;
    m_names.insert(m_names.begin(), name);
    m_nMax = largest;
}

std::string CUndoFileRing::NewName()
{
    // Undone steps leave the history and give their numbers back.
    while (static_cast<int>(m_names.size()) > m_nCurrent + 1) {
        m_names.erase(m_names.begin() + m_nCurrent + 1);
        // Steps the number back, from 0 round to the largest: dropping undo2 and undo1 leaves 0,
        // so the next name is undo1.
        m_nLast = m_nLast <= 0 ? m_nMax : m_nLast - 1;
    }
    if (++m_nCurrent > m_nMax) {
        // The history is full at m_nMax + 1 names; the oldest goes and the position stays at the
        // end.
        --m_nCurrent;
        if (!m_names.empty())
            m_names.erase(m_names.begin());
    }
    m_nLast = m_nLast >= m_nMax ? 0 : m_nLast + 1;
    m_strName = "undo" + std::to_string(m_nLast) + m_strExt;
    // Records a name when its number first comes up; reused numbers add nothing.
    if (static_cast<int>(m_created.size()) < m_nMax + 1 && static_cast<int>(m_created.size()) == m_nLast)
        m_created.push_back(m_strName);
    m_names.push_back(m_strName);
    return m_strName;
}

std::string CUndoFileRing::NameAt(int index) const
{
    return index >= 0 && index < static_cast<int>(m_names.size()) ? m_names[static_cast<size_t>(index)] : std::string();
}

std::string CUndoFileRing::Undo()
{
    if (m_nCurrent != 0)
        --m_nCurrent;
    return NameAt(m_nCurrent);
}

std::string CUndoFileRing::Redo()
{
    if (CanRedo())
        ++m_nCurrent;
    return NameAt(m_nCurrent);
}

int CUndoFileRing::Reset()
{
    if (m_created.empty())
        return 0;
    m_names.clear();
    m_created.clear();
    m_nCurrent = 0;
    // The next name is undo0 again; m_nMax is kept.
    m_nLast = -1;
    return 1;
}

int CUndoFileRing::GetLists(std::vector<std::string>& names, std::vector<std::string>& created) const
{
    names = m_names;
    created = m_created;
    return m_nCurrent;
}

std::string CUndoFileRing::GetCreatedName(int index) const
{
    return index >= 0 && index < GetCreatedCount() ? m_created[static_cast<size_t>(index)] : std::string();
}
