// The page's part of an exported web page (the text boxes' layers, documents and style files,
// the answer script call) and the exported table of contents and page list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "course/CourseOutputs.h"
#include "course/HostedObject.h"
#include "course/NavObjArray.h"
#include "course/Page.h"
#include "course/PageHtml.h"
#include "course/PageObjectTypes.h"
#include "course/PageTestSupport.h"
#include "platform/File.h"
#include "platform/TestFolder.h"
#include "storage/ProgramSettings.h"

namespace {

using corvanta::testing::TemporaryFolder;
using corvanta::testing::TestPageView;

// A text box of the test: a look and a document it writes as one line.
class TestTextBox : public CHostedObject {
public:
    BOOL Create(CPageObjectWindow&, const RECT&) override { return TRUE; }
    CDataChunk* GetDataChunk() override { return &m_chunk; }
    void UpdateDataChunk(int) override {}
    // Reads the keys 900 and 901 that AddTextBox sets, so each test chooses the look of its boxes.
    BOOL GetLook(COLORREF* background, BOOL* transparent) const
    {
        int colour = 0;
        int flag = 0;
        m_chunk.GetInt(900, 0, colour);
        m_chunk.GetInt(901, 0, flag);
        *background = static_cast<COLORREF>(colour);
        *transparent = flag;
        return TRUE;
    }
    // Returns 0 when the file cannot be made, which turns the fixture's writer result into FALSE
    // and makes WritePageHtml leave the box out.
    int SaveDocument(const std::string& path)
    {
        CFile file;
        if (!file.Open(path, CFile::modeCreate | CFile::modeWrite))
            return 0;
        file.Write("doc", 3);
        file.Close();
        return 1;
    }
    CDataChunk m_chunk;
};

// A question of the test answering script calls with its prefix.
class TestQuestion : public CHostedObject {
public:
    explicit TestQuestion(std::string id) : m_strId(std::move(id)) {}
    BOOL Create(CPageObjectWindow&, const RECT&) override { return TRUE; }
    CDataChunk* GetDataChunk() override { return &m_chunk; }
    void UpdateDataChunk(int) override {}
    BOOL IsQuestionObject() const override { return TRUE; }
    std::string GetObjectId() const override { return m_strId; }
    std::string GetAnswerScriptCall(const std::string& prefix, const std::string& answer) const override
    {
        // Echoes both arguments, so the result shows which host index went into the prefix and
        // which answer was passed on.
        return prefix + "(" + answer + ")";
    }
    std::string m_strId;
    CDataChunk m_chunk;
};

// The creator, the writer and the lower-case setting outlive a single test, so the destructor puts
// them back for the tests that follow.
class PageHtmlTest : public ::testing::Test {
protected:
    PageHtmlTest()
    {
        RegisterHostedObjectCreator(PAGE_OBJECT_TEXT_BOX, [](CPageObjectWindow&) { return std::make_unique<TestTextBox>(); });
        m_previousWriter = SetTextBoxHtmlWriter([](CHostedObject& object, const std::string& path, COLORREF* background,
                                                   BOOL* transparent) {
            // The cast yields null for an object of another class, and the chain then gives FALSE
            // without touching the output values. The document is saved only after the look has
            // been read.
            auto* box = dynamic_cast<TestTextBox*>(&object);
            return box && box->GetLook(background, transparent) && box->SaveDocument(path) ? TRUE : FALSE;
        });
        m_page = std::make_unique<CPage>(&m_view, nullptr, CGuid(TRUE), "page.pg", nullptr, 7);
    }
    ~PageHtmlTest() override
    {
        // The page goes first, while the creator and writer are still the ones its boxes were made
        // under.
        m_page.reset();
        RegisterHostedObjectCreator(PAGE_OBJECT_TEXT_BOX, {});
        SetTextBoxHtmlWriter(m_previousWriter);
        // Only one test here turns this on, but resetting it in the destructor covers that test
        // even when it ends early.
        g_SettingsUseLowerCaseHtmlFileNames = 0;
    }
    // Keys 0 to 3 carry the rectangle as left, top, width and height. The flyIn value goes under
    // 205004, the direction key that StartsHidden reads, so any value but 0 makes the layer start
    // hidden.
    void AddTextBox(int left, int top, int width, int height, COLORREF background, int transparent, int flyIn = 0)
    {
        CDataChunk chunk;
        chunk.SetName("TERTEXT");
        chunk.SetInt(0, left);
        chunk.SetInt(1, top);
        chunk.SetInt(2, width);
        chunk.SetInt(3, height);
        chunk.SetInt(13027, 1);
        chunk.SetInt(900, static_cast<int>(background));
        chunk.SetInt(901, transparent);
        chunk.SetInt(205004, flyIn);
        // A failed ASSERT returns from this helper only; the calling test runs on.
        ASSERT_NE(m_page->CreateTextBoxFromChunk(chunk, 0), nullptr);
    }
    // The markup is collected in memory, while the documents and style files go to disk under the
    // prefix.
    std::string Write(const std::string& prefix)
    {
        CMemFile file;
        EXPECT_EQ(WritePageHtml(*m_page, &file, prefix), 1);
        return std::string(file.Bytes().begin(), file.Bytes().end());
    }

