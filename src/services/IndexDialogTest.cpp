/*
 * Runs the dialog's logic without a window, on fakes that keep rows in vectors and record what was
 * selected or scrolled. Most dialog tests store an index in a temporary container, open the logic
 * and compare the fakes' contents and the reported results. The export tests write a real page and
 * read it back through an HTML parser, so they see what a browser would take for elements and
 * text. The last tests use the text file reader and the tree and list displays directly, without
 * the fixture.
 */
#include "services/IndexDialog.h"

#include <gtest/gtest.h>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "course/CourseOutputs.h"
#include "course/NavObjBase.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "services/IndexTextFile.h"
#include "storage/ContainerTestSupport.h"
#include "storage/ProgramSettings.h"

namespace {

using corvanta::testing::MakeContainer;
using corvanta::testing::TemporaryFolder;

// FindString is not overridden, so the prefix search under test is the one the base class
// provides. An item outside the list makes at() throw, which fails the test at the faulty call.
class FakeListBox : public IndexListBox {
public:
    void ResetContent() override { items.clear(); }
    int GetCount() const override { return int(items.size()); }
    std::string GetText(int item) const override { return items.at(size_t(item)).first; }
    intptr_t GetItemData(int item) const override { return items.at(size_t(item)).second; }
    void SetItemData(int item, intptr_t data) override { items.at(size_t(item)).second = data; }
    int InsertString(int item, const std::string& text) override
    {
        // The text goes exactly where the caller asks, so the order of the items shows the order
        // chosen by the code under test. The item must lie between 0 and the count; -1 is no
        // request to append here.
        items.insert(items.begin() + item, {text, 0});
        return item;
    }
    int GetCurSel() const override { return selection; }
    void SetCurSel(int item) override { selection = item; }
    void SetTopIndex(int item) override { top = item; }

    std::vector<std::pair<std::string, intptr_t>> items;
    int selection = -1;
    // Starting at -1 tells a list that was never scrolled from one scrolled to its first item.
    int top = -1;
};

// Holds two columns: column 0 is the row's text, and a number other than 0 means the second.
class FakeListCtrl : public IndexListCtrl {
public:
    struct Row {
        std::string text;
        std::string second;
        intptr_t data = 0;
    };
    void DeleteAllItems() override { rows.clear(); }
    int GetItemCount() const override { return int(rows.size()); }
    int InsertItem(int row, const std::string& text, int) override
    {
        rows.insert(rows.begin() + row, {text, "", 0});
        return row;
    }
    void SetItemData(int row, intptr_t data) override { rows.at(size_t(row)).data = data; }
    intptr_t GetItemData(int row) const override { return rows.at(size_t(row)).data; }
    void SetItemText(int row, int column, const std::string& text, int) override
    {
        (column == 0 ? rows.at(size_t(row)).text : rows.at(size_t(row)).second) = text;
    }
    std::string GetItemText(int row, int column) const override
    {
        return column == 0 ? rows.at(size_t(row)).text : rows.at(size_t(row)).second;
    }
    int GetSelectedRow() const override { return selected; }

    std::vector<Row> rows;
    // No test sets this, so Display works from its fallback to the first row throughout.
    int selected = -1;
};

class IndexDialogTest : public ::testing::Test {
protected:
    IndexDialogTest() : m_book(&m_container, 1)
    {
        EXPECT_TRUE(MakeContainer(m_container, m_folder / "c.aqc"));
        // Page i has index i - 1, so the title with both kinds of quotes belongs to page 7, index
        // 6.
        for (int i = 1; i <= 12; ++i)
            m_book.AddPage(i == 7 ? "O'Neil \"quoted\" page" : "Page title " + std::to_string(i), "", 0, 0, 0);
        m_logic.m_pContainer = &m_container;
        // Must be the name Store saves under, as the logic's own default is another file.
        m_logic.m_strIndexFile = "MAIN.IDX";
        m_logic.m_pBook = &m_book;
        // Results are collected in order, because a test may end the dialog more than once.
        m_logic.m_endDialog = [this](int result) { m_results.push_back(result); };
    }

    // Puts words straight into a table, past the tokenizer, so that a test can store a keyword
    // with spaces or markup. The table is gone when the function returns, and Open can only find
    // what was saved into the container.
    void Store(const std::vector<std::pair<std::string, int>>& words)
    {
        CIndexTable table;
        table.SetContainer(&m_container);
        for (const auto& [word, page] : words)
            table.InsertWord(word, uint16_t(page));
        ASSERT_TRUE(table.Save("MAIN.IDX"));
    }

