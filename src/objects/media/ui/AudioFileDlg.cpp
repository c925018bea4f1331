/*
 * Lets the user pick a sound, picture or movie file, try it out in the dialog, and hand its path
 * and display options back to the program. A request comes in through the installed chooser
 * service and is copied into a model; the dialog's handlers work on that model, and the answer is
 * read from it after the dialog closes. Sounds play through m_preview and movies through m_movie,
 * and both report back by messages to the m_notices window, which therefore has to exist before
 * anything plays. The flag m_bPreviewOpen says whether a sound is open, and stopping, progress and
 * destruction go by it. OK, Cancel and Clear all go out through Leave, which stops what is playing
 * before the dialog ends.
 */
#include "objects/media/ui/AudioFileDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dcbuffer.h>
#include <wx/filectrl.h>
#include <wx/gauge.h>
#include <wx/generic/filectrlg.h>
#include <wx/statbox.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "objects/image/ImagePicture.h"
#include "platform/Canvas.h"
#include "platform/DesktopHandlers.h"
#include "platform/DiskPath.h"
#include "platform/Launcher.h"
#include "platform/ui/WxDiskNames.h"
#include "platform/ui/WxText.h"
#include "storage/MessageBox.h"
#include "storage/PathHelpers.h"
#include "storage/ProgramSettings.h"

namespace {

constexpr int kPreviewId = 5000;
constexpr int kZoomImageId = 5001;
constexpr int IDC_CHOOSER_CLEAR = 884;
constexpr int IDC_CHOOSER_GO = 892;
constexpr int IDC_CHOOSER_HELP = 907;
constexpr int IDC_CHOOSER_RECENT = 890;
constexpr int IDC_CHOOSER_PROGRESS = 901;
constexpr int IDC_CHOOSER_AV_GROUP = 1132;
constexpr int IDC_CHOOSER_IMAGE_GROUP = 1133;
constexpr int IDC_CHOOSER_PREVIEW_FRAME = 1134;
// The movie preview's notices, apart from the sound preview's MM_MCINOTIFY.
constexpr UINT kMovieNotice = WM_APP + 64;

// Takes the text after the last dot, in capitals: "song.wav" gives "WAV". A dot before the last
// slash belongs to a folder, so "/a.b/clip" gives "", as does a name with no dot.
std::string UpperExtension(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return extension;
}

// Names on this system keep their letter case, so each pattern is offered in both cases.
std::string BothCases(const std::string& wildcards)
{
    // "*.wav;*.mid" becomes "*.wav;*.WAV;*.mid;*.MID". A pattern without small letters, such as
    // "*.*", is the same in capitals and is added once.
    std::string result;
    size_t start = 0;
    while (start <= wildcards.size()) {
        // Without another semicolon find returns npos, the largest size_t, so the minimum makes
        // the last pattern run to the end of the text. The next start then lies past the end and
        // the loop stops.
        const size_t end = std::min(wildcards.find(';', start), wildcards.size());
        const std::string pattern = wildcards.substr(start, end - start);
        std::string upper = pattern;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (!pattern.empty()) {
            result += (result.empty() ? "" : ";") + pattern;
            if (upper != pattern)
                result += ";" + upper;
        }
        start = end + 1;
    }
    return result;
}

// Builds the "text|patterns|text|patterns" string that wx file controls expect. The filters keep
// their order, so the control's filter index matches the place in the MediaChooserFilters list.
std::string WildcardText(int kinds)
{
    std::string text;
    for (const MediaChooserFilter& filter : MediaChooserFilters(kinds))
        text += (text.empty() ? "" : "|") + filter.text + "|" + BothCases(filter.wildcards);
    return text;
}

// The error_code form answers false for a path that can't be examined, where the plain form would
// throw.
bool IsRegularFile(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

wxWindow* TopWindow() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

} // namespace

// ---------------------------------------------------------------- MediaPreviewPanel

MediaPreviewPanel::MediaPreviewPanel(wxWindow* parent, int id, const wxPoint& position, const wxSize& size)
    : wxPanel(parent, id, position, size, wxBORDER_SIMPLE)
{
    // wxAutoBufferedPaintDC requires this background style. It also keeps the system from erasing
    // the panel before each paint, which would flicker while movie frames arrive.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &MediaPreviewPanel::OnPaint, this);
}

// Draws the picture on a canvas of its own size and copies that into m_image. On failure it
// returns false and leaves the earlier image standing, so a caller that wants an empty panel calls
// Clear first, as OnPlay does.
bool MediaPreviewPanel::LoadPicture(const std::string& path)
{
    CImagePicture picture;
    if (!picture.LoadFile(path, TRUE) || !picture.HasPicture() || picture.m_sizePicture.cx <= 0 ||
        picture.m_sizePicture.cy <= 0)
        return false;
    platform::Canvas canvas(picture.m_sizePicture.cx, picture.m_sizePicture.cy);
    picture.DrawDib(canvas, 0, 0);
    wxImage image(canvas.Width(), canvas.Height());
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            const COLORREF c = canvas.GetPixel(x, y);
            image.SetRGB(x, y, GetRValue(c), GetGValue(c), GetBValue(c));
        }
    m_image = image;
    Refresh();
    return true;
}

