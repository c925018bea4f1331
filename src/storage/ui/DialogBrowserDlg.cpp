/*
 * Lists the program's dialog templates and shows a chosen one as a bare window built from its
 * layout text. The browser fills a sorted list whose rows carry either an index into
 * m_templates.numbers or a marker for a named template. ShowRow turns that into a host dialog and
 * hands it to m_runHost, which by default calls DoModal. The host looks up the template, creates
 * the window and its controls, and ends with OK on a mouse or key release, or at once when
 * Register All runs through the rows.
 */
#include "storage/ui/DialogBrowserDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "platform/Resources.h"
#include "platform/SystemFolders.h"
#include "platform/ui/WxText.h"
#include "storage/DialogLayout.h"
#include "storage/MessageBox.h"

namespace {

constexpr int kListId = 2233;
constexpr int kEditId = 895;
constexpr int kRegisterAllId = 2270;

wxString FromCp1252(const std::string& text)
{
    return platform::WxFromCourseText(text);
}

// Reads the template as text, using the stored size because the bytes need not end in a zero.
// Returns false only when the resource is not found; a template without a quoted caption leaves
// the caption as the caller passed it.
bool FindLayout(const platform::ResourceKey& name, DialogLayout& layout, std::string& caption)
{
    platform::ResourceData data;
    if (!platform::ResourceTable::Program().Find(platform::ResourceKey::Text("DIALOG"), name, data))
        return false;
    const std::string text(reinterpret_cast<const char*>(data.bytes), data.size);
    layout = ParseDialogLayout(text);
    // The caption of the template's own line, the one ParseDialogLayout keeps no item for.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        // Only the first line that starts with DIALOG is looked at. The caption lies between its
        // first and last quote, so quotes inside it survive. In DIALOG "About" the quotes are at 7
        // and 13, and the 5 characters from 8 are taken. With a single quote both positions are
        // equal and nothing is taken.
        if (line.rfind("DIALOG", 0) == 0) {
            const size_t open = line.find('"');
            const size_t close = open == std::string::npos ? open : line.rfind('"');
            if (open != std::string::npos && close > open)
                caption = line.substr(open + 1, close - open - 1);
            break;
        }
        start = end + 1;
    }
    return true;
}

// Positions and sizes are in dialog units, which depend on the parent's font, so the parent window
// must already be created. The parent owns the new control.
wxWindow* MakeControl(wxWindow* parent, const DialogLayoutItem& item)
{
    const wxPoint at = parent->ConvertDialogToPixels(wxPoint(item.x, item.y));
    const wxSize size = parent->ConvertDialogToPixels(wxSize(item.width, item.height));
    const wxString caption = FromCp1252(item.caption);
    // Items with id 0xFFFF get an id chosen by wx; the others keep the one from the template.
    const int id = item.id == 0xFFFF ? wxID_ANY : static_cast<int>(item.id);
    const std::string& kind = item.className;
    if (kind == "BUTTON" || kind == "PUSHBUTTON" || kind == "DEFPUSHBUTTON")
        return new wxButton(parent, id, caption, at, size);
    if (kind == "CHECKBOX" || kind == "AUTOCHECKBOX")
        return new wxCheckBox(parent, id, caption, at, size);
    if (kind == "RADIOBUTTON" || kind == "AUTORADIOBUTTON")
        return new wxRadioButton(parent, id, caption, at, size);
    if (kind == "EDIT" || kind == "EDITTEXT")
        return new wxTextCtrl(parent, id, caption, at, size);
    if (kind == "LISTBOX")
        return new wxListBox(parent, id, at, size);
    if (kind == "COMBOBOX")
        return new wxComboBox(parent, id, caption, at, size);
    if (kind == "GROUPBOX")
        return new wxStaticBox(parent, id, caption, at, size);
    // Any other class is shown as static text, so the caller gets a control for every item.
    return new wxStaticText(parent, id, caption, at, size);
}

} // namespace

// Uses wxDialog's default constructor, so no native window exists until CreateFromTemplate calls
// Create. The owner is kept for that call.
CMLTranslateDummyDlg::CMLTranslateDummyDlg(wxWindow* parent) : m_pOwner(parent)
{
}

// The name is set as well because CreateFromTemplate refuses an empty one, even though m_bNumbered
// makes the lookup go by number.
void CMLTranslateDummyDlg::SetTemplateId(UINT id)
{
    m_strTemplateName = std::to_string(id);
    m_nTemplateNumber = id;
    m_bNumbered = true;
}

bool CMLTranslateDummyDlg::CreateFromTemplate()
{
    DialogLayout layout;
    std::string caption;
    const platform::ResourceKey key = m_bNumbered ? platform::ResourceKey::Number(m_nTemplateNumber)
                                                  : platform::ResourceKey::Text(m_strTemplateName);
    if (m_strTemplateName.empty() || !FindLayout(key, layout, caption))
        return false;
    // Whatever the template's own style, it shows as a framed pop-up with caption and system
    // menu, above the other windows.
    if (!wxDialog::Create(m_pOwner, wxID_ANY, FromCp1252(caption), wxDefaultPosition, wxDefaultSize,
                          wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxSTAY_ON_TOP))
        return false;
    // The template's size covers the client area, without the frame. The conversion needs the
    // created window, so it follows Create.
    SetClientSize(ConvertDialogToPixels(wxSize(layout.width, layout.height)));
    // Mouse and key events do not travel up to the parent in wx, so each control is watched as
    // well as the dialog itself.
    for (const DialogLayoutItem& item : layout.items)
        WatchForClose(MakeControl(this, item));
    WatchForClose(this);
    CentreOnScreen();
    return true;
}

