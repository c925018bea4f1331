/*
 * Checks CIndexTable by building small tables, or feeding it hand-packed records, and comparing
 * words, pages, node counts, stored bytes and search output with known answers. Listings go
 * through List, which runs a recording view over the table and returns copies of what it was
 * shown. Records packs nodes into the stored layout without using SaveBytes, so the file format is
 * checked from both sides. Word cutting depends on a global language setting, which Language
 * changes for a scope and then puts back.
 */
#include "services/IndexTable.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "platform/ByteOrder.h"
#include "storage/ContainerTestSupport.h"
#include "storage/ProgramSettings.h"

namespace {

// Collects what a listing presents.
class RecordingTable : public CIndexTable {
public:
    explicit RecordingTable(CIndexTable& source) : CIndexTable(source) {}
    // Relies on ShowEntry having come first for the word: with no entry yet, pages.back() would be
    // undefined on the empty vector.
    void ShowPage(int page, CIndexNode*) override { pages.back().push_back(page); }
    void ShowEntry(const std::string& word, CIndexNode*) override
    {
        words.push_back(word);
        pages.emplace_back();
    }
    std::vector<std::string> words;
    std::vector<std::vector<int>> pages;
};

struct Listing {
    std::vector<std::string> words;
    std::vector<std::vector<int>> pages;
};

Listing List(CIndexTable& table)
{
    RecordingTable view(table);
    // Null target and context will do, since the overrides draw nothing. The view dies on return,
    // so the result holds copies of its vectors.
    view.ListWords(nullptr, nullptr);
    return {view.words, view.pages};
}

// Changes the global setting until the object goes out of scope; an ASSERT that leaves a test
// early still runs the destructor, so the next test finds the old language.
class Language {
public:
    explicit Language(int language) : m_saved(g_SettingsCurrentLanguage.m_nValue)
    {
        g_SettingsCurrentLanguage.m_nValue = language;
    }
    ~Language() { g_SettingsCurrentLanguage.m_nValue = m_saved; }

private:
    int m_saved;
};

// Packs 18 bytes a node: the value at offset 0, then up, lo, eq and hi at 2, 6, 10 and 14. A link
// of -1 becomes four 0xFF bytes through the unsigned cast.
std::vector<uint8_t> Records(const std::vector<CIndexNode>& nodes)
{
    std::vector<uint8_t> bytes(nodes.size() * 18);
    for (size_t i = 0; i < nodes.size(); ++i) {
        uint8_t* r = bytes.data() + i * 18;
        platform::WriteLittleEndian16(r, nodes[i].m_nValue);
        platform::WriteLittleEndian32(r + 2, uint32_t(nodes[i].m_nUp));
        platform::WriteLittleEndian32(r + 6, uint32_t(nodes[i].m_nLo));
        platform::WriteLittleEndian32(r + 10, uint32_t(nodes[i].m_nEq));
        platform::WriteLittleEndian32(r + 14, uint32_t(nodes[i].m_nHi));
    }
    return bytes;
}

TEST(IndexTable, EmptyTableSavesOneRecordThatLoadsWithNoWord)
{
    CIndexTable table;
    const std::vector<uint8_t> bytes = table.SaveBytes();
    // A table made with kLoadNow already has its root, so one node is stored before any word:
    // value 0 and four links of -1. That bare root must not pass for the end node of an empty
    // word.
    EXPECT_EQ(bytes, Records({CIndexNode{}}));
    CIndexTable loaded(CIndexTable::kLoadLater);
    ASSERT_TRUE(loaded.LoadBytes(bytes.data(), bytes.size()));
    EXPECT_EQ(loaded.GetNodeCount(), 1);
    EXPECT_TRUE(List(loaded).words.empty());
    EXPECT_FALSE(loaded.IsWord(""));
    EXPECT_FALSE(loaded.IsWord("a"));
}

TEST(IndexTable, TokenizerCases)
{
    struct Case {
        const char* text;
        int language;
        int allowNonLetters;
        std::vector<std::string> words;
    };
    // In English without the flag a word needs plain letters up to its first apostrophe: ab'1
    // stays, while x2, e-mail and a1'b go. The flag lets 2004 and the É word in, but not the
    // braced identifier. In language 4 case and parentheses are kept.
    const Case cases[] = {
        {"Hello, world. Hello", 0, 0, {"hello", "world"}},
        {"don't rock'n'roll ab'1 x2 e-mail a1'b", 0, 0, {"ab'1", "don't", "rock'n'roll"}},
        {"{12345678-1234-1234-1234-123456789ABC}", 0, 1, {}},
        {"12345678-1234-1234-1234-123456789ABC", 0, 0, {}},
        {"2004", 0, 0, {}},
        {"2004", 0, 1, {"2004"}},
        {"\"(quoted)\"\tline\r\nfeed\x15stop.", 0, 0, {"feed", "line", "quoted", "stop"}},
        {"Hola (amigo)", 4, 0, {"(amigo)", "Hola"}},
        {"\xC9T\xC9", 0, 0, {}},
        {"\xC9T\xC9", 0, 1, {"\xE9t\xE9"}},
    };
    for (const Case& c : cases) {
        Language language(c.language);
        CIndexTable table;
        table.m_nAllowNonLetters = c.allowNonLetters;
        table.AddText(c.text, 3);
        const Listing listing = List(table);
        // The listing goes by signed bytes and std::sort by unsigned ones, so sorting first keeps
        // the expected lists free of the tree's order.
        std::vector<std::string> sorted = listing.words;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, c.words) << c.text;
        for (const auto& pages : listing.pages)
            EXPECT_EQ(pages, std::vector<int>{3}) << c.text;
    }
}

