// The dialog kit on the screen: the bases' tips and help, the confirmation box, the password,
// About, document information, alert, change-password, save-before-closing, link properties and
// progress dialogs, and the splash window. Each is shown once and its picture is kept in the
// build tree's screenshot folder.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/log.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/ConfirmLayout.h"
#include "app/HelpFile.h"
#include "app/KestrinApp.h"
#include "app/PasswordCheck.h"
#include "app/SplashWnd.h"
#include "app/ui/AboutDlg.h"
#include "app/ui/AppControls.h"
#include "app/ui/AppPropertySheet.h"
#include "app/ui/AttributeDlgs.h"
#include "app/ui/ConfirmDlg.h"
#include "app/ui/DocumentInfoDlg.h"
#include "app/ui/LinkStatic.h"
#include "app/ui/MainFrameWindow.h"
#include "app/ui/PasswordDialogs.h"
#include "app/ui/ShellDialogsWx.h"
#include "platform/Launcher.h"
#include "platform/MessageSink.h"
#include "platform/PopupMenu.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/ui/GraphProgressBar.h"
#include "platform/ui/WxTestEnvironment.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/ScreenCapture.h"
#include "storage/InstanceChecker.h"
#include "storage/MessageBox.h"
#include "storage/ProfileSetting.h"
#include "storage/SystemInfo.h"

// Drives the program's dialogs, controls and splash window as a user would and checks what they
// return, store, report and draw. A modal dialog blocks in DoModal, so the tests first queue a
// step with CallAfter that fills the controls, takes a picture and presses a button from inside
// the dialog's own loop. The fixture records message boxes instead of showing them, and answers
// that a test needs are queued before the step that asks. Settings that a dialog reads while it is
// made are written to the profile before it is created. One test opens no window at all and
// searches the source tree for forbidden calls.
static ::testing::Environment* const g_wxDialogs =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::RunEventsUntil;

// What the display shows in the rectangle (ScreenCaptureTest.cpp).
using corvanta::testing::ReadScreen;
// The window's client area as the display shows it, also kept as NAME.png among the screenshots.
using corvanta::testing::Shot;

namespace {

// Pixels that are neither the window's background nor close to it: something is drawn.
int DrawnPixels(const wxImage& image)
{
    // A failed capture counts as nothing drawn, so a caller that expects a minimum fails instead
    // of reading pixels that do not exist.
    if (!image.IsOk())
        return 0;
    // The top left pixel stands for the background, so a picture must not have anything drawn in
    // that corner. The differences of the three channels are added: 20 in each makes 60 and is not
    // counted, 21 in each makes 63 and is.
    const unsigned char r0 = image.GetRed(0, 0), g0 = image.GetGreen(0, 0), b0 = image.GetBlue(0, 0);
    int drawn = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (std::abs(image.GetRed(x, y) - r0) + std::abs(image.GetGreen(x, y) - g0) +
                    std::abs(image.GetBlue(x, y) - b0) > 60)
                ++drawn;
    return drawn;
}

// Sends the button's event directly to its handler, so the dialog has dealt with the press by the
// time this returns. No mouse, focus or screen position is involved.
void Click(wxWindow* dialog, int id)
{
    wxWindow* button = dialog->FindWindow(id);
    ASSERT_NE(button, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Replaces the whole content of the edit. ChangeValue sends no text event, so a handler that
// listens for typing does not run.
void Type(wxWindow* dialog, int id, const std::string& text)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id));
    ASSERT_NE(edit, nullptr);
    edit->ChangeValue(WxText(text));
}

// Gives each test a new registry, folder and message recorder, so that profile values, files and
// recorded messages do not pass from one test to the next.
class DialogKitTest : public ::testing::Test {
protected:
    // A log message must never wait for someone to close its box.
    DialogKitTest() { delete wxLog::SetActiveTarget(new wxLogStderr); }
    corvanta::testing::TemporaryRegistry m_registry;
    corvanta::testing::TemporaryFolder m_folder;
    platform::ScopedMessageRecorder m_messages;
};

// Template 346 with OK, Cancel, an edit 1020 and a label 1021.
class SampleDialog : public CAppDialog {
public:
    // The template number is part of each control's help id and tip name: 346 * 10000 + 1020 gives
    // 3461020.
    SampleDialog() : CAppDialog(346, nullptr) {}
    // The starting value shows whether a dialog wrote its edit back: after Cancel it must still be
    // "first".
    std::string m_strName = "first";

protected:
    void CreateControls() override
    {
        SetTitle(L"Sample");
        SetTemplateSize(180, 60);
        auto t = Template();
        t.Text(1021, "Name:", 7, 9, 30, 8);
        t.Edit(1020, 40, 7, 130, 12);
        t.Button(IDOK, "OK", 66, 40, 50, 14);
        t.Button(IDCANCEL, "Cancel", 120, 40, 50, 14);
    }
    void DoDataExchange(CDataExchange& dx) override
    {
        CAppDialog::DoDataExchange(dx);
        // The same call works in both directions: it fills the edit when the dialog opens and
        // reads it back on OK.
        DDX_Text(dx, 1020, m_strName);
    }
};

class SamplePage : public CAppPropertyPage {
public:
    // The page has its own number for tips, so control 2401 is looked up as 4652401.
    SamplePage() : CAppPropertyPage(465, std::string("Sample Page")) {}
    int m_nValue = 7;
    // Counts how often the sheet asked the page to give up its values.
    int killed = 0;

protected:
    void CreateControls() override
    {
        SetTemplateSize(200, 80);
        auto t = Template();
        t.Text(2401, "Value:", 7, 9, 40, 8);
        t.Edit(2402, 50, 7, 60, 12);
    }
    void DoDataExchange(CDataExchange& dx) override
    {
        CAppPropertyPage::DoDataExchange(dx);
        // The member is an int, so a text that is no number is refused with a message and the
        // member keeps its value.
        DDX_Text(dx, 2402, m_nValue);
    }
    BOOL OnKillActive() override
    {
        // Counted before the base class decides, so a refusal counts as well.
        ++killed;
        return CAppPropertyPage::OnKillActive();
    }
};

} // namespace

