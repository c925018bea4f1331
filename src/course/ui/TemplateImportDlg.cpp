/*
 * Builds a course template into a container and lists the builder's log lines meanwhile. The
 * constructor points the global g_templateLogList at its list box and the destructor takes it
 * back. The public fields name the template, page file and target, and must be set before the
 * import runs, whether called directly or posted by StartImport.
 */
#include "course/ui/TemplateImportDlg.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include "platform/FileDialogs.h"
#include "platform/ui/WxText.h"
#include "storage/MessageBox.h"

namespace {

constexpr int kRunId = 761;
constexpr int kImportFileId = 580;
constexpr int kLogId = 857;

} // namespace

// The builder's log lines, appended to the list box; tabs shown as spaces.
class CTemplateImportDlg::ListLog : public CTemplateLog {
public:
    explicit ListLog(wxListBox* list) : m_pList(list) {}
    void AddLine(const std::string& line) override
    {
        std::string shown;
        for (char c : line)
            shown += c == '\t' ? std::string("    ") : std::string(1, c);
        m_pList->Append(platform::WxFromCourseText(shown));
    }

private:
    wxListBox* m_pList;
};

CTemplateImportDlg::CTemplateImportDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"Intrchng", wxDefaultPosition, wxSize(520, 360), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    g_templateLogList = nullptr;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_pLog = new wxListBox(this, kLogId, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_ALWAYS_SB | wxLB_HSCROLL);
    sizer->Add(m_pLog, 1, wxEXPAND | wxALL, 4);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, L"OK");
    ok->SetDefault();
    auto* cancel = new wxButton(this, wxID_CANCEL, L"Cancel");
    auto* run = new wxButton(this, kRunId, L"Run");
    auto* import = new wxButton(this, kImportFileId, L"Import File...");
    cancel->Disable();
    run->Disable();
    import->Disable();
    import->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnImportFile(); });
    for (wxButton* button : {ok, cancel, run, import})
        row->Add(button, 0, wxALL, 4);
    sizer->Add(row, 0, wxALIGN_RIGHT);
    SetSizer(sizer);
    m_pListLog = std::make_unique<ListLog>(m_pLog);
    g_templateLogList = m_pListLog.get();
}

CTemplateImportDlg::~CTemplateImportDlg()
{
    // Another dialog may have put its own log there since, which must stay. The pointer has to go
    // before the log object is freed.
    if (g_templateLogList == m_pListLog.get())
        g_templateLogList = nullptr;
}

void CTemplateImportDlg::StartImport()
{
    // Runs from the event loop, so a call made before ShowModal finds the dialog modal and can end
    // it.
    CallAfter([this] { OnImportFile(); });
}

int CTemplateImportDlg::LoadTemplate(const std::string& templatePath, const std::string& pageFile, CPmtFile* target)
{
    std::string message;
    if (ImportTemplate(templatePath, pageFile, target, message))
        return 1;
    MLMessageBox(0, message, MB_OK);
    return 0;
}

void CTemplateImportDlg::OnImportFile()
{
    // A path set beforehand skips the file chooser. A chosen path is kept, so the next call builds
    // the same file without asking.
    if (m_strTemplatePath.empty()) {
        platform::FileDialogRequest request;
        const platform::FileDialogAnswer answer = platform::GetFileDialogService().ChooseFile(request);
        if (answer.result != IDOK)
            return;
        m_strTemplatePath = answer.path;
    }
    // EndModal is valid only inside a modal loop; without one the dialog stays as it is.
    if (LoadTemplate(m_strTemplatePath, m_strPageFile, m_pTarget) == 1 && IsModal())
        EndModal(wxID_OK);
}
