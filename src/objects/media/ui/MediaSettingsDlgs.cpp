/*
 * Lets the user edit server media, Flash and browser window settings, and shows a page in a modal
 * browser. Each settings dialog works on a copy inside its model: DoDataExchange moves values
 * between controls and model, and the Run function copies them to the caller when the dialog ends
 * with IDOK. Deletion is reported by a flag in the settings, which the server and Flash dialogs
 * deliver even though they end with IDCANCEL. The browser dialog hosts a platform window tree in a
 * toolkit panel and watches it with a timer. InstallMediaSettingsDialogs registers the Run
 * functions and must run before they can be reached that way.
 */
#include "objects/media/ui/MediaSettingsDlgs.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>

#include "platform/ui/WindowHostPanel.h"
#include "platform/ui/WxDiskNames.h"
#include "platform/ui/WxText.h"
#include "storage/ui/WindowFunctionsWx.h"

namespace {

wxWindow* TopWindow() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

// A control that isn't found is skipped, so callers need no check.
void EnableControl(wxWindow* dialog, int id, bool enable)
{
    if (wxWindow* control = FindControl(dialog, id))
        control->Enable(enable);
}

// The colour swatch of the Flash dialog: a frame filled with the colour inside its border.
class ColourSwatch : public wxWindow {
public:
    // The swatch keeps a pointer to the colour and not a copy, so after a change a Refresh is
    // enough to show it. The colour must stay in place for as long as the swatch can paint.
    ColourSwatch(wxWindow* parent, int id, const wxPoint& position, const wxSize& size, const COLORREF* colour)
        : wxWindow(parent, WxControlId(id), position, size, wxBORDER_NONE), m_pColour(colour)
    {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
    }

private:
    void Paint()
    {
        // The toolkit requires a paint DC in a paint handler, even if nothing were drawn, or the
        // area would stay marked for repainting.
        wxPaintDC dc(this);
        const wxSize size = GetClientSize();
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(0, 0, size.x, size.y);
        const RECT inner = FlashMediaDlgModel::SwatchRect(RECT{0, 0, size.x, size.y});
        const COLORREF c = *m_pColour;
        // A COLORREF holds red in its lowest byte, so the parts are taken out one by one:
        // 0x00FF8000 gives red 0, green 128, blue 255.
        const wxColour fill(GetRValue(c), GetGValue(c), GetBValue(c));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(fill));
        dc.DrawRectangle(inner.left, inner.top, inner.right - inner.left, inner.bottom - inner.top);
    }

    const COLORREF* m_pColour;
};

} // namespace

// Returns the chosen path, or an empty string when the user cancels; callers depend on that to
// tell the two apart.
std::string ShowOpenFileDialog(wxWindow* parent, const OpenFileRequest& request)
{
    wxString folder;
    wxString file;
    // A pattern is no name to start on: the filter shows the kind already.
    if (!request.startName.empty() && request.startName.find('*') == std::string::npos) {
        // The start name is split for the dialog: "media/clip.avi" opens the folder "media" with
        // "clip.avi" filled in. A name such as "*.swf" doesn't get here and leaves both empty.
        const std::filesystem::path start(request.startName);
        folder = platform::WxFromDiskName(start.parent_path().string());
        file = platform::WxFromDiskName(start.filename().string());
    }
    long style = wxFD_OPEN;
    if (request.mustExist)
        style |= wxFD_FILE_MUST_EXIST;
    wxFileDialog dialog(parent, WxText(request.title), folder, file,
                        platform::WxFromCourseText(FileDialogWildcard(request.filter)), style);
    if (dialog.ShowModal() != wxID_OK)
        return std::string();
    // An accepted dialog can still yield an empty list, which is returned as if it had been
    // cancelled.
    const std::vector<std::string> chosen = platform::ChosenDiskPaths(dialog);
    return chosen.empty() ? std::string() : chosen.front();
}

// ---------------------------------------------------------------- Server Based Media Properties

CServerMediaDlg::CServerMediaDlg(const ServerMediaSettings& settings, wxWindow* parent)
    : CAppDialog(ServerMediaDlgModel::kTemplateId, parent), m_model(settings)
{
}

