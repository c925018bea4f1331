// A course whose names hold the letters of Windows-1252 above 0x7F (é ü ß, and € Œ „ … ™ of
// 0x80-0x9F, which no other single-byte set puts there), played through the real frame: every
// dialog and list a learner reaches shows each name as the course stores it, read back from
// the control that shows it. The names are written here in UTF-8 as a learner reads them and
// stored in the course as its Windows-1252 bytes.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ProgramServices.h"
#include "app/AppCommands.h"
#include "app/CourseWriting.h"
#include "app/KestrinApp.h"
#include "app/ui/DocumentInfoDlg.h"
#include "app/ui/MainFrameWindow.h"
#include "app/ui/TocDlg.h"
#include "app/ui/TocTreeView.h"
#include "course/CourseSettings.h"
#include "course/NavObjArray.h"
#include "course/Page.h"
#include "course/PageObjectWindow.h"
#include "objects/buttons/FunctionButton.h"
#include "objects/image/TrackingButton.h"
#include "objects/text/TextBoxChunk.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/TextEncoding.h"
#include "platform/ui/MessageDialogSink.h"
#include "platform/ui/WindowHostPanel.h"
#include "platform/ui/WxTestEnvironment.h"
#include "platform/ui/WxText.h"
#include "questions/ChoiceQuestion.h"
#include "questions/QuestionData.h"
#include "questions/ScoreDisplay.h"
#include "scoring/LoginList.h"
#include "scoring/TestConfig.h"
#include "scoring/ui/BookmarkLoginDlg.h"
#include "scoring/ui/LoginDlg.h"
#include "scoring/ui/ScoreDlg.h"
#include "services/IndexBuilder.h"
#include "services/ui/IndexDlg.h"
#include "storage/FontSpec.h"
#include "storage/InstanceChecker.h"
#include "storage/PmtFile.h"

using corvanta::testing::RunEventsUntil;
using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;
using ::testing::ElementsAre;

