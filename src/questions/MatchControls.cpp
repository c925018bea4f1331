/*
 * Draws the joining lines and the status squares of a matching question, in windows that replace
 * statics of the template. The lines hold no pairing state: a paint asks the parent question about
 * each row and reads the button rectangles afresh, so a change of pairing or layout needs just an
 * invalidate. The squares hold a state, a phase and two timers; the timers flip the phase, and the
 * paint turns state and phase into a face. Pens are made in the constructor and faces in Create,
 * ahead of the first paint.
 */
#include "questions/MatchControls.h"

#include <algorithm>
#include <cctype>

#include "platform/Canvas.h"
#include "platform/Resources.h"
#include "questions/MatchingQuestion.h"

BOOL ReplaceDlgItem(platform::Window& window, UINT id, platform::Window* parent, const std::string& className)
{
    // A window that already exists is refused, so a second call cannot take over a second control.
    if (!parent || window.IsWindow())
        return FALSE;
    platform::Window* item = parent->GetDlgItem(id);
    if (!item)
        return FALSE;
    const RECT rect = item->GetWindowRectInParent();
    const std::string text = item->GetWindowText();
    if (!window.Create(parent, rect, item->GetStyle(), id, item->GetExStyle(), className, text))
        return FALSE;
    // The old control's handle gives the place in the z-order, so this has to come before that
    // control is destroyed.
    window.SetWindowPos(item->GetSafeHwnd(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    item->DestroyWindow();
    return TRUE;
}

// ---- connector lines

CMatchLines::CMatchLines(const int* leftIds, const int* rightIds, int rowCount)
    : m_pLeftIds(leftIds), m_pRightIds(rightIds), m_nRowCount(rowCount)
{
    MakePens();
}

BOOL CMatchLines::SubclassDlgItem(UINT id, platform::Window* parent) { return ReplaceDlgItem(*this, id, parent, "STATIC"); }

void CMatchLines::MakePens()
{
    // The pens are values built from the current colours and width, so a setter that changes one
    // of these has to call this again.
    m_correctPen = platform::Pen{PS_SOLID, m_nPenWidth, m_crCorrect};
    // A wide pen draws dashes only as a geometric pen; the system's wide cosmetic dashed pen
    // comes out solid, which would make a wrong pair look like a right one in black.
    m_incorrectPen = platform::Pen{PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT, m_nPenWidth, m_crIncorrect};
    m_neutralPen = platform::Pen{PS_SOLID, m_nPenWidth, m_crNeutral};
}

void CMatchLines::SetColors(COLORREF correct, COLORREF incorrect)
{
    m_crCorrect = correct;
    m_crIncorrect = incorrect;
    MakePens();
}

// Neither this nor SetColors asks for a repaint; the new pens show at the next paint.
void CMatchLines::SetPenWidth(int width)
{
    m_nPenWidth = width;
    MakePens();
}

void CMatchLines::SetNeutral(int neutral)
{
    if (neutral == m_bNeutral)
        return;
    m_bNeutral = neutral;
    if (IsWindow())
        Invalidate(TRUE);
}

void CMatchLines::OnPaint(platform::Canvas& canvas)
{
    const RECT client = GetClientRect();
    const platform::Pen oldPen = canvas.SelectPen(platform::Pen{PS_SOLID, 1, RGB(0, 0, 0)});
    const platform::Brush oldBrush = canvas.SelectBrush(platform::Brush::Solid(RGB(255, 255, 255)));
    canvas.Rectangle(client.left, client.top, client.right, client.bottom);
    canvas.SelectBrush(oldBrush);
    canvas.SelectPen(oldPen);

    // The pairs come from a CMatchingQuestion parent. Under another parent, or without the id
    // arrays, the strip stays an empty framed box.
    auto* owner = dynamic_cast<CMatchingQuestion*>(GetParent());
    if (!owner || !m_pLeftIds || !m_pRightIds)
        return;
    const RECT self = GetWindowRectInParent();
    for (int i = 0; i < m_nRowCount; ++i) {
        int correctPosition = -1;
        int pairedPosition = -1;
        int locked = 0;
        int correct = 0;
        owner->GetPairInfo(i, correctPosition, pairedPosition, locked, correct);
        // An unpaired row answers -1 here and gets no line.
        if (pairedPosition < 0 || pairedPosition >= m_nRowCount)
            continue;
        platform::Window* left = owner->GetDlgItem(static_cast<UINT>(m_pLeftIds[i]));
        platform::Window* right = owner->GetDlgItem(static_cast<UINT>(m_pRightIds[pairedPosition]));
        if (!left || !right)
            continue;
        // Both button rectangles are in the parent's coordinates; taking off the strip's own
        // origin turns them into the coordinates the canvas draws in.
        const RECT l = platform::OffsetRectBy(left->GetWindowRectInParent(), -self.left, -self.top);
        const RECT r = platform::OffsetRectBy(right->GetWindowRectInParent(), -self.left, -self.top);
        // The ends sit at mid-height of their buttons. With a button 40 high and a pen 3 wide the
        // offset is 20 - 1 = 19, and the 1 added below puts the end 20 under the button's top.
        const int leftOffset = (l.bottom - l.top) / 2 - m_nPenWidth / 2;
        const int rightOffset = (r.bottom - r.top) / 2 - m_nPenWidth / 2;
        const platform::Pen& pen = m_bNeutral ? m_neutralPen : (correct ? m_correctPen : m_incorrectPen);
        const platform::Pen previous = canvas.SelectPen(pen);
        canvas.MoveTo(m_nPenWidth, l.top + leftOffset + 1);
        canvas.LineTo(client.right - m_nPenWidth, r.top + rightOffset + 1);
        canvas.SelectPen(previous);
    }
}

// ---- blinking indicator

namespace {

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

BOOL CBlinkIndicator::Create(UINT id, platform::Window* parent)
{
    if (!ReplaceDlgItem(*this, id, parent, "STATIC"))
        return FALSE;
    // ReplaceDlgItem made this window with the static's caption, so the names of the faces can be
    // read from it. A set or blink face that fails to load does not fail the call.
    const std::string text = GetWindowText();
    if (!LoadBitmaps(text + "T", text + "F", text + "B") && !m_normal.IsLoaded())
        return FALSE;
    if (!m_normal.IsLoaded())
        return FALSE;
    SetWindowPos(nullptr, 0, 0, m_normal.Width(), m_normal.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    return TRUE;
}

void CBlinkIndicator::FreeFaces()
{
    m_normal = CPaletteBitmap{};
    m_set = CPaletteBitmap{};
    m_blink = CPaletteBitmap{};
}

// The old faces go first, so when the normal face fails to load the indicator is left with none. A
// failing set or blink face also gives FALSE, but the faces that did load stay in use. The three
// other loaders follow the same rule.
BOOL CBlinkIndicator::LoadBitmaps(const std::string& normal, const std::string& set, const std::string& blink)
{
    FreeFaces();
    // Resource names compare without regard to case.
    if (normal.empty() || !m_normal.LoadResource(Upper(normal), TRUE))
        return FALSE;
    BOOL all = TRUE;
    if (!set.empty() && !m_set.LoadResource(Upper(set), FALSE))
        all = FALSE;
    if (!blink.empty() && !m_blink.LoadResource(Upper(blink), FALSE))
        all = FALSE;
    return all;
}

// An id of 0 leaves out the set or blink face; the normal face has to load.
BOOL CBlinkIndicator::LoadBitmapIds(UINT normal, UINT set, UINT blink)
{
    FreeFaces();
    if (!m_normal.LoadResource(normal, TRUE))
        return FALSE;
    BOOL all = TRUE;
    if (set != 0 && !m_set.LoadResource(set, FALSE))
        all = FALSE;
    if (blink != 0 && !m_blink.LoadResource(blink, FALSE))
        all = FALSE;
    return all;
}

BOOL CBlinkIndicator::LoadBitmapFiles(const std::string& normal, const std::string& set, const std::string& blink)
{
    FreeFaces();
    if (normal.empty() || !m_normal.LoadFile(normal))
        return FALSE;
    BOOL all = TRUE;
    if (!set.empty() && !m_set.LoadFile(set))
        all = FALSE;
    if (!blink.empty() && !m_blink.LoadFile(blink))
        all = FALSE;
    return all;
}

BOOL CBlinkIndicator::LoadBitmapsFromMemory(std::span<const uint8_t> normal, std::span<const uint8_t> set,
                                            std::span<const uint8_t> blink)
{
    FreeFaces();
    if (normal.empty() || !m_normal.LoadFromMemory(normal, TRUE))
        return FALSE;
    BOOL all = TRUE;
    if (!set.empty() && !m_set.LoadFromMemory(set, FALSE))
        all = FALSE;
    if (!blink.empty() && !m_blink.LoadFromMemory(blink, FALSE))
        all = FALSE;
    return all;
}

void CBlinkIndicator::Repaint()
{
    if (IsWindow())
        Invalidate(FALSE);
}

void CBlinkIndicator::SetState(int state)
{
    m_nState = state;
    // Blink finds m_nState already at 2 and skips its own stop, but StartTimer still kills the
    // timer held in a slot before it sets a new one.
    if (state == 2) {
        Blink(TRUE);
        return;
    }
    // Outside blinking the timers would change nothing that shows; a later blink starts them.
    StopTimers();
    Repaint();
}

// The slot holds the running timer, or 0 for none. A period of 0 or less just stops the timer,
// which is how StopTimers uses it.
void CBlinkIndicator::StartTimer(UINT_PTR& slot, UINT_PTR id, int periodMs)
{
    if (slot != 0 && IsWindow())
        KillTimer(slot);
    slot = 0;
    if (periodMs <= 0 || !IsWindow())
        return;
    slot = SetTimer(id, static_cast<UINT>(periodMs));
}

void CBlinkIndicator::StopTimers()
{
    StartTimer(m_nOnTimer, kOnTimer, 0);
    StartTimer(m_nPeriodTimer, kPeriodTimer, 0);
}

void CBlinkIndicator::Blink(BOOL on)
{
    if (on) {
        if (m_nState != 2) {
            StopTimers();
            m_nState = 2;
        }
        m_bBlinkPhase = 1;
        // Both timers start together. With 200 ms on and 200 ms off the blink face shows from 0 to
        // 200, the normal face from 200 to 400, and the period timer begins the next round at 400.
        StartTimer(m_nOnTimer, kOnTimer, m_nOnTime);
        StartTimer(m_nPeriodTimer, kPeriodTimer, m_nOnTime + m_nOffTime);
        Repaint();
        return;
    }
    if (m_nState != 2)
        return;
    StopTimers();
    m_nState = 0;
    Repaint();
}

void CBlinkIndicator::SetBlinkTimes(int onMs, int offMs)
{
    // Blink(FALSE) drops a blinking indicator to state 0, so the state is kept first; restoring it
    // starts the timers with the new times.
    const int state = m_nState;
    Blink(FALSE);
    m_nOnTime = onMs;
    m_nOffTime = offMs;
    SetState(state);
}

int CBlinkIndicator::RealizePalette()
{
    if (!IsWindow() || m_normal.m_palette.empty())
        return 0;
    const int realised = static_cast<int>(m_normal.m_palette.size());
    Invalidate(FALSE);
    return realised;
}

void CBlinkIndicator::OnTimer(UINT_PTR id)
{
    if (id == kPeriodTimer) {
        m_bBlinkPhase = 1;
        StartTimer(m_nOnTimer, kOnTimer, m_nOnTime);
    } else if (id == kOnTimer) {
        // The period timer repeats, but this one is stopped at its first tick and set again when
        // the next period begins.
        m_bBlinkPhase = 0;
        StartTimer(m_nOnTimer, kOnTimer, 0);
    }
    Repaint();
}

void CBlinkIndicator::OnDestroy() { StopTimers(); }

void CBlinkIndicator::OnPaint(platform::Canvas& canvas)
{
    // Blinking in phase 0 matches neither test below and so shows the normal face. If the chosen
    // face is not loaded, nothing is drawn.
    const CPaletteBitmap* face = &m_normal;
    if (m_nState == 2 && m_bBlinkPhase == 1)
        face = &m_blink;
    else if (m_nState == 1)
        face = &m_set;
    // Faces paint only through the normal face's palette.
    if (m_normal.m_palette.empty() || !face->IsLoaded())
        return;
    const RECT client = GetClientRect();
    // Source and target have the same size, so the face is copied without scaling.
    canvas.DrawImage(face->GetImage(), 0, 0, client.right - client.left, client.bottom - client.top, 0, 0,
                     client.right - client.left, client.bottom - client.top, SRCCOPY);
}