// Positions are template units, which the helper converts.
void CServerMediaDlg::CreateControls()
{
    SetTitle(platform::WxFromCourseText(ServerMediaDlgModel::kCaption));
    SetTemplateSize(260, 150);
    auto t = Template();
    t.Group(IDC_SERVER_MEDIA_GROUP, "Server Based Media", 7, 4, 246, 58);
    t.Text(-1, "Use this option to display server based media.", 14, 16, 232, 9);
    t.Text(-1, ServerMediaDlgModel::kExample, 14, 28, 232, 9);
    t.Edit(IDC_SERVER_MEDIA_PATH, 14, 40, 232, 13);
    t.Group(IDC_SERVER_SETTINGS_GROUP, "Settings", 7, 68, 246, 54);
    // The three radio buttons must stay together and in this order: the exchange names only the
    // first one and treats the choice as an index from it.
    t.Radio(IDC_SERVER_NO_CONTROLS, "No Controls", 14, 80, 80, 10, true);
    t.Radio(IDC_SERVER_MINIMAL_CONTROLS, "Minimal Controls", 14, 93, 80, 10, false);
    t.Radio(IDC_SERVER_FULL_CONTROLS, "Full Controls", 14, 106, 80, 10, false);
    t.Check(IDC_SERVER_AUTO_START, "Auto Start", 130, 80, 80, 10);
    t.Button(IDOK, "O&K", 93, 129, 50, 14);
    t.Button(IDCANCEL, "&Cancel", 148, 129, 50, 14);
    t.Button(IDC_SERVER_DELETE, "&Delete", 203, 129, 50, 14);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, WxControlId(IDC_SERVER_DELETE));
}

// Runs in both directions: into the controls when the dialog is filled, and into the model when
// m_bSaveAndValidate is set. The length check follows the transfer of the field it checks.
void CServerMediaDlg::DoDataExchange(CDataExchange& dx)
{
    CAppDialog::DoDataExchange(dx);
    ServerMediaSettings& s = m_model.m_settings;
    DDX_Text(dx, IDC_SERVER_MEDIA_PATH, s.altMediaPath);
    DDV_MaxChars(dx, s.altMediaPath, ServerMediaDlgModel::kMostPathChars, IDC_SERVER_MEDIA_PATH);
    // The model doesn't hand out its controls setting as a field here, so the index passes through
    // a local: it starts from the model and is given back only when saving. When filling, the
    // local is simply dropped.
    int radio = m_model.ControlsRadio();
    DDX_Radio(dx, IDC_SERVER_NO_CONTROLS, radio);
    if (dx.m_bSaveAndValidate)
        m_model.TakeControlsRadio(radio);
    DDX_Check(dx, IDC_SERVER_AUTO_START, s.autoStart);
}

// If the model doesn't agree to the deletion, the dialog stays open. Otherwise it closes with
// IDCANCEL, so edits are dropped and only the deleted flag reaches the caller.
void CServerMediaDlg::OnDelete()
{
    if (m_model.Delete())
        EndDialog(IDCANCEL);
}

// The owner argument is ignored and the application's top window is the parent.
int RunServerMediaDialog(ServerMediaSettings& settings, platform::Window*)
{
    CServerMediaDlg dialog(settings, TopWindow());
    const int result = dialog.DoModal();
    if (result == IDOK)
        settings = dialog.Model().m_settings;
    // Copied whatever the result, because OnDelete ends with IDCANCEL. After a typed path and then
    // Delete, the caller keeps its old path but sees the flag.
    settings.deleted = dialog.Model().m_settings.deleted;
    return result == IDOK ? IDOK : IDCANCEL;
}

// ---------------------------------------------------------------- Flash Media Configuration

CFlashMediaDlg::CFlashMediaDlg(const FlashMediaSettings& settings, wxWindow* parent)
    : CAppDialog(FlashMediaDlgModel::kTemplateId, parent), m_model(settings)
{
}

