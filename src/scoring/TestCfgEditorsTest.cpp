// The test configuration editors' models over a small course: the selection list, the sheet's
// pages, the score jump dialog, the book list's editing rules and the test book dialog.
#include "scoring/TestCfgEditors.h"

#include <gtest/gtest.h>

#include "app/CourseWriting.h"
#include "app/KestrinView.h"
#include "course/NavObjArray.h"
#include "scoring/ScoringServices.h"
#include "scoring/ScoringTestSupport.h"
#include "storage/PmtFile.h"

namespace {

using corvanta::testing::QuestionPage;
using corvanta::testing::ScoringEnvironment;

// The characters are copied as they are and no terminating zero is added, so the media holds
// exactly the text given.
std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Builds a test file in the current chunk form without touching a container. "Quiz" becomes
// QUIZ.NAV, which the course below has, while "Gone" becomes Gone.NAV, which it lacks. The stored
// total of 2 differs on purpose from the three questions of the course's Quiz, so a test can tell
// which of the two a row shows.
std::string ChunkTest(const std::string& title, const std::vector<std::string>& books = {})
{
    CTestConfig config;
    config.m_strTitle = title;
    for (const std::string& name : books) {
        CTestBook book;
        book.SetInclude(1);
        book.SetBookFile(name == "Quiz" ? "QUIZ.NAV" : name + ".NAV");
        book.SetBookName(name);
        book.SetQuestionTotal(2);
        book.SetToBeAsked(1);
        book.SetOrder(TEST_ORDER_RANDOM);
        config.Add(book);
    }
    return config.GetChunkFileBytes();
}

// Each test gets its own course file, opened as the container, with its books loaded into a view.
// The tests change the container by saving and deleting test files, so nothing may carry over from
// one to the next.
class EditorsTest : public ::testing::Test {
protected:
    EditorsTest()
    {
        // Starts from default scoring services; the destructor does the same again, so
        // replacements do not leak into the next test.
        InstallScoring({});
        CoursePlan plan;
        // Quiz has id 1 and holds 2 + 1 = 3 questions on its pages Q1 and Q2. More has id 2 and
        // one page, M1. The tests below rely on these ids and on the zero-based page order.
        plan.books.push_back({"QUIZ.NAV", 1, "Quiz", {QuestionPage("Q1", 2), QuestionPage("Q2", 1)}});
        plan.books.push_back({"MORE.NAV", 2, "More", {{"M1"}}});
        // Of its two test books one matches a course book and one does not, which drives the tests
        // of missing and new books.
        plan.media.push_back({"EXAM.TST", Bytes(ChunkTest("Final Exam", {"Quiz", "Gone"}))});
        // The older text form: an identifying line, the title on the second line, then content
        // that reading the title does not need.
        plan.media.push_back({"OLD.TST", Bytes("{459FD4D2-B21F-11d3-8AEE-204C4F4F5021}\r\nOld Quiz\r\nrest\r\n")});
        // A readable test under a lower-case name; the selection list is expected to leave it out.
        plan.media.push_back({"small.tst", Bytes(ChunkTest("Lower Case"))});
        // Has the right kind of name but no readable content, for the paths where loading fails.
        plan.media.push_back({"JUNK.TST", Bytes("not a test")});
        // An empty title still counts as a title that was read, so this file is listed.
        plan.media.push_back({"NOTITLE.TST", Bytes(ChunkTest(""))});
        m_path = m_env.Folder() / "editors.aqc";
        // The file has to be written before it can be opened, and its tables loaded before the
        // books are read from it. Questions are collected last, once the books are there to be
        // counted.
        EXPECT_TRUE(WriteCourseFile(m_path, plan));
        EXPECT_TRUE(m_container.Open(m_path, TRUE));
        EXPECT_TRUE(m_container.LoadTables());
        LoadCourseBooks(m_view.m_books, &m_container);
        m_view.m_books.CollectQuestions();
        m_view.m_pPmtFile = &m_container;
        m_view.m_books.m_pCurrentBook = m_view.m_books.GetBook(0);
        // Drops whatever the setup reported, so that a test can compare the whole of Ids() with
        // what it caused itself.
        m_env.m_messages.Clear();
    }
    // The books go while the container they were loaded from is still open.
    ~EditorsTest() override
    {
        m_view.m_books.RemoveAllBooks();
        m_container.Close();
        InstallScoring({});
    }
    // The ids of the messages requested so far, oldest first, so back() is the latest one and the
    // whole vector also proves that nothing else was reported.
    std::vector<UINT> Ids() const
    {
        std::vector<UINT> ids;
        for (const auto& request : m_env.m_messages.Requests())
            ids.push_back(request.id);
        return ids;
    }
    // Gives a sheet its container, books, view and file name. This has to come before
    // OnInitDialog, which loads the test through them. The sheet is given pointers to fixture
    // members, which outlive a sheet local to a test.
    void Prepare(CSheetTestCfg& sheet, const std::string& file)
    {
        sheet.m_pmtData = &m_container;
        sheet.m_pBooks = &m_view.m_books;
        sheet.m_pKestrinView = &m_view;
        sheet.m_strFileName = file;
    }

