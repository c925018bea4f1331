// The template manager without its window: the groups of a root folder found one folder entry
// per timer tick, the templates of the selected group, creating a group (its folder with
// "GROUP.DAT" and a blank template), deleting groups and templates, and the chosen template's
// path. The dialog shows what this decides through CTemplateManagerWindow.
#pragma once

#include <filesystem>
#include <string>

#include "course/templates/TemplateGroup.h"
#include "platform/WinTypes.h"
#include "platform/WindowTypes.h"

// The template a new group starts with: a course with one book with one page named "Blank".
constexpr const char* kBlankTemplateText =
    "OBJECT:COURSE\n{ OBJECT:BOOK\n    { OBJECT:PAGE\n      { ?PCH_5 = \"Blank\"; };\n    };\n};\n";

// The manager's command and control numbers.
constexpr int kTemplateGroupListId = 558;
constexpr int kTemplateThumbnailListId = 581;
constexpr int kCreateTemplateGroupId = 598;
constexpr int kDeleteTemplateGroupId = 610;
constexpr int kDeleteTemplateId = 1143;
constexpr int kTemplateHelpId = 936;
constexpr UINT_PTR kTemplateScanTimer = 1;
constexpr UINT kTemplateScanInterval = 50;

// What the manager needs of its window.
class CTemplateManagerWindow {
public:
    virtual ~CTemplateManagerWindow() = default;
    // The group list box: entries with the group's index as item data.
    virtual void ResetGroupList() = 0;
    virtual int AddGroupEntry(const std::string& title, int data) = 0;
    virtual int GetGroupEntryCount() const = 0;
    virtual int GetSelectedGroupEntry() const = 0;
    virtual void SelectGroupEntry(int entry) = 0;
    virtual int GetGroupEntryData(int entry) const = 0;
    virtual void SetGroupEntryData(int entry, int data) = 0;
    virtual std::string GetGroupEntryText(int entry) const = 0;
    virtual void DeleteGroupEntry(int entry) = 0;
    virtual void EnableDeleteGroup(bool enable) = 0;
    // The thumbnail list: emptied and set to the thumbnail size, then filled.
    virtual void ResetThumbnails(int width, int height, int horizontalGap, int verticalGap) = 0;
    virtual void AddThumbnail(const std::string& picturePath, const std::string& caption, int templateIndex) = 0;
    // The template index of the selected thumbnail; -1 when none is selected or it has none.
    virtual int GetSelectedTemplate() const = 0;
    virtual bool IsThumbnailSelected() const = 0;
    // The scan's window timer.
    virtual bool StartTimer(UINT_PTR id, UINT milliseconds) = 0;
    virtual void StopTimer(UINT_PTR id) = 0;
    // Posts a command to the dialog (598 Create Group, 2 Cancel).
    virtual void PostCommand(int id) = 0;
    // The Add Group dialog; true on OK with the entries.
    virtual bool RunAddGroupDialog(bool fixedMain, std::string& name, std::string& directory,
                                   std::string& description) = 0;
};

class CTemplateManager {
public:
    explicit CTemplateManager(CTemplateManagerWindow& window);
    ~CTemplateManager();
    CTemplateManager(const CTemplateManager&) = delete;
    CTemplateManager& operator=(const CTemplateManager&) = delete;

    std::string m_strRoot;
    std::string m_strTemplatePath;
    std::string m_strGroup;
    BOOL m_bAutoCreateGroup = FALSE;
    BOOL m_bCancelEnabled = TRUE;

    // The opening, after the dialog's own initialisation (from the root's separator on).
    void Open();
    void EnsureMainGroup();
    void StartScan();
    void StopScan();
    // A window timer message, whatever its id.
    void OnTimer();
    bool IsScanning() const { return m_bScanning; }
    void AddScannedGroup(const std::string& folderName);
    void ShowGroupTemplates();
    void OnSelChangeGroup();
    void UpdateDeleteGroupButton();
    BOOL CreateGroup(BOOL fixedMain);
    void OnDeleteGroup();
    void OnDeleteTemplate();
    // Takes the chosen template and group before the dialog ends as OK.
    void OnOK();

    const CTemplateGroupList& Groups() const { return m_groups; }

private:
    void ScanStep();

    CTemplateManagerWindow& m_window;
    CTemplateGroupList m_groups;
    std::filesystem::directory_iterator m_search;
    bool m_bScanning = false;
    bool m_bTimer = false;
    int m_nTimerDepth = 0;
};
