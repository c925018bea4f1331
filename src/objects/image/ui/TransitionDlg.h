// The "Edit Transition" dialog (237): the effect and direction lists, "Randomize in books", and
// the preview in which Test (or a double click in a list) brings the two sample pictures in turn
// through the chosen effect. A view over TransitionDialogModel.
#pragma once

#include "app/ui/AppDialog.h"
#include "objects/image/TransitionDialogModel.h"
#include "platform/Window.h"

class wxCheckBox;
class wxListBox;

namespace platform {
class WindowHostPanel;
}

class CTransitionDlg : public CAppDialog {
public:
    CTransitionDlg(wxWindow* parent, const TransitionChoice& choice);
    ~CTransitionDlg() override;

    // After IDOK: the random flag, the effect and the direction.
    TransitionChoice GetChoice() const { return m_choice; }
    TransitionDialogModel& GetModel() { return m_model; }
    wxListBox* GetEffectList() const;
    wxListBox* GetDirectionList() const;
    platform::WindowHostPanel* GetPreviewPanel() const { return m_pPreview; }
    // Test, as the button runs it; false while no effect is selected.
    bool RunTest();

protected:
    void CreateControls() override;
    void DoDataExchange(CDataExchange& dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    // The preview's own window: what the last test left, over the dialog's face at first.
    class PreviewWindow : public platform::Window {
    protected:
        void OnPaint(platform::Canvas& canvas) override;
    };

    void ApplyEnabling();
    void OnSelectEffect(wxCommandEvent& event);
    void OnSelectDirection(wxCommandEvent& event);
    void OnRandomClicked(wxCommandEvent& event);
    void OnTestClicked(wxCommandEvent& event);
    void OnImageClicked(wxCommandEvent& event);

    TransitionDialogModel m_model;
    TransitionChoice m_choice;
    int m_bRandom = 0;
    platform::WindowHostPanel* m_pPreview = nullptr;
    PreviewWindow m_previewWindow;
};

// Installs the dialog as the editor of CTransition::Edit.
void InstallTransitionDialog();
