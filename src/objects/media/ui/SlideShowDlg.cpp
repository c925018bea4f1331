/*
 * Builds the wxWidgets windows of the slide show dialogs and passes user actions on to models that
 * hold the state. In each dialog CreateControls makes the child windows first, and OnInitDialog
 * then relies on them to fill lists or trees. In the composer dialog, input goes to
 * SlideShowComposer, which calls back for nested dialogs and list changes, and SyncControls copies
 * its state back to the screen. The group, choose and removal dialogs work on objects their caller
 * owns, so those must outlive the modal run. InstallSlideShowDialogs registers the functions
 * through which other code opens three of the dialogs.
 */
#include "objects/media/ui/SlideShowDlg.h"

#include <map>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "course/PageDialogs.h"
#include "platform/ui/WindowHostPanel.h"

namespace {

// The window a dialog opened from a light window belongs to: the active dialog, else the frame.
wxWindow* OwnerWindow()
{
    // Taking the top-level parent yields the enclosing dialog even when the active window is a
    // control inside it.
    if (wxWindow* active = wxGetActiveWindow())
        return wxGetTopLevelParent(active);
    // Without an application object there is no frame either, and the new dialog gets a null
    // parent.
    return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

// The parent window owns the button and destroys it, so callers must not delete the returned
// pointer; they use it only to bind a handler.
wxButton* AddButton(wxWindow* parent, int id, const char* text, int x, int y, int width, int height)
{
    auto* button = new wxButton(parent, WxControlId(id), WxText(text), wxPoint(x, y), wxSize(width, height));
    KeepControlId(button, id);
    return button;
}

// The label needs no pointer kept, because its parent destroys it along with the other children.
void AddLabel(wxWindow* parent, const char* text, int x, int y, int width)
{
    new wxStaticText(parent, wxID_ANY, WxText(text), wxPoint(x, y), wxSize(width, 18));
}

// Brings a list box in line with a model's entries and selection. SetSelection sends no
// wxEVT_LISTBOX, so this can run inside a selection handler without triggering it again.
void SetListEntries(wxListBox* list, const std::vector<std::string>& entries, int selection)
{
    wxArrayString texts;
    for (const std::string& entry : entries)
        texts.Add(WxText(entry));
    // Refilling drops the scroll position and repaints, so it happens only when the texts differ.
    if (list->GetStrings() != texts)
        list->Set(texts);
    // With three entries, selections 0 to 2 are applied, while -1 or 3 clears the selection, so a
    // stale index never reaches the list box.
    if (selection >= 0 && selection < static_cast<int>(entries.size()))
        list->SetSelection(selection);
    else
        list->SetSelection(wxNOT_FOUND);
}

} // namespace

// ---------------------------------------------------------------- Compose Slide Show

CSlideShowDlg::CSlideShowDlg(wxWindow* parent) : CAppDialog(303, parent), m_pComposer(std::make_unique<SlideShowComposer>())
{
    // The composer asks for its dialogs through these callbacks and gets the DoModal result back.
    // Capturing this is sound because the composer belongs to this dialog and dies first.
    // Assigning another function here, as a test can, replaces the window.
    m_pComposer->m_dialogs.groupProperties = [this](SlideGroupModel& model) {
        CSlideGroupDlg dialog(this, model);
        return dialog.DoModal();
    };
    m_pComposer->m_dialogs.chooseSlide = [this](ChooseSlideModel& model) {
        CChooseSlideDlg dialog(this, model);
        return dialog.DoModal();
    };
    // A notification that comes before the list boxes exist has no effect, since SyncControls
    // checks its pointers.
    m_pComposer->m_onListsChanged = [this] { SyncControls(); };
}

// The list boxes and the panel are not deleted here: they are child windows, which the wxWidgets
// base class destroys after this body.
CSlideShowDlg::~CSlideShowDlg()
{
    // The slides and the window tree go before the panel that shows them.
    m_pComposer.reset();
}

void CSlideShowDlg::CreateControls()
{
    SetTitle(L"Compose Slide Show");
    SetClientSize(wxSize(640, 400));
    AddButton(this, IDC_SLIDESHOW_TEST_CHOOSE, "Test Choose", 10, 6, 90, 22);
    AddButton(this, IDC_SLIDESHOW_ACTION, "Action", 105, 6, 70, 22);
    AddLabel(this, "Select slide group:", 10, 34, 150);
    m_pGroups = new wxListBox(this, WxControlId(IDC_SLIDESHOW_GROUPS), wxPoint(10, 52), wxSize(160, 220));
    KeepControlId(m_pGroups, IDC_SLIDESHOW_GROUPS);
    AddButton(this, IDC_SLIDESHOW_ADD_GROUP, "Add Group", 10, 278, 70, 24);
    AddButton(this, IDC_SLIDESHOW_REMOVE_GROUP, "Remove Group", 82, 278, 88, 24);
    AddLabel(this, "Slides in group:", 178, 34, 150);
    m_pSlides = new wxListBox(this, WxControlId(IDC_SLIDESHOW_SLIDES), wxPoint(178, 52), wxSize(160, 220));
    KeepControlId(m_pSlides, IDC_SLIDESHOW_SLIDES);
    AddButton(this, IDC_SLIDESHOW_ADD_SLIDE, "Add Slide", 178, 278, 70, 24);
    AddButton(this, IDC_SLIDESHOW_REMOVE_SLIDE, "Remove Slide", 250, 278, 88, 24);
    AddLabel(this, "Current slide:", 346, 34, 150);
    // No control is made for the frame. The rectangle is only recorded, and OnInitDialog later
    // places the slide window's panel there, so CreateControls has to run first.
    m_frameRect = wxRect(346, 52, 284, 220);
    AddLabel(this, "Slide hotspots:", 346, 278, 150);
    auto* hotspots = new wxListBox(this, WxControlId(IDC_SLIDESHOW_HOTSPOT_LIST), wxPoint(346, 296), wxSize(284, 56));
    KeepControlId(hotspots, IDC_SLIDESHOW_HOTSPOT_LIST);
    AddButton(this, IDC_SLIDESHOW_CONFIGURE, "Configure Slide", 10, 364, 100, 26);
    AddButton(this, IDC_SLIDESHOW_RUN, "Run", 115, 364, 60, 26);
    AddButton(this, IDC_SLIDESHOW_STOP, "Stop", 180, 364, 60, 26);
    AddButton(this, IDC_SLIDESHOW_MARKERS, "Markers", 245, 364, 70, 26);
    AddButton(this, IDC_SLIDESHOW_HOTSPOTS, "Hotspots", 320, 364, 70, 26);
    // SetSize replaces the template rectangle with client pixels, the coordinates used by the
    // controls created directly.
    Template().Button(IDCANCEL, "Close", 0, 0, 10, 10)->SetSize(wxRect(550, 364, 80, 26));

    // One handler serves all these buttons. The id is captured by value because the loop variable
    // is gone by the time a button is pressed.
    for (int id : {IDC_SLIDESHOW_TEST_CHOOSE, IDC_SLIDESHOW_ACTION, IDC_SLIDESHOW_ADD_GROUP,
                   IDC_SLIDESHOW_REMOVE_GROUP, IDC_SLIDESHOW_ADD_SLIDE, IDC_SLIDESHOW_REMOVE_SLIDE,
                   IDC_SLIDESHOW_CONFIGURE, IDC_SLIDESHOW_RUN, IDC_SLIDESHOW_STOP, IDC_SLIDESHOW_MARKERS,
                   IDC_SLIDESHOW_HOTSPOTS})
        Bind(
            wxEVT_BUTTON,
            [this, id](wxCommandEvent&) {
                m_pComposer->RunCommand(id);
                // A command may change groups, slides or what is allowed, so everything is copied
                // back from the composer afterwards.
                SyncControls();
            },
            WxControlId(id));
    m_pGroups->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        // OnGroupSelChange takes no argument, so the new index must be stored in the composer
        // before the call.
        m_pComposer->m_nGroupSel = m_pGroups->GetSelection();
        m_pComposer->OnGroupSelChange();
    });
    m_pSlides->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        // As with groups, the index is stored first. Otherwise the composer would act on the
        // previous slide.
        m_pComposer->m_nSlideSel = m_pSlides->GetSelection();
        m_pComposer->OnSlideSelChange();
    });
    // The command-update pass of every idle turn.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        RefreshEnables();
        // Skipping lets the other idle handlers, including those of wxWidgets itself, still run.
        event.Skip();
    });
}

