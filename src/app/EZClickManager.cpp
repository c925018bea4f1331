/*
 * Turns pointer positions in a dialog into actions on the nearest usable control. HandleMessage is
 * the entry: moves search for the nearest control and frame it, buttons search again and send a
 * click, and paint redraws the frame. The state that links them is m_nCurrent and m_nPrevious,
 * which are positions in m_ids and not control ids. Each search copies the current position to the
 * previous one first, so equal values afterwards mean that the nearest control has not changed.
 * Framing acts only when they differ, clicking only when they are equal.
 */
#include "app/EZClickManager.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

namespace {

std::string Upper(std::string text)
{
    // The parameter is unsigned char because toupper is undefined for negative values other than
    // EOF, which a plain char may hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

constexpr DWORD kGroupBoxStyle = 7;

// The distance from the point to the rectangle, edges included: 0 inside.
int DistanceTo(POINT p, const RECT& r)
{
    // For the rectangle 10, 10, 20, 20 and the point 23, 24 this gives dx = 3 and dy = 4, so the
    // distance is 5. The squares are taken as double so that large offsets do not overflow, and
    // the root is cut to a whole number.
    const long dx = p.x < r.left ? r.left - p.x : p.x > r.right ? p.x - r.right : 0;
    const long dy = p.y < r.top ? r.top - p.y : p.y > r.bottom ? p.y - r.bottom : 0;
    if (dx == 0)
        return static_cast<int>(dy);
    if (dy == 0)
        return static_cast<int>(dx);
    return static_cast<int>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
}

} // namespace

void CEZClickManager::CollectControls()
{
    if (!m_pDialog)
        return;
    for (int id : m_pDialog->GetChildIds()) {
        const std::string kind = Upper(m_pDialog->GetClassName(id));
        // A group box is also of class Button, so only the low byte of its style tells it apart.
        // It must be left out, as it surrounds other controls and would be at distance 0 for
        // points inside it.
        if ((kind == "BUTTON" && (m_pDialog->GetStyle(id) & 0xFF) != kGroupBoxStyle) || kind == "EDIT")
            m_ids.push_back(id);
    }
}

BOOL CEZClickManager::RemoveControl(int id)
{
    auto found = std::find(m_ids.begin(), m_ids.end(), id);
    if (found == m_ids.end())
        return FALSE;
    m_ids.erase(found);
    return TRUE;
}

bool CEZClickManager::Counts(int id) const
{
    // Existence is asked first, so a listed id without a control is never asked for its state.
    // Callers must have checked m_pDialog.
    return m_pDialog->HasControl(id) && m_pDialog->IsVisible(id) && m_pDialog->IsEnabled(id);
}

bool CEZClickManager::IsEdit(int id) const
{
    return m_pDialog && Upper(m_pDialog->GetClassName(id)) == "EDIT";
}

RECT CEZClickManager::ClientRectOf(int id) const
{
    const RECT screen = m_pDialog->GetWindowRect(id);
    const POINT topLeft = m_pDialog->ScreenToClient(POINT{screen.left, screen.top});
    const POINT bottomRight = m_pDialog->ScreenToClient(POINT{screen.right, screen.bottom});
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

int CEZClickManager::FindNearest(POINT point)
{
    if (!m_pDialog || m_ids.empty())
        return -1;
    // Done before the search, even if no control counts; then m_nCurrent stays as it was and the
    // two are equal.
    m_nPrevious = m_nCurrent;
    const POINT screen = m_pDialog->ClientToScreen(point);
    int best = -1;
    int bestDistance = INT_MAX;
    for (size_t i = 0; i < m_ids.size(); ++i) {
        if (!Counts(m_ids[i]))
            continue;
        const int distance = DistanceTo(screen, m_pDialog->GetWindowRect(m_ids[i]));
        // On equal distances the control earlier in m_ids wins, for instance when the point lies
        // inside two overlapping ones.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    if (best < 0)
        return -1;
    m_nCurrent = best;
    return m_ids[static_cast<size_t>(best)];
}

int CEZClickManager::FindNearestByCentre(POINT point)
{
    if (!m_pDialog || m_ids.empty())
        return -1;
    m_nPrevious = m_nCurrent;
    const POINT screen = m_pDialog->ClientToScreen(point);
    int best = -1;
    long long bestDistance = LLONG_MAX;
    for (size_t i = 0; i < m_ids.size(); ++i) {
        if (!Counts(m_ids[i]))
            continue;
        const RECT r = m_pDialog->GetWindowRect(m_ids[i]);
        const long long cx = r.left + (r.right - r.left) / 2 - screen.x;
        const long long cy = r.top + (r.bottom - r.top) / 2 - screen.y;
        // Squared distances order the same way as real ones, so no root is needed; long long keeps
        // the squares from overflowing.
        if (cx * cx + cy * cy < bestDistance) {
            bestDistance = cx * cx + cy * cy;
            best = static_cast<int>(i);
        }
    }
    if (best < 0)
        return -1;
    m_nCurrent = best;
    return m_ids[static_cast<size_t>(best)];
}

void CEZClickManager::FindNearestIdByCentre(POINT point, int& id)
{
    if (!m_pDialog || m_ids.empty()) {
        id = -1;
        return;
    }
    id = FindNearestByCentre(point);
    if (id < 0) {
        // Unlike the other searches this one falls back to the first listed control, even if it is
        // hidden or disabled, and gives -1 only without a dialog or a list.
        id = m_ids.front();
        m_nCurrent = 0;
    }
}

void CEZClickManager::ClickNearest(POINT point, UINT keys, UINT message)
{
    (void)keys;
    // This search counts as one more step, so a click that comes before any other search finds -1
    // as the previous position and sends nothing.
    const int id = FindNearest(point);
    // A click acts only on the control the last pointer movement framed.
    if (id < 0 || m_nCurrent != m_nPrevious)
        return;
    // The second press of a quick pair arrives as a double click; sent as a plain press, it makes
    // the control see two ordinary clicks.
    const UINT sent = message == kEZLButtonDblClk ? kEZLButtonDown : message;
    m_pDialog->SendMouse(id, sent, 0, POINT{1, 1});
}

void CEZClickManager::HandleMessage(UINT message, POINT point, UINT keys, int hitTest)
{
    switch (message) {
    case kEZLButtonDown:
    case kEZLButtonUp:
    case kEZLButtonDblClk:
        ClickNearest(point, keys, message);
        break;
    case kEZPaint:
        RedrawFrame();
        break;
    case kEZSetCursor:
        // Outside the client area the request is ignored; inside it is handled just like a move.
        if (hitTest != kEZHitClient)
            break;
        [[fallthrough]];
    case kEZMouseMove:
        FrameControl(FindNearest(point));
        break;
    default:
        break;
    }
}

void CEZClickManager::DrawFrame(int id)
{
    const RECT r = ClientRectOf(id);
    // Five points close the outline just outside the control: for 10, 10, 50, 30 the corners are
    // 9, 9 and 50, 30. Right and bottom need no extra pixel because those edges are exclusive.
    m_pDialog->DrawLines({POINT{r.left - 1, r.top - 1}, POINT{r.right, r.top - 1}, POINT{r.right, r.bottom},
                          POINT{r.left - 1, r.bottom}, POINT{r.left - 1, r.top - 1}},
                         m_crFrame);
}

void CEZClickManager::FrameControl(int id)
{
    if (id < 0 || !m_pDialog || m_nCurrent == m_nPrevious)
        return;
    // Erasing comes first because it may clear the focus, which would undo a SetFocus for the new
    // edit field.
    EraseFrame();
    if (IsEdit(id))
        m_pDialog->SetFocus(id);
    DrawFrame(id);
}

void CEZClickManager::EraseFrame()
{
    // The list can shrink between calls, so the stored position is checked against its size before
    // use.
    if (m_nPrevious < 0 || !m_pDialog || m_nPrevious >= static_cast<int>(m_ids.size()))
        return;
    const int id = m_ids[static_cast<size_t>(m_nPrevious)];
    if (IsEdit(id))
        m_pDialog->ClearFocus();
    RECT r = ClientRectOf(id);
    // One pixel more on each side takes in the outline; right and bottom are exclusive, so 51 and
    // 31 are needed to cover lines at 50 and 30.
    m_pDialog->Invalidate(RECT{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1});
}

void CEZClickManager::RedrawFrame()
{
    if (m_nCurrent < 0 || !m_pDialog || m_nCurrent >= static_cast<int>(m_ids.size()))
        return;
    const int id = m_ids[static_cast<size_t>(m_nCurrent)];
    // The focus is set only when it is missing, so repeated paints do not keep setting it again.
    if (IsEdit(id) && !m_pDialog->HasFocus(id))
        m_pDialog->SetFocus(id);
    DrawFrame(id);
}
