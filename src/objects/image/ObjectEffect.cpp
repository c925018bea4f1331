/*
 * Runs a timed cycle for one window: hidden, flown or shown in, displayed, flown or taken out,
 * then a pause before it starts over. Start records the window's place as home and sets the first
 * phase; from then on OnTimer drives everything, with phase ticks choosing the next phase and move
 * ticks shifting the window one step. A flight suspends the phase timer, and the last step of the
 * flight restarts it through ResumePhase. Positions derive from the home rectangle, so Start must
 * run before a timer tick is handled. The export functions at the end write script text and use no
 * timers.
 */
#include "objects/image/ObjectEffect.h"

#include <algorithm>
#include <cstdlib>

#include "course/Edition.h"
#include "platform/Canvas.h"
#include "platform/Window.h"
#include "storage/DataChunk.h"
#include "storage/TextLine.h"

namespace {

// Relies on the direction values running without a gap from 1 to 8. A 0 or an out-of-range number
// from a course counts as no direction, so the object appears or disappears in place.
bool IsDirection(int direction) { return direction >= EFFECT_LEFT && direction <= EFFECT_UPPER_RIGHT; }

// Timer periods come from course files; below 1 ms they run at 1 ms.
UINT Period(int milliseconds) { return static_cast<UINT>(std::max(1, milliseconds)); }

// The pixels of one move, as a course stores them, held to at least one, so that every flight
// ends, and to at most a page's side, so that a move never carries a place off the integers.
int FlyStep(int pixels) { return std::clamp(pixels, 1, platform::Canvas::kMaxSide); }

} // namespace

void RegisterObjectEffects()
{
    SetPageObjectEffectFactory([] { return std::make_unique<CObjectEffect>(); });
}

void CObjectEffect::SetOwner(platform::Window* owner)
{
    // Once set, the owner can be replaced but not cleared, because null leaves the old pointer in
    // place.
    if (owner)
        m_pOwner = owner;
}

void CObjectEffect::ExchangeChunk(int direction, CDataChunk* chunk)
{
    if (!chunk)
        return;
    // Each key must be paired with the same member here and in the reads below, or a saved course
    // loads with its settings swapped.
    if (direction == 1) {
        chunk->SetInt(EFFECT_KEY_HIDDEN_TIME, m_nHiddenTime);
        chunk->SetInt(EFFECT_KEY_DISPLAY_TIME, m_nDisplayTime);
        chunk->SetInt(EFFECT_KEY_RESET_TIME, m_nResetTime);
        chunk->SetInt(EFFECT_KEY_IN_DIRECTION, m_nInDirection);
        chunk->SetInt(EFFECT_KEY_OUT_DIRECTION, m_nOutDirection);
        chunk->SetInt(EFFECT_KEY_FLY_PIXELS, m_nFlyPixels);
        chunk->SetInt(EFFECT_KEY_SLIDE_TIME, m_nSlideTime);
        return;
    }
    chunk->GetInt(EFFECT_KEY_HIDDEN_TIME, m_nHiddenTime);
    chunk->GetInt(EFFECT_KEY_DISPLAY_TIME, m_nDisplayTime);
    chunk->GetInt(EFFECT_KEY_RESET_TIME, m_nResetTime);
    chunk->GetInt(EFFECT_KEY_IN_DIRECTION, m_nInDirection);
    chunk->GetInt(EFFECT_KEY_OUT_DIRECTION, m_nOutDirection);
    chunk->GetInt(EFFECT_KEY_FLY_PIXELS, m_nFlyPixels);
    chunk->GetInt(EFFECT_KEY_SLIDE_TIME, m_nSlideTime);
}

int CObjectEffect::IsShownAtStart()
{
    // A hidden time of 0 or less means no initial wait. Start may still hide the window again
    // straight away when a display time and an entrance are both set.
    if (kEditionFlag || !m_pOwner || m_nHiddenTime < 1)
        return TRUE;
    return FALSE;
}

// ---------------------------------------------------------------- owner operations

