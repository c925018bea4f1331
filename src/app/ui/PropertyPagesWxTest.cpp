// The page and course property pages and the small authoring dialogs on the screen: each is
// shown once, driven through its controls, and its picture kept among the screenshots.
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include "app/CourseWriting.h"
#include "app/KestrinView.h"
#include "app/MainFrame.h"
#include "app/WizardSheet.h"
#include "app/ui/CoursePropertyPages.h"
#include "app/ui/SmallDialogs.h"
#include "app/ui/ViewDialogsWx.h"
#include "course/HotspotArray.h"
#include "course/NavObjBase.h"
#include "course/PageTestSupport.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/ui/WxTestEnvironment.h"
#include "platform/ui/testing/ScreenCapture.h"
#include "storage/AppFile.h"
#include "storage/ContainerTestSupport.h"
#include "storage/MessageBox.h"
#include "storage/PmtFile.h"

// The pointer exists only so that its initializer runs before main starts the tests. GoogleTest
// takes ownership of the environment, sets it up once before the first test and tears it down
// after the last, so nothing here deletes it.
static ::testing::Environment* const g_wxPropertyPages =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

// The window's client area as the display shows it, also kept as NAME.png among the screenshots.
using corvanta::testing::Shot;

namespace {

// Acts as a user's click by sending the control the event that a real click would produce.
// ProcessEvent runs the handlers before it returns, so the next line of a test already sees their
// effect. Command events also travel up to the parent windows, which is how handlers bound on a
// dialog or sheet are reached.
void Click(wxWindow* parent, int id)
{
    // A missing id fails the test here, but the assertion returns only from Click. The calling
    // test goes on with its next line.
    wxWindow* control = FindControl(parent, id);
    ASSERT_NE(control, nullptr) << id;
    if (auto* check = dynamic_cast<wxCheckBox*>(control)) {
        // wxCheckBox::SetValue changes the tick without sending an event, so the event has to be
        // built by hand. The tick is flipped first because a handler may read either the control
        // or the event's int, and both must show the new state.
        check->SetValue(!check->GetValue());
        wxCommandEvent event(wxEVT_CHECKBOX, control->GetId());
        event.SetEventObject(control);
        event.SetInt(check->GetValue() ? 1 : 0);
        control->GetEventHandler()->ProcessEvent(event);
        return;
    }
    // Whatever is not a check box is treated as a push button. That covers the sheet's OK and
    // Cancel as well as the buttons on a page.
    wxCommandEvent event(wxEVT_BUTTON, control->GetId());
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}

// Typing: the edit's text changes and tells its page, as a key would.
void Type(wxWindow* parent, int id, const std::string& text)
{
    // SetValue sends wxEVT_TEXT, whereas ChangeValue would alter the text silently and the page
    // would not learn of it. The whole text is replaced in one step, so the page gets one change
    // and not one for each letter.
    auto* edit = dynamic_cast<wxTextCtrl*>(FindControl(parent, id));
    ASSERT_NE(edit, nullptr) << id;
    edit->SetValue(WxText(text));
}

// The marker for a missing or non-text control differs from an empty edit, so a check against ""
// cannot pass just because the id was not found.
std::string Text(wxWindow* parent, int id)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(FindControl(parent, id));
    return edit ? BytesOf(edit->GetValue()) : "<none>";
}

// IsEnabled is true only when the parents are enabled too. A missing control reads as disabled, so
// only a true result also proves that the control exists.
bool Enabled(wxWindow* parent, int id)
{
    wxWindow* control = FindControl(parent, id);
    return control && control->IsEnabled();
}

// A missing control, or one that is no check box, reads as unticked.
bool Checked(wxWindow* parent, int id)
{
    auto* check = dynamic_cast<wxCheckBox*>(FindControl(parent, id));
    return check && check->GetValue();
}

// Null when the id is missing or belongs to another kind of control.
wxListBox* List(wxWindow* parent, int id)
{
    return dynamic_cast<wxListBox*>(FindControl(parent, id));
}

