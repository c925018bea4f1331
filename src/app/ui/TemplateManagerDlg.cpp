/*
 * Puts two windows on screen: the manager's, which turns CTemplateManager's requests into calls on
 * a list box, a thumbnail list and a timer, and a small one that asks for a new group. User
 * actions go from the controls to the manager, which answers through the window overrides. The
 * creator's settings are references into the manager and have to be set before the dialog is
 * initialised, since that step opens the manager. The group dialog hands its texts back through
 * its members.
 */
#include "app/ui/TemplateManagerDlg.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdint>

#include "app/HelpFile.h"
#include "course/ui/TemplateListCtrl.h"

namespace {

constexpr int IDC_GROUP_NAME_LABEL = 34080;
constexpr int IDC_DESCRIPTION_LABEL = 34081;
constexpr int IDC_DIRECTORY_LABEL = 34082;
constexpr int IDC_GROUP_NAME = 570;
constexpr int IDC_DIRECTORY = 647;
constexpr int IDC_DESCRIPTION = 651;

} // namespace

CAddTemplateGroupDlg::CAddTemplateGroupDlg(wxWindow* parent) : CAppDialog(IDD_ADD_TEMPLATE_GROUP, parent) {}

void CAddTemplateGroupDlg::CreateControls()
{
    SetTitle(L"Add Group");
    SetTemplateSize(206, 68);
    auto t = Template();
    t.Text(IDC_GROUP_NAME_LABEL, "&Group name", 7, 9, 50, 8);
    t.Edit(IDC_GROUP_NAME, 60, 7, 139, 12);
    t.Text(IDC_DIRECTORY_LABEL, "D&irectory", 7, 27, 50, 8);
    t.Edit(IDC_DIRECTORY, 60, 25, 139, 12);
    // The description is kept out of sight, so it stays empty.
    for (wxWindow* hidden : {static_cast<wxWindow*>(t.Text(IDC_DESCRIPTION_LABEL, "&Description", 7, 45, 50, 8)),
                             static_cast<wxWindow*>(t.Edit(IDC_DESCRIPTION, 60, 43, 139, 12))}) {
        hidden->Hide();
        hidden->Disable();
    }
    // The buttons span 47 to 61, across the hidden description edit at 43 to 55, so showing that
    // edit again would need a taller layout.
    t.Button(IDOK, "OK", 93, 47, 50, 14);
    t.Button(IDCANCEL, "Cancel", 149, 47, 50, 14);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnChangeGroupName(); }, IDC_GROUP_NAME);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnChangeDirectory(); }, IDC_DIRECTORY);
}

void CAddTemplateGroupDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_DESCRIPTION, m_strDescription);
    DDX_Text(dx, IDC_DIRECTORY, m_strDirectory);
    DDX_Text(dx, IDC_GROUP_NAME, m_strName);
}

BOOL CAddTemplateGroupDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    // Set after the base call, so a text event raised while the edits are filled can't leave the
    // following switched off.
    m_bDirFollowsName = TRUE;
    if (wxWindow* ok = GetDlgItem(IDOK))
        ok->Enable(!GetDlgItemText(IDC_GROUP_NAME).empty());
    if (m_bFixedMain) {
        // Kept in the members too: showing the dialog hands them to the edits again.
        m_strName = m_strDirectory = "Main";
        if (auto* name = dynamic_cast<wxTextCtrl*>(GetDlgItem(IDC_GROUP_NAME)))
            name->ChangeValue(L"Main");
        for (int id : {IDC_GROUP_NAME, IDC_DIRECTORY})
            if (wxWindow* edit = GetDlgItem(id))
                edit->Disable();
        // ChangeValue raises no wxEVT_TEXT, so the handler is called by hand to copy Main into the
        // directory and enable OK.
        OnChangeGroupName();
    }
    return TRUE;
}

void CAddTemplateGroupDlg::OnChangeGroupName()
{
    if (!m_bDirFollowsName)
        return;
    const std::string name = GetDlgItemText(IDC_GROUP_NAME);
    // ChangeValue rather than SetValue: a text event from here would reach OnChangeDirectory and
    // end the following after the first letter. Typing F, then Fo, gives the directories F and Fo.
    if (auto* directory = dynamic_cast<wxTextCtrl*>(GetDlgItem(IDC_DIRECTORY)))
        directory->ChangeValue(WxText(name));
    m_bDirFollowsName = TRUE;
    if (wxWindow* ok = GetDlgItem(IDOK))
        ok->Enable(!name.empty());
}

