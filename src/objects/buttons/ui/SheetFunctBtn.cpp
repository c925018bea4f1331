/*
 * Shows a tabbed property sheet for the action behind a function button and writes the result back
 * when the user confirms. Values are copied from the action into one model per page, the pages
 * move them between models and controls with UpdateData and DoDataExchange, and after IDOK the
 * models are copied back into the action and the optional outputs of the request. The page models
 * share the sheet's own model, which holds the chosen function code and decides which tabs are
 * marked as relevant. Choosing a function on the first page drives the others: it updates the tab
 * marks, may refill stored values, and affects which controls a page enables when it becomes
 * active. Pages must be filled before the sheet runs, and the function page must be added first
 * because tab 0 is treated specially.
 */
#include "objects/buttons/ui/SheetFunctBtn.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/treectrl.h>

#include <cstdio>
#include <cstdlib>

#include "app/KestrinView.h"
#include "app/ui/AppControls.h"
#include "course/Edition.h"
#include "objects/image/TrackingButton.h"
#include "objects/text/Ter.h"
#include "platform/MessageSink.h"
#include "platform/ui/WindowHostPanel.h"
#include "storage/MessageBox.h"
#include "storage/ProgramSettings.h"
#include "storage/ui/WindowFunctionsWx.h"

namespace {

// Each page passes this size to SetTemplateSize before placing controls, and the coordinates in
// CreateControls are laid out within it. The Text page also derives its editor frame from it: 300
// - 14 = 286 wide and 210 - 27 = 183 high.
constexpr int kPageWidth = 300;
constexpr int kPageHeight = 210;
// The command the hot-key field posts to itself when a key cannot be used in HTML.
constexpr int kHotKeyWarningCommand = 1025;

// A floating-point number in an edit, as the system's exchange takes one (15 significant
// digits), within a range.
void DDX_TextDouble(CDataExchange& dx, int id, double& value, double minimum, double maximum)
{
    wxWindow* control = dx.PrepareCtrl(id);
    auto* edit = dynamic_cast<wxTextCtrl*>(control);
    // A missing control, or one that is not a text field, is skipped silently and the value stays
    // as it was.
    if (!edit)
        return;
    // When loading, the number is printed with 15 significant digits, so 0.1 shows as "0.1" and
    // not with its binary rounding error. ChangeValue sends no text event, so filling the field
    // does not look like typing.
    if (!dx.m_bSaveAndValidate) {
        char text[64];
        std::snprintf(text, sizeof text, "%.15g", value);
        edit->ChangeValue(wxString::FromAscii(text));
        return;
    }
    const std::string text = BytesOf(edit->GetValue());
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so "12abc" leaves end at "a" and is
    // refused. Empty text needs its own test: there end already points at the terminator and the
    // third condition would not catch it.
    if (text.empty() || !end || *end != '\0') {
        MLMessageBox(0, "Please enter a number.", MB_OK | MB_ICONEXCLAMATION);
        edit->SetFocus();
        dx.Fail();
        return;
    }
    // Both limits are themselves accepted: with 0 and 100, the entries 0 and 100 pass and 100.5 is
    // refused.
    if (number < minimum || number > maximum) {
        MLMessageBoxF(0, MB_OK | MB_ICONEXCLAMATION, "Please enter a number between %g and %g.", minimum, maximum);
        edit->SetFocus();
        dx.Fail();
        return;
    }
    // Assigned only after all checks, so a refused entry leaves the previous value in the model.
    value = number;
}

// The sample on the Button Face page: a click chooses the face colour.
class SampleButton : public CTrackingButton {
public:
    SampleButton() : CTrackingButton(FALSE, 0x48) {}
    // Called on each click when set; an empty function is allowed and the click is then simply
    // consumed.
    std::function<void()> m_onClicked;

protected:
    BOOL OnReflectedClick() override
    {
        if (m_onClicked)
            m_onClicked();
        return TRUE;
    }
};

} // namespace

// ---------------------------------------------------------------- page base

CSheetFunctBtn* CFunctBtnPropertyPage::FunctionSheet() const
{
    // Null when the page is not in a sheet of this type, so callers have to test the result before
    // using it.
    return dynamic_cast<CSheetFunctBtn*>(GetSheet());
}

// Reaches the direct children of the page window and does nothing before that window exists. It
// overwrites each child's enabled state, so pages call it first and make exceptions for single
// controls afterwards.
void CFunctBtnPropertyPage::EnableAll(bool enable)
{
    if (wxWindow* window = GetWindow())
        for (wxWindow* child : window->GetChildren())
            child->Enable(enable);
}

void CFunctBtnPropertyPage::EnableControl(int id, bool enable)
{
    // A number without a control is ignored, which lets callers pass lists of ids without checking
    // each one.
    if (wxWindow* control = GetDlgItem(id))
        control->Enable(enable);
}

void CFunctBtnPropertyPage::ShowControl(int id, bool show)
{
    if (wxWindow* control = GetDlgItem(id))
        control->Show(show);
}

// ---------------------------------------------------------------- hot-key field

