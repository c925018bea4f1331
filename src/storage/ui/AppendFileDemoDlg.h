// The "AppendFileDemo" developer dialog: the files appended to the running executable (or to
// another one), one file's size, its bytes from an offset as text, and a copy out to disk.
#pragma once

#include <wx/dialog.h>
#include <wx/timer.h>

#include <memory>
#include <string>

class CAFileReader;
class wxButton;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

class CAppendFileDemoDlg : public wxDialog {
public:
    // An empty path reads the running executable.
    explicit CAppendFileDemoDlg(wxWindow* parent, const std::string& executablePath = {});
    ~CAppendFileDemoDlg() override;

    void OnGet();
    void OnCopy();
    // The timer's work: Get and Copy only while a file is selected.
    void UpdateButtons();

    wxChoice* Files() const { return m_pFiles; }
    wxTextCtrl* Offset() const { return m_pOffset; }
    wxTextCtrl* Area() const { return m_pArea; }
    wxStaticText* FileSize() const { return m_pFileSize; }
    wxButton* GetButton() const { return m_pGet; }
    wxButton* CopyButton() const { return m_pCopy; }

private:
    std::string Selected() const;

    std::unique_ptr<CAFileReader> m_pReader;
    wxChoice* m_pFiles;
    wxStaticText* m_pExeSize;
    wxStaticText* m_pFileSize;
    wxTextCtrl* m_pOffset;
    wxTextCtrl* m_pArea;
    wxButton* m_pGet;
    wxButton* m_pCopy;
    wxTimer m_timer;
};
