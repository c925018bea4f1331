#include "app/KestrinDoc.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/KestrinView.h"
#include "platform/ReplacementFile.h"
#include "platform/TextEncoding.h"
#include "storage/AFileReader.h"
#include "storage/FileCopyProgressDlg.h"
#include "storage/FileHelpers.h"
#include "storage/MessageBox.h"
#include "storage/PathHelpers.h"
#include "storage/ProgramSettings.h"
#include "storage/ShellFileOp.h"
#include "storage/SystemInfo.h"
#include "storage/TraceClient.h"

namespace {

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
// ".exe" ending, so its own path counts as an executable's too.
bool IsOwnProgramPath(const std::string& path)
{
    std::string exe;
    return GetModuleExePath(exe) && exe == path;
}

bool IsExecutablePath(const std::string& path)
{
    return EndsWithUpper(path, "EXE") || IsOwnProgramPath(path);
}

// The path with the extension a save gives it. A name that already ends in that extension in
// any case keeps it, since on this system "x.aqc" and "x.AQC" would be two files.
std::string SavePathWithExtension(const std::string& path, const char* extension)
{
    if (EndsWithUpper(path, std::string(".") + extension))
        return path;
    std::string out;
    ReplacePathParts(path, out, nullptr, nullptr, nullptr, extension);
    return out;
}

bool SameFile(const std::string& first, const std::string& second)
{
    std::error_code error;
    return first == second || (std::filesystem::equivalent(first, second, error) && !error);
}

bool CopyThroughProgressDialog(const std::string& source, const std::string& destination)
{
    CFileCopyProgressDlg dialog;
    dialog.m_strTitle = "Saving Course";
    dialog.AddFile(source, destination);
    return dialog.DoModal() == IDOK;
}

// Puts the file a save replaces into the recycle bin without taking it from its place: the
// bin gets a second name of the same file, so that if the new copy cannot take the name the
// old file is still there. TRUE when there is nothing to move or the move worked.
bool RecycleReplacedFile(const std::string& target)
{
    std::error_code error;
    if (!std::filesystem::exists(target, error))
        return true;
    // A short name of its own: the target's name may already be as long as names may be.
    std::string backup;
    bool linked = false;
    for (int i = 0; i < 100 && !linked; ++i) {
        backup = platform::NameBeside(target);
        linked = ::link(target.c_str(), backup.c_str()) == 0;
        if (!linked && errno != EEXIST)
            return false;
    }
    if (!linked)
        return false;
    if (!MoveFileToRecycleBin(backup.c_str())) {
        ::unlink(backup.c_str());
        return false;
    }
    return true;
}

} // namespace