TEST(IndexTable, SameWordUnderOnePageAddsNoNodeAndASecondPageAddsOne)
{
    CIndexTable table;
    table.AddWord(std::string("tour"), 3, 0);
    const int count = table.GetNodeCount();
    EXPECT_EQ(count, 6); // four letters, the end node, one page
    table.AddWord(std::string("tour"), 3, 0);
    EXPECT_EQ(table.GetNodeCount(), count);
    table.AddWord(std::string("Tour"), 7, 0);
    EXPECT_EQ(table.GetNodeCount(), count + 1);
    table.AddWord(std::string("tour"), 1, 0);
    table.AddWord(std::string("tour"), 12, 0);
    const Listing listing = List(table);
    ASSERT_EQ(listing.words, std::vector<std::string>{"tour"});
    EXPECT_EQ(listing.pages[0], (std::vector<int>{1, 3, 7, 12}));
    EXPECT_TRUE(table.IsWord("TOUR"));
    EXPECT_FALSE(table.IsWord("tou"));
    EXPECT_FALSE(table.IsWord("tours"));
    const int end = table.FindWord("tour");
    ASSERT_NE(end, -1);
    EXPECT_EQ(table.NodeAt(end)->m_nValue, 0);
    // The eq link of the o leads to the u; a value other than 0 tells a mere beginning from a
    // stored word, whose link leads to an end node.
    const int inside = table.FindWord("to");
    ASSERT_NE(inside, -1);
    EXPECT_EQ(table.NodeAt(inside)->m_nValue, 'u');
    EXPECT_EQ(table.FindWord(""), -1);
    EXPECT_EQ(table.FindWord("x"), -1);
}

TEST(IndexTable, PagesOutsideSixteenBitsAreNotIndexed)
{
    CIndexTable table;
    // As 16-bit values 65536 would turn into 0 and -1 into 65535, a page that near really has, so
    // both must be turned away before they are cut.
    table.AddText("far", 65536);
    table.AddText("near", 65535);
    table.AddText("below", -1);
    const Listing listing = List(table);
    ASSERT_EQ(listing.words, std::vector<std::string>{"near"});
    EXPECT_EQ(listing.pages[0], std::vector<int>{65535});
}

TEST(IndexTable, ExcludedWordsInEveryLanguageUnlessForced)
{
    for (int language : {0, 1, 4}) {
        Language set(language);
        CIndexTable table;
        auto* exclude = new CIndexTable;
        exclude->AddWord("a", 0, 0);
        table.SetExcludeTable(exclude);
        table.AddText("A b", 2);
        EXPECT_FALSE(table.IsWord("a")) << language;
        EXPECT_TRUE(table.IsWord("b")) << language;
        // Force skips the exclusion. English stores a, the other languages keep A, so the number
        // of words is compared and not their spelling.
        table.AddWord(std::string("A"), 2, 1);
        EXPECT_EQ(List(table).words.size(), 2u) << language;
    }
}