TEST_F(DialogKitTest, DialogTipsComeFromTheProfileAndHelpOpensAtTheContextId)
{
    // Must be written before the dialog is created, because the setting is not looked at again for
    // an open dialog.
    WriteProfileInt("View", "ToolTips", 1);
    // OK has the id 1 and is looked up by that alone, without the template number, while the edit
    // below is looked up as 3461020.
    WriteProfileString("ToolTips", "English-1", "Keeps the name");
    // Longer than a tip may be: of the 90 letters, 79 are shown.
    WriteProfileString("ToolTips", "English-3461020", std::string(90, 'n'));
    WriteProfileString("ToolTips", "English-3461021", "never shown: labels get no tool");
    SampleDialog dialog;
    ASSERT_TRUE(dialog.CreateDialogWindow());
    EXPECT_EQ(dialog.GetDlgItem(IDOK)->GetToolTipText(), L"Keeps the name");
    EXPECT_EQ(dialog.GetDlgItem(1020)->GetToolTipText(), wxString(79, L'n'));
    EXPECT_EQ(dialog.GetDlgItem(1021)->GetToolTipText(), L"");
    // Cancel has no entry in the profile, so it gets no tip.
    EXPECT_EQ(dialog.GetDlgItem(IDCANCEL)->GetToolTipText(), L"");
    // The data exchange filled the edit; every control, labels too, has its help pair.
    EXPECT_EQ(dialog.GetDlgItemText(1020), "first");
    EXPECT_EQ(dialog.GetHelpIdTable().Count(), 4u);
    EXPECT_EQ(dialog.GetHelpContext(1020), 3461020u);
    EXPECT_EQ(dialog.GetHelpContext(1021), 3461021u);

    const std::string help = m_folder.Path() + "/help.html";
    // The temporary stream is closed at the end of this statement, so the file is on disk before
    // the help is asked for.
    std::ofstream(help) << "<html></html>";
    // The path is global; the earlier one is kept for the end of the test.
    const std::string previous = SetHelpFilePath(help);
    {
        platform::ScopedLauncherRecorder launcher;
        EXPECT_TRUE(dialog.OnHelpInfo(1020));
        ASSERT_EQ(launcher.Requests().size(), 1u);
        // The anchor is the control's help id, 346 * 10000 + 1020.
        EXPECT_EQ(launcher.Requests()[0].target, "file://" + help + "#context-3461020");
        // A right-click on a control asks for its help; one on the dialog itself does not.
        dialog.OnContextMenuAt(dialog.GetDlgItem(IDOK));
        // This call must add no request, which is why the count below is 2 and not 3.
        dialog.OnContextMenuAt(&dialog);
        ASSERT_EQ(launcher.Requests().size(), 2u);
        // OK is control 1, so its id is 3460000 + 1.
        EXPECT_EQ(launcher.Requests()[1].target, "file://" + help + "#context-3460001");
    }
    // Without the help file a right-click shows nothing; F1, a request for help, says it is missing.
    SetHelpFilePath(m_folder.Path() + "/missing.html");
    m_messages.Clear();
    dialog.OnContextMenuAt(dialog.GetDlgItem(IDOK));
    EXPECT_EQ(m_messages.Count(), 0u);
    // The same missing file that was passed over in silence above now gives exactly one message.
    dialog.OnHelpInfo(1020);
    EXPECT_EQ(m_messages.Count(), 1u);
    m_messages.Clear();
    SetHelpFilePath(previous);

    dialog.Show();
    Shot(&dialog, "dialog-base");
    dialog.Hide();

    // Tips off: the setting is taken when a dialog is made.
    WriteProfileInt("View", "ToolTips", 0);
    // A second dialog is needed, since the first one has already taken its tips.
    SampleDialog quiet;
    ASSERT_TRUE(quiet.CreateDialogWindow());
    EXPECT_EQ(quiet.GetDlgItem(IDOK)->GetToolTipText(), L"");
}

