// The table-of-contents tree over a course of our own, without a display: its layout, the
// selection it resolves, deleting, moving books by drag and drop, and (with the editing the
// edition flag turns off in the program) cut, copy and paste.
#include "app/TocTreeCtrl.h"

#include <gtest/gtest.h>

#include "app/AttributeDialogs.h"
#include "app/CourseWriting.h"
#include "app/KestrinView.h"
#include "course/NavObjArray.h"
#include "course/NavObjBase.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "storage/AppFile.h"
#include "storage/PmtFile.h"
#include "storage/PmtSubFile.h"

namespace {

using corvanta::testing::TemporaryFolder;

// The tree with the editing operations the program's edition switches off.
class EditingTree : public CTocTreeCtrl {
public:
    using CTocTreeCtrl::DoCutItems;
    using CTocTreeCtrl::DoDeleteSelection;
    using CTocTreeCtrl::DoPasteItems;
};

// Alpha: chapter One (A1, A2, A3 hidden), chapter Two (A4). Beta: B1 before any chapter, then
// chapter Same with two pages of equal captions. Gamma: G1.
CoursePlan ThreeBooks()
{
    // The page entries read as caption, chapter name, chapter mark and hidden flag, and the tests
    // count on the resulting indexes. In Alpha, A1 to A4 are pages 0 to 3, with the hidden A3
    // still holding index 2. In Beta, B1 is page 0 and the two Twins are pages 1 and 2.
    CoursePlan plan;
    plan.books.push_back({"ALPHA.NAV", 1, "Alpha", {{"A1", "One", 1}, {"A2"}, {"A3", "", 0, 1}, {"A4", "Two", 1}}});
    plan.books.push_back({"BETA.NAV", 2, "Beta", {{"B1"}, {"Twin", "Same", 1}, {"Twin"}}});
    plan.books.push_back({"GAMMA.NAV", 3, "Gamma", {{"G1", "Only", 1}}});
    return plan;
}

// Gives a test a real course: the plan is written to a file in a temporary folder, opened as a
// container, loaded into the view's books and shown in the tree in edit mode. Tests call Open
// first, then find items by path and check the tree, the books and the container's files against
// each other. Messages are recorded, so a refusal can be recognised by its id.
class TocTreeTest : public ::testing::Test {
protected:
    // A failed ASSERT here leaves only this helper, not the test that called it. The file name is
    // a parameter so that one test can open several courses in turn without reusing a file.
    void Open(const CoursePlan& plan, const std::string& name = "toc.aqc")
    {
        m_path = m_folder / name;
        ASSERT_TRUE(WriteCourseFile(m_path, plan));
        ASSERT_TRUE(m_container.Open(m_path, TRUE));
        ASSERT_TRUE(m_container.LoadTables());
        LoadCourseBooks(m_view.m_books, &m_container);
        m_view.m_pPmtFile = &m_container;
        // The view gets its container and its current book before Fill, which is handed the view
        // and asked to select page 0 of the first book.
        m_view.m_books.m_pCurrentBook = m_view.m_books.GetBook(0);
        m_tree.Fill(1, &m_view, m_view.m_books.GetBook(0), 0, 0);
    }
    ~TocTreeTest() override
    {
        // The books were loaded from the container, so they are removed while it is still open.
        m_view.m_books.RemoveAllBooks();
        m_container.Close();
    }
    CNavObjBase* Book(const std::string& name) { return m_view.m_books.FindBookByName(name, 0); }
    // The item whose path (texts joined by backslashes) is given.
    HTREEITEM Item(const std::string& path)
    {
        // The first match wins, which matters for paths that are not unique.
        // "Untitled\\Beta\\Same\\Twin" gives the first Twin, and an unnamed chapter cannot be told
        // from its book by path. The result 0 for an unknown path is what the deletion tests look
        // for.
        for (HTREEITEM item = m_tree.GetRootItem(); item; item = m_tree.GetNextItemDeep(item))
            if (m_tree.GetItemPathText(item) == path)
                return item;
        return 0;
    }
    std::vector<std::string> Children(HTREEITEM parent)
    {
        std::vector<std::string> texts;
        for (HTREEITEM child = m_tree.GetChildItem(parent); child; child = m_tree.GetNextSiblingItem(child))
            texts.push_back(m_tree.GetItemText(child));
        return texts;
    }
    std::vector<std::string> BookOrder()
    {
        std::vector<std::string> names;
        for (int i = 0; i < m_view.m_books.GetCount(); ++i)
            names.push_back(m_view.m_books.GetBook(i)->GetName());
        return names;
    }
    bool InContainer(const std::string& name) { return CAppFile::ExistsInContainer(&m_container, name) != FALSE; }
    void Drag(const std::string& from, const std::string& to)
    {
        // The three calls of a drag in their required order. A target path that is not found
        // reaches DragOver as 0, which means no item under the cursor, so a mistyped target does
        // not fail here.
        const HTREEITEM dragged = Item(from);
        ASSERT_NE(dragged, 0) << from;
        ASSERT_TRUE(m_tree.BeginDrag(dragged));
        m_tree.DragOver(Item(to));
        m_tree.EndDrag();
    }

