/*
 * Exercises a course page against a real container file in a temporary folder: chunks go in as an
 * internal file, a page loads them, and the tests look at the resulting objects, child windows,
 * saved chunks and recorded messages. The fixture builds one book with two pages, and page 1
 * serves as the master of page 0 where a test needs one. Whether a chunk becomes a live object can
 * depend on the creators registered at that moment, so a test sets up its TestKinds before it
 * loads. Page files have to be written before LoadWithMaster, which reads them.
 */
#include "course/Page.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "course/PageTestSupport.h"
#include "platform/MessageSink.h"

namespace {

using namespace corvanta::testing;

class PageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs on a container that
        // could not be made.
        ASSERT_TRUE(MakeContainer(m_container, m_folder / "course.aqc", 32, 512, 512));
        auto book = std::make_unique<CNavObjBase>(&m_container, 7);
        // The raw pointer is taken before the move, because the local unique_ptr is empty once the
        // book list has the book. m_book does not own the book and is valid only as long as
        // m_view.
        m_book = book.get();
        m_view.m_books.AddBook(std::move(book));
        m_view.m_books.m_pCurrentBook = m_book;
        m_book->AddPage("One", "", 0, 0, 0);
        m_book->AddPage("Master", "", 0, 0, 0);
        m_book->SetCurrentPage(0);
    }

    // Only constructs the page from what the book records for that index. Nothing is read until
    // the test calls LoadWithMaster, so a test can still change settings or files in between.
    std::unique_ptr<CPage> MakePage(int index = 0)
    {
        return std::make_unique<CPage>(&m_view, m_book, m_book->GetPageGuid(index),
                                       m_book->GetPageFileName(index), &m_container,
                                       m_book->GetPageId(index));
    }

    // Returns void because ASSERT_TRUE may only be used in such a function. The file name comes
    // from the book, so MakePage with the same index finds this file.
    void WritePage(int index, std::vector<CDataChunk> chunks)
    {
        ASSERT_TRUE(AddInternalFile(m_container, m_book->GetPageFileName(index),
                                    ChunkFileBytes(std::move(chunks))));
    }

    std::vector<std::string> SavedNames(int index = 0)
    {
        // Reads the file back through a separate chunk array instead of the page's members, so the
        // result shows what was really stored, in file order. The names are copied out before
        // DeleteAll empties the array.
        CDataChunkArray chunks;
        chunks.LoadFile(m_book->GetPageFileName(index), &m_container, CAppFile::modeInternal);
        std::vector<std::string> names = ChunkNames(chunks);
        chunks.DeleteAll();
        return names;
    }

    // Index of a window among the view's children, counted from the top.
    int DepthOf(platform::Window* window)
    {
        // The child list starts with the topmost window, so a smaller index means further up. A
        // window that is no child of the view gives -1.
        const auto& children = m_view.m_window.GetChildren();
        auto it = std::find(children.begin(), children.end(), window);
        return it == children.end() ? -1 : static_cast<int>(it - children.begin());
    }

    platform::ScopedMessageRecorder m_messages;
    // Members are destroyed in reverse order, which this sequence relies on: the view goes first,
    // with the book that points at the container, then the container, and last the folder its file
    // lies in.
    TemporaryFolder m_folder;
    CPmtFile m_container;
    TestPageView m_view;
    CNavObjBase* m_book = nullptr;
};