    // Declared first, so it is constructed before the container and view and destroyed after them;
    // the constructor body also needs its folder for the course file.
    ScoringEnvironment m_env;
    std::string m_path;
    CPmtFile m_container;
    CKestrinView m_view;
};

TEST_F(EditorsTest, SelectionListsTheUpperCaseTestFilesThatRead)
{
    std::string title;
    // The older form is also read with a bare line feed, where OLD.TST uses carriage return and
    // line feed. The identifying line alone has no title line after it and is refused, as is empty
    // input.
    ASSERT_TRUE(ReadTestTitleFromBytes("{459FD4D1-B21E-11d2-8AED-204C4F4F5020}\nLegacy\n", title));
    EXPECT_EQ(title, "Legacy");
    EXPECT_FALSE(ReadTestTitleFromBytes("{459FD4D1-B21E-11d2-8AED-204C4F4F5020}", title));
    EXPECT_FALSE(ReadTestTitleFromBytes("", title));

    CTestSelection selection;
    selection.m_pmtData = &m_container;
    // Three of the five test files are listed: small.tst drops out for its lower-case name and
    // JUNK.TST because no title can be read from it.
    EXPECT_EQ(selection.FindTSTAndFillList(), 3);
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& row : selection.m_rows)
        rows.emplace_back(row.title, row.file);
    // Sorted before comparing, so the test does not depend on the order in which the container
    // lists its media.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::string>>{
                        {"", "NOTITLE.TST"}, {"Final Exam", "EXAM.TST"}, {"Old Quiz", "OLD.TST"}}));
    EXPECT_TRUE(selection.IsEditEnabled());

    // Every test deleted: the list empties and Edit and Delete go off.
    for (int i = 0; i < 3; ++i) {
        // The answer has to be queued before OnDelete asks its question. Row 0 is selected each
        // time because the remaining rows move up after a deletion.
        m_env.m_messages.QueueAnswer(IDYES);
        selection.Select(0);
        selection.OnDelete();
    }
    EXPECT_TRUE(selection.m_rows.empty());
    EXPECT_FALSE(selection.IsEditEnabled());
    // With no row left, OK must leave the selected file empty rather than keep the name of a
    // deleted test.
    selection.OnOK();
    EXPECT_EQ(selection.m_strSelectedFile, "");

    // A selection that was never given a container fills nothing and reports that, instead of
    // failing silently.
    CTestSelection none;
    EXPECT_EQ(none.FindTSTAndFillList(), 0);
    EXPECT_EQ(Ids().back(), kTestConfigNoContainerMessage);
}

TEST_F(EditorsTest, NewTestsNeverOverwriteOneAndEditRetitles)
{
    CTestSelection selection;
    selection.m_pmtData = &m_container;
    selection.m_pBooks = &m_view.m_books;
    selection.FindTSTAndFillList();
    std::string sheetFile;
    // Stands in for showing the sheet: it initialises the sheet as the framework would, types a
    // title and answers OK. Saving is left to the selection, which the checks below confirm by
    // reading the title back from the container.
    selection.m_runSheet = [&](CSheetTestCfg& sheet) {
        sheetFile = sheet.m_strFileName;
        EXPECT_TRUE(sheet.OnInitDialog());
        sheet.m_model.m_strTitle = "Made";
        return IDOK;
    };
    // The argument is the same in both calls, so the change from 0.TST to 1.TST comes from the
    // first name being in the container by then.
    selection.OnNew(0x0);
    EXPECT_EQ(sheetFile, "0.TST");
    ASSERT_EQ(selection.m_rows.back().title, "Made");
    std::string title;
    ASSERT_TRUE(ReadTestTitle(&m_container, "0.TST", title));
    EXPECT_EQ(title, "Made");
    // The name is taken now: the next one is drawn.
    selection.OnNew(0x0);
    EXPECT_EQ(sheetFile, "1.TST");

    selection.m_runSheet = [](CSheetTestCfg& sheet) {
        EXPECT_TRUE(sheet.OnInitDialog());
        sheet.m_model.m_strTitle = "Renamed";
        return IDOK;
    };
    // The newest test is the last row, here 1.TST. Edit has to change both the row and the stored
    // file, so both are checked.
    selection.Select(static_cast<int>(selection.m_rows.size()) - 1);
    selection.OnEdit();
    EXPECT_EQ(selection.m_rows.back().title, "Renamed");
    ASSERT_TRUE(ReadTestTitle(&m_container, "1.TST", title));
    EXPECT_EQ(title, "Renamed");

    // An existing test that does not load closes the sheet.
    CSheetTestCfg junk;
    // JUNK.TST exists and is not marked as new, so failing to load it is an error and must not
    // open an empty test over it.
    Prepare(junk, "JUNK.TST");
    EXPECT_FALSE(junk.OnInitDialog());
    EXPECT_EQ(Ids().back(), kTestConfigLoadErrorMessage);
}

TEST_F(EditorsTest, SettingsRefuseTimesOutOfRangeAndAnEmptyTitle)
{
    CSheetTestCfg sheet;
    Prepare(sheet, "EXAM.TST");
    ASSERT_TRUE(sheet.OnInitDialog());
    // The page takes its values from the sheet's model, so the sheet has to be initialised first.
    CPageTestCfgSettings settings(&sheet);
    settings.OnInitDialog();
    EXPECT_EQ(settings.m_strTitle, "Final Exam");
    struct Case {
        int hours, minutes, seconds;
        bool valid;
    };
    // The hours run from 0 to 100, the minutes and seconds from 0 to 59. 100:59:59 is therefore
    // the longest limit accepted, and one step beyond in any field is refused.
    for (const Case& c : {Case{100, 59, 59, true}, Case{101, 0, 0, false}, Case{0, 60, 0, false}, Case{0, 0, 60, false},
                          Case{-1, 0, 0, false}}) {
        settings.m_nLimitHours = c.hours;
        settings.m_nLimitMinutes = c.minutes;
        settings.m_nLimitSeconds = c.seconds;
        EXPECT_EQ(settings.Validate() != FALSE, c.valid) << c.hours << ":" << c.minutes << ":" << c.seconds;
    }
    // The last case left the hours at -1. A valid value is needed here, so that the refusal below
    // can come only from the empty title.
    settings.m_nLimitHours = 2;
    settings.m_bLimitTime = 1;
    settings.m_strTitle.clear();
    // The refusal concerns the title alone: the model keeps "Final Exam", while the two hours have
    // already been written to it. A caller cannot take FALSE to mean that the model is untouched.
    EXPECT_FALSE(settings.OnOK());
    EXPECT_EQ(Ids().back(), kTestConfigNoTitleMessage);
    EXPECT_EQ(sheet.m_model.m_strTitle, "Final Exam");
    EXPECT_EQ(sheet.m_model.m_nLimitHours, 2);
    settings.m_strTitle = "Midterm";
    EXPECT_TRUE(settings.OnOK());
    EXPECT_EQ(sheet.GetTitle(), "Midterm");
}