// Replaces the shown image with a movie frame. An empty frame is ignored, so the last good one
// stays on the panel.
void MediaPreviewPanel::ShowImage(const platform::PixelImage& frame)
{
    if (frame.Width() <= 0 || frame.Height() <= 0)
        return;
    wxImage image(frame.Width(), frame.Height());
    for (int y = 0; y < frame.Height(); ++y) {
        // Each pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x00FF8000
        // becomes 255, 128, 0.
        const uint32_t* row = frame.Row(y);
        for (int x = 0; x < frame.Width(); ++x)
            image.SetRGB(x, y, (row[x] >> 16) & 0xFF, (row[x] >> 8) & 0xFF, row[x] & 0xFF);
    }
    m_image = image;
    Refresh();
}

void MediaPreviewPanel::Clear()
{
    // An image that is not Ok makes OnPaint stop after filling the panel with white.
    m_image = wxImage();
    Refresh();
}

void MediaPreviewPanel::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (!m_image.IsOk())
        return;
    // Stretched to the panel with the aspect ratio kept, centred.
    const wxSize area = GetClientSize();
    // The smaller ratio is the one at which both sides fit. A 640 by 480 image in a 200 by 200
    // area has ratios 0.3125 and about 0.417, so it is drawn 200 by 150 with 25 pixels free above
    // and below.
    const double scale = std::min(static_cast<double>(area.x) / m_image.GetWidth(),
                                  static_cast<double>(area.y) / m_image.GetHeight());
    // A very thin image could round down to 0 pixels, a size wxImage::Scale does not accept, so
    // each side is at least 1.
    const int width = std::max(1, static_cast<int>(m_image.GetWidth() * scale));
    const int height = std::max(1, static_cast<int>(m_image.GetHeight() * scale));
    dc.DrawBitmap(wxBitmap(m_image.Scale(width, height)), (area.x - width) / 2, (area.y - height) / 2);
}

// ---------------------------------------------------------------- CZoomImageDlg

CZoomImageDlg::CZoomImageDlg(wxWindow* parent) : CAppDialog(172, parent) {}

void CZoomImageDlg::CreateControls()
{
    // The template size counts only until OnInitDialog maximizes the window.
    SetTitle(L"Zoom Image");
    SetTemplateSize(300, 200);
    Template().Button(IDOK, "OK", 0, 0, 1, 1)->Hide();
}

// Loads m_path here, so the caller has to set it before DoModal. If the file can't be read as a
// picture the panel simply stays white.
BOOL CZoomImageDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    Maximize();
    auto* image = new MediaPreviewPanel(this, kZoomImageId, wxPoint(0, 0), GetClientSize());
    image->LoadPicture(m_path);
    // The panel follows the dialog's size, since maximizing may take effect only after the panel
    // was made. Skip lets the dialog's other size handling run too.
    Bind(wxEVT_SIZE, [this, image](wxSizeEvent& event) {
        image->SetSize(GetClientSize());
        event.Skip();
    });
    // A click anywhere closes the zoom.
    image->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { EndDialog(IDOK); });
    // Mouse events do not travel from a child window up to its parent, so the dialog needs its own
    // handler beside the panel's.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { EndDialog(IDOK); });
    return TRUE;
}

// ---------------------------------------------------------------- CAudioFileDialog

LRESULT CAudioFileDialog::NoticeWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A sound's end arrives here as a message and goes to OnPreviewEnded, which sorts out notices
    // that come after the sound was closed.
    if (message == platform::MM_MCINOTIFY) {
        m_owner.OnPreviewEnded();
        return 0;
    }
    if (message == kMovieNotice) {
        // A frame notice draws the new frame. Any other movie notice starts the movie again,
        // provided that Play Continuously is checked and the movie has not been dropped meanwhile.
        if (wParam == platform::kMediaNoticeFrame)
            m_owner.OnMovieFrame();
        else if (m_owner.Checked(IDC_CHOOSER_PLAY_CONTINUOUSLY) && m_owner.m_movie)
            m_owner.m_movie->Play();
        return 0;
    }
    return platform::Window::WindowProc(message, wParam, lParam);
}