void CObjectEffect::Show(bool show)
{
    // The window's own show: the owner's show command defers to the effect.
    m_pOwner->platform::Window::ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Changes the place but keeps the current size. The qualified call bypasses an override of
// MoveWindow in the owner's class, as Show does for its call.
void CObjectEffect::MoveTo(int x, int y)
{
    const RECT r = m_pOwner->GetWindowRectInParent();
    m_pOwner->platform::Window::MoveWindow(x, y, r.right - r.left, r.bottom - r.top, TRUE);
}

void CObjectEffect::MoveBy(int dx, int dy)
{
    const RECT r = m_pOwner->GetWindowRectInParent();
    MoveTo(r.left + dx, r.top + dy);
}

void CObjectEffect::MoveHome() { MoveTo(m_rcHome.left, m_rcHome.top); }

// Gives the parent's width and height, used with a 0,0 origin because the owner's places are
// relative to the parent. Without a parent both are 0, so right and bottom entrances start at 0.
SIZE CObjectEffect::ParentSize() const
{
    platform::Window* parent = m_pOwner->GetParent();
    if (!parent)
        return SIZE{0, 0};
    const RECT r = parent->GetWindowRectInParent();
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// Keeps the returned id, since a nonzero value is what OnTimer takes as proof that the phase timer
// is running. A time of 0 becomes a 1 ms tick.
void CObjectEffect::SetPhaseTimer(int milliseconds)
{
    m_nPhaseTimer = static_cast<UINT>(m_pOwner->SetTimer(kEffectPhaseTimer, Period(milliseconds)));
}

void CObjectEffect::KillPhaseTimer()
{
    if (m_nPhaseTimer != 0)
        m_pOwner->KillTimer(m_nPhaseTimer);
    // Zeroing the id makes OnTimer ignore a tick that arrives after the kill, and lets IsIdle
    // report the end.
    m_nPhaseTimer = 0;
}

void CObjectEffect::StartMoveTimer()
{
    m_nMoveTimer = static_cast<UINT>(m_pOwner->SetTimer(kEffectMoveTimer, Period(m_nSlideTime)));
}

void CObjectEffect::KillMoveTimer()
{
    if (m_nMoveTimer != 0)
        m_pOwner->KillTimer(m_nMoveTimer);
    m_nMoveTimer = 0;
}

void CObjectEffect::KillTimers()
{
    // Without an owner there is no window to stop timers on, so the ids are just forgotten.
    if (!m_pOwner) {
        m_nPhaseTimer = m_nMoveTimer = 0;
        return;
    }
    KillPhaseTimer();
    KillMoveTimer();
}

void CObjectEffect::ClearPhases() { m_bHiddenPhase = m_bShownPhase = m_bResetPhase = FALSE; }

// ---------------------------------------------------------------- phases

void CObjectEffect::Start()
{
    if (kEditionFlag || !m_pOwner || !m_pOwner->IsWindow())
        return;
    // Home is read before anything moves the window; taken later, it could be a place in
    // mid-flight and all later flights would aim there.
    m_rcHome = m_pOwner->GetWindowRectInParent();
    // Folds 0 and other negatives into -1, the value WriteStartCall compares with for an unset
    // display time.
    if (m_nDisplayTime < 1)
        m_nDisplayTime = -1;
    // The two flags are fixed here, while the flights read the direction members themselves. After
    // changing a direction, Start must run again to bring the flags into line.
    m_bHasIn = IsDirection(m_nInDirection);
    m_bHasOut = IsDirection(m_nOutDirection);
    if (m_nHiddenTime >= 1) {
        m_bHiddenPhase = TRUE;
        Show(false);
        SetPhaseTimer(m_nHiddenTime);
    } else if (m_nDisplayTime >= 1) {
        if (!m_bHasIn) {
            Show(true);
            m_bShownPhase = TRUE;
            SetPhaseTimer(m_nDisplayTime);
        } else {
            // The entrance starts at the next tick.
            Show(false);
            // Borrows the hidden phase for 1 ms, so that the hidden branch of OnPhaseTimer
            // launches the entrance and the flight setup need not be repeated here.
            m_bHiddenPhase = TRUE;
            SetPhaseTimer(1);
        }
    } else {
        if (m_bHasIn) {
            m_bHiddenPhase = TRUE;
            SetPhaseTimer(1);
        }
        Show(true);
    }
}

void CObjectEffect::OnTimer(UINT id)
{
    if (kEditionFlag || !m_pOwner)
        return;
    if (id == kEffectPhaseTimer && m_nPhaseTimer != 0)
        OnPhaseTimer();
    else if (id == kEffectMoveTimer && m_nMoveTimer != 0)
        OnMoveTimer();
}

// Moves on from the phase that just ended. With hidden 1000, display 3000, reset 500 and no
// directions, the window is hidden for 1000 ms, shown for 3000 and hidden for 500, and then the
// hidden 1000 begins again. The reset flag is tested first because it can be set together with the
// hidden flag.
void CObjectEffect::OnPhaseTimer()
{
    if (m_bResetPhase) {
        // The pause before starting over has ended.
        ClearPhases();
        KillPhaseTimer();
        if (m_nHiddenTime > 0) {
            m_bHiddenPhase = TRUE;
            SetPhaseTimer(m_nHiddenTime);
            // Hiding comes before the move home: an exit may have left the window visible at its
            // entrance start, and the jump would show.
            Show(false);
            MoveHome();
        } else if (m_nDisplayTime > 0) {
            m_bShownPhase = TRUE;
            if (!m_bHasIn) {
                SetPhaseTimer(m_nDisplayTime);
            } else {
                // The phase timer stays stopped during the flight. EndEntrance starts the display
                // time on arrival, so the flight does not shorten it.
                m_bMovingIn = TRUE;
                PlaceAtStart();
                StartMoveTimer();
            }
            Show(true);
        } else {
            MoveHome();
        }
    } else if (m_bShownPhase) {
        // The display time is over.
        ClearPhases();
        // A reset time of 0 still starts the cycle over, after a 1 ms pause; a negative one ends
        // it.
        if (m_nResetTime >= 0) {
            m_bResetPhase = TRUE;
            if (m_bHasOut) {
                // The pause begins once the object is out of sight: MoveExit calls ResumePhase,
                // which finds the reset flag set above.
                KillPhaseTimer();
                m_bMovingIn = FALSE;
                StartMoveTimer();
            } else {
                SetPhaseTimer(m_nResetTime);
                m_bHiddenPhase = TRUE;
                Show(false);
            }
        } else {
            // No phase is set on this path, so ResumePhase starts no timer after the exit and the
            // effect goes idle.
            KillPhaseTimer();
            if (m_bHasOut) {
                m_bMovingIn = FALSE;
                StartMoveTimer();
            } else {
                Show(false);
            }
        }
    } else if (m_bHiddenPhase) {
        ClearPhases();
        if (m_nDisplayTime > 0) {
            m_bShownPhase = TRUE;
            if (m_bHasIn) {
                m_bMovingIn = TRUE;
                KillPhaseTimer();
                // Placed before it is shown, or the object would flash at home first.
                PlaceAtStart();
                StartMoveTimer();
                Show(true);
            } else {
                SetPhaseTimer(m_nDisplayTime);
                Show(true);
            }
        } else if (m_nResetTime >= 0) {
            // Without a display time, the reset time is how long the object is seen. Hidden 500
            // and reset 200 give a blink: 500 ms hidden, 200 ms shown, and so on.
            m_bResetPhase = TRUE;
            SetPhaseTimer(m_nResetTime);
            Show(true);
        } else {
            // Neither display nor reset time: the object flies in, or just appears, and stays. No
            // phase is left, so both timers end up stopped.
            if (m_bHasIn) {
                m_bMovingIn = TRUE;
                PlaceAtStart();
                StartMoveTimer();
            }
            Show(true);
            KillPhaseTimer();
        }
    }
}

// Puts the window just outside the parent and sets the distance left on each axis, which
// MoveEntrance counts down to 0.
void CObjectEffect::PlaceAtStart()
{
    const SIZE parent = ParentSize();
    const int pw = parent.cx, ph = parent.cy;
    const int w = m_rcHome.right - m_rcHome.left, h = m_rcHome.bottom - m_rcHome.top;
    const int cx = (m_rcHome.left + m_rcHome.right) / 2, cy = (m_rcHome.top + m_rcHome.bottom) / 2;
    m_nRemainX = m_nRemainY = 0;
    switch (m_nInDirection) {
    case EFFECT_LEFT:
        MoveTo(-w, m_rcHome.top);
        // The distance from -w to the home's left edge equals the home's right edge. A home from
        // 100 to 300 starts at -200 and has 300 to fly.
        m_nRemainX = m_rcHome.right;
        return;
    case EFFECT_RIGHT:
        MoveTo(pw, m_rcHome.top);
        m_nRemainX = pw - m_rcHome.left;
        return;
    case EFFECT_TOP:
        MoveTo(m_rcHome.left, -h);
        m_nRemainY = m_rcHome.bottom;
        return;
    case EFFECT_BOTTOM:
        MoveTo(m_rcHome.left, ph);
        m_nRemainY = ph - m_rcHome.top;
        return;
    default: break;
    }
    // Diagonals: the start centre is where the 45-degree line through the centre leaves the
    // parent, pushed half the object's size further out.
    POINT centre{};
    // The comparison finds which parent edge the diagonal meets first. For a home of 100,200 to
    // 300,300 entering from the upper left, the centre is 200,250, so the left edge comes first.
    // The start centre is -100,-50 and the window's corner -200,-100, which leaves 300 to fly on
    // both axes.
    switch (m_nInDirection) {
    case EFFECT_UPPER_LEFT:
        centre = cx < cy ? POINT{-w / 2, cy - cx - w / 2} : POINT{cx - cy - h / 2, -h / 2};
        break;
    case EFFECT_LOWER_RIGHT:
        centre = pw - cx < ph - cy ? POINT{pw + w / 2, cy + (pw - cx) + w / 2}
                                   : POINT{cx + (ph - cy) + h / 2, ph + h / 2};
        break;
    case EFFECT_LOWER_LEFT:
        centre = cx < ph - cy ? POINT{-w / 2, cy + cx + w / 2} : POINT{cx - (ph - cy) - h / 2, ph + h / 2};
        break;
    case EFFECT_UPPER_RIGHT:
        centre = pw - cx < cy ? POINT{pw + w / 2, cy - (pw - cx) - w / 2} : POINT{cx + cy + h / 2, -h / 2};
        break;
    default: return;
    }
    const int x = centre.x - w / 2, y = centre.y - h / 2;
    MoveTo(x, y);
    // Stored as plain distances; MoveEntrance takes the signs from the direction.
    m_nRemainX = std::abs(x - m_rcHome.left);
    m_nRemainY = std::abs(y - m_rcHome.top);
}

// ---------------------------------------------------------------- moves

void CObjectEffect::OnMoveTimer()
{
    const int direction = m_bMovingIn ? m_nInDirection : m_nOutDirection;
    // The direction members are public and may change during a flight; a value that is no
    // direction stops the moves.
    if (!IsDirection(direction)) {
        KillMoveTimer();
        return;
    }
    if (m_bMovingIn)
        MoveEntrance();
    else
        MoveExit();
}

void CObjectEffect::MoveEntrance()
{
    const int fly = FlyStep(m_nFlyPixels);
    // One step of an axis: the fly pixels while more remains, else the rest.
    auto advance = [fly](int& remain) {
        // With 120 left and steps of 50, the moves are 50, 50 and 20, so the object lands exactly
        // on home and does not overshoot.
        if (remain > fly) {
            remain -= fly;
            return fly;
        }
        const int rest = remain;
        remain = 0;
        return rest;
    };
    switch (m_nInDirection) {
    case EFFECT_LEFT:
    case EFFECT_RIGHT: {
        // A negative distance (the object lies beyond its start side) does not move.
        if (m_nRemainX < 0)
            return;
        const int move = advance(m_nRemainX);
        MoveBy(m_nInDirection == EFFECT_LEFT ? move : -move, 0);
        if (m_nRemainX == 0)
            EndEntrance();
        return;
    }
    case EFFECT_TOP:
    case EFFECT_BOTTOM: {
        if (m_nRemainY < 0)
            return;
        const int move = advance(m_nRemainY);
        MoveBy(0, m_nInDirection == EFFECT_TOP ? move : -move);
        if (m_nRemainY == 0)
            EndEntrance();
        return;
    }
    default: break;
    }
    if (m_nRemainX < 0 && m_nRemainY < 0)
        return;
    // Entering from a left corner means moving right, and from an upper corner moving down, since
    // y grows downwards.
    const int signX = m_nInDirection == EFFECT_UPPER_LEFT || m_nInDirection == EFFECT_LOWER_LEFT ? 1 : -1;
    const int signY = m_nInDirection == EFFECT_UPPER_LEFT || m_nInDirection == EFFECT_UPPER_RIGHT ? 1 : -1;
    if (m_nRemainX > fly && m_nRemainY > fly) {
        m_nRemainX -= fly;
        m_nRemainY -= fly;
        MoveBy(signX * fly, signY * fly);
    } else {
        // On the last steps each axis takes its own rest, so one that has arrived adds 0 while the
        // other finishes.
        const int dy = advance(m_nRemainY);
        const int dx = advance(m_nRemainX);
        MoveBy(signX * dx, signY * dy);
    }
    if (m_nRemainX == 0 && m_nRemainY == 0)
        EndEntrance();
}

void CObjectEffect::EndEntrance()
{
    m_bMovingIn = FALSE;
    KillMoveTimer();
    ResumePhase(false);
}

// Gives the phase its full time after a flight. The reset flag is tested first, as in
// OnPhaseTimer, and with no flag set nothing is started.
void CObjectEffect::ResumePhase(bool showWhenShown)
{
    if (m_bResetPhase) {
        SetPhaseTimer(m_nResetTime);
    } else if (m_bShownPhase) {
        SetPhaseTimer(m_nDisplayTime);
        if (showWhenShown)
            Show(true);
    } else if (m_bHiddenPhase) {
        SetPhaseTimer(m_nHiddenTime);
    }
}

// Works from the window's current place and keeps no remaining distance. Going left from a right
// edge of 300 in steps of 50, six ticks bring that edge to 0 and the seventh finds it outside and
// ends the exit.
void CObjectEffect::MoveExit()
{
    const RECT a = m_pOwner->GetWindowRectInParent();
    const SIZE parent = ParentSize();
    const RECT b{0, 0, parent.cx, parent.cy};
    const int fly = FlyStep(m_nFlyPixels);
    bool inside = false;
    int dx = 0, dy = 0;
    switch (m_nOutDirection) {
    case EFFECT_LEFT: inside = a.right > b.left; dx = -fly; break;
    case EFFECT_RIGHT: inside = a.left < b.right; dx = fly; break;
    case EFFECT_TOP: inside = a.bottom > b.top; dy = -fly; break;
    case EFFECT_BOTTOM: inside = a.top < b.bottom; dy = fly; break;
    // The corner exits join two tests with "or", so the flight goes on until the object has passed
    // both edges. With right at 300, bottom at 500 and steps of 50, it takes ten moves.
    case EFFECT_UPPER_LEFT: inside = a.right > b.left || a.bottom > b.top; dx = -fly; dy = -fly; break;
    case EFFECT_LOWER_RIGHT: inside = a.left < b.right || a.top < b.bottom; dx = fly; dy = fly; break;
    case EFFECT_LOWER_LEFT: inside = a.right > b.left || a.top < b.bottom; dx = -fly; dy = fly; break;
    case EFFECT_UPPER_RIGHT: inside = a.left < b.right || a.bottom > b.top; dx = fly; dy = -fly; break;
    default: break;
    }
    if (inside) {
        MoveBy(dx, dy);
        return;
    }
    // Out of sight: parked home, hidden, and ready for the next entrance.
    KillMoveTimer();
    // Hidden first, so that the jump back home is not seen.
    Show(false);
    MoveHome();
    // With an entrance set, the window waits visible but beyond the parent's edge, where the next
    // flight begins.
    if (m_bHasIn) {
        PlaceAtStart();
        Show(true);
    }
    ResumePhase(true);
}

// ---------------------------------------------------------------- export

void CObjectEffect::WriteStartCall(CTextLine& line, CFile* file, const std::string& functionName,
                                   BOOL force) const
{
    // A local copy that only decides whether the call is written. With all three times at -1, an
    // entrance direction or force turns it into 1, and the call is still exported.
    int hidden = m_nHiddenTime;
    if (hidden == -1 && (force || m_nInDirection != 0))
        hidden = 1;
    if (hidden == -1 && m_nDisplayTime == -1 && m_nResetTime == -1)
        return;
    line.SetText(functionName + "();").WriteLine(file);
}

void CObjectEffect::WriteAnimationScript(CTextLine& line, CFile* file)
{
    // In the script, initAnimation must run before an animatedObject is made, because it creates
    // the table the objects enter themselves in. A route is a list of x,y numbers: more than four
    // are visited point by point, exactly four are a line cut into steps. For "0,0,100,50" with 10
    // steps, frame 5 lies at 50,25. After the first route the outroute follows, unless flyoutdelay
    // is negative; then endRoutines is run and the first route is restored.
    static const char* const kScript[] = {
        "var animatedObjects;",
        "var layerObject = \"document\";",
        "var styleObject = \"\";",
        "function animatedObject(elementName, speed, steps, endRoutines, route, outroute, flyoutdelay)",
        "{",
        "  this.elementName = elementName;",
        "  this.speed = speed;",
        "  this.steps = steps;",
        "  this.endRoutines = endRoutines;",
        "  this.frame = 0;",
        "  this.route = route.split(\",\");",
        "  this.outroute = outroute.split(\",\");",
        "  this.inroute = this.route;",
        "  this.flyoutdelay = flyoutdelay;",
        "  this.state = 0;",
        "  this.setRoute = setRouteObject;",
        "  this.moveTo = moveToObject;",
        "  this.animate = animate;",
        "  animatedObjects[elementName] = this;",
        "}",
        "function setRouteObject(route)",
        "{",
        "  this.route = route.split(\",\");",
        "  this.frame = 0;",
        "}",
        "function moveToObject(left, top)",
        "{",
        "  if (document.all) {",
        "    left -= 4;",
        "    top -= 4;",
        "  } else if (this.elementName.substring(0, 3) == \"com\") {",
        "    left -= 4;",
        "    top -= 4;",
        "  }",
        "  if (document.getElementById) {",
        "    var element = document.getElementById(this.elementName);",
        "    element.style.left = left + \"px\";",
        "    element.style.top = top + \"px\";",
        "  } else {",
        "    var layer = eval(layerObject + \".\" + this.elementName + styleObject);",
        "    layer.left = left;",
        "    layer.top = top;",
        "  }",
        "}",
        "function animate()",
        "{",
        "  var again = \"animatedObjects['\" + this.elementName + \"'].animate()\";",
        "  var count = this.route.length;",
        "  if (count > 4 && this.frame * 2 + 1 < count) {",
        "    this.moveTo(parseInt(this.route[this.frame * 2]), parseInt(this.route[this.frame * 2 + 1]));",
        "    this.frame++;",
        "    setTimeout(again, this.speed);",
        "    return;",
        "  }",
        "  if (count == 4 && this.frame <= this.steps) {",
        "    var x0 = parseInt(this.route[0]), y0 = parseInt(this.route[1]);",
        "    var x1 = parseInt(this.route[2]), y1 = parseInt(this.route[3]);",
        "    var part = this.steps > 0 ? this.frame / this.steps : 1;",
        "    this.moveTo(Math.round(x0 + (x1 - x0) * part), Math.round(y0 + (y1 - y0) * part));",
        "    this.frame++;",
        "    setTimeout(again, this.speed);",
        "    return;",
        "  }",
        "  this.frame = 0;",
        "  if (this.state == 0 && this.flyoutdelay >= 0) {",
        "    this.state = 1;",
        "    this.route = this.outroute;",
        "    setTimeout(again, this.flyoutdelay);",
        "    return;",
        "  }",
        "  eval(this.endRoutines);",
        "  this.state = 0;",
        "  this.route = this.inroute;",
        "}",
        "function initAnimation()",
        "{",
        "  if (document.all) {",
        "    layerObject = \"document.all\";",
        "    styleObject = \".style\";",
        "  } else {",
        "    layerObject = \"document\";",
        "    styleObject = \"\";",
        "  }",
        "  animatedObjects = new Object();",
        "}",
    };
    for (const char* text : kScript)
        line.SetText(text).WriteLine(file);
}
