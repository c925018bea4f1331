// The question editors on the screen: every dialog opened over fixture definitions with a
// screenshot of each, and the editors the questions reach with the edition flag, run through
// their installed hooks (OK takes the edits back, Cancel leaves the question as it was).
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "app/ui/AppControls.h"
#include "platform/MessageSink.h"
#include "platform/ui/WxDiskNames.h"
#include "platform/ui/WxTestEnvironment.h"
#include "questions/ChoiceQuestion.h"
#include "questions/MatchingQuestion.h"
#include "questions/TypedQuestion.h"
#include "questions/ui/QuestionEditDialogs.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Opens each dialog modally and operates it from a timer, because the modal call blocks the test
// until the dialog ends. The first test feeds fixtures to dialogs it builds itself, using
// RunScripted to space out screenshots, checks and the closing step. The second calls the
// installed editor hooks, which create their dialogs out of the test's reach, so its timers search
// the top-level windows for them. It then compares the caller's definition with what was confirmed
// or cancelled.
static ::testing::Environment* const g_wx =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::RunEventsUntil;

namespace {

// What the window shows, read from the screen through a display connection of our own (the
// toolkit's screen context keeps showing the screen as it was when it was first used).
void SaveScreenshot(wxWindow* window, const std::string& name)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    // The pixels come from the root window, so the client area is needed in screen coordinates.
    // The title bar and borders stay out of the picture, and the window has to be unobscured.
    const wxRect area(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize());
    wxImage image(area.width, area.height);
    Display* display = XOpenDisplay(nullptr);
    // A fatal assertion needs a function returning void, and it leaves this helper without ending
    // the calling test.
    ASSERT_NE(display, nullptr);
    if (XImage* pixels = XGetImage(display, DefaultRootWindow(display), area.x, area.y,
                                   static_cast<unsigned>(area.width), static_cast<unsigned>(area.height), AllPlanes,
                                   ZPixmap)) {
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x) {
                const unsigned long p = XGetPixel(pixels, x, y);
                image.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            }
        XDestroyImage(pixels);
    }
    XCloseDisplay(display);
    std::filesystem::create_directories(CORVANTA_SCREENSHOT_DIR);
    EXPECT_TRUE(image.SaveFile(platform::WxFromDiskName(std::string(CORVANTA_SCREENSHOT_DIR) + "/" + name), wxBITMAP_TYPE_PNG));
}

// Runs a dialog modally, as the program does, and plays the steps one timer tick apart once it is
// on the screen (the ticks between give the dialog time to draw); the last step must end it.
template <class Dialog>
int RunScripted(Dialog& dialog, std::vector<std::function<void()>> steps)
{
    size_t next = 0;
    int shownTicks = 0;
    wxTimer ticks;
    ticks.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // Ticks count from the moment the dialog is visible, as the first condition stops the
        // increment before that. Steps run on ticks 3, 5, 7 and so on, so at 100 ms a tick they
        // are about 200 ms apart.
        if (!dialog.IsShownOnScreen() || ++shownTicks < 3 || next >= steps.size())
            return;
        // Every other tick, so that what a step changed is drawn before the next one.
        if (shownTicks % 2 == 0)
            return;
        // The index advances before the step's body runs, so a step that pumps events itself is
        // not started a second time by the next tick.
        steps[next++]();
    });
    // Has to start before DoModal, which returns when the dialog ends; the ticks are delivered by
    // the modal loop.
    ticks.Start(100);
    const int result = dialog.DoModal();
    ticks.Stop();
    // Fails when the dialog was closed before the whole script had been played.
    EXPECT_EQ(next, steps.size());
    return result;
}

template <class Dialog>
Dialog* FindShownDialog()
{
    // The cast also accepts classes derived from the one asked for. Hidden dialogs are passed
    // over, and null means that none is up yet, so timer callers simply try again on the next
    // tick.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<Dialog*>(window); dialog && dialog->IsShownOnScreen())
            return dialog;
    return nullptr;
}

