/*
 * Keeps a list of template groups, a thumbnail list and the folders on disk in step, through an
 * abstract window. Open prepares the root and starts a timed walk over it; the ticks load folders
 * into m_groups and the list box, and a selection change reads the group again and refills the
 * thumbnails. A list box entry carries the group's index in m_groups, and a thumbnail carries the
 * template's position in the group's file list, so the handlers go from selection to index to file
 * name. Paths are built by appending to m_strRoot, so Open first gives a non-empty root its
 * closing slash.
 */
#include "course/templates/TemplateManager.h"

#include <cctype>

#include "platform/File.h"
#include "platform/ReplacementFile.h"
#include "storage/MessageBox.h"

namespace fs = std::filesystem;

namespace {

// Passed whenever the thumbnails are reset; they equal the starting values of CTemplateList.
constexpr int kThumbnailWidth = 165;
constexpr int kThumbnailHeight = 124;
constexpr int kThumbnailGap = 32;

std::string Upper(std::string text)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Whether the root holds a folder of that name in any case: the group is made as "Main" and
// looked for as "MAIN", which one folder answers on any file system.
bool HasFolderNamed(const std::string& root, const std::string& name)
{
    std::error_code ec;
    const std::string wanted = Upper(name);
    // A root that cannot be read sets ec and ends the loop, giving false without an exception. A
    // plain file with the wanted name does not count.
    for (fs::directory_iterator it(root.empty() ? std::string(".") : root, ec), end; !ec && it != end; it.increment(ec))
        if (Upper(it->path().filename().string()) == wanted && it->is_directory(ec))
            return true;
    return false;
}

// Writes a group's file as raw bytes, created or replaced; a failure is reported as the file
// layer reports it, and the caller goes on. A link left at the name in a folder that already
// existed is replaced, not written through.
void WriteGroupFile(const std::string& path, const std::string& bytes)
{
    CFile file;
    CFileException error;
    if (!platform::RemoveLinkAt(path)) {
        error.m_cause = CFileException::accessDenied;
        error.m_strFileName = path;
        error.ReportError();
        return;
    }
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite, &error)) {
        if (error.m_strFileName.empty())
            error.m_strFileName = path;
        error.ReportError();
        return;
    }
    if (file.Write(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size()) {
        CFileException writeError;
        writeError.m_lOsError = file.LastError();
        writeError.m_cause = CFileException::OsErrorToException(writeError.m_lOsError);
        // A short write may leave no system error behind; the generic cause keeps the report from
        // saying that nothing failed.
        if (writeError.m_cause == CFileException::none)
            writeError.m_cause = CFileException::genericException;
        writeError.m_strFileName = path;
        file.Abort();
        writeError.ReportError();
        return;
    }
    file.Close();
}

} // namespace

CTemplateManager::CTemplateManager(CTemplateManagerWindow& window) : m_window(window) {}

CTemplateManager::~CTemplateManager()
{
    // This may call the window to stop its timer, so the window has to outlive the manager.
    StopScan();
}

void CTemplateManager::Open()
{
    if (!m_strRoot.empty() && m_strRoot.back() != '/')
        m_strRoot += '/';
    // Runs before the group list is reset: a group made here gets a list entry at once, and the
    // scan started below finds its folder again.
    EnsureMainGroup();
    m_window.ResetThumbnails(kThumbnailWidth, kThumbnailHeight, kThumbnailGap, kThumbnailGap);
    m_window.ResetGroupList();
    m_window.EnableDeleteGroup(false);
    m_strTemplatePath.clear();
    m_groups.SetRoot(m_strRoot.c_str());
    StartScan();
    // Posted, not called, so the dialog for the new group comes up after Open has returned.
    if (m_bAutoCreateGroup)
        m_window.PostCommand(kCreateTemplateGroupId);
}

void CTemplateManager::EnsureMainGroup()
{
    std::string root = m_strRoot;
    if (!root.empty() && root.back() != '/')
        root += '/';
    if (HasFolderNamed(root, "MAIN"))
        return;
    MLMessageBox(245001, "You must first create a template group.", MB_OK | MB_ICONINFORMATION);
    std::error_code ec;
    // CreateGroup makes a single folder level, so missing parents of the root are made here. A
    // failure is not reported at this point; CreateGroup then fails to make its folder and tells
    // the user.
    if (!root.empty())
        fs::create_directories(root, ec);
    CreateGroup(TRUE);
}

void CTemplateManager::StartScan()
{
    StopScan();
    std::error_code ec;
    m_search = fs::directory_iterator(m_strRoot.empty() ? std::string(".") : m_strRoot, ec);
    // An unreadable or empty root starts no timer and leaves m_bScanning false.
    if (ec || m_search == fs::directory_iterator()) {
        m_search = fs::directory_iterator();
        return;
    }
    // While this is true m_search stands on an existing entry, which ScanStep dereferences without
    // a check.
    m_bScanning = true;
    m_bTimer = m_window.StartTimer(kTemplateScanTimer, kTemplateScanInterval);
}

