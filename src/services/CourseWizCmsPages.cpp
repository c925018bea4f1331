/*
 * Steers two wizard pages: one takes a server and a course name, the other a row of fixed sample
 * results, a target path and load options. Both post the wizard buttons when they become active
 * and again when their input changes, and Next is offered only once there is a name or a selected
 * row. On the results page a click stores the row, refreshes the controls and then derives a path
 * from the title, which browsing can replace.
 */
#include "services/CourseWizCmsPages.h"

#include <cctype>

#include "platform/FileDialogs.h"
#include "storage/PathHelpers.h"

std::string CourseFileNameFromTitle(const std::string& title)
{
    std::string name;
    for (const char c : title) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are replaced whatever the locale says, so a two-byte UTF-8 letter
        // becomes two underscores. The title "../A&B" turns into ".._A_B", loses its leading dots
        // below and ends as "_A_B.aqc".
        const bool plain = std::isalnum(byte) != 0 && byte < 0x80;
        name += plain || c == ' ' || c == '-' || c == '_' || c == '.' ? c : '_';
    }
    // A leading dot would hide the file or climb out of the folder.
    name.erase(0, name.find_first_not_of('.') == std::string::npos ? name.size() : name.find_first_not_of('.'));
    // The cut comes before the extension is added, so the result holds at most 104 characters.
    if (name.size() > 100)
        name.resize(100);
    if (name.empty())
        name = "course";
    return name + ".aqc";
}

// --- select ----------------------------------------------------------------------------------

const std::vector<std::string>& CPageCourseWizCmsSelectModel::SampleServers()
{
    static const std::vector<std::string> servers = {"cms-test-30", "cms-test-40"};
    return servers;
}

void CPageCourseWizCmsSelectModel::OnInitDialog()
{
    m_servers = SampleServers();
    if (!m_servers.empty())
        m_strServerName = m_servers.front();
}

DWORD CPageCourseWizCmsSelectModel::Buttons(const std::string& name) const
{
    return !m_servers.empty() && !name.empty() ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK;
}

BOOL CPageCourseWizCmsSelectModel::OnSetActive()
{
    if (m_pSheet)
        m_pSheet->PostWizardButtons(Buttons(m_strCourseName));
    return TRUE;
}

void CPageCourseWizCmsSelectModel::OnCourseNameChanged(const std::string& text)
{
    // The buttons follow the text passed in; m_strCourseName is not set here, yet OnSetActive
    // judges by that member.
    if (m_pSheet)
        m_pSheet->PostWizardButtons(Buttons(text));
}

LRESULT CPageCourseWizCmsSelectModel::OnWizardBack()
{
    if (m_pSheet)
        m_pSheet->SetActivePage(kBackPage);
    return 0;
}

// --- results ---------------------------------------------------------------------------------

const std::vector<CPageCourseWizCmsResultsModel::Row>& CPageCourseWizCmsResultsModel::SampleRows()
{
    static const std::vector<Row> rows = {{"Customer Service Basics", "mreyes", "1.020", "2/11/03"},
                                          {"Safety in the Workshop", "tlindqvist", "2.105", "6/3/03"},
                                          {"Welcome to the Team", "akoval", "1.000", "9/22/03"}};
    return rows;
}

const std::vector<std::pair<std::string, int>>& CPageCourseWizCmsResultsModel::Columns()
{
    static const std::vector<std::pair<std::string, int>> columns = {
        {"Title", 100}, {"Developer", 65}, {"Version", 50}, {"Modified", 55}};
    return columns;
}

BOOL CPageCourseWizCmsResultsModel::OnSetActive()
{
    UpdateControls();
    return TRUE;
}

void CPageCourseWizCmsResultsModel::UpdateControls()
{
    const bool selected = m_nSelected >= 0;
    m_controls.browse = m_controls.path = m_controls.checkout = selected;
    // Checking out excludes loading the structure only, so that option is cleared as well as
    // disabled. Unchecking enables it again but does not bring the earlier choice back.
    if (selected && m_nCheckout) {
        m_nStructureOnly = 0;
        m_controls.structureOnly = false;
    } else {
        m_controls.structureOnly = selected;
    }
    if (m_pSheet)
        m_pSheet->PostWizardButtons(selected ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
}

void CPageCourseWizCmsResultsModel::OnListClick(int selectedRow)
{
    m_nSelected = selectedRow >= 0 && selectedRow < static_cast<int>(SampleRows().size()) ? selectedRow : -1;
    UpdateControls();
    // Losing the selection keeps the last path; a click on a row replaces it, even one picked with
    // Browse.
    if (m_nSelected >= 0)
        m_strPath = GetProgramDirectory() + CourseFileNameFromTitle(SampleRows()[static_cast<size_t>(m_nSelected)].title);
}

void CPageCourseWizCmsResultsModel::OnCheckout(int checked)
{
    m_nCheckout = checked ? 1 : 0;
    UpdateControls();
}

BOOL CPageCourseWizCmsResultsModel::OnBrowse()
{
    platform::FileDialogRequest request;
    request.save = true;
    request.filter = kFilter;
    request.initialPath = m_strPath;
    const platform::FileDialogAnswer answer = platform::GetFileDialogService().ChooseFile(request);
    if (answer.result != IDOK || answer.path.empty())
        return FALSE;
    m_strPath = answer.path;
    // The default extension: a name chosen without one gets ".aqc".
    const size_t slash = m_strPath.find_last_of('/');
    // Only the part after the last slash is searched for a dot, so "/a.b/tour" becomes
    // "/a.b/tour.aqc".
    const std::string leaf = slash == std::string::npos ? m_strPath : m_strPath.substr(slash + 1);
    if (leaf.find('.') == std::string::npos)
        m_strPath += ".aqc";
    return TRUE;
}