    // Members are built in this order and destroyed in reverse, so the temporary registry, the
    // message recorder and the folder outlive the container, the view and the tree that work on
    // top of them.
    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    TemporaryFolder m_folder;
    std::string m_path;
    CPmtFile m_container;
    CKestrinView m_view;
    EditingTree m_tree;
};

TEST_F(TocTreeTest, FourLevelsWithoutHiddenPagesAndEveryEqualCaption)
{
    Open(ThreeBooks());
    const HTREEITEM root = m_tree.GetRootItem();
    ASSERT_NE(root, 0);
    EXPECT_EQ(m_tree.GetItemText(root), "Untitled");
    EXPECT_EQ(Children(root), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(Children(Item("Untitled\\Alpha")), (std::vector<std::string>{"One", "Two"}));
    // A3 is hidden and gets no item, although it keeps its place in the book.
    EXPECT_EQ(Children(Item("Untitled\\Alpha\\One")), (std::vector<std::string>{"A1", "A2"}));
    // B1 stands before Beta's first chapter mark, so it hangs under a chapter item with an empty
    // text.
    EXPECT_EQ(Children(Item("Untitled\\Beta")), (std::vector<std::string>{"", "Same"}));
    EXPECT_EQ(Children(Item("Untitled\\Beta\\Same")), (std::vector<std::string>{"Twin", "Twin"}));
    int image = -1;
    int selected = -1;
    const HTREEITEM a4 = Item("Untitled\\Alpha\\Two\\A4");
    ASSERT_TRUE(m_tree.GetItemImage(a4, image, selected));
    EXPECT_EQ(image, CTocTreeCtrl::kPageImage);
    // The item data is the page's index in its book, not its position among the visible items: A4
    // is the third page shown but has index 3, because the hidden A3 counts. The book's link value
    // points back from the page to the item, so the two must be kept in step.
    EXPECT_EQ(m_tree.GetItemData(a4), 3);
    EXPECT_EQ(Book("Alpha")->GetPageLinkValue(3), static_cast<int>(a4));
    EXPECT_TRUE(m_tree.IsPageItem(a4));
    // The unnamed chapter's items count one level up.
    EXPECT_TRUE(m_tree.IsChapterItem(Item("Untitled\\Beta\\B1")));
    // The page asked for is selected.
    EXPECT_EQ(m_tree.GetSelectedItem(), Item("Untitled\\Alpha\\One\\A1"));
}

TEST_F(TocTreeTest, SelectionResolvesToABookAndPage)
{
    Open(ThreeBooks());
    // The root stands for no single page; here it resolves to the first page of the first book.
    m_tree.SelectItem(m_tree.GetRootItem());
    ASSERT_TRUE(m_tree.SelectPage());
    EXPECT_EQ(m_tree.m_pSelBook, Book("Alpha"));
    EXPECT_EQ(m_tree.m_nSelPage, 0);

    m_tree.SelectItem(Item("Untitled\\Beta\\Same"));
    ASSERT_TRUE(m_tree.SelectPage());
    EXPECT_EQ(m_tree.m_pSelBook, Book("Beta"));
    // A chapter resolves to its first page. B1 is page 0 of Beta, so Same begins at page 1.
    EXPECT_EQ(m_tree.m_nSelPage, 1);
    EXPECT_EQ(m_tree.m_guidSelPage, Book("Beta")->GetPageGuid(1));

    m_tree.SelectItem(Item("Untitled\\Beta"));
    ASSERT_TRUE(m_tree.SelectPage());
    EXPECT_EQ(m_tree.m_nSelPage, 0);

    // With nothing selected there is no page to resolve, and SelectPage reports that by returning
    // FALSE.
    m_tree.SelectItem(0);
    EXPECT_FALSE(m_tree.SelectPage());
}

TEST_F(TocTreeTest, RefillKeepsTheExpandedBooksAndChapters)
{
    Open(ThreeBooks());
    m_tree.Expand(Item("Untitled\\Beta"), TVE_EXPAND);
    m_tree.Expand(Item("Untitled\\Beta\\Same"), TVE_EXPAND);
    m_tree.SelectItem(Item("Untitled\\Beta\\Same"));
    // The items are looked up again by path after the refill; handles taken before it should not
    // be relied on.
    m_tree.Refill(0, -1);
    EXPECT_TRUE(m_tree.GetItemState(Item("Untitled\\Beta"), TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_TRUE(m_tree.GetItemState(Item("Untitled\\Beta\\Same"), TVIS_EXPANDED) & TVIS_EXPANDED);
    // Gamma was never expanded, so this shows that the refill restores the earlier state instead
    // of opening every book.
    EXPECT_FALSE(m_tree.GetItemState(Item("Untitled\\Gamma"), TVIS_EXPANDED) & TVIS_EXPANDED);
    // The selected chapter's first page is selected again.
    EXPECT_EQ(m_tree.GetSelectedItem(), m_tree.GetChildItem(Item("Untitled\\Beta\\Same")));
}

TEST_F(TocTreeTest, TheOnlyPageOfTheOnlyBookStays)
{
    CoursePlan plan;
    plan.books.push_back({"MAIN.NAV", 1, "Main", {{"Alone"}}});
    Open(plan);
    CNavObjBase* book = Book("Main");
    // DeletePage is called directly, since DeleteSelection is turned off by the edition flag. The
    // refusal must leave both the book and its item untouched.
    EXPECT_FALSE(m_tree.DeletePage(book, 0, 1));
    ASSERT_EQ(m_messages.Requests().size(), 1u);
    EXPECT_EQ(m_messages.Requests()[0].id, kTocOnlyPageMessage);
    EXPECT_EQ(Book("Main")->GetPageCount(), 1);
    EXPECT_NE(Item("Untitled\\Main\\Alone"), 0);
}

TEST_F(TocTreeTest, DeletingAChaptersFirstPageMovesTheMark)
{
    Open(ThreeBooks());
    CNavObjBase* book = Book("Alpha");
    // The name is taken before the deletion, because afterwards index 0 belongs to A2.
    const std::string file = book->GetPageFileName(0);
    ASSERT_TRUE(InContainer(file));
    ASSERT_TRUE(m_tree.DeletePage(book, 0, 1));
    EXPECT_FALSE(InContainer(file));
    EXPECT_EQ(book->GetPageCaption(0), "A2");
    EXPECT_TRUE(book->IsChapterStart(0));
    EXPECT_EQ(book->GetChapterCaption(0), "One");
    // The items follow their pages.
    EXPECT_EQ(m_tree.GetItemData(Item("Untitled\\Alpha\\One\\A2")), 0);
    // With A1 gone, A2, A3 and A4 move from 1, 2 and 3 to 0, 1 and 2. The chapter item Two carries
    // the index of its first page, so it has to change to 2 along with A4.
    EXPECT_EQ(m_tree.GetItemData(Item("Untitled\\Alpha\\Two\\A4")), 2);
    EXPECT_EQ(m_tree.GetItemData(Item("Untitled\\Alpha\\Two")), 2);
}

TEST_F(TocTreeTest, DeletingTheLastPageOfABookRemovesTheBookAndItsFile)
{
    Open(ThreeBooks());
    // The pointer is passed by reference: when the last page takes the book with it, DeletePage
    // sets it to null, so the caller is not left with a pointer to a removed book.
    CNavObjBase* book = Book("Gamma");
    const std::string page = book->GetPageFileName(0);
    ASSERT_TRUE(InContainer("GAMMA.NAV"));
    ASSERT_TRUE(m_tree.DeletePage(book, 0, 1));
    EXPECT_EQ(book, nullptr);
    EXPECT_EQ(Book("Gamma"), nullptr);
    EXPECT_FALSE(InContainer("GAMMA.NAV"));
    EXPECT_FALSE(InContainer(page));
    EXPECT_EQ(Item("Untitled\\Gamma"), 0);

    // A chapter the same way, and the last book cannot go.
    CNavObjBase* beta = Book("Beta");
    // Index 1 is the first page of Same. Both Twins go with the chapter, which leaves B1 alone of
    // the three pages.
    ASSERT_TRUE(m_tree.DeleteChapter(beta, 1, 1));
    EXPECT_EQ(beta->GetPageCount(), 1);
    EXPECT_EQ(Item("Untitled\\Beta\\Same"), 0);
}

TEST_F(TocTreeTest, BooksDroppedOnBooksMoveAfterThem)
{
    struct Case {
        const char* dragged;
        const char* target;
        std::vector<std::string> order;
    };
    int run = 0;
    // The cases cover a move towards the front, a move towards the back, where removing Alpha
    // shifts its target Beta from 1 to 0, and a drop onto the book directly before, which leaves
    // the order unchanged.
    for (const Case& c : {Case{"Gamma", "Alpha", {"Alpha", "Gamma", "Beta"}}, Case{"Alpha", "Beta", {"Beta", "Alpha", "Gamma"}},
                          Case{"Beta", "Alpha", {"Alpha", "Beta", "Gamma"}}}) {
        // The previous round's books go before their container is closed. In the first round
        // nothing is open yet, hence the check.
        m_view.m_books.RemoveAllBooks();
        if (m_container.IsOpen())
            m_container.Close();
        Open(ThreeBooks(), "drop" + std::to_string(++run) + ".aqc");
        Drag(std::string("Untitled\\") + c.dragged, std::string("Untitled\\") + c.target);
        EXPECT_EQ(BookOrder(), c.order) << c.dragged << " on " << c.target;
        EXPECT_EQ(Children(m_tree.GetRootItem()), c.order);
    }
}

TEST_F(TocTreeTest, DropsThatMoveNothing)
{
    Open(ThreeBooks());
    // A book is dropped only onto a book: the highlight does not follow a page.
    ASSERT_TRUE(m_tree.BeginDrag(Item("Untitled\\Gamma")));
    m_tree.DragOver(Item("Untitled\\Alpha\\One\\A1"));
    EXPECT_EQ(m_tree.GetDropHilightItem(), 0);
    m_tree.EndDrag();
    EXPECT_EQ(BookOrder(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));

    // The pages before Beta's first chapter mark stand for Beta itself: dropped onto Beta they
    // leave the book where it is.
    const HTREEITEM beta = Item("Untitled\\Beta");
    // The unnamed chapter is reached as Beta's first child, because its empty text adds nothing to
    // a path that Item could search for.
    const HTREEITEM unnamed = m_tree.GetChildItem(beta);
    ASSERT_EQ(m_tree.GetItemText(unnamed), "");
    ASSERT_TRUE(m_tree.BeginDrag(unnamed));
    m_tree.DragOver(beta);
    m_tree.EndDrag();
    EXPECT_EQ(BookOrder(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));

    // A chapter onto one of its own pages.
    Drag("Untitled\\Alpha\\One", "Untitled\\Alpha\\One\\A2");
    EXPECT_EQ(Book("Alpha")->GetPageCaption(0), "A1");
    // A page onto another: only the target is selected (editing is off).
    Drag("Untitled\\Alpha\\One\\A1", "Untitled\\Beta\\Same\\Twin");
    // The page counts show that A1 was neither moved nor copied, while the selection shows that
    // the drop was still handled.
    EXPECT_EQ(Book("Alpha")->GetPageCount(), 4);
    EXPECT_EQ(Book("Beta")->GetPageCount(), 3);
    EXPECT_EQ(m_tree.GetSelectedItem(), Item("Untitled\\Beta\\Same\\Twin"));
    EXPECT_TRUE(m_messages.Requests().empty());

    // Nothing to drag without a page behind the item.
    m_tree.SetItemData(Item("Untitled\\Alpha\\One\\A2"), 99);
    EXPECT_FALSE(m_tree.BeginDrag(Item("Untitled\\Alpha\\One\\A2")));
    ASSERT_EQ(m_messages.Requests().size(), 1u);
    EXPECT_EQ(m_messages.Requests()[0].id, kTocInvalidDragMessage);
}

TEST_F(TocTreeTest, TheEditionFlagTurnsTheEditingOff)
{
    Open(ThreeBooks());
    // A page that could be cut, copied or deleted is selected, so it is the flag and not an empty
    // selection that stops the operations.
    m_tree.SelectItem(Item("Untitled\\Alpha\\One\\A1"));
    m_tree.CutItems();
    m_tree.CopySelection();
    m_tree.DeleteSelection(0, 1);
    m_tree.PasteItems();
    EXPECT_EQ(m_tree.m_pClipboard, nullptr);
    EXPECT_EQ(Book("Alpha")->GetPageCount(), 4);
    EXPECT_EQ(m_tree.m_bPasteCopies, 1);
}

TEST_F(TocTreeTest, CutAndPasteMovesAndTheNextPasteCopies)
{
    Open(ThreeBooks());
    CNavObjBase* alpha = Book("Alpha");
    CNavObjBase* beta = Book("Beta");
    // Identity and file name are read before the cut, since index 1 then passes to A3.
    const CGuid guid = alpha->GetPageGuid(1);
    const std::string file = alpha->GetPageFileName(1);
    m_tree.SelectItem(Item("Untitled\\Alpha\\One\\A2"));
    m_tree.DoCutItems();
    // A cut clears the flag so that the next paste moves the page. The page leaves the book at
    // once, but its file stays in the container because the pasted page will use it again.
    EXPECT_EQ(m_tree.m_bPasteCopies, 0);
    EXPECT_EQ(alpha->GetPageCount(), 3);
    EXPECT_TRUE(InContainer(file));

    m_tree.SelectItem(Item("Untitled\\Beta\\B1"));
    ASSERT_TRUE(m_tree.DoPasteItems());
    ASSERT_EQ(beta->GetPageCount(), 4);
    // The paste goes in after the selected page: B1 is page 0, so A2 becomes page 1.
    EXPECT_EQ(beta->GetPageCaption(1), "A2");
    EXPECT_EQ(beta->GetPageGuid(1), guid);
    EXPECT_EQ(beta->GetPageFileName(1), file);
    EXPECT_TRUE(InContainer(file));
    // Once the moved page is in a book, another paste with the same identity and file would give
    // two pages sharing them. The flag therefore returns to 1 and later pastes copy.
    EXPECT_EQ(m_tree.m_bPasteCopies, 1);

    // Pasted again: a copy with an identity and a file of its own.
    m_tree.SelectItem(Item("Untitled\\Gamma\\Only\\G1"));
    ASSERT_TRUE(m_tree.DoPasteItems());
    CNavObjBase* gamma = Book("Gamma");
    ASSERT_EQ(gamma->GetPageCount(), 2);
    EXPECT_NE(gamma->GetPageGuid(1), guid);
    EXPECT_TRUE(InContainer(gamma->GetPageFileName(1)));
    EXPECT_NE(gamma->GetPageFileName(1), file);
}

TEST_F(TocTreeTest, AChapterPastedWhereItsNameIsTakenIsRenamedFirst)
{
    Open(ThreeBooks());
    std::vector<std::string> offered;
    int calls = 0;
    // Stands in for the dialog and records each name offered. The first answer, One, is already
    // used in Alpha and brings the message and a second question; the second answer, Three, is
    // accepted.
    auto previous = SetPageAttributesDialog([&](CPageAttributes& attributes) {
        offered.push_back(attributes.m_strChapterName);
        attributes.m_strChapterName = ++calls == 1 ? "One" : "Three";
        return IDOK;
    });
    m_tree.SelectItem(Item("Untitled\\Alpha\\One"));
    m_tree.CopyItems();
    // The hidden page of the chapter goes with it.
    ASSERT_EQ(m_tree.m_pClipboard->GetPageCount(), 3);
    // Onto a page inside the chapter: after the chapter's last page.
    m_tree.SelectItem(Item("Untitled\\Alpha\\One\\A1"));
    ASSERT_TRUE(m_tree.DoPasteItems());
    SetPageAttributesDialog(std::move(previous));
    EXPECT_EQ(offered, (std::vector<std::string>{"One", "One"}));
    ASSERT_EQ(m_messages.Requests().size(), 1u);
    EXPECT_EQ(m_messages.Requests()[0].id, kTocChapterNameInUseMessage);
    CNavObjBase* alpha = Book("Alpha");
    // Alpha's four pages and the three copies make seven. The copies follow the hidden A3 at
    // indexes 3 to 5, with the copy of A3 still hidden at 5, and A4 moves from 3 to 6.
    ASSERT_EQ(alpha->GetPageCount(), 7);
    EXPECT_EQ(alpha->GetPageCaption(3), "A1");
    EXPECT_TRUE(alpha->IsChapterStart(3));
    EXPECT_EQ(alpha->GetChapterCaption(3), "Three");
    EXPECT_EQ(alpha->GetPageCaption(4), "A2");
    EXPECT_TRUE(alpha->IsHidden(5));
    EXPECT_EQ(alpha->GetPageCaption(6), "A4");
    EXPECT_NE(Item("Untitled\\Alpha\\Three\\A1"), 0);
}

TEST_F(TocTreeTest, APasteThatDoesNotFinishLeavesTheBookAsItWas)
{
    Open(ThreeBooks());
    CNavObjBase* beta = Book("Beta");
    // Cancelled at the chapter name.
    auto previous = SetPageAttributesDialog([](CPageAttributes&) { return IDCANCEL; });
    m_tree.SelectItem(Item("Untitled\\Beta\\Same"));
    m_tree.CopyItems();
    m_tree.SelectItem(Item("Untitled\\Beta\\B1"));
    EXPECT_FALSE(m_tree.DoPasteItems());
    SetPageAttributesDialog(std::move(previous));
    EXPECT_EQ(beta->GetPageCount(), 3);

    // A page whose file cannot be copied: nothing stays of the paste, and a cut page is still
    // there to be pasted.
    m_tree.SelectItem(Item("Untitled\\Alpha\\One\\A2"));
    const std::string file = Book("Alpha")->GetPageFileName(1);
    m_tree.DoCutItems();
    m_tree.SelectItem(Item("Untitled\\Gamma\\Only\\G1"));
    // The file is removed behind the tree's back. The first paste moves the page and does not need
    // to read it; the second has to copy the file and fails, leaving Beta with its three pages.
    CPmtSubFile(&m_container).Delete(file);
    // Into another book the moved page keeps its identity: no copy, so it pastes.
    ASSERT_TRUE(m_tree.DoPasteItems());
    m_tree.SelectItem(Item("Untitled\\Beta\\B1"));
    EXPECT_FALSE(m_tree.DoPasteItems());
    EXPECT_EQ(beta->GetPageCount(), 3);
    EXPECT_EQ(m_tree.m_bPasteCopies, 1);
}

TEST_F(TocTreeTest, PastingOntoABookIsRefused)
{
    Open(ThreeBooks());
    m_tree.SelectItem(Item("Untitled\\Alpha\\One\\A1"));
    m_tree.CopyItems();
    // A book item gives no page to paste after, so the paste is refused with a message although
    // the clipboard holds a page.
    m_tree.SelectItem(Item("Untitled\\Gamma"));
    EXPECT_FALSE(m_tree.DoPasteItems());
    ASSERT_EQ(m_messages.Requests().size(), 1u);
    EXPECT_EQ(m_messages.Requests()[0].id, kTocBookPasteMessage);
    EXPECT_EQ(Book("Gamma")->GetPageCount(), 1);
}

} // namespace