TEST_F(DialogKitTest, OkReadsTheControlsAndEscCancels)
{
    SampleDialog dialog;
    // Queued before DoModal, which does not return until the dialog is closed; the dialog's loop
    // then runs the step.
    dialog.CallAfter([&] {
        Type(&dialog, 1020, "second");
        Click(&dialog, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strName, "second");

    SampleDialog other;
    other.CallAfter([&] {
        Type(&other, 1020, "third");
        // wxWidgets offers a key to the dialog as a character hook event before the focused
        // control sees it, so Esc is sent in that form.
        wxKeyEvent esc(wxEVT_CHAR_HOOK);
        esc.m_keyCode = WXK_ESCAPE;
        esc.SetEventObject(&other);
        other.GetEventHandler()->ProcessEvent(esc);
    });
    EXPECT_EQ(other.DoModal(), IDCANCEL);
    // The edit held "third" when Esc came, but Cancel does not read the controls.
    EXPECT_EQ(other.m_strName, "first");
}

// The toolkit cuts an entry's text to its length limit: a stored name or password longer than
// its field allows shows whole and OK refuses it, where a shorter one took its place unseen.
// A value that grows long after the dialog opened, as a chosen file may, is put in by a later
// exchange while the limit of the first one is in place.
TEST_F(DialogKitTest, ValuesLongerThanTheirFieldsLimitShowWholeAndAreRefused)
{
    CBookAttributes book;
    // One letter over the limit of 40, the smallest value that must be refused.
    book.m_strBookName = std::string(41, 'b');
    CBookAttributesDlg bookDialog(nullptr, book);
    CPageAttributes page;
    // Far over the limit of 128, while the chapter name below is 129, just one too many.
    page.m_strPageName = std::string(300, 'p');
    page.m_strChapterName = "Chapter";
    CPageAttributesDlg pageDialog(nullptr, page);
    CPageAttributes chapter;
    chapter.m_strPageName = "Page";
    chapter.m_strChapterName = std::string(129, 'c');
    // Lets the chapter name be edited in this dialog, as it is the field under test here.
    chapter.m_bChapterNameEditable = 1;
    CPageAttributesDlg chapterDialog(nullptr, chapter);
    CChangePasswordDlg change;
    change.m_strExpected = std::string(33, 'k');
    // The current password matches the expected one, so only its 33 letters, one over the limit of
    // 32, can be the reason for the refusal.
    change.m_strCurrent = change.m_strExpected;
    CBookAttributes grows;
    grows.m_strBookName = "Book";
    CBookAttributesDlg growsDialog(nullptr, grows);
    // One dialog with a field that is too long. The value points at the data the dialog was made
    // from, so that data must outlive the dialog and a change to it reaches the controls with the
    // next exchange.
    struct Case {
        CAppDialog* dialog;
        int control;
        std::string* value;
        const char* message;
        std::string later = {}; // the value given after opening, with an exchange towards the controls
    };
    const Case cases[] = {{&bookDialog, 1087, &book.m_strBookName, "Enter no more than 40 characters."},
                          {&pageDialog, CPageAttributesDlg::IDC_PAGE_NAME, &page.m_strPageName,
                           "Enter no more than 128 characters."},
                          {&chapterDialog, CPageAttributesDlg::IDC_CHAPTER_NAME, &chapter.m_strChapterName,
                           "Enter no more than 128 characters."},
                          {&change, CChangePasswordDlg::kCurrentEdit, &change.m_strCurrent,
                           "Enter no more than 32 characters."},
                          {&growsDialog, 1087, &grows.m_strBookName, "Enter no more than 40 characters.",
                           std::string(45, 'g')}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        m_messages.Clear();
        // The text the field must show: the later value where there is one, otherwise the value
        // the dialog opened with.
        const std::string stored = c.later.empty() ? *c.value : c.later;
        c.dialog->CallAfter([&] {
            if (!c.later.empty()) {
                *c.value = c.later;
                // FALSE moves data towards the controls. It puts 45 letters into a field that was
                // opened with the 4 of "Book".
                c.dialog->UpdateData(FALSE);
            }
            // wxTextEntry is the base that text controls and combo boxes share, so one cast serves
            // whichever kind of field the dialog uses.
            auto* entry = dynamic_cast<wxTextEntry*>(FindControl(c.dialog, c.control));
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(BytesOf(entry->GetValue()), stored) << "shown whole";
            Click(c.dialog, IDOK);
            EXPECT_TRUE(c.dialog->IsModal()) << "OK refused";
            // Compares the whole list, so a second message would fail as well as a wrong one.
            EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{c.message});
            EXPECT_EQ(BytesOf(entry->GetValue()), stored) << "nothing cut away";
            // Pressed only while the dialog is still modal; without it DoModal would wait for ever
            // after a refusal.
            if (c.dialog->IsModal())
                Click(c.dialog, IDCANCEL);
        });
        EXPECT_EQ(c.dialog->DoModal(), IDCANCEL);
        // Neither the refused OK nor Cancel may have changed the data behind the dialog.
        EXPECT_EQ(*c.value, stored);
    }

    // Typed past the limit, a value is taken whole too, and refused: the field never stops the
    // letters, which in a password field the learner could not see go missing.
    CBookAttributes typed;
    typed.m_strBookName = "Book";
    CBookAttributesDlg typedDialog(nullptr, typed);
    typedDialog.CallAfter([&] {
        auto* entry = dynamic_cast<wxTextEntry*>(FindControl(&typedDialog, 1087));
        ASSERT_NE(entry, nullptr);
        m_messages.Clear();
        // "Book" and 36 letters make 40, exactly the limit; the "y" that follows is the 41st.
        entry->AppendText(wxString(36, L'x'));
        entry->AppendText(L"y");
        EXPECT_EQ(BytesOf(entry->GetValue()), "Book" + std::string(36, 'x') + "y");
        Click(&typedDialog, IDOK);
        EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"Enter no more than 40 characters."});
        // Removes the character at position 40, the "y". The 40 that remain are accepted, which
        // shows that the limit itself is allowed.
        entry->Remove(40, 41);
        Click(&typedDialog, IDOK);
    });
    EXPECT_EQ(typedDialog.DoModal(), IDOK);
    EXPECT_EQ(typed.m_strBookName, "Book" + std::string(36, 'x'));
}

// A field's limit is checked, with its message, where its value is taken; it is never put on
// the toolkit's entry, which would cut what is typed, pasted or put there. Only the typed-answer
// box of a question, which keeps the author's character limit as the classic edit control does,
// limits its entry; a limit may be lifted (0) anywhere.
TEST(DialogFields, NoDialogFieldIsLimitedByTheToolkit)
{
    // The source folder comes in as a macro when the test is built, so the test needs the source
    // tree on the machine where it runs.
    const std::filesystem::path root = CORVANTA_SOURCE_DIR;
    const std::filesystem::path answerBox = root / "src/platform/ui";
    std::vector<std::string> sites;
    for (const char* folder : {"src", "tools"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            const std::string name = entry.path().filename().string();
            // Passes over folders, files that are not C++ source, the files of the typed-answer
            // box, and this file, which contains the searched words as strings.
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h") ||
                (entry.path().parent_path() == answerBox && name.rfind("WxTextEntry", 0) == 0) ||
                name == "DialogKitTest.cpp")
                continue;
            // The whole file is read in binary so that the number of bytes agrees with the file's
            // size.
            std::string text(entry.file_size(), '\0');
            std::ifstream(entry.path(), std::ios::binary).read(text.data(), std::streamsize(text.size()));
            // A quick look at the whole text first: only a file with one of these fragments is
            // split into lines. "ax_length" is part of "set_max_length", and "MaxLength(" is part
            // of "SetMaxLength(".
            if (text.find("ax_length") == std::string::npos && text.find("MaxLength(") == std::string::npos)
                continue;
            std::istringstream lines(text);
            std::string line;
            for (int number = 1; std::getline(lines, line); ++number) {
                for (const char* call : {"SetMaxLength(", "set_max_length"}) {
                    const size_t at = line.find(call);
                    // "SetMaxLength(0)" is 15 characters long, so the comparison covers the call
                    // up to its closing bracket. SetMaxLength(0) passes, SetMaxLength(40) is
                    // listed, and set_max_length is listed with whatever argument it has.
                    if (at != std::string::npos && line.compare(at, 15, "SetMaxLength(0)") != 0)
                        sites.push_back(entry.path().lexically_relative(root).string() + ":" + std::to_string(number));
                }
            }
        }
    }
    // Comparing with an empty list makes a failure print each place as file:line.
    EXPECT_EQ(sites, std::vector<std::string>{});
}

