// The hyperlinks of a text box: the actions its hyperlink texts run, owned by the box and stored
// in its chunk as nested "ACTHYPERTXT" chunks. In the document a hyperlink is two runs: the link
// code (the action's GUID as " {guid} ", hidden and protected) and right after it the visible
// text (hyperlink, protected and underlined).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "course/Action.h"

class CDataChunk;
class CPmtFile;

// The text a hyperlink's hidden code holds for an action: " {guid} ".
std::string HyperlinkCode(const CAction& action);

class CHyperTextList {
public:
    static constexpr int kFirstId = 15500;
    static constexpr int kCountId = 15006;
    // The most hyperlinks a stored box is read with: a damaged count walks no further.
    static constexpr int kMostLinks = 10000;

    CHyperTextList() = default;
    // Deletes every action, the last first.
    ~CHyperTextList();
    CHyperTextList(const CHyperTextList&) = delete;
    CHyperTextList& operator=(const CHyperTextList&) = delete;

    // Appends an action (taking it); returns its index.
    int Add(std::unique_ptr<CAction> action);
    // Takes count actions out from the index and hands them back (the list no longer owns them).
    std::vector<std::unique_ptr<CAction>> RemoveAt(int index, int count = 1);
    // Deletes every action (a running one is stopped first).
    void RemoveAll();
    int GetSize() const { return static_cast<int>(m_actions.size()); }
    CAction* GetAt(int index) const;
    // The first action whose link code is exactly the text, or null.
    CAction* FindByCode(const std::string& code) const;

    // 1 stores the actions into the chunk as count and nested chunks; 0 replaces the list with
    // the actions the chunk holds (a missing nested chunk is skipped), each given the container.
    void ExchangeChunk(int direction, int firstId, int countId, CDataChunk& chunk, CPmtFile* container);

private:
    std::vector<std::unique_ptr<CAction>> m_actions;
};