BOOL CSlideShowDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    // The slide window takes the frame's place.
    m_pPanel = new platform::WindowHostPanel(this, wxID_ANY, m_frameRect.GetPosition(), m_frameRect.GetSize());
    // If the slide window can't be created, the panel stays empty and the dialog opens all the
    // same. The panel is given a pointer to a window the composer holds.
    if (m_pComposer->CreateSlideWindow(m_frameRect.width, m_frameRect.height))
        m_pPanel->SetRoot(&m_pComposer->GetHostWindow());
    SyncControls();
    return TRUE;
}

// Copies in one direction only, from composer to controls. A selection made on screen must already
// be stored in the composer, or this call would undo it.
void CSlideShowDlg::SyncControls()
{
    if (!m_pGroups || !m_pSlides)
        return;
    SetListEntries(m_pGroups, m_pComposer->m_groups, m_pComposer->m_nGroupSel);
    SetListEntries(m_pSlides, m_pComposer->m_slides, m_pComposer->m_nSlideSel);
    RefreshEnables();
}

// Test Choose and Action are missing from this list, so they keep their enabled state whatever the
// composer answers.
void CSlideShowDlg::RefreshEnables()
{
    for (int id : {IDC_SLIDESHOW_ADD_GROUP, IDC_SLIDESHOW_REMOVE_GROUP, IDC_SLIDESHOW_ADD_SLIDE,
                   IDC_SLIDESHOW_REMOVE_SLIDE, IDC_SLIDESHOW_CONFIGURE, IDC_SLIDESHOW_RUN, IDC_SLIDESHOW_STOP,
                   IDC_SLIDESHOW_MARKERS, IDC_SLIDESHOW_HOTSPOTS})
        if (wxWindow* control = GetDlgItem(id)) {
            const bool enabled = m_pComposer->IsEnabled(id);
            // This runs on every idle turn, so a control is touched only when its state really
            // changes.
            if (control->IsEnabled() != enabled)
                control->Enable(enabled);
        }
}