// Shows a dialog, keeps its screenshot, runs the checks and closes it.
template <class Dialog>
void ShowAndCapture(Dialog& dialog, const std::string& name, const std::function<void()>& checks = {})
{
    // The picture is taken in a step of its own, before the checks can touch anything. A fatal
    // assertion inside the checks leaves just that function, so EndDialog is still reached.
    RunScripted(dialog, {[&] { SaveScreenshot(&dialog, name); },
                         [&] {
                             // Calling an empty std::function would throw, and the checks are
                             // optional.
                             if (checks)
                                 checks();
                             dialog.EndDialog(IDCANCEL);
                         }});
}

void PressButton(wxWindow* dialog, int id)
{
    // The event goes straight to the dialog's handler, with no pointer or real button involved,
    // and has been handled by the time this returns.
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog);
    dialog->GetEventHandler()->ProcessEvent(click);
}

CChoiceQuestionData ChoiceFixture()
{
    CChoiceQuestionData data;
    data.type = 0;
    data.answerCount = 3;
    // Only the first of the three answers is correct, and it alone earns a point. The columns stay
    // at their default, which the second test relies on when it looks for a changed value.
    const char* texts[] = {"Paris", "Berlin", "Madrid"};
    for (int i = 0; i < 3; ++i) {
        data.answers[static_cast<size_t>(i)].answerText = texts[i];
        data.answers[static_cast<size_t>(i)].answerType = i == 0 ? ANSWER_CORRECT : ANSWER_INCORRECT;
        data.answers[static_cast<size_t>(i)].points = i == 0 ? 1 : 0;
    }
    data.questionName = "Capital of France";
    data.retryMessage = "Not quite. Try again.";
    data.advancedCount = 2;
    data.advanced[0].percentage = 100.0;
    data.advanced[1].percentage = 50.0;
    return data;
}

CFillInQuestionData FillInFixture()
{
    CFillInQuestionData data;
    // Slot 0 is left as the constructor made it, the default incorrect answer. With slots 1 and 2
    // filled, the options list comes to three rows.
    data.answers[1].answerText = "^ *PARIS *$";
    data.answers[1].points = 2;
    data.answers[2].answerText = "LUTETIA/PARIS";
    data.answers[2].points = 1;
    data.questionName = "Capital";
    return data;
}

} // namespace