CHotKeyEdit::CHotKeyEdit(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : wxTextCtrl(parent, wxID_ANY, wxString(), pos, size, wxTE_PROCESS_ENTER)
{
    // The wx window is created with wxID_ANY; the template number is recorded separately so the
    // page can still address the field as 2326.
    KeepControlId(this, id);
    ChangeValue(WxText(m_model.GetText()));
    Bind(wxEVT_KEY_DOWN, &CHotKeyEdit::OnKeyDown, this);
    // Typed characters never reach the text: the field shows the combination only.
    Bind(wxEVT_CHAR, [](wxKeyEvent&) {});
}

// Common path for a key press: the model decides what the combination becomes, and the field is
// then rewritten from the model whether or not the key was acceptable.
void CHotKeyEdit::HandleKey(WORD key, WORD modifiers)
{
    // A nonzero result asks for the warning. CallAfter puts it off until the current key event has
    // been handled, so the message box does not open in the middle of key processing.
    if (m_model.OnKeyDown(key, modifiers))
        CallAfter([this] { OnCommand1025(); });
    ChangeValue(WxText(m_model.GetText()));
}

// Loads a stored combination directly, without the key-press check and therefore without a
// warning.
void CHotKeyEdit::SetHotKey(WORD key, WORD modifiers)
{
    m_model.SetHotKey(key, modifiers);
    ChangeValue(WxText(m_model.GetText()));
}

void CHotKeyEdit::OnKeyDown(wxKeyEvent& event)
{
    // Tab is passed on so that keyboard navigation can leave the field. Other keys are not skipped
    // and so end here.
    if (event.GetKeyCode() == WXK_TAB) {
        event.Skip();
        return;
    }
    // A result of 0 means the key has no virtual-key code; it is swallowed and the current
    // combination stays.
    const UINT key = platform::WindowHostPanel::VirtualKeyFromWx(event.GetKeyCode());
    if (key == 0)
        return;
    // The modifiers are combined as bits in the form the Windows hot-key control uses: Shift is 1,
    // Control 2 and Alt 4, so Ctrl+Shift gives 3.
    WORD modifiers = 0;
    if (event.ShiftDown())
        modifiers |= HOTKEYF_SHIFT;
    if (event.ControlDown())
        modifiers |= HOTKEYF_CONTROL;
    if (event.AltDown())
        modifiers |= HOTKEYF_ALT;
    HandleKey(static_cast<WORD>(key), modifiers);
}

void CHotKeyEdit::OnCommand1025()
{
    // The hot-key field's warning is the framework's plain box, without a message number.
    platform::MessageBoxRequest request;
    request.id = 0;
    request.text = kHotKeyNotSupported;
    request.style = MB_OK;
    platform::GetMessageSink().Show(request);
}

// ---------------------------------------------------------------- Function page

CPageFunctBtnFunction::CPageFunctBtnFunction() : CFunctBtnPropertyPage(289, "Function") {}

void CPageFunctBtnFunction::CreateControls()
{
    SetTemplateSize(kPageWidth, kPageHeight);
    auto t = Template();
    wxWindow* page = GetWindow();
    t.Text(993, "Select the desired function:", 7, 7, 150, 9);
    // The tree and the list box below it take up the same rectangle; OnInitDialog hides the list
    // so that only the tree is seen. The root is hidden because MirrorTree adds an unnamed one
    // merely to hold the top-level items.
    m_pTree = new wxTreeCtrl(page, wxID_ANY, t.Units(7, 18), t.UnitsSize(150, 185),
                             wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE);
    KeepControlId(m_pTree, 973);
    auto* list = new wxListBox(page, wxID_ANY, t.Units(7, 18), t.UnitsSize(150, 185));
    KeepControlId(list, 857);
    t.Group(1132, "Options", 163, 7, 130, 196);
    t.Check(2239, "Store for &Next Time", 170, 20, 115, 10);
    t.Text(-1, "Web Widget Shortcut Function\n(Html only)\nExample:  MyFunction ", 170, 36, 115, 26);
    t.Edit(2265, 170, 64, 115, 12);
    t.Text(2341, "Percentage:", 170, 84, 60, 9);
    t.Edit(2266, 232, 82, 53, 12);
    t.Text(2325, "Hot Key:", 170, 104, 60, 9);
    m_pHotKeyEdit = new CHotKeyEdit(page, 2326, t.Units(170, 115), t.UnitsSize(115, 12));
    t.Text(2327, "HTML hot keys only support alpha-numeric keys(a-z, 0-9) with or without the shift key.", 170,
           132, 115, 36);
    // Selections made from code raise this event as well, which is why MirrorTree sets m_bFilling
    // while it works.
    m_pTree->Bind(wxEVT_TREE_SEL_CHANGED, &CPageFunctBtnFunction::OnSelChangedFunctions, this);
}

void CPageFunctBtnFunction::DoDataExchange(CDataExchange& dx)
{
    // The hot key is not part of this exchange. ReadHotKey fetches it from the field, so
    // UpdateData(TRUE) alone does not bring it into the model.
    CAppPropertyPage::DoDataExchange(dx);
    DDX_Check(dx, 2239, m_model.m_bStoreNextTime);
    DDX_Text(dx, 2265, m_model.m_strShortcut);
    DDV_MaxChars(dx, m_model.m_strShortcut, 25, 2265);
    DDX_TextDouble(dx, 2266, m_model.m_dPercent, 0, 100);
}

// Rebuilds the visible tree from the model's tree and records a pair of handles for each item.
// Those pairs are the only link between the two trees, so this has to run again whenever the
// model's tree is refilled.
void CPageFunctBtnFunction::MirrorTree()
{
    // Clearing and selecting below can raise selection events. Without this guard
    // OnSelChangedFunctions would treat them as choices of the user, change the model and refill
    // the other pages.
    m_bFilling = true;
    m_pTree->DeleteAllItems();
    m_items.clear();
    const wxTreeItemId root = m_pTree->AddRoot(wxString());
    CAppTreeCtrl& tree = m_model.m_tree;
    wxTreeItemId selected;
    // The loop walks the siblings and the recursive call goes down to the children, which gives a
    // depth-first copy in the original order. It is a std::function so that the lambda can call
    // itself by name.
    std::function<void(HTREEITEM, const wxTreeItemId&)> copy = [&](HTREEITEM item, const wxTreeItemId& parent) {
        for (; item; item = tree.GetNextSiblingItem(item)) {
            const wxTreeItemId id = m_pTree->AppendItem(parent, WxText(tree.GetItemText(item)));
            // Looked up in both directions: from view to model when the user selects, and from
            // model to view in SelectFunction.
            m_items.emplace_back(item, id.GetID());
            if (item == tree.GetSelectedItem())
                selected = id;
            copy(tree.GetChildItem(item), id);
            // Expansion comes after the children have been copied, since an item without children
            // cannot be expanded.
            if (tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED)
                m_pTree->Expand(id);
        }
    };
    copy(tree.GetRootItem(), root);
    // The model's selection is carried over and scrolled into view. With nothing selected, the
    // tree just scrolls to its first item, and an empty tree is left alone.
    if (selected.IsOk()) {
        m_pTree->SelectItem(selected);
        m_pTree->EnsureVisible(selected);
    } else if (wxTreeItemIdValue cookie; m_pTree->GetFirstChild(root, cookie).IsOk()) {
        m_pTree->ScrollTo(m_pTree->GetFirstChild(root, cookie));
    }
    m_bFilling = false;
}

BOOL CPageFunctBtnFunction::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    ShowControl(857, false);
    EnableControl(857, false);
    m_pTree->Show();
    if (!m_model.m_bShortcutEnabled)
        EnableControl(2265, false);
    // The model's tree has to be filled before it is mirrored, and mirrored before anything can be
    // selected in it.
    m_model.FillTree();
    MirrorTree();
    // Label and field are disabled as well as hidden, so an unavailable option takes no input; the
    // hot-key controls below are treated the same way.
    for (int id : {2341, 2266}) {
        EnableControl(id, m_model.m_bPercentEnabled != 0);
        ShowControl(id, m_model.m_bPercentEnabled != 0);
    }
    for (int id : {2325, 2326, 2327}) {
        EnableControl(id, m_model.m_bHotKeyEnabled != 0);
        ShowControl(id, m_model.m_bHotKeyEnabled != 0);
    }
    // Key 0 means no hot key was given, and the field then keeps the text it was created with.
    if (m_model.m_wHotKey != 0)
        m_pHotKeyEdit->SetHotKey(m_model.m_wHotKey, m_model.m_wHotKeyFlags);
    UpdateData(FALSE);
    return TRUE;
}

// Selects the tree item whose data is the given function code and reports whether there was one.
// The change of selection goes through OnSelChangedFunctions like a click, so the model, the tab
// marks and the stored values follow.
bool CPageFunctBtnFunction::SelectFunction(int code)
{
    const HTREEITEM item = m_model.m_tree.FindItemByData(m_model.m_tree.GetRootItem(), code, 1);
    // The extra test of item matters when the code is not in the tree: a null handle must not
    // count as a match.
    for (const auto& [model, view] : m_items)
        if (model == item && item) {
            m_pTree->SelectItem(wxTreeItemId(view));
            return true;
        }
    return false;
}

// Passes a click in the visible tree to the model's tree, rereads the function from there, and
// only then lets the sheet apply stored values, so that these are applied after the sheet has
// received the new code.
void CPageFunctBtnFunction::OnSelChangedFunctions(wxTreeEvent& event)
{
    if (m_bFilling)
        return;
    const wxTreeItemId id = event.GetItem();
    for (const auto& [model, view] : m_items)
        if (view == id.GetID())
            m_model.m_tree.SelectItem(model);
    ReadSelection();
    if (CSheetFunctBtn* sheet = FunctionSheet())
        sheet->ApplyStoredValues();
}

// Brings m_nFunction in line with the model's selection and gives the code to the sheet, which
// marks the matching tabs. It is called on nearly every way out of the page and can be repeated
// freely with the same selection.
void CPageFunctBtnFunction::ReadSelection()
{
    m_model.ReadSelection();
    if (CSheetFunctBtn* sheet = FunctionSheet())
        sheet->UpdateTabImages(m_model.m_nFunction);
}

void CPageFunctBtnFunction::ReadHotKey()
{
    // Before the controls exist there is no field to read, and the hot key copied in from the
    // request stays in the model.
    if (m_pHotKeyEdit) {
        m_model.m_wHotKey = m_pHotKeyEdit->GetKey();
        m_model.m_wHotKeyFlags = m_pHotKeyEdit->GetModifiers();
    }
}

BOOL CPageFunctBtnFunction::OnSetActive()
{
    ReadSelection();
    return TRUE;
}

BOOL CPageFunctBtnFunction::OnKillActive()
{
    // The selection is saved before the base class gets to decide whether the page may be left.
    ReadSelection();
    return CAppPropertyPage::OnKillActive();
}

void CPageFunctBtnFunction::OnOK()
{
    ReadHotKey();
    ReadSelection();
}

BOOL CPageFunctBtnFunction::OnApply()
{
    ReadHotKey();
    ReadSelection();
    OnOK();
    return TRUE;
}

LRESULT CPageFunctBtnFunction::OnWizardNext()
{
    ReadSelection();
    // Zero lets the wizard go on to its next page; the Media page returns 1 to stay.
    return 0;
}

BOOL CPageFunctBtnFunction::OnWizardFinish()
{
    ReadSelection();
    return TRUE;
}

// ---------------------------------------------------------------- Button Face

CPageFunctBtnSize::CPageFunctBtnSize() : CFunctBtnPropertyPage(290, "Button Face") {}

CPageFunctBtnSize::~CPageFunctBtnSize()
{
    // The page owns the sample button while the panel belongs to the page's window. Detaching
    // here, before the members are destroyed, keeps the panel from pointing at a deleted button.
    if (m_pSamplePanel)
        m_pSamplePanel->SetRoot(nullptr);
}

