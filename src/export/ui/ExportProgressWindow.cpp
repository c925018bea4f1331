/*
 * Shows a CExportProgressDlg as a wx dialog. The installed factory builds one ExportProgressWindow
 * per request; the dialog logic then drives it through SetRange, SetPos and SetText, while closing
 * the window goes the other way and calls OnCancel. A 15 ms timer pumps the platform message loop
 * when nothing else drives it, which is how values posted by another thread get here.
 */
#include "export/ui/ExportProgressWindow.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include "course/ExportProgressDlg.h"
#include "platform/MessageLoop.h"
#include "platform/ui/GraphProgressBar.h"
#include "platform/ui/WxText.h"

namespace {

// Dialog 410, 192 x 68 dialog units: the bar, a centred line of text and a hidden, disabled
// Cancel button. Closing the window raises the cancel flag.
class ExportProgressWindow : public ExportProgressView {
public:
    ExportProgressWindow(CExportProgressDlg& logic, wxWindow* parent)
    {
        // Without a parent from the caller, the application's top window is used; if there is none
        // either, the dialog has no parent.
        if (!parent && wxTheApp) parent = wxTheApp->GetTopWindow();
        m_dialog = new wxDialog(parent, wxID_ANY, L"Export Progress", wxDefaultPosition, wxDefaultSize,
                                wxCAPTION | wxCLOSE_BOX);
        m_dialog->SetClientSize(m_dialog->ConvertDialogToPixels(wxSize(192, 68)));
        // The bar, the text and the button are children of m_dialog, which deletes them, so the
        // plain pointers need no cleanup here.
        m_bar = new platform::GraphProgressBar(m_dialog, CExportProgressDlg::kProgress,
                                               m_dialog->ConvertDialogToPixels(wxPoint(16, 24)),
                                               m_dialog->ConvertDialogToPixels(wxSize(155, 15)));
        m_bar->SetBarColor(RGB(0, 0, 128));
        m_bar->SetTextColor(RGB(255, 255, 255));
        m_text = new wxStaticText(m_dialog, CExportProgressDlg::kText, L"Static",
                                  m_dialog->ConvertDialogToPixels(wxPoint(26, 44)),
                                  m_dialog->ConvertDialogToPixels(wxSize(135, 10)),
                                  wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
        auto* cancel = new wxButton(m_dialog, wxID_CANCEL, L"Cancel", m_dialog->ConvertDialogToPixels(wxPoint(121, 41)),
                                    m_dialog->ConvertDialogToPixels(wxSize(50, 14)));
        cancel->Hide();
        cancel->Disable();
        m_dialog->Bind(wxEVT_CLOSE_WINDOW, [&logic](wxCloseEvent& event) {
            logic.OnCancel();
            // The veto keeps the window open after the cancel request; it goes when this object is
            // destroyed.
            event.Veto();
        });
        // Without a driver on this thread's message loop, the posted values are fetched here.
        m_pump.SetOwner(m_dialog);
        m_dialog->Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            auto& loop = platform::MessageLoop::Current();
            if (!loop.IsDriven()) loop.Pump();
        });
        m_pump.Start(15);
        m_dialog->CentreOnParent();
        m_dialog->Show();
    }
    ~ExportProgressWindow() override
    {
        // The timer names m_dialog as its owner, so it is stopped before the dialog is destroyed.
        m_pump.Stop();
        m_dialog->Destroy();
    }

    void SetRange(int lower, int upper) override { m_bar->SetRange(lower, upper); }
    void SetPos(int position) override
    {
        m_bar->SetPos(position);
        // Repaints at once, so that the bar moves even while the thread is too busy to reach its
        // next paint event.
        m_dialog->Update();
    }
    void SetText(const std::string& text) override
    {
        m_text->SetLabel(platform::WxFromCourseText(text));
    }

    wxDialog* Dialog() const { return m_dialog; }

private:
    wxTimer m_pump;
    wxDialog* m_dialog = nullptr;
    platform::GraphProgressBar* m_bar = nullptr;
    wxStaticText* m_text = nullptr;
};

}  // namespace

void InstallExportProgressWindow()
{
    // The parent arrives as void* and must really point to a wxWindow or be null, because
    // static_cast checks nothing.
    SetExportProgressViewFactory([](CExportProgressDlg& dialog, void* parent) -> std::unique_ptr<ExportProgressView> {
        return std::make_unique<ExportProgressWindow>(dialog, static_cast<wxWindow*>(parent));
    });
}