CAudioFileDialog::CAudioFileDialog(int kinds, const std::string& fileName, wxWindow* parent)
    : CAppDialog(164, parent), m_model(kinds), m_initialName(MakeInitialFileName(fileName, kinds))
{
    // Only bound here; the timer starts in OnInitDialog, once the progress gauge it updates
    // exists.
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTimerTick(); });
}

CAudioFileDialog::~CAudioFileDialog()
{
    // The order matters: first no more ticks that would ask m_preview for its position, then the
    // movie, which posts to the window of m_notices, then the sound, which notifies the same
    // window, and that window last.
    m_timer.Stop();
    m_movie.reset();
    // Whatever kind was shown, a sound still open goes with the chooser.
    if (m_bPreviewOpen)
        m_preview.Close();
    m_notices.DestroyWindow();
}

void CAudioFileDialog::CreateControls()
{
    SetTitle(platform::WxFromCourseText(MediaChooserTitle(m_model.m_kinds)));
    SetTemplateSize(406, 302);
    auto t = Template();
    // The starting folder and name: a name with wildcards only says the folder.
    std::string folder;
    std::string name = m_initialName;
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) {
        folder = name.substr(0, slash);
        name = name.substr(slash + 1);
    }
    if (name.find('*') != std::string::npos)
        name.clear();
    const std::string resolved = folder.empty() ? std::string() : platform::ResolveDiskPath(folder + "/");
    std::error_code error;
    // The folder is tried as it is spelled, then in the form ResolveDiskPath finds for it. If
    // neither is a folder, the list opens in the working directory.
    std::string start = platform::DiskNameFromWx(wxGetCwd());
    if (!folder.empty() && std::filesystem::is_directory(folder, error))
        start = folder;
    else if (!resolved.empty() && std::filesystem::is_directory(resolved, error))
        start = resolved;
    m_pFiles = new wxGenericFileCtrl(this, IDC_CHOOSER_FILE_NAME, platform::WxFromDiskName(start), platform::WxFromDiskName(name),
                                     platform::WxFromCourseText(WildcardText(m_model.m_kinds)), wxFC_OPEN, t.Units(4, 4),
                                     t.UnitsSize(268, 186));
    // The control keeps the folder it was made with only for its list; the folder it reports is
    // set here.
    m_pFiles->SetDirectory(platform::WxFromDiskName(start));
    if (!name.empty())
        m_pFiles->SetFilename(platform::WxFromDiskName(name));

    t.Group(IDC_CHOOSER_PREVIEW_FRAME, "", 278, 4, 124, 96);
    m_pPreview = new MediaPreviewPanel(this, kPreviewId, t.Units(284, 14), t.UnitsSize(112, 80));

    t.Group(IDC_CHOOSER_AV_GROUP, "Audio, Video and Animation Options", 278, 104, 124, 88);
    t.Check(IDC_CHOOSER_PLAY_CONTINUOUSLY, "Play Continuously", 284, 116, 110, 10);
    t.Check(IDC_CHOOSER_AUDITION, "Audition", 284, 128, 110, 10);
    t.Button(IDC_CHOOSER_PLAY, "&Play", 284, 142, 36, 14);
    t.Button(IDC_CHOOSER_STOP, "&Stop", 322, 142, 36, 14);
    t.Button(IDC_CHOOSER_EDIT, "&Edit", 360, 142, 36, 14);
    t.Button(IDC_CHOOSER_RECORD, "&Record", 284, 160, 36, 14);
    t.Button(IDC_CHOOSER_ZOOM, "&Zoom", 322, 160, 36, 14);

    t.Group(IDC_CHOOSER_IMAGE_GROUP, "Image Options", 4, 194, 200, 56);
    t.Check(IDC_CHOOSER_STRETCH, "Stretch To Fit", 10, 206, 64, 10);
    t.Check(IDC_CHOOSER_ASPECT, "Maintain Aspect Ratio", 76, 206, 90, 10);
    t.Check(IDC_CHOOSER_CENTER, "Center", 168, 206, 34, 10);
    t.Check(IDC_CHOOSER_LINE_ART, "Line Art", 10, 220, 64, 10);
    t.Check(IDC_CHOOSER_TILE, "Tile", 76, 220, 40, 10);
    t.Check(IDC_CHOOSER_ANIMATION, "Process Animation", 118, 220, 84, 10);
    t.Check(IDC_CHOOSER_AUTO_DISPLAY, "Auto Display", 10, 234, 64, 10);

    t.Group(IDC_CHOOSER_STORAGE_GROUP, "Media Storage", 208, 194, 90, 30);
    t.Check(IDC_CHOOSER_RUN_EXTERNALLY, "Run Externally", 214, 206, 80, 10);

    t.Text(34080, "Recent Directories:", 4, 258, 66, 8);
    m_pFolders = new wxComboBox(this, IDC_CHOOSER_RECENT, wxString(), t.Units(72, 256), t.UnitsSize(226, 12), 0,
                                nullptr, wxCB_READONLY);
    // The button stays hidden because picking a recent folder in the box already calls OnGo.
    t.Button(IDC_CHOOSER_GO, "&Go", 300, 256, 24, 12)->Hide();
    t.Text(34081, "Progress:", 4, 278, 66, 8);
    m_pProgress = new wxGauge(this, IDC_CHOOSER_PROGRESS, 100, t.Units(72, 278), t.UnitsSize(226, 8));

    t.Button(IDC_CHOOSER_OK, "O&K", 348, 200, 50, 14);
    t.Button(IDC_CHOOSER_CANCEL, "&Cancel", 348, 218, 50, 14);
    t.Button(IDC_CHOOSER_HELP, "&Help", 348, 236, 50, 14);
    wxButton* clear = t.Button(IDC_CHOOSER_CLEAR, "&Clear", 348, 254, 50, 14);
    // Clear starts out of reach; OnInitDialog enables and shows it when the model's m_clear is not
    // 0.
    clear->Hide();
    clear->Disable();
    t.Button(875, "Test", 348, 272, 24, 12)->Hide();
    wxButton* test = t.Button(911, "Test", 374, 272, 24, 12);
    test->Hide();
    test->Disable();

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPlay(); }, IDC_CHOOSER_PLAY);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStop(); }, IDC_CHOOSER_STOP);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEdit(); }, IDC_CHOOSER_EDIT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRecord(); }, IDC_CHOOSER_RECORD);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnZoom(); }, IDC_CHOOSER_ZOOM);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClear(); }, IDC_CHOOSER_CLEAR);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnGo(); }, IDC_CHOOSER_GO);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOkButton(); }, IDC_CHOOSER_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancelButton(); }, IDC_CHOOSER_CANCEL);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHelpInfo(IDC_CHOOSER_HELP); }, IDC_CHOOSER_HELP);
    // Empty handlers end the button events of the two hidden Test buttons here, so nothing further
    // up handles them.
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, 875);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) {}, 911);
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnGo(); }, IDC_CHOOSER_RECENT);
    // wx counts filters from 0 and the chooser's model from 1, hence the added 1, here and in
    // GetFilterIndex.
    m_pFiles->Bind(wxEVT_FILECTRL_FILTERCHANGED, [this](wxFileCtrlEvent& event) {
        SelectPreviewKind(event.GetFilterIndex() + 1);
    });
    m_pFiles->Bind(wxEVT_FILECTRL_SELECTIONCHANGED, [this](wxFileCtrlEvent&) { OnSelectionChanged(); });
    // A double-clicked file is chosen, as the common dialog's own OK would choose it.
    m_pFiles->Bind(wxEVT_FILECTRL_FILEACTIVATED, [this](wxFileCtrlEvent&) { OnOkButton(); });
    // Closing by the window frame takes the same way as Cancel, so that a running preview is
    // stopped as well.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancelButton(); });
}