TEST_F(PageTest, ImagesLoadInFileOrderWithTheTextBoxAboveThem)
{
    TestKinds kinds({"IMAGE"});
    // Key 202 holds the background colour that is checked below. TERTEXT stands before the images
    // in the file, so its place above them cannot come from file order alone.
    WritePage(0, {MakeChunk("PAGEDATA", {{202, 0x123456}}),
                  MakeChunk("TERTEXT", {{0, 50}, {1, 60}, {2, 100}, {3, 80}, {13027, 1}}),
                  MakeChunk("IMAGE", {{0, 1}}, "first.gif"),
                  MakeChunk("IMAGE", {{0, 2}}, "second.png")});
    auto page = MakePage();
    page->LoadWithMaster();

    ASSERT_EQ(page->m_images.size(), 2u);
    EXPECT_EQ(page->m_images[0]->GetFileName(), "first.gif");
    EXPECT_EQ(page->m_images[1]->GetFileName(), "second.png");
    ASSERT_EQ(page->m_hosts.size(), 1u);
    CPageObjectWindow* textBox = page->m_hosts[0].get();
    EXPECT_EQ(textBox->m_nType, PAGE_OBJECT_TEXT_BOX);
    EXPECT_LT(DepthOf(textBox), DepthOf(page->m_images[0]->GetWindow()));
    EXPECT_LT(DepthOf(textBox), DepthOf(page->m_images[1]->GetWindow()));
    // Among the images the later one lies higher: from the top the order is text box, second.png,
    // first.gif.
    EXPECT_LT(DepthOf(page->m_images[1]->GetWindow()), DepthOf(page->m_images[0]->GetWindow()));
    EXPECT_EQ(page->m_crBackground, 0x123456u);
    EXPECT_EQ(page->m_bLoaded, 1);
    EXPECT_TRUE(textBox->IsWindowVisible());
    // Images added by the load realise their palette in the background, but the first.
    EXPECT_EQ(static_cast<TestPageObject*>(page->m_images[0].get())->m_nPaletteMode, 0);
    EXPECT_EQ(static_cast<TestPageObject*>(page->m_images[1].get())->m_nPaletteMode, 1);
}

TEST_F(PageTest, MasterPageContributesItsImageButNoQuestionAndNoSettings)
{
    // Multiple choice gets a creator as well, so the empty host list below is due to the question
    // coming from the master page and not to a missing creator.
    TestKinds kinds({"IMAGE"}, {PAGE_OBJECT_MULTIPLE_CHOICE});
    CDataChunk ownData = MakeChunk("PAGEDATA", {{202, 0x00FF00}});
    ownData.SetString(203, "Own caption");
    // The master sets the same keys as the page, with other values, plus 201, which the page
    // leaves out. A master setting that leaked through would show as caption "Master caption",
    // colour 0x0000FF or a background flag of 1.
    CDataChunk masterData = MakeChunk("PAGEDATA", {{202, 0x0000FF}, {201, 1}});
    masterData.SetString(203, "Master caption");
    WritePage(0, {ownData, MakeChunk("IMAGE", {}, "own.jpg")});
    WritePage(1, {masterData, MakeChunk("MC", {{0, 10}}), MakeChunk("IMAGE", {}, "logo.gif")});
    // A master page is named by book id and page guid together, so both are set. Here the master
    // is page 1 of the same book.
    m_book->SetMasterPageBookId(0, m_book->GetBookId());
    m_book->SetMasterPageGuid(0, m_book->GetPageGuid(1));

    auto page = MakePage();
    page->LoadWithMaster();

    ASSERT_EQ(page->m_images.size(), 2u);
    EXPECT_FALSE(page->m_images[0]->IsMasterObject());
    EXPECT_TRUE(page->m_images[1]->IsMasterObject());
    EXPECT_EQ(page->m_images[1]->GetFileName(), "logo.gif");
    EXPECT_TRUE(page->m_hosts.empty());
    EXPECT_EQ(page->m_strCaption, "Own caption");
    EXPECT_EQ(page->m_crBackground, 0x00FF00u);
    EXPECT_EQ(page->m_bBackgroundColor, 0);
    // The flag is global, so a load that left it set would make the next page treat its own
    // objects as master objects.
    EXPECT_EQ(g_bLoadingMasterPage, 0);
}

TEST_F(PageTest, MissingMasterPageFileDropsTheReference)
{
    WritePage(0, {MakeChunk("PAGEDATA", {})});
    m_book->SetMasterPageBookId(0, m_book->GetBookId());
    m_book->SetMasterPageGuid(0, m_book->GetPageGuid(1));  // page 1 has no file

    auto page = MakePage();
    page->LoadWithMaster();

    // A book id of -1 means the page has no master. Dropping the reference changes the book, hence
    // the view must also have been told that the document is modified.
    EXPECT_EQ(m_book->GetMasterPageBookId(0), -1);
    EXPECT_EQ(m_view.m_nModified, 1);
}

