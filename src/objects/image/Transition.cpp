/*
 * Runs the page transition a course stores: an effect number, a direction, a delay and a random
 * flag. Run decides between a plain copy and an effect, and RunEffect gets the blitter for the
 * number from PlanEffect and hands it to StartTransitionRun, which animates it on the window. The
 * object keeps weak references to the runs it started, so that its destructor can finish those
 * still going. The same record can also be edited through an installed editor, exchanged with a
 * data chunk, or written out as a browser filter.
 */
#include "objects/image/Transition.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "course/Edition.h"
#include "objects/image/TransitionRun.h"
#include "platform/Canvas.h"
#include "platform/Window.h"
#include "storage/Counters.h"
#include "storage/DataChunk.h"
#include "storage/MessageBox.h"
#include "storage/ProgramSettings.h"
#include "storage/TraceClient.h"

namespace {

// The effect number is the index into the table below. The text ids rise by one from 3106 to 3132
// but the last is 3137, so an id has to be looked up and cannot be worked out from the number.
struct EffectEntry {
    UINT textId;
    const char* name;
};

// Names by effect number as the dialog lists them.
constexpr EffectEntry kEffects[28] = {
    {3106, "No Transition"},         {3107, "Slide"},
    {3108, "Wipe"},                  {3109, "Horizontal Blinds"},
    {3110, "Vertical Blinds"},       {3111, "Rectangle Blinds"},
    {3112, "Fade"},                  {3113, "Interlace"},
    {3114, "Explode"},               {3115, "Implode"},
    {3116, "Clockwise Radar"},       {3117, "Counter Clockwise Radar"},
    {3118, "Zoom Out"},              {3119, "Zoom In"},
    {3120, "Band Slide"},            {3121, "Diagonal Page Peel"},
    {3122, "Twisting Page Peel"},    {3123, "Circle In"},
    {3124, "Circle Out"},            {3125, "Vertical Bars"},
    {3126, "Horizontal Bars"},       {3127, "Split Vertical In"},
    {3128, "Split Vertical Out"},    {3129, "Split Horizontal In"},
    {3130, "Split Horizontal Out"},  {3131, "Checkerboard across"},
    {3132, "Checkerboard down"},     {3137, "Blend Transition"},
};

// The order must match the text ids from 3098 on, since GetDirectionName adds the direction to
// that number: 2 gives 3100 and "Top".
constexpr const char* kDirections[8] = {"Left",  "Upper Left",  "Top",    "Upper Right",
                                        "Right", "Lower Right", "Bottom", "Lower Left"};

// The editor lives in a function-local static, so it exists by the first use whatever the start-up
// order. It is empty until SetTransitionEditor puts one in.
TransitionEditor& Editor()
{
    static TransitionEditor editor;
    return editor;
}

// The rectangle places the picture on the destination only; the source is read from its own
// origin. For {10, 20, 110, 70}, 100 by 50 pixels go from (0, 0) to (10, 20).
void PlainCopy(platform::Canvas& destination, const platform::Canvas& source, const RECT& rect)
{
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return;
    destination.BitBlt(rect.left, rect.top, width, height, source, 0, 0);
}

// The trace text and the blitter of an effect (1-27).
struct EffectPlan {
    std::string trace;
    // Empty when the number has no effect; callers test this and not the trace text.
    BlitterFactory blitter;
};

// Numbers outside 1 to 27, 0 among them, reach the default and give an empty plan. The slide and
// wipe blitters capture the direction by value, because they are called after this function has
// returned.
EffectPlan PlanEffect(int effect, int direction)
{
    char text[64];
    switch (effect) {
    case 1:
        std::snprintf(text, sizeof text, "SlideBlt %u", static_cast<unsigned>(direction));
        return {text, [direction](BlitContext& c) { return SlideBlt(c, direction, -1); }};
    case 2:
        std::snprintf(text, sizeof text, "WipeBlt %u", static_cast<unsigned>(direction));
        return {text, [direction](BlitContext& c) { return WipeBlt(c, direction, -1); }};
    case 3: return {"FXSkipHorizontal", [](BlitContext& c) { return FXSkipHorizontal(c, 1); }};
    case 4: return {"FXSkipVertical", [](BlitContext& c) { return FXSkipVertical(c, 1); }};
    case 5: return {"FXSkipRectangles", [](BlitContext& c) { return FXSkipRectangles(c); }};
    case 6:
    // Fade and blend share one blitter here; WriteRevealTrans still tells them apart.
    case 27: return {"CrossFadeBlt", [](BlitContext& c) { return CrossFadeBlt(c); }};
    case 7: return {"InterlaceEight", [](BlitContext& c) { return InterlaceEight(c); }};
    case 8: return {"ExplodeBlt", [](BlitContext& c) { return ExplodeBlt(c, 1); }};
    case 9: return {"ImplodeBlt", [](BlitContext& c) { return ImplodeBlt(c, 1); }};
    case 10: return {"Clockwise Radar", [](BlitContext& c) { return RadarBlt(c, 72, 1); }};
    case 11: return {"Counter Clockwise Radar", [](BlitContext& c) { return RadarBlt(c, 72, 0); }};
    case 12: return {"Zoom Out", [](BlitContext& c) { return ZoomOutBlt(c, 1); }};
    case 13: return {"Zoom In", [](BlitContext& c) { return ZoomInBlt(c, 1); }};
    case 14: return {"Band Slide", [](BlitContext& c) { return BandSlideBlt(c, 1); }};
    case 15: return {"Page Peel", [](BlitContext& c) { return PagePeelBlt(c, 1); }};
    case 16: return {"Page Peel 2", [](BlitContext& c) { return TwistingPagePeelBlt(c, 1); }};
    case 17: return {"Circle In", [](BlitContext& c) { return CircleBlt(c, 0); }};
    case 18: return {"Circle Out", [](BlitContext& c) { return CircleBlt(c, 1); }};
    case 19: return {"Vertical Bars", [](BlitContext& c) { return BarsBlt(c, 1); }};
    case 20: return {"Horizontal Bars", [](BlitContext& c) { return BarsBlt(c, 0); }};
    case 21: return {"Split Vertical In", [](BlitContext& c) { return SplitBlt(c, 1, 1); }};
    case 22: return {"Split Vertical Out", [](BlitContext& c) { return SplitBlt(c, 1, 0); }};
    case 23: return {"Split Horizontal In", [](BlitContext& c) { return SplitBlt(c, 0, 1); }};
    case 24: return {"Split Horizontal Out", [](BlitContext& c) { return SplitBlt(c, 0, 0); }};
    case 25: return {"Checkerboard across", [](BlitContext& c) { return CheckerboardBlt(c, 0); }};
    case 26: return {"Checkerboard down", [](BlitContext& c) { return CheckerboardBlt(c, 1); }};
    default: return {};
    }
}

} // namespace

