/*
 * Checks how message-box styles become wx dialogs and how the button that closes one turns back
 * into a Windows result. The layout tests feed tables of cases to LayoutForStyle and
 * ResultForDialog and open no window. The other tests put a real dialog on the screen, where Show
 * blocks until it is answered. A timer started beforehand therefore plays the user from inside the
 * dialog's own event loop and keeps what it saw for the checks made after Show returns.
 */
#include "platform/ui/MessageDialogSink.h"
#include "platform/ui/WxModalDialogs.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include "platform/ModalDialogs.h"

using namespace platform;

TEST(MessageDialogLayout, EveryStyleGetsItsButtonsAndIcon)
{
    struct Case {
        UINT style;
        long buttons;
        long icon;
    };
    const Case cases[] = {
        {MB_OK, wxOK, 0},
        {MB_OK | MB_ICONHAND, wxOK, wxICON_ERROR},
        {MB_OKCANCEL | MB_ICONQUESTION, wxOK | wxCANCEL, wxICON_QUESTION},
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION, wxYES_NO | wxCANCEL, wxICON_WARNING},
        {MB_YESNO | MB_ICONASTERISK, wxYES_NO, wxICON_INFORMATION},
        {MB_ABORTRETRYIGNORE, wxYES_NO | wxCANCEL, 0},
        {MB_RETRYCANCEL, wxOK | wxCANCEL, 0},
    };
    for (const Case& c : cases) {
        DialogLayout layout = LayoutForStyle(c.style);
        // The masks drop the centring and default-button bits, which LayoutForStyle puts into the
        // same value.
        EXPECT_EQ(layout.style & (wxOK | wxCANCEL | wxYES_NO), c.buttons) << c.style;
        EXPECT_EQ(layout.style & wxICON_MASK, c.icon) << c.style;
    }
    EXPECT_STREQ(LayoutForStyle(MB_ABORTRETRYIGNORE).yesLabel, "&Abort");
    EXPECT_STREQ(LayoutForStyle(MB_RETRYCANCEL).okLabel, "&Retry");
    EXPECT_TRUE(LayoutForStyle(MB_YESNO | MB_DEFBUTTON2).style & wxNO_DEFAULT);
}

TEST(MessageDialogLayout, ButtonsAnswerWithTheWindowsResults)
{
    struct Case {
        UINT style;
        int wxId;
        int result;
    };
    // Yes, No and Cancel stand in for Abort, Retry and Ignore, so the same wx id must give
    // different results by style: wxID_NO is IDNO in a Yes-No box but IDRETRY in an
    // Abort-Retry-Ignore box.
    const Case cases[] = {
        {MB_OK, wxID_OK, IDOK},
        {MB_OK, wxID_CANCEL, IDOK},
        {MB_OKCANCEL, wxID_CANCEL, IDCANCEL},
        {MB_YESNO, wxID_YES, IDYES},
        {MB_YESNO, wxID_NO, IDNO},
        {MB_YESNOCANCEL, wxID_CANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE, wxID_YES, IDABORT},
        {MB_ABORTRETRYIGNORE, wxID_NO, IDRETRY},
        {MB_ABORTRETRYIGNORE, wxID_CANCEL, IDIGNORE},
        {MB_RETRYCANCEL, wxID_OK, IDRETRY},
        {MB_RETRYCANCEL, wxID_CANCEL, IDCANCEL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultForDialog(c.style, c.wxId), c.result) << c.style << " " << c.wxId;
}

namespace {

// Plays the user: ticks the check box of the open message dialog and presses a button.
class User : public wxTimer {
public:
    explicit User(int button) : m_button(button) {}
    // Runs on each tick until a modal dialog is found; a tick that comes before the dialog is open
    // changes nothing, and the next one tries again.
    void Notify() override
    {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            if (!dialog || !dialog->IsModal())
                continue;
            m_title = dialog->GetTitle().utf8_string();
            // Has to be read while the dialog is still open, because the count falls again when it
            // closes.
            m_depth = GetModalDialogDepth();
            for (wxWindow* child : dialog->GetChildren())
                Tick(child);
            // The timer repeats, so it is stopped here to keep a later tick from answering again.
            Stop();
            dialog->EndModal(m_button);
            return;
        }
    }
    std::string m_title;
    int m_depth = -1; // dialogs counted open when the user answered

private:
    void Tick(wxWindow* window)
    {
        if (auto* box = dynamic_cast<wxCheckBox*>(window)) {
            box->SetValue(true);
            // SetValue changes the box without sending an event, so the event of a real click is
            // sent by hand for handlers that listen for it.
            wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
            event.SetInt(1);
            event.SetEventObject(box);
            box->GetEventHandler()->ProcessEvent(event);
        }
        // The check box may sit inside nested panels, so the whole tree below the dialog is
        // searched.
        for (wxWindow* child : window->GetChildren())
            Tick(child);
    }
    int m_button;
};

} // namespace

TEST(MessageDialogSink, DialogShowsTheTextAndReportsTheCheckBox)
{
    // wx runs already: the program's gui tests share one start-up (WxTestEnvironment).
    ASSERT_TRUE(wxTheApp);
    {
        MessageDialogSink sink;
        User user(wxID_YES);
        user.Start(200);
        MessageBoxRequest request;
        request.text = "Caf\xe9 deleted?";
        request.caption = "Corvanta";
        request.style = MB_YESNO | MB_ICONQUESTION;
        request.checkboxText = "Do not show this message again";
        MessageBoxAnswer answer = sink.Show(request);
        EXPECT_EQ(answer.result, IDYES);
        EXPECT_TRUE(answer.checked);
        EXPECT_EQ(user.m_title, "Corvanta");
    }
}

TEST(WxModalDialogCount, ShownDialogCountsAsOpen)
{
    ASSERT_TRUE(wxTheApp);
    InstallWxModalDialogCount();
    MessageDialogSink sink;
    User user(wxID_OK);
    user.Start(200);
    MessageBoxRequest request;
    request.text = "Open";
    request.caption = "Corvanta";
    EXPECT_EQ(sink.Show(request).result, IDOK);
    EXPECT_GT(user.m_depth, 0);
    // Closing must be counted as well as opening, or the program would go on believing a dialog is
    // open.
    EXPECT_EQ(GetModalDialogDepth(), 0);
}