    // Declared before m_page and so destroyed after it, since the page is given a pointer to this
    // view.
    TestPageView m_view;
    std::unique_ptr<CPage> m_page;
    TemporaryFolder m_folder;
    TextBoxHtmlWriter m_previousWriter;
};

TEST_F(PageHtmlTest, TextBoxesBecomeLayersWithDocumentAndStyleFiles)
{
    // A page without text boxes writes nothing at all, not even a line end.
    EXPECT_EQ(Write(m_folder.Path() + "/"), "");
    // The counter is global and may have been raised by another test in the same process.
    g_nHtmlTextFiles = 0;
    AddTextBox(20, 30, 200, 100, RGB(0x12, 0x34, 0x56), 0);
    // Left 300 and width 106 become 303 and 100, so the clip runs from 298 to 408; top 40 and
    // height 56 become 43 and 50, so it runs from 38 to 98.
    AddTextBox(300, 40, 106, 56, RGB(255, 255, 255), 1, 3);
    const std::string html = Write(m_folder.Path() + "/");
    const std::string base = PageTextBoxBaseName(*m_page);
    EXPECT_EQ(g_nHtmlTextFiles, 2);
    EXPECT_NE(html.find("<LAYER bgcolor=#123456 PAGEX=0 PAGEY=0 CLIP='18,28,222,132'></LAYER>"), std::string::npos) << html;
    // 702 is 700 plus two hosts plus index 0.
    EXPECT_NE(html.find("<DIV ID='ED0' STYLE='position:absolute;left:23;top:33;width:194;height:94;z-index:702;"
                        "background:#123456;overflow:auto;'>"),
              std::string::npos);
    // Transparent: no background; starting hidden by its effect: hidden.
    EXPECT_NE(html.find("<LAYER PAGEX=0 PAGEY=0 CLIP='298,38,408,98'></LAYER>"), std::string::npos);
    EXPECT_NE(html.find("z-index:703;visibility:hidden;overflow:auto;'>"), std::string::npos);
    // The source name has no folder although the documents were written under the folder prefix.
    // The blank line before the closing DIV is part of the expected output.
    EXPECT_NE(html.find("   <KESTRIN_EDITOR SRC='" + base + "_1.htm'></KESTRIN_EDITOR>\r\n</FONT>\r\n\r\n </DIV>"),
              std::string::npos);
    EXPECT_EQ(TemporaryFolder::Read(m_folder / (base + "_0.ter")), "doc");
    // The extension is in upper case because the lower-case setting is off here.
    EXPECT_EQ(TemporaryFolder::Read(m_folder / (base + "_0.STY")), "BGCOLOR = 123456\n");
}

TEST_F(PageHtmlTest, StyleFileFollowsTheLowerCaseSetting)
{
    g_SettingsUseLowerCaseHtmlFileNames = 1;
    WritePageStyleFile(m_folder / "box.ter", RGB(1, 2, 3));
    EXPECT_EQ(TemporaryFolder::Read(m_folder / "box.sty"), "BGCOLOR = 010203\n");
    // With no dot in the file name, a dot found elsewhere in the path would lie before the last
    // slash, so either way no file is made.
    WritePageStyleFile(m_folder / "nodot", RGB(1, 2, 3));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "nodot.sty"));
}

TEST_F(PageHtmlTest, AnswerScriptCallTakesTheFirstQuestionWithTheId)
{
    int made = 0;
    // The counter gives the second question the id "other" and the first and third the id "same",
    // which places a duplicate at hosts 0 and 2.
    RegisterHostedObjectCreator(PAGE_OBJECT_MULTIPLE_CHOICE, [&made](CPageObjectWindow&) {
        return std::make_unique<TestQuestion>(made++ == 1 ? "other" : "same");
    });
    for (int i = 0; i < 3; ++i)
        m_page->InsertObjectWindow(PAGE_OBJECT_MULTIPLE_CHOICE, 0);
    // The creator holds a reference to the local counter, so it must be removed before this test
    // returns.
    RegisterHostedObjectCreator(PAGE_OBJECT_MULTIPLE_CHOICE, {});
    // Host 2 has the id as well, but the search stops at host 0.
    EXPECT_EQ(GetPageAnswerScriptCall(*m_page, "same", "a1"), "Q0(a1)");
    EXPECT_EQ(GetPageAnswerScriptCall(*m_page, "other", "a2"), "Q1(a2)");
    EXPECT_EQ(GetPageAnswerScriptCall(*m_page, "none", "a2"), "");
}