TEST_F(EditorsTest, BooksPageDropsDeletedBooksAndAddsNewOnes)
{
    CSheetTestCfg sheet;
    Prepare(sheet, "EXAM.TST");
    ASSERT_TRUE(sheet.OnInitDialog());
    CPageTestCfgBooks books(&sheet);
    // Matches the test's books with the course's. Gone.NAV has no course book, so it is reported
    // and removed; MORE.NAV is new to the test, so it is appended.
    books.OnInitDialog();
    EXPECT_EQ(Ids(), std::vector<UINT>{kTestBookGoneMessage});
    ASSERT_EQ(books.m_list.m_rows.size(), 2u);
    const BookListRow& quiz = books.m_list.m_rows[0];
    EXPECT_TRUE(quiz.checked);
    // The total is counted from the course, 2 + 1 = 3, and replaces the 2 stored in the test file.
    // The number to be asked stays as stored.
    EXPECT_EQ(quiz.total, "3");
    EXPECT_EQ(quiz.toBeAsked, "1");
    EXPECT_EQ(quiz.order, "Random");
    const BookListRow& more = books.m_list.m_rows[1];
    // A book the test did not know starts unchecked with nothing to be asked, so opening the page
    // does not change what the test asks.
    EXPECT_FALSE(more.checked);
    EXPECT_EQ(more.toBeAsked, "0");
    EXPECT_EQ(more.order, "Forward");
    // The model has changed along with the rows: Gone is out of it and More has taken index 1.
    ASSERT_EQ(sheet.m_model.GetSize(), 2);
    EXPECT_EQ(sheet.m_model.GetAt(1).GetBookFile(), "MORE.NAV");

    // Edits reach the rows first and the model only with OnOK. The 3 is the highest value allowed,
    // equal to Quiz's total.
    books.m_list.m_rows[1].checked = true;
    books.m_list.m_rows[0].toBeAsked = "3";
    books.OnOK();
    EXPECT_EQ(sheet.m_model.GetAt(sheet.m_model.FindBook("MORE.NAV")).IsIncluded(), 1);
    EXPECT_EQ(sheet.m_model.GetAt(sheet.m_model.FindBook("QUIZ.NAV")).GetToBeAsked(), 3);
}

TEST_F(EditorsTest, ScoreListsShowTheirScoresAndCertificatesCountOnOk)
{
    CSheetTestCfg sheet;
    Prepare(sheet, "EXAM.TST");
    ASSERT_TRUE(sheet.OnInitDialog());
    // Scores are shown with at most six decimals and without trailing zeros: 80.0 gives "80", and
    // 200/3 is rounded to "66.666667".
    EXPECT_EQ(FormatMinScore(80.0), "80");
    EXPECT_EQ(FormatMinScore(200.0 / 3.0), "66.666667");
    EXPECT_EQ(FormatMinScore(72.5), "72.5");
    CNavObjBase* more = m_view.m_books.FindBookById(2);
    // The first entry names a real page of More. The second has a guid that no page of the book
    // carries, so its row ends in an empty page name but is still listed.
    sheet.m_model.m_certificates = {CNavBookInfo(more->GetPageGuid(0), "More", 2, 80.0),
                                    CNavBookInfo(CGuid(TRUE), "More", 2, 200.0 / 3.0)};
    // The second argument picks the list: 1 for the certificates, 0 for the smart jumps used
    // further down.
    CPageTestCfgScoreList certificates(&sheet, 1);
    EXPECT_EQ(certificates.Rows(), (std::vector<std::string>{"80|More|M1", "66.666667|More|"}));
    // OK derives the single certificate's values from the list: the count becomes 2 and the
    // minimum score comes from the first entry, 80.0, not from the 66.67 of the second.
    certificates.OnOK();
    EXPECT_EQ(sheet.m_model.m_nCertificates, 2);
    EXPECT_EQ(sheet.m_model.m_dMinScore, 80.0);
    // Index 0 twice, because the second entry moves up after the first deletion. With the list
    // empty, OK puts both the count and the minimum score back to zero.
    certificates.OnDelete(0);
    certificates.OnDelete(0);
    certificates.OnOK();
    EXPECT_EQ(sheet.m_model.m_nCertificates, 0);
    EXPECT_EQ(sheet.m_model.m_dMinScore, 0.0);

    // Add through the score jump dialog, in jump mode for the smart jumps.
    CPageTestCfgScoreList jumps(&sheet, 0);
    // Starts as true, so the check after OnAdd proves that the dialog ran and was given jump mode.
    bool certificateMode = true;
    jumps.m_runJumpDialog = [&](CSmartJumpModel& dialog) {
        certificateMode = dialog.m_bCertificate != FALSE;
        dialog.m_entry = CNavBookInfo(more->GetPageGuid(0), "More", 2, 72.5);
        return IDOK;
    };
    jumps.OnAdd();
    EXPECT_FALSE(certificateMode);
    EXPECT_EQ(jumps.Rows(), std::vector<std::string>{"72.5|More|M1"});
}