TransitionEditor SetTransitionEditor(TransitionEditor editor)
{
    // Hands back the editor that was installed before, so a caller can put it back later.
    return std::exchange(Editor(), std::move(editor));
}

bool ViewEffectsEnabled() { return static_cast<int>(g_DebugViewEffects) != 0; }

// Leaves m_runs out on purpose to know about: the runs belong to the object that started them, and
// a copy that held them would finish them in its own destructor.
CTransition::CTransition(const CTransition& other)
    : PageTransition(other),
      m_bRandom(other.m_bRandom),
      m_nEffect(other.m_nEffect),
      m_nDirection(other.m_nDirection),
      m_dDelay(other.m_dDelay)
{
}

// Takes over the settings and the enable count but leaves m_runs alone, so this object still
// finishes the runs it started itself.
CTransition& CTransition::operator=(const CTransition& other)
{
    if (this != &other) {
        m_nEnabled = other.m_nEnabled;
        m_bRandom = other.m_bRandom;
        m_nEffect = other.m_nEffect;
        m_nDirection = other.m_nDirection;
        m_dDelay = other.m_dDelay;
    }
    return *this;
}

CTransition::~CTransition()
{
    // A run that has already gone fails to lock and is skipped; for the others the shared pointer
    // keeps the run alive until Finish returns.
    for (const std::weak_ptr<TransitionRun>& weak : m_runs)
        if (std::shared_ptr<TransitionRun> run = weak.lock())
            run->Finish();
}