void CPageFunctBtnSize::CreateControls()
{
    SetTemplateSize(kPageWidth, kPageHeight);
    auto t = Template();
    t.Text(-1, "Width:", 7, 9, 40, 9);
    t.Edit(951, 50, 7, 40, 12);
    t.Text(-1, "Height:", 100, 9, 40, 9);
    t.Edit(948, 143, 7, 40, 12);
    t.Check(1032, "&Show Button in Reader Mode", 190, 8, 105, 10);
    t.Text(-1, "Button Text:", 7, 27, 60, 9);
    t.Edit(670, 70, 25, 223, 12);
    t.Text(-1, "Button Tool Tip Text:", 7, 43, 75, 9);
    t.Edit(896, 85, 41, 208, 12);
    t.Text(-1, "Button Face Image:", 7, 59, 75, 9);
    t.Edit(1079, 85, 57, 160, 12);
    t.Button(1067, "&Browse", 250, 56, 43, 14);
    t.Text(-1, "Rollover Image:", 7, 75, 75, 9);
    t.Edit(1085, 85, 73, 160, 12);
    t.Button(1068, "Bro&wse", 250, 72, 43, 14);
    t.Group(1141, "Border", 7, 92, 90, 86);
    const char* borders[] = {"Normal", "Flat", "Sunken", "Outline", "None"};
    // The numbers run from 1080 to 1084 and the rows are 14 units apart, from y = 104 to y = 160.
    // Only the first button opens the group, so the exchange sees five choices of one value.
    for (int i = 0; i < 5; ++i)
        t.Radio(1080 + i, borders[i], 14, 104 + i * 14, 75, 10, i == 0);
    t.Group(2280, "Background Color", 103, 92, 190, 86);
    t.Check(2282, "Use System Color", 110, 104, 100, 10);
    t.Button(1114, "&Font", 230, 102, 55, 14);
    // The sample button stands where the "Select" button of the template is.
    t.Text(2281, "", 110, 122, 175, 50);
    // The typed values are saved first because the reload after a successful choice writes all
    // fields of the page from the model, and unsaved typing would be lost. The rollover button
    // works the same way.
    GetDlgItem(1067)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        UpdateData(TRUE);
        if (m_model.OnBrowseFace())
            UpdateData(FALSE);
    });
    GetDlgItem(1068)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        UpdateData(TRUE);
        if (m_model.OnBrowseRollover())
            UpdateData(FALSE);
    });
    GetDlgItem(1114)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFont(); });
    GetDlgItem(2282)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnUseSystemColor(); });
}

void CPageFunctBtnSize::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    // Each value is transferred before its limit is checked, since the check looks at the value
    // just read. Width and height accept 10 to 640, both included.
    DDX_Text(dx, 951, m_model.m_nWidth);
    DDV_MinMaxInt(dx, m_model.m_nWidth, 10, 640);
    DDX_Text(dx, 948, m_model.m_nHeight);
    DDV_MinMaxInt(dx, m_model.m_nHeight, 10, 640);
    DDX_Check(dx, 1032, m_model.m_bVisible);
    DDX_Text(dx, 1079, m_model.m_strFaceImage);
    DDV_MaxChars(dx, m_model.m_strFaceImage, 256, 1079);
    // Holds the position within the group and not the control number: "Normal" is 0, "Flat" 1 and
    // "None" 4.
    DDX_Radio(dx, 1080, m_model.m_nBorder);
    DDX_Text(dx, 670, m_model.m_strText);
    DDV_MaxChars(dx, m_model.m_strText, 40, 670);
    DDX_Text(dx, 1085, m_model.m_strFocusImage);
    DDV_MaxChars(dx, m_model.m_strFocusImage, 256, 1085);
    DDX_Text(dx, 896, m_model.m_strToolTip);
    DDV_MaxChars(dx, m_model.m_strToolTip, 255, 896);
    DDX_Check(dx, 2282, m_model.m_bSystemColor);
}

BOOL CPageFunctBtnSize::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    // The rollover face stays a value of the page, but is not offered.
    ShowControl(1085, false);
    ShowControl(1068, false);
    if (!m_model.m_bFontEnabled)
        EnableControl(1114, false);
    // The message is only a report; the page carries on setting itself up without the container.
    if (!m_model.m_pmtData)
        MLMessageBox(157001, "CPageFunctBtnSize.m_pmtData == NULL", 0);
    // The data exchange sees the range only on the way back; the first transfer shows the values.
    UpdateData(FALSE);
    // The empty text 2281 serves as a placeholder. Its rectangle goes to a host panel, and the
    // sample button then fills that panel from its own origin at 0, 0.
    if (wxWindow* place = GetDlgItem(2281)) {
        const wxRect r = place->GetRect();
        place->Hide();
        auto sample = std::make_unique<SampleButton>();
        sample->m_onClicked = [this] { OnSelectColor(); };
        // The panel is a child window, so wx deletes it together with its parent; m_pSamplePanel
        // does not own it.
        m_pSamplePanel = new platform::WindowHostPanel(GetWindow(), wxID_ANY, r.GetPosition(), r.GetSize());
        // If creation fails, m_pSample stays null and the panel stays empty, hence the null tests
        // wherever the sample is used.
        if (sample->Create("Select", WS_CHILD | WS_VISIBLE, RECT{0, 0, r.width, r.height}, nullptr, 2281)) {
            m_pSample = std::move(sample);
            m_pSamplePanel->SetRoot(m_pSample.get());
        }
    }
    // The value -1 stands for no colour of its own. It is turned into a ticked "Use System Color"
    // box.
    if (m_model.m_crBkgColor == static_cast<COLORREF>(-1)) {
        m_model.m_bSystemColor = 1;
        // This reload is necessary: OnUseSystemColor, called at the end, reads the flag back from
        // the check box and would otherwise replace the 1 just set with the box's old state.
        UpdateData(FALSE);
    } else if (m_pSample) {
        m_pSample->SetColors(m_model.m_crBkgColor, static_cast<COLORREF>(-1), static_cast<COLORREF>(-1),
                             static_cast<COLORREF>(-1));
    }
    if (m_model.m_bFontEnabled == 1 && m_pSample) {
        m_pSample->SetTextColor(m_model.m_font.m_crColor);
        m_pSample->SetButtonFont(m_model.m_font, FALSE);
    }
    // Runs last, when both the check box and the sample exist, to bring the sample's enabled state
    // into line with the flag.
    OnUseSystemColor();
    return TRUE;
}

void CPageFunctBtnSize::OnUseSystemColor()
{
    // Reads this one box directly and not through UpdateData(TRUE), so a half-typed width
    // elsewhere on the page does not raise a validation message on a click here.
    if (wxCheckBox* box = dynamic_cast<wxCheckBox*>(GetDlgItem(2282)))
        m_model.m_bSystemColor = box->GetValue() ? 1 : 0;
    m_model.OnUseSystemColor();
    // The sample is the way to choose a colour, so it is disabled while the system colour is in
    // use.
    if (m_pSample)
        m_pSample->EnableWindow(m_model.m_bSystemColor ? FALSE : TRUE);
    if (m_pSamplePanel)
        m_pSamplePanel->Refresh();
}

void CPageFunctBtnSize::OnSelectColor()
{
    m_model.m_crBkgColor = ChooseColorWithCustom(m_model.m_crBkgColor, TRUE);
    if (m_pSample) {
        // Only the face colour is given; the other three are passed as -1, as in OnInitDialog, so
        // that the sample looks the same after a choice as when the page opens.
        m_pSample->SetColors(m_model.m_crBkgColor, static_cast<COLORREF>(-1), static_cast<COLORREF>(-1),
                             static_cast<COLORREF>(-1));
        m_pSample->InvalidateAll();
    }
}

void CPageFunctBtnSize::OnFont()
{
    // Only the exact value 1 allows a font choice, the same test that OnInitDialog uses before
    // giving the font to the sample.
    if (m_model.m_bFontEnabled != 1)
        return;
    m_model.m_font.ChooseFont();
    if (m_pSample) {
        m_pSample->SetButtonFont(m_model.m_font, FALSE);
        m_pSample->SetTextColor(m_model.m_font.m_crColor);
        m_pSample->InvalidateAll();
    }
}

BOOL CPageFunctBtnSize::Validate()
{
    // The exchange comes first: the model's own check works on its fields and would judge old
    // values if the controls had not been read successfully.
    if (!UpdateData(TRUE))
        return FALSE;
    return m_model.Validate();
}