TEST_F(EditorsTest, CertificatePageChoosesTheSingleCertificate)
{
    CSheetTestCfg sheet;
    Prepare(sheet, "EXAM.TST");
    ASSERT_TRUE(sheet.OnInitDialog());
    CNavObjBase* more = m_view.m_books.FindBookById(2);
    // The page finds its certificate by book id and page guid together; the id leads to More and
    // the guid to its page M1.
    sheet.m_nCertBookId = 2;
    sheet.m_certPageGuid = more->GetPageGuid(0);
    sheet.m_model.m_nCertificates = 1;
    sheet.m_model.m_dMinScore = 70.0;
    CPageTestCfgCertificate page(&sheet);
    page.OnInitDialog();
    EXPECT_EQ(page.m_strPageName, "M1");
    EXPECT_EQ(page.m_bShowCertificate, 1);
    EXPECT_EQ(page.m_dMinScore, 70.0);
    // Both ends of the range 0 to 100 are accepted; half a point outside either end is refused.
    for (const auto& [score, valid] : {std::pair{-0.5, false}, {0.0, true}, {100.0, true}, {100.5, false}}) {
        page.m_dMinScore = score;
        EXPECT_EQ(page.Validate() != FALSE, valid) << score;
    }

    // The table of contents chooses the page; a cancelled choice keeps it.
    ViewServices saved = SetViewServices({});
    // A copy of the former services, so replacing one function leaves the others working. The
    // replacement captures locals by reference, which is why the saved set is put back before the
    // test ends.
    ViewServices services = saved;
    int answer = IDOK;
    services.tableOfContents = [&](TocDialogRequest& request) {
        // Page numbers are zero-based here, so page 1 of Quiz is Q2. The request is filled in even
        // when the answer is Cancel, so OnSelect has to go by the answer and not by the request.
        request.m_pBook = m_view.m_books.FindBookById(1);
        request.m_nPage = 1;
        return answer;
    };
    SetViewServices(std::move(services));
    page.OnSelect();
    EXPECT_EQ(page.m_strPageName, "Q2");
    // The choice is in the model straight after OnSelect, without waiting for OnOK.
    EXPECT_EQ(sheet.m_model.m_nCertBookId, 1);
    EXPECT_EQ(sheet.m_model.m_strCertBookName, "Quiz");
    answer = IDCANCEL;
    page.OnSelect();
    EXPECT_EQ(page.m_strPageName, "Q2");
    SetViewServices(std::move(saved));

    // Hiding the certificate sets the count to 0 but does not discard the chosen page or the
    // minimum score; both are still there after saving and loading again.
    page.m_bShowCertificate = 0;
    page.m_dMinScore = 85.0;
    page.OnOK();
    EXPECT_EQ(sheet.m_model.m_nCertificates, 0);
    EXPECT_EQ(sheet.m_model.m_dMinScore, 85.0);
    ASSERT_TRUE(sheet.Save());
    CTestConfig reloaded;
    reloaded.m_pmtData = &m_container;
    ASSERT_TRUE(reloaded.Load("EXAM.TST"));
    EXPECT_EQ(reloaded.m_nCertBookId, 1);
    EXPECT_EQ(reloaded.m_certPageGuid, m_view.m_books.FindBookById(1)->GetPageGuid(1));
    EXPECT_EQ(reloaded.m_dMinScore, 85.0);
    // None of the steps so far may have reported anything, which also makes the count of one below
    // exact.
    EXPECT_EQ(Ids(), std::vector<UINT>{});

    // Without a view nothing can be chosen.
    sheet.m_pKestrinView = nullptr;
    page.OnSelect();
    ASSERT_EQ(m_env.m_messages.Count(), 1u);
    EXPECT_EQ(m_env.m_messages.Last().id, kTestConfigNoViewMessage);
    EXPECT_EQ(m_env.m_messages.Last().text, "m_pKestrinView is NULL!\nImplementation of this feature is incomplete.");
    // A page the framework made without a sheet only initialises its base.
    CPageTestCfgCertificate bare(nullptr);
    // Without a sheet there is no model to read or write, so these calls do nothing and, unlike
    // the missing view above, report nothing.
    bare.OnInitDialog();
    bare.OnSelect();
    bare.OnOK();
    EXPECT_EQ(bare.m_strPageName, "");
    EXPECT_EQ(m_env.m_messages.Count(), 1u);
    EXPECT_EQ(CPageTestCfgScoring().m_nScoringType, CPageTestCfgScoring::PERCENT_BASED);
}

// Over a file with a list of certificates, the page's choice becomes the list's first entry,
// which shares its variables with the single certificate.
TEST_F(EditorsTest, CertificatePageChoiceOverAListIsWhatTheFileKeeps)
{
    CNavObjBase* more = m_view.m_books.FindBookById(2);
    {
        // Puts a list into the file first. Both entries lead to the same page, so their scores of
        // 50 and 90 are what tells them apart later.
        CTestConfig config;
        config.m_pmtData = &m_container;
        ASSERT_TRUE(config.Load("EXAM.TST"));
        config.m_certificates = {CNavBookInfo(more->GetPageGuid(0), "More", 2, 50.0),
                                 CNavBookInfo(more->GetPageGuid(0), "More", 2, 90.0)};
        ASSERT_TRUE(config.Save("EXAM.TST"));
    }
    CSheetTestCfg sheet;
    Prepare(sheet, "EXAM.TST");
    ASSERT_TRUE(sheet.OnInitDialog());
    CPageTestCfgCertificate page(&sheet);
    page.OnInitDialog();
    // The page shows a switch, so two listed certificates give 1 and not 2.
    EXPECT_EQ(page.m_bShowCertificate, 1);
    ViewServices saved = SetViewServices({});
    ViewServices services = saved;
    services.tableOfContents = [&](TocDialogRequest& request) {
        request.m_pBook = m_view.m_books.FindBookById(1);
        request.m_nPage = 1;
        return IDOK;
    };
    SetViewServices(std::move(services));
    page.OnSelect();
    SetViewServices(std::move(saved));
    page.m_dMinScore = 85.0;
    page.OnOK();
    ASSERT_TRUE(sheet.Save());
    CTestConfig reloaded;
    reloaded.m_pmtData = &m_container;
    ASSERT_TRUE(reloaded.Load("EXAM.TST"));
    EXPECT_EQ(reloaded.m_nCertBookId, 1);
    EXPECT_EQ(reloaded.m_dMinScore, 85.0);
    // The choice replaces the first entry, which goes from More at 50 to Quiz at 85. The list
    // keeps its length and the second entry its 90.
    ASSERT_EQ(reloaded.m_certificates.size(), 2u);
    EXPECT_EQ(reloaded.m_certificates[0].m_nBookId, 1);
    EXPECT_EQ(reloaded.m_certificates[1].m_dMinScore, 90.0);
}