TEST(IndexTable, InsertionAfterLoadStartsANewBlockAtNodeN)
{
    CIndexTable table;
    table.AddText("alpha beta", 1);
    const std::vector<uint8_t> bytes = table.SaveBytes();
    // alpha takes 7 nodes and beta 6 (letters, end node, page), so n is 13 and gamma will fill 13
    // to 19.
    const int n = table.GetNodeCount();
    CIndexTable loaded(CIndexTable::kLoadLater);
    ASSERT_TRUE(loaded.LoadBytes(bytes.data(), bytes.size()));
    const CIndexNode* last = loaded.NodeAt(n - 1);
    loaded.AddText("gamma", 2);
    const CIndexNode* first = loaded.NodeAt(n);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_nValue, 'g');
    EXPECT_NE(first, last + 1); // a block of its own
    EXPECT_EQ(loaded.IndexOf(first), n);
    EXPECT_EQ(loaded.GetNodeCount(), n + 7);
    const std::vector<uint8_t> again = loaded.SaveBytes();
    ASSERT_EQ(again.size(), size_t(n + 7) * 18);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), again.begin()) == false); // a link changed
    EXPECT_EQ(List(loaded).words, (std::vector<std::string>{"alpha", "beta", "gamma"}));
    EXPECT_EQ(loaded.NodeAt(-1), nullptr);
    EXPECT_EQ(loaded.NodeAt(n + 7), nullptr);
    CIndexNode outside;
    EXPECT_EQ(loaded.IndexOf(&outside), -1);
}

TEST(IndexTable, WordsListInSignedByteOrder)
{
    CIndexTable table;
    // As a signed byte 0x80 is -128 and a is 97, so the word with 0x80 lists first. InsertWord is
    // used because it leaves the bytes as given.
    for (const char* word : {"b", "a", "ab", "\x80x"})
        table.InsertWord(word, 1);
    EXPECT_EQ(List(table).words, (std::vector<std::string>{"\x80x", "a", "ab", "b"}));
}

TEST(IndexTable, LongWordsListTheirLast511Characters)
{
    CIndexTable table;
    std::string word;
    for (int i = 0; i < 600; ++i)
        word.push_back(char('a' + i % 26));
    table.InsertWord(word, 1);
    const Listing listing = List(table);
    ASSERT_EQ(listing.words.size(), 1u);
    EXPECT_EQ(listing.words[0], word.substr(600 - 511));
    EXPECT_TRUE(table.IsWord(word));
}

TEST(IndexTable, DeepValidTreesWalkWithoutRecursion)
{
    CIndexTable table;
    // One chain of 100000 eq links, and below it ascending pages, the order that makes a plain
    // binary tree a single long branch. A walk that recursed once per node could exhaust the
    // stack.
    table.AddWord(std::string(100000, 'z'), 1, 0);
    for (int page = 1; page <= 3000; ++page)
        table.AddWord(std::string("deep"), page, 0);
    const std::vector<uint8_t> bytes = table.SaveBytes();
    CIndexTable loaded(CIndexTable::kLoadLater);
    ASSERT_TRUE(loaded.LoadBytes(bytes.data(), bytes.size()));
    const Listing listing = List(loaded);
    ASSERT_EQ(listing.words.size(), 2u);
    EXPECT_EQ(listing.pages[0].size(), 3000u);
    EXPECT_EQ(listing.pages[0].back(), 3000);
    EXPECT_TRUE(loaded.IsWord(std::string(100000, 'z')));
    std::ostringstream out;
    loaded.PartialSearch("d..p", out);
    EXPECT_EQ(out.str(), "Partial Match Found!\n");
}

TEST(IndexTable, HandMadeSignedOrderFileFindsAccentedWords)
{
    // "été" then "a": the root é (0xE9, negative as a signed byte) holds "a" on its hi side.
    const std::vector<CIndexNode> nodes = {
        {0xE9, -1, -1, 1, 5}, {'t', 0, -1, 2, -1}, {0xE9, 1, -1, 3, -1}, {0, 2, -1, 4, -1},
        {4, -1, -1, -1, -1},  {'a', -1, -1, 6, -1}, {0, 5, -1, 7, -1},   {9, -1, -1, -1, -1},
    };
    // The a at index 5 hangs on the root's hi link but has up -1, because up names the node of the
    // character before it and a begins its word.
    const std::vector<uint8_t> bytes = Records(nodes);
    CIndexTable table(CIndexTable::kLoadLater);
    ASSERT_TRUE(table.LoadBytes(bytes.data(), bytes.size()));
    EXPECT_TRUE(table.IsWord("\xC9T\xC9"));
    EXPECT_TRUE(table.IsWord("a"));
    const Listing listing = List(table);
    EXPECT_EQ(listing.words, (std::vector<std::string>{"\xE9t\xE9", "a"}));
    EXPECT_EQ(listing.pages, (std::vector<std::vector<int>>{{4}, {9}}));
    // Inserting keeps the same order, so a table built here matches the stored one.
    CIndexTable built;
    built.InsertWord("\xE9t\xE9", 4);
    built.InsertWord("a", 9);
    // Equal bytes also fix the numbering: nodes get indexes in the order they are made, the
    // letters of a word, its end node, then its page.
    EXPECT_EQ(built.SaveBytes(), bytes);
}