TEST_F(PageTest, ChunksWithoutACreatorSurviveAnAuthorSaveByteForByte)
{
    // No TestKinds here, so none of these chunks has a creator from the test. Their odd keys and
    // values must come through the save although no object has interpreted them.
    CDataChunk unknown = MakeChunk("FOO", {{1, 2}});
    unknown.SetString(9, "kept as it was");
    CDataChunk question = MakeChunk("MC", {{0, 20}, {1, 30}, {2, 0}, {3, 3000}, {12345, 6}});
    CDataChunk image = MakeChunk("IMAGE", {{10002, 1}}, "pic.bmp");
    WritePage(0, {MakeChunk("PAGEDATA", {}), unknown, question, image});
    const std::vector<uint8_t> before = ReadInternalFile(m_container, m_book->GetPageFileName(0));

    auto page = MakePage();
    page->LoadWithMaster();
    ASSERT_EQ(page->m_hosts.size(), 1u);  // the question's empty placeholder
    page->WritePageFile(page->m_strFileName);

    // The save groups chunks by kind: FOO, MC, IMAGE in the old file become IMAGE, MC, FOO, with
    // the unknown kind last. Only the bytes of each chunk are preserved, not its position.
    EXPECT_EQ(SavedNames(), (std::vector<std::string>{"PAGEDATA", "IMAGE", "MC", "FOO"}));
    const std::vector<uint8_t> after = ReadInternalFile(m_container, m_book->GetPageFileName(0));
    for (CDataChunk* chunk : {&unknown, &question, &image}) {
        CMemFile file;
        chunk->WriteChecked(file);
        const std::vector<uint8_t>& bytes = file.Bytes();
        // Finding the chunk's bytes in the old file first proves that the search pattern is the
        // form really stored. Without that, a miss in the new file could just mean a wrong
        // pattern.
        EXPECT_NE(std::search(before.begin(), before.end(), bytes.begin(), bytes.end()),
                  before.end());
        EXPECT_NE(std::search(after.begin(), after.end(), bytes.begin(), bytes.end()), after.end())
            << chunk->GetName();
    }
}

TEST_F(PageTest, PageOfMoreObjectsThanAPageHoldsShowsTheFirstAndKeepsTheRest)
{
    TestKinds kinds({"IMAGE"}, {PAGE_OBJECT_MULTIPLE_CHOICE});
    std::vector<CDataChunk> chunks{MakeChunk("PAGEDATA", {})};
    // The images alone use up the limit, so the question and the text box after them are the first
    // objects that no longer fit.
    for (int i = 0; i < kMaxPageObjects; ++i)
        chunks.push_back(MakeChunk("IMAGE", {}, "p.gif"));
    chunks.push_back(MakeChunk("MC", {}));
    chunks.push_back(MakeChunk("TERTEXT", {}));
    WritePage(0, chunks);
    // The master page's objects count in the same load.
    WritePage(1, {MakeChunk("IMAGE", {}, "master.gif")});
    m_book->SetMasterPageBookId(0, m_book->GetBookId());
    m_book->SetMasterPageGuid(0, m_book->GetPageGuid(1));

    auto page = MakePage();
    page->LoadWithMaster();
    EXPECT_EQ(page->m_images.size(), static_cast<size_t>(kMaxPageObjects));
    EXPECT_TRUE(page->m_hosts.empty());
    // Three objects are over the limit, MC, TERTEXT and the master's image, yet the user is told
    // only once.
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().id, kTooManyPageObjectsMessage);
    // What was not shown stays with the page's file for an author's save.
    std::vector<std::string> kept;
    for (const auto& chunk : page->m_keptChunks)
        kept.push_back(chunk->GetName());
    // The master's image is missing from the list on purpose: kept chunks are written with this
    // page, and an object of the master must not end up in its file.
    EXPECT_EQ(kept, (std::vector<std::string>{"MC", "TERTEXT"}));
}

TEST_F(PageTest, AuthorSaveWritesTheKindsInTheirOrder)
{
    TestKinds kinds({"IMAGE", "GRADIENT"});
    // The file order is deliberately mixed, with PAGEDATA third and the two images apart, so the
    // sorted result can only come from the save.
    WritePage(0, {MakeChunk("TERTEXT", {{13027, 1}}), MakeChunk("IMAGE", {}, "a.gif"),
                  MakeChunk("PAGEDATA", {}), MakeChunk("GRADIENT", {{17001, 3}}),
                  MakeChunk("IMAGE", {}, "b.gif")});
    auto page = MakePage();
    page->LoadWithMaster();
    page->WritePageFile(page->m_strFileName);
    EXPECT_EQ(SavedNames(),
              (std::vector<std::string>{"PAGEDATA", "GRADIENT", "IMAGE", "IMAGE", "TERTEXT"}));
}

