/*
 * Shows a modal player for one wave file, and a second dialog that lists the wave output devices
 * with the formats they support. The playback handlers pass the slider values to
 * AudioPlaybackModel, then copy its button flags and progress back to the controls. A timer
 * repeats that update while the dialog is open, which is how the end of the sound reaches the
 * buttons. The ways out stop the timer before they close the model, so no tick meets a closed
 * player.
 */
#include "objects/media/ui/AudioPlaybackDlg.h"
#include "platform/ui/WxText.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/slider.h>

namespace {

enum : int {
    IDC_FORMAT = 990,
    IDC_PROGRESS = 901,
    IDC_PLAY = 976,
    IDC_PAUSE = 980,
    IDC_STOP = 977,
    IDC_CAPABILITIES = 988,
    IDC_REWIND = 974,
    IDC_FORWARD = 975,
    IDC_LEFT = 978,
    IDC_RIGHT = 979,
    IDC_DEVICES = 989,
};

// Matched by index with the labels in CreateControls and the ticked array in ShowCapabilities, so
// the three must keep one order. Index 3, box 984, is Mono in all of them.
constexpr int kCapabilityBoxes[] = {981, 982, 983, 984, 985, 986, 987};

} // namespace

// ---------------------------------------------------------------- Audio Settings

CAudioSettingsDlg::CAudioSettingsDlg(wxWindow* parent) : CAppDialog(200, parent) {}

void CAudioSettingsDlg::CreateControls()
{
    SetTitle(L"Audio Settings");
    SetTemplateSize(200, 110);
    auto t = Template();
    t.Group(1132, "Device Name", 7, 4, 186, 30);
    m_pDevices = new wxChoice(this, IDC_DEVICES, t.Units(14, 15), t.UnitsSize(172, 12));
    const char* labels[] = {"11 khz", "22 khz", "44 khz", "Mono", "Stereo", "8 Bit", "16 Bit"};
    // Fills rows of three. Index 5, "8 Bit", lands at x = 14 + 2 * 60 = 134 and y = 42 + 14 = 56;
    // index 6 starts the third row at x = 14, y = 70.
    for (int i = 0; i < 7; ++i)
        t.Check(kCapabilityBoxes[i], labels[i], 14 + (i % 3) * 60, 42 + (i / 3) * 14, 55, 10);
    t.Button(IDOK, "O&K", 143, 90, 50, 14);
    m_pDevices->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ShowCapabilities(m_pDevices->GetSelection()); });
}

BOOL CAudioSettingsDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    m_devices = platform::ListWaveOutDevices();
    for (const std::string& name : AudioDeviceNames(m_devices))
        m_pDevices->Append(platform::WxFromUtf8(name));
    m_pDevices->SetSelection(0);
    ShowCapabilities(0);
    return TRUE;
}

// An index outside the device list, such as -1 for no selection or 0 when the list is empty, is
// treated as a device with no formats.
void CAudioSettingsDlg::ShowCapabilities(int index)
{
    const DWORD formats =
        index >= 0 && index < static_cast<int>(m_devices.size()) ? m_devices[static_cast<size_t>(index)].formats : 0;
    const DeviceCapabilityBoxes boxes = CapabilityBoxesFor(formats);
    const bool ticked[] = {boxes.rate11, boxes.rate22, boxes.rate44, boxes.mono, boxes.stereo, boxes.bits8, boxes.bits16};
    for (int i = 0; i < 7; ++i)
        if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(kCapabilityBoxes[i])))
            box->SetValue(ticked[i]);
}

// ---------------------------------------------------------------- Audio Playback

CAudioPlaybackDlg::CAudioPlaybackDlg(const std::string& fileName, CPmtFile* container, wxWindow* parent)
    : CAppDialog(198, parent), m_model(fileName, container)
{
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnUpdate(); });
}

// Close runs here again after OnOK, OnCancel or the close handler has already called it, so the
// model must accept repeated calls.
CAudioPlaybackDlg::~CAudioPlaybackDlg()
{
    m_timer.Stop();
    m_model.Close();
}