BOOL CAudioFileDialog::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    // This window receives the end of sounds and the movie notices, so it is created before any
    // handler can start a preview.
    m_notices.Create(nullptr, RECT{0, 0, 1, 1}, 0);
    // Set before the calls below that enable controls, because EnableControls may uncheck Audition
    // again for the kind of file shown.
    Check(IDC_CHOOSER_AUDITION, g_TechSupportAutomaticallyPlay.GetValue() != 0);
    if (m_model.m_clear) {
        FindWindow(IDC_CHOOSER_CLEAR)->Enable();
        FindWindow(IDC_CHOOSER_CLEAR)->Show();
    }
    EnableControls(TRUE);
    m_pProgress->SetValue(0);
    // Derives the preview kind from the filter the list opened with and sets the controls for it;
    // later filter changes do the same through the event handler.
    SelectPreviewKind(GetFilterIndex());
    for (const std::string& folder : LoadMediaFolderHistory())
        m_pFolders->Append(platform::WxFromDiskName(folder));
    // A tick every 100 milliseconds moves the progress gauge while a sound is open.
    m_timer.Start(100);
    Check(IDC_CHOOSER_ASPECT, m_model.m_maintainAspectRatio != 0);
    Check(IDC_CHOOSER_AUTO_DISPLAY, m_model.m_autoDisplay != 0);
    Check(IDC_CHOOSER_CENTER, m_model.m_center != 0);
    // The box is filled from m_lineArt2, while ReadOptions writes its state to m_lineArt. Whoever
    // sets up the model has to set both, as RunMediaChooser does.
    Check(IDC_CHOOSER_LINE_ART, m_model.m_lineArt2 != 0);
    Check(IDC_CHOOSER_STRETCH, m_model.m_stretchToFit != 0);
    Check(IDC_CHOOSER_TILE, m_model.m_tile != 0);
    Check(IDC_CHOOSER_PLAY_CONTINUOUSLY, m_model.m_playContinuously != 0);
    Check(IDC_CHOOSER_RUN_EXTERNALLY, m_model.m_runExternally != 0);
    // The box says "process" and the model says "no animation", so the value is turned round here
    // and again in ReadOptions.
    Check(IDC_CHOOSER_ANIMATION, m_model.m_noAnimation == 0);
    return TRUE;
}

