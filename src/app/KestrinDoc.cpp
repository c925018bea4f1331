#include "app/KestrinDoc.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "app/KestrinView.h"
#include "storage/AFileReader.h"
#include "storage/FileHelpers.h"
#include "storage/MessageBox.h"
#include "storage/PathHelpers.h"
#include "storage/TraceClient.h"

namespace {

constexpr size_t kMaxCoursePath = 255;

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool EndsWithUpper(const std::string& text, const std::string& tail)
{
    const std::string upper = Upper(text);
    return upper.size() >= tail.size() && upper.compare(upper.size() - tail.size(), tail.size(), tail) == 0;
}

// The program's own executable stands for the course appended to it; on this system it has no
// ".exe" ending, so its own path counts too.
bool IsExecutablePath(const std::string& path)
{
    if (EndsWithUpper(path, "EXE"))
        return true;
    std::string exe;
    return GetModuleExePath(exe) && exe == path;
}

} // namespace

bool IsInRootFolder(const std::string& path)
{
    // The only separator is the leading one: "/course.aqc".
    const size_t slash = path.find('/', 1);
    return path.size() > 1 && path[0] == '/' && slash == std::string::npos;
}

bool ExecutableCarriesCourse()
{
    const AFileEntry* entries = CAFileReader::GetEntries();
    const UINT count = CAFileReader::GetFileCount();
    for (UINT i = 0; entries && i < count; ++i) {
        if (EndsWithUpper(std::string(entries[i].name, strnlen(entries[i].name, sizeof entries[i].name)), "AQC"))
            return true;
    }
    return false;
}

CKestrinDoc::CKestrinDoc()
{
    m_reportGroups.push_back("Main");
}

BOOL CKestrinDoc::OnOpenDocument(const std::string& path)
{
    if (m_pmtFile.IsOpen()) {
        m_pmtFile.Close();
        if (m_pView) {
            m_pView->ResetCourse();
            m_pView->InitCourseState();
            m_pView->m_courseSettings.SetDefaults();
        }
    }
    const bool executable = IsExecutablePath(path);
    if (executable && !ExecutableCarriesCourse())
        return FALSE;
    if (path.size() > kMaxCoursePath || !FileExists(path)) {
        MLMessageBoxF(kFileNotFoundMessage, MB_ICONSTOP | MB_OK, "%s\n%s",
                      MLGetString(kFileNotFoundMessage, "File Not Found.").c_str(), path.c_str());
        return FALSE;
    }
    if (!executable && IsInRootFolder(path)) {
        MLMessageBox(kRootFolderMessage, "Cannot open a course from the root directory.  Please move it.",
                     MB_ICONSTOP);
        return FALSE;
    }
    m_strCoursePath = path;
    m_strWorkPath = path;
    BOOL ok = m_pmtFile.Open(path, FALSE);
    if (ok) {
        ok = m_pmtFile.LoadTables();
        if (ok) {
            SetPathName(m_strCoursePath, TRUE);
        } else {
            m_pmtFile.Close();
        }
    }
    g_trace.Trace("Opening AQC: " + path);
    return ok ? TRUE : FALSE;
}

void CKestrinDoc::OnCloseDocument()
{
    if (m_pmtFile.IsOpen())
        m_pmtFile.Close();
}

BOOL CKestrinDoc::CanCloseFrame()
{
    if (m_pView) {
        if (m_pView->QueryEndTest() != 1)
            return FALSE;
        m_pView->EndTest(0);
    }
    return TRUE;
}

void CKestrinDoc::SetPathName(const std::string& path, BOOL addToRecent)
{
    if (EndsWithUpper(path, ".EXE"))
        addToRecent = FALSE;
    if (addToRecent) {
        m_recentFiles.erase(std::remove(m_recentFiles.begin(), m_recentFiles.end(), path), m_recentFiles.end());
        m_recentFiles.insert(m_recentFiles.begin(), path);
        if (m_recentFiles.size() > 4)
            m_recentFiles.resize(4);
    }
    m_strPathName = path;
    UpdateTitle();
}

std::string CKestrinDoc::GetDisplayName() const
{
    if (m_strPathName.empty())
        return MLGetString(284003, "Untitled");
    std::string title = m_strPathName;
    return GetFileTitleOnly(title);
}

void CKestrinDoc::UpdateTitle()
{
    std::string title = GetDisplayName();
    if (IsModified())
        title += " *";
    if (!m_strTitleSuffix.empty())
        title += " - " + m_strTitleSuffix;
    m_strTitle = title;
    if (m_titleChanged)
        m_titleChanged(m_strTitle);
}

void CKestrinDoc::SetTitleSuffix(const std::string& suffix)
{
    m_strTitleSuffix = suffix;
    UpdateTitle();
}

int CKestrinDoc::AddReportGroup(const std::string& name)
{
    m_reportGroups.push_back(name);
    return static_cast<int>(m_reportGroups.size()) - 1;
}

std::string CKestrinDoc::GetReportGroup(int index) const
{
    if (index < 0 || index >= GetReportGroupCount())
        return {};
    return m_reportGroups[static_cast<size_t>(index)];
}

bool CKestrinDoc::OnCmdMsg(UINT id, CCmdUI* ui)
{
    if (!ui)
        return false;
    switch (id) {
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
        ui->Enable(FALSE);
        return true;
    case ID_COURSE_PROPERTIES:
        ui->Enable(TRUE);
        return true;
    default:
        return false;
    }
}
