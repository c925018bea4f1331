// The template manager: template groups on the left, the selected group's templates as
// thumbnails on the right; it creates and deletes groups and templates and hands back the chosen
// template. What it decides is CTemplateManager's; this is the window over it. The Add Group
// dialog asks for a new group's name and folder.
#pragma once

#include <wx/timer.h>

#include <string>

#include "app/ui/AppDialog.h"
#include "course/templates/TemplateManager.h"

class CTemplateListCtrl;
class wxListBox;

constexpr UINT IDD_TEMPLATE_MANAGER = 316;
constexpr UINT IDD_ADD_TEMPLATE_GROUP = 317;

class CAddTemplateGroupDlg : public CAppDialog {
public:
    explicit CAddTemplateGroupDlg(wxWindow* parent = nullptr);

    std::string m_strDescription;
    std::string m_strDirectory;
    std::string m_strName;
    BOOL m_bFixedMain = FALSE;
    BOOL m_bDirFollowsName = TRUE;

    void OnChangeGroupName();
    void OnChangeDirectory();

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
    BOOL OnInitDialog() override;
};

class CTemplateManagerDlg : public CAppDialog, private CTemplateManagerWindow {
public:
    explicit CTemplateManagerDlg(wxWindow* parent = nullptr);
    ~CTemplateManagerDlg() override;

    CTemplateManager& Manager() { return m_manager; }
    CTemplateListCtrl* ThumbnailList() const { return m_pList; }
    wxListBox* GroupList() const { return m_pGroups; }
    BOOL CreateGroup(BOOL fixedMain) { return m_manager.CreateGroup(fixedMain); }
    void OnSelChangeGroup() { m_manager.OnSelChangeGroup(); }
    void OnDeleteGroup() { m_manager.OnDeleteGroup(); }
    void OnDeleteTemplate() { m_manager.OnDeleteTemplate(); }
    void OnPaletteChanged();
    void OnQueryNewPalette();

private:
    wxTimer m_timer;
    CTemplateManager m_manager;

public:
    // What the creator sets and reads (the manager's own).
    std::string& m_strRoot;
    std::string& m_strTemplatePath;
    std::string& m_strGroup;
    BOOL& m_bAutoCreateGroup;
    BOOL& m_bCancelEnabled;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    // The window the manager works through.
    void ResetGroupList() override;
    int AddGroupEntry(const std::string& title, int data) override;
    int GetGroupEntryCount() const override;
    int GetSelectedGroupEntry() const override;
    void SelectGroupEntry(int entry) override;
    int GetGroupEntryData(int entry) const override;
    void SetGroupEntryData(int entry, int data) override;
    std::string GetGroupEntryText(int entry) const override;
    void DeleteGroupEntry(int entry) override;
    void EnableDeleteGroup(bool enable) override;
    void ResetThumbnails(int width, int height, int horizontalGap, int verticalGap) override;
    void AddThumbnail(const std::string& picturePath, const std::string& caption, int templateIndex) override;
    int GetSelectedTemplate() const override;
    bool IsThumbnailSelected() const override;
    bool StartTimer(UINT_PTR id, UINT milliseconds) override;
    void StopTimer(UINT_PTR id) override;
    void PostCommand(int id) override;
    bool RunAddGroupDialog(bool fixedMain, std::string& name, std::string& directory,
                           std::string& description) override;

    wxListBox* m_pGroups = nullptr;
    CTemplateListCtrl* m_pList = nullptr;
    wxWindow* m_pDeleteGroup = nullptr;
    wxWindow* m_pCancel = nullptr;
    bool m_bInitialized = false;
};