BOOL CPageFunctBtnSize::OnKillActive()
{
    // FALSE keeps the page in front, so a tab change or OK cannot get past an entry that Validate
    // refuses.
    return Validate();
}

void CPageFunctBtnSize::OnOK()
{
    // Works from the model alone; the controls must already have been read, which Validate does
    // when the page is left.
    m_model.StoreValues();
}

// ---------------------------------------------------------------- Text

CPageFunctBtnText::CPageFunctBtnText() : CFunctBtnPropertyPage(319, "Text") {}

CPageFunctBtnText::~CPageFunctBtnText()
{
    // The panel shows an editor obtained from the model, which is a member of this page. It is
    // detached before the members go, so the panel is not left with a dangling pointer.
    if (m_pEditorPanel)
        m_pEditorPanel->SetRoot(nullptr);
}

void CPageFunctBtnText::CreateControls()
{
    SetTemplateSize(kPageWidth, kPageHeight);
    auto t = Template();
    t.Check(2335, "Toolbar Enabled", 7, 7, 100, 10);
    // This group box is only a placeholder for the editor; OnInitDialog hides it and takes over
    // its rectangle.
    t.Group(2334, "", 7, 20, kPageWidth - 14, kPageHeight - 27);
    // The toolbar box stays hidden until an editor has really been created, as it has nothing to
    // act on before that.
    GetDlgItem(2335)->Hide();
    GetDlgItem(2335)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        UpdateData(TRUE);
        m_model.ToggleToolbar();
    });
}

void CPageFunctBtnText::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    DDX_Check(dx, 2335, m_model.m_bToolbar);
}

BOOL CPageFunctBtnText::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    wxWindow* place = GetDlgItem(2334);
    if (!place)
        return TRUE;
    place->Hide();
    const wxRect r = place->GetRect();
    // The editor is created before its host panel. If that fails, the page still opens, but
    // without an editor and with the toolbar box hidden.
    if (!m_model.CreateEditor(RECT{0, 0, r.width, r.height}))
        return TRUE;
    m_pEditorPanel = new platform::WindowHostPanel(GetWindow(), wxID_ANY, r.GetPosition(), r.GetSize());
    m_pEditorPanel->SetRoot(m_model.GetEditor());
    ShowControl(2335, true);
    UpdateData(FALSE);
    return TRUE;
}

BOOL CPageFunctBtnText::OnSetActive()
{
    // The host panel is a child of the page, so this enables or disables the editor along with the
    // rest.
    EnableAll(m_model.UpdateApplies() != 0);
    return TRUE;
}

void CPageFunctBtnText::OnOK()
{
    m_model.SaveText();
}

// ---------------------------------------------------------------- Jump Page

CPageFunctBtnToc::CPageFunctBtnToc() : CFunctBtnPropertyPage(219, "Jump Page") {}

void CPageFunctBtnToc::CreateControls()
{
    SetTemplateSize(kPageWidth, kPageHeight);
    auto t = Template();
    t.Text(-1, "Page Name", 7, 9, 50, 9);
    t.Edit(1030, 60, 7, 160, 12, wxTE_READONLY);
    t.Text(-1, "Book Name", 7, 25, 50, 9);
    t.Edit(1031, 60, 23, 160, 12, wxTE_READONLY);
    t.Button(845, "&Table of Contents", 226, 7, 67, 14);
    t.Group(1132, "Navigation Scope", 7, 42, 140, 74);
    // The numbers are not consecutive, so the order of creation gives m_nScope its meaning: 0 is
    // unlimited, 1 book, 2 chapter and 3 page.
    t.Radio(1099, "&Unlimited Navigation", 14, 56, 125, 10, true);
    t.Radio(1097, "Limit to a Single &Book", 14, 70, 125, 10, false);
    t.Radio(1095, "Limit to a Single &Chapter", 14, 84, 125, 10, false);
    t.Radio(1094, "Limit to a Single &Page", 14, 98, 125, 10, false);
    t.Text(-1, "Navigation scope controls what a \"Next\" or \"Prev\" button does after a page has been jumped to.",
           155, 46, 138, 40);
    t.Text(-1,
           "For example, with \"goto and return\" limited to a single chapter, \"Next\" stops at the chapter's last "
           "page and the return button takes the learner back.",
           7, 124, 286, 40);
    GetDlgItem(845)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnTableOfContents(); });
}

void CPageFunctBtnToc::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    DDX_Text(dx, 1030, m_model.m_strPageCaption);
    DDX_Text(dx, 1031, m_model.m_strBookCaption);
    DDX_Radio(dx, 1099, m_model.m_nScope);
}

BOOL CPageFunctBtnToc::OnSetActive()
{
    const CFunctBtnTocModel::Enables e = m_model.OnSetActive();
    // Sets the whole page first; the finer choices below only narrow it, and are left out when the
    // page as a whole is disabled.
    EnableAll(e.all);
    if (e.all) {
        EnableWindowGroup(GetDlgItem(1132), e.scopeGroup ? TRUE : FALSE);
        for (int id : {1099, 1097, 1095, 1094})
            EnableControl(id, e.scopeGroup);
        // Must follow the loop, which also covers 1099 and would overwrite this separate setting.
        EnableControl(1099, e.unlimited);
    }
    // Reloads the captions and the scope, because the model may have changed them while it was
    // being activated.
    UpdateData(FALSE);
    return TRUE;
}

void CPageFunctBtnToc::OnTableOfContents()
{
    // Saves the chosen scope first, so that reloading the captions after a successful choice does
    // not reset the radio buttons.
    UpdateData(TRUE);
    if (m_model.OnTableOfContents())
        UpdateData(FALSE);
}

void CPageFunctBtnToc::OnOK()
{
    m_model.StoreValues();
}

// ---------------------------------------------------------------- Answer

CPageFunctBtnMCLink::CPageFunctBtnMCLink() : CFunctBtnPropertyPage(311, "Answer") {}

void CPageFunctBtnMCLink::CreateControls()
{
    SetTemplateSize(kPageWidth, kPageHeight);
    auto t = Template();
    wxWindow* page = GetWindow();
    t.Text(-1, "Question", 7, 7, 100, 9);
    m_pQuestions = new wxListBox(page, wxID_ANY, t.Units(7, 18), t.UnitsSize(286, 80), 0, nullptr, wxLB_SINGLE | wxHSCROLL);
    KeepControlId(m_pQuestions, 1128);
    t.Text(-1, "Answer", 7, 102, 100, 9);
    m_pAnswers = new wxListBox(page, wxID_ANY, t.Units(7, 113), t.UnitsSize(286, 70), 0, nullptr, wxLB_SINGLE | wxHSCROLL);
    KeepControlId(m_pAnswers, 1129);
    t.Button(6, "&Add", 7, 189, 50, 14);
    t.Button(112, "&Delete", 62, 189, 50, 14);
    // Add and Delete are shown but stay disabled. OnSetActive has to disable them again because
    // EnableAll switches on all children.
    GetDlgItem(6)->Disable();
    GetDlgItem(112)->Disable();
    // A new question changes the answers, so the model is updated and both lists are rebuilt.
    // Clear and SetSelection raise no list box event in wx, so the rebuild does not come back into
    // this handler.
    m_pQuestions->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        m_model.m_nQuestion = m_pQuestions->GetSelection();
        m_model.OnSelChangeQuestion();
        ShowLists();
    });
    m_pAnswers->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { m_model.m_nAnswer = m_pAnswers->GetSelection(); });
}

// Fills both list boxes from the model, which is the master copy; row numbers in the controls
// equal indexes in the model's vectors.
void CPageFunctBtnMCLink::ShowLists()
{
    auto fill = [](wxListBox* list, const std::vector<FunctBtnListItem>& items, int selected) {
        list->Clear();
        for (const FunctBtnListItem& item : items) {
            // The tab stop of the list: name and type side by side.
            std::string text = item.text;
            for (char& c : text)
                if (c == '\t')
                    c = ' ';
            list->Append(WxText(text));
        }
        // A selection of -1, or one left over from a longer list, selects nothing: with 3 items,
        // only 0 to 2 are accepted.
        if (selected >= 0 && selected < static_cast<int>(items.size()))
            list->SetSelection(selected);
    };
    fill(m_pQuestions, m_model.m_questions, m_model.m_nQuestion);
    fill(m_pAnswers, m_model.m_answers, m_model.m_nAnswer);
}

