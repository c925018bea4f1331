// The confirmation box (template 308): a message with the style's icon and buttons, and the
// "Do not show this message again" check box when the confirmation has a key. Laid out as
// ConfirmLayout.h says. Every confirmation of the program reaches it through the message sink.
#pragma once

#include <wx/dialog.h>

#include <string>

#include "platform/MessageSink.h"
#include "platform/WinTypes.h"

class wxCheckBox;

class CConfirmDlg : public wxDialog {
public:
    CConfirmDlg(wxWindow* parent, const std::string& caption, const std::string& text, UINT style,
                const std::string& key);

    // Reading and storing the answer under "Confirmations"/key; off when the caller keeps it.
    void UseProfile(bool use) { m_bUseProfile = use; }
    // IDOK, IDCANCEL, IDYES or IDNO (the stored answer without showing, when there is one).
    int DoModal();
    // Lays the box out without showing it (DoModal does it first).
    BOOL CreateBox();
    bool IsChecked() const;
    int GetResult() const { return m_nResult; }

private:
    void End(int result);

    std::string m_strCaption;
    std::string m_strText;
    UINT m_nStyle;
    std::string m_strKey;
    int m_nStored = 0;
    bool m_bUseProfile = true;
    bool m_bCreated = false;
    bool m_bEnded = false;
    int m_nResult = 0;
    wxCheckBox* m_check = nullptr;
};

// Shows the program's confirmations in the confirmation box and passes every other message on
// to the sink that was installed before.
void InstallConfirmDialogSink();