// ---------------------------------------------------------------- Group Properties

CSlideGroupDlg::CSlideGroupDlg(wxWindow* parent, SlideGroupModel& model) : CAppDialog(304, parent), m_model(model) {}

void CSlideGroupDlg::CreateControls()
{
    SetTitle(L"Group Properties");
    SetClientSize(wxSize(420, 200));
    AddLabel(this, "Name of group:", 10, 12, 240);
    Template().Edit(IDC_SLIDEGROUP_GROUP, 0, 0, 10, 10)->SetSize(wxRect(10, 30, 300, 24));
    AddLabel(this, "Slide file name:", 10, 60, 240);
    Template().Edit(IDC_SLIDEGROUP_FILE, 0, 0, 10, 10)->SetSize(wxRect(10, 78, 300, 24));
    AddButton(this, IDC_SLIDEGROUP_BROWSE, "...", 316, 78, 30, 24)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Typed text is saved to the model before browsing. Otherwise the reload two lines below
        // would overwrite the other fields with their old values.
        UpdateData(TRUE);
        m_model.Browse();
        UpdateData(FALSE);
    });
    AddLabel(this, "Name of slide:", 10, 108, 240);
    Template().Edit(IDC_SLIDEGROUP_SLIDE, 0, 0, 10, 10)->SetSize(wxRect(10, 126, 300, 24));
    AddLabel(this, "Time to display slide (milliseconds):", 10, 158, 240);
    Template().Edit(IDC_SLIDEGROUP_TIME, 0, 0, 10, 10)->SetSize(wxRect(250, 154, 90, 24));
    Template().Button(IDOK, "OK", 0, 0, 10, 10)->SetSize(wxRect(350, 30, 62, 26));
    Template().Button(IDCANCEL, "Cancel", 0, 0, 10, 10)->SetSize(wxRect(350, 62, 62, 26));
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        RefreshEnables();
        event.Skip();
    });
}

