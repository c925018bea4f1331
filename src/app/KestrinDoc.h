// The course document: the open course container, the course's path and the window title.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/AppCommands.h"
#include "storage/PmtFile.h"

class CKestrinView;

constexpr UINT kFileNotFoundMessage = 72008;
constexpr UINT kRootFolderMessage = 72021;
constexpr UINT kCopyToTempFailedMessage = 72004;
constexpr UINT kSaveAfterTempFailedMessage = 72005;
constexpr UINT kRecycleFailedMessage = 72006;
constexpr UINT kSaveAfterRecycleFailedMessage = 72007;
constexpr UINT kRenameFailedMessage = 72015;
constexpr UINT kCopyFailedMessage = 72016;
constexpr UINT kMustSaveAgainMessage = 72022;

class CKestrinDoc : public CommandTarget {
public:
    CKestrinDoc();

    void Serialize() {}
    BOOL OnNewDocument() { return TRUE; }
    BOOL OnOpenDocument(const std::string& path);
    // Writes the course to path (extension made "AQC") as a copy of the work file; the file
    // it replaces goes to the recycle bin. No command reaches it: the player never changes a
    // course, Save and Save As are disabled and the document is never modified.
    BOOL OnSaveDocument(const std::string& path);
    void OnCloseDocument();
    BOOL CanCloseFrame();
    // Whether the course may close for another one (File Open, a recent file, File New, the
    // Open a course action queued): its running test ends first, as for closing the frame.
    // FALSE keeps the course when the learner keeps the test, and when the end leaves the test
    // open in the review they chose or on the page their score sent them to.
    BOOL CanCloseForAnotherCourse();
    // The framework's save-changes question; the document is never modified, so it is never
    // put to the user.
    BOOL SaveModified();
    void SetPathName(const std::string& path, BOOL addToRecent = TRUE);
    const std::string& GetPathName() const { return m_strPathName; }
    BOOL IsModified() const { return FALSE; }
    void SetModifiedFlag(int) {}
    void UpdateTitle();
    const std::string& GetTitle() const { return m_strTitle; }
    // The same title in UTF-8 as the title bar shows it: the file's name by its letters,
    // whether the disk holds it in UTF-8 or in Latin-1.
    const std::string& GetShownTitle() const { return m_strShownTitle; }
    std::string GetDisplayName() const;
    void SetTitleSuffix(const std::string& suffix);
    int AddReportGroup(const std::string& name);
    int GetReportGroupCount() const { return static_cast<int>(m_reportGroups.size()); }
    std::string GetReportGroup(int index) const;
    BOOL MayAddPage(int) const { return TRUE; }

    void SetView(CKestrinView* view) { m_pView = view; }
    CKestrinView* GetView() const { return m_pView; }

    bool OnCmdMsg(UINT id, CCmdUI* ui) override;

    // Called whenever the title changes (the frame shows it).
    std::function<void(const std::string&)> m_titleChanged;
    // Paths added to the recent-files list.
    std::vector<std::string> m_recentFiles;

    std::string m_strCoursePath;
    std::string m_strWorkPath;
    std::string m_strTitleSuffix;
    int m_bSaveModifiedAsked = 0;
    int m_bCompactRequested = 0;
    int m_bCompactResult = 1;
    int m_bSaveModifiedDone = 0;
    int m_bSaveOnClose = 0;
    int m_bSavedOnce = 0;
    std::vector<std::string> m_reportGroups;
    CPmtFile m_pmtFile;

private:
    // Asks the view whether a running test may end and, when it may, ends it: its scores are
    // reported, the score dialog and the review offered. FALSE when the learner keeps the test.
    BOOL EndRunningTest();
    // The media compaction before a save; this program keeps every media file.
    int RunCompactionStep();

    CKestrinView* m_pView = nullptr;
    std::string m_strPathName;
    std::string m_strTitle;
    std::string m_strShownTitle;
};

// Whether a path names a course directly in the file-system root (refused as a course place).
bool IsInRootFolder(const std::string& path);
// Whether the running executable carries an appended file whose name ends in "AQC".
bool ExecutableCarriesCourse();
// Copies a whole disk file over another through a temporary file beside the target, so that a
// failure leaves the target as it was. Copying a file onto itself succeeds without copying.
BOOL ReplaceFileWithCopy(const std::string& source, const std::string& target);
