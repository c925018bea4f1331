/*
 * Joins a CDialogLogic to real wx controls. Button presses are posted to the logic as WM_COMMAND
 * and edited texts are handed to it directly, while its changes come back through ControlChanged
 * to Reflect, which copies the logic's state into the control. m_bReflecting keeps text set by
 * Reflect from returning as user input. A timer serves the thread's message loop when nothing else
 * drives it.
 */
#include "scoring/ui/LogicDialogWindow.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "platform/MessageLoop.h"
#include "platform/ui/GraphProgressBar.h"

LogicDialogWindow::LogicDialogWindow(CDialogLogic& logic, UINT templateId, wxWindow* parent)
    : CAppDialog(templateId, parent), m_logic(logic), m_pump(this)
{
}

LogicDialogWindow::~LogicDialogWindow()
{
    // The timer stops first, so that no tick runs logic during the teardown. The logic must
    // outlive this window and is told here to forget it.
    m_pump.Stop();
    m_logic.SetView(nullptr);
}

void LogicDialogWindow::CreateControls()
{
    // Controls have to be registered by the end of this call, since the loop below gives handlers
    // only to those already in m_controls.
    BuildControls();
    for (auto& [id, control] : m_controls) {
        const UINT controlId = id;
        if (auto* button = dynamic_cast<wxButton*>(control)) {
            // OK and Cancel reach the logic through OnOK and OnCancel instead.
            if (controlId != IDOK && controlId != IDCANCEL)
                button->Bind(wxEVT_BUTTON, [this, controlId](wxCommandEvent&) {
                    m_logic.PostMessage(WM_COMMAND, controlId, 0);
                });
        } else if (auto* text = dynamic_cast<wxTextCtrl*>(control)) {
            text->Bind(wxEVT_TEXT, [this, controlId, text](wxCommandEvent&) {
                if (!m_bReflecting)
                    m_logic.TakeEditText(controlId, BytesOf(text->GetValue()));
            });
        } else if (auto* combo = dynamic_cast<wxComboBox*>(control)) {
            auto take = [this, controlId, combo](wxCommandEvent&) {
                if (!m_bReflecting)
                    m_logic.TakeEditText(controlId, BytesOf(combo->GetValue()));
            };
            // Typing and choosing from the list arrive as different events, and both change the
            // text.
            combo->Bind(wxEVT_TEXT, take);
            combo->Bind(wxEVT_COMBOBOX, take);
            // The list the user opens or closes is what the logic knows of it.
            auto dropped = [this, controlId](bool shown) {
                return [this, controlId, shown](wxCommandEvent& event) {
                    // Noted before the logic is told: if it answers with ControlChanged, Reflect
                    // finds nothing to change and does not open or close the list again.
                    m_droppedDown[controlId] = shown;
                    m_logic.TakeDropDown(controlId, shown);
                    event.Skip();
                };
            };
            combo->Bind(wxEVT_COMBOBOX_DROPDOWN, dropped(true));
            combo->Bind(wxEVT_COMBOBOX_CLOSEUP, dropped(false));
        }
    }
    // Without a driver on this thread's message loop, the logic's timers and posted messages
    // are served from here.
    m_lastPump = std::chrono::steady_clock::now();
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        auto& loop = platform::MessageLoop::Current();
        if (loop.IsDriven())
            return;
        loop.Pump();
        const auto now = std::chrono::steady_clock::now();
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_lastPump).count();
        if (elapsed > 0) {
            // Moves on by the whole milliseconds counted, not to now, so that fractions are not
            // lost. With ticks at 15.6 and 31.2 ms the loop advances 15 and then 16, not 15 twice.
            // It comes before Advance so that a tick nested in it does not count the same time
            // again.
            m_lastPump += std::chrono::milliseconds(elapsed);
            loop.Advance(elapsed);
        }
    });
    m_pump.Start(15);
}

