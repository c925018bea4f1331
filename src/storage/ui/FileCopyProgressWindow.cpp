/*
 * Provides the wx window for a file copy whose logic lives in CFileCopyProgressDlg. The logic
 * drives the window through the FileCopyProgressView methods, while the window passes button
 * clicks and the start of the dialog back to it. RunFileCopyProgressWindow connects the two, runs
 * the modal loop and separates them again. During the run a timer can fetch the thread's posted
 * messages, so that posted work goes on while the dialog is open. InstallStorageWindows registers
 * this runner together with the file and font choosers.
 */
#include "storage/ui/FileCopyProgressWindow.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>

#include "platform/MessageLoop.h"
#include "platform/ui/GraphProgressBar.h"
#include "platform/ui/WxDiskNames.h"
#include "platform/ui/WxText.h"
#include "storage/FileCopyProgressDlg.h"
#include "storage/ui/ChooserDialogs.h"
#include "storage/ui/FontChooserDialog.h"

namespace {

wxString FromBytes(const std::string& text)
{
    return platform::WxFromCourseText(text);
}

// The "Progress" dialog, 208 x 71 dialog units, laid out as its resource places the controls.
class FileCopyProgressWindow : public wxDialog, public FileCopyProgressView {
public:
    // The logic object is kept by reference and must outlive the modal run. The timer names this
    // dialog as its owner, so its ticks arrive at the handler bound below.
    FileCopyProgressWindow(wxWindow* parent, CFileCopyProgressDlg& logic)
        : wxDialog(parent, wxID_ANY, L"Progress", wxDefaultPosition, wxDefaultSize, wxCAPTION), m_logic(logic),
          m_pump(this)
    {
        SetClientSize(UnitsSize(208, 71));
        m_totalLabel = new wxStaticText(this, CFileCopyProgressDlg::kTotalLabel, L"Total Group Progress",
                                        Units(7, 7), UnitsSize(97, 9));
        m_totalBar = MakeBar(CFileCopyProgressDlg::kTotalBar, Units(7, 18), UnitsSize(194, 14));
        m_fileLabel = new wxStaticText(this, CFileCopyProgressDlg::kFileLabel, L"Current File Progress",
                                       Units(8, 37), UnitsSize(97, 9));
        m_fileBar = MakeBar(CFileCopyProgressDlg::kFileBar, Units(7, 47), UnitsSize(194, 14));
        m_fileName = new wxTextCtrl(this, CFileCopyProgressDlg::kFileName, wxString(), Units(131, 19), UnitsSize(29, 12),
                                    wxTE_READONLY);
        m_fileName->Hide();
        m_copy = new wxButton(this, CFileCopyProgressDlg::kCopyCommand, L"Copy", Units(163, 19), UnitsSize(38, 12));
        m_ok = new wxButton(this, wxID_OK, L"OK", Units(97, 32), UnitsSize(50, 14));
        m_cancel = new wxButton(this, wxID_CANCEL, L"&Cancel", Units(151, 32), UnitsSize(50, 14));
        for (wxButton* button : {m_copy, m_ok, m_cancel}) {
            button->Hide();
            button->Disable();
        }
        m_copy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_logic.OnCopy(); });
        m_cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            // Cancel is posted, not handled inside the click, so the logic receives it in turn
            // with its other messages.
            m_logic.PostMessage(WM_COMMAND, IDCANCEL);
        });
        // Close requests are refused; the window ends through EndDialog or a failed start in Run.
        Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& event) { event.Veto(); });
        SetCursor(wxCursor(wxCURSOR_WAIT));
        // Without a driver on this thread's message loop, the posted messages are fetched here.
        Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            auto& loop = platform::MessageLoop::Current();
            if (!loop.IsDriven())
                loop.Pump();
        });
        // Ticks every 15 ms. The modal loop delivers the ticks, and EndDialog stops them.
        m_pump.Start(15);
        CentreOnParent();
    }

    // This override hides the method of the same name in wxDialog, so the base class is named to
    // reach the window's caption.
    void SetTitle(const std::string& title) override { wxDialog::SetTitle(FromBytes(title)); }
    void SetBarPosition(UINT barId, int position) override
    {
        // Any id other than kTotalBar goes to the file bar. Positions are held within the bars'
        // range, so 130 shows as 100 and -5 as 0.
        platform::GraphProgressBar* bar = barId == CFileCopyProgressDlg::kTotalBar ? m_totalBar : m_fileBar;
        bar->SetPos(std::clamp(position, 0, 100));
    }
    void SetFileName(const std::string& name) override { m_fileName->ChangeValue(platform::WxShownDiskName(name)); }
    // Moves the file label and bar into the place of the total ones and shortens the window by the
    // distance between the bars. In dialog units that is 47 - 18 = 29, so Cancel goes from 32 to 3
    // and the height from 71 to 42.
    void UseSingleRow() override
    {
        // Has to be measured before the file bar moves, or it would be 0. For the same reason a
        // second call shifts nothing.
        const int shift = m_fileBar->GetPosition().y - m_totalBar->GetPosition().y;
        m_fileLabel->Move(m_totalLabel->GetPosition());
        m_fileBar->Move(m_totalBar->GetPosition());
        m_totalLabel->Hide();
        m_totalBar->Hide();
        m_cancel->Move(m_cancel->GetPosition().x, m_cancel->GetPosition().y - shift);
        const wxSize size = GetClientSize();
        SetClientSize(size.x, size.y - shift);
    }
    void EnableCancel() override { m_cancel->Enable(); }
    void EndDialog(int result) override
    {
        // The timer stops first, so no further tick fetches messages for a dialog that is ending.
        m_pump.Stop();
        if (IsModal())
            EndModal(result);
        else
            m_endResult = result;
    }

    int Run()
    {
        // Queued so that OnInitDialog runs once the modal loop is active; an EndDialog from inside
        // it can then really end the loop. A result of false closes the dialog with IDCANCEL.
        CallAfter([this] {
            if (!m_logic.OnInitDialog() && IsModal())
                EndModal(IDCANCEL);
        });
        return ShowModal();
    }