    std::vector<std::string> Keywords() const
    {
        std::vector<std::string> out;
        for (const auto& item : m_keywords.items)
            out.push_back(item.first);
        return out;
    }

    // The order of the members matters. The folder comes before the container and so is destroyed
    // after it, the book is constructed with the container's address, and the logic refers to the
    // two fakes.
    TemporaryFolder m_folder;
    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    CPmtFile m_container;
    CNavObjBase m_book;
    FakeListBox m_keywords;
    FakeListCtrl m_topics;
    IndexDialogLogic m_logic{m_keywords, m_topics};
    std::vector<int> m_results;
};

TEST_F(IndexDialogTest, ATypedPrefixSelectsTheKeywordAndListsItsPagesInOrder)
{
    // The pages of "tour" go in as 12, 3, 7 and must come out ascending. "touring" begins with
    // "tour" but has to keep its own page.
    Store({{"tour", 12}, {"tour", 3}, {"Zebra", 1}, {"tour", 7}, {"apple", 2}, {"touring", 5}});
    ASSERT_TRUE(m_logic.Open());
    EXPECT_EQ(GetIndexBook(), &m_book);
    // Sorted without regard to case.
    EXPECT_EQ(Keywords(), (std::vector<std::string>{"apple", "tour", "touring", "Zebra"}));
    // The upper-case prefix fits "tour" at item 1 and "touring" at item 2, and the first match
    // wins.
    m_logic.KeywordTyped("TOU");
    EXPECT_EQ(m_keywords.selection, 1);
    EXPECT_EQ(m_keywords.top, 1);
    EXPECT_EQ(m_logic.m_strChosenKeyword, "tour");
    ASSERT_EQ(m_topics.rows.size(), 3u);
    EXPECT_EQ(m_topics.rows[0].data, 3);
    EXPECT_EQ(m_topics.rows[1].data, 7);
    EXPECT_EQ(m_topics.rows[2].data, 12);
    EXPECT_EQ(m_topics.rows[0].text, "tour");
    EXPECT_EQ(m_topics.rows[0].second, "Page title 3");
    EXPECT_EQ(m_topics.rows[2].second, "Page title 12");
    // A prefix of nothing keeps the selection; the pages of the selected keyword stay listed.
    m_logic.KeywordTyped("xyz");
    EXPECT_EQ(m_keywords.selection, 1);
    EXPECT_EQ(m_topics.rows.size(), 3u);
    // Display without a selected row takes row 0's page.
    m_logic.Display();
    EXPECT_EQ(m_logic.m_nChosenPage, 3);
    EXPECT_EQ(m_results, std::vector<int>{IDOK});
    // The book is published for the whole program, so closing has to withdraw it.
    m_logic.Close();
    EXPECT_EQ(GetIndexBook(), nullptr);
}

TEST_F(IndexDialogTest, AnIndexWithoutWordsListsNothingAndDisplaysPageZero)
{
    // An index without words is still a stored index, so Open succeeds where a missing one would
    // cancel.
    Store({});
    ASSERT_TRUE(m_logic.Open());
    m_logic.KeywordTyped("");
    m_logic.KeywordTyped("a");
    EXPECT_TRUE(m_topics.rows.empty());
    m_logic.Display();
    // Display sets 0 when there are no rows; -1 would mean that it had not run.
    EXPECT_EQ(m_logic.m_nChosenPage, 0);
    m_logic.OnClose();
    EXPECT_EQ(m_results, (std::vector<int>{IDOK, IDOK}));
}

TEST_F(IndexDialogTest, NoIndexOrADamagedOneSaysSoAndCancels)
{
    // The missing index has to be tried first: the second pass adds a file to the same container,
    // and it stays there.
    for (bool damaged : {false, true}) {
        // A damaged index: the root's lo link names the root itself.
        const std::vector<uint8_t> selfLink{'a', 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0,
                                            0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        if (damaged) {
            ASSERT_TRUE(corvanta::testing::AddInternalFile(m_container, "MAIN.IDX", selfLink));
        }
        // The recorders still hold the first pass, and the checks below expect exactly one result
        // and one message.
        m_results.clear();
        m_messages.Clear();
        EXPECT_FALSE(m_logic.Open());
        EXPECT_EQ(m_results, std::vector<int>{IDCANCEL});
        const auto requests = m_messages.Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].id, kIndexNotBuiltMessage);
        EXPECT_EQ(requests[0].text, "Index has not been built.");
        EXPECT_EQ(requests[0].style & MB_ICONSTOP, UINT(MB_ICONSTOP));
    }
}