// Returns "" as long as CreateControls has not made the file list.
std::string CAudioFileDialog::GetSelectedPath() const
{
    return m_pFiles ? platform::DiskNameFromWx(m_pFiles->GetPath()) : std::string();
}

int CAudioFileDialog::GetFilterIndex() const { return m_pFiles ? m_pFiles->GetFilterIndex() + 1 : 1; }

// An id that is absent or belongs to something other than a check box counts as unchecked.
bool CAudioFileDialog::Checked(int id) const
{
    auto* box = dynamic_cast<wxCheckBox*>(FindWindow(id));
    return box && box->GetValue();
}

void CAudioFileDialog::Check(int id, bool on)
{
    if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(id)))
        box->SetValue(on);
}

void CAudioFileDialog::SelectPreviewKind(int filterIndex)
{
    m_model.m_previewKind = MediaChooserPreviewKind(m_model.m_kinds, filterIndex);
    EnableControls(TRUE);
}

// Sets each control to the state the model's table gives for the current preview kind: 1 enables,
// 0 disables, and a negative state leaves the control as it is. The argument is FALSE while a
// sound plays and TRUE when it has stopped.
void CAudioFileDialog::EnableControls(BOOL enable)
{
    bool uncheckAudition = false;
    for (const auto& [id, state] : MediaChooserControlStates(m_model.m_previewKind, enable, &uncheckAudition)) {
        if (state < 0)
            continue;
        // The file list stands for the common dialog's name box, type list and folder list.
        wxWindow* control = id == IDC_CHOOSER_FILE_TYPE || id == IDC_CHOOSER_FOLDER_LIST ? nullptr : FindWindow(id);
        if (control)
            control->Enable(state == 1);
    }
    if (uncheckAudition)
        Check(IDC_CHOOSER_AUDITION, false);
}

// Chooses the player by the file's extension. Sounds go to PlayWave before the file test, so a
// sound that can't be opened is reported by m_preview's own error box, while other files that
// don't exist only ring the bell.
void CAudioFileDialog::OnPlay()
{
    m_model.m_path = GetSelectedPath();
    const std::string extension = UpperExtension(m_model.m_path);
    if (extension == "WAV" || extension == "MID") {
        PlayWave(m_model.m_path);
        return;
    }
    if (!m_pPreview)
        return;
    if (!IsRegularFile(m_model.m_path)) {
        wxBell();
        return;
    }
    // The extension is searched for inside one long list. An empty one has to be excluded first,
    // because find reports an empty text as found at position 0.
    const bool picture = !extension.empty() && std::string("GIF;BMP;JPG;PNG;WMF;EMF;PLT;TIF;PCX").find(extension) != std::string::npos;
    const bool movie = !extension.empty() && std::string("AVI;ASF;MPG;MOV;").find(extension) != std::string::npos;
    if (picture) {
        // Dropping the movie first keeps its later frames from painting over the picture. Clear
        // comes before the load because a failed load would leave the old image visible.
        m_movie.reset();
        m_pPreview->Clear();
        m_pPreview->LoadPicture(m_model.m_path);
    } else if (movie) {
        m_pPreview->Clear();
        PlayMovie(m_model.m_path);
    } else {
        MLMessageBox(19003, "Unrecognized file type", MB_ICONSTOP);
    }
}