void CFlashMediaDlg::CreateControls()
{
    SetTitle(platform::WxFromCourseText(FlashMediaDlgModel::kCaption));
    SetTemplateSize(224, 190);
    auto t = Template();
    t.Group(IDC_FLASH_GROUP, "Flash Media", 7, 4, 210, 44);
    t.Text(IDC_FLASH_FILE_LABEL, "File Name", 14, 16, 150, 9);
    t.Edit(IDC_FLASH_FILE, 14, 28, 150, 13);
    t.Button(IDC_FLASH_BROWSE, "&Browse", 168, 27, 42, 14);
    t.Group(IDC_FLASH_SERVER_GROUP, "Pre-existing Server Based Flash Media", 7, 52, 210, 76);
    t.Text(IDC_FLASH_SERVER_NOTE, "Use this option to use existing server based Flash media.", 14, 64, 196, 9);
    t.Check(IDC_FLASH_USE_SERVER, "Use Server Location instead", 14, 77, 196, 10);
    t.Text(IDC_FLASH_SERVER_LABEL, FlashMediaDlgModel::kServerLabel, 14, 91, 196, 18);
    t.Edit(IDC_FLASH_SERVER, 14, 110, 196, 13);
    t.Group(IDC_FLASH_SETTINGS_GROUP, "Settings", 7, 132, 210, 32);
    t.Button(IDC_FLASH_COLOR, "Background Color", 14, 144, 80, 14);
    // The swatch is given the address of the model's own colour field, so OnBackgroundColor only
    // has to change the field and repaint.
    m_pSwatch = new ColourSwatch(this, IDC_FLASH_SWATCH, t.Units(100, 144), t.UnitsSize(30, 14),
                                 &m_model.m_settings.bkgColor);
    KeepControlId(m_pSwatch, IDC_FLASH_SWATCH);
    t.Button(IDOK, "O&K", 57, 170, 50, 14);
    t.Button(IDCANCEL, "&Cancel", 112, 170, 50, 14);
    t.Button(IDC_FLASH_DELETE, "&Delete", 167, 170, 50, 14);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnUseServer(); }, WxControlId(IDC_FLASH_USE_SERVER));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, WxControlId(IDC_FLASH_BROWSE));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBackgroundColor(); }, WxControlId(IDC_FLASH_COLOR));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, WxControlId(IDC_FLASH_DELETE));
}

// The background colour isn't exchanged here, as no control holds its value; OnBackgroundColor
// writes it straight to the model.
void CFlashMediaDlg::DoDataExchange(CDataExchange& dx)
{
    CAppDialog::DoDataExchange(dx);
    FlashMediaSettings& s = m_model.m_settings;
    DDX_Text(dx, IDC_FLASH_FILE, s.swfPath);
    DDV_MaxChars(dx, s.swfPath, FlashMediaDlgModel::kMostChars, IDC_FLASH_FILE);
    DDX_Text(dx, IDC_FLASH_SERVER, s.altSwfPath);
    DDV_MaxChars(dx, s.altSwfPath, FlashMediaDlgModel::kMostChars, IDC_FLASH_SERVER);
    DDX_Check(dx, IDC_FLASH_USE_SERVER, s.useAltPath);
}

// The base class comes first, because OnUseServer reads the controls back into the model and they
// must show the settings by then. The call gives the fields the right enabled state before the
// user touches the check box.
BOOL CFlashMediaDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    OnUseServer();
    return TRUE;
}

// Reads the controls, lets the model decide, then applies the result. Without the first UpdateData
// the model would act on the old check box state; without the last, changes it made to the texts
// wouldn't be shown.
void CFlashMediaDlg::OnUseServer()
{
    UpdateData(TRUE);
    const FlashControlStates states = m_model.ApplyUseServer();
    EnableControl(this, IDC_FLASH_FILE, states.fileEnabled);
    EnableControl(this, IDC_FLASH_BROWSE, states.browseEnabled);
    EnableControl(this, IDC_FLASH_SERVER, states.serverEnabled);
    UpdateData(FALSE);
}

// What was typed is saved first, since the closing UpdateData rewrites all exchanged controls from
// the model. A cancelled file dialog passes its empty string on to the model.
void CFlashMediaDlg::OnBrowse()
{
    UpdateData(TRUE);
    m_model.TakeBrowsedFile(ChooseFile(m_model.BrowseRequest()));
    UpdateData(FALSE);
}

void CFlashMediaDlg::OnBackgroundColor()
{
    // The picker works on a local copy, so the model's colour changes only when a colour was
    // accepted.
    COLORREF colour = m_model.m_settings.bkgColor;
    if (ChooseColour(colour))
        m_model.m_settings.bkgColor = colour;
    m_pSwatch->Refresh();
    Refresh();
}

void CFlashMediaDlg::OnDelete()
{
    if (m_model.Delete())
        EndDialog(IDCANCEL);
}

std::string CFlashMediaDlg::ChooseFile(const OpenFileRequest& request) { return ShowOpenFileDialog(this, request); }

bool CFlashMediaDlg::ChooseColour(COLORREF& colour) { return ChooseColorWithCustom(&colour, TRUE) != FALSE; }

int RunFlashMediaDialog(FlashMediaSettings& settings, platform::Window*)
{
    CFlashMediaDlg dialog(settings, TopWindow());
    const int result = dialog.DoModal();
    if (result == IDOK)
        settings = dialog.Model().m_settings;
    // As in the server dialog, the flag must get through although deletion ends with IDCANCEL.
    settings.deleted = dialog.Model().m_settings.deleted;
    return result == IDOK ? IDOK : IDCANCEL;
}

// ---------------------------------------------------------------- Configure Web Browser Window

