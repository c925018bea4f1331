/*
 * Checks how a course's books are found, loaded and reported: from a chunk or text list of names,
 * from NAV.LST in a container, from the container's directory or, when none load, as a new main
 * book. BookFile and NavListChunk build the byte images, AddBookFile stores them in the fixture's
 * container, and LoadBookList or LoadCourseBooks reads them back. Messages go to a recorder that
 * lives as long as the test, so a count covers what was reported since the start or the last
 * Clear. Two further tests need no container: lookups on books built in memory, and the random
 * question draw compared with a plain reference.
 */
#include "course/NavObjArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "course/CourseTestSupport.h"
#include "course/TestAssembly.h"
#include "platform/MessageSink.h"
#include "storage/ContainerTestSupport.h"
#include "storage/Counters.h"

using corvanta::testing::AddInternalFile;
using corvanta::testing::BytesOf;
using corvanta::testing::MakeContainer;
using corvanta::testing::TemporaryFolder;

namespace {

// The bytes of a book file: one "NAV_CHK" chunk.
std::vector<uint8_t> BookFile(int bookId, const std::string& name, int pages, int hiddenFrom = -1)
{
    // The book needs no container because its bytes are taken straight from its chunk. An id of -1
    // would not be kept: Reset replaces it with a random one.
    CNavObjBase book(nullptr, bookId);
    book.SetName(name);
    // Pages from index hiddenFrom on are hidden. The default of -1 must hide none, which is why
    // the condition also asks for a value of at least 0.
    for (int i = 0; i < pages; ++i)
        book.AddPage("Page" + std::to_string(i), "", 0, i >= hiddenFrom && hiddenFrom >= 0, 0);
    // SetName changes only the field, so the chunk has to be filled again here. The CRC comes
    // after that, over the finished contents, or LoadFromBytes would turn the image down.
    book.ExchangeChunk(1);
    book.GetChunk().UpdateCrc(TRUE);
    return book.GetChunk().GetHandle();
}

// Name k goes under NAVLST_BAND_FILE_NAME + k and the number of names under its own key. A count
// of 0 or more is stored as given, so a test can claim more names than there are; a negative one
// stands for the real number.
std::vector<uint8_t> NavListChunk(const std::vector<std::string>& names, int count = -1)
{
    CDataChunk chunk;
    chunk.SetName("NAVLST");
    for (size_t k = 0; k < names.size(); ++k)
        chunk.SetString(NAVLST_BAND_FILE_NAME + static_cast<int>(k), names[k]);
    chunk.SetInt(NAVLST_KEY_COUNT, count < 0 ? static_cast<int>(names.size()) : count);
    chunk.UpdateCrc(TRUE);
    std::vector<uint8_t> image = chunk.GetHandle();
    // Tests that shorten the list by 5 before storing it as NAV.LST rely on this number, so both
    // have to change together.
    image.insert(image.end(), 5, 0);
    return image;
}

// Gives each test its own folder, container and message recorder. Members are destroyed in reverse
// order, so the container goes before the folder its file lies in.
class NavObjArrayTest : public ::testing::Test {
protected:
    // A failed assertion in SetUp keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(MakeContainer(m_container, m_folder / "course.aqc")); }
    // A failed assertion ends only this helper; the test that called it goes on without the book.
    void AddBookFile(const std::string& file, int id, const std::string& name, int pages,
                     int hiddenFrom = -1)
    {
        ASSERT_TRUE(AddInternalFile(m_container, file, BookFile(id, name, pages, hiddenFrom)));
    }
    TemporaryFolder m_folder;
    CPmtFile m_container;
    platform::ScopedMessageRecorder m_messages;
};

} // namespace