TEST_F(DialogKitTest, ConfirmationKeepsOnlyAnAgreementWithTheTick)
{
    // The sink is global. The one in use now is kept and put back after the boxes have been shown
    // for real.
    platform::MessageSink* previous = &platform::GetMessageSink();
    InstallConfirmDialogSink();
    // Queues the reply to the next box, so it must be called before MLConfirmBox. The inner step
    // copies its arguments because it runs after this call has returned.
    auto answer = [&](int button, bool tick, const std::string& shot) {
        wxTheApp->CallAfter([=] {
            wxDialog* shown = nullptr;
            for (wxWindow* w : wxTopLevelWindows)
                if (auto* b = dynamic_cast<CConfirmDlg*>(w); b && b->IsModal())
                    shown = b;
            ASSERT_NE(shown, nullptr);
            if (!shot.empty())
                Shot(shown, shot);
            // A box without a key has no check box 644; the tick is then left out.
            if (auto* check = dynamic_cast<wxCheckBox*>(shown->FindWindow(644)))
                check->SetValue(tick);
            Click(shown, button);
        });
    };
    // Ticked and closed with Cancel: the box shows again.
    answer(IDCANCEL, true, "confirm-okcancel");
    EXPECT_EQ(MLConfirmBox(1, "Delete the page?\nIt cannot be brought back.", MB_OKCANCEL, "TOCPageDelete"), IDCANCEL);
    // The default of -1 tells a stored 0 from a value that was never written: Cancel writes 0 even
    // though the box was ticked.
    EXPECT_EQ(GetProfileInt("Confirmations", "TOCPageDelete", -1), 0);
    answer(IDOK, true, "");
    EXPECT_EQ(MLConfirmBox(1, "Delete the page?", MB_OKCANCEL, "TOCPageDelete"), IDOK);
    // Only OK together with the tick stores 1.
    EXPECT_EQ(GetProfileInt("Confirmations", "TOCPageDelete", -1), 1);
    // From now on it answers OK by itself, without a box.
    EXPECT_EQ(MLConfirmBox(1, "Delete the page?", MB_OKCANCEL, "TOCPageDelete"), IDOK);

    // A different key from the one above, so the agreement stored there does not answer this box.
    answer(IDNO, false, "confirm-yesnocancel");
    EXPECT_EQ(MLConfirmBox(1, "Paste on every page?", MB_YESNOCANCEL | MB_ICONQUESTION, "ConfirmGlobalPaste"), IDNO);
    // Without a key the box has no check box and keeps nothing.
    answer(IDYES, true, "confirm-nokey");
    EXPECT_EQ(MLConfirmBox(1, "Sure?", MB_YESNO, ""), IDYES);
    // Put back before the rest of the test, which uses the dialog class directly.
    platform::SetMessageSink(previous);

    // The box on its own reads and keeps the answer itself.
    WriteProfileInt("Confirmations", "HTMLPAGE", 1);
    // The stored 1 answers with the agreeing button of the box: Yes here, where the box with OK
    // and Cancel above gave OK.
    CConfirmDlg stored(nullptr, "Corvanta", "Write the page?", MB_YESNOCANCEL, "HTMLPAGE");
    EXPECT_EQ(stored.DoModal(), IDYES);

    // The text shows as it is given: the "&" of a file name marks no key.
    const std::string named = "Destination file \n/tmp/Q&A.wav\n cannot be created.";
    CConfirmDlg box(nullptr, "Corvanta", named, MB_YESNO, "");
    // Makes the controls without running the box, so the label can be read with no step queued.
    box.CreateBox();
    auto* text = dynamic_cast<wxStaticText*>(box.FindWindow(kConfirmTextId));
    ASSERT_NE(text, nullptr);
    // GetLabelText leaves out key markers. A label set without care for the "&" would come back as
    // "QA.wav", so equality shows that the character was kept as text.
    EXPECT_EQ(BytesOf(text->GetLabelText()), named);
}