TEST_F(EditorsTest, ScoreJumpNeedsAPageBeforeOk)
{
    CSmartJumpModel fresh;
    fresh.m_pKestrinView = &m_view;
    fresh.OnInitDialog();
    // A new entry has no page yet, so OK stays off until one is chosen.
    EXPECT_FALSE(fresh.m_bOkEnabled);

    CSmartJumpModel certificate;
    certificate.m_bCertificate = TRUE;
    EXPECT_EQ(certificate.GetTitle(), "Test Certificate");
    EXPECT_EQ(certificate.GetSelectText(), "Select Certificate");
    EXPECT_EQ(certificate.GetPageLabel(), "Certificate to jump to");

    // The table of contents chooses the page.
    ViewServices services = SetViewServices({});
    // Kept to be restored later, since the replacement below refers to locals of this test.
    ViewServices saved = services;
    int answer = IDOK;
    services.tableOfContents = [&](TocDialogRequest& request) {
        request.m_pBook = m_view.m_books.FindBookById(2);
        request.m_nPage = 0;
        return answer;
    };
    SetViewServices(std::move(services));
    // The score typed so far is passed in, so choosing a page stores it with the entry instead of
    // losing it.
    fresh.OnSelectPage(55.0);
    EXPECT_TRUE(fresh.m_bOkEnabled);
    EXPECT_EQ(fresh.m_entry.m_nBookId, 2);
    EXPECT_EQ(fresh.m_strCaption, "M1");
    EXPECT_EQ(fresh.m_entry.m_dMinScore, 55.0);
    // Cancelled: the entry stays, OK stays on while its book exists.
    answer = IDCANCEL;
    fresh.OnSelectPage(60.0);
    EXPECT_TRUE(fresh.m_bOkEnabled);
    EXPECT_EQ(fresh.m_strCaption, "M1");
    SetViewServices(std::move(saved));
    // OK takes the score as typed at that moment; 61 replaces the 55 stored when the page was
    // chosen.
    fresh.OnOK(61.0);
    EXPECT_EQ(fresh.m_entry.m_dMinScore, 61.0);
}

TEST_F(EditorsTest, BookListEditsInPlaceWithinTheTotal)
{
    CBookListModel list;
    // Columns start at x 0, 20, 120, 170 and 220 and end at 280. So x 175 lies in column 3 and x
    // 400 is past the last one; y 20 falls in the second row and y 40 below both rows.
    list.m_columnWidths = {20, 100, 50, 50, 60};
    list.m_rows.resize(2);
    list.m_rows[0].total = "5";
    list.m_rows[0].toBeAsked = "2";
    int column = -1;
    EXPECT_EQ(list.HitTestEx(POINT{175, 20}, column), 1);
    EXPECT_EQ(column, 3);
    EXPECT_EQ(list.HitTestEx(POINT{400, 20}, column), -1);
    EXPECT_EQ(list.HitTestEx(POINT{10, 40}, column), -1);

    // A click on a row not focused only focuses it; the name column opens nothing.
    EXPECT_FALSE(list.OnClick(0, 4));
    EXPECT_FALSE(list.OnClick(0, 1));
    EXPECT_TRUE(list.OnClick(0, 4));
    const std::string random = "Random";
    // The order's text is turned into its number: "Random" is 1, and a text that is not a known
    // order becomes 3.
    EXPECT_TRUE(list.OnEndEdit(0, 4, &random));
    EXPECT_EQ(list.m_rows[0].orderData, 1);
    const std::string other = "Sideways";
    list.OnEndEdit(0, 4, &other);
    EXPECT_EQ(list.m_rows[0].orderData, 3);

    struct Case {
        const char* text;
        bool taken;
        const char* kept;
    };
    // Numbers beyond an int are above the total too, not wrapped below it.
    for (const Case& c : {Case{"6", false, "2"}, Case{"4294967295", false, "2"}, Case{"2147483648", false, "2"},
                          Case{"5", true, "5"}, Case{"", true, ""}}) {
        // The total is 5 and the old text "2". A refused text leaves the old one, so the refusals
        // come first; 5 is exactly the limit, and an empty text is accepted as it stands. As
        // 32-bit ints, 4294967295 would wrap to -1 and 2147483648 to a negative number, both
        // seemingly within the total.
        const std::string text = c.text;
        EXPECT_EQ(list.OnEndEdit(0, 3, &text) != FALSE, c.taken) << c.text;
        EXPECT_EQ(list.m_rows[0].toBeAsked, c.kept);
    }
    // One message for each of the three refusals and none for the accepted texts.
    EXPECT_EQ(Ids(), std::vector<UINT>(3, kToBeAskedRangeMessage));
    // Cancelled: nothing changes.
    EXPECT_TRUE(list.OnEndEdit(0, 3, nullptr));
    EXPECT_FALSE(list.m_bEditing);

    // Row 0 already has the focus, so the refusals now come from the columns being too narrow to
    // edit in.
    list.m_columnWidths = {20, 100, 50, 4, 9};
    EXPECT_FALSE(list.OnClick(0, 3));
    EXPECT_FALSE(list.OnClick(0, 4));
}