TEST_F(NavObjArrayTest, ChunkFormListsTheBooksInOrder)
{
    AddBookFile("A.NAV", 1, "Alpha", 2);
    AddBookFile("B.NAV", 2, "Beta", 3);
    CNavObjArray books;
    EXPECT_EQ(books.LoadBookList(&m_container, NavListChunk({"A.NAV", "B.NAV"}), "~"), 2);
    // Stops the test when a book is lacking, since the lines below dereference what GetBook gives
    // for indexes 0 and 1.
    ASSERT_EQ(books.GetCount(), 2);
    EXPECT_EQ(books.GetBook(0)->GetName(), "Alpha");
    EXPECT_EQ(books.GetBook(1)->GetPageCount(), 3);
    // Loading also has to make the first book the current one.
    EXPECT_EQ(books.m_pCurrentBook, books.GetBook(0));
    EXPECT_EQ(books.GetBook(1)->m_strFileName, "B.NAV");
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(NavObjArrayTest, TextFormSplitsAtRunsOfDelimiters)
{
    AddBookFile("A.NAV", 1, "Alpha", 1);
    AddBookFile("B.NAV", 2, "Beta", 1);
    // The texts end with a delimiter, double it and begin with it. Each must give two books, so no
    // empty name may count as a file.
    for (const char* text : {"A.NAV~B.NAV~", "A.NAV~~B.NAV", "~A.NAV~B.NAV"}) {
        CNavObjArray books;
        std::vector<uint8_t> buffer = BytesOf(text);
        buffer.insert(buffer.end(), 5, 0);
        EXPECT_EQ(books.LoadBookList(&m_container, buffer, "~"), 2) << text;
        EXPECT_EQ(books.GetBook(1)->GetName(), "Beta");
    }
}

TEST_F(NavObjArrayTest, MissingBookIsReportedAndLeftOut)
{
    AddBookFile("A.NAV", 1, "Alpha", 1);
    CNavObjArray books;
    // The missing name comes first, so this also shows that Alpha moves up to index 0 and no empty
    // place is kept.
    EXPECT_EQ(books.LoadBookList(&m_container, NavListChunk({"GONE.NAV", "A.NAV"}), "~"), 1);
    ASSERT_EQ(books.GetCount(), 1);
    EXPECT_EQ(books.GetBook(0)->GetName(), "Alpha");
    ASSERT_EQ(m_messages.Count(), 1u);
    // The id and wording are those CNavObjBase::Load uses when the file cannot be opened and quiet
    // is 0.
    EXPECT_EQ(m_messages.Last().id, 167008u);
    EXPECT_EQ(m_messages.Last().text, "Cannot open nav object file: GONE.NAV");
}

TEST_F(NavObjArrayTest, DamagedBookIsReportedAndLeftOut)
{
    std::vector<uint8_t> damaged = BookFile(3, "Bad", 2);
    // Changing the last byte leaves the length alone, so the image still attaches as a chunk and
    // gets as far as the CRC check. An image that did not attach would end the walk in
    // LoadFromBytes with a result of 1 and no message.
    damaged.back() ^= 0x55;
    ASSERT_TRUE(AddInternalFile(m_container, "BAD.NAV", damaged));
    CNavObjArray books;
    EXPECT_EQ(books.LoadBookList(&m_container, NavListChunk({"BAD.NAV"}), "~"), 0);
    EXPECT_EQ(books.GetCount(), 0);
    EXPECT_EQ(m_messages.Last().id, 167006u);
}

TEST_F(NavObjArrayTest, CountBeyondTheNamesIsReportedAsDamage)
{
    AddBookFile("A.NAV", 1, "Alpha", 1);
    CNavObjArray books;
    // The stored count claims two billion names where there is one. That one must still load, and
    // the gap is reported once as list damage, not as a run of missing files.
    EXPECT_EQ(books.LoadBookList(&m_container, NavListChunk({"A.NAV"}, 2000000000), "~"), 1);
    EXPECT_EQ(books.GetCount(), 1);
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().id, kBookListDamagedMessage);
}

TEST_F(NavObjArrayTest, DuplicateBookIdWarnsAndKeepsBoth)
{
    AddBookFile("A.NAV", 5, "Alpha", 1);
    AddBookFile("B.NAV", 5, "Beta", 1);
    CNavObjArray books;
    EXPECT_EQ(books.LoadBookList(&m_container, NavListChunk({"A.NAV", "B.NAV"}), "~"), 2);
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().id, 166007u);
    EXPECT_EQ(m_messages.Last().style & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_EQ(m_messages.Last().text,
              "Kestrin has disovered a problem with a book in this course.\n"
              "The book titled \"Beta\"\nhas an ID that has already been used.\n"
              "To fix it, you must create a new book in your course,\n"
              "and drag all pages from the bad book into the new one.\n");
    // With two books of id 5 the lookup gives the earlier one, so Beta cannot be reached by its
    // id.
    EXPECT_EQ(books.FindBookById(5)->GetName(), "Alpha");
}