TEST_F(DialogKitTest, PasswordBoxRefusesAWrongPasswordAndAcceptsTheRightOne)
{
    CEnterPasswordDlg dialog;
    dialog.m_bByCrc = 1;
    // With m_bByCrc set, the dialog compares check values and is not given the password itself.
    dialog.m_nExpectedCrc = PasswordCheckValue("Secret");
    m_messages.QueueAnswer(IDOK); // "incorrect": try again
    dialog.CallAfter([&] {
        // Differs from the password only in the case of its first letter, which must be enough to
        // refuse it.
        Type(&dialog, CEnterPasswordDlg::kPasswordEdit, "secret");
        Shot(&dialog, "enter-password");
        Click(&dialog, IDOK);
        EXPECT_TRUE(dialog.IsModal());
        // A refusal leaves the typed text in place.
        EXPECT_EQ(dialog.GetDlgItemText(CEnterPasswordDlg::kPasswordEdit), "secret");
        Type(&dialog, CEnterPasswordDlg::kPasswordEdit, "Secret");
        Click(&dialog, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_bMatched, 1);
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text, "incorrect");
    // The box has OK and Cancel because its answer decides what follows: OK goes back to the
    // dialog, Cancel closes it.
    EXPECT_EQ(m_messages.Last().style, static_cast<UINT>(MB_OKCANCEL | MB_ICONINFORMATION));

    // Cancel in the message gives up; by text, case counts.
    CEnterPasswordDlg book;
    // m_bByCrc is left alone here, so this dialog compares the text itself.
    book.m_strExpected = "Book";
    m_messages.QueueAnswer(IDCANCEL);
    book.CallAfter([&] {
        Type(&book, CEnterPasswordDlg::kPasswordEdit, "book");
        Click(&book, IDOK);
    });
    EXPECT_EQ(book.DoModal(), IDCANCEL);
    EXPECT_EQ(book.m_bMatched, 0);
    // Nothing typed ever reaches a message.
    for (const std::string& text : m_messages.Texts()) {
        // "ecret" is found in both "secret" and "Secret", so one search covers both attempts.
        EXPECT_EQ(text.find("ecret"), std::string::npos);
        EXPECT_EQ(text.find("book"), std::string::npos);
    }
}

// A letter a password cannot hold is refused, not read as "?": ΩΩΩΩ never opens a course whose
// password is "????", nor becomes a new password.
TEST_F(DialogKitTest, PasswordBoxesRefuseLettersTheyCannotKeep)
{
    const std::string refused = "Use only letters of Western European languages here.";
    // Takes UTF-8, so that a test can enter letters that do not fit the program's single-byte
    // text.
    auto typeLetters = [](wxWindow* dialog, int id, const char* utf8) {
        dynamic_cast<wxTextCtrl*>(dialog->FindWindow(id))->ChangeValue(platform::WxFromUtf8(utf8));
    };
    CEnterPasswordDlg enter;
    enter.m_strExpected = "????";
    enter.CallAfter([&] {
        // Four times the two bytes of a Greek capital omega. If each were turned into "?", the
        // text would equal the expected password.
        typeLetters(&enter, CEnterPasswordDlg::kPasswordEdit, "\xCE\xA9\xCE\xA9\xCE\xA9\xCE\xA9");
        Click(&enter, IDOK);
        EXPECT_TRUE(enter.IsModal());
        Click(&enter, IDCANCEL);
    });
    EXPECT_EQ(enter.DoModal(), IDCANCEL);
    EXPECT_EQ(enter.m_bMatched, 0);
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{refused});

    m_messages.Clear();
    CChangePasswordDlg change;
    change.m_strExpected = "Old";
    change.CallAfter([&] {
        Type(&change, CChangePasswordDlg::kCurrentEdit, "Old");
        typeLetters(&change, CChangePasswordDlg::kNewEdit, "\xD0\x96\xD0\x96");
        typeLetters(&change, CChangePasswordDlg::kConfirmEdit, "\xCE\xA9\xCE\xA9");
        Click(&change, IDOK);
        EXPECT_TRUE(change.IsModal());
        // The program's own letters are kept as they were.
        typeLetters(&change, CChangePasswordDlg::kNewEdit, "se\xC3\xB1or");
        typeLetters(&change, CChangePasswordDlg::kConfirmEdit, "se\xC3\xB1or");
        Click(&change, IDOK);
    });
    EXPECT_EQ(change.DoModal(), IDOK);
    // One message in all: the first OK was refused, and the second one, with the Spanish letter,
    // raised none.
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{refused});
    // The two UTF-8 bytes C3 B1 are one letter and are kept as the single byte F1.
    EXPECT_EQ(change.m_strNewPassword, "se\xF1or");
}

TEST_F(DialogKitTest, ChangePasswordAndSaveBeforeClosing)
{
    CChangePasswordDlg change;
    change.m_bByCrc = 1;
    // The current password is known only by its check value, so "old" is refused and "Old"
    // accepted.
    change.m_nPasswordCrc = PasswordCheckValue("Old");
    change.CallAfter([&] {
        Shot(&change, "change-password");
        Type(&change, CChangePasswordDlg::kCurrentEdit, "old");
        Click(&change, IDOK);
        Type(&change, CChangePasswordDlg::kCurrentEdit, "Old");
        Type(&change, CChangePasswordDlg::kNewEdit, "New");
        // The old password is right by now, so the press of OK gets as far as comparing the new
        // one with its confirmation.
        Type(&change, CChangePasswordDlg::kConfirmEdit, "Nwe");
        Click(&change, IDOK);
        Type(&change, CChangePasswordDlg::kConfirmEdit, "New");
        Click(&change, IDOK);
    });
    EXPECT_EQ(change.DoModal(), IDOK);
    EXPECT_EQ(m_messages.Texts(), (std::vector<std::string>{"Old Password is incorrect.",
                                                            "New password is different from confirmation password."}));
    EXPECT_EQ(change.m_strNewPassword, "New");
    // The same field that held the check value of the old password holds that of the new one after
    // OK.
    EXPECT_EQ(change.m_nPasswordCrc, PasswordCheckValue("New"));

    CSaveBeforeCloseDlg save;
    save.CallAfter([&] {
        Shot(&save, "save-before-closing");
        dynamic_cast<wxCheckBox*>(save.FindWindow(CSaveBeforeCloseDlg::kCompress))->SetValue(true);
        // No is an answer to the question and not a way to cancel, so DoModal still returns IDOK
        // and the choice is read from m_bNo.
        Click(&save, IDNO);
    });
    EXPECT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.m_bNo, 1);
    EXPECT_EQ(save.m_bCompress, 1);
    // This box was not ticked, so only the compress flag may be set.
    EXPECT_EQ(save.m_bPrepareScoring, 0);
}

TEST_F(DialogKitTest, AboutBoxDocumentInformationAndAlert)
{
    CAboutDlg about;
    about.CallAfter([&] {
        EXPECT_EQ(about.GetDlgItemText(CAboutDlg::kProduct), "Corvanta 8");
        EXPECT_EQ(about.GetDlgItemText(CAboutDlg::kSystemVersion), GetWindowsVersionText());
        EXPECT_EQ(about.GetWebLink()->GetURL(), kMakerWebAddress);
        EXPECT_FALSE(about.FindWindow(963)->IsShown());
        const wxImage shot = Shot(&about, "about");
        // A lower bound that a blank picture cannot reach, with room for differences between
        // fonts.
        EXPECT_GT(DrawnPixels(shot), 500);
        Click(&about, IDOK);
    });
    EXPECT_EQ(about.DoModal(), IDOK);

    CViewDocumentInfo info;
    // Only one of the seven texts is empty, and the manager field below must be the one that shows
    // it.
    info.SetTexts({"Safety", "Forklifts", "A. Author", "", "Hallowmere", "Training", "Line one\nLine two"});
    info.CallAfter([&] {
        EXPECT_EQ(info.GetDlgItemText(CViewDocumentInfo::kTitle), "Safety");
        EXPECT_EQ(info.GetDlgItemText(CViewDocumentInfo::kManager), "");
        EXPECT_EQ(info.GetDlgItemText(CViewDocumentInfo::kComments), "Line one\nLine two");
        // The dialog only shows its texts, so the field must refuse typing.
        EXPECT_FALSE(dynamic_cast<wxTextCtrl*>(info.FindWindow(CViewDocumentInfo::kTitle))->IsEditable());
        Shot(&info, "document-information");
        Click(&info, IDOK);
    });
    EXPECT_EQ(info.DoModal(), IDOK);

    CAlertDlg alert;
    alert.CallAfter([&] {
        Shot(&alert, "alert");
        Click(&alert, IDOK);
    });
    EXPECT_EQ(alert.DoModal(), IDOK);
}

