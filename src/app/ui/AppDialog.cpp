/*
 * Runs a dialog's whole life on top of wx: building controls at template positions, moving values
 * between members and controls, and answering OK, Cancel, tips and help. DoModal makes the window,
 * and OnInitDialog then loads the fields through UpdateData, which hands one CDataExchange to
 * DoDataExchange. The DDX functions move a field in the direction that object names and the DDV
 * functions check it on the way back; a failure is remembered there and keeps OnOK from closing.
 * Control ids too high for wx travel in the window's name, so lookups go through FindControl and
 * ControlIdOf.
 */
#include "app/ui/AppDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/HelpFile.h"
#include "platform/ui/WxDiskNames.h"
#include "platform/ui/WxText.h"
#include "storage/MessageBox.h"

wxString WxText(const std::string& bytes)
{
    return platform::WxFromCourseText(bytes);
}

std::string BytesOf(const wxString& text)
{
    return platform::CourseTextFromWx(text);
}

wxFont WxFontFromLogFont(const LOGFONT& font)
{
    // Only the size of the height counts, not its sign: -13 and 13 both ask for 13 pixels, and 0
    // falls back to 11. The width of 0 leaves the letter width to the font itself.
    const int pixels = font.lfHeight == 0 ? 11 : std::abs(static_cast<int>(font.lfHeight));
    wxFontInfo info(wxSize(0, pixels));
    // The weight becomes a plain yes or no at 600, so 700 is bold and 500 is not.
    info.FaceName(WxText(font.lfFaceName)).Bold(font.lfWeight >= 600).Italic(font.lfItalic != 0);
    info.Underlined(font.lfUnderline != 0).Strikethrough(font.lfStrikeOut != 0);
    return wxFont(info);
}

namespace {

constexpr int kLastWxId = 32766;
constexpr const wchar_t* kControlIdName = L"control-id-";

} // namespace

// For an id above the wx limit the window takes wxID_ANY, so KeepControlId must follow on the same
// window; without it FindControl could not find the control again.
int WxControlId(int controlId)
{
    return controlId > kLastWxId ? wxID_ANY : controlId;
}

void KeepControlId(wxWindow* window, int controlId)
{
    if (window && controlId > kLastWxId)
        window->SetName(wxString::Format(L"%s%d", kControlIdName, controlId));
}

// Undoes KeepControlId: a window made for id 40000 is named "control-id-40000", and the digits
// after the prefix give 40000 back. A window without such a name answers with its wx id, and null
// gives 0.
int ControlIdOf(const wxWindow* window)
{
    if (!window)
        return 0;
    long id = 0;
    const wxString name = window->GetName();
    if (name.StartsWith(kControlIdName) && name.Mid(std::char_traits<wchar_t>::length(kControlIdName)).ToLong(&id))
        return static_cast<int>(id);
    return window->GetId();
}

wxWindow* FindControl(const wxWindow* parent, int controlId)
{
    if (!parent)
        return nullptr;
    // The same limit as in WxControlId decides where to look, so an id of 32766 is sought as a wx
    // id and 32767 by name.
    if (controlId <= kLastWxId)
        return parent->FindWindow(controlId);
    return parent->FindWindow(wxString::Format(L"%s%d", kControlIdName, controlId));
}

// Group boxes are not among these classes, so they count as ordinary controls and may get a tool
// tip.
bool IsStaticControl(const wxWindow* window)
{
    return dynamic_cast<const wxStaticText*>(window) || dynamic_cast<const wxStaticBitmap*>(window) ||
           dynamic_cast<const wxStaticLine*>(window);
}

// --- data exchange -------------------------------------------------------------------------

wxWindow* CDataExchange::PrepareCtrl(int id)
{
    // Only the field's own flag starts afresh; the failure of the whole exchange stays, so a good
    // field after a bad one cannot make UpdateData succeed.
    m_bFieldFailed = false;
    wxWindow* control = FindControl(m_pDlgWnd, id);
    if (!control)
        Fail();
    return control;
}