TEST_F(PageTest, MasterObjectsAreNotWrittenIntoThePage)
{
    TestKinds kinds({"IMAGE"});
    WritePage(0, {MakeChunk("PAGEDATA", {}), MakeChunk("IMAGE", {}, "own.gif")});
    // SCORE has no creator registered, but it still gets a host. That gives the page one master
    // object in each list, and the save has to leave out both.
    WritePage(1, {MakeChunk("IMAGE", {}, "master.gif"), MakeChunk("SCORE", {})});
    m_book->SetMasterPageBookId(0, m_book->GetBookId());
    m_book->SetMasterPageGuid(0, m_book->GetPageGuid(1));
    auto page = MakePage();
    page->LoadWithMaster();
    ASSERT_EQ(page->m_images.size(), 2u);
    ASSERT_EQ(page->m_hosts.size(), 1u);  // a score display comes even from a master page
    EXPECT_EQ(page->m_hosts[0]->m_bMasterElement, 1);
    page->WritePageFile(page->m_strFileName);
    EXPECT_EQ(SavedNames(), (std::vector<std::string>{"PAGEDATA", "IMAGE"}));
}

TEST_F(PageTest, CompressedSaveReloadsTheSame)
{
    TestKinds kinds({"IMAGE"});
    // The setting affects the save only: WritePage stores plain chunks, and the load has to
    // recognise either form by itself.
    m_view.m_settings.m_bUsePageCompression = 1;
    WritePage(0, {MakeChunk("PAGEDATA", {{202, 77}}), MakeChunk("IMAGE", {}, "x.png"),
                  MakeChunk("BAR", {{5, 5}})});
    auto page = MakePage();
    page->LoadWithMaster();
    page->WritePageFile(page->m_strFileName);
    const std::vector<uint8_t> saved = ReadInternalFile(m_container, m_book->GetPageFileName(0));
    ASSERT_FALSE(saved.empty());
    // A compressed page file begins with '!'. The check makes sure that the reload below really
    // goes through the compressed form.
    EXPECT_EQ(saved[0], '!');

    auto again = MakePage();
    again->LoadWithMaster();
    ASSERT_EQ(again->m_images.size(), 1u);
    EXPECT_EQ(again->m_images[0]->GetFileName(), "x.png");
    EXPECT_EQ(again->m_crBackground, 77u);
    // BAR has no creator and is carried along as a kept chunk, so it has to survive compression
    // just like the live image.
    ASSERT_EQ(again->m_keptChunks.size(), 1u);
    EXPECT_EQ(again->m_keptChunks[0]->GetName(), "BAR");
}

