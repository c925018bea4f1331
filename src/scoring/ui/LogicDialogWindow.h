// A dialog window over a dialog's logic (scoring/DialogLogic.h): the template's controls are
// built by the derived window, and from then on the window only reflects what the logic says
// each control shows and hands the user's presses and typing back to it.
#pragma once

#include <wx/app.h>
#include <wx/timer.h>

#include <chrono>
#include <map>

#include "app/ui/AppDialog.h"
#include "scoring/DialogLogic.h"

class LogicDialogWindow : public CAppDialog, public DialogView {
public:
    LogicDialogWindow(CDialogLogic& logic, UINT templateId, wxWindow* parent);
    ~LogicDialogWindow() override;

    // DialogView.
    void ControlChanged(UINT id) override;
    void CaptionChanged() override;
    void LayoutChanged() override;
    void Ended(int result) override;

    // A runner that shows dialogs of this kind: Window(logic, parent) is made and run.
    template <typename Window>
    static DialogRunner RunnerFor()
    {
        return [](CDialogLogic& logic) {
            Window window(logic, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
            window.DoModal();
        };
    }

protected:
    // Builds the template's controls (Template().Button(...), ...) and registers them.
    virtual void BuildControls() = 0;
    // The compact size the logic asked for; the default keeps the size.
    virtual void ApplyLayout() {}
    // Adds a control whose state the logic keeps.
    void Register(UINT id, wxWindow* control);
    CDialogLogic& Logic() { return m_logic; }

    void CreateControls() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void Reflect(UINT id);

    CDialogLogic& m_logic;
    std::map<UINT, wxWindow*> m_controls;
    // Whether each combo box's list is open on the screen.
    std::map<UINT, bool> m_droppedDown;
    wxTimer m_pump;
    bool m_bReflecting = false;
    std::chrono::steady_clock::time_point m_lastPump;
};