BOOL CPageFunctBtnMCLink::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    // The model collects its questions and answers here, so the lists can only be filled
    // afterwards.
    m_model.OnInitDialog();
    ShowLists();
    return TRUE;
}

BOOL CPageFunctBtnMCLink::OnSetActive()
{
    EnableAll(m_model.UpdateApplies() != 0);
    GetDlgItem(6)->Disable();
    GetDlgItem(112)->Disable();
    return TRUE;
}

BOOL CPageFunctBtnMCLink::OnKillActive()
{
    m_model.OnKillActive();
    return CAppPropertyPage::OnKillActive();
}

// ---------------------------------------------------------------- Test

CPageFunctBtnTest::CPageFunctBtnTest() : CFunctBtnPropertyPage(325, "Test") {}

void CPageFunctBtnTest::CreateControls()
{
    SetTemplateSize(kPageWidth, kPageHeight);
    auto t = Template();
    m_pList = new CAppListCtrl(GetWindow(), 584, t.Units(7, 7), t.UnitsSize(286, 196),
                               wxLC_REPORT | wxLC_SINGLE_SEL);
    // The model follows the selection as it changes, with -1 for no row; FillTests relies on this
    // to restore the selection.
    m_pList->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        m_model.m_nSelected = static_cast<int>(event.GetIndex());
    });
    m_pList->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { m_model.m_nSelected = -1; });
}

BOOL CPageFunctBtnTest::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    const int width = m_pList->GetClientSize().GetWidth();
    // The columns share the width as 89 and 59 parts of 150, leaving a small rest. A client width
    // of 300 gives 178 and 118, with 4 pixels free. Multiplying before dividing keeps the integer
    // division from cutting the result to 0.
    m_pList->InsertColumn(0, WxText(MLGetString(3032, "Name of the Test")), wxLIST_FORMAT_LEFT, width * 89 / 150);
    m_pList->InsertColumn(1, WxText(MLGetString(3033, "File Name")), wxLIST_FORMAT_LEFT, width * 59 / 150);
    FillTests();
    return TRUE;
}

// Rebuilds the rows from the model and returns the model's count. Rows are added in the order of
// m_rows, so a row number can be used directly as an index into it.
int CPageFunctBtnTest::FillTests()
{
    // Drawing is held back until Thaw so that the list does not flicker while it is emptied and
    // refilled.
    m_pList->Freeze();
    m_pList->DeleteAllItems();
    const int count = m_model.FillTests();
    for (size_t i = 0; i < m_model.m_rows.size(); ++i) {
        const long row = m_pList->InsertItem(static_cast<long>(i), WxText(m_model.m_rows[i].title));
        m_pList->SetItem(row, 1, WxText(m_model.m_rows[i].fileName));
    }
    // Selecting the row raises the selection event, which writes the same index back into the
    // model and so does no harm.
    if (m_model.m_nSelected >= 0)
        m_pList->SetItemState(m_model.m_nSelected, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    m_pList->Thaw();
    if (count > 0)
        m_pList->Refresh();
    return count;
}

BOOL CPageFunctBtnTest::OnSetActive()
{
    EnableAll(m_model.UpdateApplies() != 0);
    return TRUE;
}

BOOL CPageFunctBtnTest::OnKillActive()
{
    // Takes the selection from the control once more before the model acts on it. GetNextItem
    // returns -1 when nothing is selected, which matches the model's value for no row.
    m_model.m_nSelected = static_cast<int>(m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
    m_model.OnKillActive();
    return CAppPropertyPage::OnKillActive();
}

// ---------------------------------------------------------------- Media

CPageFunctBtnSelMedia::CPageFunctBtnSelMedia() : CFunctBtnPropertyPage(286, "Media") {}

void CPageFunctBtnSelMedia::CreateControls()
{
    SetTemplateSize(kPageWidth, kPageHeight);
    auto t = Template();
    t.Text(2388, "", 7, 7, 286, 20);
    t.Edit(946, 7, 30, 230, 12);
    t.Button(845, "&Browse", 243, 29, 50, 14);
    t.Group(2382, "Tutorial Type", 7, 52, 140, 70);
    // The order of creation gives m_nTutorialType: 0 automatic, 1 standard, 2 self test and 3
    // assessment.
    t.Radio(2383, "Automatic", 14, 64, 120, 10, true);
    t.Radio(2384, "Standard", 14, 78, 120, 10, false);
    t.Radio(922, "Self Test", 14, 92, 120, 10, false);
    t.Radio(923, "Assessment", 14, 106, 120, 10, false);
    t.Group(2387, "Playback Options", 153, 52, 140, 70);
    t.Check(2386, "Play Audio", 160, 64, 120, 10);
    t.Check(2385, "Display Steps", 160, 78, 120, 10);
    t.Check(1181, "Display Text", 160, 92, 120, 10);
    GetDlgItem(845)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseMedia(); });
    // A text event marks the file as changed. Code that fills the field itself therefore saves and
    // restores the flag around UpdateData(FALSE).
    if (auto* edit = dynamic_cast<wxTextCtrl*>(GetDlgItem(946)))
        edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { m_model.m_bChanged = 1; });
}

void CPageFunctBtnSelMedia::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    DDX_Text(dx, 946, m_model.m_strFile);
    DDV_MaxChars(dx, m_model.m_strFile, 256, 946);
    DDX_Radio(dx, 2383, m_model.m_nTutorialType);
    DDX_Check(dx, 2386, m_model.m_bPlayAudio);
    DDX_Check(dx, 2385, m_model.m_bDisplaySteps);
    DDX_Check(dx, 1181, m_model.m_bDisplayText);
}

BOOL CPageFunctBtnSelMedia::OnInitDialog()
{
    CAppPropertyPage::OnInitDialog();
    if (!m_model.m_pmtData)
        MLMessageBox(156001, "CPageFunctBtnSelMedia.m_pmtData == NULL", 0);
    // Filling the edit is no change of the user's.
    const int changed = m_model.m_bChanged;
    UpdateData(FALSE);
    m_model.m_bChanged = changed;
    return TRUE;
}

BOOL CPageFunctBtnSelMedia::OnSetActive()
{
    // Comes first because the media kind, the prompt and the enabled flag used below are all read
    // from the model.
    m_model.OnSetActive();
    // Kind 100 is the simulation; the tutorial type and playback controls are shown for it alone
    // and hidden for other media.
    const bool simulation = m_model.m_nMediaKind == 100;
    for (int id : {2382, 2383, 2384, 922, 923, 2387, 2386, 2385, 1181})
        ShowControl(id, simulation);
    if (wxWindow* prompt = GetDlgItem(2388))
        prompt->SetLabel(WxText(m_model.GetPrompt()));
    EnableAll(m_model.m_bEnabled != 0);
    return TRUE;
}

void CPageFunctBtnSelMedia::OnBrowseMedia()
{
    UpdateData(TRUE);
    m_model.OnBrowseMedia();
    // The flag is read after the model has handled the browse, so a change recorded there is kept
    // and only the effect of refilling the field is undone.
    const int changed = m_model.m_bChanged;
    UpdateData(FALSE);
    m_model.m_bChanged = changed;
}

BOOL CPageFunctBtnSelMedia::ImportMedia()
{
    return m_model.ImportMedia();
}

LRESULT CPageFunctBtnSelMedia::OnWizardNext()
{
    // Returning 1 keeps the wizard on this page, both when the fields are refused and when the
    // import fails.
    if (!UpdateData(TRUE))
        return 1;
    return ImportMedia() ? 0 : 1;
}

void CPageFunctBtnSelMedia::OnOK()
{
    m_model.StoreValues();
}

// ---------------------------------------------------------------- External

CPageFunctBtnExe::CPageFunctBtnExe() : CFunctBtnPropertyPage(328, "External") {}

void CPageFunctBtnExe::CreateControls()
{
    SetTemplateSize(kPageWidth, kPageHeight);
    auto t = Template();
    t.Text(2388, "", 7, 7, 286, 36);
    t.Edit(2122, 7, 48, 230, 12);
    // The numbers 845 and 2388 occur on other pages as well; lookups go through the page's own
    // window, so they do not clash.
    t.Button(845, "&Browse", 243, 47, 50, 14);
    GetDlgItem(845)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseExternal(); });
}

void CPageFunctBtnExe::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    DDX_Text(dx, 2122, m_model.m_strPath);
    DDV_MaxChars(dx, m_model.m_strPath, 255, 2122);
}