TEST_F(NavObjArrayTest, NameListedAgainIsLoadedOnce)
{
    AddBookFile("A.NAV", 1, "Alpha", 1);
    // What repeats here is the file name, not the id as in the test above: the repeats are dropped
    // without a message.
    const std::vector<std::string> names(2000, "A.NAV");
    for (bool chunkForm : {true, false}) {
        CNavObjArray books;
        // NavListChunk already ends in five zero bytes, so with the five added next the chunk form
        // carries ten and the text form five.
        std::vector<uint8_t> buffer = chunkForm ? NavListChunk(names) : BytesOf("A.NAV~A.NAV~A.NAV~");
        buffer.insert(buffer.end(), 5, 0);
        EXPECT_EQ(books.LoadBookList(&m_container, buffer, "~"), 1) << chunkForm;
        EXPECT_EQ(books.GetCount(), 1);
    }
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(NavObjArrayTest, OpeningACourseReportsEachFaultOnceWithACount)
{
    CPmtFile container;
    ASSERT_TRUE(MakeContainer(container, m_folder / "large.aqc", 512, 1024, 512));
    std::vector<std::string> names;
    // All 300 books share id 7. Book 0 raises nothing, which leaves 299 repeats: Book 1 is named
    // and 298 more are counted. Of the 50 missing files GONE0 is named and 49 are counted.
    for (int i = 0; i < 300; ++i) {
        names.push_back("B" + std::to_string(i) + ".NAV");
        ASSERT_TRUE(AddInternalFile(container, names.back(), BookFile(7, "Book " + std::to_string(i), 1)));
    }
    for (int i = 0; i < 50; ++i)
        names.push_back("GONE" + std::to_string(i) + ".NAV");
    std::vector<uint8_t> list = NavListChunk(names);
    // Takes off the zero bytes NavListChunk adds, so that the stored file ends with the chunk.
    list.resize(list.size() - 5);
    ASSERT_TRUE(AddInternalFile(container, "NAV.LST", list));
    CNavObjArray books;
    EXPECT_EQ(LoadCourseBooks(books, &container), 300);
    EXPECT_EQ(books.GetCount(), 300) << "books that share an id are all kept";
    const auto texts = m_messages.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(m_messages.Requests()[0].id, 166007u);
    EXPECT_NE(texts[0].find("The book titled \"Book 1\"\n"), std::string::npos) << "the first repeat is named";
    // The space after \x85 ends the escape. A hex escape takes in all hex digits that follow, and
    // the first letter of "and" is one.
    EXPECT_TRUE(texts[0].ends_with("bad book into the new one.\n\x85 and 298 more")) << texts[0];
    EXPECT_EQ(texts[1], "Cannot open nav object file: GONE0.NAV\n\x85 and 49 more");
}

TEST_F(NavObjArrayTest, CourseNamingMoreBooksThanACourseHoldsReadsTheFirst)
{
    std::vector<std::string> names;
    // Goes five past the limit, so that a loader which stops early, late or not at all shows up in
    // the counts below.
    for (int i = 0; i < kMaxCourseBooks + 5; ++i)
        names.push_back("B" + std::to_string(i) + ".NAV");
    std::string text;
    for (const std::string& name : names)
        text += name + "~";
    std::vector<uint8_t> chunkList = NavListChunk(names);
    chunkList.resize(chunkList.size() - 5);
    // Lists whose names are no files of the course: only as many are tried as a course holds.
    for (const std::vector<uint8_t>& list : {chunkList, BytesOf(text)}) {
        CPmtFile container;
        ASSERT_TRUE(MakeContainer(container, m_folder / "listed.aqc", 64, 1024, 512));
        ASSERT_TRUE(AddInternalFile(container, "NAV.LST", list));
        // The recorder is shared by both passes, so without this the second would also count the
        // messages of the first.
        m_messages.Clear();
        CNavObjArray books;
        // None of the listed files exists, so the one book counted is the new MAIN book made in
        // their place.
        EXPECT_EQ(LoadCourseBooks(books, &container), 1);
        EXPECT_EQ(books.GetBook(0)->GetName(), "MAIN");
        const auto texts = m_messages.Texts();
        ASSERT_EQ(texts.size(), 2u);
        // B0.NAV and the kMaxCourseBooks - 1 others make up the limit. The five names beyond it
        // are not tried and show only through the second message.
        EXPECT_EQ(texts[0], "Cannot open nav object file: B0.NAV\n\x85 and " + std::to_string(kMaxCourseBooks - 1) + " more");
        EXPECT_EQ(m_messages.Requests()[1].id, kTooManyBooksMessage);
    }
    // A course without a list whose directory holds more book files.
    CPmtFile container;
    ASSERT_TRUE(MakeContainer(container, m_folder / "walked.aqc", 2048, 2048, 512));
    // These books all have id 1, yet a single message is expected below: on the walk through the
    // directory repeated ids go unreported.
    for (const std::string& name : names)
        ASSERT_TRUE(AddInternalFile(container, name, BookFile(1, name, 0)));
    m_messages.Clear();
    CNavObjArray books;
    EXPECT_EQ(LoadCourseBooks(books, &container), kMaxCourseBooks);
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Requests()[0].id, kTooManyBooksMessage);
}

