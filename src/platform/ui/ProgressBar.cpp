#include "platform/ui/ProgressBar.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/statusbr.h>

#include <algorithm>

#include "platform/ProgressPane.h"
#include "platform/TextEncoding.h"

namespace platform {

namespace {

wxString Wx(const std::string& bytes)
{
    return wxString::FromUTF8(Cp1252ToUtf8(bytes));
}

// The framework's idle prompt, which pane 0 shows when nothing else does.
constexpr const char* kIdlePrompt = "Ready";

} // namespace

CProgressBar::CProgressBar() = default;

CProgressBar::CProgressBar(const std::string& message, int widthPercent, int maxValue, BOOL smooth, int pane)
{
    CreateInPane(message, widthPercent, maxValue, smooth, pane);
}

CProgressBar::CProgressBar(wxStatusBar* statusBar, const std::string& message, int widthPercent, int maxValue,
                           BOOL smooth, int pane)
    : m_pOwnStatusBar(statusBar)
{
    CreateInPane(message, widthPercent, maxValue, smooth, pane);
}

CProgressBar::~CProgressBar()
{
    RemoveFromPane();
}

wxStatusBar* CProgressBar::FindStatusBar() const
{
    if (m_pOwnStatusBar)
        return m_pOwnStatusBar;
    wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (auto* frame = dynamic_cast<wxFrame*>(main))
        return frame->GetStatusBar();
    return main ? dynamic_cast<wxStatusBar*>(main->FindWindow(0xE801)) : nullptr;
}

BOOL CProgressBar::CreateInPane(const std::string& message, int widthPercent, int maxValue, BOOL smooth, int pane)
{
    wxStatusBar* bar = FindStatusBar();
    if (!bar || m_bCreated || pane < 0 || pane >= bar->GetFieldsCount())
        return FALSE;
    wxRect rect;
    bar->GetFieldRect(pane, rect);
    if (!wxGauge::Create(bar, 1, std::max(1, maxValue), rect.GetPosition(), rect.GetSize(),
                         wxGA_HORIZONTAL | (smooth ? wxGA_SMOOTH : 0)))
        return FALSE;
    m_bCreated = true;
    SetRange(0, maxValue, 1);
    m_strPaneMessage = message;
    m_nWidthPercent = widthPercent;
    m_nPaneIndex = pane;
    m_strSavedPaneText = Utf8ToCp1252(bar->GetStatusText(pane).utf8_string());
    PlaceInPane();
    return TRUE;
}

void CProgressBar::RemoveFromPane()
{
    if (!Exists())
        return;
    Hide();
    if (wxStatusBar* bar = FindStatusBar()) {
        bar->SetStatusText(m_nPaneIndex != 0 ? Wx(m_strSavedPaneText) : wxString(kIdlePrompt), m_nPaneIndex);
        bar->Update();
    }
}

void CProgressBar::SetMessage(const std::string& message)
{
    m_strPaneMessage = message;
    PlaceInPane();
}

void CProgressBar::SetWidthPercent(int percent)
{
    m_nWidthPercent = percent;
    PlaceInPane();
}

BOOL CProgressBar::SetRange(int lower, int upper, int step)
{
    if (!Exists())
        return TRUE;
    m_nLower = lower;
    m_nStep = step;
    wxGauge::SetRange(std::max(1, upper - lower));
    return TRUE;
}

int CProgressBar::SetPos(int position)
{
    if (!Exists())
        return 0;
    Show();
    const int previous = GetValue() + m_nLower;
    SetValue(std::clamp(position - m_nLower, 0, GetRange()));
    return previous;
}

int CProgressBar::OffsetPos(int offset)
{
    return Exists() ? SetPos(GetValue() + m_nLower + offset) : 0;
}

int CProgressBar::SetStep(int step)
{
    if (!Exists())
        return 0;
    Show();
    const int previous = m_nStep;
    m_nStep = step;
    return previous;
}

int CProgressBar::StepIt()
{
    return Exists() ? SetPos(GetValue() + m_nLower + m_nStep) : 0;
}

void CProgressBar::PlaceInPane()
{
    wxStatusBar* bar = FindStatusBar();
    if (!Exists() || !bar)
        return;
    if (IsShown()) {
        bar->SetStatusText(Wx(m_strPaneMessage), m_nPaneIndex);
        bar->Update();
    }
    wxClientDC dc(bar);
    dc.SetFont(bar->GetFont());
    const int messageWidth = m_strPaneMessage.empty() ? 0 : dc.GetTextExtent(Wx(m_strPaneMessage)).x;
    const int spaceWidth = dc.GetTextExtent(" ").x;
    wxRect pane;
    bar->GetFieldRect(m_nPaneIndex, pane);
    const RECT r = PlaceProgressInPane(RECT{pane.GetLeft(), pane.GetTop(), pane.GetRight() + 1, pane.GetBottom() + 1},
                                       messageWidth, spaceWidth, !m_strPaneMessage.empty(), m_nWidthPercent);
    if (!(r == m_rectLast)) {
        SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
        Refresh();
        m_rectLast = r;
    }
}

} // namespace platform