TEST(QuestionDialogs, EveryDialogOpensOverItsFixture)
{
    platform::ScopedMessageRecorder messages;

    {
        // The pages are declared before the sheet that is built over them, so they outlive it.
        QuestScoringPage scoring;
        scoring.m_nQuestionType = 0;
        scoring.m_answer.points = 3;
        scoring.m_nRetries = 2;
        scoring.Init();
        QuestFeedbackPage feedback;
        feedback.m_strRetryMessage = "Not quite. Try again.";
        QuestJumpPage jump;
        QuestReportPage report;
        report.Init();
        report.m_strName = "Capital of France";
        QuestWindowPage style;
        style.Init();
        CQuestionPagesSheet sheet(nullptr, scoring, feedback, jump, report, style);
        const char* names[] = {"scoring", "feedback", "jump", "report", "style"};
        std::vector<std::function<void()>> steps;
        for (int page = 0; page < 5; ++page) {
            // The page number is captured by value, as the steps run after the loop has ended. The
            // sheet and the names outlast the script and can be captured by reference. Switching
            // and capturing are separate steps, which leaves time for the new page to be drawn.
            steps.push_back([&sheet, page] { sheet.SetActivePage(page); });
            steps.push_back([&sheet, &names, page] {
                SaveScreenshot(&sheet, std::string("question-page-") + names[page] + ".png");
            });
        }
        steps.push_back([&] {
            auto* points = dynamic_cast<wxTextCtrl*>(sheet.GetPage(0)->GetDlgItem(questid::kPoints));
            ASSERT_NE(points, nullptr);
            EXPECT_EQ(points->GetValue(), L"3");
            EXPECT_FALSE(sheet.GetPage(0)->GetDlgItem(questid::kHideOk)->IsEnabled());
            EXPECT_FALSE(sheet.GetPage(4)->GetDlgItem(questid::kSelectColor)->IsEnabled());
            sheet.EndDialog(IDCANCEL);
        });
        RunScripted(sheet, steps);
    }

    {
        CMultipleChoiceDlg dialog(nullptr);
        dialog.Model().SetQuestion(ChoiceFixture(), 1);
        // Tab 5, counted from zero, is the last of the six expected below. The percentage of 100.0
        // appears in its list with six decimals.
        RunScripted(dialog, {[&] { SaveScreenshot(&dialog, "question-choice-editor.png"); },
                             [&] { dialog.GetTabs()->SetSelection(5); },
                             [&] {
                                 SaveScreenshot(&dialog, "question-advanced-page.png");
                                 EXPECT_EQ(dialog.GetTitle(), L"MC");
                                 EXPECT_EQ(dialog.GetList()->GetItemCount(), 3);
                                 EXPECT_EQ(dialog.GetList()->GetItemText(1, 0), L"Berlin");
                                 EXPECT_EQ(dialog.GetList()->GetItemText(0, 1), L"Correct");
                                 EXPECT_EQ(dialog.GetTabs()->GetPageCount(), 6u);
                                 auto* rows = dynamic_cast<wxListCtrl*>(FindControl(&dialog, questid::kAdvancedList));
                                 ASSERT_NE(rows, nullptr);
                                 ASSERT_EQ(rows->GetItemCount(), 2);
                                 EXPECT_EQ(rows->GetItemText(0, 0), L"100.000000");
                             },
                             [&] { dialog.EndDialog(IDCANCEL); }});
    }

    {
        CMatchingEditDlg dialog(nullptr);
        // Just the name is set; the four rows expected in the list come from the definition's own
        // defaults.
        CMatchingQuestionData data;
        data.questionName = "Pairs";
        dialog.Model().SetQuestion(data);
        ShowAndCapture(dialog, "question-matching-editor.png", [&] {
            EXPECT_EQ(dialog.GetList()->GetItemCount(), 4);
            EXPECT_EQ(dialog.GetTabs()->GetPageCount(), 3u);
        });
    }

    {
        CPairEditDlg dialog(nullptr);
        dialog.m_strQuestion = "Question One";
        dialog.m_strAnswer = "Answer One";
        ShowAndCapture(dialog, "question-pair-edit.png",
                       [&] { EXPECT_EQ(dialog.GetDlgItemText(matchid::kPairAnswer), "Answer One"); });
    }

    {
        CImagePairDlg dialog(nullptr);
        dialog.Model().m_strDragable = "PUPPY.BMP";
        dialog.Model().m_strTarget = "DOG.BMP";
        ShowAndCapture(dialog, "question-image-pair-edit.png",
                       [&] { EXPECT_FALSE(dialog.GetDlgItem(matchid::kDragableName)->IsEnabled()); });
    }

    {
        CListQuestionDlg dialog(nullptr);
        ShowAndCapture(dialog, "question-list-question.png",
                       [&] { EXPECT_EQ(dialog.GetTabs()->GetPageCount(), 4u); });
    }

    {
        CEssayOptionsDlg dialog(nullptr);
        CEssayQuestionData essay;
        // Fills the fill-in part of the essay definition and leaves its own members alone, so the
        // character limit is set separately. Passing the whole essay object matters, because the
        // model casts the reference back to the essay type.
        static_cast<CFillInQuestionData&>(essay) = FillInFixture();
        essay.charLimit = 400;
        dialog.Model().SetQuestion(essay);
        ShowAndCapture(dialog, "question-essay-options.png", [&] {
            EXPECT_EQ(dialog.GetTitle(), L"Essay Options");
            EXPECT_TRUE(FindControl(&dialog, questid::kCharLimit)->IsShown());
        });
    }

    {
        CFillInOptionsDlg dialog(nullptr);
        dialog.Model().SetQuestion(FillInFixture());
        ShowAndCapture(dialog, "question-fill-in-options.png", [&] {
            EXPECT_EQ(dialog.GetTitle(), L"Fill in the Blank Options");
            EXPECT_EQ(dialog.GetList()->GetItemCount(), 3);
            EXPECT_EQ(dialog.GetList()->GetItemText(2, 0), L"LUTETIA/PARIS");
            EXPECT_EQ(dialog.GetList()->GetItemText(0, 2), L"Default Incorrect Answer");
            // The essay and fill-in dialogs share this control: it exists here as well, but is
            // shown just for essays.
            EXPECT_FALSE(FindControl(&dialog, questid::kCharLimit)->IsShown());
        });
    }
}

