/*
 * Shows one group of a translation table in a dialog and lets the user edit the texts of one
 * language at a time. Open fills the controls from m_model and m_table, which work on the same
 * table, and from then on the event handlers carry the selected row and language into the model
 * before they read or write a text. A typed text reaches the table only through OnApply. Each way
 * of closing ends in OnOK, which closes the model before the window goes.
 */
#include "storage/ui/TranslationEditorDlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "platform/FileDialogs.h"
#include "platform/ui/WxText.h"
#include "storage/MenuTranslation.h"
#include "storage/ProgramSettings.h"

namespace {

constexpr int kApplyId = 2210;
constexpr int kPasteId = 2211;
constexpr int kTranslationId = 2212;
constexpr int kLanguageId = 2213;
constexpr int kListId = 2214;
constexpr int kExportId = 2235;
constexpr int kImportId = 2236;
constexpr int kDeleteId = 2242;
constexpr int kStampId = 2243;
constexpr int kSaveNowId = 652;

wxString FromCp1252(const std::string& text)
{
    return platform::WxFromCourseText(text);
}

std::string ToCp1252(const wxString& text)
{
    return platform::CourseTextFromWx(text);
}

// Export and import ask with the same filter and starting pattern; only the save flag tells the
// two requests apart.
platform::FileDialogRequest TextFileRequest(bool save)
{
    platform::FileDialogRequest request;
    request.save = save;
    request.filter = "Text|*.txt|All|*.*||";
    request.initialPath = "*.txt";
    return request;
}

} // namespace

// Builds and binds the controls but leaves the list and the language choice empty; Open must run
// before there is anything to select.
CTranslationEditorDlg::CTranslationEditorDlg(wxWindow* parent, CTranslationData& table, int group)
    : wxDialog(parent, wxID_ANY, L"Translation Editor", wxDefaultPosition, wxSize(620, 460),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_table(table), m_nGroup(group), m_model(table, group)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_pList = new wxListCtrl(this, kListId, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    sizer->Add(m_pList, 1, wxEXPAND | wxALL, 4);

    auto* languageRow = new wxBoxSizer(wxHORIZONTAL);
    languageRow->Add(new wxStaticText(this, wxID_ANY, L"Language"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    m_pLanguages = new wxChoice(this, kLanguageId);
    languageRow->Add(m_pLanguages, 1, wxALL, 4);
    sizer->Add(languageRow, 0, wxEXPAND);

    sizer->Add(new wxStaticText(this, wxID_ANY, L"Translation Text"), 0, wxLEFT | wxRIGHT, 4);
    m_pTranslation = new wxTextCtrl(this, kTranslationId, wxEmptyString, wxDefaultPosition, wxSize(-1, 60), wxTE_MULTILINE);
    sizer->Add(m_pTranslation, 0, wxEXPAND | wxALL, 4);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_pApply = new wxButton(this, kApplyId, L"Apply");
    auto* paste = new wxButton(this, kPasteId, L"Paste");
    auto* saveNow = new wxButton(this, kSaveNowId, L"Save Now");
    m_pExport = new wxButton(this, kExportId, L"Export Delimited");
    m_pImport = new wxButton(this, kImportId, L"Import Delimited");
    m_pDelete = new wxButton(this, kDeleteId, L"Delete all elements of the Language selected below.");
    m_pStamp = new wxButton(this, kStampId, L"Stamp the .DAT with the Language selected below.");
    auto* ok = new wxButton(this, wxID_OK, L"OK");
    ok->SetDefault();
    for (wxButton* button : {m_pApply, paste, saveNow, m_pExport, m_pImport, m_pDelete, m_pStamp, ok})
        buttons->Add(button, 0, wxALL, 4);
    sizer->Add(buttons, 0, wxALIGN_RIGHT);
    SetSizer(sizer);
    // Import, Export, Delete and Stamp are not offered.
    for (wxButton* hidden : {m_pExport, m_pImport, m_pDelete, m_pStamp})
        hidden->Hide();

    m_pList->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { OnListSelection(); });
    m_pLanguages->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnLanguageChange(); });
    m_pApply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnApply(); });
    paste->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPaste(); });
    saveNow->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {});
    m_pExport->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnExport(); });
    m_pImport->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnImport(); });
    m_pDelete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDeleteLanguage(); });
    m_pStamp->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStamp(); });
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
    // The title bar's close button takes the same path as OK, so the model is closed there too.
    // The event is not skipped, so the toolkit's own close handling does not run as well.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnOK(); });
}