TEST(CourseOutputsTest, TableOfContentsAndPageListKeepCaptionsAsText)
{
    CNavObjArray books;
    auto owned = std::make_unique<CNavObjBase>(nullptr, 3);
    // Moving the unique_ptr into the array leaves the object at its address, so this pointer stays
    // usable while the array owns the book.
    CNavObjBase* book = owned.get();
    books.AddBook(std::move(owned));
    book->SetName("Main \"book\"");
    book->AddPage("Before </script>", "", 0, 0, 0);
    book->AddPage("Start", "Chapter <one>", 1, 0, 0);
    book->AddPage("Hidden", "", 0, 1, 0);

    CMemFile toc;
    WriteTocHtmlPage(books, &toc, "Tour");
    const std::string text(toc.Bytes().begin(), toc.Bytes().end());
    EXPECT_NE(text.find("   foldersTree = gFld(\"Tour\", \"\");"), std::string::npos);
    // Quotes in a caption are escaped with a backslash because the caption stands inside a script
    // string.
    EXPECT_NE(text.find("B0 = insFld(foldersTree, gFld(\"Main \\\"book\\\"\", \"\"))"), std::string::npos);
    // A page before the first chapter hangs on chapter 0; a hidden page gets no entry.
    EXPECT_NE(text.find("    insDoc(B0C0, gLnk(3, \"Before \\x3C/script\\x3E\", \"javascript:showIt(\\\"" +
                        ExportPageName(*book, 0) + "\\\");\"));"),
              std::string::npos);
    EXPECT_NE(text.find("  B0C1 = insFld(B0, gFld(\"Chapter \\x3Cone\\x3E\", \"\"))"), std::string::npos);
    EXPECT_EQ(text.find("Hidden"), std::string::npos);
    // An HTML parser ends a script element at the first closing tag, even inside a string, so the
    // caption must not bring one in literally.
    EXPECT_EQ(text.find("</script>\""), std::string::npos);

    CMemFile list;
    WritePageListXml(books, &list);
    const std::string xml(list.Bytes().begin(), list.Bytes().end());
    // The hidden page, the third, is left out of the table of contents but keeps its entry in this
    // list, marked as hidden.
    EXPECT_NE(xml.find("\t<Page ID=\"B0P2\" NAME=\"B0P2\">"), std::string::npos);
    EXPECT_NE(xml.find("<ChapterName>Chapter &lt;one&gt;</ChapterName>"), std::string::npos);
    EXPECT_NE(xml.find("<Hidden>1</Hidden>"), std::string::npos);
    EXPECT_NE(xml.find("<BookName>Main &quot;book&quot;</BookName>"), std::string::npos);
}

// The list's captions keep their characters for an XML reader: a byte of the course's code page
// above 127, one where it differs from ISO-8859-1, and a control character XML cannot hold.
TEST(CourseOutputsTest, PageListParsesWithEveryCaptionInItsCharacters)
{
    CNavObjArray books;
    auto owned = std::make_unique<CNavObjBase>(nullptr, 3);
    CNavObjBase* book = owned.get();
    books.AddBook(std::move(owned));
    book->SetName("Caf\xE9");
    // In Windows-1252 the bytes 0x85 and 0x80 are the ellipsis and the euro sign, where ISO-8859-1
    // has control characters. The space after each escape also ends it, as a hex escape takes in
    // every hex digit that follows.
    book->AddPage("Wait\x85 \x80 5", "Ch\x01", 1, 0, 0);
    CMemFile list;
    WritePageListXml(books, &list);
    TemporaryFolder folder;
    const std::string path = folder.Write("pages.xml", std::string(list.Bytes().begin(), list.Bytes().end()));
    // Lets a real XML parser read the list, so xmllint has to be on the path. Its error output
    // goes into the same file, which lets a failed run show its message in the test report.
    const auto text = [&](const std::string& element) {
        const std::string out = folder / "out.txt";
        const std::string command =
            "xmllint --nonet --xpath 'string(//" + element + ")' '" + path + "' > '" + out + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << TemporaryFolder::Read(out);
        return TemporaryFolder::Read(out);
    };
    // xmllint ends what it prints with a line feed.
    EXPECT_EQ(text("BookName"), "Caf\xC3\xA9\n");
    // The ellipsis and the euro sign come back as three UTF-8 bytes each.
    EXPECT_EQ(text("PageName"), "Wait\xE2\x80\xA6 \xE2\x82\xAC 5\n");
    // XML 1.0 does not allow the character 0x01, so a question mark takes its place and the list
    // still parses.
    EXPECT_EQ(text("ChapterName"), "Ch?\n");
}

TEST(CourseOutputsTest, MediaListOfABookWithoutPagesAndPageCount)
{
    CNavObjArray books;
    auto owned = std::make_unique<CNavObjBase>(nullptr, 3);
    owned->m_strFileName = "MAIN.NAV";
    CNavObjBase* book = owned.get();
    books.AddBook(std::move(owned));
    // Checked before any page is added: the book alone contributes its own file and the index file
    // of the same base name.
    EXPECT_EQ(*GetCourseMediaFiles(books), (std::vector<std::string>{"MAIN.NAV", "MAIN.IDX"}));
    book->AddPage("One", "", 0, 0, 0);
    book->AddPage("Two", "", 0, 0, 0);
    // Both pages count, though neither has a chapter.
    EXPECT_EQ(CountAllPages(books), 2);
    EXPECT_EQ(EmptyTextHook("a", "b"), "");
}

} // namespace