namespace {

// Accepts blanks and tabs around the number but nothing else: " 12 " gives 12, while "12a", "1 2"
// and an empty text are refused. The value may be written even when the result is false, so
// callers pass a local.
bool ParseInteger(const std::string& text, long long& value)
{
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return false;
    const char* begin = text.c_str() + start;
    char* end = nullptr;
    // strtoll reports overflow only through errno and never clears it, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    value = std::strtoll(begin, &end, 10);
    if (end == begin || errno == ERANGE)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    return *end == '\0';
}

bool ParseReal(const std::string& text, double& value)
{
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return false;
    const char* begin = text.c_str() + start;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(begin, &end);
    // strtod also reads words such as "inf" and "nan"; the finite check refuses them.
    if (end == begin || errno == ERANGE || !std::isfinite(value))
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    return *end == '\0';
}

std::string ControlText(wxWindow* control)
{
    // wxTextEntry is no window class but a second base of edits and combo boxes, so this cast
    // reaches both; other controls give their label.
    if (auto* entry = dynamic_cast<wxTextEntry*>(control))
        return BytesOf(entry->GetValue());
    return BytesOf(control->GetLabel());
}

// The toolkit cuts the text of an entry to its length limit, text the program puts there as
// well, where the limit is only meant to stop typing. An entry that shows less than it was given
// (the limit of an earlier exchange cut it) loses its limit, so that the text can be shown whole
// and the length check refuses it on OK instead of a shorter value taking its place unseen.
bool LiftLimitThatCut(wxTextEntry* entry, const wxString& text)
{
    // Multi-line edits are left as they are.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(entry); edit && edit->IsMultiLine())
        return false;
    const wxString shown = entry->GetValue();
    // Only a text that is a true beginning of the wanted one counts as cut: with a limit of 4,
    // "abcdef" shows as "abcd" and the limit goes. The caller must then set the text again, since
    // lifting the limit does not bring back the lost letters.
    if (shown == text || !text.StartsWith(shown))
        return false;
    entry->SetMaxLength(0);
    return true;
}

void ShowWhole(wxTextEntry* entry, const wxString& text)
{
    // ChangeValue, unlike SetValue, sends no text event, so filling a field does not look like
    // typing to a handler.
    entry->ChangeValue(text);
    if (LiftLimitThatCut(entry, text))
        entry->ChangeValue(text);
}

} // namespace

void SetControlText(wxWindow* control, const std::string& text)
{
    if (auto* entry = dynamic_cast<wxTextEntry*>(control))
        ShowWhole(entry, WxText(text));
    else if (control)
        control->SetLabel(WxText(text));
}

void DDX_Text(CDataExchange& dx, int id, std::string& value)
{
    wxWindow* control = dx.PrepareCtrl(id);
    if (!control)
        return;
    if (dx.m_bSaveAndValidate)
        value = ControlText(control);
    else
        SetControlText(control, value);
}

BOOL ReadEveryLetter(wxWindow* control, std::string& value)
{
    if (!control)
        return FALSE;
    auto* entry = dynamic_cast<wxTextEntry*>(control);
    const wxString text = entry ? entry->GetValue() : control->GetLabel();
    std::string bytes;
    // The conversion goes into a local, so a refused text leaves the caller's value as it was.
    if (!platform::CourseTextFromWxExactly(text, bytes)) {
        MLMessageBox(0, "Use only letters of Western European languages here.",
                     MB_OK | MB_ICONEXCLAMATION);
        control->SetFocus();
        return FALSE;
    }
    value = std::move(bytes);
    return TRUE;
}

void DDX_ExactText(CDataExchange& dx, int id, std::string& value)
{
    wxWindow* control = dx.PrepareCtrl(id);
    if (!control)
        return;
    if (!dx.m_bSaveAndValidate)
        SetControlText(control, value);
    else if (!dx.Failed() && !ReadEveryLetter(control, value))
        dx.Fail(); // after a field already refused, one fault is told once
}

// Reading back compares the control with what the old value would show, so value must still hold
// the name that was loaded; changing it between the two exchanges would make an untouched field
// look edited.
void DDX_DiskName(CDataExchange& dx, int id, std::string& value)
{
    wxWindow* control = dx.PrepareCtrl(id);
    if (!control)
        return;
    auto* entry = dynamic_cast<wxTextEntry*>(control);
    // A name that is no UTF-8 shows as the letters it stands for, which are not its bytes: the
    // name is kept as it was unless the text was changed.
    const wxString shown = platform::WxShownDiskName(value);
    if (dx.m_bSaveAndValidate) {
        const wxString text = entry ? entry->GetValue() : control->GetLabel();
        if (text != shown)
            value = platform::DiskNameFromWx(text);
    } else if (entry) {
        ShowWhole(entry, shown);
    } else {
        control->SetLabel(shown);
    }
}

