// The template import dialog ("Intrchng"): runs the template builder over a course container and
// shows the builder's log in its list box while it is open.
#pragma once

#include <wx/dialog.h>

#include <memory>
#include <string>

#include "course/templates/TemplateBuilder.h"

class wxListBox;

class CTemplateImportDlg : public wxDialog {
public:
    explicit CTemplateImportDlg(wxWindow* parent = nullptr);
    ~CTemplateImportDlg() override;

    // Builds the template; 1 when it built without error, 0 after the error was shown.
    int LoadTemplate(const std::string& templatePath, const std::string& pageFile, CPmtFile* target);
    // Command 580: asks for the template when none is set, then builds it; ends the dialog
    // as OK when the build succeeded.
    void OnImportFile();
    // Posts the import, as the dialog does once it is up.
    void StartImport();

    std::string m_strPageFile = "TEMP.PG";
    std::string m_strTemplatePath;
    CPmtFile* m_pTarget = nullptr;
    wxListBox* LogList() const { return m_pLog; }

private:
    class ListLog;
    wxListBox* m_pLog;
    std::unique_ptr<ListLog> m_pListLog;
};
