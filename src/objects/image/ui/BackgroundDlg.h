// The "Background" dialog (232): the background's type, the gradient's colour and direction,
// the solid colour with "Select" and its sample, and the picture with "Browse". A view over
// BackgroundDialogModel; the page and the gradient reach it through the course model's
// background dialog seam.
#pragma once

#include "app/ui/AppDialog.h"
#include "objects/image/BackgroundDialogModel.h"

class CBackgroundDlg : public CAppDialog {
public:
    CBackgroundDlg(wxWindow* parent, const BackgroundDialogData& data);
    ~CBackgroundDlg() override;

    // After IDOK: what the author chose.
    BackgroundDialogData GetResult() const { return m_model.Result(); }
    BackgroundDialogModel& GetModel() { return m_model; }
    // The colour chooser "Select" opens; storage's colour dialog unless a test sets another.
    BackgroundDialogModel::ColourChooser m_chooseColour;

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
    BOOL OnInitDialog() override;

private:
    // The colour sample: the solid colour inside the sample's edge while "Solid Color" is on.
    class ColourSample;

    void ApplyRules(int type);
    void OnTypeClicked(wxCommandEvent& event);
    void OnSelect(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);

    BackgroundDialogModel m_model;
    ColourSample* m_pSample = nullptr;
};

// Installs the dialog behind the course model's background dialog seam.
void InstallBackgroundDialog();