BOOL LogicDialogWindow::OnInitDialog()
{
    const BOOL result = CAppDialog::OnInitDialog();
    // The view is set before the logic starts, so that changes made in its OnInitDialog can reach
    // the controls.
    m_logic.SetView(this);
    // A logic that declines to start or has already ended closes the dialog with its own result,
    // and nothing is shown from it.
    if (!m_logic.OnInitDialog() || m_logic.HasEnded()) {
        EndDialog(m_logic.GetResult());
        return result;
    }
    // Shows every control once, including state the logic held before it had a view.
    for (auto& entry : m_controls)
        Reflect(entry.first);
    CaptionChanged();
    return result;
}

// The press alone does not close the dialog: the logic gets the command, and the dialog closes
// when it calls Ended. Cancel works the same way.
void LogicDialogWindow::OnOK() { m_logic.PostMessage(WM_COMMAND, IDOK, 0); }

void LogicDialogWindow::OnCancel() { m_logic.PostMessage(WM_COMMAND, IDCANCEL, 0); }

// A second control under the same id replaces the first. The map does not own the windows.
void LogicDialogWindow::Register(UINT id, wxWindow* control) { m_controls[id] = control; }

void LogicDialogWindow::ControlChanged(UINT id) { Reflect(id); }

void LogicDialogWindow::CaptionChanged()
{
    if (!m_logic.GetCaption().empty())
        SetTitle(WxText(m_logic.GetCaption()));
}

void LogicDialogWindow::LayoutChanged() { ApplyLayout(); }

void LogicDialogWindow::Ended(int result) { EndDialog(result); }

void LogicDialogWindow::Reflect(UINT id)
{
    // An id without a registered control is ignored, so the logic may report controls this window
    // does not have.
    auto found = m_controls.find(id);
    if (found == m_controls.end())
        return;
    wxWindow* control = found->second;
    const DialogControl& state = m_logic.Control(id);
    // What the logic shows is no typing of the user's.
    m_bReflecting = true;
    if (auto* text = dynamic_cast<wxTextCtrl*>(control)) {
        // Equal text is left alone, because setting it again would move the user's cursor while
        // typing.
        if (BytesOf(text->GetValue()) != state.text)
            text->ChangeValue(WxText(state.text));
    } else if (auto* label = dynamic_cast<wxStaticText*>(control)) {
        label->SetLabel(WxText(state.text));
    } else if (auto* bar = dynamic_cast<platform::GraphProgressBar*>(control)) {
        bar->SetRange(state.rangeLow, state.rangeHigh);
        bar->SetPos(state.position);
    } else if (auto* list = dynamic_cast<wxListBox*>(control)) {
        if (list->GetCount() != state.lines.size()) {
            list->Clear();
            for (const std::string& line : state.lines)
                list->Append(WxText(line));
        }
        // With three lines the indexes 0 to 2 are taken; one outside the list is not passed to wx.
        if (state.selected >= 0 && state.selected < static_cast<int>(list->GetCount()))
            list->SetSelection(state.selected);
    } else if (auto* combo = dynamic_cast<wxComboBox*>(control)) {
        if (combo->GetCount() != state.lines.size()) {
            combo->Clear();
            for (const std::string& line : state.lines)
                combo->Append(WxText(line));
        }
        // The text follows the lines because clearing a combo box empties its edit field as well.
        if (BytesOf(combo->GetValue()) != state.text)
            combo->ChangeValue(WxText(state.text));
        // The first lookup of an id creates a false entry, meaning closed. The entry is updated
        // before Popup or Dismiss, whose events may arrive during the call.
        if (bool& shown = m_droppedDown[id]; shown != state.droppedDown) {
            shown = state.droppedDown;
            if (shown)
                combo->Popup();
            else
                combo->Dismiss();
        }
    }
    // Applies to each registered control, also to kinds with no branch above, such as buttons.
    control->Enable(state.enabled);
    control->Show(state.visible);
    // A return added between setting this flag and here would make the window ignore the user's
    // typing from then on.
    m_bReflecting = false;
}