TEST_F(DialogKitTest, PropertySheetPagesHaveTheirOwnTipsAndReadBackOnOk)
{
    WriteProfileInt("View", "ToolTips", 1);
    // 465 * 10000 + 2401. On a page a label does get its tip, unlike the label of the dialog
    // tested earlier.
    WriteProfileString("ToolTips", "English-4652401", "A label's tip");
    WriteProfileString("ToolTips", "English-1", "shared dialog tip");
    SamplePage page;
    CAppPropertySheet sheet(std::string("Sample Sheet"), nullptr);
    sheet.AddPage(&page);
    sheet.CallAfter([&] {
        EXPECT_EQ(page.GetDlgItem(2401)->GetToolTipText(), L"A label's tip");
        // The edit has no entry of its own, and the tip stored for id 1 must not be used for it.
        EXPECT_EQ(page.GetDlgItem(2402)->GetToolTipText(), L"");
        EXPECT_EQ(page.GetDlgItem(2402)->GetLabel(), L"");
        EXPECT_EQ(dynamic_cast<wxTextCtrl*>(page.GetDlgItem(2402))->GetValue(), L"7");
        Shot(&sheet, "property-sheet");
        // The edit belongs to the page's own window, so the search starts there; the OK button
        // below belongs to the sheet.
        Type(page.GetWindow(), 2402, "12");
        Click(&sheet, wxID_OK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(page.m_nValue, 12);
    // One press of OK asks the page exactly once.
    EXPECT_EQ(page.killed, 1);

    // A page that refuses its values keeps the sheet open.
    SamplePage again;
    CAppPropertySheet second(std::string("Sample Sheet"), nullptr);
    second.AddPage(&again);
    // The refused value raises a message box, so its answer has to be waiting before OK is
    // pressed.
    m_messages.QueueAnswer(IDOK);
    second.CallAfter([&] {
        Type(again.GetWindow(), 2402, "twelve");
        Click(&second, wxID_OK);
        EXPECT_TRUE(second.IsModal());
        EXPECT_EQ(m_messages.Last().text, "Please enter an integer.");
        Click(&second, wxID_CANCEL);
    });
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    // The refused text did not reach the member, and Cancel left it alone.
    EXPECT_EQ(again.m_nValue, 7);
}

TEST_F(DialogKitTest, LinkOpensItsOwnAddressAndShowsItsProperties)
{
    wxDialog host(nullptr, wxID_ANY, L"Link");
    // The control belongs to its parent window, which deletes it; the test must not.
    auto* link = new CLinkStatic(&host, 916, "Visit us", wxPoint(10, 10), wxSize(120, 20));
    link->SetURL("www.hallowmere.example");
    platform::ScopedLauncherRecorder launcher;
    link->OnOpen();
    ASSERT_EQ(launcher.Requests().size(), 1u);
    EXPECT_EQ(launcher.Requests()[0].target, "http://www.hallowmere.example");
    EXPECT_EQ(link->GetState(), kLinkVisited);
    link->StartHover();
    EXPECT_EQ(link->GetState(), kLinkHover);
    link->StopHover();
    // The state after hovering is the one from before it: a link that was opened stays visited.
    EXPECT_EQ(link->GetState(), kLinkVisited);
    // A failure is reported and opens nothing else.
    link->SetURL("javascript:alert(1)");
    link->OnOpen();
    // The count is still 1 from the first opening, so the refused address never reached the
    // launcher.
    EXPECT_EQ(launcher.Requests().size(), 1u);
    EXPECT_EQ(m_messages.Count(), 1u);

    link->SetURL("https://www.hallowmere.example/");
    CHLinkSheet sheet("Properties", &host);
    // Called before the sheet is shown; the Apply button is then not made, as the search for it
    // below confirms.
    sheet.RemoveApplyButton();
    // Gives the sheet the link whose address and text its fields are to show.
    sheet.SetLink(link);
    sheet.CallAfter([&] {
        EXPECT_EQ(dynamic_cast<wxTextCtrl*>(sheet.FindWindow(CHLinkPage::kAddressEdit))->GetValue(),
                  L"https://www.hallowmere.example/");
        EXPECT_EQ(dynamic_cast<wxTextCtrl*>(sheet.FindWindow(CHLinkPage::kTextEdit))->GetValue(), L"Visit us");
        EXPECT_EQ(sheet.FindWindow(wxID_APPLY), nullptr);
        Shot(&sheet, "link-properties");
        Click(&sheet, wxID_OK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
}

TEST_F(DialogKitTest, LinkContextMenuRunsItsCommands)
{
    wxDialog host(nullptr, wxID_ANY, L"Link");
    auto* link = new CLinkStatic(&host, 916, "Visit us", wxPoint(10, 10), wxSize(120, 20));
    link->SetURL("https://www.hallowmere.example/");
    platform::ScopedPopupMenuRecorder menus;
    // Queued before the request: the recorder stands in for the user and picks this command when
    // the menu comes up.
    menus.QueueAnswer(CLinkStatic::kCopyShortcut);
    // The menu key: no position.
    wxContextMenuEvent request(wxEVT_CONTEXT_MENU, link->GetId(), wxDefaultPosition);
    // Handled at once, so the menu has been recorded and its command carried out when the call
    // returns.
    link->GetEventHandler()->ProcessEvent(request);
    ASSERT_EQ(menus.Shown().size(), 1u);
    const std::vector<platform::PopupMenuItem>& items = menus.Shown()[0];
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].id, UINT{CLinkStatic::kOpen});
    EXPECT_EQ(items[1].text, "Copy Shor&tcut");
    EXPECT_EQ(items[2].id, UINT{CLinkStatic::kAddToFavorites});
    // The entry is listed but cannot be chosen.
    EXPECT_FALSE(items[2].enabled);
    EXPECT_EQ(items[4].id, UINT{CLinkStatic::kProperties});
    wxTextDataObject copied;
    // wxWidgets needs the clipboard open before its data can be read, and closed again so that
    // others can use it.
    ASSERT_TRUE(wxTheClipboard->Open());
    EXPECT_TRUE(wxTheClipboard->GetData(copied));
    wxTheClipboard->Close();
    EXPECT_EQ(copied.GetText(), L"https://www.hallowmere.example/");
    // Switched off, the control offers no menu.
    link->m_bContextMenu = 0;
    // The same request as before; the count of menus must stay at 1.
    link->GetEventHandler()->ProcessEvent(request);
    EXPECT_EQ(menus.Shown().size(), 1u);
}

TEST_F(DialogKitTest, ProgressBarOnTheScreenIsTheCanvasPicture)
{
    wxDialog dialog(nullptr, wxID_ANY, L"Progress");
    dialog.SetClientSize(220, 56);
    // A second control, so the dialog does not stretch its only child over itself.
    new wxStaticText(&dialog, wxID_ANY, L"Current File Progress", wxPoint(8, 36));
    auto* bar = new platform::GraphProgressBar(&dialog, 801, wxPoint(8, 10), wxSize(204, 20));
    bar->SetRange(0, 100);
    bar->SetBarColor(RGB(0, 0, 128));
    bar->SetTextColor(RGB(255, 255, 255));
    dialog.Show();
    bar->SetPos(50);
    const wxImage shot = Shot(bar, "progress-bar");
    ASSERT_TRUE(shot.IsOk());
    // At 50 of 100 the bar is filled to about the middle of its 204 pixels, near x = 102. Here x =
    // 5 lies in the filled part and has the bar colour (0, 0, 128).
    EXPECT_EQ(shot.GetBlue(5, 4), 128);
    EXPECT_EQ(shot.GetRed(5, 4), 0);
    // x = 150 lies beyond the filled part. Its red is 128, where the bar colour has none.
    EXPECT_EQ(shot.GetRed(150, 4), 128);
    Shot(&dialog, "progress-dialog");
}

TEST_F(DialogKitTest, SplashShowsWithoutACourseAndAKeyHidesIt)
{
    // Points the runtime folder at one of the test's own, so the start of the program does not
    // meet an instance that is already running on the machine.
    corvanta::testing::ScopedEnvironment runtime("XDG_RUNTIME_DIR", m_folder.MakeFolder("run"));
    // Must come before InitInstance, because the splash window is asked for while the main frame
    // is being made.
    InstallSplashView();
    // Started without a course, the frame asks for the splash window while it is made.
    ASSERT_TRUE(theApp().InitInstance({}, [] { return std::make_unique<MainFrameWindow>(); }));
    ASSERT_TRUE(CSplashWnd::c_bShowSplashWnd);
    ASSERT_NE(CSplashWnd::c_pSplashWnd, nullptr);
    wxFrame* splash = nullptr;
    // The splash is found as the shown frame that is not the main one, so the main frame has to be
    // known first.
    auto* main = static_cast<MainFrameWindow*>(theApp().GetMainWnd())->GetWxFrame();
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* frame = dynamic_cast<wxFrame*>(window); frame && frame != main && frame->IsShown())
            splash = frame;
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->GetClientSize(), wxSize(420, 260));
    const wxImage shot = Shot(splash, "splash");
    EXPECT_GT(DrawnPixels(shot), 1000);

    // A key hides it and goes no further; the next one reaches the program.
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'A';
    // TRUE means that the event was used up and is not passed on.
    EXPECT_TRUE(FilterAppEvent(theApp(), key));
    EXPECT_EQ(CSplashWnd::c_pSplashWnd, nullptr);
    // Lets the events left over from closing the splash run before the next key is tried.
    RunEventsUntil(nullptr, 100);
    EXPECT_FALSE(FilterAppEvent(theApp(), key));

    // The program object, the instance handle and the splash settings are global and outlive the
    // test, so each is shut down or reset here. The events between are run so that windows closed
    // by the exit are gone first.
    theApp().ExitInstance();
    RunEventsUntil(nullptr, 50);
    g_instanceMappingHandle.Close();
    CSplashWnd::EnableSplashScreen(FALSE);
    SetSplashViewMaker(nullptr);
}

TEST_F(DialogKitTest, EditTurnsEnterAndTabIntoTheDialogsCommand)
{
    wxDialog dialog(nullptr, wxID_ANY, L"Edit");
    auto* edit = new CAppEdit(&dialog, 895, wxPoint(5, 5), wxSize(100, 24));
    new wxStaticText(&dialog, wxID_ANY, L"label", wxPoint(5, 40));
    int ok = 0, next = 0;
    // These two counters show which command the edit asked for, OK or the one set for Tab.
    dialog.Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++ok; }, IDOK);
    dialog.Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++next; }, 2500);
    // The edit's command arrives through the event queue, so a count is read only after this has
    // run.
    auto pump = [] { RunEventsUntil(nullptr, 50); };

    // TRUE means that the edit keeps the key to itself. With no command set, Enter asks for OK.
    EXPECT_TRUE(edit->HandleKey(WXK_RETURN, false));
    pump();
    EXPECT_EQ(ok, 1);
    // Tab only asks while its switch is on, and only on a first press; the focus still moves.
    EXPECT_FALSE(edit->HandleKey(WXK_TAB, false));
    edit->m_bTabCommand = 1;
    edit->SetTabCommand(2500);
    // The second argument marks a repeat from a key held down, which must not ask again.
    EXPECT_FALSE(edit->HandleKey(WXK_TAB, true));
    pump();
    EXPECT_EQ(next, 0);
    // The command is sent, yet the result is FALSE, so the key goes on and moves the focus.
    EXPECT_FALSE(edit->HandleKey(WXK_TAB, false));
    pump();
    EXPECT_EQ(next, 1);
    // Without a command Enter goes on to the edit.
    edit->SetTabCommand(0);
    EXPECT_FALSE(edit->HandleKey(WXK_RETURN, false));
    pump();
    // Still the one from the first Enter: the last press sent nothing.
    EXPECT_EQ(ok, 1);

    LOGFONT font;
    // In a LOGFONT a negative height gives the size of the letters themselves, without the extra
    // space of the cell.
    font.lfHeight = -16;
    font.lfWeight = 700;
    font.lfFaceName = "Liberation Serif";
    // A colour of -1 means none: the font changes and the text colour stays unused.
    edit->SetFontAndColor(font, static_cast<COLORREF>(-1));
    EXPECT_EQ(edit->m_bUseTextColor, 0);
    edit->SetFontAndColor(font, RGB(200, 0, 0));
    EXPECT_EQ(edit->m_bUseTextColor, 1);
    EXPECT_EQ(edit->GetForegroundColour(), wxColour(200, 0, 0));
    LOGFONT back;
    edit->GetLogFont(back);
    EXPECT_EQ(back.lfWeight, 700);
    // Going back to the default font gives up the text colour too.
    edit->SetDefaultFont();
    EXPECT_EQ(edit->m_bUseTextColor, 0);
}