BOOL CPageFunctBtnExe::OnSetActive()
{
    // The model is updated first, as the prompt and the enabled flag depend on it.
    m_model.OnSetActive();
    if (wxWindow* prompt = GetDlgItem(2388))
        prompt->SetLabel(WxText(m_model.GetPrompt()));
    EnableAll(m_model.m_bEnabled != 0);
    return TRUE;
}

void CPageFunctBtnExe::OnBrowseExternal()
{
    // Typed text is saved before browsing; the field is rewritten only if the model reports a new
    // choice.
    UpdateData(TRUE);
    if (m_model.OnBrowseExternal())
        UpdateData(FALSE);
}

void CPageFunctBtnExe::OnOK()
{
    m_model.StoreValues();
}

// ---------------------------------------------------------------- Script

CPageFunctBtnScript::CPageFunctBtnScript() : CFunctBtnPropertyPage(353, "Script") {}

void CPageFunctBtnScript::CreateControls()
{
    SetTemplateSize(kPageWidth, kPageHeight);
    auto t = Template();
    t.Text(-1, "Script Function", 7, 7, 120, 9);
    t.Edit(2209, 7, 18, 286, 12);
    t.Text(-1,
           "The 'script' function  only works in exported html courses.  It allows advanced users to link to "
           "their own javascript and vbscript code that has been inserted via a web widget.\n\n",
           7, 40, 286, 40);
    t.Text(-1,
           "If you have not included the function that you are calling by inserting it from a web widget, the "
           "function may fail.",
           7, 84, 286, 30);
}

void CPageFunctBtnScript::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    // The script text is taken without a length check, unlike the file and path fields of the
    // other pages.
    DDX_Text(dx, 2209, m_model.m_strScript);
}

BOOL CPageFunctBtnScript::OnSetActive()
{
    EnableAll(m_model.UpdateApplies() != 0);
    return TRUE;
}

void CPageFunctBtnScript::OnOK()
{
    m_model.StoreValues();
}

// ---------------------------------------------------------------- Timing

CPageFunctBtnTiming::CPageFunctBtnTiming() : CFunctBtnPropertyPage(287, "Timing") {}

void CPageFunctBtnTiming::CreateControls()
{
    SetTemplateSize(kPageWidth, kPageHeight);
    auto t = Template();
    t.Text(-1, "Select the timing options for this function.", 7, 7, 286, 9);
    t.Text(-1, "Do function after # Seconds:\n-1 = Run Manually\n 0 = Immediately.", 7, 24, 150, 28);
    t.Edit(991, 160, 24, 50, 12);
    t.Text(-1, "Duration in seconds:\n-1 = No stop time.", 7, 60, 150, 20);
    t.Edit(992, 160, 60, 50, 12);
    t.Text(-1, "Reset time in seconds:\n-1 = Do not reset", 7, 88, 150, 20);
    t.Edit(994, 160, 88, 50, 12);
}

void CPageFunctBtnTiming::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    DDX_Text(dx, 991, m_model.m_nStart);
    // The lower limit is -1 and not 0 because -1 has a meaning of its own in all three fields,
    // such as "Run Manually"; 0 starts immediately. The upper limit of 7200 seconds is two hours.
    DDV_MinMaxInt(dx, m_model.m_nStart, -1, 7200);
    DDX_Text(dx, 992, m_model.m_nDuration);
    DDV_MinMaxInt(dx, m_model.m_nDuration, -1, 7200);
    DDX_Text(dx, 994, m_model.m_nReset);
    DDV_MinMaxInt(dx, m_model.m_nReset, -1, 7200);
}

BOOL CPageFunctBtnTiming::OnSetActive()
{
    const CFunctBtnTimingModel::Enables e = m_model.OnSetActive();
    EnableAll(e.page);
    // Single fields are set only on an enabled page, so that none of them is switched back on
    // after EnableAll has disabled the page.
    if (e.page) {
        EnableControl(991, e.start);
        EnableControl(992, e.duration);
        EnableControl(994, e.reset);
    }
    UpdateData(FALSE);
    return TRUE;
}

void CPageFunctBtnTiming::OnOK()
{
    m_model.StoreValues();
    UpdateData(TRUE);
}

BOOL CPageFunctBtnTiming::OnApply()
{
    // The fields are read before OnOK so that the values stored there are the ones just typed.
    UpdateData(TRUE);
    OnOK();
    return TRUE;
}

BOOL CPageFunctBtnTiming::OnWizardFinish()
{
    UpdateData(TRUE);
    return TRUE;
}

// ---------------------------------------------------------------- Popup Window

CPageFunctBtnPosition::CPageFunctBtnPosition() : CFunctBtnPropertyPage(412, "Popup Window") {}

void CPageFunctBtnPosition::CreateControls()
{
    SetTemplateSize(kPageWidth, kPageHeight);
    auto t = Template();
    t.Group(1132, "Popup Size", 7, 7, 140, 50);
    t.Text(-1, "Width:", 14, 21, 40, 9);
    t.Edit(951, 60, 19, 50, 12);
    t.Text(-1, "Height:", 14, 37, 40, 9);
    t.Edit(948, 60, 35, 50, 12);
    t.Group(1133, "Popup Position", 153, 7, 140, 66);
    t.Check(2293, "Center", 160, 19, 80, 10);
    t.Text(-1, "Left:", 160, 37, 40, 9);
    t.Edit(952, 206, 35, 50, 12);
    t.Text(-1, "Top:", 160, 53, 40, 9);
    t.Edit(2171, 206, 51, 50, 12);
    GetDlgItem(2293)->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCenter(); });
}

void CPageFunctBtnPosition::DoDataExchange(CDataExchange& dx)
{
    CAppPropertyPage::DoDataExchange(dx);
    DDX_Check(dx, 2293, m_model.m_bCenter);
    DDX_Text(dx, 948, m_model.m_nHeight);
    DDX_Text(dx, 952, m_model.m_nLeft);
    DDX_Text(dx, 2171, m_model.m_nTop);
    DDX_Text(dx, 951, m_model.m_nWidth);
}

BOOL CPageFunctBtnPosition::OnSetActive()
{
    const CFunctBtnPositionModel::Enables e = m_model.OnSetActive();
    // The two position fields are set afterwards regardless of e.page, so the model has to report
    // position as false whenever the page itself is disabled.
    EnableAll(e.page);
    EnableControl(952, e.position);
    EnableControl(2171, e.position);
    UpdateData(FALSE);
    return TRUE;
}

// Reads the page, lets the model react to the box, and frees or locks Left and Top to match.
void CPageFunctBtnPosition::OnCenter()
{
    UpdateData(TRUE);
    m_model.OnCenter();
    // Left and Top can be typed only while the popup is not centred. When it is, the page is
    // reloaded so that the fields show what the model now holds.
    const bool position = m_model.m_bCenter != 1;
    EnableControl(952, position);
    EnableControl(2171, position);
    if (!position)
        UpdateData(FALSE);
}

void CPageFunctBtnPosition::OnOK()
{
    m_model.StoreValues();
}

// ---------------------------------------------------------------- sheet

std::unique_ptr<wxImageList> MakeTabIndicators()
{
    // One 30 x 14 strip: the empty image, then the green circle, on black.
    wxBitmap strip(30, 14, 24);
    {
        // The inner block ends the life of the device context, which releases the bitmap before
        // the image list reads it.
        wxMemoryDC dc(strip);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        dc.SetPen(wxPen(wxColour(0, 128, 0)));
        dc.SetBrush(wxBrush(wxColour(0, 192, 0)));
        // The second image starts at x = 15, so the circle begins at 17 and keeps a margin of 2
        // pixels at the left and top of its own half.
        dc.DrawEllipse(15 + 2, 2, 10, 10);
    }
    auto images = std::make_unique<wxImageList>(15, 14, true, 2);
    // The 30-pixel strip is cut into two images of 15: index 0 is empty and index 1 is the circle.
    // Black becomes transparent, so the tab's background shows through.
    images->Add(strip, *wxBLACK);
    return images;
}

CSheetFunctBtn::CSheetFunctBtn(UINT captionId, wxWindow* parent, UINT firstPage)
    : CAppPropertySheet(captionId, parent, firstPage)
{
    Init();
}

CSheetFunctBtn::CSheetFunctBtn(const std::string& caption, wxWindow* parent, UINT firstPage)
    : CAppPropertySheet(caption, parent, firstPage)
{
    Init();
}