void CAddTemplateGroupDlg::OnChangeDirectory()
{
    m_bDirFollowsName = FALSE;
}

// m_timer and m_manager are declared ahead of the references, so they exist when the references
// bind to the manager's fields. Keep that order in the class.
CTemplateManagerDlg::CTemplateManagerDlg(wxWindow* parent)
    : CAppDialog(IDD_TEMPLATE_MANAGER, parent),
      m_timer(this, static_cast<int>(kTemplateScanTimer)),
      m_manager(*this),
      m_strRoot(m_manager.m_strRoot),
      m_strTemplatePath(m_manager.m_strTemplatePath),
      m_strGroup(m_manager.m_strGroup),
      m_bAutoCreateGroup(m_manager.m_bAutoCreateGroup),
      m_bCancelEnabled(m_manager.m_bCancelEnabled)
{
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_manager.OnTimer(); });
}

CTemplateManagerDlg::~CTemplateManagerDlg()
{
    m_manager.StopScan();
}

void CTemplateManagerDlg::CreateControls()
{
    SetTitle(L"Template Manager");
    SetTemplateSize(400, 236);
    auto t = Template();
    t.Text(wxID_ANY, "&Groups:", 7, 7, 90, 8);
    m_pGroups = new wxListBox(this, kTemplateGroupListId, t.Units(7, 18), t.UnitsSize(90, 190), 0, nullptr,
                              wxLB_SINGLE | wxLB_NEEDED_SB);
    t.Text(wxID_ANY, "&Templates:", 104, 7, 100, 8);
    m_pList = new CTemplateListCtrl(this, kTemplateThumbnailListId, t.Units(104, 18), t.UnitsSize(289, 190));
    t.Button(kCreateTemplateGroupId, "&New Group...", 7, 215, 62, 14);
    m_pDeleteGroup = t.Button(kDeleteTemplateGroupId, "&Delete Group", 73, 215, 62, 14);
    t.Button(kDeleteTemplateId, "Delete T&emplate", 139, 215, 66, 14);
    t.Button(kTemplateHelpId, "&Help", 209, 215, 50, 14);
    t.Button(IDOK, "OK", 289, 215, 50, 14);
    m_pCancel = t.Button(IDCANCEL, "Cancel", 343, 215, 50, 14);

    m_pGroups->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnSelChangeGroup(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CreateGroup(FALSE); }, kCreateTemplateGroupId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteGroup(); }, kDeleteTemplateGroupId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteTemplate(); }, kDeleteTemplateId);
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { OpenHelpFile(HELP_FINDER); }, kTemplateHelpId);
    // Closing stops the scan as well as ending does.
    Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        // Destroy events also travel up from child windows, so without this test a control going
        // away would stop the scan.
        if (event.GetEventObject() == this)
            m_manager.StopScan();
        event.Skip();
    });
}

BOOL CTemplateManagerDlg::OnInitDialog()
{
    if (!m_bInitialized)
        CAppDialog::OnInitDialog();
    if (!m_manager.m_bCancelEnabled && m_pCancel)
        m_pCancel->Disable();
    // Open can run the Add Group dialog before it returns, so the controls must exist and Cancel
    // must have its state by now.
    m_manager.Open();
    m_bInitialized = true;
    m_pList->SetDblClkCommand(IDOK);
    return TRUE;
}

void CTemplateManagerDlg::OnOK()
{
    // The manager goes first, to take the choice from the lists before the base class ends the
    // dialog.
    m_manager.OnOK();
    CAppDialog::OnOK();
}

void CTemplateManagerDlg::OnPaletteChanged()
{
    m_pList->OnPaletteEvent();
}

void CTemplateManagerDlg::OnQueryNewPalette()
{
    m_pList->OnPaletteEvent();
}

void CTemplateManagerDlg::ResetGroupList()
{
    m_pGroups->Clear();
}