std::string CTransition::GetEffectName(int effect)
{
    // Any number outside the table gets the name of entry 0, "No Transition", while an unknown
    // direction gets an empty string.
    const EffectEntry& entry = effect >= 0 && effect <= 27 ? kEffects[effect] : kEffects[0];
    return MLGetString(entry.textId, entry.name);
}

std::string CTransition::GetDirectionName(int direction)
{
    if (direction < 0 || direction > 7)
        return {};
    return MLGetString(static_cast<UINT>(3098 + direction), kDirections[direction]);
}

std::unique_ptr<PageTransition> CTransition::Clone() const { return std::make_unique<CTransition>(*this); }

// Negative, infinite and NaN delays become 0.7 seconds, and longer ones are cut to 60. The finite
// check has to come first, since std::min would let a NaN through. A delay of 0 stays 0.
double CTransition::GetRunSeconds() const
{
    // The delay comes from a course file.
    if (!std::isfinite(m_dDelay) || m_dDelay < 0.0)
        return 0.7;
    return std::min(m_dDelay, 60.0);
}

int CTransition::Run(platform::Window* window, platform::Canvas& destination, const platform::Canvas& source,
                     RECT rect, int force)
{
    // Read before the count goes down at the end, so a count of 1 still allows this run to
    // animate.
    const bool mayAnimate = m_nEnabled != 0 && ViewEffectsEnabled();
    // Whatever this run draws replaces the window's run before it.
    if (window)
        EndTransitionRun(*window);
    int result = 1;
    // A non-zero `force` passes over the enable count, the view setting and the edition flag
    // alike.
    if (force == 0 && (!mayAnimate || kEditionFlag)) {
        PlainCopy(destination, source, rect);
    } else {
        int effect = m_nEffect, direction = m_nDirection;
        // Only the value 1 asks for a random pick. The choice stays in local variables, and the +1
        // steps past 0, which has no effect.
        if (m_bRandom == 1) {
            // The record keeps what the author stored; the book picks anew each time.
            effect = RandomNumber(27) + 1;
            direction = RandomNumber(8);
        }
        result = RunEffect(window, destination, source, rect, effect, direction);
    }
    // A positive count is used up by each call, even one that only copied. A negative count is
    // never lowered and still counts as enabled, so it acts as no limit.
    if (m_nEnabled > 0)
        --m_nEnabled;
    return result;
}

std::vector<std::string> CTransition::GetTraceTexts(int effect, int direction)
{
    // Asks the same plan RunEffect uses, so trace and drawing agree. An unknown number such as 40
    // gives two lines, "Transition #40" and "No Effect"; 0 gives only the second.
    EffectPlan plan = PlanEffect(effect, direction);
    if (plan.blitter)
        return {plan.trace};
    if (effect == 0)
        return {"No Effect"};
    char text[48];
    std::snprintf(text, sizeof text, "Transition #%u", static_cast<unsigned>(effect));
    return {text, "No Effect"};
}

int CTransition::RunEffect(platform::Window* window, platform::Canvas& destination,
                           const platform::Canvas& source, const RECT& rect, int effect, int direction)
{
    // Traced before the checks below, so the effect is logged even when the picture is only copied
    // or the rectangle is empty.
    for (const std::string& text : GetTraceTexts(effect, direction))
        g_trace.Trace(text);
    EffectPlan plan = PlanEffect(effect, direction);
    if (!plan.blitter) {
        PlainCopy(destination, source, rect);
        return 1;
    }
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return 1;
    // Without a window there is no timer to animate on: the picture comes at once.
    if (!window || !window->IsWindow()) {
        PlainCopy(destination, source, rect);
        return 1;
    }
    int result = 1;
    std::shared_ptr<TransitionRun> run =
        StartTransitionRun(*window, destination, source, rect, GetRunSeconds(), plan.blitter, &result);
    if (run) {
        // Ended runs are dropped before the new one is added, which keeps the list from growing
        // with every page shown.
        std::erase_if(m_runs, [](const std::weak_ptr<TransitionRun>& weak) { return weak.expired(); });
        m_runs.push_back(run);
    }
    return result;
}