// Runs in both directions: UpdateData(FALSE) shows the model in the fields and UpdateData(TRUE)
// stores the fields in the model.
void CSlideGroupDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, IDC_SLIDEGROUP_GROUP, m_model.groupName);
    DDX_Text(dx, IDC_SLIDEGROUP_FILE, m_model.fileName);
    DDX_Text(dx, IDC_SLIDEGROUP_SLIDE, m_model.slideName);
    // The time travels through a UINT local that DDX_Text can write to. When loading, the same
    // value is simply stored back.
    UINT time = m_model.displayTime;
    DDX_Text(dx, IDC_SLIDEGROUP_TIME, time);
    m_model.displayTime = time;
}

BOOL CSlideGroupDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    // Mode 0 keeps the title set in CreateControls; other modes take theirs from the model.
    if (m_model.m_nMode != 0)
        SetTitle(WxText(m_model.Caption()));
    RefreshEnables();
    return TRUE;
}

// Polled from the idle handler, so OK follows typing without a text-change handler on each field.
void CSlideGroupDlg::RefreshEnables()
{
    auto text = [this](int id) { return !GetDlgItemText(id).empty(); };
    if (wxWindow* group = GetDlgItem(IDC_SLIDEGROUP_GROUP))
        group->Enable(m_model.IsGroupNameEnabled());
    // All three texts are required, including a group name whose field is disabled. With group
    // "Forest", slide "Red" and no file, OK stays disabled. The time is not considered here.
    if (wxWindow* ok = GetDlgItem(IDOK))
        ok->Enable(text(IDC_SLIDEGROUP_GROUP) && text(IDC_SLIDEGROUP_SLIDE) && text(IDC_SLIDEGROUP_FILE));
}

// The fields must reach the model before Validate looks at it. If either step fails, the dialog
// stays open with the input intact.
void CSlideGroupDlg::OnOK()
{
    if (!UpdateData(TRUE) || !m_model.Validate())
        return;
    EndDialog(IDOK);
}

// ---------------------------------------------------------------- Choose Slide

CChooseSlideDlg::CChooseSlideDlg(wxWindow* parent, ChooseSlideModel& model) : CAppDialog(305, parent), m_model(model) {}

void CChooseSlideDlg::CreateControls()
{
    SetTitle(L"Choose Slide");
    SetClientSize(wxSize(300, 320));
    // The root is hidden, so groups appear as the top level. OnOK relies on this depth to tell a
    // group from a slide.
    m_pTree = new wxTreeCtrl(this, WxControlId(IDC_CHOOSESLIDE_TREE), wxPoint(10, 10), wxSize(200, 300),
                             wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxTR_SINGLE);
    KeepControlId(m_pTree, IDC_CHOOSESLIDE_TREE);
    Template().Button(IDOK, "OK", 0, 0, 10, 10)->SetSize(wxRect(220, 10, 70, 26));
    Template().Button(IDCANCEL, "Cancel", 0, 0, 10, 10)->SetSize(wxRect(220, 42, 70, 26));
}

BOOL CChooseSlideDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    const wxTreeItemId root = m_pTree->AddRoot(L"");
    // Maps a group name to its tree item, so that later slides of the same group land under it.
    std::map<std::string, wxTreeItemId> groups;
    for (const ChooseSlideModel::Node& node : m_model.nodes) {
        // Only the first backslash separates group from slide: "Forest\Red" becomes Red under
        // Forest, and any further backslash stays in the slide's text.
        const size_t slash = node.path.find('\\');
        if (slash == std::string::npos) {
            groups[node.path] = m_pTree->AppendItem(root, WxText(node.path));
            continue;
        }
        const std::string group = node.path.substr(0, slash);
        auto found = groups.find(group);
        // A slide whose group has no item yet creates one, so the model need not list the group
        // separately.
        if (found == groups.end())
            found = groups.emplace(group, m_pTree->AppendItem(root, WxText(group))).first;
        m_pTree->AppendItem(found->second, WxText(node.path.substr(slash + 1)));
    }
    m_pTree->ExpandAll();
    return TRUE;
}