TEST_F(PageTest, PlayerSaveLeavesTheCourseFileUntouched)
{
    WritePage(0, {MakeChunk("PAGEDATA", {{202, 1}})});
    // Tables and buffers are written out before the snapshot. Otherwise changes still pending from
    // the setup could reach the disk later and look like a write by the page.
    m_container.WriteTables();
    m_container.Flush();
    const std::vector<uint8_t> before = ReadWholeFile(m_folder / "course.aqc");
    auto page = MakePage();
    page->LoadWithMaster();
    // Gives the page something to save, since a rewrite with identical content might leave the
    // file bytes equal and go unnoticed.
    page->m_strCaption = "changed";
    page->Save(0);
    page->SaveAs("OTHER.PG", 0);
    m_container.Flush();
    EXPECT_EQ(ReadWholeFile(m_folder / "course.aqc"), before);
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(PageTest, PageDataFlagIsNormalisedAndTheGuidComesFromTheBook)
{
    CGuid other(TRUE);
    uint32_t parts[4];
    other.GetParts(&parts[0], &parts[1], &parts[2], &parts[3]);
    // Key 201 carries 5 to show that any nonzero flag loads as 1. Keys 207 to 210 hold the four
    // words of a foreign guid, which must lose against the book's, and key 7 is the legacy number.
    CDataChunk data = MakeChunk("PAGEDATA", {{201, 5},
                                             {207, static_cast<int>(parts[0])},
                                             {208, static_cast<int>(parts[1])},
                                             {209, static_cast<int>(parts[2])},
                                             {210, static_cast<int>(parts[3])},
                                             {7, 42}});
    WritePage(0, {data});
    auto page = MakePage();
    page->LoadWithMaster();
    EXPECT_EQ(page->m_bBackgroundColor, 1);
    EXPECT_EQ(page->m_nLegacyNumber, 42);
    EXPECT_TRUE(page->m_pageGuid == m_book->GetPageGuid(0));

    // Direction 1 writes the members into the chunk, so key 207 now has to hold the first word of
    // the book's guid instead of the foreign one loaded above.
    page->ExchangePageData(1);
    int word = 0;
    int32_t expected[4];
    m_book->GetPageGuid(0).GetParts(&expected[0], &expected[1], &expected[2], &expected[3]);
    ASSERT_TRUE(page->m_pageData.GetInt(207, word));
    EXPECT_EQ(word, expected[0]);
}

TEST_F(PageTest, NewPageStartsWithTheCourseColourAndNoLegacyNumber)
{
    auto page = MakePage();
    // The colour comes from the course settings that TestPageView fills in. The page without a
    // view further down has no settings to ask and starts with 0.
    EXPECT_EQ(page->m_crBackground, RGB(1, 2, 3));
    EXPECT_EQ(page->m_nLegacyNumber, 0);
    EXPECT_EQ(page->m_nReservedId, -1);
    EXPECT_TRUE(page->m_pageData.IsName("PAGEDATA"));
    EXPECT_EQ(g_strQuestionFilePattern, "Q%u");
    CPage withoutView(nullptr, nullptr, CGuid(), "", nullptr, 3);
    EXPECT_EQ(withoutView.m_crBackground, 0u);
    EXPECT_EQ(withoutView.m_nPageId, 3);
}

TEST_F(PageTest, UnreadablePageFileGivesAnEmptyPage)
{
    // Page 0 gets no file in this test. The load still counts as finished, so m_bLoaded is 1
    // although there is nothing on the page.
    auto page = MakePage();
    page->LoadWithMaster();
    EXPECT_TRUE(page->m_images.empty());
    EXPECT_TRUE(page->m_hosts.empty());
    EXPECT_EQ(page->m_bLoaded, 1);
}

TEST_F(PageTest, HiddenQuestionStaysHidden)
{
    TestKinds kinds({}, {PAGE_OBJECT_RADIO});
    CDataChunk hidden = MakeChunk("RADIO", {{13027, 1}});
    // TestHostedObject reports itself hidden when string 13008 is "hidden". The second question
    // lacks that string and shows that the load makes other hosts visible.
    hidden.SetString(13008, "hidden");
    WritePage(0, {hidden, MakeChunk("RADIO", {})});
    auto page = MakePage();
    page->LoadWithMaster();
    ASSERT_EQ(page->m_hosts.size(), 2u);
    EXPECT_FALSE(page->m_hosts[0]->IsWindowVisible());
    EXPECT_TRUE(page->m_hosts[1]->IsWindowVisible());
}

TEST_F(PageTest, WebWidgetGetsAHostThatKeepsItsChunkWithoutACreator)
{
    WritePage(0, {MakeChunk("WEBWIDGET", {{207006, 1}})});
    auto page = MakePage();
    page->LoadWithMaster();
    ASSERT_EQ(page->m_hosts.size(), 1u);
    EXPECT_EQ(page->m_hosts[0]->m_nType, PAGE_OBJECT_WEB_WIDGET);
    // The chunk lives in the host itself, so it must not appear among the kept chunks too, or a
    // save could write it twice.
    EXPECT_TRUE(page->m_keptChunks.empty());
    ASSERT_NE(page->m_hosts[0]->GetDataChunk(), nullptr);
    int generate = 0;
    EXPECT_TRUE(page->m_hosts[0]->GetDataChunk()->GetInt(207006, generate));
    EXPECT_EQ(generate, 1);
    // A chunk of another kind is refused with null instead of being turned into a widget.
    EXPECT_EQ(page->CreateWebWidgetFromChunk(MakeChunk("IMAGE", {}), 0), nullptr);
}

TEST_F(PageTest, TemplateTextWrapsThePageAndCapsTheIndent)
{
    WritePage(0, {MakeChunk("PAGEDATA", {{202, 9}}), MakeChunk("GRADIENT", {{17001, 2}})});
    auto page = MakePage();
    page->LoadWithMaster();
    CMemFile out;
    EXPECT_EQ(page->WriteTemplateText(out, 60, 1), 1);
    const std::string text(out.Bytes().begin(), out.Bytes().end());
    // An indent of 60 is asked for and 49 is the most that is written, so each checked line starts
    // with 49 blanks.
    const std::string pad(49, ' ');
    // rfind with position 0 can only match at the start, which makes this a test for the text's
    // beginning.
    EXPECT_EQ(text.rfind(pad + "OBJECT:PAGE\n" + pad + "{\n", 0), 0u);
    EXPECT_NE(text.find("PAGE_BKG_COLOR = 9;"), std::string::npos);
    EXPECT_NE(text.find("OBJECT:GRADIENT"), std::string::npos);
    // The last 53 characters are the 49 blanks of the indent plus the four of "};" and two line
    // feeds.
    EXPECT_EQ(text.substr(text.size() - 53), pad + "};\n\n");

    CPage missing(&m_view, m_book, CGuid(), "MISSING.PG", &m_container, 1);
    CMemFile none;
    EXPECT_EQ(missing.WriteTemplateText(none, 0, 0), 0);
    EXPECT_EQ(m_messages.Last().text, "Cannot create data chunk array.");
}

TEST_F(PageTest, InsertedHostsTakeTheirTypesDefaultSize)
{
    auto page = MakePage();
    CPageObjectWindow* fillIn = page->InsertFillInTheBlankQuestion(0);
    ASSERT_NE(fillIn, nullptr);
    // No creator is registered and no size is passed in, so the rectangle comes from the object
    // type alone: 270 by 45 here, 195 by 120 for the score display.
    EXPECT_EQ(fillIn->GetWindowRectInParent(), (RECT{0, 0, 270, 45}));
    CPageObjectWindow* score = page->InsertScoreDisplay(0);
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->GetWindowRectInParent(), (RECT{0, 0, 195, 120}));
    EXPECT_EQ(page->m_hosts.size(), 2u);
}