void CTemplateManager::StopScan()
{
    if (m_bTimer) {
        m_window.StopTimer(kTemplateScanTimer);
        m_bTimer = false;
    }
    m_search = fs::directory_iterator();
    m_bScanning = false;
}

// The depth counts nested calls: the outer tick raises it to 1 and takes a step, a tick arriving
// inside that step sees 2 and does nothing, and both lower it again on the way out.
void CTemplateManager::OnTimer()
{
    // A message box of a step runs its own loop; the ticks that come meanwhile take no step.
    if (++m_nTimerDepth == 1 && m_bScanning)
        ScanStep();
    --m_nTimerDepth;
}

void CTemplateManager::ScanStep()
{
    std::error_code ec;
    // Copied, because advancing the iterator below replaces the entry it refers to.
    const fs::directory_entry entry = *m_search;
    const bool folder = entry.is_directory(ec);
    const std::string name = entry.path().filename().string();
    m_search.increment(ec);
    const bool last = ec || m_search == fs::directory_iterator();
    // The scan is stopped before the last folder is handled, so no timer runs on and no later tick
    // touches the end iterator. An error while advancing ends the scan the same way.
    if (last)
        StopScan();
    if (folder && name != "." && name != "..")
        AddScannedGroup(name);
}

void CTemplateManager::AddScannedGroup(const std::string& folderName)
{
    CTemplateGroup group;
    if (!group.Load(m_strRoot, folderName, TRUE))
        return;
    const int index = m_groups.AddGroup(group.GetTitle().c_str(), group.GetDescription().c_str(), folderName.c_str(),
                                        &group.GetNames(), &group.GetThumbnails(), &group.GetFiles());
    // Without an index in m_groups there must be no list box entry either, since its item data
    // would point nowhere.
    if (index < 0)
        return;
    const int entry = m_window.AddGroupEntry(group.GetTitle(), index);
    // A title preset in m_strGroup selects its group as soon as the scan reaches it. The two
    // updates are called directly because OnSelChangeGroup would also clear that title.
    if (group.GetTitle() == m_strGroup) {
        m_window.SelectGroupEntry(entry);
        UpdateDeleteGroupButton();
        ShowGroupTemplates();
    }
}

void CTemplateManager::ShowGroupTemplates()
{
    // Emptied first, so each early return below leaves an empty thumbnail list.
    m_window.ResetThumbnails(kThumbnailWidth, kThumbnailHeight, kThumbnailGap, kThumbnailGap);
    const int entry = m_window.GetSelectedGroupEntry();
    if (entry < 0)
        return;
    const int index = m_window.GetGroupEntryData(entry);
    const char* directoryText = m_groups.GetDirectory(index);
    if (!directoryText)
        return;
    // Copied because the pointer comes from m_groups, and UpdateGroup below rewrites that same
    // group.
    const std::string directory = directoryText;
    CTemplateGroup group;
    if (!group.Load(m_strRoot, directory, FALSE))
        return;
    // Stores the file list just read, so that the template indexes given to the thumbnails match
    // what GetTemplateFile looks up later.
    m_groups.UpdateGroup(index, group.GetTitle().c_str(), group.GetDescription().c_str(), directory.c_str(),
                         &group.GetNames(), &group.GetThumbnails(), &group.GetFiles());
    const std::string folder = m_strRoot + directory + "/";
    const auto& files = group.GetFiles();
    for (size_t i = 0; i < files.size(); ++i) {
        std::error_code ec;
        // A missing file gets no thumbnail, but the others keep their positions: with files 0, 1
        // and 2 and file 1 gone, the thumbnails carry 0 and 2.
        if (!fs::is_regular_file(folder + files[i], ec))
            continue;
        const std::string thumbnail = i < group.GetThumbnails().size() ? group.GetThumbnails()[i] : std::string();
        const std::string name = i < group.GetNames().size() ? group.GetNames()[i] : std::string();
        m_window.AddThumbnail(folder + thumbnail, name, static_cast<int>(i));
    }
}

void CTemplateManager::OnSelChangeGroup()
{
    UpdateDeleteGroupButton();
    ShowGroupTemplates();
    // Once a group is picked by hand, the preset title must not let a folder scanned later take
    // the selection away.
    m_strGroup.clear();
}

void CTemplateManager::UpdateDeleteGroupButton()
{
    m_window.EnableDeleteGroup(m_window.GetSelectedGroupEntry() >= 0);
}

