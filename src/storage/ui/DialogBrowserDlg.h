// The developer's dialog browser ("MLViewAllDialogs") and the host that shows any dialog
// template of the program without the code behind it ("MLTranslateDummy"): the host builds the
// template's controls from its layout and closes with OK on a click, a key release or a timer.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <string>
#include <vector>

#include "storage/DialogBrowser.h"

class wxListBox;

class CMLTranslateDummyDlg : public wxDialog {
public:
    explicit CMLTranslateDummyDlg(wxWindow* parent = nullptr);

    // A numbered template: the name becomes its number's text, the number the one shown.
    void SetTemplateId(UINT id);
    // A template named by text.
    void SetTemplateName(const std::string& name) { m_strTemplateName = name; }
    void SetTemplateNumber(UINT number) { m_nTemplateNumber = number; }
    UINT GetTemplateNumber() const { return m_nTemplateNumber; }

    // Shows the template modally: the dialog's result, -1 when the template cannot be found.
    int DoModal();
    // Builds the window from the template; false when there is no such template.
    bool CreateFromTemplate();

    // Closes with OK right after opening, once the developer hook ran.
    bool m_bCloseAtOnce = false;

private:
    // The hook a registration of the shown dialog's texts would use; it registers nothing.
    void OnShiftRightClick(int closeNow);
    void CloseWithOk();
    void WatchForClose(wxWindow* window);

    wxWindow* m_pOwner;
    std::string m_strTemplateName;
    UINT m_nTemplateNumber = 0;
    bool m_bNumbered = false;
};

class CMLViewAllDialogsDlg : public wxDialog {
public:
    explicit CMLViewAllDialogsDlg(wxWindow* parent);

    // Lists the program's dialogs (read again at every call).
    void Fill();
    // Shows the selected dialog; Register All shows every listed one and closes each at once.
    void OnEdit();
    void OnRegisterAll();
    wxListBox* List() const { return m_pList; }
    const DialogTemplates& Templates() const { return m_templates; }

    // How a dialog is run: the host by default; tests record instead.
    std::function<int(CMLTranslateDummyDlg& host)> m_runHost;

private:
    void ShowRow(int row, bool closeAtOnce);

    wxListBox* m_pList;
    DialogTemplates m_templates;
};

// The "Dialog Selector" of the test bed menu.
void RunDialogBrowser(wxWindow* parent);