void DDX_Text(CDataExchange& dx, int id, int& value)
{
    wxWindow* control = dx.PrepareCtrl(id);
    if (!control)
        return;
    if (!dx.m_bSaveAndValidate) {
        SetControlText(control, std::to_string(value));
        return;
    }
    long long number = 0;
    // Parsing in 64 bits lets the range be checked before narrowing: 2147483648 parses but is
    // refused, where a direct cast would wrap. On refusal the member keeps its earlier value.
    if (!ParseInteger(ControlText(control), number) || number < INT32_MIN || number > INT32_MAX) {
        MLMessageBox(0, "Please enter an integer.", MB_OK | MB_ICONEXCLAMATION);
        control->SetFocus();
        dx.Fail();
        return;
    }
    value = static_cast<int>(number);
}

void DDX_Text(CDataExchange& dx, int id, UINT& value)
{
    wxWindow* control = dx.PrepareCtrl(id);
    if (!control)
        return;
    if (!dx.m_bSaveAndValidate) {
        SetControlText(control, std::to_string(value));
        return;
    }
    long long number = 0;
    // The sign survives parsing, so "-1" is refused here instead of turning into 4294967295.
    if (!ParseInteger(ControlText(control), number) || number < 0 || number > UINT32_MAX) {
        MLMessageBox(0, "Please enter a positive integer.", MB_OK | MB_ICONEXCLAMATION);
        control->SetFocus();
        dx.Fail();
        return;
    }
    value = static_cast<UINT>(number);
}

void DDX_Text(CDataExchange& dx, int id, double& value)
{
    wxWindow* control = dx.PrepareCtrl(id);
    if (!control)
        return;
    if (!dx.m_bSaveAndValidate) {
        char text[64];
        // Fifteen digits keep 0.1 as "0.1"; seventeen would show 0.10000000000000001.
        std::snprintf(text, sizeof text, "%.15g", value);
        SetControlText(control, text);
        return;
    }
    double number = 0.0;
    if (!ParseReal(ControlText(control), number)) {
        MLMessageBox(0, "Please enter a number.", MB_OK | MB_ICONEXCLAMATION);
        control->SetFocus();
        dx.Fail();
        return;
    }
    value = number;
}

void DDX_Check(CDataExchange& dx, int id, int& value)
{
    auto* box = dynamic_cast<wxCheckBox*>(dx.PrepareCtrl(id));
    if (!box)
        return;
    // Saving gives only 0 or 1, and loading checks the box only for exactly 1: a value of 2 shows
    // unchecked and comes back as 0.
    if (dx.m_bSaveAndValidate)
        value = box->GetValue() ? 1 : 0;
    else
        box->SetValue(value == 1);
}

void DDX_Radio(CDataExchange& dx, int firstId, int& value)
{
    wxWindow* first = dx.PrepareCtrl(firstId);
    if (!first || !first->GetParent())
        return;
    // The group runs from its first button through the following radio buttons up to the next
    // one that starts a group, in window order.
    const wxWindowList& children = first->GetParent()->GetChildren();
    auto it = children.Find(first);
    int index = 0;
    // Set before the loop so that a group with no checked button leaves -1.
    if (dx.m_bSaveAndValidate)
        value = -1;
    for (; it; it = it->GetNext(), ++index) {
        auto* radio = dynamic_cast<wxRadioButton*>(it->GetData());
        // The first button carries wxRB_GROUP itself, hence the test on index. With buttons A
        // (group), B, C, D (group) and C checked, the value is 2 and the loop ends at D. Any other
        // control between the buttons ends the group too, so the template must create them one
        // after the other.
        if (!radio || (index > 0 && radio->HasFlag(wxRB_GROUP)))
            break;
        if (dx.m_bSaveAndValidate) {
            if (radio->GetValue())
                value = index;
        } else {
            radio->SetValue(index == value);
        }
    }
}

void DDX_CBIndex(CDataExchange& dx, int id, int& index)
{
    // The cast takes in choices and combo boxes alike. A control of another kind leaves the index
    // alone without failing the exchange. With nothing selected, saving gives wxNOT_FOUND, which
    // is -1.
    auto* choice = dynamic_cast<wxItemContainer*>(dx.PrepareCtrl(id));
    if (!choice)
        return;
    if (dx.m_bSaveAndValidate)
        index = choice->GetSelection();
    else
        choice->SetSelection(index);
}

