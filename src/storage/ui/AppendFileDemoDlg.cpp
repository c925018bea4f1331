/*
 * Runs a dialog over one CAFileReader that lists the files appended to an executable, shows a
 * file's bytes as text and copies a file out to disk. The constructor reads the directory once to
 * fill the list; Get and Copy later take the selected name back from the control and look the file
 * up by it. Names therefore have to survive the conversion to wx text and back. A timer keeps the
 * two buttons in step with the selection.
 */
#include "storage/ui/AppendFileDemoDlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/FileDialogs.h"
#include "platform/ui/WxText.h"
#include "storage/AFileReader.h"
#include "storage/AppendFileDemo.h"
#include "storage/MessageBox.h"

namespace {

constexpr int kExeSizeId = 560;
constexpr int kGetId = 571;
constexpr int kAreaId = 583;
constexpr int kOffsetId = 591;
constexpr int kFilesId = 599;
constexpr int kFileSizeId = 623;
constexpr int kCopyId = 1005;
// Also the filter in the timer's Bind call, so both places must use the same id.
constexpr int kTimerId = 123;

wxString FromCp1252(const std::string& text)
{
    return platform::WxFromCourseText(text);
}

} // namespace

// The reader is made before the body runs, which asks it for the path and the entries. The
// controls belong to their wx parent, so the raw pointers are never deleted here.
CAppendFileDemoDlg::CAppendFileDemoDlg(wxWindow* parent, const std::string& executablePath)
    : wxDialog(parent, wxID_ANY, L"AppendFileDemo", wxDefaultPosition, wxSize(560, 440),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_pReader(executablePath.empty() ? std::make_unique<CAFileReader>() : std::make_unique<CAFileReader>(executablePath)),
      m_timer(this, kTimerId)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    std::error_code error;
    const std::string exe = m_pReader->Directory().GetPath();
    // With an error_code the call does not throw for a missing file but returns the largest value,
    // which is why the label shows 0 on error.
    const auto exeSize = std::filesystem::file_size(exe, error);
    m_pExeSize = new wxStaticText(this, kExeSizeId, wxString::Format(L"Exe file size: %llu", error ? 0ull : static_cast<unsigned long long>(exeSize)));
    sizer->Add(m_pExeSize, 0, wxALL, 4);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_pFiles = new wxChoice(this, kFilesId);
    row->Add(m_pFiles, 1, wxALL, 4);
    m_pFileSize = new wxStaticText(this, kFileSizeId, L"AFile size:");
    row->Add(m_pFileSize, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    sizer->Add(row, 0, wxEXPAND);
    auto* offsetRow = new wxBoxSizer(wxHORIZONTAL);
    offsetRow->Add(new wxStaticText(this, wxID_ANY, L"Offset"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    m_pOffset = new wxTextCtrl(this, kOffsetId, L"0");
    offsetRow->Add(m_pOffset, 0, wxALL, 4);
    m_pGet = new wxButton(this, kGetId, L"&Get");
    offsetRow->Add(m_pGet, 0, wxALL, 4);
    m_pCopy = new wxButton(this, kCopyId, L"Co&py");
    offsetRow->Add(m_pCopy, 0, wxALL, 4);
    offsetRow->AddStretchSpacer();
    offsetRow->Add(new wxButton(this, wxID_OK, L"E&xit"), 0, wxALL, 4);
    sizer->Add(offsetRow, 0, wxEXPAND);
    m_pArea = new wxTextCtrl(this, kAreaId, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE | wxTE_READONLY);
    sizer->Add(m_pArea, 1, wxEXPAND | wxALL, 4);
    SetSizer(sizer);

    const AFileDirectory& directory = m_pReader->Directory();
    for (UINT i = 0; i < directory.GetCount(); ++i)
        m_pFiles->Append(FromCp1252(directory.GetEntries()[i].name));
    if (!m_pFiles->IsEmpty())
        m_pFiles->SetSelection(0);

    m_pGet->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnGet(); });
    m_pCopy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCopy(); });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { UpdateButtons(); }, kTimerId);
    // Sets the buttons at once instead of waiting for the first tick.
    UpdateButtons();
    // Started last, when the controls that the handler touches exist; it ticks every 100 ms.
    m_timer.Start(100);
}

CAppendFileDemoDlg::~CAppendFileDemoDlg()
{
    m_timer.Stop();
}

// An empty result means that nothing is selected; both callers test for it.
std::string CAppendFileDemoDlg::Selected() const
{
    const int at = m_pFiles->GetSelection();
    if (at == wxNOT_FOUND)
        return {};
    return platform::CourseTextFromWx(m_pFiles->GetString(static_cast<unsigned>(at)));
}

void CAppendFileDemoDlg::UpdateButtons()
{
    const bool selected = m_pFiles->GetSelection() != wxNOT_FOUND;
    m_pGet->Enable(selected);
    m_pCopy->Enable(selected);
}

void CAppendFileDemoDlg::OnGet()
{
    const std::string name = Selected();
    // Needed although the button is disabled without a selection: the timer may lag by up to 100
    // ms, and the method can be called directly.
    if (name.empty()) {
        MLMessageBox(249001, "No file selected", MB_OK);
        return;
    }
    // Text that does not begin with a number gives 0, and "12abc" gives 12.
    const long long offset = std::atoll(platform::CourseTextFromWx(m_pOffset->GetValue()).c_str());
    const AppendFileDemoRead read = ReadAppendedFileFrom(*m_pReader, name, offset);
    // Set before the result is checked, so the label changes after a failed read too.
    m_pFileSize->SetLabel(wxString::Format(L"AFile size: %lld", static_cast<long long>(read.size)));
    if (read.message == 249003) {
        MLMessageBox(249003, "Cannot seek to that position", MB_OK);
        return;
    }
    // Every other nonzero code shares this one message, and the text area keeps what it showed
    // before.
    if (read.message != 0) {
        MLMessageBox(249002, "Cannot read file.", MB_OK);
        return;
    }
    m_pArea->ChangeValue(FromCp1252(read.text));
}

void CAppendFileDemoDlg::OnCopy()
{
    const std::string name = Selected();
    if (name.empty()) {
        MLMessageBox(249004, "No file selected", MB_OK);
        return;
    }
    platform::FileDialogRequest request;
    request.save = true;
    request.filter = "All Files (*.*)|*.*||";
    // Offers the appended file's own name as the target.
    request.initialPath = name;
    const platform::FileDialogAnswer answer = platform::GetFileDialogService().ChooseFile(request);
    if (answer.result != IDOK)
        return;
    // Opened only after a target is chosen, so cancelling leaves nothing open.
    if (!m_pReader->Open(name)) {
        MLMessageBox(249005, "Cannot copy file", MB_OK);
        return;
    }
    const BOOL copied = m_pReader->CopyOut(answer.path);
    // Closed on success and failure alike, and before the message box can hold things up.
    m_pReader->Close();
    if (!copied)
        MLMessageBox(249006, "Cannot copy file", MB_OK);
}