namespace learner_texts {

// The names as the learner reads them; the course holds them as Stored() gives them.
const std::string kCourseTitle = "Kurs für €uro-Œuvre";
const std::string kLessonBook = "Bücher „Eins“";
const std::string kChapter = "Kapitel été…";
const std::string kFirstPage = "Überblick – Straße ‹1›";
const std::string kSecondPage = "Hafen • Ÿacht ™";
const std::string kTestPage = "Test starten ‰";
const std::string kRetry = "Noch nicht ganz… versuch’s nochmal";
// The book list names this file but no BookPlan has it, so opening the course raises the "Cannot
// open nav object file" message that both tests expect first.
const std::string kMissingBook = "FEHLT€.NAV";
const std::string kFirstField = "Vorname ß";
const std::string kLastField = "Nachname œ";
const std::string kFirstValue = "Zoë";
const std::string kLastValue = "Müller™";
const std::string kUserName = "Jürgen ƒ";
const std::string kTestTitle = "Prüfung € Œ";
const std::string kQuizBook = "Prüfung – Fragen";
const std::string kQuizChapter = "Fragen ˆ˜";
const std::string kQuizPages[2] = {"Frage eins ‚a‘", "Frage zwei ›b‹"};
const std::string kQuestionNames[2] = {"Frage Šé", "Frage Ÿß"};
// The first answer of each pair is the right one, because ChoiceQuestion marks index 0 correct.
// ClickAnswer(1) therefore answers wrong.
const std::string kAnswers[2][2] = {{"Straße", "Œuvre €"}, {"Müsli ž", "Naïve —"}};
const std::string kCertificateBook = "Zertifikate ™";
const std::string kCertificatePage = "Zertifikat für „Sie“";
// Title, subject, author, manager, company, category and comments.
const std::vector<std::string> kDocumentTexts = {"„Handbuch“", "Sprachkurs ‰", "François Šebek", "Žaneta ž",
                                                 "Ærø ƒ",      "Kategorie †‡", "Kommentar ¤ ˆ˜"};

// The certificate book's id is written twice, in its BookPlan and in the test's certificate entry,
// and the two must agree. Sharing the constant keeps them so.
constexpr int kLessonBookId = 41;
constexpr int kQuizBookId = 42;
constexpr int kCertificateBookId = 43;
constexpr const char* kQuizFile = "QUIZ.TST";
constexpr int kStartTestCode = 260;
constexpr int kShowDocumentInformationCode = 519;

// Turns each letter into its single Windows-1252 byte: "ü" goes from the two bytes C3 BC to FC,
// and "€" from the three bytes E2 82 AC to 80.
std::string Stored(const std::string& letters) { return platform::Utf8ToCp1252(letters); }

// What a control shows, in UTF-8, to hold against the names above.
std::string Shown(const wxString& text) { return platform::Utf8FromWx(text); }

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The certificate page and the test's certificate entry both take their GUID from here. The parts
// are fixed, so the two calls give equal values and the entry points at that page.
CGuid CertificateGuid()
{
    CGuid guid;
    guid.SetParts(0x5EC7E115u, 0x12131415u, 0x16171819u, 0x1A1B1C1Du);
    return guid;
}

// Fills a button that has no page or parent and lets UpdateDataChunk(1) write its members into the
// chunk that is returned. The caption goes in unconverted, so callers pass plain ASCII or text
// already put through Stored().
CDataChunk FunctionButton(int code, const std::string& caption, int index, const std::string& target = std::string())
{
    CFunctionButton button(nullptr, nullptr, code, "");
    // Buttons are 160 wide and start 170 apart, which leaves a gap of 10: index 0 starts at 20 and
    // index 1 at 190.
    button.m_nLeft = 20 + index * 170;
    button.m_nTop = 20;
    button.m_nWidth = 160;
    button.m_nHeight = 30;
    button.m_strText = caption;
    button.m_action.m_strJumpPageName = target;
    button.UpdateDataChunk(1);
    return button.m_dataChunk;
}

// One answer of two is right; a wrong one says the retry message.
CDataChunk ChoiceQuestion(const std::string& reportName, const std::string (&answers)[2], int retries)
{
    CChoiceQuestionData data;
    data.type = 0;
    data.columns = 1;
    data.randomized = 0;
    data.answerCount = 2;
    data.questionName = Stored(reportName);
    for (size_t i = 0; i < 2; ++i) {
        data.answers[i].answerText = Stored(answers[i]);
        // The right answer earns 1 point and the wrong one 0, so the two quiz questions are worth
        // 2 points together.
        data.answers[i].answerType = i == 0 ? ANSWER_CORRECT : ANSWER_INCORRECT;
        data.answers[i].points = i == 0 ? 1 : 0;
    }
    data.retries = retries;
    data.retryType = 1;
    data.retryMessage = Stored(kRetry);
    // The maximum is worked out from the points set above, so this comes after the loop and before
    // Exchange(1) writes the data to the chunk.
    data.ComputeMaxPoints();
    CDataChunk chunk;
    chunk.SetName("MC");
    data.Exchange(1, &chunk);
    // Keys 0 to 3 take left, top, width and height, not the right and bottom edges: this rectangle
    // is stored as 40, 120, 400, 140.
    const RECT rect{40, 120, 440, 260};
    chunk.SetInt(0, rect.left);
    chunk.SetInt(1, rect.top);
    chunk.SetInt(2, rect.right - rect.left);
    chunk.SetInt(3, rect.bottom - rect.top);
    chunk.SetInt(302, 1);
    chunk.SetInt(13001, 0);
    return chunk;
}

// The certificate's display of the learner's first name and the test's title.
CDataChunk ScoreDisplay()
{
    CDataChunk chunk;
    chunk.SetName("SCORE");
    for (int shown : {202003, 202017})
        chunk.SetInt(shown, 1);
    CFontSpec font;
    font.SetFaceName("DejaVu Sans");
    // As in a Windows LOGFONT, a negative height asks for the height of the characters and not of
    // the whole cell.
    font.lfHeight = -18;
    chunk.SetString(202019, font.ToString());
    chunk.SetInt(0, 40);
    chunk.SetInt(1, 40);
    chunk.SetInt(2, 560);
    chunk.SetInt(3, 60);
    return chunk;
}

// Builds the test file: both quiz questions in forward order, with the score, questions-left and
// completion dialogs and the review offer switched on. The second test passes through each of
// them, so clearing a flag here changes the dialogs or messages it expects.
std::string TestBytes()
{
    CTestConfig config;
    config.m_strTitle = Stored(kTestTitle);
    config.m_bShowScoreDialog = 1;
    config.m_bAllowReview = 1;
    config.m_bTestCompleteDialog = 1;
    config.m_bQuestionsLeftDialog = 1;
    CTestBook book;
    book.SetInclude(1);
    // The file name, the book name and the total of 2 repeat what WriteCourse gives the quiz book.
    // A question added there has to be counted here too.
    book.SetBookFile("QUIZ.NAV");
    book.SetBookName(Stored(kQuizBook));
    book.SetQuestionTotal(2);
    book.SetOrder(TEST_ORDER_FORWARD);
    config.Add(book);
    // The learner in the second test gets one question of two right, 1 point of 2 or 50 percent,
    // which just reaches the 50.0 asked for here. A higher limit would lose the certificate page
    // that the test ends on.
    config.m_certificates = {CNavBookInfo(CertificateGuid(), Stored(kCertificateBook), kCertificateBookId, 50.0)};
    config.m_nCertificates = 1;
    config.m_dMinScore = 50.0;
    return config.GetChunkFileBytes();
}

std::vector<uint8_t> SettingsBytes(bool tracked)
{
    CCourseSettings settings;
    settings.SetDefaults();
    settings.m_strTitleBarText = Stored(kCourseTitle);
    settings.m_bTrackCourse = tracked ? 1 : 0;
    // The pointers stand in the order of kDocumentTexts, because the loop pairs them by index. The
    // same order is used again when the learner reads the document dialog.
    std::string* const texts[] = {&settings.m_strAuthorTitle,   &settings.m_strAuthorSubject, &settings.m_strAuthorName,
                                  &settings.m_strAuthorManager, &settings.m_strAuthorCompany, &settings.m_strAuthorCategory,
                                  &settings.m_strAuthorComments};
    for (size_t i = 0; i < kDocumentTexts.size(); ++i)
        *texts[i] = Stored(kDocumentTexts[i]);
    // The members go into the chunk first and the checksum is renewed last, after the name is set,
    // so that it is not left over from earlier content.
    settings.ExchangeChunk(1);
    CDataChunk& chunk = settings.GetChunk();
    chunk.SetName("CRS_CFG");
    chunk.UpdateCrc(TRUE);
    return chunk.GetHandle();
}

// tracked: the course asks the learner's login as it opens (and its tests then ask none);
// otherwise its test asks it as the test starts.
bool WriteCourse(const std::string& path, bool tracked)
{
    CoursePlan plan;
    // The plan's own settings are switched off because the course gets its CourseSettings.cfg from
    // SettingsBytes as a media entry.
    plan.withSettings = false;
    plan.media.push_back({"CourseSettings.cfg", SettingsBytes(tracked)});
    BookPlan lessons{"LESSONS.NAV", kLessonBookId, Stored(kLessonBook), {}};
    // The first page of each chapter carries a 1 in third place, and the pages after it have none
    // or 0. The fourth value is 1 on the quiz and certificate pages, which the first test expects
    // the table of contents to leave out.
    PagePlan first{Stored(kFirstPage), Stored(kChapter), 1};
    // The word "harbour" stands in the text of this page and the next and in no other text box.
    // The Find check expects exactly these two pages.
    first.objects.push_back(MakeTextBoxChunk("The harbour and its boats.", RECT{40, 70, 600, 110}));
    // One retry is allowed here, so a wrong answer brings up the retry message. The quiz questions
    // get 0, and the second test's list of messages has no retry text in it.
    first.objects.push_back(ChoiceQuestion(kQuestionNames[0], kAnswers[0], 1));
    first.objects.push_back(FunctionButton(kShowDocumentInformationCode, "About", 0));
    lessons.pages.push_back(first);
    PagePlan second{Stored(kSecondPage), Stored(kChapter)};
    second.objects.push_back(MakeTextBoxChunk("A harbour at night.", RECT{40, 70, 600, 110}));
    lessons.pages.push_back(second);
    PagePlan start{Stored(kTestPage), Stored(kChapter)};
    // The button's target is the name under which the test is stored among the media below, so
    // both use kQuizFile.
    start.objects.push_back(FunctionButton(kStartTestCode, "Start", 0, kQuizFile));
    lessons.pages.push_back(start);
    plan.books.push_back(lessons);

    BookPlan quiz{"QUIZ.NAV", kQuizBookId, Stored(kQuizBook), {}};
    for (int q = 0; q < 2; ++q) {
        PagePlan page{Stored(kQuizPages[q]), Stored(kQuizChapter), q == 0 ? 1 : 0, 1};
        page.objects.push_back(ChoiceQuestion(kQuestionNames[q], kAnswers[q], 0));
        quiz.pages.push_back(page);
    }
    plan.books.push_back(quiz);
    PagePlan certificate{Stored(kCertificatePage), Stored(kCertificateBook), 1, 1};
    certificate.guid = CertificateGuid();
    certificate.objects.push_back(ScoreDisplay());
    plan.books.push_back({"CERT.NAV", kCertificateBookId, Stored(kCertificateBook), {certificate}});
    // A book the list names and the course lacks: the learner is told its name.
    plan.bookListNames = {"LESSONS.NAV", Stored(kMissingBook), "QUIZ.NAV", "CERT.NAV"};
    plan.media.push_back({kQuizFile, Bytes(TestBytes())});
    // The login file is four records, each ended by CR LF: the two field names, the "1", "1"
    // record twice, and an empty record.
    const std::string required = CLoginList::FormatRecord({"1", "1"});
    plan.media.push_back({kLoginConfigFile,
                          Bytes(CLoginList::FormatRecord({Stored(kFirstField), Stored(kLastField)}) + "\r\n" + required +
                                "\r\n" + required + "\r\n" + CLoginList::FormatRecord({}) + "\r\n")});
    if (!WriteCourseFile(path, plan))
        return false;
    // The word index that Find looks words up in, as the author's Build All Indexes stores it
    // (saying, unheard, that the book list names a missing book).
    platform::ScopedMessageRecorder unheard;
    CPmtFile container;
    CNavObjArray books;
    // The index is built from the finished file, so the course has to be written before it is
    // opened here. The chain stops at the first failure. Mind the opposite results:
    // LoadCourseBooks must give something other than 0, while BuildCourseIndexes must give 0.
    return container.Open(path, TRUE) && container.LoadTables() && LoadCourseBooks(books, &container) != 0 &&
           BuildCourseIndexes(books, &container) == 0;
}

// Gives one column from top to bottom. A null list gives no rows, so a missing control shows up as
// a failed comparison and not as a crash.
std::vector<std::string> Rows(wxListCtrl* list, int column)
{
    std::vector<std::string> rows;
    for (long row = 0; list && row < list->GetItemCount(); ++row)
        rows.push_back(Shown(list->GetItemText(row, column)));
    return rows;
}

std::string Label(wxWindow* dialog, int id)
{
    wxWindow* control = FindControl(dialog, id);
    if (auto* edit = dynamic_cast<wxTextCtrl*>(control))
        return Shown(edit->GetValue());
    return control ? Shown(control->GetLabel()) : std::string("<none>");
}

// Hands the button event straight to the control, which handles it before this returns, without
// the mouse. A missing button is passed over, so the dialog stays open and the waiting Settle runs
// to its limit.
void Press(wxWindow* dialog, int id)
{
    wxWindow* button = FindControl(dialog, id);
    if (!button)
        return;
    wxCommandEvent press(wxEVT_BUTTON, button->GetId());
    press.SetEventObject(button);
    button->ProcessWindowEvent(press);
}

using Reads = std::map<std::string, std::vector<std::string>>;

// The learner at the program's message boxes: reads each one's caption and text into "message"
// and presses its default button (No to the offer of a review). A timer of its own, so that a
// box raised inside the learner's own action on a dialog (Login asking "Are you a new user?")
// is answered while that action waits.
class MessageReader : public wxTimer {
public:
    // The timer repeats every 100 ms and keeps a reference to the map, so the map must outlive it.
    explicit MessageReader(Reads& read) : m_read(read) { Start(100); }
    ~MessageReader() override { Stop(); }
    void Notify() override
    {
        // One box is answered per tick: the loop returns straight after EndModal and does not go
        // on through a window list that may be changing. Another open box waits for the next tick.
        for (wxWindow* window : wxTopLevelWindows) {
            auto* box = dynamic_cast<wxMessageDialogBase*>(window);
            if (!box || !window->IsShown())
                continue;
            const std::string text = Shown(box->GetMessage());
            m_read["message"].push_back(Shown(box->GetTitle()) + " | " + text);
            const bool yesNo = (box->GetMessageDialogStyle() & wxYES_NO) != 0;
            // A box without Yes and No gets OK, the review offer gets No, and other questions get
            // Yes. So "Are you a new user?" is answered Yes, which lets the bookmark login go on.
            static_cast<wxDialog*>(box)->EndModal(!yesNo ? wxID_OK : text == "Do you want to do a review?" ? wxID_NO : wxID_YES);
            return;
        }
    }

private:
    Reads& m_read;
};

// The learner at every other dialog: reads what it shows into m_read, under the dialog's name,
// acts on it as a learner does and closes it.
class Learner : public wxTimer {
public:
    explicit Learner(Reads& read) : m_read(read) { Start(100); }
    ~Learner() override { Stop(); }
    void Notify() override
    {
        // New top-level windows are added at the end of the list, so walking it backwards meets
        // the latest dialog first, before the one it was opened from. Message boxes are skipped
        // because MessageReader answers those.
        for (auto at = wxTopLevelWindows.rbegin(); at != wxTopLevelWindows.rend(); ++at) {
            auto* dialog = dynamic_cast<wxDialog*>(*at);
            if (dialog && dialog->IsShown() && !dynamic_cast<wxMessageDialogBase*>(dialog)) {
                Answer(dialog);
                return;
            }
        }
    }

private:
    void Answer(wxDialog* window)
    {
        if (auto* login = dynamic_cast<CLoginDlg*>(window)) {
            auto& read = m_read["login"];
            read.push_back(Label(login, CLoginDlg::kTitleId));
            for (int field : {0, 1})
                read.push_back(Label(login, CLoginForm::kLabelIds[field]));
            // The typed values take the same way as course text, through Windows-1252 and back, so
            // a letter lost in the conversion would show up in the later score checks.
            login->GetEdit(0)->SetValue(platform::WxFromCourseText(Stored(kFirstValue)));
            login->GetEdit(1)->SetValue(platform::WxFromCourseText(Stored(kLastValue)));
            Press(login, IDOK);
        } else if (auto* toc = dynamic_cast<CTocDlg*>(window)) {
            // The walk below goes over visible items, so the tree has to be expanded first.
            // Otherwise the chapter and pages inside a closed book would be missing from the list.
            toc->OnExpandAll();
            TocTreeView* tree = toc->GetTreeView();
            auto& read = m_read["toc"];
            read.push_back(Label(toc, CTocDlg::IDC_COURSE_LABEL));
            for (wxTreeItemId item = tree->GetFirstVisibleItem(); item.IsOk(); item = tree->GetNextVisible(item))
                read.push_back(Shown(tree->GetItemText(item)));
            toc->EndDialog(IDCANCEL);
        } else if (auto* bookmarks = dynamic_cast<CBookmarkLoginDlg*>(window)) {
            bookmarks->GetUserNameEdit()->SetValue(platform::WxFromCourseText(Stored(kUserName)));
            bookmarks->GetPasswordEdit()->SetValue(L"secret");
            // Logging in as an unknown user raises "Are you a new user?" inside this call, and
            // MessageReader's timer answers it meanwhile. OnAdd then bookmarks the page on show,
            // so the list read below holds the lesson book and the first page.
            bookmarks->OnLogin();
            bookmarks->OnAdd();
            auto& read = m_read["bookmarks"];
            read.push_back(Shown(bookmarks->GetUserNameEdit()->GetValue()));
            for (int column : {0, 1})
                for (const std::string& cell : Rows(bookmarks->GetList(), column))
                    read.push_back(cell);
            bookmarks->EndDialog(IDCANCEL);
        } else if (auto* index = dynamic_cast<CIndexDlg*>(window)) {
            // The pages come a moment after the word is typed.
            auto* keyword = dynamic_cast<wxTextCtrl*>(FindControl(index, CIndexDlg::IDC_KEYWORD));
            // This dialog takes several ticks. The first types the word and returns, and later
            // ones find it typed and look for results.
            if (keyword && keyword->GetValue() != L"harbour") {
                keyword->SetValue(L"harbour");
                return;
            }
            // Waits for both pages, but for 99 ticks at most, about ten seconds. After that it
            // records whatever is there, so that a missing result fails the comparison with the
            // rows shown. The count is not reset, so a second Find in the same session would have
            // less time.
            if (index->GetTopicsList()->GetItemCount() < 2 && ++m_waits < 100)
                return;
            m_read["find"] = Rows(index->GetTopicsList(), 1);
            index->EndDialog(IDCANCEL);
        } else if (auto* document = dynamic_cast<CViewDocumentInfo*>(window)) {
            auto& read = m_read["document"];
            // The ids follow the order of kDocumentTexts, so the test can compare the two lists
            // whole.
            for (int id : {CViewDocumentInfo::kTitle, CViewDocumentInfo::kSubject, CViewDocumentInfo::kAuthor,
                           CViewDocumentInfo::kManager, CViewDocumentInfo::kCompany, CViewDocumentInfo::kCategory,
                           CViewDocumentInfo::kComments})
                read.push_back(Label(document, id));
            document->EndDialog(IDOK);
        } else if (auto* left = dynamic_cast<CQuestionsLeftDlg*>(window)) {
            // Reads the whole first column, then the second. With the single row the test expects,
            // that gives the question's name followed by its page.
            for (int column : {0, 1})
                for (const std::string& cell : Rows(left->GetList(), column))
                    m_read["questions left"].push_back(cell);
            Press(left, IDCANCEL); // Continue Test
        } else if (auto* score = dynamic_cast<CScoreDlg*>(window)) {
            const std::vector<std::string> fields = Rows(score->GetSummary(), 0);
            const std::vector<std::string> values = Rows(score->GetSummary(), 1);
            // Keeps the first three rows, the test's name and the two login fields, and leaves the
            // remaining rows of the summary out of the comparison.
            for (size_t row = 0; row < fields.size() && row < 3; ++row)
                m_read["score summary"].push_back(fields[row] + " | " + values[row]);
            wxListCtrl* itemized = score->GetItemized();
            for (long row = 0; row < itemized->GetItemCount(); ++row) {
                std::string line;
                // The separator goes before every column but the first, so a row reads like "Frage
                // Šé | Incorrect | 0 | Seen | Answered | Œuvre €".
                for (int column = 0; column < itemized->GetColumnCount(); ++column)
                    line += (column ? " | " : "") + Shown(itemized->GetItemText(row, column));
                m_read["score itemized"].push_back(line);
            }
            Press(score, IDOK);
        } else if (window->IsModal()) {
            // A modal dialog that none of the branches knows is noted by its title and cancelled,
            // so the run goes on. Both tests then require "other" to be empty, which reports it.
            m_read["other"].push_back(Shown(window->GetTitle()));
            window->EndModal(wxID_CANCEL);
        }
    }