void CAudioPlaybackDlg::CreateControls()
{
    SetTitle(L"Audio Playback");
    SetTemplateSize(220, 130);
    auto t = Template();
    t.Group(1132, "Format", 7, 4, 140, 30);
    m_pFormat = new wxChoice(this, IDC_FORMAT, t.Units(14, 15), t.UnitsSize(126, 12));
    m_pProgress = new wxGauge(this, IDC_PROGRESS, 100, t.Units(7, 42), t.UnitsSize(140, 10));
    t.Button(IDC_PLAY, "Play", 7, 60, 42, 14);
    t.Button(IDC_PAUSE, "Pause", 53, 60, 42, 14);
    t.Button(IDC_STOP, "Stop", 99, 60, 42, 14);
    t.Button(IDC_CAPABILITIES, "Device Capabilities", 7, 82, 90, 14);
    // These two are made but stay hidden and disabled; their handlers only refresh the display.
    for (int id : {IDC_REWIND, IDC_FORWARD}) {
        wxButton* hidden = t.Button(id, id == IDC_REWIND ? "Rewind" : "Forward", 7, 100, 40, 14);
        hidden->Hide();
        hidden->Disable();
    }
    t.Group(0, "Volume", 152, 4, 61, 96);
    // Without wxSL_INVERSE a vertical slider has 0 at the top and 100 at the bottom. The numbers
    // go to and from the model unchanged.
    m_pLeft = new wxSlider(this, IDC_LEFT, 0, 0, 100, t.Units(160, 15), t.UnitsSize(18, 80), wxSL_VERTICAL);
    m_pRight = new wxSlider(this, IDC_RIGHT, 0, 0, 100, t.Units(186, 15), t.UnitsSize(18, 80), wxSL_VERTICAL);
    t.Button(IDOK, "OK", 163, 108, 50, 14);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPlay(); }, IDC_PLAY);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPause(); }, IDC_PAUSE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStop(); }, IDC_STOP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUpdate(); }, IDC_REWIND);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUpdate(); }, IDC_FORWARD);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CAudioSettingsDlg(this).DoModal(); }, IDC_CAPABILITIES);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
        m_timer.Stop();
        m_model.Close();
        EndDialog(wxID_CANCEL);
    });
}

BOOL CAudioPlaybackDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    FindWindow(IDC_STOP)->Disable();
    FindWindow(IDC_PAUSE)->Disable();
    // Must come before Initialise, which is given this window as the parent of the player.
    m_playerParent.Create(nullptr, RECT{0, 0, 1, 1}, 0);
    // On failure the dialog ends before the timer starts and before Play is queued.
    if (!m_model.Initialise(&m_playerParent)) {
        EndDialog(wxID_CANCEL);
        return TRUE;
    }
    for (const AudioFormatEntry& entry : kAudioFormatEntries)
        m_pFormat->Append(platform::WxFromCourseText(entry.text));
    if (m_model.GetSelectedFormat() >= 0)
        m_pFormat->SetSelection(m_model.GetSelectedFormat());
    // The format is shown for information; the user cannot change it.
    m_pFormat->Disable();
    m_pLeft->SetValue(m_model.GetLeftSlider());
    m_pRight->SetValue(m_model.GetRightSlider());
    m_pProgress->SetValue(0);
    m_timer.Start(250);
    // Queued rather than called, so playing starts from the event loop after this method has
    // returned.
    CallAfter([this] { OnPlay(); });
    return TRUE;
}

void CAudioPlaybackDlg::ShowButtons()
{
    FindWindow(IDC_PLAY)->Enable(m_model.m_bPlayEnabled);
    FindWindow(IDC_STOP)->Enable(m_model.m_bStopEnabled);
    FindWindow(IDC_PAUSE)->Enable(m_model.m_bPauseEnabled);
}

// Updates at once instead of leaving the progress bar to the next tick, up to 250 ms away.
void CAudioPlaybackDlg::OnPlay()
{
    m_model.Play(m_pLeft->GetValue(), m_pRight->GetValue());
    ShowButtons();
    OnUpdate();
}

void CAudioPlaybackDlg::OnPause()
{
    m_model.Pause();
    OnUpdate();
}

void CAudioPlaybackDlg::OnStop()
{
    m_model.Stop();
    OnUpdate();
    ShowButtons();
}

void CAudioPlaybackDlg::OnUpdate()
{
    const AudioPlaybackModel::Update update = m_model.Tick(m_pLeft->GetValue(), m_pRight->GetValue());
    // Keeps the value within the gauge's range: 130 shows as 100 and -5 as 0.
    m_pProgress->SetValue(std::min(std::max(update.progress, 0), 100));
    // Ordinary ticks leave the buttons alone; they are refreshed on the tick that reports the
    // stop.
    if (update.stoppedNow)
        ShowButtons();
}

void CAudioPlaybackDlg::OnOK()
{
    m_timer.Stop();
    m_model.Close();
    CAppDialog::OnOK();
}

void CAudioPlaybackDlg::OnCancel()
{
    m_timer.Stop();
    m_model.Close();
    CAppDialog::OnCancel();
}

BOOL RunAudioPlaybackDialog(const std::string& fileName, platform::Window* parent, CPmtFile* container)
{
    CAudioPlaybackDlg dialog(fileName, container, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    // Only a result of -1 gives FALSE. Cancel gives TRUE, and so does a player that could not be
    // initialised, since that path ends with wxID_CANCEL.
    return dialog.DoModal() != -1 ? TRUE : FALSE;
}
