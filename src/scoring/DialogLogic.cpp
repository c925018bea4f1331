/*
 * Runs a dialog from opening to result and keeps the state of its controls apart from any display.
 * DoModal hands the dialog to the runner registered for its template, or pumps the message loop
 * itself when there is none. Either way EndDialog sets the result that DoModal returns. The
 * setters change the stored control first and then tell the view, if one is attached.
 */
#include "scoring/DialogLogic.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "platform/MessageLoop.h"

namespace {

std::mutex g_runnerMutex;
std::map<UINT, DialogRunner>& Runners()
{
    static std::map<UINT, DialogRunner> runners;
    return runners;
}

} // namespace

// Returns the runner replaced, so a caller can put it back later. An empty runner counts as none,
// and DoModal then runs without a display.
DialogRunner SetDialogRunner(UINT templateId, DialogRunner runner)
{
    std::lock_guard lock(g_runnerMutex);
    DialogRunner previous = Runners()[templateId];
    Runners()[templateId] = std::move(runner);
    return previous;
}

CDialogLogic::~CDialogLogic() { DestroyWindow(); }

int CDialogLogic::DoModal()
{
    // Resetting both lets the same object run again; IDCANCEL is the result if nothing calls
    // EndDialog.
    m_bEnded = false;
    m_nResult = IDCANCEL;
    if (!IsWindow())
        Create(nullptr, RECT{0, 0, 0, 0}, 0, m_nTemplateId);
    DialogRunner runner;
    {
        // The runner is copied out and the lock released before it runs, so it can open another
        // dialog or call SetDialogRunner without deadlock.
        std::lock_guard lock(g_runnerMutex);
        auto found = Runners().find(m_nTemplateId);
        if (found != Runners().end())
            runner = found->second;
    }
    if (runner)
        runner(*this);
    else
        RunWithoutDisplay();
    // However the window ended, the dialog is over.
    m_bEnded = true;
    // The hook runs while the view and window are still there; with m_bEnded already set, an
    // EndDialog from it can't alter the result.
    OnDialogClosing();
    m_pView = nullptr;
    DestroyWindow();
    return m_nResult;
}

void CDialogLogic::RunWithoutDisplay()
{
    if (!OnInitDialog() || m_bEnded)
        return;
    auto& loop = platform::MessageLoop::Current();
    auto last = std::chrono::steady_clock::now();
    while (!m_bEnded) {
        const size_t delivered = loop.Pump();
        if (m_bEnded)
            break;
        // The loop's clock is moved on here unless something else drives it.
        if (!loop.IsDriven()) {
            const auto now = std::chrono::steady_clock::now();
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
            if (elapsed > 0) {
                // Adding whole milliseconds instead of taking now keeps the remainder: after 1.7
                // ms the clock moves by 1, and 0.7 counts towards the next round.
                last += std::chrono::milliseconds(elapsed);
                loop.Advance(elapsed);
            }
        }
        if (delivered == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void CDialogLogic::EndDialog(int result)
{
    // The first call decides the result; later ones are ignored, and the view hears of the end
    // once.
    if (m_bEnded)
        return;
    m_nResult = result;
    m_bEnded = true;
    if (m_pView)
        m_pView->Ended(result);
}

void CDialogLogic::OnCommandId(UINT id)
{
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
}

LRESULT CDialogLogic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        // The low 16 bits carry the control's id and the high ones a notification code, so
        // 0x00010001 arrives as id 1, IDOK.
        OnCommandId(static_cast<UINT>(wParam & 0xFFFF));
        return 0;
    }
    return platform::Window::WindowProc(message, wParam, lParam);
}

void CDialogLogic::Changed(UINT id)
{
    if (m_pView)
        m_pView->ControlChanged(id);
}

void CDialogLogic::SetItemText(UINT id, const std::string& text)
{
    // Indexing creates the control's entry on first use, so text can be set before anything else
    // is known of the id.
    m_controls[id].text = text;
    Changed(id);
}

void CDialogLogic::EnableItem(UINT id, bool enabled)
{
    m_controls[id].enabled = enabled;
    Changed(id);
}

void CDialogLogic::ShowItem(UINT id, bool visible)
{
    m_controls[id].visible = visible;
    Changed(id);
}

void CDialogLogic::ShowDropDown(UINT id, bool show)
{
    m_controls[id].droppedDown = show;
    Changed(id);
}

void CDialogLogic::SetRange(UINT id, int low, int high)
{
    m_controls[id].rangeLow = low;
    m_controls[id].rangeHigh = high;
    Changed(id);
}

void CDialogLogic::SetPos(UINT id, int position)
{
    m_controls[id].position = position;
    Changed(id);
}

void CDialogLogic::AddLine(UINT id, const std::string& line, bool select)
{
    DialogControl& control = m_controls[id];
    control.lines.push_back(line);
    // The new line is the last, so its index is the size less one: the third line gives 2. Without
    // select the earlier selection stays.
    if (select)
        control.selected = static_cast<int>(control.lines.size()) - 1;
    Changed(id);
}

void CDialogLogic::ClearLines(UINT id)
{
    m_controls[id].lines.clear();
    // The old index would point past the emptied list; -1 stands for no selection.
    m_controls[id].selected = -1;
    Changed(id);
}

void CDialogLogic::SetCaption(const std::string& caption)
{
    m_strCaption = caption;
    if (m_pView)
        m_pView->CaptionChanged();
}

void CDialogLogic::NotifyLayout()
{
    if (m_pView)
        m_pView->LayoutChanged();
}