BOOL CTemplateManager::CreateGroup(BOOL fixedMain)
{
    std::string name, directory, description;
    if (!m_window.RunAddGroupDialog(fixedMain != FALSE, name, directory, description))
        return FALSE;
    // A group is a folder of the root, made before the group is listed, selected or scanned: a
    // path would make a folder no scan finds again, or reach outside the root.
    const std::string folder = m_strRoot + directory;
    std::error_code ec;
    // The name is checked first, so a path creates nothing. create_directory returns false for a
    // folder that already exists, and is_directory then accepts it.
    const bool made = IsPlainTemplateFileName(directory) && (fs::create_directory(folder, ec) || fs::is_directory(folder, ec));
    if (!made) {
        MLMessageBoxF(245003, MB_OK | MB_ICONERROR, "Cannot create directory '%s'", QuoteDiskName(folder).c_str());
        return FALSE;
    }
    const int index = m_groups.AddGroup(name.c_str(), description.c_str(), directory.c_str(), nullptr, nullptr, nullptr);
    if (index < 0)
        return FALSE;
    m_window.SelectGroupEntry(m_window.AddGroupEntry(name, index));
    OnSelChangeGroup();
    // The first line is the title and the description follows: "Main" and "Basics" give
    // "Main\r\nBasics". A failed write is reported, but the group stays listed and TRUE is
    // returned.
    WriteGroupFile(folder + "/GROUP.DAT", name + "\r\n" + description);
    WriteGroupFile(folder + "/BLANK.TXF", kBlankTemplateText);
    if (m_bAutoCreateGroup)
        m_window.PostCommand(IDCANCEL);
    return TRUE;
}

void CTemplateManager::OnDeleteGroup()
{
    const int entry = m_window.GetSelectedGroupEntry();
    if (entry < 0)
        return;
    const std::string title = m_window.GetGroupEntryText(entry);
    if (MLMessageBoxF(245004, MB_YESNO | MB_ICONQUESTION, "Delete group '%s'? Are you sure?", title.c_str()) != IDYES)
        return;
    const int index = m_window.GetGroupEntryData(entry);
    const char* directoryText = m_groups.GetDirectory(index);
    // Copied before RemoveGroup, as the folder name is still needed for the deletion at the end.
    const std::string directory = directoryText ? directoryText : "";
    m_window.DeleteGroupEntry(entry);
    m_groups.RemoveGroup(index);
    // The groups behind the removed one move down by one, so their entries must follow: after
    // removing index 1 of 0 to 3, data 2 and 3 become 1 and 2, and 0 stays.
    for (int i = 0; i < m_window.GetGroupEntryCount(); ++i) {
        const int data = m_window.GetGroupEntryData(i);
        if (data > index)
            m_window.SetGroupEntryData(i, data - 1);
    }
    UpdateDeleteGroupButton();
    ShowGroupTemplates();
    // An empty directory name would stand for the root itself, so it goes straight to the error
    // message. By now the group has left the list, even if its folder cannot be removed.
    if (directory.empty() || !DeleteGroupFolder(m_strRoot, directory))
        MLMessageBoxF(245005, MB_OK | MB_ICONERROR, "Cannot remove group '%s'", title.c_str());
}

void CTemplateManager::OnDeleteTemplate()
{
    m_strTemplatePath.clear();
    if (m_window.IsThumbnailSelected()) {
        // No and Cancel both leave the template and the thumbnails as they are, though the chosen
        // path is already cleared.
        if (MLMessageBox(245002, "Delete this Template?", MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES)
            return;
        const int templateIndex = m_window.GetSelectedTemplate();
        const int entry = m_window.GetSelectedGroupEntry();
        if (templateIndex >= 0 && entry >= 0) {
            const int index = m_window.GetGroupEntryData(entry);
            const char* directory = m_groups.GetDirectory(index);
            const char* file = m_groups.GetTemplateFile(index, templateIndex);
            if (directory && file)
                DeleteGroupTemplate(m_strRoot, directory, file);
        }
    }
    UpdateDeleteGroupButton();
    // Reading the group again shows what is really on disk after the deletion and gives the
    // remaining thumbnails fresh indexes.
    ShowGroupTemplates();
}

void CTemplateManager::OnOK()
{
    m_strTemplatePath.clear();
    const int entry = m_window.GetSelectedGroupEntry();
    const int templateIndex = m_window.GetSelectedTemplate();
    // Without a selected thumbnail, template or group the path stays empty, while the group title
    // below is still taken if a group is selected.
    if (m_window.IsThumbnailSelected() && templateIndex >= 0 && entry >= 0) {
        const int index = m_window.GetGroupEntryData(entry);
        const char* directory = m_groups.GetDirectory(index);
        const char* file = m_groups.GetTemplateFile(index, templateIndex);
        if (directory && file)
            m_strTemplatePath = m_strRoot + directory + "/" + file;
    }
    m_strGroup = entry >= 0 ? m_window.GetGroupEntryText(entry) : std::string();
}