// Rebuilds the model's path from the tree texts. Red under Forest gives "Forest\Red", and Forest
// itself gives "Forest". With nothing selected the path is empty, and Choose decides; the dialog
// closes only if it accepts.
void CChooseSlideDlg::OnOK()
{
    std::string path;
    const wxTreeItemId caret = m_pTree->GetSelection();
    if (caret.IsOk()) {
        const wxTreeItemId parent = m_pTree->GetItemParent(caret);
        path = BytesOf(m_pTree->GetItemText(caret));
        // A top-level item has the hidden root as parent, which must not become part of the path.
        if (parent.IsOk() && parent != m_pTree->GetRootItem())
            path = BytesOf(m_pTree->GetItemText(parent)) + "\\" + path;
    }
    if (m_model.Choose(path))
        EndDialog(IDOK);
}

// ---------------------------------------------------------------- the jump test

CSlideJumpTestDlg::CSlideJumpTestDlg(wxWindow* parent, CSlideTracker* tracker)
    : CAppDialog(156, parent), m_model(tracker)
{
}

void CSlideJumpTestDlg::CreateControls()
{
    SetTitle(L"Test Dialog");
    SetClientSize(wxSize(420, 300));
    m_pList = new wxListBox(this, WxControlId(IDC_JUMPTEST_LIST), wxPoint(10, 10), wxSize(220, 240));
    KeepControlId(m_pList, IDC_JUMPTEST_LIST);
    AddLabel(this, "Value for operation:", 10, 262, 130);
    Template().Edit(IDC_JUMPTEST_VALUE, 0, 0, 10, 10)->SetSize(wxRect(140, 258, 90, 24));
    struct Button {
        int id;
        const char* text;
    };
    const Button buttons[] = {
        {IDC_JUMPTEST_JUMP, "Jump To Slide"}, {IDC_JUMPTEST_CALL, "Call Slide"},
        {IDC_JUMPTEST_RETURN, "Return"},      {IDC_JUMPTEST_POP_AND_JUMP, "PopAndJump"},
        {IDC_JUMPTEST_NEXT, "JumpToNext"},    {IDC_JUMPTEST_PREV, "JumpToPrev"},
        {IDC_JUMPTEST_SKIP, "Skip Next Slide"}, {IDC_JUMPTEST_FIRST_IN_GROUP, "FirstInGroup"},
        {IDC_JUMPTEST_LAST_IN_GROUP, "LastInGroup"},
    };
    // Nine buttons are stacked 28 pixels apart from 10, so the last starts at 234 and ends at 258,
    // inside the 300-pixel client height.
    int y = 10;
    for (const Button& b : buttons) {
        // The id is copied into the handler because b refers to a local array that no longer
        // exists when the button is pressed.
        AddButton(this, b.id, b.text, 240, y, 100, 24)->Bind(wxEVT_BUTTON, [this, id = b.id](wxCommandEvent&) {
            // The result of ToLong is not checked, so an empty field passes on this 0.
            long value = 0;
            WxText(GetDlgItemText(IDC_JUMPTEST_VALUE)).ToLong(&value);
            // With no row selected, GetSelection returns -1, and that value is passed to the model
            // as it is.
            m_model.Press(id, m_pList->GetSelection(), static_cast<int>(value));
        });
        y += 28;
    }
    Template().Button(IDOK, "OK", 0, 0, 10, 10)->SetSize(wxRect(350, 10, 62, 26));
    Template().Button(IDCANCEL, "Cancel", 0, 0, 10, 10)->SetSize(wxRect(350, 42, 62, 26));
}

BOOL CSlideJumpTestDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    // Without a tracker there is nothing to test, so the dialog ends itself before filling the
    // list. The installed opener always passes a real tracker.
    if (!m_model.m_pTracker) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    SetListEntries(m_pList, m_model.entries, -1);
    SetDlgItemText(IDC_JUMPTEST_VALUE, "0");
    return TRUE;
}

// ---------------------------------------------------------------- removing slides

CRemoveSlidesDlg::CRemoveSlidesDlg(wxWindow* parent, CSlideTracker& tracker) : CAppDialog(306, parent), m_tracker(tracker)
{
}