// The search of the list ignores case, so "abc" can select an entry "ABC", and the entry's
// spelling is what the next save returns. A control that is no combo box is treated as a plain
// text field.
void DDX_CBString(CDataExchange& dx, int id, std::string& value)
{
    wxWindow* control = dx.PrepareCtrl(id);
    auto* combo = dynamic_cast<wxComboBox*>(control);
    if (!combo) {
        if (control)
            DDX_Text(dx, id, value);
        return;
    }
    if (dx.m_bSaveAndValidate) {
        value = BytesOf(combo->GetValue());
        return;
    }
    // The list's entry when it has one that starts with the text, else the text itself.
    const int found = combo->FindString(WxText(value));
    if (found == wxNOT_FOUND) {
        ShowWhole(combo, WxText(value));
        return;
    }
    combo->SetSelection(found);
    // Selecting an entry also puts its text into the edit part, where an old limit can cut it, so
    // the selection is made again once the limit is gone.
    if (LiftLimitThatCut(combo, combo->GetString(static_cast<unsigned>(found))))
        combo->SetSelection(found);
}

void DDV_MaxChars(CDataExchange& dx, const std::string& value, int maxChars, int id)
{
    // The field itself takes any length: a limit set on the toolkit's entry would cut what is
    // typed or pasted past it, unseen in a password field, and a shorter value would be taken
    // for the one the learner gave. The value shows whole and is refused here instead.
    (void)id;
    // A negative limit is raised to 0 first, since the cast to size_t would turn -1 into a huge
    // number that refuses nothing.
    if (dx.m_bSaveAndValidate && !CheckFieldLength(value, static_cast<size_t>(std::max(maxChars, 0))))
        dx.Fail();
}

// Call it right after the DDX_Text of the same field, because FieldFailed speaks only of the last
// control prepared. Both bounds are allowed values: for 1 to 10, 10 passes and 11 is refused.
void DDV_MinMaxInt(CDataExchange& dx, int value, int minValue, int maxValue)
{
    if (dx.m_bSaveAndValidate && !dx.FieldFailed() && (value < minValue || value > maxValue)) {
        MLMessageBoxF(0, MB_OK | MB_ICONEXCLAMATION, "Please enter an integer between %d and %d.", minValue,
                      maxValue);
        dx.Fail();
    }
}

void DDV_MinMaxDouble(CDataExchange& dx, double value, double minValue, double maxValue)
{
    // Written as "not inside" so that a NaN, for which each comparison is false, is refused as
    // well.
    if (dx.m_bSaveAndValidate && !dx.FieldFailed() && !(value >= minValue && value <= maxValue)) {
        MLMessageBoxF(0, MB_OK | MB_ICONEXCLAMATION, "Please enter a number between %g and %g.", minValue, maxValue);
        dx.Fail();
    }
}

// --- template builder ----------------------------------------------------------------------

namespace {

// Lets each builder method create a control, keep its high id and return it in one expression. The
// dialog is the parent and deletes the control, so callers must not.
template <typename Control>
Control* Kept(int controlId, Control* control)
{
    KeepControlId(control, controlId);
    return control;
}

} // namespace

// A horizontal unit is a quarter of the font's average letter width and a vertical one an eighth
// of its height. With letters of 8 by 16 pixels, (40, 16) becomes (80, 32). The dialog's font must
// therefore be set before anything is placed.
wxPoint DialogTemplateBuilder::Units(int x, int y) const
{
    return m_dialog->ConvertDialogToPixels(wxPoint(x, y));
}

wxSize DialogTemplateBuilder::UnitsSize(int width, int height) const
{
    return m_dialog->ConvertDialogToPixels(wxSize(width, height));
}

wxButton* DialogTemplateBuilder::Button(int id, const std::string& text, int x, int y, int width, int height,
                                        long style)
{
    return Kept(id, new wxButton(m_dialog, WxControlId(id), WxText(text), Units(x, y), UnitsSize(width, height), style));
}

wxStaticText* DialogTemplateBuilder::Text(int id, const std::string& text, int x, int y, int width, int height,
                                          long style)
{
    // Without wxST_NO_AUTORESIZE a later SetLabel would resize the control to its new text and
    // lose the template's size.
    return Kept(id, new wxStaticText(m_dialog, WxControlId(id), WxText(text), Units(x, y), UnitsSize(width, height),
                            style | wxST_NO_AUTORESIZE));
}

wxTextCtrl* DialogTemplateBuilder::Edit(int id, int x, int y, int width, int height, long style)
{
    return Kept(id, new wxTextCtrl(m_dialog, WxControlId(id), wxString(), Units(x, y), UnitsSize(width, height), style));
}