int CTemplateManagerDlg::AddGroupEntry(const std::string& title, int data)
{
    // The number itself travels in the client data pointer. Widening through intptr_t keeps the
    // sign, so -1 comes back as -1; nothing is allocated and the list frees nothing.
    return m_pGroups->Append(WxText(title), reinterpret_cast<void*>(static_cast<intptr_t>(data)));
}

int CTemplateManagerDlg::GetGroupEntryCount() const
{
    return static_cast<int>(m_pGroups->GetCount());
}

int CTemplateManagerDlg::GetSelectedGroupEntry() const
{
    const int selection = m_pGroups->GetSelection();
    return selection == wxNOT_FOUND ? -1 : selection;
}

void CTemplateManagerDlg::SelectGroupEntry(int entry)
{
    // SetSelection raises no wxEVT_LISTBOX, so OnSelChangeGroup doesn't run from here. An entry
    // out of range, -1 included, leaves the selection as it was.
    if (entry >= 0 && entry < GetGroupEntryCount())
        m_pGroups->SetSelection(entry);
}

int CTemplateManagerDlg::GetGroupEntryData(int entry) const
{
    if (entry < 0 || entry >= GetGroupEntryCount())
        return -1;
    return static_cast<int>(reinterpret_cast<intptr_t>(m_pGroups->GetClientData(static_cast<unsigned>(entry))));
}

void CTemplateManagerDlg::SetGroupEntryData(int entry, int data)
{
    if (entry >= 0 && entry < GetGroupEntryCount())
        m_pGroups->SetClientData(static_cast<unsigned>(entry), reinterpret_cast<void*>(static_cast<intptr_t>(data)));
}

std::string CTemplateManagerDlg::GetGroupEntryText(int entry) const
{
    if (entry < 0 || entry >= GetGroupEntryCount())
        return {};
    return BytesOf(m_pGroups->GetString(static_cast<unsigned>(entry)));
}

void CTemplateManagerDlg::DeleteGroupEntry(int entry)
{
    if (entry >= 0 && entry < GetGroupEntryCount())
        m_pGroups->Delete(static_cast<unsigned>(entry));
}

void CTemplateManagerDlg::EnableDeleteGroup(bool enable)
{
    if (m_pDeleteGroup)
        m_pDeleteGroup->Enable(enable);
}

void CTemplateManagerDlg::ResetThumbnails(int width, int height, int horizontalGap, int verticalGap)
{
    m_pList->DeleteAllItems();
    m_pList->SetImageSize(width, height, horizontalGap, verticalGap);
}

void CTemplateManagerDlg::AddThumbnail(const std::string& picturePath, const std::string& caption, int templateIndex)
{
    m_pList->AddItem(picturePath, caption, templateIndex);
}

int CTemplateManagerDlg::GetSelectedTemplate() const
{
    const int item = m_pList->GetSelectedItem();
    // Gives the index passed to AddThumbnail, not the position in the list: an item at position 0
    // added with index 5 gives 5.
    return item < 0 ? -1 : m_pList->GetItemTemplate(item);
}

bool CTemplateManagerDlg::IsThumbnailSelected() const
{
    return m_pList->GetSelectedItem() >= 0;
}

bool CTemplateManagerDlg::StartTimer(UINT_PTR, UINT milliseconds)
{
    // There is one timer, so the id isn't used. It repeats until StopTimer, and starting it while
    // it runs begins the interval afresh.
    return m_timer.Start(static_cast<int>(milliseconds));
}

void CTemplateManagerDlg::StopTimer(UINT_PTR)
{
    m_timer.Stop();
}

void CTemplateManagerDlg::PostCommand(int id)
{
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(this);
    // wxPostEvent queues a copy, so the handler bound to this id runs later from the event loop
    // instead of inside this call.
    wxPostEvent(this, event);
}

bool CTemplateManagerDlg::RunAddGroupDialog(bool fixedMain, std::string& name, std::string& directory,
                                            std::string& description)
{
    CAddTemplateGroupDlg dialog(this);
    dialog.m_bFixedMain = fixedMain ? TRUE : FALSE;
    // On Cancel the three strings stay untouched. m_bFixedMain has to be set before DoModal,
    // because OnInitDialog reads it.
    if (dialog.DoModal() != IDOK)
        return false;
    name = dialog.m_strName;
    directory = dialog.m_strDirectory;
    description = dialog.m_strDescription;
    return true;
}