TEST_F(PageTest, MasterPageLoadMakesNoQuestionButAScoreDisplay)
{
    auto page = MakePage();
    // Set by hand to stand for a running master load. A question is then refused without any
    // message, while a score display is made as a master element that cannot be edited.
    g_bLoadingMasterPage = 1;
    EXPECT_EQ(page->InsertRadioButtonQuestion(0), nullptr);
    CPageObjectWindow* score = page->InsertScoreDisplay(0);
    // Reset before the first ASSERT, which would leave the test at once and let the global flag
    // spoil the tests after it.
    g_bLoadingMasterPage = 0;
    EXPECT_EQ(page->m_hosts.size(), 1u);
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->m_bMasterElement, 1);
    EXPECT_EQ(score->m_bEditable, 0);
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(PageTest, ImageInsertTestsTheWholeExtension)
{
    TestKinds kinds({"IMAGE"});
    auto page = MakePage();
    struct Case {
        const char* name;
        // Case does not matter, but the extension must match as a whole: ".jp" is only a prefix,
        // ".jpeg" is not on the list, and in "dir.gif\\file" the dot belongs to the folder.
        bool accepted;
    } cases[] = {{"PHOTO.JPG", true}, {"media\\plan.Tif", true}, {"photo.jpeg", false},
                 {"noextension", false}, {"clip.jp", false},     {"dir.gif\\file", false}};
    for (const Case& c : cases) {
        // Cleared for every name so that the count below is that of this one insert.
        m_messages.Clear();
        CPageObject* image = page->InsertImage(0, c.name, 1, 2);
        EXPECT_EQ(image != nullptr, c.accepted) << c.name;
        if (!c.accepted) {
            ASSERT_EQ(m_messages.Count(), 1u) << c.name;
            EXPECT_EQ(m_messages.Last().text, "Invalid Media Type");
        }
    }
    EXPECT_EQ(page->m_images.size(), 2u);
}

