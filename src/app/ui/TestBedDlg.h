// "TestBed Dialog" (180): a developer's dialog for trying the owner-drawn buttons. When it opens
// it merges the captured video and the sound file into one AVI file (TestBedMerge.h). Nothing in
// the program opens it.
#pragma once

#include <functional>

#include "app/TestBedMerge.h"
#include "app/ui/AppDialog.h"

class COXBitmapButtonWnd;
class wxButton;

class CTestBedDlg : public CAppDialog {
public:
    static constexpr UINT kTemplateId = 180;
    enum ControlId : int {
        IDC_CHECK_TEST = 915,
        IDC_ICON_BUTTON = 875,
        IDC_TEST = 935,
        IDC_FLIP_STATUS = 913,
        IDC_RADIO_TEST = 920,
    };

    explicit CTestBedDlg(wxWindow* parent);

    // The merge run when the dialog opens; tests replace it.
    std::function<int(const TestBedMergeFiles&)> m_merge = RunTestBedMerge;

    // The owner-drawn buttons 915, 935, OK and Cancel, and the icon button 875.
    COXBitmapButtonWnd* m_pCheckTest = nullptr;
    wxButton* m_pIconButton = nullptr;
    COXBitmapButtonWnd* m_pTest = nullptr;
    COXBitmapButtonWnd* m_pOk = nullptr;
    COXBitmapButtonWnd* m_pCancel = nullptr;

protected:
    void CreateControls() override;
    BOOL OnInitDialog() override;
};
