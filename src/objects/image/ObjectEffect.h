// CObjectEffect: the entrance and exit effect of a page object. The object stays hidden for a
// while after the page is shown, flies in from a side or corner, stays for its display time, flies
// out, and may start over after a pause. The engine moves and shows the object's own window with
// two timers of that window: 999 measures the phases, 998 paces the moves; the owner passes every
// timer id to OnTimer.
//
// Image windows and page-object host windows each embed one, keep its seven settings in their
// chunk (205001-205007) and start it once loaded. With the edition flag set (authoring) objects
// stand still in place.
#pragma once

#include <string>

#include "course/HostedObject.h"
#include "platform/WinTypes.h"

class CDataChunk;
class CFile;
class CTextLine;

namespace platform {
class Window;
}

constexpr int32_t EFFECT_KEY_HIDDEN_TIME = 205001;
constexpr int32_t EFFECT_KEY_DISPLAY_TIME = 205002;
constexpr int32_t EFFECT_KEY_RESET_TIME = 205003;
constexpr int32_t EFFECT_KEY_IN_DIRECTION = 205004;
constexpr int32_t EFFECT_KEY_OUT_DIRECTION = 205005;
constexpr int32_t EFFECT_KEY_FLY_PIXELS = 205006;
constexpr int32_t EFFECT_KEY_SLIDE_TIME = 205007;

constexpr UINT kEffectPhaseTimer = 999;
constexpr UINT kEffectMoveTimer = 998;

// Directions of flying in and out; 0 shows or hides in place.
enum EffectDirection {
    EFFECT_NONE = 0,
    EFFECT_LEFT = 1,
    EFFECT_RIGHT = 2,
    EFFECT_TOP = 3,
    EFFECT_BOTTOM = 4,
    EFFECT_UPPER_LEFT = 5,
    EFFECT_LOWER_RIGHT = 6,
    EFFECT_LOWER_LEFT = 7,
    EFFECT_UPPER_RIGHT = 8,
};

class CObjectEffect : public PageObjectEffect {
public:
    CObjectEffect() = default;
    ~CObjectEffect() override = default;

    // A null owner is ignored.
    void SetOwner(platform::Window* owner) override;
    platform::Window* GetOwner() const { return m_pOwner; }
    // 1: the seven settings into the chunk; any other direction: from it (a missing variable
    // leaves its member unchanged). Nothing without a chunk.
    void ExchangeChunk(int direction, CDataChunk* chunk);
    void ExchangeChunk(CDataChunk& chunk, int direction) override { ExchangeChunk(direction, &chunk); }
    // Takes the owner's place as home and starts the phases; the owner's window must exist.
    void Start() override;
    void OnTimer(UINT id) override;
    // TRUE when the owner may show its window at once; otherwise the engine shows it.
    int IsShownAtStart() override;
    void KillTimers();
    BOOL IsIdle() const { return m_nPhaseTimer == 0 && m_nMoveTimer == 0; }
    // Nothing to reset; the image window calls it when it frees its picture.
    void Reset() {}

    // The page's start call "NAME();" for the exported page, unless the effect has nothing to do.
    void WriteStartCall(CTextLine& line, CFile* file, const std::string& functionName, BOOL force) const;
    // The script support of animated objects in an exported page.
    static void WriteAnimationScript(CTextLine& line, CFile* file);

    int m_nHiddenTime = -1;
    int m_nDisplayTime = -1;
    int m_nResetTime = -1;
    int m_nInDirection = EFFECT_NONE;
    int m_nOutDirection = EFFECT_NONE;
    int m_nSlideTime = 20;
    int m_nFlyPixels = 50;
    int m_nRemainX = 0;
    int m_nRemainY = 0;
    RECT m_rcHome{};
    BOOL m_bHasIn = FALSE;
    BOOL m_bHasOut = FALSE;
    BOOL m_bMovingIn = FALSE;
    UINT m_nPhaseTimer = 0;
    UINT m_nMoveTimer = 0;
    platform::Window* m_pOwner = nullptr;
    BOOL m_bHiddenPhase = FALSE;
    BOOL m_bShownPhase = FALSE;
    BOOL m_bResetPhase = FALSE;

private:
    void OnPhaseTimer();
    void OnMoveTimer();
    void MoveEntrance();
    void MoveExit();
    void EndEntrance();
    // Restarts the phase timer for the phase that is set.
    void ResumePhase(bool showWhenShown);
    void SetPhaseTimer(int milliseconds);
    void KillPhaseTimer();
    void StartMoveTimer();
    void KillMoveTimer();
    void ClearPhases();
    void Show(bool show);
    void MoveTo(int x, int y);
    void MoveBy(int dx, int dy);
    void MoveHome();
    // Places the owner where its entrance starts and sets the distances to fly.
    void PlaceAtStart();
    SIZE ParentSize() const;
};

// Installs CObjectEffect as the effect of every page-object host made afterwards.
void RegisterObjectEffects();