BOOL CTransition::Edit(platform::Window* parent)
{
    if (!Editor())
        return FALSE;
    // The editor works on a copy, so a cancelled dialog leaves the record as it was. The delay and
    // the enable count are not part of the choice.
    TransitionChoice choice{m_bRandom, m_nEffect, m_nDirection};
    if (!Editor()(choice, parent))
        return FALSE;
    m_bRandom = choice.random;
    m_nEffect = choice.effect;
    m_nDirection = choice.direction;
    return TRUE;
}

void CTransition::ExchangeChunk(int direction, CDataChunk* chunk)
{
    if (!chunk)
        return;
    // Here `direction` is that of the exchange and not of the effect: 1 writes to the chunk, any
    // other value reads from it. The enable count is not exchanged.
    if (direction == 1) {
        chunk->SetInt(TRANSITION_KEY_EFFECT, m_nEffect);
        chunk->SetInt(TRANSITION_KEY_DIRECTION, m_nDirection);
        chunk->SetInt(TRANSITION_KEY_RANDOM, m_bRandom);
        chunk->SetDouble(TRANSITION_KEY_DELAY, m_dDelay);
        return;
    }
    chunk->GetInt(TRANSITION_KEY_EFFECT, m_nEffect);
    chunk->GetInt(TRANSITION_KEY_DIRECTION, m_nDirection);
    chunk->GetInt(TRANSITION_KEY_RANDOM, m_bRandom);
    chunk->GetDouble(TRANSITION_KEY_DELAY, m_dDelay);
}

void CTransition::WriteRevealTrans(std::string& out) const
{
    char text[160];
    if (m_bRandom == 1) {
        // The doubled percent sign prints as one, so the page's script takes the rounded value
        // modulo 18 and gets a filter number from 0 to 17.
        std::snprintf(text, sizeof text,
                      "revealTrans(transition=(Math.round(Math.random()*100) %% 18), duration=%f)", m_dDelay);
        out = text;
        return;
    }
    int filter = -1;
    switch (m_nEffect) {
    case 1: {
        // The corner directions share the numbers of the sides: Upper Left gives 6, the same as
        // Left. The wipe table below has separate numbers for the corners.
        static constexpr int kSlide[8] = {6, 6, 5, 7, 7, 7, 4, 6};
        if (m_nDirection >= 0 && m_nDirection <= 7)
            filter = kSlide[m_nDirection];
        break;
    }
    case 2: {
        static constexpr int kWipe[8] = {6, 19, 5, 17, 7, 18, 4, 20};
        if (m_nDirection >= 0 && m_nDirection <= 7)
            filter = kWipe[m_nDirection];
        break;
    }
    case 27:
        std::snprintf(text, sizeof text, "blendTrans(duration=%f)", m_dDelay);
        out = text;
        return;
    default: {
        // The first three entries only fill the places of 0 to 2, so the effect number can index
        // the table directly: 6 gives filter 12.
        static constexpr int kFilters[27] = {-1, -1, -1, 9,  8,  19, 12, 9,  1,  0,  3,  2,  10, 13,
                                             15, 18, 18, 2,  3,  8,  9,  13, 14, 15, 16, 10, 11};
        if (m_nEffect >= 3 && m_nEffect <= 26)
            filter = kFilters[m_nEffect];
        break;
    }
    }
    // Effect 0, an unknown number or a direction outside 0 to 7 for slide and wipe ends here. The
    // string is cleared so that the caller's earlier text does not remain.
    if (filter < 0) {
        out.clear();
        return;
    }
    std::snprintf(text, sizeof text, "revealTrans(transition=%d,duration=%f)", filter, m_dDelay);
    out = text;
}