    Reads& m_read;
    int m_waits = 0;
};

// Each run starts the program on its own course, in folders of its own, with messages shown in
// the program's own message boxes and the learner at every window from the start.
class Session {
public:
    // The three XDG folders are redirected into this session's own temporary folder before the
    // program starts, so its files stay apart from the user's and from those of the other test.
    Session()
        : m_runtime("XDG_RUNTIME_DIR", m_folder.MakeFolder("run")),
          m_data("XDG_DATA_HOME", m_folder.MakeFolder("data")),
          m_cache("XDG_CACHE_HOME", m_folder.MakeFolder("cache")),
          m_previous(platform::SetMessageSink(&m_boxes))
    {
        // A static local is initialised once per process, so the services are installed for the
        // first session and kept for the next.
        static const bool installed = [] {
            InstallProgramServices();
            return true;
        }();
        (void)installed;
    }
    ~Session()
    {
        // The order matters: the program closes first, then a short run of events lets the windows
        // it closed go away. The command-line flag and the instance handle are reset because they
        // outlast this object and the next session starts in the same process. The previous sink
        // is put back before m_boxes is destroyed.
        theApp().ExitInstance();
        RunEventsUntil(nullptr, 50);
        theApp().m_bCommandLineCourse = 0;
        g_instanceMappingHandle.Close();
        platform::SetMessageSink(m_previous);
    }
    std::string CoursePath() const { return m_folder / "kurs.aqc"; }
    bool Start()
    {
        // Succeeds once the first page is on show. The login of a tracked course and the
        // missing-book message come up on the way and are answered by the two timers.
        return theApp().InitInstance({CoursePath()}, [] { return std::make_unique<MainFrameWindow>(); }) &&
               WaitForCaption(kFirstPage);
    }
    MainFrameWindow& Window() { return *static_cast<MainFrameWindow*>(theApp().GetMainWnd()); }
    wxFrame* Frame() { return Window().GetWxFrame(); }
    CKestrinView& View() { return Window().GetView(); }
    std::string Caption()
    {
        // The book keeps its captions in Windows-1252, so they are converted to compare with the
        // UTF-8 names. With no book open the caption is empty, which matches none of the pages.
        CNavObjBase* book = View().m_books.m_pCurrentBook;
        return book ? platform::Cp1252ToUtf8(book->GetPageCaption(book->GetCurrentPage())) : std::string();
    }
    bool WaitForCaption(const std::string& caption)
    {
        // The page is checked as well as the caption, since the caption comes from the book and
        // could match while there is no page to click on.
        return RunEventsUntil([&] { return View().GetPage() != nullptr && Caption() == caption; }, 20000);
    }
    // Whether a window other than the frame is on the screen.
    bool Others()
    {
        return std::any_of(wxTopLevelWindows.begin(), wxTopLevelWindows.end(),
                           [&](wxWindow* w) { return w != Frame() && w->IsShown(); });
    }
    // Until the learner has read `count` texts under `what` and closed every window.
    bool Settle(const std::string& what, size_t count = 1)
    {
        // The count covers the whole session, because what was read is not cleared.
        // Settle("message", 2) after a wrong answer means the missing-book message and the retry.
        // For a dialog opened a second time, pass a higher count, or this returns as soon as no
        // other window is shown.
        return RunEventsUntil([&] { return m_read[what].size() >= count && !Others(); }, 20000);
    }
    // A command as the frame's menus and keys give it.
    bool Command(UINT id, const std::string& what)
    {
        // The command is posted, not sent, so this returns at once and Settle runs the events in
        // which the dialog opens and is answered.
        View().PostMessage(WM_COMMAND, id, 0);
        return Settle(what);
    }
    CPage* Page() { return View().GetPage() ? View().GetPage()->GetCoursePage() : nullptr; }
    template <typename T>
    T* FindObject()
    {
        // Returns the first object of the type in the page's host order, skipping empty hosts, or
        // null when there is no page or no such object. Callers must check.
        if (CPage* page = Page())
            for (const auto& host : page->m_hosts)
                if (T* object = host ? dynamic_cast<T*>(host->GetHostedObject()) : nullptr)
                    return object;
        return nullptr;
    }
    platform::WindowHostPanel* Panel()
    {
        // Looks exactly two levels below the frame. If another window is put between the frame and
        // the panel, this returns null, and Click and PageDown use the result unchecked.
        for (wxWindow* child : Frame()->GetChildren())
            for (wxWindow* inner : child->GetChildren())
                if (auto* panel = dynamic_cast<platform::WindowHostPanel*>(inner))
                    return panel;
        return nullptr;
    }
    // A click on the middle of a page window, as the learner gives it.
    void Click(platform::Window& window)
    {
        // The window's offset plus half its client size is turned into screen coordinates: a
        // client area of 160 by 30 at offset (20, 20) is clicked at (100, 35) in the panel. The
        // events run between move and click let the pointer's arrival be handled first.
        const POINT origin = window.OffsetInRoot();
        const RECT client = window.GetClientRect();
        Frame()->Raise();
        m_user.MouseMove(Panel()->ClientToScreen(wxPoint(origin.x + client.right / 2, origin.y + client.bottom / 2)));
        RunEventsUntil(nullptr, 100);
        m_user.MouseClick();
        RunEventsUntil(nullptr, 200);
    }
    bool ClickButton(const std::string& caption)
    {
        if (CPage* page = Page())
            for (auto& button : page->m_buttons)
                if (auto* function = dynamic_cast<CFunctionButton*>(button.get());
                    function && function->GetCaption() == caption) {
                    // The result tells that a button was found and clicked, not that its action is
                    // done. The caller still has to wait for the dialog or page it leads to.
                    Click(*function);
                    return true;
                }
        return false;
    }
    bool ClickAnswer(int answer)
    {
        // The index is that of the question's answers, and ChoiceQuestion turns random order off,
        // so 0 stays the right answer and 1 the wrong one.
        auto* question = FindObject<CChoiceQuestion>();
        if (!question || !question->GetButton(answer))
            return false;
        Click(*question->GetButton(answer));
        return true;
    }
    // Moves the pointer just inside the panel's lower right corner and presses the key. It does
    // not wait for the result, since the key may turn the page or raise a dialog, so the caller
    // waits for whichever it expects.
    void PageDown()
    {
        Frame()->Raise();
        const wxRect page = Panel()->GetScreenRect();
        m_user.MouseMove(page.GetRight() - 8, page.GetBottom() - 8);
        RunEventsUntil(nullptr, 50);
        m_user.Char(WXK_PAGEDOWN);
    }
    // Asking for a name that was not read adds an empty list for it, so a dialog that did not
    // appear compares as empty.
    const std::vector<std::string>& Read(const std::string& what) { return m_read[what]; }

private:
    // Members are built in this order and destroyed in reverse. The folder must exist before the
    // environment settings that point into it, m_boxes before it is registered through m_previous,
    // and m_read before the two timers that write to it. On the way out the timers stop first.
    corvanta::testing::TemporaryRegistry m_registry;
    TemporaryFolder m_folder;
    ScopedEnvironment m_runtime;
    ScopedEnvironment m_data;
    ScopedEnvironment m_cache;
    platform::MessageDialogSink m_boxes;
    platform::MessageSink* m_previous;
    Reads m_read;
    Learner m_learner{m_read};
    MessageReader m_messages{m_read};
    wxUIActionSimulator m_user;
};

} // namespace learner_texts