// The edition flag reaches the editors only through the hooks the ui library installs.
TEST(QuestionDialogs, InstalledEditorsTakeBackOnlyWhatWasConfirmed)
{
    platform::ScopedMessageRecorder messages;
    // Emptying the hooks first makes the assertions below prove that InstallQuestionEditors set
    // them.
    SetChoiceQuestionEditor({});
    SetTypedQuestionEditor({});
    SetMatchingQuestionEditor({});
    int deleteQuestion = 0;
    InstallQuestionEditors();
    ASSERT_TRUE(GetChoiceQuestionEditor());
    ASSERT_TRUE(GetTypedQuestionEditor());
    ASSERT_TRUE(GetMatchingQuestionEditor());

    // OK after an edit: the definition takes the new columns and text.
    int step = 0;
    wxTimer author;
    author.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (auto* dialog = FindShownDialog<CMultipleChoiceDlg>()) {
            // The timer keeps firing while the dialog is up, so the counter makes sure that the
            // edit and the button press happen once.
            if (step++ == 0) {
                dialog->Model().m_list.SetCell(1, 0, "Bonn");
                if (auto* columns = dynamic_cast<wxChoice*>(dialog->GetDlgItem(choiceid::kColumns)))
                    columns->SetSelection(1);
                PressButton(dialog, IDOK);
            }
        }
    });
    author.Start(50);
    CChoiceQuestionData choice = ChoiceFixture();
    // Blocks until the timer has pressed OK. The advanced rows were not touched and must come back
    // with their count of 2.
    EXPECT_EQ(GetChoiceQuestionEditor()(choice, 1, nullptr, &deleteQuestion), IDOK);
    EXPECT_EQ(choice.answers[1].answerText, "Bonn");
    EXPECT_EQ(choice.columns, 2);
    EXPECT_EQ(choice.advancedCount, 2);
    EXPECT_EQ(deleteQuestion, 0);

    // Cancel leaves the matching question as it was; a confirmed "Delete" asks for its deletion.
    step = 0;
    wxTimer canceller;
    canceller.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (auto* dialog = FindShownDialog<CMatchingEditDlg>()) {
            if (step++ == 0) {
                // Changes the dialog's working copy; the caller's definition must still have four
                // pairs afterwards.
                dialog->Model().m_data.pairCount = 1;
                PressButton(dialog, matchid::kDeleteQuestion);
            }
        }
    });
    author.Stop();
    canceller.Start(50);
    CMatchingQuestionData matching;
    // Queued beforehand, because the confirmation comes up while the editor is still running and
    // takes its answer from the recorder.
    messages.QueueAnswer(IDOK);
    // A confirmed deletion also returns IDCANCEL, so a caller has to look at the flag as well to
    // tell it from a plain cancel.
    EXPECT_EQ(GetMatchingQuestionEditor()(matching, nullptr, kMaxMatchingPairs, &deleteQuestion), IDCANCEL);
    EXPECT_EQ(matching.pairCount, 4);
    EXPECT_EQ(deleteQuestion, 1);

    // The fill-in options: Cancel changes nothing.
    step = 0;
    canceller.Stop();
    wxTimer typed;
    typed.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (auto* dialog = FindShownDialog<CTypedOptionsDlg>()) {
            if (step++ == 0) {
                // OK would read the points from this cell, so a leaking Cancel would show up as 99
                // in place of 2.
                dialog->Model().m_list.SetCell(1, 1, "99");
                PressButton(dialog, IDCANCEL);
            }
        }
    });
    typed.Start(50);
    CFillInQuestionData fillIn = FillInFixture();
    EXPECT_EQ(GetTypedQuestionEditor()(fillIn, false, nullptr, &deleteQuestion), IDCANCEL);
    typed.Stop();
    EXPECT_EQ(fillIn.answers[1].points, 2);
    // The flag was still 1 from the matching question, so 0 here shows that the editor resets it.
    EXPECT_EQ(deleteQuestion, 0);

    // The hooks are shared by the whole process and are emptied so that later tests do not inherit
    // them.
    SetChoiceQuestionEditor({});
    SetTypedQuestionEditor({});
    SetMatchingQuestionEditor({});
}
