// The Edit Book Attributes (234) and Edit Page Attributes (211) dialogs over their models
// (app/AttributeDialogs.h).
#pragma once

#include "app/AttributeDialogs.h"
#include "app/ui/AppDialog.h"

// Edits the book name. The model is held by reference, so it must outlive the dialog.
class CBookAttributesDlg : public CAppDialog {
public:
    static constexpr UINT kTemplateId = 234;
    CBookAttributesDlg(wxWindow* parent, CBookAttributes& model);
    void OnOK() override;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
    BOOL OnInitDialog() override;

private:
    CBookAttributes& m_model;
};

class CPageAttributesDlg : public CAppDialog {
public:
    static constexpr UINT kTemplateId = 211;
    // These ids tie CreateControls, the data exchange and the handlers together. They need to be
    // unique only within this dialog: 1020 also appears in the book dialog.
    enum ControlId : int {
        IDC_FINAL = 2364,
        IDC_HIDDEN = 1020,
        IDC_AUTO_NAME = 1024,
        IDC_PAGE_NAME = 895,
        IDC_MAKE_FIRST = 1027,
        IDC_CHAPTER = 1018,
        IDC_CHAPTER_NAME = 897,
    };
    CPageAttributesDlg(wxWindow* parent, CPageAttributes& model);
    void OnChapter();
    void OnMakeFirst();
    void OnOK() override;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
    BOOL OnInitDialog() override;

private:
    // Written by each UpdateData(TRUE), so the caller's object changes before the dialog has
    // closed.
    CPageAttributes& m_model;
};

// What SetPageAttributesDialog takes (installed with the shell's dialogs).
int RunPageAttributesDlg(CPageAttributes& attributes);
// Returns IDOK or IDCANCEL, and blocks until the dialog closes.
int RunBookAttributesDlg(CBookAttributes& attributes);