using namespace learner_texts;

TEST(LearnerDialogTexts, TheCourseItsLoginListsAndMessagesShowTheStoredLetters)
{
    // Every name keeps all its letters in the course's bytes.
    for (const std::string& name : {kCourseTitle, kLessonBook, kChapter, kFirstPage, kSecondPage, kRetry, kMissingBook,
                                    kFirstField, kLastField, kFirstValue, kLastValue, kUserName, kDocumentTexts[6]})
        ASSERT_EQ(platform::Cp1252ToUtf8(Stored(name)), name);
    // The loop above would also pass if both conversions were wrong in matching ways, so one name
    // is checked against its literal bytes. Each hex escape ends because the next letter is no hex
    // digit. A letter from a to f there would need the literal split.
    ASSERT_EQ(Stored(kCourseTitle), "Kurs f\xFCr \x80uro-\x8Cuvre");

    // The session comes before the course because the course's path lies in the session's folder.
    // The second test has the same order.
    Session session;
    ASSERT_TRUE(WriteCourse(session.CoursePath(), true));
    ASSERT_TRUE(session.Start()) << session.Caption();
    // At the opening of a tracked course the dialog carries its own title. In the second test,
    // where the test asks for the login, it carries the test's title.
    EXPECT_THAT(session.Read("login"), ElementsAre("Course Login", kFirstField, kLastField));
    EXPECT_EQ(Shown(session.Frame()->GetTitle()), "kurs - " + kFirstPage + " - " + kCourseTitle);

    // A wrong answer says the retry message, in a box captioned with the course's title.
    ASSERT_TRUE(session.ClickAnswer(1)) << session.Caption();
    // The second message is the retry, as the missing book was already reported when the course
    // opened.
    ASSERT_TRUE(session.Settle("message", 2));

    ASSERT_TRUE(session.Command(ID_EDIT_TOC, "toc"));
    // Its label, the course file's name, the books, the chapter and the pages not hidden.
    EXPECT_THAT(session.Read("toc"), ElementsAre("Course", "kurs", kLessonBook, kChapter, kFirstPage, kSecondPage,
                                                 kTestPage, kQuizBook, kCertificateBook));
    ASSERT_TRUE(session.Command(ID_VIEW_BOOKMARKS, "bookmarks"));
    // The course is still on its first page, since the dialogs opened so far were cancelled, and
    // so that page is the one bookmarked.
    EXPECT_THAT(session.Read("bookmarks"), ElementsAre(kUserName, kLessonBook, kFirstPage));
    ASSERT_TRUE(session.Command(ID_FIND, "find"));
    EXPECT_THAT(session.Read("find"), ElementsAre(kFirstPage, kSecondPage));
    ASSERT_TRUE(session.ClickButton("About"));
    ASSERT_TRUE(session.Settle("document"));
    EXPECT_EQ(session.Read("document"), kDocumentTexts);

    // The messages stand in the order they were raised: at the opening, after the wrong answer,
    // and at the bookmark login.
    EXPECT_THAT(session.Read("message"),
                ElementsAre(kCourseTitle + " | Cannot open nav object file: " + kMissingBook,
                            kCourseTitle + " | " + kRetry, kCourseTitle + " | Are you a new user?"));
    EXPECT_THAT(session.Read("other"), ElementsAre());
}