BOOL ReplaceFileWithCopy(const std::string& source, const std::string& target)
{
    if (SameFile(source, target))
        return TRUE;
    platform::ReplacementFile temporary(target);
    if (!temporary.IsCreated() || !temporary.Close())
        return FALSE;
    std::error_code error;
    const bool copied = std::filesystem::copy_file(source, temporary.Path(),
                                                   std::filesystem::copy_options::overwrite_existing, error) &&
                        !error;
    return copied && temporary.Commit() ? TRUE : FALSE;
}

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
    // Only each name of a path is held to 255 bytes here; a course may lie as deep as it likes.
    if (!FileExists(path)) {
        MLMessageBoxF(kFileNotFoundMessage, MB_ICONSTOP | MB_OK, "%s\n%s",
                      MLGetString(kFileNotFoundMessage, "File Not Found.").c_str(),
                      QuoteDiskName(path).c_str());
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
    if (!ok && m_pmtFile.OpenError() != 0) {
        const int error = m_pmtFile.OpenError();
        const std::string why = error == EISDIR ? "it is a folder" : error == ENXIO ? "it is not a file" : std::strerror(error);
        MLMessageBoxF(0, MB_ICONSTOP | MB_OK, "Cannot open %s: %s.", QuoteDiskName(path).c_str(), why.c_str());
    }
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

int CKestrinDoc::RunCompactionStep()
{
    m_bCompactRequested = 1;
    m_bCompactResult = 0;
    return m_bCompactResult;
}

BOOL CKestrinDoc::OnSaveDocument(const std::string& path)
{
    if (m_bCompactRequested == 1 && m_bCompactResult == 1)
        MLConfirmBox(kMustSaveAgainMessage, "Corvanta must save again to remove unused media.    ", MB_OK,
                     "MustSaveAgain");
    m_bSavedOnce = 1;
    const std::string target = SavePathWithExtension(path, "AQC");
    const std::string temporary = SavePathWithExtension(path, "TMP");
    SetPathName(target);
    SetModifiedFlag(FALSE);
    if (m_pView) {
        m_pView->m_courseSettings.m_strSystemText = GetWindowsVersionText();
        m_pView->m_courseSettings.ExchangeChunk(1);
        m_pView->SaveCurrentPage();
    }
    if (m_bSaveModifiedAsked)
        RunCompactionStep();
    if (m_pmtFile.IsOpen()) {
        m_pmtFile.WriteTables();
        m_pmtFile.Flush();
    }

    const std::string& work = m_strWorkPath;
    if (g_TechSupportUseRecycleBin != 0) {
        std::error_code error;
        const bool temporaryExisted = std::filesystem::exists(temporary, error);
        // A course whose own name is the temporary name must not be copied onto itself.
        const bool copied = !SameFile(temporary, work) && !SameFile(temporary, target) &&
                            CopyThroughProgressDialog(work, temporary);
        if (copied) {
            if (RecycleReplacedFile(target)) {
                if (::rename(temporary.c_str(), target.c_str()) != 0) {
                    ::unlink(temporary.c_str());
                    MLMessageBoxF(kRenameFailedMessage, MB_ICONSTOP, "Error: Cannot rename %s to %s",
                                  QuoteDiskName(temporary).c_str(), QuoteDiskName(target).c_str());
                    return FALSE;
                }
            } else {
                ::unlink(temporary.c_str());
                MLMessageBox(kRecycleFailedMessage, "Cannot move old AQC to recycle bin.", MB_OK);
                if (!ReplaceFileWithCopy(work, target)) {
                    MLMessageBox(kSaveAfterRecycleFailedMessage, "Cannot save file.", MB_OK);
                    return FALSE;
                }
            }
        } else {
            if (!temporaryExisted && !SameFile(temporary, work))
                ::unlink(temporary.c_str());
            MLMessageBox(kCopyToTempFailedMessage,
                         "Cannot copy work file to temp file.\nRecycle Bin backups are disabled.", MB_OK);
            if (!ReplaceFileWithCopy(work, target)) {
                MLMessageBox(kSaveAfterTempFailedMessage, "Cannot save file.", MB_OK);
                return FALSE;
            }
        }
    } else if (!ReplaceFileWithCopy(work, target)) {
        MLMessageBoxF(kCopyFailedMessage, MB_OK, "Cannot copy %s to %s.", QuoteDiskName(work).c_str(),
                      QuoteDiskName(target).c_str());
        return FALSE;
    }
    g_trace.Trace("Saving PMT: " + m_pmtFile.GetFilePath());
    return TRUE;
}

void CKestrinDoc::OnCloseDocument()
{
    if (m_pView) {
        m_pView->SaveCurrentPage();
        // Saving on close is switched off (m_bSaveOnClose is never set); the branch stays so that
        // the order of a save on close is kept in one place.
        if (m_bSavedOnce == 1 && m_bSaveOnClose == 1 && !IsModified() && RunCompactionStep() == 1) {
            m_pmtFile.WriteTables();
            m_pmtFile.Flush();
            OnSaveDocument(m_strCoursePath);
        }
    }
    if (m_pmtFile.IsOpen())
        m_pmtFile.Close();
}

BOOL CKestrinDoc::SaveModified()
{
    m_bSaveModifiedAsked = 1;
    if (m_bSaveModifiedDone)
        return TRUE;
    // The framework puts the question only for a modified document, and this one never is.
    const BOOL answer = IsModified() ? FALSE : TRUE;
    if (answer == TRUE)
        m_bSaveModifiedDone = 1;
    return answer;
}

BOOL CKestrinDoc::EndRunningTest()
{
    if (!m_pView)
        return TRUE;
    if (m_pView->QueryEndTest() != 1)
        return FALSE;
    m_pView->EndTest(0);
    return TRUE;
}

BOOL CKestrinDoc::CanCloseFrame()
{
    if (!EndRunningTest())
        return FALSE;
    return SaveModified();
}

BOOL CKestrinDoc::CanCloseForAnotherCourse()
{
    if (!EndRunningTest())
        return FALSE;
    // The review the learner has just chosen, or the page their score sent them to, would go
    // with the course; the scores are reported already, and the learner may ask again.
    return m_pView && m_pView->IsTestLeftOpen() ? FALSE : TRUE;
}

void CKestrinDoc::SetPathName(const std::string& path, BOOL addToRecent)
{
    // An executable is never offered again as a course file.
    if (EndsWithUpper(path, ".EXE") || IsOwnProgramPath(path))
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
    // The file's name is the disk's bytes; its title is shown, as the course's texts are.
    std::string title = m_strPathName;
    return platform::Utf8ToCp1252(GetFileTitleOnly(title));
}

void CKestrinDoc::UpdateTitle()
{
    std::string rest;
    if (IsModified())
        rest += " *";
    if (!m_strTitleSuffix.empty())
        rest += " - " + m_strTitleSuffix;
    m_strTitle = GetDisplayName() + rest;
    // The title bar takes the file's name by its letters, also those the program's own texts
    // cannot hold, which GetDisplayName gives as "?".
    std::string name = m_strPathName;
    m_strShownTitle = (m_strPathName.empty() ? platform::Cp1252ToUtf8(GetDisplayName())
                                             : platform::DiskNameToUtf8(GetFileTitleOnly(name))) +
                      platform::Cp1252ToUtf8(rest);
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