// GoogleTest builds a new fixture for each test, so the registry, the folder and the recorded
// messages do not carry over from one test to the next. Members go in reverse order: the recorder
// first, then the folder, then the registry.
class PropertyPagesTest : public ::testing::Test {
protected:
    // SetActiveTarget returns the previous log target and leaves it to the caller, hence the
    // delete; a null result is harmless. Logging to stderr matters here because wx's default
    // target in a GUI program shows log messages in a dialog, which would wait for a user.
    PropertyPagesTest() { delete wxLog::SetActiveTarget(new wxLogStderr); }
    corvanta::testing::TemporaryRegistry m_registry;
    corvanta::testing::TemporaryFolder m_folder;
    platform::ScopedMessageRecorder m_messages;
};

// Takes one new page through its chapter and page name controls and then accepts it. The flags are
// set before the sheet opens because the page fills and locks its controls from them.
TEST_F(PropertyPagesTest, NamePageKeepsTheStoredChapterNameAndReportsABackslash)
{
    CAppPropertySheet sheet(std::string("Page Properties"), nullptr);
    // The sheet is given the address of this local, so the page must live until DoModal has
    // returned. The same holds for the other pages and sheets below.
    CPageName name;
    name.m_bNewPage = 1;
    name.m_strChapterName = "Stored";
    sheet.AddPage(&name);
    // DoModal blocks, so the steps are queued beforehand and run from its event loop, when the
    // page's window and controls exist. Capturing by reference works because DoModal returns only
    // after the steps have closed the sheet. The other tests use the same pattern.
    sheet.CallAfter([&] {
        wxWindow* page = name.GetWindow();
        EXPECT_EQ(BytesOf(page->GetLabel()), "New Page Attributes");
        EXPECT_FALSE(Enabled(page, CPageName::IDC_CHAPTER_NAME));
        EXPECT_FALSE(Enabled(page, CPageName::IDC_HIDDEN)) << "locked";
        EXPECT_FALSE(FindControl(page, CPageName::IDC_MAKE_FIRST)->IsShown());
        Shot(&sheet, "page-name");
        Click(page, CPageName::IDC_CHAPTER);
        EXPECT_TRUE(Enabled(page, CPageName::IDC_CHAPTER_NAME));
        Type(page, CPageName::IDC_CHAPTER_NAME, "Typed");
        // Unticking does two things: it disables the edit and puts back the name the page was
        // given, so "Typed" gives way to "Stored".
        Click(page, CPageName::IDC_CHAPTER);
        EXPECT_FALSE(Enabled(page, CPageName::IDC_CHAPTER_NAME));
        EXPECT_EQ(Text(page, CPageName::IDC_CHAPTER_NAME), "Stored") << "what was typed goes";
        // Two clicks bring the box back to unticked. The first must lock the page name and the
        // second must free it again, or the name typed next would go into a disabled edit.
        Click(page, CPageName::IDC_AUTO_GENERATE);
        EXPECT_FALSE(Enabled(page, CPageName::IDC_PAGE_NAME));
        Click(page, CPageName::IDC_AUTO_GENERATE);
        EXPECT_TRUE(Enabled(page, CPageName::IDC_PAGE_NAME));
        // The doubled backslash is C++ escaping; the name holds a single one.
        Type(page, CPageName::IDC_PAGE_NAME, "Intro\\One");
        Click(&sheet, wxID_OK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK) << "the message does not keep the sheet";
    // The message is only a notice: the name still reaches m_strPageName with its backslash. The
    // chapter flag is 0 because the box was ticked and then unticked.
    EXPECT_EQ(m_messages.Last().id, 165003u);
    EXPECT_EQ(name.m_strPageName, "Intro\\One");
    EXPECT_EQ(name.m_bChapter, 0);
}

// Both flags are needed for this path: one lets the page be made first, the other lets its chapter
// name be edited. Ticking the one box must then also tick the chapter box and open the name, and
// OK must store both ticks as 1 without a message.
TEST_F(PropertyPagesTest, MakeFirstTicksChapterAndAFirstPageKeepsItsChapterName)
{
    CAppPropertySheet sheet(std::string("Page Properties"), nullptr);
    CPageName name;
    name.m_bMayBeMadeFirst = 1;
    name.m_bChapterNameEditable = 1;
    sheet.AddPage(&name);
    sheet.CallAfter([&] {
        wxWindow* page = name.GetWindow();
        EXPECT_TRUE(Enabled(page, CPageName::IDC_MAKE_FIRST));
        Click(page, CPageName::IDC_MAKE_FIRST);
        EXPECT_TRUE(Checked(page, CPageName::IDC_CHAPTER));
        EXPECT_TRUE(Enabled(page, CPageName::IDC_CHAPTER_NAME));
        Click(&sheet, wxID_OK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(name.m_bChapter, 1);
    EXPECT_EQ(name.m_bMakeFirst, 1);
    EXPECT_EQ(m_messages.Count(), 0u);
}

// Adds an open course to the base fixture, for pages that look up books through the view.
class CoursePagesTest : public PropertyPagesTest {
protected:
    void SetUp() override
    {
        // Two books with one page each. The tests use id 12 and its page at index 0, "Master", as
        // the master page, so changing the ids, the names or the page order here breaks their
        // expectations.
        CoursePlan plan;
        plan.title = "Property Course";
        plan.books.push_back({"MAIN.NAV", 11, "Main", {{"P1"}}});
        plan.books.push_back({"OTHER.NAV", 12, "Other", {{"Master"}}});
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on
        // the course being open.
        ASSERT_TRUE(WriteCourseFile(m_folder / "course.aqc", plan));
        ASSERT_TRUE(m_frame.OpenDocumentFile(m_folder / "course.aqc"));
        platform::MessageLoop::Current().Advance(333);
    }
    CKestrinView& View() { return m_frame.GetView(); }
    // Being a member of the derived class, the frame is destroyed before the base's recorder,
    // folder and registry. The course file's folder therefore outlives the frame that opened it.
    CMainFrame m_frame;
};

// Starts with a master page already set and follows it through a cancelled chooser, a refused OK
// and finally its removal, all within one showing of the sheet.
TEST_F(CoursePagesTest, AdvancedPageShowsTheMasterAndRefusesASpaceInTheHtmlName)
{
    CNavObjBase* other = View().FindBook(12);
    ASSERT_NE(other, nullptr);
    CAppPropertySheet sheet(std::string("Page Properties"), nullptr);
    CPageAdvanced advanced;
    advanced.m_pView = &View();
    // Only the book id and the page GUID are given. The names "Other" and "Master" expected below
    // are not set here, so the page has to find them itself.
    advanced.m_nMasterBookId = 12;
    advanced.m_masterGuid = other->GetPageGuid(0);
    // Stands in for the chooser dialog, which would otherwise open a second modal loop and wait
    // for a user. Returning IDCANCEL without touching the dialog is the same as a user backing
    // out.
    advanced.m_runSelect = [](CSelectMasterPageDlg&) { return IDCANCEL; };
    sheet.AddPage(&advanced);
    sheet.CallAfter([&] {
        wxWindow* page = advanced.GetWindow();
        EXPECT_TRUE(Checked(page, CPageAdvanced::IDC_USE_MASTER));
        EXPECT_TRUE(Enabled(page, CPageAdvanced::IDC_BROWSE));
        EXPECT_EQ(Text(page, CPageAdvanced::IDC_BOOK_NAME), "Other");
        EXPECT_EQ(Text(page, CPageAdvanced::IDC_PAGE_NAME), "Master");
        EXPECT_FALSE(FindControl(page, CPageAdvanced::IDC_CLEAR)->IsShown());
        Shot(&sheet, "page-advanced");
        // Cancelling the chooser keeps the master page, and what was typed stays.
        Type(page, CPageAdvanced::IDC_HTML_FILE_NAME, "intro page.htm");
        Click(page, CPageAdvanced::IDC_BROWSE);
        EXPECT_EQ(advanced.m_nMasterBookId, 12);
        EXPECT_TRUE(Checked(page, CPageAdvanced::IDC_USE_MASTER));
        EXPECT_EQ(Text(page, CPageAdvanced::IDC_HTML_FILE_NAME), "intro page.htm");
        // This OK is refused because of the space in "intro page.htm". The sheet stays open, so
        // the same queued steps can carry on and correct the entry.
        Click(&sheet, wxID_OK);
        EXPECT_TRUE(sheet.IsShown()) << "a space keeps the user on the page";
        EXPECT_EQ(m_messages.Last().id, kInvalidHtmlFileNameMessage);
        // Unticking forgets the master page.
        Click(page, CPageAdvanced::IDC_USE_MASTER);
        EXPECT_EQ(Text(page, CPageAdvanced::IDC_BOOK_NAME), "");
        EXPECT_FALSE(Enabled(page, CPageAdvanced::IDC_BROWSE));
        // An empty HTML name is accepted, so the second OK closes the sheet. Without this step the
        // space would still be there and DoModal would not return.
        Type(page, CPageAdvanced::IDC_HTML_FILE_NAME, "");
        Click(&sheet, wxID_OK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // Without a master page the id is -1 and the book pointer is null, not the 12 that the page
    // started with.
    EXPECT_EQ(advanced.m_nMasterBookId, -1);
    EXPECT_EQ(advanced.m_pMasterBook, nullptr);
    EXPECT_EQ(advanced.m_strHtmlFileName, "");
}

// Starts without a master page, so ticking the box has to open the chooser itself. The first
// answer is Cancel and the second is a choice, which covers both outcomes in one run.
TEST_F(CoursePagesTest, TickingUseMasterPageBrowsesAndTakesTheChoice)
{
    CNavObjBase* other = View().FindBook(12);
    ASSERT_NE(other, nullptr);
    CAppPropertySheet sheet(std::string("Page Properties"), nullptr);
    CPageAdvanced advanced;
    advanced.m_pView = &View();
    int opened = 0;
    advanced.m_runSelect = [&](CSelectMasterPageDlg& select) {
        ++opened;
        if (opened == 1)
            return IDCANCEL;
        // A choice consists of three values: the book, its id and the page's GUID. The page must
        // copy them out of the dialog, as the checks after DoModal show.
        select.m_pBook = other;
        select.m_nBookId = 12;
        select.m_pageGuid = other->GetPageGuid(0);
        return IDOK;
    };
    sheet.AddPage(&advanced);
    sheet.CallAfter([&] {
        wxWindow* page = advanced.GetWindow();
        EXPECT_FALSE(Enabled(page, CPageAdvanced::IDC_BROWSE));
        // With no earlier master page to fall back on, a cancelled chooser takes the tick back. In
        // the test above a master was already set, and there the same Cancel left the tick alone.
        Click(page, CPageAdvanced::IDC_USE_MASTER);
        EXPECT_FALSE(Checked(page, CPageAdvanced::IDC_USE_MASTER)) << "cancelled without a master";
        Click(page, CPageAdvanced::IDC_USE_MASTER);
        EXPECT_TRUE(Checked(page, CPageAdvanced::IDC_USE_MASTER));
        EXPECT_EQ(Text(page, CPageAdvanced::IDC_PAGE_NAME), "Master");
        Click(&sheet, wxID_OK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // One call for each ticking. Accepting the sheet must not open the chooser again.
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(advanced.m_pMasterBook, other);
    EXPECT_EQ(advanced.m_nMasterBookId, 12);
    EXPECT_EQ(advanced.m_masterGuid, other->GetPageGuid(0));
    EXPECT_EQ(advanced.m_strMasterBookName, "Other");
}

// Runs two pages in one sheet: text that is taken over as it is typed, and a sound file that is
// checked both when it is browsed for and when it is typed.
TEST_F(PropertyPagesTest, CoursePagesTakeTheirValues)
{
    CPmtFile container;
    ASSERT_TRUE(corvanta::testing::MakeContainer(container, m_folder / "course.aqc"));
    const std::string wave = m_folder / "THEME.WAV";
    // The file holds nothing but these four bytes, so the steps below that accept it cannot depend
    // on a complete wave header.
    corvanta::testing::WriteWholeFile(wave, {'R', 'I', 'F', 'F'});

    CAppPropertySheet sheet(std::string("Course Properties"), nullptr);
    CPageAuthorInfo info;
    info.m_strAuthor = "Ada";
    info.m_strCourseId = "C-1";
    CPageCourseMedia media;
    media.m_pContainer = &container;
    // The chooser reads this variable through a reference, so the steps can change its answer
    // between two clicks. It first offers song.mp3, which is refused, and then the wave file.
    std::string offered = m_folder / "song.mp3";
    media.m_runChooser = [&](std::string& path) {
        path = offered;
        return IDOK;
    };
    sheet.AddPage(&info);
    sheet.AddPage(&media);
    sheet.CallAfter([&] {
        wxWindow* page = info.GetWindow();
        EXPECT_EQ(Text(page, CPageAuthorInfo::IDC_AUTHOR), "Ada");
        EXPECT_EQ(Text(page, CPageAuthorInfo::IDC_COURSE_ID), "C-1");
        Shot(&sheet, "course-author-info");
        // The member is checked before OK is pressed: this page stores the title on each text
        // change and does not wait for the sheet to close.
        Type(page, CPageAuthorInfo::IDC_TITLE, "Safety First");
        EXPECT_EQ(info.m_strTitle, "Safety First") << "taken at once";

        // Index 1 is the media page, the second one added.
        ASSERT_TRUE(sheet.SetActivePage(1));
        wxWindow* mediaPage = media.GetWindow();
        Click(mediaPage, CPageCourseMedia::IDC_BROWSE);
        EXPECT_EQ(m_messages.Last().id, kOnlyWaveFilesMessage);
        EXPECT_EQ(Text(mediaPage, CPageCourseMedia::IDC_FILE_NAME), "") << "an MP3 changes nothing";
        offered = wave;
        Click(mediaPage, CPageCourseMedia::IDC_BROWSE);
        EXPECT_EQ(Text(mediaPage, CPageCourseMedia::IDC_FILE_NAME), wave);
        // Browsing already brings the sound into the container, before the sheet is accepted.
        EXPECT_TRUE(CAppFile::ExistsInContainer(&container, wave));
        Shot(&sheet, "course-media");
        // A typed MP3 keeps the user on the page.
        Type(mediaPage, CPageCourseMedia::IDC_FILE_NAME, m_folder / "typed.mp3");
        // The same message id was recorded earlier, at the refused browse. Clearing the list makes
        // sure that the check below is met by this OK.
        m_messages.Clear();
        Click(&sheet, wxID_OK);
        EXPECT_TRUE(sheet.IsShown());
        EXPECT_EQ(m_messages.Last().id, kOnlyWaveFilesMessage);
        // The valid name has to go back in before the second OK, or the typed MP3 would be refused
        // again. Loop starts unticked, so one click leaves it at 1.
        Type(mediaPage, CPageCourseMedia::IDC_FILE_NAME, wave);
        Click(mediaPage, CPageCourseMedia::IDC_LOOP);
        Click(&sheet, wxID_OK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(info.m_strTitle, "Safety First");
    EXPECT_EQ(media.m_strBackgroundAudio, wave);
    EXPECT_EQ(media.m_bLoop, 1);
}

// A chosen sound whose path is longer than the name's limit shows whole and OK refuses it,
// where the edit dropped it unseen and the course lost its background sound.
TEST_F(PropertyPagesTest, ChosenSoundLongerThanTheNameLimitShowsWholeAndIsRefused)
{
    CPmtFile container;
    ASSERT_TRUE(corvanta::testing::MakeContainer(container, m_folder / "course.aqc"));
    // The three folder names and the file name alone make 90 + 1 + 90 + 1 + 90 + 10 = 282
    // characters, over the 255 named in the message whatever the temporary folder's own path adds.
    // Splitting the length over several folders keeps each single name short enough for common
    // file systems.
    const std::string wave = m_folder.Write(std::string(90, 'a') + "/" + std::string(90, 'b') + "/" +
                                                std::string(90, 'c') + "/THEME.WAV",
                                            "RIFF");
    // Guards the premise of the test: with a path within the limit, the refusal below would prove
    // nothing.
    ASSERT_GT(wave.size(), static_cast<size_t>(CPageCourseMedia::kMaxFileName));

    CAppPropertySheet sheet(std::string("Course Properties"), nullptr);
    CPageCourseMedia media;
    media.m_pContainer = &container;
    media.m_strBackgroundAudio = "OLD.WAV";
    media.m_runChooser = [&](std::string& path) {
        path = wave;
        return IDOK;
    };
    sheet.AddPage(&media);
    sheet.CallAfter([&] {
        wxWindow* page = media.GetWindow();
        Click(page, CPageCourseMedia::IDC_BROWSE);
        EXPECT_EQ(Text(page, CPageCourseMedia::IDC_FILE_NAME), wave) << "shown whole";
        m_messages.Clear();
        Click(&sheet, wxID_OK);
        EXPECT_TRUE(sheet.IsShown()) << "OK refused";
        // Compares the whole list, so the refusal must give exactly one message.
        EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"Enter no more than 255 characters."});
        EXPECT_EQ(Text(page, CPageCourseMedia::IDC_FILE_NAME), wave);
        // The refused OK leaves the modal loop running, so Cancel has to end it or DoModal would
        // not return. If OK did close the sheet, the check above has already failed and there is
        // nothing left to cancel.
        if (sheet.IsShown())
            Click(&sheet, wxID_CANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

// Two list pages in a wizard, one with entries and one without, cover the starting selection, the
// buttons on each step and the values left after Finish.
TEST_F(PropertyPagesTest, GenericListInAWizard)
{
    // The entry with id -1 ends the array and is not shown, so four elements give three rows. The
    // second array holds only that end mark and gives an empty list.
    const GenericListEntry entries[] = {{10, "Ten", 0}, {20, "Twenty", 0}, {30, "Thirty", 0}, {-1, nullptr, 0}};
    const GenericListEntry none[] = {{-1, nullptr, 0}};
    CAppPropertySheet sheet(std::string("Choose"), nullptr);
    sheet.SetWizardMode();
    CPageGenericList first;
    first.m_pEntries = entries;
    first.m_nSelectedId = 99;
    first.m_pszPrompt = "Pick a number";
    CPageGenericList last;
    last.m_pEntries = none;
    // This page is told its wizard directly, while the first one has to find it through its own
    // sheet. Both ways of OnSetActive are covered.
    last.m_pWizard = &sheet;
    last.m_bKeepFinishText = 0;
    sheet.AddPage(&first);
    sheet.AddPage(&last);
    sheet.CallAfter([&] {
        wxListBox* list = List(first.GetWindow(), CPageGenericList::IDC_LIST);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), 3u);
        EXPECT_EQ(list->GetSelection(), 0) << "no entry had id 99";
        // Row 0 is highlighted as a fallback, but the index stays at -1 because no entry matched
        // the id that was asked for.
        EXPECT_EQ(first.m_nSelectedIndex, -1);
        EXPECT_EQ(sheet.GetWizardButtons(), PSWIZB_BACK | PSWIZB_NEXT);
        Shot(&sheet, "generic-list");
        // SetSelection sends no event, so the page must read the row from the list when it is
        // left. Row 2 holds id 30, which is expected after DoModal.
        list->SetSelection(2);
        sheet.PressNext();
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_EQ(sheet.GetWizardButtons(), PSWIZB_BACK | PSWIZB_FINISH);
        wxWindow* finish = FindControl(&sheet, static_cast<int>(ID_WIZFINISH));
        ASSERT_NE(finish, nullptr);
        // The finish button carries the Next text because m_bKeepFinishText is 0. It keeps its id,
        // so it is still found as ID_WIZFINISH and the modal result is that id, not IDOK.
        EXPECT_EQ(BytesOf(finish->GetLabel()), "&Next >");
        sheet.PressFinish();
    });
    EXPECT_EQ(sheet.DoModal(), static_cast<int>(ID_WIZFINISH));
    EXPECT_EQ(first.m_nSelectedId, 30);
    EXPECT_EQ(last.m_nSelectedId, -1) << "no entries, no choice";
}

// Id 20 sits in row 1, so here the highlighted row and m_nSelectedIndex agree. OK then reads the
// untouched selection back as id 20.
TEST_F(PropertyPagesTest, GenericListPreselectsTheEntryWithItsId)
{
    const GenericListEntry entries[] = {{10, "Ten", 0}, {20, "Twenty", 0}, {-1, nullptr, 0}};
    CAppPropertySheet sheet(std::string("Choose"), nullptr);
    CPageGenericList page;
    page.m_pEntries = entries;
    page.m_nSelectedId = 20;
    sheet.AddPage(&page);
    sheet.CallAfter([&] {
        EXPECT_EQ(List(page.GetWindow(), CPageGenericList::IDC_LIST)->GetSelection(), 1);
        EXPECT_EQ(page.m_nSelectedIndex, 1);
        Click(&sheet, wxID_OK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(page.m_nSelectedId, 20);
}

// Opens three independent dialogs one after the other; each must return before the next is built.
TEST_F(PropertyPagesTest, SmallDialogs)
{
    CHotspotArray hotspots;
    CPointArray square;
    for (POINT point : {POINT{10, 10}, POINT{90, 10}, POINT{90, 90}})
        square.Add(point);
    CPointArray empty;
    hotspots.Add(square);
    hotspots.Add(empty);
    CDumpHotspotDlg dump(nullptr);
    dump.m_pHotspots = &hotspots;
    dump.CallAfter([&] {
        wxListBox* list = List(&dump, CDumpHotspotDlg::IDC_LIST);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), 2u);
        EXPECT_EQ(BytesOf(list->GetString(0)), FormatText("%d: (10, 10), (90, 10), (90, 90)", square.m_nId));
        // A hotspot without points still gets its line, with the id, the colon and the space and
        // nothing after them.
        EXPECT_EQ(BytesOf(list->GetString(1)), FormatText("%d: ", empty.m_nId));
        Shot(&dump, "dump-hotspot");
        Click(&dump, IDOK);
    });
    EXPECT_EQ(dump.DoModal(), IDOK);

    CRestoreCourseDlg restore(nullptr);
    restore.CallAfter([&] {
        auto* work = dynamic_cast<wxRadioButton*>(FindControl(&restore, CRestoreCourseDlg::IDC_FROM_WORK_FILE));
        ASSERT_NE(work, nullptr);
        EXPECT_FALSE(work->GetValue());
        Shot(&restore, "restore-course");
        // The radio result is the button's position in its group, counted from 0, so the second
        // button gives m_nRestoreFrom 1.
        work->SetValue(true);
        Click(&restore, IDOK);
    });
    EXPECT_EQ(restore.DoModal(), IDOK);
    EXPECT_EQ(restore.m_nRestoreFrom, 1);

    CToolbarsDlg toolbars(nullptr);
    toolbars.m_bInsert = 1;
    toolbars.CallAfter([&] {
        EXPECT_TRUE(Checked(&toolbars, CToolbarsDlg::IDC_INSERT));
        Shot(&toolbars, "toolbars");
        // One box is preset and another is clicked. After OK the preset one is still 1, the
        // clicked one has become 1, and one that was left alone stays 0.
        Click(&toolbars, CToolbarsDlg::IDC_NAVIGATION);
        Click(&toolbars, IDOK);
    });
    EXPECT_EQ(toolbars.DoModal(), IDOK);
    EXPECT_EQ(toolbars.m_bNavigation, 1);
    EXPECT_EQ(toolbars.m_bInsert, 1);
    EXPECT_EQ(toolbars.m_bMain, 0);
}

// A question with a name and an id of its own.
class NamedQuestion : public corvanta::testing::TestHostedObject {
public:
    NamedQuestion(const char* chunk, std::string name, std::string id)
        : TestHostedObject(chunk), m_name(std::move(name)), m_id(std::move(id))
    {
    }
    // The dialog lists an object by this name but hands back the id below, so the two are kept
    // different to show which one was used.
    std::string GetObjectName() const override { return m_name; }
    std::string GetObjectId() const override { return m_id; }
    std::string m_name, m_id;
};

TEST_F(PropertyPagesTest, QuestionSelectionHandsBackTheChosenObjectsId)
{
    // Needs no queued steps: without a page the dialog ends itself while it opens, and DoModal
    // returns at once.
    CQuestionSelectionDlg nothing(nullptr);
    EXPECT_EQ(nothing.DoModal(), IDCANCEL) << "no page: closed at once";

    // Names and ids are handed out in the order in which the objects are inserted: the text box
    // gets the empty pair, then come Capitals with Q7 and Rivers with Q8. The number of insertions
    // below must not exceed the three pairs.
    std::vector<std::pair<std::string, std::string>> made = {{"", ""}, {"Capitals", "Q7"}, {"Rivers", "Q8"}};
    size_t next = 0;
    for (int type : {PAGE_OBJECT_TEXT_BOX, PAGE_OBJECT_MULTIPLE_CHOICE})
        RegisterHostedObjectCreator(type, [&](CPageObjectWindow& host) {
            const auto& [name, id] = made[next++];
            return std::make_unique<NamedQuestion>(GetPageObjectChunkName(host.m_nType), name, id);
        });
    corvanta::testing::TestPageView view;
    CPage page(&view, nullptr, CGuid(), "page.pg", nullptr, 1);
    ASSERT_NE(page.InsertObjectWindow(PAGE_OBJECT_TEXT_BOX, 0), nullptr);
    ASSERT_NE(page.InsertObjectWindow(PAGE_OBJECT_MULTIPLE_CHOICE, 0), nullptr);
    ASSERT_NE(page.InsertObjectWindow(PAGE_OBJECT_MULTIPLE_CHOICE, 0), nullptr);
    // The registered creators hold references to this test's locals, so they are taken out again
    // as soon as the objects exist. Left in place, they would refer to variables that are gone
    // once the test ends.
    RegisterHostedObjectCreator(PAGE_OBJECT_TEXT_BOX, nullptr);
    RegisterHostedObjectCreator(PAGE_OBJECT_MULTIPLE_CHOICE, nullptr);

    CQuestionSelectionDlg none(nullptr);
    none.m_pPage = &page;
    none.m_strSelected = "old";
    none.CallAfter([&] {
        // Three objects are on the page but only two rows appear: the text box is left out.
        EXPECT_EQ(List(&none, CQuestionSelectionDlg::IDC_LIST)->GetCount(), 2u);
        Shot(&none, "question-selection");
        Click(&none, IDOK);
    });
    EXPECT_EQ(none.DoModal(), IDOK);
    // OK without a selection still returns IDOK, but the earlier "old" is replaced by an empty
    // string.
    EXPECT_EQ(none.m_strSelected, "") << "nothing selected";

    CQuestionSelectionDlg chosen(nullptr);
    chosen.m_pPage = &page;
    chosen.CallAfter([&] {
        wxListBox* list = List(&chosen, CQuestionSelectionDlg::IDC_LIST);
        // Rivers is row 1 in the list but the third object on the page. Getting Q8 back shows that
        // the row still leads to the right object although the text box has no row.
        EXPECT_EQ(BytesOf(list->GetString(1)), "Multiple Choice\tRivers");
        list->SetSelection(1);
        Click(&chosen, IDOK);
    });
    EXPECT_EQ(chosen.DoModal(), IDOK);
    EXPECT_EQ(chosen.m_strSelected, "Q8");
}

} // namespace