CSheetFunctBtn::~CSheetFunctBtn()
{
    m_model.Init();
}

void CSheetFunctBtn::Init()
{
    m_model.Init();
}

void CSheetFunctBtn::AddPage(CAppPropertyPage* page)
{
    if (!page)
        return;
    // The base class adds the page first, so the count already includes it and the index is the
    // count minus one; the first page gets 0.
    CAppPropertySheet::AddPage(page);
    page->m_nPageIndex = GetPageCount() - 1;
    // Function pages also receive the shared sheet model, through which their own models can see
    // the chosen function. Other pages only get their index.
    if (auto* functionPage = dynamic_cast<CFunctBtnPropertyPage*>(page)) {
        functionPage->Model().m_nPageIndex = page->m_nPageIndex;
        functionPage->Model().m_pSheet = &m_model;
    }
}

void CSheetFunctBtn::Register(FunctBtnPageSlot slot, CFunctBtnPropertyPage* page)
{
    // Puts the page's model into a slot of the sheet's model, where it can be found by role, as
    // OnOK does for the media page. AddPage does not do this, so both calls are needed; a null
    // page stores a null model.
    m_model.Register(slot, page ? &page->Model() : nullptr);
}

BOOL CSheetFunctBtn::OnInitDialog()
{
    // The base class comes first, as the tab control and its pages are looked up right after it.
    const BOOL result = CAppPropertySheet::OnInitDialog();
    if (auto* book = dynamic_cast<wxNotebook*>(GetBookCtrl())) {
        m_imageList = MakeTabIndicators();
        // Tabs with pictures are wider and may wrap onto another row, so the row count is compared
        // before and after. If it changed, the first page is activated again.
        const int rowsBefore = book->GetRowCount();
        // SetImageList does not take ownership in wx, so the list is kept in m_imageList for as
        // long as the tabs use it.
        book->SetImageList(m_imageList.get());
        const bool rowsChanged = book->GetRowCount() != rowsBefore;
        // The empty image goes on each tab, so that marking a tab later only swaps pictures and
        // does not alter its width.
        for (size_t tab = 0; tab < book->GetPageCount(); ++tab)
            book->SetPageImage(tab, 0);
        UpdateTabImages(m_model.m_nFunction);
        if (rowsChanged)
            SetActivePage(0);
    } else {
        UpdateTabImages(m_model.m_nFunction);
    }
    return result;
}

void CSheetFunctBtn::UpdateTabImages(int code)
{
    // The model is told the code before any check on the tabs, so it stays up to date even where
    // no marks can be drawn.
    const std::vector<int> images = m_model.UpdateTabImages(code, GetPageCount());
    wxBookCtrlBase* book = GetBookCtrl();
    if (images.empty() || !book || !m_imageList)
        return;
    // Starts at 1 because tab 0 is the function page, which keeps its empty image. The second
    // limit guards against the model returning more entries than there are tabs.
    for (size_t tab = 1; tab < images.size() && tab < book->GetPageCount(); ++tab)
        book->SetPageImage(tab, images[tab]);
}

int CSheetFunctBtn::GetTabImage(int tab) const
{
    wxBookCtrlBase* book = GetBookCtrl();
    // -1 stands for an index without a tab, and also for a sheet that has no tab control yet.
    if (!book || tab < 0 || static_cast<size_t>(tab) >= book->GetPageCount())
        return -1;
    return book->GetPageImage(static_cast<size_t>(tab));
}

void CSheetFunctBtn::ApplyStoredValues()
{
    // With the setting off, choosing another function leaves the other pages as they are. With it
    // on, page 0 is left out of the refresh because the selection that triggered this was made
    // there, and pages not yet initialised have no controls to fill.
    if (!g_SettingsFunctionButtonMemory)
        return;
    m_model.ApplyStoredValues();
    // The refilled values show on the pages already made.
    for (int i = 0; i < GetPageCount(); ++i)
        if (CAppPropertyPage* page = GetPage(i); page && page->IsInitialised() && page->m_nPageIndex != 0)
            page->UpdateData(FALSE);
}

LRESULT CSheetFunctBtn::ForwardHelp(WPARAM, LPARAM)
{
    if (CAppPropertyPage* page = GetActivePage()) {
        page->OnHelpFinder();
        return TRUE;
    }
    return FALSE;
}

void CSheetFunctBtn::OnOK()
{
    // A media file or simulation chosen for the function goes into the course before the sheet
    // closes; when it cannot, the Media page stays in front.
    if (auto* media = dynamic_cast<CFunctBtnSelMediaModel*>(m_model.GetRegistered(FBP_MEDIA))) {
        // The page in front may hold entries not yet in its model. It is asked to give them up
        // first, and if it refuses, the sheet stays open and nothing is imported.
        if (CAppPropertyPage* current = GetActivePage(); current && !current->OnKillActive())
            return;
        // The Media page may not have been opened since the function was chosen, so its model is
        // brought up to date as if it had been.
        media->OnSetActive();
        if (!media->ImportMedia()) {
            SetActivePage(media->m_nPageIndex);
            return;
        }
    }
    CAppPropertySheet::OnOK();
}

// ---------------------------------------------------------------- the builder

void FillFunctionButtonPages(FunctionButtonSheetPages& pages, const CAction& action, const ActionEditRequest& request)
{
    CPmtFile* container = action.m_pContainer;

    CFunctBtnFunctionModel& function = pages.function.m_model;
    function.m_nFunction = action.m_nCode;
    function.m_pFunctions = g_actionCatalogue;
    function.m_bShortcutEnabled = 1;
    function.m_strShortcut = action.m_strWidgetShortcut;
    // The hot key needs both outputs, key and flags; if either is missing, the controls stay
    // hidden.
    function.m_bHotKeyEnabled = request.hotKey && request.hotKeyFlags ? 1 : 0;
    function.m_wHotKey = request.hotKey ? *request.hotKey : 0;
    function.m_wHotKeyFlags = request.hotKeyFlags ? *request.hotKeyFlags : 0;

    CFunctBtnSizeModel& face = pages.face.m_model;
    face.m_nWidth = action.m_edit.nWidth;
    face.m_nHeight = action.m_edit.nHeight;
    face.m_bVisible = action.m_edit.bVisible;
    face.m_strFaceImage = action.m_edit.strFaceImage;
    face.m_strFocusImage = action.m_edit.strFocusImage;
    face.m_nBorder = action.m_edit.nBorder;
    face.m_strText = action.m_edit.strCaption;
    face.m_strToolTip = action.m_edit.strToolTip;
    face.m_pmtData = container;
    face.m_bFontEnabled = request.font ? 1 : 0;
    if (request.font)
        face.m_font = *request.font;
    // Without a face colour the model gets -1, which the Button Face page turns into the system
    // colour.
    face.m_crBkgColor = request.faceColor ? *request.faceColor : static_cast<COLORREF>(-1);

    CFunctBtnTimingModel& timing = pages.timing.m_model;
    timing.m_nStart = action.m_nStartTime;
    timing.m_nDuration = action.m_nDuration;
    timing.m_nReset = action.m_nResetTime;

    CFunctBtnTocModel& jump = pages.jump.m_model;
    jump.m_pKestrinView = action.m_pView;
    // The lambda keeps a plain pointer to the view, so the view has to outlive the pages. With
    // another kind of view, the chooser is not set here.
    if (auto* view = dynamic_cast<CKestrinView*>(action.m_pView))
        jump.m_chooseToc = [view](int& bookId, CGuid& guid, std::string& name) {
            return view->OnViewToc(bookId, guid, name);
        };
    jump.m_nBookId = action.m_nJumpBookId;
    jump.m_guidPage = action.m_jumpPageGuid;
    jump.m_strBookName = action.m_strJumpPageName;
    jump.m_strBookCaption = action.m_strJumpPageName;
    jump.m_nScope = action.m_nJumpScope;
    // The page caption comes from the book list when there is one; an empty answer leaves the
    // captions as they were.
    if (action.m_pView)
        if (CNavObjArray* books = action.m_pView->GetBookList()) {
            const std::string caption = books->GetPageCaption(action.m_nJumpBookId, action.m_jumpPageGuid);
            if (!caption.empty())
                jump.m_strPageCaption = jump.m_strPageName = caption;
        }

    CFunctBtnMCLinkModel& answer = pages.answer.m_model;
    answer.m_pPage = action.m_pView ? action.m_pView->GetCurrentPage() : nullptr;
    answer.m_strQuestionId = action.m_strLinkQuestionId;
    answer.m_strAnswerId = action.m_strLinkAnswerId;

    CFunctBtnTestModel& test = pages.test.m_model;
    test.m_pmtData = container;
    // A test action names its configuration where a jump names its target.
    test.m_strTest = action.m_nCode == 260 ? action.m_strJumpPageName : std::string();

    pages.text.m_model.SetText(action.m_data);

    CFunctBtnPositionModel& popup = pages.popup.m_model;
    // The conversion to unsigned is undone in CopyFunctionButtonPages: a stored -1 becomes
    // 4294967295 here and returns as -1 there.
    popup.m_nWidth = static_cast<UINT>(action.m_nWindowWidth);
    popup.m_nHeight = static_cast<UINT>(action.m_nWindowHeight);
    popup.m_nLeft = static_cast<UINT>(action.m_nWindowLeft);
    popup.m_nTop = static_cast<UINT>(action.m_nWindowTop);
    popup.m_bCenter = action.m_bCenterText ? 1 : 0;

    CFunctBtnSelMediaModel& media = pages.media.m_model;
    media.m_pmtData = container;
    media.m_strFile = action.m_strMediaName;
    media.m_bExternal = action.m_bMediaExternal;
    // The reserved text is read as a simulation identifier for code 29 alone; for other codes the
    // field starts empty.
    media.m_strSimulationGuid = action.m_nCode == 29 ? action.m_strReserved : std::string();

    pages.external.m_model.m_strPath = action.m_strExeName;
    pages.script.m_model.m_strScript = action.m_strScript;

    // Set last, once the fields hold the action's values. The function, answer, test and text
    // models are not in this list.
    for (CFunctBtnPageModel* page : std::initializer_list<CFunctBtnPageModel*>{
             &face, &timing, &jump, &media, &pages.external.m_model, &pages.script.m_model, &popup})
        page->m_bLoadStored = 1;
}

