/*
 * Lays a gauge over one pane of a status bar and writes the message as that pane's own text, with
 * the bar placed beside it. CreateInPane has to succeed before ranges, positions and colours have
 * an effect; it saves the pane's text, which RemoveFromPane or the destructor puts back. Message,
 * width and size changes all end in PlaceInPane, which measures the pane afresh. Callers count
 * positions from their own lower bound, while the gauge counts from zero, so the position methods
 * convert between the two.
 */
#include "platform/ui/ProgressBar.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <cstdio>

#include "platform/ProgressPane.h"
#include "platform/ui/WxText.h"

namespace platform {

namespace {

// The framework's idle prompt, which pane 0 shows when nothing else does.
constexpr const wchar_t* kIdlePrompt = L"Ready";

// COLORREF keeps red in its lowest byte while CSS wants it first, so the parts are taken out one
// by one: RGB(200, 0, 0) gives "#C80000". The buffer holds exactly the seven characters and the
// terminator.
std::string CssColor(COLORREF color)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
    return text;
}

} // namespace

CProgressBar::CProgressBar() = default;

// A constructor has no result to return, so when creation fails the object simply stays without a
// window and its range, position and colour calls do nothing.
CProgressBar::CProgressBar(const std::string& message, int widthPercent, int maxValue, BOOL smooth, int pane)
{
    CreateInPane(message, widthPercent, maxValue, smooth, pane);
}

// The status bar is stored before CreateInPane runs, since FindStatusBar looks there first.
CProgressBar::CProgressBar(wxStatusBar* statusBar, const std::string& message, int widthPercent, int maxValue,
                           BOOL smooth, int pane)
    : m_pOwnStatusBar(statusBar)
{
    CreateInPane(message, widthPercent, maxValue, smooth, pane);
}

CProgressBar::~CProgressBar()
{
    // A status bar that goes takes its children with it once its panes are gone: there is no
    // pane left to give its text back to.
    if (wxWindow* parent = GetParent(); parent && parent->IsBeingDeleted())
        m_bCreated = false;
    RemoveFromPane();
    // Gives up the reference held since gtk_css_provider_new; the widget's style context holds one
    // of its own.
    if (m_pColorStyle)
        g_object_unref(m_pColorStyle);
}

wxStatusBar* CProgressBar::FindStatusBar() const
{
    if (m_pOwnStatusBar)
        return m_pOwnStatusBar;
    wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    // May be null, as a frame need not have a status bar. Only a main window that is no wxFrame is
    // searched for a child by id.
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
    // The gauge first covers the whole pane and is moved to its real place by PlaceInPane below.
    // Its range is kept at 1 or more, even for a maximum of zero.
    if (!wxGauge::Create(bar, 1, std::max(1, maxValue), rect.GetPosition(), rect.GetSize(),
                         wxGA_HORIZONTAL | (smooth ? wxGA_SMOOTH : 0)))
        return FALSE;
    // Set before SetRange, which does nothing while the bar does not count as created.
    m_bCreated = true;
    SetRange(0, maxValue, 1);
    m_strPaneMessage = message;
    m_nWidthPercent = widthPercent;
    m_nPaneIndex = pane;
    // Must be read before PlaceInPane, which overwrites the pane's text with the message.
    m_strSavedPaneText = CourseTextFromWx(bar->GetStatusText(pane));
    // The bar follows its pane when the status bar changes size (the handler goes with the bar).
    bar->Bind(wxEVT_SIZE, &CProgressBar::OnStatusBarSize, this);
    PlaceInPane();
    return TRUE;
}

void CProgressBar::OnStatusBarSize(wxSizeEvent& event)
{
    // Without this the status bar's own size handler would not run and the panes would keep their
    // old layout.
    event.Skip();
    // The status bar lays its panes out again in its own handler, which runs after this one.
    CallAfter(&CProgressBar::PlaceInPane);
}

// The window is hidden, not destroyed, and still counts as created, so a later SetPos or SetStep
// shows it again. While it is hidden, PlaceInPane leaves the pane's text alone, so a resize does
// not bring the message back.
void CProgressBar::RemoveFromPane()
{
    if (!Exists())
        return;
    Hide();
    if (wxStatusBar* bar = FindStatusBar()) {
        bar->SetStatusText(m_nPaneIndex != 0 ? WxFromCourseText(m_strSavedPaneText) : wxString(kIdlePrompt), m_nPaneIndex);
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

COLORREF CProgressBar::SetBarColor(COLORREF color)
{
    if (!Exists())
        return CLR_DEFAULT;
    const COLORREF previous = m_crBar;
    m_crBar = color;
    ApplyColors();
    return previous;
}

COLORREF CProgressBar::SetBkColor(COLORREF color)
{
    if (!Exists())
        return CLR_DEFAULT;
    const COLORREF previous = m_crBack;
    m_crBack = color;
    ApplyColors();
    return previous;
}

void CProgressBar::ApplyColors()
{
    GtkWidget* widget = GetHandle();
    if (!widget)
        return;
    // The toolkit's bar is drawn by its theme: a style sheet of the bar's own replaces the
    // theme's colours of the filled part and of the trough behind it.
    if (!m_pColorStyle) {
        m_pColorStyle = gtk_css_provider_new();
        gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(m_pColorStyle),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    // Loading replaces the whole sheet, so both rules are written each time, even if one colour
    // changed. A colour of CLR_DEFAULT gets no rule, which lets the theme show again. The image is
    // switched off because it would be painted over the background colour.
    std::string css;
    if (m_crBar != CLR_DEFAULT)
        css += "progressbar progress { background-color: " + CssColor(m_crBar) +
               "; background-image: none; border-color: " + CssColor(m_crBar) + "; }\n";
    if (m_crBack != CLR_DEFAULT)
        css += "progressbar trough { background-color: " + CssColor(m_crBack) + "; background-image: none; }\n";
    gtk_css_provider_load_from_data(m_pColorStyle, css.c_str(), -1, nullptr);
}

BOOL CProgressBar::SetRange(int lower, int upper, int step)
{
    if (!Exists())
        return TRUE;
    // The lower bound is kept as an offset: with 10 to 60 the gauge runs from 0 to 50, and
    // SetPos(35) stores 25. An empty or reversed range becomes 1. A call without a step sets the
    // step back to 1.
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
    // Positions outside the range stop at its ends: with 10 to 60, asking for 70 stores 50, which
    // reads back as 60.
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

// Goes through SetPos, so at the upper end the bar stays full and does not start over.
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
        bar->SetStatusText(WxFromCourseText(m_strPaneMessage), m_nPaneIndex);
        bar->Update();
    }
    wxClientDC dc(bar);
    dc.SetFont(bar->GetFont());
    const int messageWidth = m_strPaneMessage.empty() ? 0 : dc.GetTextExtent(WxFromCourseText(m_strPaneMessage)).x;
    const int spaceWidth = dc.GetTextExtent(L" ").x;
    wxRect pane;
    bar->GetFieldRect(m_nPaneIndex, pane);
    // wxRect's right and bottom are the last pixels inside, RECT's the first ones outside: a pane
    // at 100 that is 50 wide has GetRight() 149 and becomes 100 to 150.
    const RECT r = PlaceProgressInPane(RECT{pane.GetLeft(), pane.GetTop(), pane.GetRight() + 1, pane.GetBottom() + 1},
                                       messageWidth, spaceWidth, !m_strPaneMessage.empty(), m_nWidthPercent);
    // An unchanged place needs no move and no repaint.
    if (!(r == m_rectLast)) {
        SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
        Refresh();
        m_rectLast = r;
    }
}

} // namespace platform