private:
    // The copy dialog's bars: 0 to 100, dark blue blocks, white percentage.
    platform::GraphProgressBar* MakeBar(UINT id, const wxPoint& pos, const wxSize& size)
    {
        auto* bar = new platform::GraphProgressBar(this, static_cast<wxWindowID>(id), pos, size);
        bar->SetRange(0, 100);
        bar->SetBarColor(RGB(0, 0, 128));
        bar->SetTextColor(RGB(255, 255, 255));
        return bar;
    }
    // Dialog units are converted with this window's font, so the layout grows and shrinks with it.
    wxPoint Units(int x, int y) const { return ConvertDialogToPixels(wxPoint(x, y)); }
    wxSize UnitsSize(int x, int y) const { return ConvertDialogToPixels(wxSize(x, y)); }

    CFileCopyProgressDlg& m_logic;
    wxTimer m_pump;
    wxStaticText* m_totalLabel = nullptr;
    platform::GraphProgressBar* m_totalBar = nullptr;
    wxStaticText* m_fileLabel = nullptr;
    platform::GraphProgressBar* m_fileBar = nullptr;
    wxTextCtrl* m_fileName = nullptr;
    wxButton* m_copy = nullptr;
    wxButton* m_ok = nullptr;
    wxButton* m_cancel = nullptr;
    int m_endResult = 0;
};

} // namespace

void RunFileCopyProgressWindow(CFileCopyProgressDlg& dialog)
{
    // The logic's parent must be null or really a wxWindow, because the cast checks nothing.
    auto* window = new FileCopyProgressWindow(static_cast<wxWindow*>(dialog.GetParent()), dialog);
    dialog.SetView(window);
    // Tested after the view is attached: a dialog that has already ended must not enter a modal
    // loop that nothing would end.
    if (!dialog.HasEnded())
        window->Run();
    // The view is detached before the window goes, so the logic holds no pointer to it. Destroy,
    // unlike delete, lets wx put off the deletion until pending events are handled.
    dialog.SetView(nullptr);
    window->Destroy();
}

void InstallStorageWindows()
{
    SetFileCopyDialogRunner(RunFileCopyProgressWindow);
    InstallWxChoosers();
    InstallWxFontChooser();
}