void CopyFunctionButtonPages(FunctionButtonSheetPages& pages, CAction& action, ActionEditRequest& request)
{
    const CFunctBtnFunctionModel& function = pages.function.m_model;
    // Nothing selected keeps the function the action had.
    if (function.m_nFunction != -2)
        action.m_nCode = function.m_nFunction;
    // Read after the assignment above, so the conditional blocks below follow the newly chosen
    // function and not the previous one.
    const int code = action.m_nCode;
    action.m_strWidgetShortcut = function.m_strShortcut;
    // The request's pointers are optional outputs; a null one means the caller does not want that
    // value.
    if (request.hotKey)
        *request.hotKey = function.m_wHotKey;
    if (request.hotKeyFlags)
        *request.hotKeyFlags = function.m_wHotKeyFlags;

    const CFunctBtnSizeModel& face = pages.face.m_model;
    CAction::ButtonEdit& edit = action.m_edit;
    // Compared before the sizes are overwritten, otherwise the flag would always be 0. Going from
    // 80 to 100 in width alone is enough to set it.
    edit.bSizeChanged = face.m_nWidth != edit.nWidth || face.m_nHeight != edit.nHeight ? 1 : 0;
    edit.nWidth = face.m_nWidth;
    edit.nHeight = face.m_nHeight;
    edit.bVisible = face.m_bVisible;
    edit.strFaceImage = face.m_strFaceImage;
    edit.strFocusImage = face.m_strFocusImage;
    edit.nBorder = face.m_nBorder;
    edit.strCaption = face.m_strText;
    edit.strToolTip = face.m_strToolTip;
    if (request.font && face.m_bFontEnabled)
        *request.font = face.m_font;
    if (request.faceColor)
        *request.faceColor = face.m_crBkgColor;

    action.m_nStartTime = pages.timing.m_model.m_nStart;
    action.m_nDuration = pages.timing.m_model.m_nDuration;
    action.m_nResetTime = pages.timing.m_model.m_nReset;

    // Jump data is written only for codes 0 and 1; with other functions the action keeps its
    // earlier target.
    if (code == 0 || code == 1) {
        const CFunctBtnTocModel& jump = pages.jump.m_model;
        action.m_nJumpBookId = jump.m_nBookId;
        action.m_jumpPageGuid = jump.m_guidPage;
        action.m_strJumpPageName = jump.m_strBookCaption;
        action.m_nJumpScope = jump.m_nScope;
    }
    if (code == 516) {
        action.m_strLinkQuestionId = pages.answer.m_model.m_strQuestionId;
        action.m_strLinkAnswerId = pages.answer.m_model.m_strAnswerId;
    }
    // The test name shares its field with the jump target. Only one of the two blocks can run for
    // a given code, so neither overwrites the other.
    if (code == 260)
        action.m_strJumpPageName = pages.test.m_model.m_strTest;
    if (code == 2 || code == 10)
        pages.text.m_model.GetText(action.m_data);

    const CFunctBtnPositionModel& popup = pages.popup.m_model;
    action.m_nWindowWidth = static_cast<int>(popup.m_nWidth);
    action.m_nWindowHeight = static_cast<int>(popup.m_nHeight);
    action.m_nWindowLeft = static_cast<int>(popup.m_nLeft);
    action.m_nWindowTop = static_cast<int>(popup.m_nTop);
    action.m_bCenterText = popup.m_bCenter ? 1 : 0;

    const CFunctBtnSelMediaModel& media = pages.media.m_model;
    // Needs both a simulation code and a change flag of exactly 1. The folder "A" with the archive
    // "B" then gives "A\B"; in all other cases the name is taken as it stands, so an unchanged
    // simulation does not get the archive name added a second time.
    if (CFunctBtnSelMediaModel::MediaKindOf(code) == 100 && media.m_bChanged == 1) {
        // A newly packed simulation lives in the course under its folder's name.
        action.m_strMediaName = media.m_strFile + "\\" + media.m_strArchiveName;
        action.m_strReserved = media.m_strSimulationGuid;
    } else {
        action.m_strMediaName = media.m_strFile;
    }
    action.m_bMediaExternal = media.m_bExternal;
    action.m_strExeName = pages.external.m_model.m_strPath;
    action.m_strScript = pages.script.m_model.m_strScript;
}

// Builds the sheet for one action, runs it and copies the result back. It returns IDOK or
// IDCANCEL, and the pages are copied into the action and the request only on IDOK.
int EditFunctionButtonAction(CAction& action, ActionEditRequest& request, wxWindow* parent,
                             const FunctionButtonSheetRunner& run)
{
    CSheetFunctBtn sheet(std::string("Function Button Properties"), parent);
    FunctionButtonSheetPages pages;
    FillFunctionButtonPages(pages, action, request);
    // Has to be the first page: UpdateTabImages and ApplyStoredValues both leave out index 0 as
    // the place where the function is chosen.
    sheet.AddPage(&pages.function);
    // The sequence here is the order of the tabs, from index 1 to 10; the slot ties each page to
    // its role whatever its position.
    const std::pair<FunctBtnPageSlot, CFunctBtnPropertyPage*> order[] = {
        {FBP_FACE, &pages.face},   {FBP_TIMING, &pages.timing}, {FBP_JUMP, &pages.jump},
        {FBP_ANSWER, &pages.answer}, {FBP_TEST, &pages.test},   {FBP_TEXT, &pages.text},
        {FBP_POPUP, &pages.popup}, {FBP_MEDIA, &pages.media},   {FBP_EXTERNAL, &pages.external},
        {FBP_SCRIPT, &pages.script}};
    for (const auto& [slot, page] : order) {
        sheet.AddPage(page);
        sheet.Register(slot, page);
    }
    pages.function.Model().m_pSheet = &sheet.m_model;
    // Gives the sheet the action's current code, so that the right tabs are marked on opening,
    // before anything is selected.
    sheet.m_model.m_nFunction = action.m_nCode;
    // A runner passed by the caller takes the place of the modal dialog and receives the same
    // sheet and pages; it must return IDOK for its changes to be kept.
    const int result = run ? run(sheet, pages) : sheet.DoModal();
    if (result != IDOK)
        return IDCANCEL;
    CopyFunctionButtonPages(pages, action, request);
    return IDOK;
}

namespace {

int EditWithSheet(CAction& action, ActionEditRequest& request)
{
    // Without an application object the sheet gets no parent window.
    return EditFunctionButtonAction(action, request, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
}

} // namespace

void InstallFunctionButtonSheet()
{
    // After this call, requests to edit an action's settings through that hook open this sheet.
    SetActionSettingsEditor(&EditWithSheet);
}