wxCheckBox* DialogTemplateBuilder::Check(int id, const std::string& text, int x, int y, int width, int height)
{
    return Kept(id, new wxCheckBox(m_dialog, WxControlId(id), WxText(text), Units(x, y), UnitsSize(width, height)));
}

wxRadioButton* DialogTemplateBuilder::Radio(int id, const std::string& text, int x, int y, int width, int height,
                                            bool firstOfGroup)
{
    // The flag marks where DDX_Radio stops counting, so the first button of each group needs it.
    return Kept(id, new wxRadioButton(m_dialog, WxControlId(id), WxText(text), Units(x, y), UnitsSize(width, height),
                             firstOfGroup ? wxRB_GROUP : 0));
}

wxStaticBox* DialogTemplateBuilder::Group(int id, const std::string& text, int x, int y, int width, int height)
{
    return Kept(id, new wxStaticBox(m_dialog, WxControlId(id), WxText(text), Units(x, y), UnitsSize(width, height)));
}

// --- the dialog ----------------------------------------------------------------------------

CAppDialog::CAppDialog(UINT templateId, wxWindow* parent)
    : m_nTemplateId(templateId), m_pParent(parent), m_bToolTips(ToolTipsWanted())
{
}

CAppDialog::~CAppDialog() = default;

BOOL CAppDialog::CreateDialogWindow()
{
    // A second call changes nothing, so controls are built and OnInitDialog runs once for each
    // object, even if DoModal follows a direct call.
    if (m_bWindowMade)
        return TRUE;
    if (!wxDialog::Create(m_pParent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, m_nDialogStyle))
        return FALSE;
    m_bWindowMade = true;
    // Must come before CreateControls, as dialog units are measured in this font and the controls
    // inherit it.
    SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // The lambdas call the virtual methods, so a derived OnOK or OnCancel is reached from the
    // button. The close box takes the same way as Cancel.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, IDOK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, IDCANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
    Bind(wxEVT_CHAR_HOOK, &CAppDialog::OnCharHook, this);
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        OnContextMenuAt(dynamic_cast<wxWindow*>(event.GetEventObject()));
    });
    Bind(wxEVT_HELP, [this](wxHelpEvent& event) {
        auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
        OnHelpInfo(ControlIdOf(window));
    });
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) {
        if (event.ShiftDown() && !event.ControlDown())
            OnShiftRightClick(0);
        // Passes the click on, so that normal handling, such as the context menu event, still
        // follows.
        event.Skip();
    });
    CreateControls();
    if (auto* ok = dynamic_cast<wxButton*>(FindWindow(IDOK)))
        ok->SetDefault();
    // Centring waits for CreateControls, which sets the size.
    CentreOnParent();
    // The result is not looked at: a failed first load still leaves the window made.
    OnInitDialog();
    return TRUE;
}

int CAppDialog::DoModal()
{
    // Cleared before the window is made, so that an EndDialog called from OnInitDialog is noticed.
    // If that call gives IDCANCEL, DoModal returns IDCANCEL without showing anything.
    m_bEnded = false;
    m_nResult = 0;
    if (!CreateDialogWindow())
        return -1;
    // A dialog that ended itself while it was being set up never shows.
    if (m_bEnded)
        return m_nResult;
    return ShowModal();
}

void CAppDialog::EndDialog(int result)
{
    // The result is stored before the modal loop is told to end, so GetResult holds it in both
    // branches. Outside a modal loop, during setup or for a modeless window, EndModal would be an
    // error and hiding is enough.
    m_bEnded = true;
    m_nResult = result;
    if (IsModal())
        EndModal(result);
    else
        Hide();
}

// wx calls this when it initialises a dialog for showing, so fields are loaded from the members
// once more after OnInitDialog. A text put only into an exchanged control there is overwritten;
// set the member instead.
bool CAppDialog::TransferDataToWindow()
{
    return UpdateData(FALSE) != FALSE;
}

bool CAppDialog::TransferDataFromWindow()
{
    return UpdateData(TRUE) != FALSE;
}

// There is no undo: when one field fails, those that passed have already changed their members, so
// after FALSE the members can be a mix of old and new.
BOOL CAppDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(dx);
    return dx.Failed() ? FALSE : TRUE;
}

