// "Web Widget Editor" (340): one dialog over all parts of a web widget, working on a chunk of its
// own, for preparing and revising ".wid" files. The top code has no box of its own; it travels
// with the chunk through load and save. Description and disabled flag pass through untouched.
#pragma once

#include "app/ui/AppDialog.h"
#include "objects/buttons/WebWidgetEditing.h"
#include "storage/DataChunk.h"

class CWebWidgetEditorDlg : public CAppDialog {
public:
    static constexpr UINT kTemplateId = 340;
    enum ControlId : int {
        IDC_GROUP = 2185,
        IDC_HEAD = 2169,
        IDC_BODY = 948,
        IDC_NAME = 2168,
        IDC_ONLOAD = 946,
        IDC_ONUNLOAD = 947,
        IDC_GENERATE_DIV = 2193,
        IDC_LOAD = 180,
        IDC_SAVE_AS = 179,
        IDC_DELETE = 112,
    };

    explicit CWebWidgetEditorDlg(wxWindow* parent);

    // 1 writes the values into the dialog's chunk; otherwise reads them back, each only when
    // the chunk holds it.
    void ExchangeChunk(int direction);
    void OnSaveAs();
    void OnLoad();
    void OnDelete();

    WebWidgetEditorValues m_values;
    // Named from the start, so that Save As before any load still writes a valid file.
    CDataChunk m_dcData;
    int m_bDelete = 0;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
