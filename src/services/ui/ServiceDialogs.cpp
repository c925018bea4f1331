/*
 * Lays out three dialogs in wxWidgets and ties each to the logic class that drives it. A window
 * passes its logic object and that class's IDD to LogicDialogWindow, then creates its controls in
 * BuildControls at template coordinates. Controls handed to Register are paired with the id
 * constants of the logic class, so layout and behaviour meet only through those ids.
 * InstallServiceDialogs puts a runner for each window under the same IDD.
 */
#include "services/ui/ServiceDialogs.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/stattext.h>

#include "platform/ui/GraphProgressBar.h"
#include "scoring/ui/LogicDialogWindow.h"
#include "services/AutoUpdateDlg.h"
#include "services/MailSendManager.h"
#include "services/SmtpServerNameDlg.h"

namespace {

class AutoUpdateWindow : public LogicDialogWindow {
public:
    AutoUpdateWindow(CDialogLogic& logic, wxWindow* parent) : LogicDialogWindow(logic, CAutoUpdateDlg::IDD, parent) {}

protected:
    void BuildControls() override
    {
        using D = CAutoUpdateDlg;
        // Size and positions share one unit: a control 172 wide at x 7 ends at 179, which leaves a
        // margin of 7 inside 186.
        SetTemplateSize(186, 142);
        auto t = Template();
        Register(IDOK, t.Button(IDOK, "OK", 7, 120, 19, 14));
        // The dialog is the parent and deletes its children, so the raw pointer needs no delete
        // here.
        auto* bar = new platform::GraphProgressBar(this, D::kProgress, t.Units(7, 98), t.UnitsSize(172, 13), platform::PBS_SMOOTH);
        bar->SetBarColor(RGB(128, 0, 0));
        bar->SetTextColor(RGB(255, 255, 255));
        Register(D::kProgress, bar);
        t.Button(IDCANCEL, "Cancel", 129, 120, 50, 14);
        Register(D::kCheck, t.Button(D::kCheck, "Check For Updates", 7, 7, 172, 16));
        Register(D::kInstall, t.Button(D::kInstall, "Install Update", 7, 45, 172, 16));
        t.Text(-1,
               "Updating your software is a \"read only\" process, and does not reveal anything about your "
               "computer to any other computer or party.",
               7, 67, 172, 28);
        Register(D::kProgressLabel, t.Text(D::kProgressLabel, "Progress", 41, 115, 76, 8, wxALIGN_CENTRE_HORIZONTAL));
        Register(D::kTimeLeft, t.Text(D::kTimeLeft, "Time Left", 41, 126, 76, 8, wxALIGN_CENTRE_HORIZONTAL));
        Register(D::kUrlLabel, t.Text(D::kUrlLabel, "URL", 7, 96, 172, 9, wxALIGN_CENTRE_HORIZONTAL));
        // Sits between Check (y 7) and Install (y 45) on screen, but wxWidgets tabs in creation
        // order, so moving this line changes the keyboard order.
        Register(D::kDownload, t.Button(D::kDownload, "Download Update", 7, 26, 172, 16));
    }
};

class SendProgressWindow : public LogicDialogWindow {
public:
    SendProgressWindow(CDialogLogic& logic, wxWindow* parent)
        : LogicDialogWindow(logic, CSendProgressDlg::IDD, parent)
    {
    }

protected:
    void BuildControls() override
    {
        using D = CSendProgressDlg;
        SetTemplateSize(210, 78);
        auto t = Template();
        t.Button(IDCANCEL, "Cancel", 153, 57, 50, 14);
        // Both bars keep the default style and colours, unlike the update window's bar. They end
        // at x 147, clear of Cancel at 153.
        Register(D::kPercentBar, new platform::GraphProgressBar(this, D::kPercentBar, t.Units(7, 7), t.UnitsSize(140, 14)));
        Register(D::kMessageBar, new platform::GraphProgressBar(this, D::kMessageBar, t.Units(7, 43), t.UnitsSize(140, 14)));
        Register(D::kMessageLabel, t.Text(D::kMessageLabel, "*", 7, 62, 140, 9, wxALIGN_CENTRE_HORIZONTAL));
        Register(D::kPercentLabel, t.Text(D::kPercentLabel, "*", 7, 25, 140, 9, wxALIGN_CENTRE_HORIZONTAL));
    }
};

class SmtpServerNameWindow : public LogicDialogWindow {
public:
    SmtpServerNameWindow(CDialogLogic& logic, wxWindow* parent)
        : LogicDialogWindow(logic, CSmtpServerNameDlg::IDD, parent)
    {
    }

protected:
    void BuildControls() override
    {
        using D = CSmtpServerNameDlg;
        SetTemplateSize(151, 46);
        auto t = Template();
        // The list starts with no entries. Without wxCB_READONLY the user may type a name that is
        // not listed, and wxCB_SORT means an entry's index need not follow the order of insertion.
        Register(D::kServerCombo, new wxComboBox(this, D::kServerCombo, wxString(), t.Units(7, 7), t.UnitsSize(137, 12),
                                                 0, nullptr, wxCB_DROPDOWN | wxCB_SORT));
        t.Button(IDOK, "OK", 41, 25, 50, 14);
        t.Button(IDCANCEL, "Cancel", 94, 25, 50, 14);
        Register(D::kDrop, t.Button(D::kDrop, "Drop", 7, 25, 27, 14));
    }
};

} // namespace

void InstallServiceDialogs()
{
    // The IDD here must be the one the window class passes to its base.
    SetDialogRunner(CAutoUpdateDlg::IDD, LogicDialogWindow::RunnerFor<AutoUpdateWindow>());
    SetDialogRunner(CSendProgressDlg::IDD, LogicDialogWindow::RunnerFor<SendProgressWindow>());
    SetDialogRunner(CSmtpServerNameDlg::IDD, LogicDialogWindow::RunnerFor<SmtpServerNameWindow>());
}