void CRemoveSlidesDlg::CreateControls()
{
    SetTitle(L"Dialog");
    SetClientSize(wxSize(400, 260));
    m_pList = new wxListBox(this, WxControlId(IDC_REMOVESLIDES_LIST), wxPoint(10, 10), wxSize(280, 240), 0, nullptr,
                            wxLB_EXTENDED);
    KeepControlId(m_pList, IDC_REMOVESLIDES_LIST);
    AddButton(this, IDC_REMOVESLIDES_SELECT_ALL, "Select All", 300, 76, 90, 26)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // In a multiple-selection list box, SetSelection adds a row to the selection instead of
        // replacing it.
        for (unsigned i = 0; i < m_pList->GetCount(); ++i)
            m_pList->SetSelection(static_cast<int>(i));
    });
    AddButton(this, IDC_REMOVESLIDES_UNSELECT_ALL, "Unselect All", 300, 108, 90, 26)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_pList->DeselectAll();
    });
    AddButton(this, IDC_REMOVESLIDES_REMOVE, "Remove", 300, 140, 90, 26)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // Row numbers serve as slide indexes because Fill adds the slides in tracker order. They
        // are handed over in one call: removing 1 and then 3 separately would hit the slide that
        // was originally 4. The removal takes effect at once, and Cancel does not bring the slides
        // back.
        wxArrayInt selected;
        m_pList->GetSelections(selected);
        std::vector<int> indexes(selected.begin(), selected.end());
        m_tracker.RemoveSlides(indexes);
        // The remaining slides have new indexes, so the rows are read again before another
        // removal.
        Fill();
    });
    Template().Button(IDOK, "OK", 0, 0, 10, 10)->SetSize(wxRect(300, 10, 90, 26));
    Template().Button(IDCANCEL, "Cancel", 0, 0, 10, 10)->SetSize(wxRect(300, 42, 90, 26));
}

BOOL CRemoveSlidesDlg::OnInitDialog()
{
    CAppDialog::OnInitDialog();
    Fill();
    return TRUE;
}

// Row i must stay slide i, so names are neither sorted nor filtered here. The selection is cleared
// each time.
void CRemoveSlidesDlg::Fill()
{
    std::vector<std::string> names;
    for (int i = 0; i < m_tracker.GetSlideCount(); ++i)
        names.push_back(m_tracker.GetSlide(i)->m_strFileName);
    SetListEntries(m_pList, names, -1);
}

// ---------------------------------------------------------------- display time

CSlideTimeDlg::CSlideTimeDlg(wxWindow* parent) : CAppDialog(162, parent) {}

void CSlideTimeDlg::CreateControls()
{
    SetTitle(L"Configue Slide ");
    SetClientSize(wxSize(300, 100));
    AddLabel(this, "Time to display current slide:", 10, 14, 180);
    Template().Edit(IDC_SLIDETIME_TIME, 0, 0, 10, 10)->SetSize(wxRect(190, 10, 90, 24));
    Template().Button(IDOK, "OK", 0, 0, 10, 10)->SetSize(wxRect(130, 64, 70, 26));
    Template().Button(IDCANCEL, "Cancel", 0, 0, 10, 10)->SetSize(wxRect(210, 64, 70, 26));
}

// The public m_dwDisplayTime is both input and output: it fills the field on loading and takes the
// typed value on saving.
void CSlideTimeDlg::DoDataExchange(CDataExchange& dx)
{
    UINT time = m_dwDisplayTime;
    DDX_Text(dx, IDC_SLIDETIME_TIME, time);
    m_dwDisplayTime = time;
}

// ---------------------------------------------------------------- installing

void InstallSlideShowDialogs()
{
    // The window argument is ignored and the owner is looked up at each opening, so the dialog
    // sits over whatever is active then.
    SetSlideShowDialog([](platform::Window*) {
        CSlideShowDlg dialog(OwnerWindow());
        dialog.DoModal();
    });
    // DoModal returns only after the dialog closes, so the tracker reference has to stay valid
    // just for the length of this call.
    SetRemoveSlidesDialog([](platform::Window*, CSlideTracker& tracker) {
        CRemoveSlidesDlg dialog(OwnerWindow(), tracker);
        dialog.DoModal();
    });
    SetSlideJumpTestDialog([](platform::Window*, CSlideTracker& tracker) {
        CSlideJumpTestDlg dialog(OwnerWindow(), &tracker);
        dialog.DoModal();
    });
}