void CAudioFileDialog::PlayWave(const std::string& path)
{
    // A device that is already open makes the preview give way with a message instead of opening a
    // second one.
    if (g_wOpenMciDevice != 0) {
        MLMessageBox(19004, "Device is Busy.", MB_OK);
        return;
    }
    // The error box is on only from here to the end of the start, and each way out after this line
    // turns it off again.
    m_preview.EnableErrorBox(TRUE);
    const DWORD error = m_preview.Open(path, FALSE);
    if (error) {
        m_preview.EnableErrorBox(FALSE);
        return;
    }
    // Set only after Open succeeded, so that OnStop and the destructor close nothing that was not
    // opened.
    m_bPreviewOpen = true;
    m_preview.SetTimeFormat(platform::MCI_FORMAT_MILLISECONDS);
    const DWORD length = m_preview.GetLength();
    // GetLastError refers to the GetLength call just made, so no other call on m_preview may come
    // between them. The value -1 marks an unknown length, for which the gauge stays still.
    m_waveLength = m_preview.GetLastError() ? static_cast<DWORD>(-1) : length;
    // Switches the controls to their playing state; OnStop switches them back.
    EnableControls(FALSE);
    // The window has to be named before Play, which is asked to notify at the end.
    m_preview.SetNotifyWindow(&m_notices);
    m_preview.Play(TRUE);
    m_preview.EnableErrorBox(FALSE);
}

// A result other than 0 from Open means failure, and m_movie goes back to null, the state the
// other handlers test for. The notice window is set before Play, and the first frame is shown at
// once without waiting for a notice.
void CAudioFileDialog::PlayMovie(const std::string& path)
{
    m_movie = std::make_unique<platform::MediaPlayer>();
    if (m_movie->Open(path) != 0) {
        m_movie.reset();
        return;
    }
    m_movie->SetNoticeWindow(m_notices.GetSafeHwnd(), kMovieNotice);
    if (auto frame = m_movie->GetFrame())
        m_pPreview->ShowImage(*frame);
    m_movie->Play();
}

void CAudioFileDialog::OnMovieFrame()
{
    // A notice can still be in the queue after the movie was dropped.
    if (!m_movie)
        return;
    if (auto frame = m_movie->GetFrame())
        m_pPreview->ShowImage(*frame);
    // Reported after the frame was drawn, and also when there was no frame to draw, so the player
    // always learns that its notice was dealt with.
    m_movie->FrameNoticeHandled();
}

void CAudioFileDialog::OnTimerTick()
{
    // Ticks do nothing while OnStop is at work, which m_busy shows, or while no sound is open.
    if (m_busy > 0 || !m_bPreviewOpen)
        return;
    const DWORD position = m_preview.GetPosition();
    // Without a known length there is no percentage to show, and a length of 0 would divide by
    // zero.
    if (m_waveLength == static_cast<DWORD>(-1) || m_waveLength == 0)
        return;
    // At 2500 of 10000 milliseconds the gauge shows 25. The clamp holds it within its range if the
    // position runs past the length.
    m_pProgress->SetValue(std::clamp(static_cast<int>(position / static_cast<double>(m_waveLength) * 100.0), 0, 100));
}

void CAudioFileDialog::OnPreviewEnded()
{
    // A notice that arrives after the sound was stopped by hand is ignored; otherwise Play
    // Continuously would start it again.
    if (!m_bPreviewOpen)
        return;
    // The sound is closed before it is replayed, since PlayWave opens it anew. OnPlay reads the
    // selection again, so it plays the file selected at that moment.
    OnStop();
    if (Checked(IDC_CHOOSER_PLAY_CONTINUOUSLY))
        OnPlay();
}

void CAudioFileDialog::OnStop()
{
    ++m_busy;
    // A sound being previewed stops whatever filter is showing, so that it never outlives the
    // controls it disabled.
    if (m_bPreviewOpen) {
        // Cleared before Stop and Close, so that a notice they cause finds no open preview in
        // OnPreviewEnded and does not restart the sound.
        m_bPreviewOpen = false;
        m_preview.EnableErrorBox(TRUE);
        m_preview.Stop();
        m_preview.Close();
        m_preview.EnableErrorBox(FALSE);
        m_pProgress->SetValue(0);
        EnableControls(TRUE);
    } else if (m_model.m_previewKind == kChooseVideo && m_movie) {
        // Unlike a sound, the movie stays open, paused at its start.
        m_movie->Pause();
        m_movie->SeekToStart();
    }
    --m_busy;
}

