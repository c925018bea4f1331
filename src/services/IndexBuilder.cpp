/*
 * Turns the text of a book's pages into a stored word index and reads stored indexes back as
 * sorted listings. A build loads the pages one after another, adds their plain text to one table
 * in memory and then saves that table into the container. A listing loads a table under the same
 * derived file name, so builder and reader must both take the name from IndexFileNameOf. The
 * exclusion list and the non-letter rule have to be on the table before the first page's text goes
 * in.
 */
#include "services/IndexBuilder.h"

#include <algorithm>

#include "app/HelpFile.h"
#include "app/KestrinView.h"
#include "course/NavObjArray.h"
#include "course/NavObjBase.h"
#include "course/Page.h"
#include "course/PageView.h"
#include "platform/Window.h"
#include "platform/DiskPath.h"
#include "platform/TextEncoding.h"
#include "services/IndexTable.h"
#include "services/IndexTextFile.h"
#include "storage/PathHelpers.h"
#include "storage/ProgramSettings.h"

std::string IndexFileNameOf(const std::string& bookFileName)
{
    // The size test keeps the unsigned subtraction from wrapping: for "AB" it would ask for a huge
    // length and keep the whole name, where the result is plain "IDX".
    return bookFileName.substr(0, bookFileName.size() >= 3 ? bookFileName.size() - 3 : 0) + "IDX";
}

std::string ExcludeListPath()
{
    std::string folder = GetHelpFilePath();
    GetDirectoryOnly(folder);
    // An empty folder gets no separator, so the result is the relative "ExcludeList.txt" and not a
    // file in the root.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder + "ExcludeList.txt";
}

int IndexAllowsNonLetters()
{
    return IndexLanguage() == 0 ? (g_SettingsAskNumbersInEnglishIndex.GetValue() != 0 ? 1 : 0) : 0;
}

namespace {

// The pages are loaded off screen: their text boxes never appear in the learner's view.
class OffScreenPageView : public CPageView {
public:
    OffScreenPageView() { m_window.Create(nullptr, RECT{0, 0, 800, 600}, 0); }
    BOOL SetPendingJump(int, const CGuid&, const std::string&, int, int) override { return FALSE; }
    void PostPendingJump() override {}
    void ApplyScreenSize(int, int, int) override {}
    CNavObjArray* GetBookList() override { return nullptr; }
    platform::Window* GetWindow() override { return &m_window; }

private:
    platform::Window m_window;
};

} // namespace

std::string PagePlainText(CNavObjBase& book, int page, CPageView* view, CPmtFile* container)
{
    // Declared before the page that may use it: locals are destroyed in reverse order, so the view
    // outlives the page.
    OffScreenPageView offScreen;
    if (!view)
        view = &offScreen;
    CPage loaded(view, &book, book.GetPageGuid(page), book.GetPageFileName(page), container, book.GetPageId(page));
    loaded.Load(book.GetPageFileName(page), 1);
    return loaded.GetPlainText();
}

BOOL BuildBookIndex(CNavObjBase& book, CPmtFile* container, CPageView* view)
{
    CIndexTable table(CIndexTable::kLoadNow, 1024, 100);
    table.SetContainer(container);
    table.m_nAllowNonLetters = IndexAllowsNonLetters();
    const std::string excludePath = ExcludeListPath();
    // ReadText creates a list that is missing, so without this test a mere build would leave an
    // empty ExcludeList.txt behind.
    if (platform::DiskPathExists(excludePath)) {
        auto* exclude = new CIndexTable(CIndexTable::kLoadNow, 1024, 100);
        exclude->SetContainer(container);
        CIndexTextFile list;
        list.ReadText(excludePath);
        list.AddToIndex(*exclude, 0);
        // There is no delete here: from this call on the pointer is left to the table.
        table.SetExcludeTable(exclude);
    }
    // Page indexes count from 0 and stored page numbers from 1, so index 2 is stored as page 3.
    for (int i = 0; book.IsValidPage(i); ++i)
        table.AddText(PagePlainText(book, i, view, container), i + 1);
    return table.Save(IndexFileNameOf(book.m_strFileName));
}

void InstallIndexBuilder()
{
    // SetViewServices swaps the whole set and hands back the former one. Taking it out, changing
    // one member and putting it back keeps the other services installed.
    ViewServices services = SetViewServices({});
    services.buildIndex = [](CKestrinView& view, CNavObjBase& book) {
        return BuildBookIndex(book, view.m_pPmtFile, nullptr);
    };
    SetViewServices(std::move(services));
}

namespace {

// Receives the table's walk in place of a list control. A word opens an entry and the pages shown
// after it go to the entry opened last, so this relies on a word being shown before its pages.
class EntryCollector : public CIndexTable {
public:
    explicit EntryCollector(CIndexTable& table) : CIndexTable(table) {}
    void ShowEntry(const std::string& word, CIndexNode*) override { entries.push_back({word, {}}); }
    void ShowPage(int page, CIndexNode*) override
    {
        // A page shown before any word is dropped, as back() must not be called on an empty
        // vector.
        if (!entries.empty())
            entries.back().pages.push_back(page);
    }
    std::vector<IndexEntry> entries;
};

} // namespace

std::vector<IndexEntry> IndexEntries(CIndexTable& table)
{
    EntryCollector collector(table);
    // Both arguments are null because the overrides write only to the vector.
    collector.ListWords(nullptr, nullptr);
    std::vector<IndexEntry> entries = std::move(collector.entries);
    // std::string orders by unsigned bytes, whatever the tree's own order.
    std::sort(entries.begin(), entries.end(),
              [](const IndexEntry& a, const IndexEntry& b) { return a.word < b.word; });
    return entries;
}

std::string DescribeCourseIndexes(CNavObjArray& books, CPmtFile* container)
{
    std::string out;
    for (int i = 0; i < books.GetCount(); ++i) {
        CNavObjBase* book = books.GetBook(i);
        if (!book)
            continue;
        // Names and words are course text: written out, their control bytes can neither break
        // the listing's lines nor steer a terminal.
        out += platform::EscapeControlCharacters(book->GetName()) + "\n";
        // A fresh table for each book keeps the words of one book out of the next one's listing.
        CIndexTable table(CIndexTable::kLoadLater, 1024, 100);
        table.SetContainer(container);
        if (!table.Load(IndexFileNameOf(book->m_strFileName))) {
            out += "Index has not been built.\n";
            continue;
        }
        for (const IndexEntry& entry : IndexEntries(table)) {
            out += platform::EscapeControlCharacters(entry.word) + "\t";
            for (size_t p = 0; p < entry.pages.size(); ++p)
                out += (p ? "," : "") + std::to_string(entry.pages[p]);
            out += "\n";
        }
    }
    return out;
}

int BuildCourseIndexes(CNavObjArray& books, CPmtFile* container)
{
    int failed = 0;
    for (int i = 0; i < books.GetCount(); ++i) {
        CNavObjBase* book = books.GetBook(i);
        // A book without a first page is passed over and does not count as failed. A failure is
        // counted and the loop goes on, so one unsaved index does not stop the others.
        if (book && book->IsValidPage(0) && !BuildBookIndex(*book, container))
            ++failed;
    }
    return failed;
}
