/*
 * Provides the program's folder and media file choosers through wx dialogs. A folder request runs
 * a dialog whose tree selection is reported to the request's callback, which can steer the dialog
 * in return; the path is read from the tree after OK. A media request becomes a wx file dialog,
 * with its filter sets turned into wildcard text and its filter index shifted between counting
 * from 1 and from 0. InstallWxChoosers has to run before the platform layer can reach either of
 * them.
 */
#include "storage/ui/ChooserDialogs.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/dirctrl.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/ui/WxDiskNames.h"
#include "platform/ui/WxText.h"

namespace {

// Both the window and the control object passed to the callback, so a callback can call
// SetSelection or SetStatusText on the dialog that is calling it.
class FolderChooserDialog : public wxDialog, public platform::FolderChooserControl {
public:
    explicit FolderChooserDialog(const platform::FolderChooserRequest& request)
        : wxDialog(static_cast<wxWindow*>(request.owner), wxID_ANY,
                   platform::WxFromCourseText(request.title), wxDefaultPosition, wxSize(420, 460),
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
          m_request(request)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_tree = new wxGenericDirCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                      wxDIRCTRL_DIR_ONLY | wxDIRCTRL_3D_INTERNAL);
        m_status = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                    wxST_ELLIPSIZE_MIDDLE);
        sizer->Add(m_tree, 1, wxEXPAND | wxALL, 6);
        sizer->Add(m_status, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
        sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 6);
        SetSizer(sizer);
        m_tree->Bind(wxEVT_DIRCTRL_SELECTIONCHANGED, [this](wxTreeEvent&) { Notify(); });
        // Comes last because the callback may use the tree and the status line at once. When there
        // is a callback, the initial path is not applied here; selecting it is left to the
        // callback.
        if (m_request.callback)
            m_request.callback(this, platform::BFFM_INITIALIZED, 0, m_request.callbackData);
        else if (!m_request.initialPath.empty())
            SetSelection(m_request.initialPath);
    }

    void SetSelection(const std::string& path) override { m_tree->SetPath(platform::WxFromDiskName(path)); }
    void SetStatusText(const std::string& text) override { m_status->SetLabel(platform::WxShownDiskName(text)); }
    std::string Chosen() const { return platform::DiskNameFromWx(m_tree->GetPath()); }

private:
    void Notify()
    {
        // Keeps the string alive during the call: the callback gets a pointer into it, valid only
        // until it returns. An empty path is passed as 0.
        const std::string path = Chosen();
        if (m_request.callback)
            m_request.callback(this, platform::BFFM_SELCHANGED, path.empty() ? 0 : reinterpret_cast<LPARAM>(path.c_str()),
                               m_request.callbackData);
    }

    platform::FolderChooserRequest m_request;
    wxGenericDirCtrl* m_tree = nullptr;
    wxStaticText* m_status = nullptr;
};

} // namespace

// Joins "description|patterns" pairs in table order, whatever the order of the bits. The wave set
// alone gives "Wave sounds|*.wav;*.WAV|All files|*", and no set gives just "All files|*". A
// filter's index thus depends on which sets are asked for.
std::string MediaFilterWildcard(int filterSets)
{
    struct Filter {
        int set;
        const char* text;
    } filters[] = {
        {platform::kMediaFilterPictures, "Pictures|*.bmp;*.dib;*.rle;*.gif;*.pcx;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.wmf;*.emf;*.BMP;*.GIF;*.JPG;*.PNG"},
        {platform::kMediaFilterSounds, "Sounds|*.wav;*.mid;*.midi;*.rmi;*.mp3;*.wma;*.WAV;*.MID;*.MP3"},
        {platform::kMediaFilterVideos, "Videos|*.avi;*.mpg;*.mpeg;*.mov;*.wmv;*.asf;*.AVI;*.MPG;*.MOV;*.WMV"},
        {platform::kMediaFilterPrograms, "Programs|*.exe;*.com;*.EXE;*.COM"},
        {platform::kMediaFilterDocuments, "Documents|*.htm;*.html;*.pdf;*.txt;*.doc;*.rtf;*.HTM;*.PDF;*.TXT"},
        {platform::kMediaFilterWaveSounds, "Wave sounds|*.wav;*.WAV"},
    };
    std::string wildcard;
    for (const auto& filter : filters) {
        if (!(filterSets & filter.set))
            continue;
        // A separator goes in only between entries; a leading one would shift every description
        // onto a pattern.
        if (!wildcard.empty())
            wildcard += '|';
        wildcard += filter.text;
    }
    if (!wildcard.empty())
        wildcard += '|';
    return wildcard + "All files|*";
}

std::string WxChooserService::ChooseFolder(const platform::FolderChooserRequest& request)
{
    FolderChooserDialog dialog(request);
    // Any other way of closing gives an empty string, which callers have to take as no choice.
    if (dialog.ShowModal() != wxID_OK)
        return {};
    return dialog.Chosen();
}

platform::MediaChooserAnswer WxChooserService::ChooseMediaFile(const platform::MediaChooserRequest& request)
{
    wxFileDialog dialog(static_cast<wxWindow*>(request.parent), L"Open", wxString(),
                        platform::WxFromDiskName(request.initialPath), platform::WxFromCourseText(MediaFilterWildcard(request.filterSets)),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // Filter indexes count from 1, as the system's file dialog counts them.
    if (request.filterIndex > 0)
        dialog.SetFilterIndex(request.filterIndex - 1);
    // Keeps its default values unless the dialog ends with OK.
    platform::MediaChooserAnswer answer;
    if (dialog.ShowModal() == wxID_OK) {
        answer.result = IDOK;
        const std::vector<std::string> chosen = platform::ChosenDiskPaths(dialog);
        answer.path = chosen.empty() ? std::string() : chosen.front();
        // The reverse of the shift above: wx's index 2, the third filter, is returned as 3.
        answer.filterIndex = dialog.GetFilterIndex() + 1;
    }
    return answer;
}

void InstallWxChoosers()
{
    // Static, so the address handed over stays valid after this function returns.
    static WxChooserService service;
    platform::SetChooserService(&service);
}