TEST_F(NavObjArrayTest, WithoutAListEveryNavFileIsABook)
{
    AddBookFile("X.NAV", 1, "Ex", 1);
    AddBookFile("y.nav", 2, "Why", 1);
    CNavObjArray books;
    // Only X.NAV is expected as a book; y.nav, with its name in small letters, is left out.
    EXPECT_EQ(LoadCourseBooks(books, &m_container), 1);
    ASSERT_EQ(books.GetCount(), 1);
    EXPECT_EQ(books.GetBook(0)->GetName(), "Ex");
    EXPECT_EQ(books.m_pCurrentBook, books.GetBook(0));
}

TEST_F(NavObjArrayTest, CourseWithoutBooksGetsANewMainBook)
{
    CNavObjArray books;
    EXPECT_EQ(LoadCourseBooks(books, &m_container), 1);
    ASSERT_EQ(books.GetCount(), 1);
    EXPECT_EQ(books.GetBook(0)->GetName(), "MAIN");
    EXPECT_EQ(books.GetBook(0)->m_strFileName, "MAIN.NAV");
    // Reset leaves the modified flag at 0, so the 1 has to be set after the book is constructed.
    EXPECT_EQ(books.GetBook(0)->IsModified(), 1);
    EXPECT_EQ(books.m_pCurrentBook, books.GetBook(0));
}

TEST_F(NavObjArrayTest, NavListIsPreferredOverTheDirectory)
{
    AddBookFile("A.NAV", 1, "Alpha", 1);
    AddBookFile("B.NAV", 2, "Beta", 1);
    // A.NAV is in the container but not in the list, so a loader that also walked the directory
    // would give two books.
    std::vector<uint8_t> list = NavListChunk({"B.NAV"});
    list.resize(list.size() - 5);
    ASSERT_TRUE(AddInternalFile(m_container, "NAV.LST", list));
    CNavObjArray books;
    EXPECT_EQ(LoadCourseBooks(books, &m_container), 1);
    EXPECT_EQ(books.GetBook(0)->GetName(), "Beta");
}