TEST(IndexTable, HostileFilesCountAsNoIndex)
{
    // One fault a file. The shared subtree has no cycle: node 1 is both lo and hi of node 0, which
    // is enough to be met twice.
    std::vector<std::pair<const char*, std::vector<uint8_t>>> files = {
        {"lo to itself", Records({{'a', -1, 0, -1, -1}})},
        {"eq cycle", Records({{'a', -1, -1, 1, -1}, {'b', 0, -1, 0, -1}})},
        {"link past the end", Records({{'a', -1, -1, 7, -1}})},
        {"up past the end", Records({{'a', 9, -1, -1, -1}})},
        {"shared subtree", Records({{'b', -1, 1, -1, 1}, {'a', -1, -1, -1, -1}})},
        {"link below -1", Records({{'a', -1, -5, -1, -1}})},
    };
    for (auto& [name, bytes] : files) {
        CIndexTable table(CIndexTable::kLoadLater);
        EXPECT_FALSE(table.LoadBytes(bytes.data(), bytes.size())) << name;
        EXPECT_EQ(table.GetNodeCount(), 0) << name;
        EXPECT_TRUE(List(table).words.empty()) << name;
        EXPECT_FALSE(table.IsWord("a")) << name;
        table.AddWord(std::string("fresh"), 1, 0);
        EXPECT_TRUE(table.IsWord("fresh")) << name;
    }
    // A short file and an empty one: no nodes, no root; the first insertion makes node 0.
    for (size_t size : {size_t(0), size_t(17)}) {
        // 17 bytes are one short of a record, so they give no node and still load with success.
        const std::vector<uint8_t> bytes(size, 0);
        CIndexTable table(CIndexTable::kLoadLater);
        EXPECT_TRUE(table.LoadBytes(bytes.data(), bytes.size()));
        EXPECT_EQ(table.GetRoot(), nullptr);
        EXPECT_TRUE(List(table).words.empty());
        table.AddWord(std::string("x"), 1, 0);
        EXPECT_TRUE(table.IsWord("x"));
        EXPECT_EQ(table.IndexOf(table.GetRoot()), 0);
    }
    // Random bytes either load as a tree or are refused; walking them ends either way.
    std::mt19937 random(7);
    // The fixed seed gives the same bytes in every run; 1048576 bytes make 58254 whole records and
    // 4 bytes over.
    std::vector<uint8_t> noise(1 << 20);
    for (uint8_t& b : noise)
        b = uint8_t(random());
    CIndexTable table(CIndexTable::kLoadLater);
    // The result is left unread because both outcomes are allowed; what counts is that the calls
    // below return.
    table.LoadBytes(noise.data(), noise.size());
    List(table);
    std::ostringstream out;
    table.NearSearch("word", 2, out);
    table.PartialSearch("w..d", out);
}

TEST(IndexTable, SearchesReportTheirMatches)
{
    CIndexTable table;
    table.AddText("cat cart dog", 1);
    std::ostringstream near;
    table.NearSearch("cat", 0, near);
    EXPECT_EQ(near.str(), "NNMatch Found!\n");
    std::ostringstream partial;
    // A dot stands for exactly one character: cat fits, cart is too long, and c. finds nothing as
    // no stored word has two letters.
    table.PartialSearch("c.t", partial);
    EXPECT_EQ(partial.str(), "Partial Match Found!\n");
    EXPECT_GT(table.GetVisitCount(), 0);
    std::ostringstream none;
    table.PartialSearch("c.", none);
    EXPECT_EQ(none.str(), "");
}

TEST(IndexTable, SavedIntoACourseAndLoadedAgain)
{
    corvanta::testing::TemporaryFolder folder;
    CPmtFile container;
    ASSERT_TRUE(corvanta::testing::MakeContainer(container, folder / "c.aqc"));
    CIndexTable table;
    table.SetContainer(&container);
    table.AddText("the tour starts here", 3);
    table.AddText("the tour ends", 7);
    ASSERT_TRUE(table.Save("MAIN.IDX"));
    CIndexTable loaded(CIndexTable::kLoadLater);
    loaded.SetContainer(&container);
    ASSERT_TRUE(loaded.Load("MAIN.IDX"));
    EXPECT_EQ(List(loaded).words, List(table).words);
    EXPECT_EQ(List(loaded).pages, List(table).pages);
    CIndexTable missing(CIndexTable::kLoadLater);
    missing.SetContainer(&container);
    EXPECT_FALSE(missing.Load("NONE.IDX"));
    EXPECT_TRUE(List(missing).words.empty());
    // A failed load leaves a table that can still be filled.
    missing.AddWord(std::string("ok"), 1, 0);
    EXPECT_TRUE(missing.IsWord("ok"));
}

} // namespace