void CMLTranslateDummyDlg::WatchForClose(wxWindow* window)
{
    window->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        CloseWithOk();
        // Skip lets the control go on with its own handling of the event.
        event.Skip();
    });
    window->Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) {
        CloseWithOk();
        event.Skip();
    });
}

void CMLTranslateDummyDlg::CloseWithOk()
{
    // EndModal is valid only in a modal run. A window built by CreateFromTemplate alone ignores
    // clicks and keys here.
    if (IsModal())
        EndModal(wxID_OK);
}

void CMLTranslateDummyDlg::OnShiftRightClick(int)
{
}

int CMLTranslateDummyDlg::DoModal()
{
    if (!CreateFromTemplate())
        return -1;
    if (m_bCloseAtOnce) {
        OnShiftRightClick(1);
        // The close is queued so that it runs inside the modal loop that ShowModal starts. Called
        // directly at this point, CloseWithOk would find the dialog not modal yet and do nothing,
        // and the window would stay open.
        CallAfter([this] { CloseWithOk(); });
    }
    return ShowModal();
}

CMLViewAllDialogsDlg::CMLViewAllDialogsDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, L"MLViewAllDialogs", wxDefaultPosition, wxSize(360, 420),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_pList = new wxListBox(this, kListId, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SORT | wxLB_SINGLE);
    sizer->Add(m_pList, 1, wxEXPAND | wxALL, 4);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* edit = new wxButton(this, kEditId, L"Edit");
    auto* registerAll = new wxButton(this, kRegisterAllId, L"Register All");
    auto* ok = new wxButton(this, wxID_OK, L"OK");
    ok->SetDefault();
    row->Add(edit, 0, wxALL, 4);
    row->Add(registerAll, 0, wxALL, 4);
    row->AddStretchSpacer();
    row->Add(ok, 0, wxALL, 4);
    sizer->Add(row, 0, wxEXPAND);
    SetSizer(sizer);
    edit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEdit(); });
    m_pList->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnEdit(); });
    registerAll->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRegisterAll(); });
    m_runHost = [](CMLTranslateDummyDlg& host) { return host.DoModal(); };
    Fill();
}

void CMLViewAllDialogsDlg::Fill()
{
    m_pList->Clear();
    // The templates are stored before the rows are built, since ShowRow later uses the row data as
    // an index into this same list.
    m_templates = EnumerateDialogTemplates(platform::ResourceTable::Program());
    const ResourceSymbols symbols = LoadResourceSymbols(platform::ExecutablePath(), m_templates.numbers);
    for (const DialogBrowserRow& row : BuildDialogBrowserRows(m_templates, symbols)) {
        // The list is sorted, so the data must go to the row that Append returns.
        const int at = m_pList->Append(FromCp1252(row.text));
        m_pList->SetClientData(static_cast<unsigned>(at), reinterpret_cast<void*>(static_cast<intptr_t>(row.data)));
    }
}

// Row data of -1 marks a row with nothing to show. A named template is found by the row's text,
// which therefore has to be the exact name, and any other value must be a valid index into the
// numbers.
void CMLViewAllDialogsDlg::ShowRow(int row, bool closeAtOnce)
{
    const int data = static_cast<int>(reinterpret_cast<intptr_t>(m_pList->GetClientData(static_cast<unsigned>(row))));
    if (data == -1)
        return;
    CMLTranslateDummyDlg host(nullptr);
    if (data == kNamedDialogData) {
        const std::string name = platform::CourseTextFromWx(m_pList->GetString(static_cast<unsigned>(row)));
        host.SetTemplateName(name);
        // This number is only there for GetTemplateNumber. m_bNumbered stays false, so the lookup
        // still goes by name.
        host.SetTemplateNumber(NamedDialogTemplateNumber(name));
    } else if (data >= 0 && static_cast<size_t>(data) < m_templates.numbers.size()) {
        host.SetTemplateId(m_templates.numbers[static_cast<size_t>(data)]);
    } else {
        return;
    }
    host.m_bCloseAtOnce = closeAtOnce;
    m_runHost(host);
}

void CMLViewAllDialogsDlg::OnEdit()
{
    const int row = m_pList->GetSelection();
    if (row != wxNOT_FOUND)
        ShowRow(row, false);
}

void CMLViewAllDialogsDlg::OnRegisterAll()
{
    {
        // The inner block ends the busy cursor before the message box opens. The result of each
        // dialog is ignored, so a template that cannot be shown does not stop the loop.
        wxBusyCursor wait;
        for (unsigned row = 0; row < m_pList->GetCount(); ++row)
            ShowRow(static_cast<int>(row), true);
    }
    MLMessageBox(0, "Registration Finished", MB_ICONWARNING | MB_OK);
}

void RunDialogBrowser(wxWindow* parent)
{
    CMLViewAllDialogsDlg dialog(parent);
    dialog.ShowModal();
}