TEST(NavObjArrayLookupTest, FindsBooksByIdNameAndPages)
{
    CNavObjArray books;
    auto a = std::make_unique<CNavObjBase>(nullptr, 10);
    a->SetName("Alpha");
    a->AddPage("one", "", 0, 0, 0);
    auto b = std::make_unique<CNavObjBase>(nullptr, 20);
    b->SetName("Beta");
    // Only Beta gets a file name of its own. Alpha and Gamma keep the MAIN.NAV that Reset gives,
    // which is why it appears twice in the list text further down.
    b->m_strFileName = "BETA.NAV";
    // The fourth argument hides Beta's only page; the searches for the next and previous book
    // depend on it.
    b->AddPage("two", "", 0, 1, 0);
    auto c = std::make_unique<CNavObjBase>(nullptr, 30);
    c->SetName("Gamma");
    c->AddPage("three", "", 0, 0, 0);
    // Read before the book is moved into the list, after which a is null.
    const CGuid pageOfA = a->GetPageGuid(0);
    books.AddBook(std::move(a));
    books.AddBook(std::move(b));
    books.AddBook(std::move(c));
    EXPECT_EQ(books.SelectFirstBook(), books.GetBook(0));
    EXPECT_EQ(books.FindBookById(20), books.GetBook(1));
    EXPECT_EQ(books.FindBookById(99), nullptr);
    EXPECT_EQ(books.FindBookIndexByName("Beta"), 1);
    EXPECT_EQ(books.FindBookIndexByName("beta"), -1);
    EXPECT_EQ(books.FindBookIndexByFileName("BETA.NAV"), 1);
    // A second argument of 1 ignores case and 0 does not.
    EXPECT_EQ(books.FindBookByName("GAMMA", 1), books.GetBook(2));
    EXPECT_EQ(books.FindBookByName("GAMMA", 0), nullptr);
    EXPECT_EQ(books.HasBookNamed("ALPHA"), 1);
    EXPECT_EQ(books.HasBookId(30), 1);
    const int fresh = books.NewBookId();
    EXPECT_EQ(books.HasBookId(fresh), 0);
    EXPECT_EQ(books.GetPageCaption(10, pageOfA), "one");
    // The GUID alone is not enough: the page belongs to book 10, so asking book 20 for it gives an
    // empty caption.
    EXPECT_EQ(books.GetPageCaption(20, pageOfA), "");
    // The book after the first whose pages are all hidden is passed over.
    EXPECT_EQ(books.FindNextBookWithPage(1), books.GetBook(2));
    // With 0 hidden pages count too, so Beta is found. Both calls start from the current book,
    // which SelectFirstBook set to Alpha.
    EXPECT_EQ(books.FindNextBookWithPage(0), books.GetBook(1));
    books.m_pCurrentBook = books.GetBook(2);
    // Going back from Gamma passes over Beta, whose only page is hidden.
    EXPECT_EQ(books.FindPrevBookWithPage(1), books.GetBook(0));
    EXPECT_EQ(books.GetBookListText(), "MAIN.NAV~BETA.NAV~MAIN.NAV");
    books.GetBook(2)->MarkTemporary();
    // The temporary book's name is left out but the delimiter before it stays. LoadBookList
    // accepts such an ending, as the test of the text form shows.
    EXPECT_EQ(books.GetBookListText(), "MAIN.NAV~BETA.NAV~");

    // The removed book is handed to the caller, who owns it until InsertBookAt takes it back. The
    // order is then Beta, Alpha, Gamma.
    auto moved = books.RemoveBooksAt(1, 1, 0);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(books.GetCount(), 2);
    books.InsertBookAt(0, std::move(moved[0]));
    EXPECT_EQ(books.GetBook(0)->GetName(), "Beta");
    // Matches Alpha in spite of the small letter; the second call finds nothing left and gives 0.
    EXPECT_EQ(books.RemoveBookByName("alpha", 1), 1);
    EXPECT_EQ(books.RemoveBookByName("alpha", 1), 0);
    books.DeleteAllBooks(1);
    EXPECT_EQ(books.GetCount(), 0);
}

TEST_F(NavObjArrayTest, EmptyChunkListIsNotReadAsText)
{
    CNavObjArray books;
    // Taken for text, the bytes of the chunk would be tried as file names and reported as missing.
    EXPECT_EQ(books.LoadBookList(&m_container, NavListChunk({}), "~"), 0);
    EXPECT_EQ(m_messages.Count(), 0u);
}