TEST_F(DialogKitTest, ListRowsAreDelimitedTexts)
{
    wxDialog dialog(nullptr, wxID_ANY, L"List");
    auto* list = new CAppListCtrl(&dialog, 857, wxPoint(0, 0), wxSize(300, 200));
    new wxStaticText(&dialog, wxID_ANY, L"label", wxPoint(5, 210));
    EXPECT_EQ(list->SetColumns("Minimum Score|Book|Page Name", '|'), 3);
    // The list has three columns, so the fourth text is dropped. The 7 is the row's data, which
    // the removal calls below give back.
    EXPECT_EQ(list->AddRow("80|Intro|Welcome|dropped", '|', 7), 0);
    // The text ends with a delimiter, so the third cell exists and is empty.
    EXPECT_EQ(list->AddRow("50|Safety|", '|', 9), 1);
    EXPECT_EQ(list->GetCellText(0, 2), "Welcome");
    EXPECT_EQ(list->GetCellText(1, 2), "");
    // A row that does not exist reads as an empty text.
    EXPECT_EQ(list->GetCellText(5, 0), "");
    std::vector<std::string> rows;
    // The delimiter for reading need not be the one the rows were added with.
    EXPECT_EQ(list->GetAllRows(rows, '\x7F'), 2);
    EXPECT_EQ(rows[0], "80\x7FIntro\x7FWelcome");
    // A text without the delimiter is no row and is answered with -1.
    EXPECT_EQ(list->SetRowText(1, 11, "no delimiter", '|', FALSE), -1);
    // The TRUE at the end also selects the row, as the next line relies on.
    EXPECT_EQ(list->SetRowText(1, 11, "60|Safety|Forklifts", '|', TRUE), 1);
    EXPECT_EQ(list->GetSelectedItemData(), 11);
    EXPECT_EQ(list->RemoveSelectedRow(), 11);
    // The selected row is gone and no other took its place, so there is nothing to remove.
    EXPECT_EQ(list->RemoveSelectedRow(), -1);
    EXPECT_EQ(list->GetItemCount(), 1);
    for (int column = 0; column < 3; ++column)
        EXPECT_GE(list->GetColumnWidth(column), 25);
    // Room for three letters and the closing zero, so "Intro" is cut to "Int" and not written past
    // the end.
    char cell[4];
    list->GetCellText(0, 1, cell, sizeof cell);
    EXPECT_STREQ(cell, "Int");
    // The remaining row is the first one added, and its data comes back.
    EXPECT_EQ(list->RemoveLastRow(), 7);

    // A static text takes its replacement from the profile, or keeps its own.
    WriteProfileString("StaticText", "English-919", "Visit us");
    // Takes its text while it is made, so the profile entry has to be written before this line.
    // The control below has no entry and keeps the text it was given.
    auto* replaced = new CAppStatic(&dialog, 919, "Visit the Hallowmere web site", wxPoint(0, 0), wxSize(100, 20));
    auto* kept = new CAppStatic(&dialog, 918, "Memory Available:", wxPoint(0, 0), wxSize(100, 20));
    EXPECT_EQ(replaced->GetLabel(), L"Visit us");
    EXPECT_EQ(kept->GetLabel(), L"Memory Available:");
}

TEST_F(DialogKitTest, ColourChooserShowsAndKeepsTheCustomColours)
{
    std::array<COLORREF, 16> custom;
    custom.fill(RGB(255, 255, 255));
    custom[2] = RGB(1, 2, 3);
    // The chooser gets a pointer to the array and writes into it, so the array must outlive it.
    CAppColorDialog chooser(RGB(0, 0, 0), 0, nullptr, &custom);
    wxColourData data = chooser.MakeColourData();
    EXPECT_EQ(ColorOf(data.GetCustomColour(2)), RGB(1, 2, 3));
    EXPECT_EQ(ColorOf(data.GetCustomColour(15)), RGB(255, 255, 255));
    // What the user defines in the chooser comes back with its answer.
    data.SetCustomColour(5, wxColour(40, 50, 60));
    data.SetColour(wxColour(7, 8, 9));
    // Takes over the data as if the user had closed the chooser with OK; the chooser itself is
    // never shown.
    chooser.TakeColourData(data);
    EXPECT_EQ(chooser.GetColor(), RGB(7, 8, 9));
    EXPECT_EQ(custom[5], RGB(40, 50, 60));
    // Colours that the user did not change come back as they were.
    EXPECT_EQ(custom[2], RGB(1, 2, 3));
}
