// Feeds arbitrary bytes to the word index as a stored index file: loaded (a file that fails the
// checks is an empty index), every word listed with its pages, then the lookups and searches of
// a few words, and one insertion on top of what loaded.
#include <cstdint>
#include <sstream>
#include <string>

#include "services/IndexTable.h"

namespace {

class Walker : public CIndexTable {
public:
    explicit Walker(CIndexTable& table) : CIndexTable(table), m_table(table) {}
    void ShowEntry(const std::string& word, CIndexNode* node) override
    {
        m_table.IsWord(word);
        m_table.FindWord(word);
        const int end = m_table.IndexOf(node);
        if (CIndexNode* found = m_table.NodeAt(end))
            m_table.ListPages(found->m_nEq, nullptr, found);
    }

private:
    CIndexTable& m_table;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CIndexTable table(CIndexTable::kLoadLater);
    table.LoadBytes(data, size);
    {
        Walker walker(table);
        walker.ListWords(nullptr, nullptr);
    }
    std::ostringstream out;
    for (const char* word : {"a", "tour", "\xE9t\xE9", "pages", ""}) {
        table.IsWord(word);
        table.FindWord(word);
        table.NearSearch(word, 1, out);
        table.PartialSearch(word, out);
    }
    table.PartialSearch("t..r", out);
    table.AddText("tour of the pages", 7);
    table.IsWord("tour");
    table.SaveBytes();
    return 0;
}
