// The "Translation Editor" window over CTranslationEditorModel: the English texts of one group
// of the translation table, a language to translate into, the selected text's translation, and
// on OK the offer to save the table. A developer tool, reached from the test bed menu only.
#pragma once

#include <wx/dialog.h>

#include <string>

#include "storage/TranslationEditor.h"

class wxButton;
class wxChoice;
class wxListCtrl;
class wxTextCtrl;

class CTranslationEditorDlg : public wxDialog {
public:
    CTranslationEditorDlg(wxWindow* parent, CTranslationData& table, int group);

    // When set before the window opens, its caption and control texts are registered as the
    // group's English texts (only while the current language is English).
    wxWindow* m_pSourceWindow = nullptr;
    // Closes the window right after it opened, as OK does.
    bool m_bCloseAtOnce = false;

    // Fills the window: languages, source-window texts and rows. Called by ShowModal; tests
    // call it directly.
    void Open();
    int ShowModal() override;

    void OnListSelection();
    void OnLanguageChange();
    void OnApply();
    void OnPaste();
    void OnExport();
    void OnImport();
    void OnDeleteLanguage();
    void OnStamp();
    // Offers to save a changed table, then closes.
    void OnOK();

    CTranslationEditorModel& Model() { return m_model; }
    wxListCtrl* List() const { return m_pList; }
    wxTextCtrl* Translation() const { return m_pTranslation; }
    wxChoice* Languages() const { return m_pLanguages; }
    wxButton* ApplyButton() const { return m_pApply; }

private:
    void FillList();
    void ShowTranslation();
    int SelectedRow() const;
    int ChosenLanguage() const;
    void RegisterSourceWindow();

    CTranslationData& m_table;
    int m_nGroup;
    CTranslationEditorModel m_model;
    wxListCtrl* m_pList;
    wxTextCtrl* m_pTranslation;
    wxChoice* m_pLanguages;
    wxButton* m_pApply;
    wxButton* m_pStamp;
    wxButton* m_pDelete;
    wxButton* m_pImport;
    wxButton* m_pExport;
};

// Builds the editor with no parent over the program's table, shows it on the group and
// destroys it.
void RunTranslationEditor(int group);