TEST_F(EditorsTest, OneDialogEditorEditsTheWholeTestAndSavesIt)
{
    CNavObjBase* quiz = m_view.m_books.FindBookById(1);
    CNavObjBase* more = m_view.m_books.FindBookById(2);
    {
        // Gives the file a score, a certificate page and a smart jump to show. The block ends
        // before the editor opens, so the editor can only get them from the container.
        CTestConfig config;
        config.m_pmtData = &m_container;
        ASSERT_TRUE(config.Load("EXAM.TST"));
        config.m_bShowScoreDialog = 1;
        config.m_dMinScore = 60.0;
        config.m_nCertBookId = 2;
        config.m_certPageGuid = more->GetPageGuid(0);
        config.m_smartJumps.push_back(CNavBookInfo(more->GetPageGuid(0), "More", 2, 72.5));
        ASSERT_TRUE(config.Save("EXAM.TST"));
    }
    CTestCfgModel editor;
    Prepare(editor.m_sheet, "EXAM.TST");
    ASSERT_TRUE(editor.OnInitDialog());
    // A test book whose course book is gone stays, unreported; the course's new book is added.
    EXPECT_TRUE(Ids().empty());
    // Unlike the books page, this editor leaves Gone.NAV at index 1 and appends MORE.NAV at 2.
    // Gone gets no row, so row numbers and test book indexes differ from here on.
    EXPECT_EQ(editor.m_sheet.m_model.FindBook("Gone.NAV"), 1);
    EXPECT_EQ(editor.m_sheet.m_model.FindBook("MORE.NAV"), 2);
    ASSERT_EQ(editor.m_books.m_list.m_rows.size(), 2u);
    EXPECT_EQ(editor.m_strTitle, "Final Exam");
    EXPECT_EQ(editor.m_bShowScoreDialog, 1);
    EXPECT_EQ(editor.m_dMinScore, 60.0);
    EXPECT_EQ(editor.m_strCertPageName, "M1");
    EXPECT_EQ(editor.SmartJumpRows(), std::vector<std::string>{"72.5|More|M1"});

    // Select: the table of contents chooses the certificate page; a cancelled choice keeps it.
    ViewServices saved = SetViewServices({});
    // Starts from the former services and overrides just the table of contents, which answers OK
    // at first and Cancel the second time.
    ViewServices services = saved;
    int answer = IDOK;
    services.tableOfContents = [&](TocDialogRequest& request) {
        request.m_pBook = quiz;
        request.m_nPage = 1;
        return answer;
    };
    SetViewServices(std::move(services));
    editor.OnSelect();
    answer = IDCANCEL;
    editor.OnSelect();
    SetViewServices(std::move(saved));
    EXPECT_EQ(editor.m_strCertPageName, "Q2");
    EXPECT_EQ(editor.m_sheet.m_nCertBookId, 1);
    EXPECT_EQ(editor.m_sheet.m_strCertBookName, "Quiz");

    // Add runs the test book dialog on a new test book.
    editor.m_runBookDialog = [](CTstCfgDataModel& dialog) {
        EXPECT_EQ(dialog.m_book.GetBookFile(), "");
        dialog.m_book.SetInclude(1);
        dialog.m_book.SetBookFile("EXTRA.NAV");
        dialog.m_book.SetBookName("Extra");
        dialog.m_book.SetQuestionTotal(4);
        dialog.m_book.SetToBeAsked(2);
        dialog.m_book.SetOrder(TEST_ORDER_USER_DRIVEN);
        return IDOK;
    };
    editor.OnAddBook();
    ASSERT_EQ(editor.m_books.m_list.m_rows.size(), 3u);
    // Refers into the row vector, so it must not be used after the rows change, as they do with
    // the deletion below.
    const BookListRow& extra = editor.m_books.m_list.m_rows[2];
    EXPECT_TRUE(extra.checked);
    EXPECT_EQ(extra.name + "|" + extra.total + "|" + extra.toBeAsked + "|" + extra.order, "Extra|4|2|User Driven");
    EXPECT_EQ(extra.orderData, 2);

    // Delete asks first. The rows follow the course (Quiz, More, Extra) and the test books the
    // file (Quiz, Gone, More, Extra): deleting More's row removes More's test book.
    m_env.m_messages.QueueAnswer(IDNO);
    // Row 1 is More, whose test book is at index 2, while index 1 is Gone. Using the row number as
    // the index would delete the wrong book.
    editor.OnDeleteBook(1);
    EXPECT_EQ(editor.m_books.m_list.m_rows.size(), 3u);
    m_env.m_messages.QueueAnswer(IDYES);
    editor.OnDeleteBook(1);
    EXPECT_EQ(Ids(), (std::vector<UINT>{kTestConfigDeleteElementMessage, kTestConfigDeleteElementMessage}));
    ASSERT_EQ(editor.m_books.m_list.m_rows.size(), 2u);
    EXPECT_EQ(editor.m_books.m_list.m_rows[1].name, "Extra");
    EXPECT_EQ(editor.m_sheet.m_model.FindBook("MORE.NAV"), -1);
    EXPECT_EQ(editor.m_sheet.m_model.FindBook("Gone.NAV"), 1);

    // The smart jumps through the score jump dialog in jump mode.
    bool certificateMode = true;
    editor.m_jumps.m_runJumpDialog = [&](CSmartJumpModel& dialog) {
        certificateMode = dialog.m_bCertificate != FALSE;
        // Adding to the score shows what each dialog was given: Edit passes the existing entry,
        // 72.5 + 10 = 82.5, and Add a blank one, 0 + 10 = 10, without book or page.
        dialog.m_entry.m_dMinScore += 10.0;
        return IDOK;
    };
    editor.OnEditJump(0);
    editor.OnAddJump();
    EXPECT_FALSE(certificateMode);
    EXPECT_EQ(editor.SmartJumpRows(), (std::vector<std::string>{"82.5|More|M1", "10||"}));
    editor.OnDeleteJump(0);
    EXPECT_EQ(editor.SmartJumpRows(), std::vector<std::string>{"10||"});

    // OK refuses an empty title and keeps the dialog open; then it saves the whole test.
    m_env.m_messages.Clear();
    editor.m_strTitle.clear();
    EXPECT_FALSE(editor.OnOK());
    EXPECT_EQ(Ids(), std::vector<UINT>{kTestConfigNoTitleMessage});
    editor.m_strTitle = "Final";
    editor.m_bRestrictToUsers = 1;
    editor.m_bAllowReview = 1;
    editor.m_dMinScore = 75.0;
    editor.m_books.m_list.m_rows[0].toBeAsked = "2";
    ASSERT_TRUE(editor.OnOK());
    CTestConfig reloaded;
    reloaded.m_pmtData = &m_container;
    ASSERT_TRUE(reloaded.Load("EXAM.TST"));
    EXPECT_EQ(reloaded.m_strTitle, "Final");
    EXPECT_EQ(reloaded.m_bRestrictToUsers, 1);
    EXPECT_EQ(reloaded.m_bAllowReview, 1);
    EXPECT_EQ(reloaded.m_bShowScoreDialog, 1);
    EXPECT_EQ(reloaded.m_dMinScore, 75.0);
    EXPECT_EQ(reloaded.m_nCertBookId, 1);
    EXPECT_EQ(reloaded.m_certPageGuid, quiz->GetPageGuid(1));
    EXPECT_EQ(reloaded.m_strCertBookName, "Quiz");
    // Quiz, Gone and Extra: the book without a row is still saved, and More stays deleted.
    ASSERT_EQ(reloaded.GetSize(), 3);
    EXPECT_EQ(reloaded.GetAt(reloaded.FindBook("QUIZ.NAV")).GetToBeAsked(), 2);
    EXPECT_EQ(reloaded.GetAt(reloaded.FindBook("EXTRA.NAV")).GetOrder(), TEST_ORDER_USER_DRIVEN);
    ASSERT_EQ(reloaded.m_smartJumps.size(), 1u);
    EXPECT_EQ(reloaded.m_smartJumps[0].m_dMinScore, 10.0);

    // A save that fails keeps the dialog open.
    editor.m_sheet.m_pmtData = nullptr;
    EXPECT_FALSE(editor.OnOK());
    EXPECT_EQ(Ids().back(), kTestConfigSaveErrorMessage);

    // An existing test that does not load closes the dialog; a new one opens empty.
    CTestCfgModel junk;
    Prepare(junk.m_sheet, "JUNK.TST");
    EXPECT_FALSE(junk.OnInitDialog());
    EXPECT_EQ(Ids().back(), kTestConfigLoadErrorMessage);
    CTestCfgModel fresh;
    Prepare(fresh.m_sheet, "NEW.TST");
    // Marks the test as new, so the missing NEW.TST is not an error. It opens without a message
    // and takes on the course's two books.
    fresh.m_sheet.m_bNewTest = TRUE;
    m_env.m_messages.Clear();
    EXPECT_TRUE(fresh.OnInitDialog());
    EXPECT_TRUE(Ids().empty());
    EXPECT_EQ(fresh.m_sheet.m_model.GetSize(), 2);
}