CBrowserConfigDlg::CBrowserConfigDlg(const BrowserConfigSettings& settings, wxWindow* parent)
    : CAppDialog(BrowserConfigDlgModel::kTemplateId, parent), m_model(settings)
{
}

void CBrowserConfigDlg::CreateControls()
{
    SetTitle(platform::WxFromCourseText(BrowserConfigDlgModel::kCaption));
    SetTemplateSize(237, 153);
    auto t = Template();
    t.Text(IDC_BROWSER_URL_LABEL, "URL (http://...)", 7, 7, 170, 9);
    t.Edit(IDC_BROWSER_URL, 7, 18, 170, 13);
    t.Button(IDC_BROWSER_BROWSE, "&Browse", 182, 17, 48, 14);
    t.Text(IDC_BROWSER_RELOAD_LABEL, "Automatic Reload Time (seconds)", 7, 38, 120, 9);
    t.Edit(IDC_BROWSER_RELOAD, 130, 36, 47, 13);
    t.Check(IDC_BROWSER_JUMPS, "Enable Hypertext Jumps", 7, 56, 170, 10);
    t.Check(IDC_BROWSER_BORDER, "Show Border Around Window", 7, 70, 170, 10);
    t.Text(IDC_BROWSER_NOTE, BrowserConfigDlgModel::kNote, 7, 86, 223, 36);
    t.Button(IDOK, "O&K", 70, 132, 50, 14);
    t.Button(IDCANCEL, "&Cancel", 125, 132, 50, 14);
    t.Button(IDC_BROWSER_DELETE, "&Delete", 180, 132, 50, 14);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, WxControlId(IDC_BROWSER_BROWSE));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, WxControlId(IDC_BROWSER_DELETE));
}

// The exchange stops at the first failure. A reload time that can't be read as a number is
// therefore not range checked too, and the check boxes are left out of a failed save.
void CBrowserConfigDlg::DoDataExchange(CDataExchange& dx)
{
    CAppDialog::DoDataExchange(dx);
    BrowserConfigSettings& s = m_model.m_settings;
    DDX_Text(dx, IDC_BROWSER_URL, s.url);
    DDV_MaxChars(dx, s.url, BrowserConfigDlgModel::kMostUrlChars, IDC_BROWSER_URL);
    if (dx.Failed())
        return;
    DDX_Text(dx, IDC_BROWSER_RELOAD, s.reloadTime);
    if (dx.Failed())
        return;
    DDV_MinMaxInt(dx, s.reloadTime, BrowserConfigDlgModel::kLeastReload, BrowserConfigDlgModel::kMostReload);
    DDX_Check(dx, IDC_BROWSER_JUMPS, s.jumps);
    DDX_Check(dx, IDC_BROWSER_BORDER, s.border);
}

// Only the URL box is rewritten. A full exchange would first validate the reload time, so a
// half-typed number there could get in the way of browsing, and unsaved entries would be
// overwritten.
void CBrowserConfigDlg::OnBrowse()
{
    const std::string chosen = ChooseFile(m_model.BrowseRequest());
    if (chosen.empty())
        return;
    m_model.TakeBrowsedFile(chosen);
    SetDlgItemText(IDC_BROWSER_URL, m_model.m_settings.url);
}

void CBrowserConfigDlg::OnDelete()
{
    // The values typed are kept with the deletion; a value out of range keeps the dialog open.
    m_model.m_settings.deleted = 1;
    // EndDialog doesn't save by itself, so the values are read here. Ending with IDOK is what
    // carries them and the flag to the caller. If validation fails, the flag goes back to 0, so
    // that a later OK isn't taken for a deletion.
    if (UpdateData(TRUE))
        EndDialog(IDOK);
    else
        m_model.m_settings.deleted = 0;
}

std::string CBrowserConfigDlg::ChooseFile(const OpenFileRequest& request) { return ShowOpenFileDialog(this, request); }

// No separate copy of the deleted flag is needed: deletion ends with IDOK here, so it travels with
// the other settings.
int RunBrowserConfigDialog(BrowserConfigSettings& settings, platform::Window*)
{
    CBrowserConfigDlg dialog(settings, TopWindow());
    const int result = dialog.DoModal();
    if (result == IDOK)
        settings = dialog.Model().m_settings;
    return result == IDOK ? IDOK : IDCANCEL;
}

// ---------------------------------------------------------------- Web Browser

CWebBrowser::CWebBrowser(const std::string& url, int width, int height, wxWindow* parent)
    : CAppDialog(WebBrowserDlgModel::kTemplateId, parent), m_model(url, width, height)
{
    m_watch.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnWatch(); });
}