// The text of the first element of the name under the node.
void Collect(xmlNode* node, const char* name, std::vector<std::string>& out)
{
    // Visits the siblings and, through the recursion, their children, so all matching elements are
    // gathered in document order. A node without children passes null, which ends the loop at
    // once.
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, BAD_CAST name) == 0) {
            // The content includes the text of nested elements, which is how a term holding a link
            // yields the link's title. The string is allocated by libxml2 and must be freed with
            // xmlFree.
            xmlChar* text = xmlNodeGetContent(node);
            out.emplace_back(reinterpret_cast<const char*>(text));
            xmlFree(text);
        }
        Collect(node->children, name, out);
    }
}

// The page Export Html wrote: its terms (keywords and page titles) and its links' titles.
struct ExportedPage {
    std::string html;
    // An image can only turn up when text from a keyword or title was taken as markup, as the
    // export writes none itself.
    std::vector<std::string> terms, anchors, images;
};

ExportedPage ReadExport(const std::string& path)
{
    ExportedPage page;
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    page.html = bytes.str();
    // The options silence the parser's messages and keep it off the network.
    htmlDocPtr doc = htmlReadMemory(page.html.data(), int(page.html.size()), "index.htm", nullptr,
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    // The raw text is kept even when nothing could be parsed; only the lists stay empty.
    if (!doc)
        return page;
    Collect(xmlDocGetRootElement(doc), "dt", page.terms);
    Collect(xmlDocGetRootElement(doc), "a", page.anchors);
    Collect(xmlDocGetRootElement(doc), "img", page.images);
    // The lists hold copies of the texts, so the document can go before the page is returned.
    xmlFreeDoc(doc);
    return page;
}

TEST_F(IndexDialogTest, ExportHtmlKeepsKeywordsAndTitlesAsText)
{
    const std::string hostile = "<img src=x onerror=alert(1)>";
    // Two of the keywords point to page 7, whose title contains single and double quotes, so
    // keyword, title and link are all put to the test.
    Store({{hostile, 7}, {"tour", 7}, {"tourist", 2}});
    // A stored page name is no address of its own: the page goes under its exported name.
    m_book.SetPageHtmlName(6, "x%27);alert(1);//.htm");
    m_logic.m_strExportPath = m_folder.Path() + "\\main.htm";
    ASSERT_TRUE(m_logic.Open());
    m_logic.ExportHtml();
    EXPECT_EQ(m_results, std::vector<int>{IDCANCEL});
    const ExportedPage page = ReadExport(m_folder / "main.htm");
    ASSERT_FALSE(page.html.empty());
    EXPECT_TRUE(page.images.empty());
    // Keywords sorted by bytes; "tour" finds itself before "tourist" and lists its own page.
    const std::string quoted = "O'Neil \"quoted\" page";
    // Each keyword has one page, which makes six terms: a keyword, then its page title, three
    // times over. The markup keyword comes first because "<" sorts before the letters.
    EXPECT_EQ(page.terms, (std::vector<std::string>{hostile, quoted, "tour", quoted, "tourist", "Page title 2"}));
    EXPECT_EQ(page.anchors, (std::vector<std::string>{quoted, quoted, "Page title 2"}));
    // The link must carry the name the page is exported under; "%27" would show that the stored
    // page name had been used instead.
    EXPECT_NE(page.html.find("showIt('" + ExportPageName(m_book, 6) + "')"), std::string::npos);
    EXPECT_EQ(page.html.find("%27"), std::string::npos);
}

TEST_F(IndexDialogTest, ExportHtmlFindsEachKeywordFromTheListsSecondItemOn)
{
    // The search starts at the second keyword: the first, when it begins the second, finds the
    // second and lists that one's pages.
    Store({{"tour", 7}, {"tourist", 2}, {"zoo", 4}});
    m_logic.m_strExportPath = m_folder.Path() + "\\main.htm";
    ASSERT_TRUE(m_logic.Open());
    m_logic.ExportHtml();
    EXPECT_EQ(ReadExport(m_folder / "main.htm").terms,
              (std::vector<std::string>{"tour", "Page title 2", "tourist", "Page title 2", "zoo", "Page title 4"}));
    // The export lists pages through ListPagesOf, while the chosen keyword is set in ListTopics
    // alone.
    EXPECT_EQ(m_logic.m_strChosenKeyword, "") << "the export chooses no keyword";
}

TEST_F(IndexDialogTest, ExportGoesToTheGivenFolderUnderAPlainName)
{
    // A path without a folder goes to the current one, a drive letter is dropped, and "/out\.."
    // and "dir\" give an empty result because no plain file name is left. The name is only
    // composed here, so nothing is written.
    for (const auto& [given, expected] : std::vector<std::pair<std::string, std::string>>{
             {"\\book.htm", "./book.htm"}, {"book.htm", "./book.htm"}, {"/out\\book.htm", "/out/book.htm"},
             {"C:\\out\\book.htm", "/out/book.htm"}, {"/out\\..", ""}, {"dir\\", ""}}) {
        m_logic.m_strExportPath = given;
        EXPECT_EQ(m_logic.ExportFileName(), expected) << given;
    }
}

TEST(IndexTextFile, ReadsEveryLineAndMakesAMissingListEmpty)
{
    TemporaryFolder folder;
    const std::string missing = folder / "ExcludeList.txt";
    CIndexTextFile list;
    // Old text shows whether a read replaces what was there or adds to it.
    list.m_strText = "old";
    EXPECT_TRUE(list.ReadText(missing));
    EXPECT_EQ(list.m_strText, "");
    EXPECT_TRUE(std::filesystem::is_regular_file(missing)) << "the author finds the list to fill in";
    EXPECT_EQ(std::filesystem::file_size(missing), 0u);
    EXPECT_FALSE(list.IsOpen());

    std::ofstream(missing, std::ios::binary) << "alpha beta\r\ngamma\n\nlast";
    EXPECT_TRUE(list.ReadText(missing));
    // Each line is followed by one space in place of its line end, so the empty line gives the
    // second space after "gamma" and the last line gets one although no line end follows it.
    EXPECT_EQ(list.m_strText, "alpha beta gamma  last ");
    // 12 bytes for the first line with its two-character ending, 6 for "gamma", 1 for the empty
    // line and 4 for "last" make 23.
    EXPECT_EQ(std::filesystem::file_size(missing), 23u) << "the list is kept as it was";

    // An open file is read from where it stands; given a name as well, it reads nothing.
    CIndexTextFile open(missing, CFile::modeRead);
    ASSERT_TRUE(open.IsOpen());
    EXPECT_FALSE(open.ReadText("other.txt"));
    EXPECT_EQ(open.m_strText, "");
    // The refused call has not moved the file's position, so this one still gets the whole text.
    EXPECT_TRUE(open.ReadText(""));
    EXPECT_EQ(open.m_strText, "alpha beta gamma  last ");
    // ReadText closes a file it opened itself, as checked above, but leaves one open that was open
    // before.
    EXPECT_TRUE(open.IsOpen());
}

} // namespace

