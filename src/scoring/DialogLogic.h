// The logic of a modal dialog: a light window that gets the dialog's timers and the messages
// its workers post, keeps what each control shows, and ends with a result. A window of a ui
// layer shows it while it runs (the runner installed for its template); without a runner (tests,
// tools) the dialog runs on its thread's message loop alone, the loop's clock following the real
// one, so that its timers and workers behave as they do on the screen.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Window.h"
#include "platform/WinTypes.h"

// What a control of the dialog shows.
struct DialogControl {
    std::string text;
    bool enabled = true;
    bool visible = true;
    int position = 0;                 // progress bars
    int rangeLow = 0;
    int rangeHigh = 100;
    std::vector<std::string> lines;   // list boxes
    int selected = -1;
    bool droppedDown = false;         // combo boxes: the list is open
};

class CDialogLogic;

// What a window showing the dialog is told; every call comes on the dialog's thread.
class DialogView {
public:
    virtual ~DialogView() = default;
    virtual void ControlChanged(UINT id) = 0;
    virtual void CaptionChanged() = 0;
    // The dialog changed its size (the compact form of an automatic transfer).
    virtual void LayoutChanged() {}
    virtual void Ended(int result) = 0;
};

// Shows the dialog in a window and returns when it ended.
using DialogRunner = std::function<void(CDialogLogic& dialog)>;
// Installs the window of one dialog template (nullptr: run without a display); returns the
// previous runner.
DialogRunner SetDialogRunner(UINT templateId, DialogRunner runner);

class CDialogLogic : public platform::Window {
public:
    explicit CDialogLogic(UINT templateId) : m_nTemplateId(templateId) {}
    ~CDialogLogic() override;

    int DoModal();
    void EndDialog(int result);
    bool HasEnded() const { return m_bEnded; }
    int GetResult() const { return m_nResult; }
    UINT GetTemplateId() const { return m_nTemplateId; }

    // The window's side: called once the window shows; FALSE when the dialog already ended.
    virtual BOOL OnInitDialog() { return TRUE; }
    // The dialog's buttons and other commands (IDOK, IDCANCEL, control ids).
    virtual void OnCommandId(UINT id);
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // The window is going: timers die, workers are told.
    virtual void OnDialogClosing() {}

    void SetView(DialogView* view) { m_pView = view; }
    const DialogControl& Control(UINT id) { return m_controls[id]; }
    const std::string& GetCaption() const { return m_strCaption; }
    // The window reports what the user typed into an edit.
    void TakeEditText(UINT id, const std::string& text) { m_controls[id].text = text; }
    // The window reports that a combo box's list opened or closed.
    void TakeDropDown(UINT id, bool shown) { m_controls[id].droppedDown = shown; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void SetItemText(UINT id, const std::string& text);
    std::string GetItemText(UINT id) { return m_controls[id].text; }
    void EnableItem(UINT id, bool enabled);
    void ShowItem(UINT id, bool visible);
    void SetRange(UINT id, int low, int high);
    void SetPos(UINT id, int position);
    void AddLine(UINT id, const std::string& line, bool select);
    void ClearLines(UINT id);
    // Opens or closes a combo box's list.
    void ShowDropDown(UINT id, bool show);
    void SetCaption(const std::string& caption);
    void NotifyLayout();
    DialogView* View() const { return m_pView; }

public:
    // Runs the dialog on this thread's message loop alone until it ends (tests' runners too).
    void RunWithoutDisplay();

private:
    void Changed(UINT id);

    UINT m_nTemplateId;
    DialogView* m_pView = nullptr;
    std::map<UINT, DialogControl> m_controls;
    std::string m_strCaption;
    bool m_bEnded = false;
    int m_nResult = IDCANCEL;
};