BOOL CAppDialog::OnInitDialog()
{
    // The tips and the help table are made from the children present at this moment; a control
    // added after this base call gets neither.
    const BOOL result = UpdateData(FALSE);
    CreateToolTips();
    BuildHelpIdTable();
    SetHelpText(wxString::Format(L"%u", m_nTemplateId));
    SetExtraStyle(GetExtraStyle() | wxDIALOG_EX_CONTEXTHELP);
    return result;
}

void CAppDialog::OnOK()
{
    // A refused field leaves the dialog open with its controls as the user left them.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CAppDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

// The size is that of the client area, so caption and border come on top. It relies on the
// dialog's font, which is set by the time CreateControls runs.
void CAppDialog::SetTemplateSize(int widthUnits, int heightUnits)
{
    SetClientSize(ConvertDialogToPixels(wxSize(widthUnits, heightUnits)));
}

wxWindow* CAppDialog::GetDlgItem(int id) const
{
    return FindControl(this, id);
}

void CAppDialog::SetDlgItemText(int id, const std::string& text)
{
    if (wxWindow* control = FindControl(this, id))
        SetControlText(control, text);
}

std::string CAppDialog::GetDlgItemText(int id) const
{
    wxWindow* control = FindControl(this, id);
    return control ? ControlText(control) : std::string();
}

BOOL CAppDialog::OnToolTipNeedText(int controlId, std::string& text) const
{
    text = LookUpToolTip(m_nTemplateId, controlId, true);
    return text.empty() ? FALSE : TRUE;
}

void CAppDialog::CreateToolTips()
{
    // The delay, in milliseconds, is one setting for the whole application, not for this dialog
    // alone.
    if (m_bToolTips)
        wxToolTip::SetDelay(500);
    for (wxWindow* child : GetChildren()) {
        // Top-level children are other windows owned by this one, not controls in it.
        if (IsStaticControl(child) || child->IsTopLevel())
            continue;
        // The tool is there whatever the setting; it only ever shows a text while tips are on.
        std::string text;
        if (m_bToolTips && OnToolTipNeedText(ControlIdOf(child), text))
            child->SetToolTip(WxText(text));
    }
}

// Unlike the tips, the table also takes in texts and pictures, so help can be asked for on them.
void CAppDialog::BuildHelpIdTable()
{
    std::vector<int> ids;
    for (wxWindow* child : GetChildren()) {
        if (!child->IsTopLevel())
            ids.push_back(ControlIdOf(child));
    }
    m_helpIds.Build(m_nTemplateId, ids);
}

BOOL CAppDialog::OnHelpInfo(int controlId)
{
    const DWORD* pairs = m_helpIds.Data();
    // The table is a flat row of key and context id, ended by a pair of zeros or by its full
    // length. With 1001, 5, 0, 0 the control 1001 opens context 5, while 1002 stops at the zeros
    // and opens the dialog's own id.
    for (size_t i = 0; i < HelpIdTable::kPairs && (pairs[i * 2] || pairs[i * 2 + 1]); ++i) {
        if (pairs[i * 2] == static_cast<DWORD>(controlId)) {
            OpenHelpFileAt(pairs[i * 2 + 1]);
            return TRUE;
        }
    }
    // A window the table does not know (the dialog itself): its own help id.
    OpenHelpFileAt(m_nTemplateId);
    return TRUE;
}

void CAppDialog::OnContextMenuAt(wxWindow* clicked)
{
    if (!clicked || clicked == this || !HelpFileExists())
        return;
    // The control of the dialog that holds the clicked window.
    while (clicked->GetParent() && clicked->GetParent() != this)
        clicked = clicked->GetParent();
    // The climb can also end at a window with no parent, when the click came from outside this
    // dialog; that one gets no help.
    if (clicked->GetParent() == this)
        OnHelpInfo(ControlIdOf(clicked));
}

// Sees keys before the focused control does. F1 and Esc are used up here; other keys must be
// skipped onward or no control would receive typing.
void CAppDialog::OnCharHook(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_F1: {
        wxWindow* focus = wxWindow::FindFocus();
        // The focus may sit in an inner part of a composite control, so it climbs to the direct
        // child, which is what the help table lists.
        while (focus && focus->GetParent() && focus->GetParent() != this)
            focus = focus->GetParent();
        OnHelpInfo(focus && focus != this ? ControlIdOf(focus) : 0);
        return;
    }
    case WXK_ESCAPE:
        // Esc is Cancel in every dialog, also one without a Cancel button.
        OnCancel();
        return;
    default:
        event.Skip();
    }
}