void CTranslationEditorDlg::Open()
{
    // The model opens first because the loop below compares each language with the model's current
    // one to preselect it.
    m_model.Open();
    m_pLanguages->Clear();
    for (const CTranslationLanguage& language : m_table.Languages()) {
        const int at = m_pLanguages->Append(FromCp1252(language.name));
        // The language code itself is stored in the pointer, not an address: code 9 becomes the
        // pointer value 9. Nothing has to be freed, and ChosenLanguage casts it back.
        m_pLanguages->SetClientData(static_cast<unsigned>(at), reinterpret_cast<void*>(static_cast<intptr_t>(language.code)));
        if (language.code == m_model.Language())
            m_pLanguages->SetSelection(at);
    }
    // Must come before FillList, since it can add texts to the table and reopen the model whose
    // rows FillList shows.
    RegisterSourceWindow();
    FillList();
    m_pApply->Enable(m_model.Language() != 0);
    // Open runs before the modal loop starts, so the close is queued. Calling OnOK directly here
    // would find the dialog not yet modal and merely hide it.
    if (m_bCloseAtOnce)
        CallAfter([this] { OnOK(); });
}

int CTranslationEditorDlg::ShowModal()
{
    Open();
    return wxDialog::ShowModal();
}

void CTranslationEditorDlg::RegisterSourceWindow()
{
    // The window's labels are source texts only while language 0 is current. In another language
    // they would overwrite the entries stored under language 0 with translated ones.
    if (!m_pSourceWindow || CurrentLanguage() != 0)
        return;
    // Key 0 holds the caption and each direct child is stored under its own id. Ids of 0 or below
    // are left out: 0 would collide with the caption, and the ids the toolkit hands out by itself
    // are negative and not fixed.
    m_table.SetText(0, m_nGroup, 0, ToCp1252(m_pSourceWindow->GetLabel()));
    for (wxWindow* child : m_pSourceWindow->GetChildren())
        if (child->GetId() > 0)
            m_table.SetText(0, m_nGroup, child->GetId(), ToCp1252(child->GetLabel()));
    m_model.Open();
}

void CTranslationEditorDlg::FillList()
{
    // ClearAll removes the columns along with the rows, so both are added again on each fill.
    m_pList->ClearAll();
    m_pList->AppendColumn(L"English Text");
    m_pList->AppendColumn(L"Resource ID");
    const auto& rows = m_model.Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string& text = rows[i].text;
        // The last tab parts the text from the resource id, so the text may hold tabs itself:
        // "A<tab>B<tab>12" gives "A<tab>B" and "12". Without a tab the whole string goes in the
        // first column and the second stays blank.
        const size_t tab = text.rfind('\t');
        const long item = m_pList->InsertItem(static_cast<long>(i), FromCp1252(text.substr(0, tab)));
        if (tab != std::string::npos)
            m_pList->SetItem(item, 1, FromCp1252(text.substr(tab + 1)));
        // The row index travels with the item, and SelectedRow reads it back to address the model.
        m_pList->SetItemData(item, static_cast<long>(i));
    }
    m_pList->SetColumnWidth(0, rows.empty() ? wxLIST_AUTOSIZE_USEHEADER : wxLIST_AUTOSIZE);
    m_pList->SetColumnWidth(1, wxLIST_AUTOSIZE_USEHEADER);
}