namespace {

// The draw as the test assembly first made it: the first toAsk places of the order, closed up
// over every record that leaves the draw.
std::vector<int32_t> DrawByClosingUp(std::vector<int32_t> order, int toAsk, const std::vector<int>& pageOf)
{
    const int count = static_cast<int>(order.size());
    std::vector<int32_t> drawn;
    for (int c = 0; c < toAsk; ++c) {
        // The next record is at place 0 each time, because what was taken is removed and the rest
        // move up. The order has to hold at least one record.
        const int32_t record = order[0];
        if (record < 0)
            break;
        RemoveIntFromArray(order.data(), record, toAsk);
        drawn.push_back(record);
        // Neighbours on the record's page leave the draw with it and use up the number to ask,
        // though only the record itself is returned. With toAsk 3, order 1 3 0 2 and pages 0 0 1
        // 1, record 1 also takes 0 and record 3 also takes 2, so two records come back.
        for (int j = record + 1; j < count && pageOf[static_cast<size_t>(j)] == pageOf[static_cast<size_t>(record)]; ++j) {
            RemoveIntFromArray(order.data(), j, toAsk);
            ++c;
        }
        // Both walks stop at the first question of another page, so a page listed again further
        // away stays in the draw.
        for (int j = record - 1; j >= 0 && pageOf[static_cast<size_t>(j)] == pageOf[static_cast<size_t>(record)]; --j) {
            RemoveIntFromArray(order.data(), j, toAsk);
            ++c;
        }
    }
    return drawn;
}

} // namespace

TEST(RandomQuestionDraw, TakesTheSameQuestionsAsClosingUpTheOrder)
{
    // The fixed seed repeats the same cases with the same library, so a failure can be found again
    // by its run number.
    std::minstd_rand random(11);
    for (int run = 0; run < 300; ++run) {
        // Pages of one to four questions; now and then a page listed twice, apart.
        const int count = 1 + static_cast<int>(random() % 40);
        std::vector<int> pageOf;
        for (int page = 0; static_cast<int>(pageOf.size()) < count; ++page)
            pageOf.insert(pageOf.end(), 1 + random() % 4, random() % 8 == 0 ? 0 : page);
        // The last page can run up to three questions past count, and pageOf needs exactly one
        // entry for each record.
        pageOf.resize(static_cast<size_t>(count));
        std::vector<int32_t> order(static_cast<size_t>(count));
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        // Gives 1 to count. More would let the reference work past the end of the order, as it
        // closes up the first toAsk places.
        const int toAsk = 1 + static_cast<int>(random() % static_cast<unsigned>(count));
        const auto samePage = [&pageOf](int a, int b) { return pageOf[static_cast<size_t>(a)] == pageOf[static_cast<size_t>(b)]; };
        EXPECT_EQ(DrawRandomQuestions(order, toAsk, samePage), DrawByClosingUp(order, toAsk, pageOf)) << run;
    }
}

// Checking a course reads every page its books list, hidden ones too, and names each page that
// does not read whole with what its reading said.
TEST_F(NavObjArrayTest, CheckingACourseReadsEveryPageItsBooksList)
{
    // Indexes 0 and 1 are visible, 2 and 3 hidden. The texts expected below count from 1, so the
    // hidden ones appear as pages 3 and 4.
    AddBookFile("A.NAV", 1, "Alpha", 4, 2);
    ASSERT_TRUE(AddInternalFile(m_container, "NAV.LST", NavListChunk({"A.NAV"})));
    CNavObjArray books;
    ASSERT_EQ(LoadCourseBooks(books, &m_container), 1);
    const CNavObjBase& book = *books.GetBook(0);
    // Page files can be added only after the book is loaded, because their names are asked of it.
    for (int i = 0; i < 3; ++i) {
        CDataChunk page;
        page.SetName("PAGEDATA");
        page.SetString(5, "Page " + std::to_string(i));
        page.UpdateCrc(TRUE);
        std::vector<uint8_t> image = page.GetHandle();
        // Done after UpdateCrc, so that the stored CRC no longer fits the contents.
        if (i == 2)
            image[image.size() - 20] ^= 0x20; // a record byte of the first hidden page
        ASSERT_TRUE(AddInternalFile(m_container, book.GetPageFileName(i), image));
    }
    // The second hidden page's file is missing.
    EXPECT_EQ(CheckCoursePages(&m_container),
              (std::vector<std::string>{
                  "page 3 (" + book.GetPageFileName(2) + ") of book Alpha, hidden: Bad CRC on page chunk: PAGEDATA.",
                  "page 4 (" + book.GetPageFileName(3) + ") of book Alpha, hidden: cannot be read"}));
}