// A book file the test already has, added again, is a test book of its own: OK writes each row
// into its own test book and Delete removes the row's own.
TEST_F(EditorsTest, OneDialogEditorKeepsABookAddedTwiceApart)
{
    CTestCfgModel editor;
    Prepare(editor.m_sheet, "EXAM.TST");
    ASSERT_TRUE(editor.OnInitDialog());
    int added = 0;
    // Both copies name QUIZ.NAV, so the book file cannot tell them apart; their names and the
    // numbers 7 and 8 can.
    editor.m_runBookDialog = [&](CTstCfgDataModel& dialog) {
        ++added;
        dialog.m_book.SetInclude(0);
        dialog.m_book.SetBookFile("QUIZ.NAV");
        dialog.m_book.SetBookName("Quiz copy " + std::to_string(added));
        dialog.m_book.SetQuestionTotal(9);
        dialog.m_book.SetToBeAsked(added == 1 ? 7 : 8);
        dialog.m_book.SetOrder(TEST_ORDER_USER_DRIVEN);
        return IDOK;
    };
    editor.OnAddBook();
    editor.OnAddBook();
    // A reference to the vector itself, so it stays usable when rows are added or deleted, unlike
    // one to a single row.
    std::vector<BookListRow>& rows = editor.m_books.m_list.m_rows;
    ASSERT_EQ(rows.size(), 4u); // Quiz, More, copy 1, copy 2
    m_env.m_messages.QueueAnswer(IDYES);
    // Row 2 is the first copy, while the test books are Quiz, Gone, More, copy 1, copy 2. Its own
    // book is therefore at index 3, and a search by file name would find Quiz first.
    editor.OnDeleteBook(2);
    ASSERT_EQ(rows.size(), 3u);
    rows[0].toBeAsked = "2";
    ASSERT_TRUE(editor.OnOK());

    CTestConfig reloaded;
    reloaded.m_pmtData = &m_container;
    ASSERT_TRUE(reloaded.Load("EXAM.TST"));
    std::vector<std::string> quizzes;
    // Walks through the test books because a search by file name gives one index, and here several
    // books share the name.
    for (int i = 0; i < reloaded.GetSize(); ++i) {
        const CTestBook book = reloaded.GetAt(i);
        if (book.GetBookFile() == "QUIZ.NAV")
            quizzes.push_back(book.GetBookName() + "|" + std::to_string(book.IsIncluded()) + "|" +
                              std::to_string(book.GetQuestionTotal()) + "|" + std::to_string(book.GetToBeAsked()) +
                              "|" + std::to_string(book.GetOrder()));
    }
    // Quiz has the course's total of 3 and the edited 2. The second copy keeps its own 9, 8 and
    // order 2, not overwritten from Quiz's row although the file is the same.
    EXPECT_EQ(quizzes, (std::vector<std::string>{"Quiz|1|3|2|1", "Quiz copy 2|0|9|8|2"}));
}