TEST(LearnerDialogTexts, ATestItsLoginQuestionsLeftScoreAndCertificateShowTheStoredLetters)
{
    Session session;
    ASSERT_TRUE(WriteCourse(session.CoursePath(), false));
    ASSERT_TRUE(session.Start()) << session.Caption();
    // Each page is awaited before the next key is sent, so a key cannot arrive while the previous
    // page is still being left.
    for (const std::string& page : {kSecondPage, kTestPage}) {
        session.PageDown();
        ASSERT_TRUE(session.WaitForCaption(page)) << session.Caption();
    }

    // The test asks the login, with its own title; the first question is answered wrong, the
    // second left, and Questions Left names it and its page.
    ASSERT_TRUE(session.ClickButton("Start"));
    ASSERT_TRUE(session.WaitForCaption(kQuizPages[0])) << session.Caption();
    EXPECT_THAT(session.Read("login"), ElementsAre(kTestTitle, kFirstField, kLastField));
    EXPECT_EQ(Shown(session.Frame()->GetTitle()), "kurs - " + kQuizPages[0] + " - " + kCourseTitle);
    ASSERT_TRUE(session.ClickAnswer(1));
    session.PageDown();
    ASSERT_TRUE(session.WaitForCaption(kQuizPages[1])) << session.Caption();
    // The second question is still open, so this key brings up Questions Left instead of ending
    // the test. The learner chooses to continue and the question stays on show, which the later
    // ClickAnswer(0) depends on.
    session.PageDown();
    ASSERT_TRUE(session.Settle("questions left"));
    // The first question is not listed although its answer was wrong: it counts as answered.
    EXPECT_THAT(session.Read("questions left"), ElementsAre(kQuestionNames[1], kQuizPages[1]));

    // Answered, the test ends on the certificate the score earns, after the Score dialog.
    ASSERT_TRUE(session.ClickAnswer(0));
    // With both questions answered the same key now ends the test. The completion message, the
    // Score dialog and the review offer, declined by MessageReader, are dealt with by the timers
    // while the caption is awaited.
    session.PageDown();
    ASSERT_TRUE(session.WaitForCaption(kCertificatePage)) << session.Caption();
    ASSERT_TRUE(session.Settle("score itemized"));
    EXPECT_THAT(session.Read("score summary"),
                ElementsAre("Test Name | " + kTestTitle, kFirstField + ": | " + kFirstValue,
                            kLastField + ": | " + kLastValue));
    EXPECT_THAT(session.Read("score itemized"),
                ElementsAre(kQuestionNames[0] + " | Incorrect | 0 | Seen | Answered | " + kAnswers[0][1],
                            kQuestionNames[1] + " | Correct | 1 | Seen | Answered | " + kAnswers[1][0]));
    EXPECT_EQ(Shown(session.Frame()->GetTitle()), "kurs - " + kCertificatePage + " - " + kCourseTitle);
    auto* certificate = session.FindObject<CDBScoreDisplay>();
    ASSERT_NE(certificate, nullptr);
    // The object's text is searched for the stored Windows-1252 bytes, not the UTF-8 names,
    // because GetText() gives the text as the course holds it.
    EXPECT_NE(certificate->GetText().find(Stored(kFirstValue)), std::string::npos) << certificate->GetText();
    EXPECT_NE(certificate->GetText().find(Stored(kTestTitle)), std::string::npos) << certificate->GetText();
    // There is no "Are you a new user?" here, as the bookmark dialog is not opened in this test.
    EXPECT_THAT(session.Read("message"),
                ElementsAre(kCourseTitle + " | Cannot open nav object file: " + kMissingBook,
                            kCourseTitle + " | Test Complete", kCourseTitle + " | Do you want to do a review?"));
    EXPECT_THAT(session.Read("other"), ElementsAre());
}