// Only sounds can be edited, in the desktop's program for them. A sound file that does not exist
// is passed over without a message; any other extension gets the message.
void CAudioFileDialog::OnEdit()
{
    m_model.m_path = GetSelectedPath();
    const std::string extension = UpperExtension(m_model.m_path);
    if ((extension == "WAV" || extension == "MID") && IsRegularFile(m_model.m_path))
        platform::GetLauncher().OpenWithDesktop(m_model.m_path);
    else if (extension != "WAV" && extension != "MID")
        MLMessageBox(19002, "Unrecognized file type", MB_ICONSTOP);
}

void CAudioFileDialog::OnRecord()
{
    // Recording is the desktop's: the program it opens wave files with starts, without a file
    // (nothing is written for it to find).
    const std::string recorder = platform::DefaultProgramForContentType("audio/x-wav");
    // No known program and a failed start, a result other than 0, end in the same message.
    if (recorder.empty() || platform::GetLauncher().StartProgram(recorder, {}) != 0)
        MLMessageBox(0, "No sound recorder is available.", MB_OK);
}

void CAudioFileDialog::OnZoom()
{
    m_model.m_path = GetSelectedPath();
    CZoomImageDlg zoom(this);
    // The path has to be set before DoModal, because the zoom loads the picture while it
    // initializes.
    zoom.m_path = m_model.m_path;
    zoom.DoModal();
}

// Moves the file list to the chosen recent folder, trying the spelling as stored before the
// resolved one, as CreateControls does.
void CAudioFileDialog::OnGo()
{
    const int selection = m_pFolders->GetSelection();
    if (selection == wxNOT_FOUND)
        return;
    wxBusyCursor wait;
    const std::string folder = platform::DiskNameFromWx(m_pFolders->GetString(static_cast<unsigned>(selection)));
    std::error_code error;
    const std::string resolved = platform::ResolveDiskPath(folder + "/");
    if (std::filesystem::is_directory(folder, error))
        m_pFiles->SetDirectory(platform::WxFromDiskName(folder));
    else if (!resolved.empty() && std::filesystem::is_directory(resolved, error))
        m_pFiles->SetDirectory(platform::WxFromDiskName(resolved));
    // The name is cleared so that a file name from the previous folder isn't carried into the new
    // one.
    m_pFiles->SetFilename(wxString());
}

void CAudioFileDialog::OnSelectionChanged()
{
    // Audition previews by itself only in a chooser opened for images alone: this is a test for
    // equality, so images combined with other kinds don't qualify.
    if (Checked(IDC_CHOOSER_AUDITION) && m_model.m_kinds == kChooseImage)
        OnPlay();
}

// Copies the boxes into the model as 0 or 1. Only OK calls it, so after Cancel the model keeps the
// options it was given.
void CAudioFileDialog::ReadOptions()
{
    m_model.m_playContinuously = Checked(IDC_CHOOSER_PLAY_CONTINUOUSLY) ? 1 : 0;
    m_model.m_maintainAspectRatio = Checked(IDC_CHOOSER_ASPECT) ? 1 : 0;
    m_model.m_autoDisplay = Checked(IDC_CHOOSER_AUTO_DISPLAY) ? 1 : 0;
    m_model.m_center = Checked(IDC_CHOOSER_CENTER) ? 1 : 0;
    m_model.m_lineArt = Checked(IDC_CHOOSER_LINE_ART) ? 1 : 0;
    m_model.m_stretchToFit = Checked(IDC_CHOOSER_STRETCH) ? 1 : 0;
    m_model.m_tile = Checked(IDC_CHOOSER_TILE) ? 1 : 0;
    m_model.m_runExternally = Checked(IDC_CHOOSER_RUN_EXTERNALLY) ? 1 : 0;
    m_model.m_noAnimation = Checked(IDC_CHOOSER_ANIMATION) ? 0 : 1;
}

// OnStop comes first because it still works on the dialog's controls. The movie is dropped before
// EndDialog, so a late frame notice finds nothing to draw.
void CAudioFileDialog::Leave(int result)
{
    OnStop();
    m_timer.Stop();
    m_movie.reset();
    EndDialog(result);
}