// "Show Certificate", the page chosen with Select and the typed minimum are what the file keeps,
// whether or not it holds a list of certificates, whose first entry the single one is.
TEST_F(EditorsTest, OneDialogEditorSavesTheCertificateItShows)
{
    CNavObjBase* quiz = m_view.m_books.FindBookById(1);
    CNavObjBase* more = m_view.m_books.FindBookById(2);
    struct Case {
        int listed; // certificates in the file
        int show;
    };
    // Covers an empty list and one of two entries, each with the certificate shown and hidden. The
    // cases share one file, so each writes its own list first.
    for (const Case& c : {Case{0, 1}, Case{0, 0}, Case{2, 1}, Case{2, 0}}) {
        SCOPED_TRACE(testing::Message() << c.listed << " listed, show " << c.show);
        {
            CTestConfig config;
            config.m_pmtData = &m_container;
            ASSERT_TRUE(config.Load("EXAM.TST"));
            config.m_certificates.clear();
            // The scores are 50 and 90, so the second entry can be recognised after the first has
            // been replaced.
            for (int i = 0; i < c.listed; ++i)
                config.m_certificates.emplace_back(more->GetPageGuid(0), "More", 2, 50.0 + 40.0 * i);
            ASSERT_TRUE(config.Save("EXAM.TST"));
        }
        CTestCfgModel editor;
        Prepare(editor.m_sheet, "EXAM.TST");
        ASSERT_TRUE(editor.OnInitDialog());
        EXPECT_EQ(editor.m_bShowCertificate, c.listed ? 1 : 0) << "a switch, whatever the list's length";
        ViewServices saved = SetViewServices({});
        ViewServices services = saved;
        services.tableOfContents = [&](TocDialogRequest& request) {
            request.m_pBook = quiz;
            request.m_nPage = 1;
            return IDOK;
        };
        SetViewServices(std::move(services));
        editor.OnSelect();
        SetViewServices(std::move(saved));
        // Set after the choice, so the switch is what the user left last, whatever OnSelect did to
        // it.
        editor.m_bShowCertificate = c.show;
        editor.m_dMinScore = 85.0;
        ASSERT_TRUE(editor.OnOK());

        // Opens the saved file in a second editor, so the checks see what was stored and not what
        // the first editor still holds in memory.
        CTestCfgModel reopened;
        Prepare(reopened.m_sheet, "EXAM.TST");
        ASSERT_TRUE(reopened.OnInitDialog());
        EXPECT_EQ(reopened.m_bShowCertificate, c.show);
        EXPECT_EQ(reopened.m_dMinScore, 85.0);
        EXPECT_EQ(reopened.m_sheet.m_nCertBookId, 1);
        EXPECT_EQ(reopened.m_strCertPageName, "Q2");
        // What the test shows at its end: the chosen page first, the list's others after it.
        const std::vector<CNavBookInfo>& shown = reopened.m_sheet.m_model.m_certificates;
        // Showing with no list creates one entry, and showing with two keeps two. Hiding leaves
        // none, yet the page and score above are still found.
        ASSERT_EQ(shown.size(), static_cast<size_t>(c.show ? std::max(c.listed, 1) : 0));
        if (c.show) {
            EXPECT_EQ(shown[0].m_nBookId, 1);
            EXPECT_EQ(shown[0].m_pageGuid, quiz->GetPageGuid(1));
            EXPECT_EQ(shown[0].m_strName, "Quiz");
            EXPECT_EQ(shown[0].m_dMinScore, 85.0);
        }
        if (c.show && c.listed == 2) {
            EXPECT_EQ(shown[1].m_dMinScore, 90.0);
        }
    }
}

TEST_F(EditorsTest, TestBookDialogKeepsToBeAskedWithinTheTotal)
{
    CTstCfgDataModel dialog;
    dialog.m_book.SetQuestionTotal(5);
    dialog.m_book.SetToBeAsked(4);
    // 7 is not a known order, so the dialog falls back to 0.
    dialog.m_book.SetOrder(7);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.m_nOrder, 0);
    dialog.m_strTotal = "3";
    // Lowering the total from 5 to 3 pulls the 4 to be asked down to 3 as well.
    dialog.OnTotalKillFocus();
    EXPECT_EQ(dialog.m_strToBeAsked, "3");
    dialog.OnToBeAskedFocus();
    dialog.m_strToBeAsked = "9";
    // OK refuses the 9 without a message of its own; the message comes when the field loses the
    // focus. That keeps the user from being told twice about one mistake.
    EXPECT_FALSE(dialog.OnOK());
    EXPECT_TRUE(Ids().empty());
    dialog.OnToBeAskedKillFocus();
    // The field goes back to 3, here both the earlier text and the total, so the next OK succeeds.
    EXPECT_EQ(dialog.m_strToBeAsked, "3");
    EXPECT_EQ(Ids(), std::vector<UINT>{kToBeAskedRangeDataMessage});
    ASSERT_TRUE(dialog.OnOK());
    EXPECT_EQ(dialog.m_book.GetToBeAsked(), 3);

    // Numbers beyond an int are above the total, in both checks.
    for (const char* huge : {"4294967295", "2147483648"}) {
        m_env.m_messages.Clear();
        // The focus call comes before the new text, in the order a user would cause them. Wrapped
        // to an int, either number would turn negative and slip under the total of 3.
        dialog.OnToBeAskedFocus();
        dialog.m_strToBeAsked = huge;
        EXPECT_FALSE(dialog.OnOK()) << huge;
        dialog.OnToBeAskedKillFocus();
        EXPECT_EQ(dialog.m_strToBeAsked, "3");
        EXPECT_EQ(Ids(), std::vector<UINT>{kToBeAskedRangeDataMessage});
    }
    // The refused OKs wrote nothing into the book.
    EXPECT_EQ(dialog.m_book.GetToBeAsked(), 3);
}

} // namespace
