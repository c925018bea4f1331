// The "PMT Directory" window: the internal files of an open course container with their size
// and last write time, the container's capacity, and the maintenance commands of CPmtDirectory.
// Copy, Save File and Print are built but not offered.
#pragma once

#include <wx/dialog.h>

#include "storage/PmtDirectory.h"

class wxButton;
class wxListCtrl;
class wxStaticText;

class CPmtDirectoryDlg : public wxDialog {
public:
    explicit CPmtDirectoryDlg(wxWindow* parent);

    // The container stays the caller's; without one every command is inert.
    void SetContainer(CPmtFile* container) { m_directory.SetContainer(container); }
    // Fills the window (ShowModal calls it; tests call it directly).
    void Open();
    int ShowModal() override;

    // The selected row's index in the model's rows, -1 without a selection.
    int SelectedRow() const;
    void OnDelete();
    void OnCopy();
    void OnSaveFile();
    void OnPrint();
    void OnSaveListing();
    void OnReplace();
    void OnUpdate();
    void OnUpdateAll();
    void OnColumnClick(int column);

    CPmtDirectory& Directory() { return m_directory; }
    wxListCtrl* List() const { return m_pList; }
    wxStaticText* Capacity() const { return m_pCapacity; }
    wxButton* CopyButton() const { return m_pCopy; }
    wxButton* SaveFileButton() const { return m_pSaveFile; }
    wxButton* PrintButton() const { return m_pPrint; }

private:
    void FillList();

    CPmtDirectory m_directory;
    wxButton* m_pCopy;
    wxButton* m_pDelete;
    wxButton* m_pPrint;
    wxButton* m_pReplace;
    wxButton* m_pSaveListing;
    wxButton* m_pSaveFile;
    wxListCtrl* m_pList;
    wxStaticText* m_pCapacity;
};