namespace {

// Keeps each inserted path together with its data as one string, "path=data", so a single
// comparison covers text, data and order.
class FakeTree : public IndexTreeCtrl {
public:
    void InsertPath(const std::string& path, char separator, intptr_t data) override
    {
        paths.push_back(path + "=" + std::to_string(data));
    }
    std::vector<std::string> paths;
};

TEST(IndexDisplay, TheTreeShowsEveryPageUnderItsWord)
{
    CIndexTable table;
    // Words and pages go in backwards, so the ascending order below comes from the table and not
    // from the insertion.
    table.InsertWord("b", 2);
    table.InsertWord("b", 1);
    table.InsertWord("a", 3);
    FakeTree tree;
    CTreeIndexTable view(table);
    char prefix[] = "Index\\";
    view.ListWords(&tree, prefix);
    // There is one path for each page and none for a word alone; the data after "=" is the page
    // number.
    EXPECT_EQ(tree.paths, (std::vector<std::string>{"Index\\a\\Page 3=3", "Index\\b\\Page 1=1", "Index\\b\\Page 2=2"}));
    // Without an index book the topics show "Page N".
    SetIndexBook(nullptr);
    FakeListCtrl topics;
    CListCtrlIndexTable list(table);
    // The same way the dialog takes from a keyword to its pages: word to node number, number to
    // node, then along its eq link.
    CIndexNode* end = table.NodeAt(table.FindWord("b"));
    ASSERT_NE(end, nullptr);
    list.ListPages(end->m_nEq, &topics, end);
    ASSERT_EQ(topics.rows.size(), 2u);
    EXPECT_EQ(topics.rows[1].text, "b");
    EXPECT_EQ(topics.rows[1].second, "Page 2");
}

} // namespace
