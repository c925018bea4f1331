/*
 * Supplies the windows for three dialogs whose behaviour lives in separate logic objects, and
 * installs them as runners keyed by template id. A runner builds the window around the logic it is
 * given and runs it modally, so the window lives only for that run while the logic belongs to the
 * caller. BuildControls creates the controls and registers those whose state the logic keeps;
 * plain captions are created but not registered.
 */
#include "scoring/ui/NetworkDialogs.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/TestBed.h"
#include "platform/ui/GraphProgressBar.h"
#include "platform/ui/WxDiskNames.h"
#include "scoring/InternetTransferDlg.h"
#include "scoring/MailComposeDlg.h"
#include "scoring/ScoreMailDlg.h"
#include "scoring/ui/LogicDialogWindow.h"

namespace {

// Takes its place and size in dialog units, which the builder turns into pixels. The bar is a
// child of parent, and wxWidgets deletes children with their parent, so callers never delete it.
platform::GraphProgressBar* MakeBar(wxWindow* parent, DialogTemplateBuilder builder, int id, int x, int y, int width,
                                    int height)
{
    auto* bar = new platform::GraphProgressBar(parent, id, builder.Units(x, y), builder.UnitsSize(width, height),
                                               platform::PBS_SMOOTH);
    bar->SetBarColor(RGB(128, 0, 0));
    bar->SetTextColor(RGB(255, 255, 255));
    return bar;
}

// The automatic and the manual transfer share this window: progress controls at the top, the
// manual entry fields in the group below. ApplyLayout cuts the window down to the upper part.
class InternetTransferWindow : public LogicDialogWindow {
public:
    InternetTransferWindow(CDialogLogic& logic, wxWindow* parent)
        : LogicDialogWindow(logic, CInternetTransferDlg::IDD, parent)
    {
    }

protected:
    void BuildControls() override
    {
        using D = CInternetTransferDlg;
        SetTemplateSize(349, 186);
        auto t = Template();
        Register(D::kProgress, MakeBar(this, t, D::kProgress, 7, 7, 150, 14));
        Register(IDCANCEL, t.Button(IDCANCEL, "Cancel", 162, 7, 50, 14));
        Register(D::kBytes, t.Text(D::kBytes, "", 7, 25, 150, 9));
        Register(D::kTimeLeft, t.Text(D::kTimeLeft, "", 7, 36, 150, 9));
        Register(D::kRunningUrl, t.Text(D::kRunningUrl, "", 7, 56, 335, 9));
        t.Text(D::kNotes, "", 7, 68, 335, 20);
        t.Group(D::kManualGroup, "Manual Transfer", 7, 92, 335, 87);
        t.Text(-1, "URL", 14, 104, 60, 9);
        Register(D::kUrl, t.Edit(D::kUrl, 76, 103, 260, 12));
        t.Text(-1, "Local Filename", 14, 118, 60, 9);
        Register(D::kLocalFile, t.Edit(D::kLocalFile, 76, 117, 260, 12));
        t.Text(-1, "User Name", 14, 132, 60, 9);
        Register(D::kUserName, t.Edit(D::kUserName, 76, 131, 100, 12));
        t.Text(-1, "Password", 182, 132, 50, 9);
        Register(D::kPassword, t.Edit(D::kPassword, 236, 131, 100, 12, wxTE_PASSWORD));
        t.Text(-1, "Proxy", 14, 146, 60, 9);
        Register(D::kProxy, t.Edit(D::kProxy, 76, 145, 260, 12));
        Register(D::kDownload, t.Button(D::kDownload, "&Download", 76, 161, 60, 14));
        Register(D::kUpload, t.Button(D::kUpload, "&Upload", 142, 161, 60, 14));
        Register(IDOK, t.Button(IDOK, "O&K", 276, 161, 60, 14));
    }
    void ApplyLayout() override
    {
        // The compact form: the hidden frame's size (2,0 to 165,46).
        const wxSize size = ConvertDialogToPixels(wxSize(220, 46));
        // At 220 by 46 units the bar, Cancel (which ends at 212), the byte count and the time left
        // (which ends at 45) stay in view. The running URL at 56 and the manual group at 92 fall
        // below the edge, so a control moved across 46 changes what the compact form shows.
        SetClientSize(size);
    }
};

class ScoreMailWindow : public LogicDialogWindow {
public:
    ScoreMailWindow(CDialogLogic& logic, wxWindow* parent) : LogicDialogWindow(logic, CScoreMailDlg::IDD, parent) {}

protected:
    void BuildControls() override
    {
        using D = CScoreMailDlg;
        SetTemplateSize(174, 41);
        auto t = Template();
        Register(D::kProgress, MakeBar(this, t, D::kProgress, 7, 7, 160, 14));
        // The list shares one strip with both buttons: it covers 7 to 167 across, Send Now 7 to 57
        // and OK 117 to 167. Which of them can be seen is up to the logic, so their places must be
        // changed together.
        Register(D::kStatusList, new wxListBox(this, D::kStatusList, t.Units(7, 24), t.UnitsSize(160, 10)));
        Register(D::kSendNow, t.Button(D::kSendNow, "Send Now", 7, 24, 50, 14));
        Register(IDOK, t.Button(IDOK, "OK", 117, 24, 50, 14));
    }
};

class MailComposeWindow : public LogicDialogWindow {
public:
    MailComposeWindow(CDialogLogic& logic, wxWindow* parent) : LogicDialogWindow(logic, CMailComposeDlg::IDD, parent)
    {
        // The logic arrives as its base class, and the file chooser hook exists only on the
        // compose dialog, hence the cast. The hook captures this window as the chooser's parent
        // and is valid only while the window lives.
        if (auto* compose = dynamic_cast<CMailComposeDlg*>(&logic))
            compose->m_chooseAttachment = [this] {
                wxFileDialog dialog(this, L"Attach", wxString(), wxString(), L"*.*", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
                // A cancelled chooser and an empty choice both give an empty string, so the logic
                // has one case to handle for no file.
                if (dialog.ShowModal() != wxID_OK)
                    return std::string();
                const std::vector<std::string> chosen = platform::ChosenDiskPaths(dialog);
                return chosen.empty() ? std::string() : chosen.front();
            };
    }
    // The logic outlives the window, so the hook is cleared here; left in place, it would hold a
    // pointer to a destroyed window.
    ~MailComposeWindow() override
    {
        if (auto* compose = dynamic_cast<CMailComposeDlg*>(&Logic()))
            compose->m_chooseAttachment = nullptr;
    }

protected:
    void BuildControls() override
    {
        using D = CMailComposeDlg;
        SetTemplateSize(395, 306);
        auto t = Template();
        const char* labels[] = {"To:", "From:", "Server:", "Attachment:", "Subject:"};
        const UINT ids[] = {D::kTo, D::kFrom, D::kServer, D::kAttachment, D::kSubject};
        // Rows stand 16 units apart. The attachment row, i == 3, is at 7 + 48 = 55, and its edit
        // stops at 55 + 270 = 325 to leave room for the Attach button at 330, 55. Inserting a row
        // above it means moving that button and the 3 as well.
        for (int i = 0; i < 5; ++i) {
            t.Text(-1, labels[i], 7, 9 + i * 16, 45, 9);
            Register(ids[i], t.Edit(static_cast<int>(ids[i]), 55, 7 + i * 16, i == 3 ? 270 : 330, 12));
        }
        Register(D::kAttach, t.Button(D::kAttach, "Attach", 330, 55, 58, 14));
        Register(D::kMessage, t.Edit(D::kMessage, 7, 90, 381, 110, wxTE_MULTILINE));
        Register(D::kStatusList, new wxListBox(this, D::kStatusList, t.Units(7, 205), t.UnitsSize(381, 60),
                                               0, nullptr, wxLB_HSCROLL));
        Register(D::kProgress, MakeBar(this, t, D::kProgress, 7, 270, 381, 10));
        Register(D::kSendNow, t.Button(D::kSendNow, "Send Now", 7, 285, 60, 14));
        Register(D::kAbortSend, t.Button(D::kAbortSend, "Abort Send", 72, 285, 60, 14));
        Register(IDOK, t.Button(IDOK, "Close", 328, 285, 60, 14));
    }
};

} // namespace

void InstallNetworkDialogs()
{
    SetDialogRunner(CInternetTransferDlg::IDD, LogicDialogWindow::RunnerFor<InternetTransferWindow>());
    SetDialogRunner(CScoreMailDlg::IDD, LogicDialogWindow::RunnerFor<ScoreMailWindow>());
    SetDialogRunner(CMailComposeDlg::IDD, LogicDialogWindow::RunnerFor<MailComposeWindow>());
    // The view's SMTP test command.
    DeveloperDialogs developer = SetDeveloperDialogs({});
    developer.mailCompose = [] {
        CMailComposeDlg compose(nullptr, FALSE);
        compose.DoModal();
    };
    // The set taken out above goes back with only mailCompose replaced. Without this call the
    // empty set passed there would stay installed and the other commands would be lost.
    SetDeveloperDialogs(std::move(developer));
}
