// CEditHypertextDlg (dialog 277, "Edit Hypertext"): the hyperlink's text, and Delete and Function
// for its action. Only the authoring branch of a hyperlink click shows it.
#pragma once

#include <string>

#include "app/ui/AppDialog.h"

class CAction;

class CEditHypertextDlg : public CAppDialog {
public:
    static constexpr int kTextEdit = 895;
    static constexpr int kDeleteButton = 3;
    static constexpr int kFunctionButton = 4;

    explicit CEditHypertextDlg(wxWindow* parent);

    std::string m_strText;
    int m_bDelete = 0;
    CAction* m_pAction = nullptr;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
};
