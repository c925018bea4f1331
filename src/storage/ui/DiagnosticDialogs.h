// The developer dialogs over wx: Hex Dump, Chunk List, Registry Debug and New Features. Their
// contents come from storage/DiagnosticText; the windows only show them.
#pragma once

#include <wx/dialog.h>

#include <cstdint>
#include <string>

class CDataChunk;
class CProfileGroup;
class wxCheckBox;
class wxListBox;
class wxTextCtrl;
class wxTreeCtrl;

class CHexDumpDlg : public wxDialog {
public:
    // The caller's bytes are shown as they are when the dialog opens; a null pointer or a
    // count of 0 is reported and leaves the list empty.
    CHexDumpDlg(wxWindow* parent, const uint8_t* data, size_t count, const std::string& caption = "Hex Dump");
    wxListBox* List() const { return m_pList; }

private:
    wxListBox* m_pList;
};

class CChunkListDlg : public wxDialog {
public:
    CChunkListDlg(wxWindow* parent, const CDataChunk& chunk);
    wxListBox* List() const { return m_pList; }
    wxCheckBox* Modified() const { return m_pModified; }

private:
    wxListBox* m_pList;
    wxCheckBox* m_pModified;
};

class CRegistryDebugDlg : public wxDialog {
public:
    CRegistryDebugDlg(wxWindow* parent, CProfileGroup& group);
    void FillList();
    // Selection change of the list: its value into the edit.
    void OnSelectionChange();
    // "Modify": the edit's text into the selected setting.
    void OnModify();
    wxListBox* List() const { return m_pList; }
    wxTextCtrl* Edit() const { return m_pEdit; }

private:
    int SelectedData() const;

    CProfileGroup& m_group;
    wxListBox* m_pList;
    wxTextCtrl* m_pEdit;
};

class CNewFeaturesDlg : public wxDialog {
public:
    explicit CNewFeaturesDlg(wxWindow* parent);
    wxTreeCtrl* Tree() const { return m_pTree; }

private:
    wxTreeCtrl* m_pTree;
};

// Makes the hex dump and chunk list hooks of the storage layer open these dialogs.
void InstallDiagnosticDialogs();
// The developer commands: the registry debug dialog over the program's settings and the New
// Features tree, each modal.
void RunRegistryDebugDialog(wxWindow* parent);
void RunNewFeaturesDialog(wxWindow* parent);
