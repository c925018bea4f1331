// The names of a ring of undo files ("undo0.ext" ... "undoN.ext") and the walk back and forth
// through the history they hold. Nothing in this program keeps undo files; the ring stands for
// the editors that would.
#pragma once

#include <string>
#include <vector>

class CUndoFileRing {
public:
    // An extension without its point gets one.
    explicit CUndoFileRing(const std::string& extension);
    virtual ~CUndoFileRing() = default;

    // Starts the history with its first state's name and the ring's largest number; only
    // before any name was handed out.
    void SetFirst(const std::string& name, int largest);
    // The next free name of the ring; undone steps are dropped from the history first.
    std::string NewName();
    bool CanUndo() const { return m_nCurrent != 0; }
    std::string Undo();
    bool CanRedo() const { return m_nCurrent < static_cast<int>(m_names.size()) - 1; }
    std::string Redo();
    // 0 when no name was handed out yet (nothing changes).
    int Reset();
    // Copies the history and the handed-out names; the current position.
    int GetLists(std::vector<std::string>& names, std::vector<std::string>& created) const;
    int GetCreatedCount() const { return static_cast<int>(m_created.size()); }
    std::string GetCreatedName(int index) const;

private:
    std::string NameAt(int index) const;

    std::vector<std::string> m_names;
    std::vector<std::string> m_created;
    int m_nCurrent = 0;
    int m_nLast = -1;
    int m_nMax = 0;
    std::string m_strExt;
    std::string m_strName;
};