int CTranslationEditorDlg::SelectedRow() const
{
    const long item = m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return item < 0 ? -1 : static_cast<int>(m_pList->GetItemData(item));
}

int CTranslationEditorDlg::ChosenLanguage() const
{
    const int at = m_pLanguages->GetSelection();
    // With nothing chosen in the control, the model's own language stands in.
    if (at == wxNOT_FOUND)
        return m_model.Language();
    return static_cast<int>(reinterpret_cast<intptr_t>(m_pLanguages->GetClientData(static_cast<unsigned>(at))));
}

void CTranslationEditorDlg::ShowTranslation()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    // The model answers for its selected row, so the row is set before the text is asked for. With
    // no row selected the text box keeps what it holds.
    m_model.Select(row);
    m_pTranslation->ChangeValue(FromCp1252(m_model.ShowTranslation()));
}

void CTranslationEditorDlg::OnListSelection()
{
    ShowTranslation();
}

void CTranslationEditorDlg::OnLanguageChange()
{
    // The model switches first, so that ShowTranslation fetches the text in the new language.
    // Apply is then enabled for languages other than 0 only.
    m_model.ChooseLanguage(ChosenLanguage());
    ShowTranslation();
    m_pApply->Enable(m_model.Language() != 0);
}

void CTranslationEditorDlg::OnApply()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    m_model.Select(row);
    // Language 0 is not edited here: the typed text is dropped and the model's text put back. The
    // button is disabled for it, but this public method can also be called directly.
    if (m_model.Language() == 0) {
        ShowTranslation();
        return;
    }
    m_model.Apply(ToCp1252(m_pTranslation->GetValue()));
}

void CTranslationEditorDlg::OnPaste()
{
    // Changes only the text box; the table keeps its old text until Apply.
    m_pTranslation->Paste();
}

void CTranslationEditorDlg::OnExport()
{
    const platform::FileDialogAnswer answer = platform::GetFileDialogService().ChooseFile(TextFileRequest(true));
    if (answer.result == IDOK)
        m_table.ExportDelimited(answer.path);
}

void CTranslationEditorDlg::OnImport()
{
    // Tested before the file dialog, so that nobody is asked for a file that could not be
    // imported.
    if (m_table.IsReadOnly())
        return;
    const platform::FileDialogAnswer answer = platform::GetFileDialogService().ChooseFile(TextFileRequest(false));
    if (answer.result != IDOK)
        return;
    m_table.ImportDelimited(answer.path);
    // The import goes to the table directly and not through m_model, so the change is flagged
    // here.
    g_bTranslationModified = 1;
    ShowTranslation();
}

void CTranslationEditorDlg::OnDeleteLanguage()
{
    if (m_table.IsReadOnly())
        return;
    // The position is taken before the deletion and used after it. When the model declines, the
    // choice and the list stay as they are.
    const int at = m_pLanguages->GetSelection();
    if (!m_model.DeleteLanguage(ChosenLanguage()))
        return;
    if (at != wxNOT_FOUND)
        m_pLanguages->Delete(static_cast<unsigned>(at));
    FillList();
    ShowTranslation();
}

void CTranslationEditorDlg::OnStamp()
{
    m_model.Stamp();
}

void CTranslationEditorDlg::OnOK()
{
    {
        // The inner block ends the busy cursor before the window closes.
        wxBusyCursor wait;
        m_model.Close(g_SettingsTranslationFile.GetValue());
    }
    // EndModal is valid only during ShowModal; a dialog filled by calling Open directly is hidden
    // instead.
    if (IsModal())
        EndModal(wxID_OK);
    else
        Hide();
}

void RunTranslationEditor(int group)
{
    // The source window is left null, so opening the editor this way registers no labels.
    CTranslationEditorDlg dialog(nullptr, g_translationData, group);
    dialog.ShowModal();
}
