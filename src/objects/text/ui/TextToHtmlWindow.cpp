#include "objects/text/ui/TextToHtmlWindow.h"

#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/timer.h>

#include <algorithm>

#include "objects/text/TextToHtmlDlg.h"
#include "platform/MessageLoop.h"

namespace {

// Dialog 2247, 252 x 30 dialog units: the bar alone. Cancel, Convert, Success and Failure are
// hidden buttons in the dialog's template, commands it posts to itself; only Escape reaches
// Cancel, which asks the worker to stop between two files.
class TextToHtmlWindow : public wxDialog, public TextToHtmlView {
public:
    TextToHtmlWindow(wxWindow* parent, CTextToHtmlDlg& logic)
        : wxDialog(parent, wxID_ANY, L"Converting Text to HTML...", wxDefaultPosition, wxDefaultSize, wxCAPTION),
          m_logic(logic), m_pump(this)
    {
        SetClientSize(ConvertDialogToPixels(wxSize(252, 30)));
        m_bar = new wxGauge(this, CTextToHtmlDlg::kProgress, 1, ConvertDialogToPixels(wxPoint(7, 7)),
                            ConvertDialogToPixels(wxSize(238, 15)));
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
            if (!loop.IsDriven())
                loop.Pump();
        });
        m_pump.Start(15);
        CentreOnParent();
    }

    void SetProgressRange(int upper) override { m_bar->SetRange(std::max(upper, 1)); }
    void SetProgressPos(int position) override { m_bar->SetValue(std::clamp(position, 0, m_bar->GetRange())); }
    void EndDialog(int result) override
    {
        m_pump.Stop();
        if (IsModal())
            EndModal(result);
    }

    void Run()
    {
        CallAfter([this] { m_logic.OnInitDialog(); });
        ShowModal();
    }

private:
    CTextToHtmlDlg& m_logic;
    wxTimer m_pump;
    wxGauge* m_bar = nullptr;
};

} // namespace

void RunTextToHtmlWindow(CTextToHtmlDlg& dialog)
{
    auto* window = new TextToHtmlWindow(static_cast<wxWindow*>(dialog.GetParentWindow()), dialog);
    dialog.SetView(window);
    if (!dialog.HasEnded())
        window->Run();
    dialog.SetView(nullptr);
    window->Destroy();
}

void InstallTextToHtmlWindow()
{
    SetTextToHtmlDialogRunner(RunTextToHtmlWindow);
}