void CAudioFileDialog::OnOkButton()
{
    const std::string path = GetSelectedPath();
    // Only an existing file is chosen, as the common dialog checks before it closes.
    if (!IsRegularFile(path)) {
        wxBell();
        return;
    }
    // The recent folders are read back from the box, in their order there, for the model's OnOk.
    std::vector<std::string> listed;
    for (unsigned i = 0; i < m_pFolders->GetCount(); ++i)
        listed.push_back(platform::DiskNameFromWx(m_pFolders->GetString(i)));
    // The boxes are read before OnOk, so the model is complete when it takes the path.
    ReadOptions();
    m_model.OnOk(path, platform::DiskNameFromWx(m_pFiles->GetDirectory()), listed, Checked(IDC_CHOOSER_AUDITION) ? TRUE : FALSE);
    m_pPreview->Clear();
    Leave(IDOK);
}

void CAudioFileDialog::OnCancelButton()
{
    m_model.OnCancel();
    Leave(IDCANCEL);
}

// Leaves with the same result as Cancel; RunMediaChooser tells the two apart by the model's
// m_clear.
void CAudioFileDialog::OnClear()
{
    m_model.OnClear();
    Leave(IDCANCEL);
}

// ---------------------------------------------------------------- the chooser service

platform::MediaChooserAnswer RunMediaChooser(const platform::MediaChooserRequest& request)
{
    // The caller's parent is a page window of ours, not a wx window: the chooser stands over the
    // program's top window.
    CAudioFileDialog dialog(request.filterSets, request.initialPath, TopWindow());
    // A reference into the dialog, so the settings below reach the model that OnInitDialog reads
    // during DoModal, and the results can be read from it afterwards.
    MediaChooserModel& model = dialog.Model();
    // Clear is offered with a value other than 1, so that 1 on the way out means Clear was pressed.
    model.m_clear = request.noFileFlag ? 2 : 0;
    model.m_maintainAspectRatio = request.options.maintainAspectRatio;
    model.m_autoDisplay = request.options.autoDisplay;
    model.m_center = request.options.center;
    // Callers keep one line-art value; the box shows the second member.
    model.m_lineArt = request.options.lineArt;
    model.m_lineArt2 = request.options.lineArt;
    model.m_tile = request.options.tile;
    model.m_stretchToFit = request.options.stretchToFit;
    model.m_playContinuously = request.options.playContinuously;
    model.m_runExternally = request.options.runExternally;
    model.m_noAnimation = request.options.processAnimation ? 0 : 1;
    platform::MediaChooserAnswer answer;
    const int result = dialog.DoModal();
    // Path and options are filled in only after OK. Otherwise the answer keeps its defaults, apart
    // from noFileFlag, which becomes 1 when Clear was pressed.
    if (result == IDOK) {
        answer.result = IDOK;
        answer.path = model.m_path;
        answer.folder = model.m_folder;
        answer.filterIndex = dialog.GetFilterIndex();
        answer.options.maintainAspectRatio = model.m_maintainAspectRatio;
        answer.options.center = model.m_center;
        answer.options.lineArt = model.m_lineArt;
        answer.options.stretchToFit = model.m_stretchToFit;
        answer.options.tile = model.m_tile;
        answer.options.autoDisplay = model.m_autoDisplay;
        answer.options.playContinuously = model.m_playContinuously;
        answer.options.processAnimation = model.m_noAnimation ? 0 : 1;
        answer.options.runExternally = model.m_runExternally;
    } else {
        answer.noFileFlag = model.m_clear == 1 ? 1 : 0;
    }
    return answer;
}

namespace {

// Answers media requests with this dialog and passes folder requests on to the service that was
// installed before it. Without such a service ChooseFolder returns "", as if nothing was chosen.
class MediaChooserService : public platform::ChooserService {
public:
    platform::ChooserService* folders = nullptr;
    std::string ChooseFolder(const platform::FolderChooserRequest& request) override
    {
        return folders ? folders->ChooseFolder(request) : std::string();
    }
    platform::MediaChooserAnswer ChooseMediaFile(const platform::MediaChooserRequest& request) override
    {
        return RunMediaChooser(request);
    }
};

} // namespace

void InstallMediaChooser()
{
    // Static because the program keeps a pointer to the service after this function returns.
    static MediaChooserService service;
    platform::ChooserService* previous = &platform::GetChooserService();
    // A second call changes nothing. Without this test the service would become its own folder
    // service, and ChooseFolder would call itself without end.
    if (previous == &service)
        return;
    service.folders = previous;
    platform::SetChooserService(&service);
}