TEST_F(PageTest, ImageWithoutARegisteredKindIsRefused)
{
    auto page = MakePage();
    // The extension is acceptable, so the insert gets as far as creating the object and fails
    // there for want of a creator.
    EXPECT_EQ(page->InsertImage(0, "a.gif", 1, 2), nullptr);
    EXPECT_EQ(m_messages.Last().text, "Cannot create image window.");
}

TEST_F(PageTest, VideoNeedsASavedCourse)
{
    TestKinds kinds({"VIDEO"});
    // An empty path stands for a course that was never saved. The VIDEO creator is registered, so
    // the path alone decides between the two inserts.
    m_view.m_strDocumentPath.clear();
    auto page = MakePage();
    EXPECT_EQ(page->InsertVideo(0, "clip.avi", 1, 4), nullptr);
    EXPECT_EQ(m_messages.Last().text, "Please save this course before adding video.");
    m_view.m_strDocumentPath = "course.aqc";
    EXPECT_NE(page->InsertVideo(0, "clip.avi", 1, 4), nullptr);
    EXPECT_EQ(page->m_videos.size(), 1u);
}

TEST_F(PageTest, DeleteAllObjectsEmptiesEveryList)
{
    TestKinds kinds({"IMAGE", "FCNBT", "GRADIENT"});
    // One object for each place a page keeps them: image list, button list, gradient and hosts. TF
    // has no creator but still takes up a host.
    WritePage(0, {MakeChunk("IMAGE", {}, "a.gif"), MakeChunk("FCNBT", {}),
                  MakeChunk("GRADIENT", {}), MakeChunk("TF", {})});
    auto page = MakePage();
    page->LoadWithMaster();
    EXPECT_EQ(page->m_images.size(), 1u);
    EXPECT_EQ(page->m_buttons.size(), 1u);
    EXPECT_NE(page->m_pGradient, nullptr);
    EXPECT_EQ(page->m_hosts.size(), 1u);
    page->DeleteAllObjects();
    EXPECT_TRUE(page->m_images.empty());
    EXPECT_TRUE(page->m_buttons.empty());
    EXPECT_TRUE(page->m_hosts.empty());
    EXPECT_EQ(page->m_pGradient, nullptr);
    // The windows have to go with their objects, or the view would keep children that nobody owns.
    EXPECT_TRUE(m_view.m_window.GetChildren().empty());
}

}  // namespace

TEST_F(PageTest, BackgroundsOfAFullScreenCourseCoverTheView)
{
    TestKinds kinds({"GRADIENT", "BKGIMG"});
    m_view.m_settings.m_nScreenSize = SCREEN_FULL;
    for (const char* kind : {"GRADIENT", "BKGIMG"}) {
        // Each round replaces the file of page 0, and the page of the round before is already
        // destroyed. The chunk has no size keys, so the 800 by 600 can only come from the view's
        // window.
        WritePage(0, {MakeChunk(kind, {}, "back.bmp")});
        auto page = MakePage();
        page->LoadWithMaster();
        // Just one of the two pointers is set in a round, depending on the kind.
        CPageObject* background = page->m_pGradient ? page->m_pGradient.get() : page->m_pBackground.get();
        ASSERT_NE(background, nullptr) << kind;
        ASSERT_NE(background->GetWindow(), nullptr) << kind;
        const RECT rect = background->GetWindow()->GetWindowRectInParent();
        EXPECT_EQ(rect.right - rect.left, 800) << kind;
        EXPECT_EQ(rect.bottom - rect.top, 600) << kind;
    }
}

TEST_F(PageTest, AutoAdvanceMovesOnWhenThePageLimitIsReached)
{
    m_book->m_nAutoAdvance = 1;
    m_book->m_nPageLimit = 2;
    WritePage(0, {MakeChunk("PAGEDATA", {})});
    auto page = MakePage();
    page->LoadWithMaster();
    // Three ticks against a limit of 2: the extra one shows that the page action runs once and is
    // not repeated on later ticks.
    for (int tick = 0; tick < 3; ++tick)
        page->OnTimer();
    EXPECT_EQ(page->m_action.m_nExecCount, 1);
    EXPECT_EQ(m_messages.Count(), 0u) << "the page action runs with the page's view";
}