// The order matters: the timer stops first so OnWatch can't run during teardown, and the panel
// lets go of the root because the toolkit destroys the panel only after this class's members are
// gone. The browser then goes while its root still exists.
CWebBrowser::~CWebBrowser()
{
    m_watch.Stop();
    if (m_pPanel)
        m_pPanel->SetRoot(nullptr);
    m_pBrowser.reset();
}

void CWebBrowser::CreateControls()
{
    SetTitle(platform::WxFromCourseText(WebBrowserDlgModel::kCaption));
    const WebBrowserDialogLayout& layout = m_model.Layout();
    const RECT& area = layout.browser;
    // The panel sits at the layout's place in the dialog, while the root inside starts at 0, 0. An
    // area from 10, 20 to 410, 320 gives a panel at 10, 20 and a root of 400 by 300.
    m_pPanel = new platform::WindowHostPanel(this, WxControlId(WebBrowserDlgModel::kBrowserControlId), wxPoint(area.left, area.top),
                                             wxSize(area.right - area.left, area.bottom - area.top));
    KeepControlId(m_pPanel, WebBrowserDlgModel::kBrowserControlId);
    m_root.Create(nullptr, RECT{0, 0, area.right - area.left, area.bottom - area.top}, WS_VISIBLE);
    m_pPanel->SetRoot(&m_root);
    // The browser object is only set up here; OnInitDialog creates its window. The handlers are
    // therefore in place before the first page loads. CallAfter puts OnQuit off to the event loop,
    // so the dialog doesn't end inside the browser's own callback.
    m_pBrowser = std::make_unique<CWebBrowserWindow>();
    // Any link may be followed, within the schemes every browser of the program keeps to.
    m_pBrowser->hypertextJump = 1;
    // A page that closes itself closes the dialog, once the engine is done with its signal.
    m_pBrowser->SetQuitHandler([this] { CallAfter(&CWebBrowser::OnQuit); });
    // The folder is copied into the reader, so the callback doesn't depend on the model.
    const std::string folder = m_model.Source().servedFolder;
    m_pBrowser->SetFileReader([folder](const std::string& name, std::vector<uint8_t>* bytes) {
        return ReadServedFile(folder, name, bytes);
    });
}

// The layout's dialog size is the outer size, and centring needs it set first. The address must be
// assigned before Navigate, which takes no argument.
BOOL CWebBrowser::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    const WebBrowserDialogLayout& layout = m_model.Layout();
    SetSize(wxSize(layout.dialog.cx, layout.dialog.cy));
    Centre();
    const RECT& area = layout.browser;
    m_pBrowser->CreateInside(&m_root, RECT{0, 0, area.right - area.left, area.bottom - area.top});
    m_pBrowser->url = m_model.Source().address;
    m_pBrowser->Navigate();
    SetTitle(WxText(m_model.Title()));
    // Started last: a tick before the browser window was created would find none and close the
    // dialog.
    m_watch.Start(static_cast<int>(WebBrowserDlgModel::kWatchMilliseconds));
    return TRUE;
}

// Each tick checks that the browser object, its window and its engine are all still there. When
// one is gone the dialog has nothing to show and closes; the timer stops first so that no further
// tick ends it again.
void CWebBrowser::OnWatch()
{
    if (m_pBrowser && m_pBrowser->IsWindow() && m_pBrowser->GetBrowser())
        return;
    m_watch.Stop();
    EndDialog(IDCANCEL);
}

void CWebBrowser::OnQuit()
{
    m_watch.Stop();
    EndDialog(IDCANCEL);
}

// Stops the watch before the base closes the dialog, so a late tick can't call EndDialog a second
// time.
void CWebBrowser::OnCancel()
{
    m_watch.Stop();
    CAppDialog::OnCancel();
}

int RunWebBrowser(const std::string& url, int width, int height, platform::Window*)
{
    CWebBrowser dialog(url, width, height, TopWindow());
    const int result = dialog.DoModal();
    // Callers get just two answers: whatever isn't IDOK counts as IDCANCEL.
    return result == IDOK ? IDOK : IDCANCEL;
}

// Registers the dialogs as callbacks, so the code that asks for them needs no link to the toolkit
// windows. The copier for Flash movies is registered along with them.
void InstallMediaSettingsDialogs()
{
    SetServerMediaDialog(RunServerMediaDialog);
    SetFlashMediaDialog(RunFlashMediaDialog);
    SetFlashMovieCopier(CopyFlashMovieIntoCourse);
    SetBrowserConfigDialog(RunBrowserConfigDialog);
    SetWebBrowserDialog(RunWebBrowser);
}
