#include "export/ui/PackageExportWindow.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/timer.h>

#include <algorithm>

#include "export/PackageExportDlg.h"
#include "export/ui/ExportProgressWindow.h"
#include "platform/MessageLoop.h"

namespace {

// Dialog 459, 305 x 30 dialog units: the bar and Cancel; Export, Success and Failure are the
// hidden commands the dialog posts to itself and so have no window here.
class PackageExportWindow : public wxDialog, public PackageExportView {
public:
    PackageExportWindow(wxWindow* parent, CCmsPackageExportDlg& logic)
        : wxDialog(parent, wxID_ANY, L"Distributing to Tessaline Package...", wxDefaultPosition, wxDefaultSize,
                   wxCAPTION),
          m_logic(logic), m_pump(this)
    {
        SetClientSize(ConvertDialogToPixels(wxSize(305, 30)));
        m_bar = new wxGauge(this, CCmsPackageExportDlg::kProgress, 100, ConvertDialogToPixels(wxPoint(7, 7)),
                            ConvertDialogToPixels(wxSize(238, 15)));
        m_cancel = new wxButton(this, CCmsPackageExportDlg::kCancel, L"Cancel", ConvertDialogToPixels(wxPoint(248, 7)),
                                ConvertDialogToPixels(wxSize(50, 14)));
        m_cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_logic.OnCancel(); });
        // Escape is Cancel: it asks the worker to stop and the dialog stays until the worker ends.
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
            if (event.GetKeyCode() == WXK_ESCAPE)
                m_logic.OnCancel();
            else
                event.Skip();
        });
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
            m_logic.OnCancel();
            event.Veto();
        });
        // Without a driver on this thread's message loop, the posted messages are fetched here.
        Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            auto& loop = platform::MessageLoop::Current();
            if (!loop.IsDriven()) loop.Pump();
        });
        m_pump.Start(15);
        CentreOnParent();
    }

    void SetProgressRange(int upper) override { m_bar->SetRange(std::max(upper, 1)); }
    void SetProgressPos(int position) override { m_bar->SetValue(std::clamp(position, 0, m_bar->GetRange())); }
    void EndDialog(int result) override
    {
        m_pump.Stop();
        if (IsModal()) EndModal(result);
    }

    void Run()
    {
        CallAfter([this] { m_logic.OnInitDialog(); });
        ShowModal();
    }

private:
    CCmsPackageExportDlg& m_logic;
    wxTimer m_pump;
    wxGauge* m_bar = nullptr;
    wxButton* m_cancel = nullptr;
};

}  // namespace

void RunPackageExportWindow(CCmsPackageExportDlg& dialog)
{
    auto* window = new PackageExportWindow(static_cast<wxWindow*>(dialog.GetParentWindow()), dialog);
    dialog.SetView(window);
    if (!dialog.HasEnded()) window->Run();
    dialog.SetView(nullptr);
    window->Destroy();
}

void InstallExportWindows()
{
    SetPackageExportDialogRunner(RunPackageExportWindow);
    InstallExportProgressWindow();
}
