// CTransition: how a freshly drawn picture replaces what a window showed: at once, or through one
// of 27 animated effects. Pages (their background colour), image windows, gradient backgrounds
// and the "Edit Transition" dialog each hold one; the course model reaches the page's through
// PageTransition, whose factory the image layer installs.
//
// The record is copied by value; only its enabled count changes as it runs. Runs go on the
// window's timers (TransitionRun.h): Run returns after drawing what is due at once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "course/PageTransition.h"
#include "platform/WinTypes.h"

class CDataChunk;
class TransitionRun;

namespace platform {
class Window;
}

// Chunk variables of the transition.
constexpr int32_t TRANSITION_KEY_EFFECT = 200001;
constexpr int32_t TRANSITION_KEY_DIRECTION = 200002;
constexpr int32_t TRANSITION_KEY_DELAY = 200003;
constexpr int32_t TRANSITION_KEY_RANDOM = 200004;

class CTransition : public PageTransition {
public:
    CTransition() = default;
    // Copies the record; the runs the other started stay with it.
    CTransition(const CTransition& other);
    CTransition& operator=(const CTransition& other);
    // Ends the runs this record started with their complete pictures.
    ~CTransition() override;

    void SetEnabled(int n) override { m_nEnabled = n; }
    static int GetEffectCount() { return 27; }
    // The effect's name as the dialog lists it; "No Transition" for 0 and any unknown number.
    static std::string GetEffectName(int effect);
    // The direction's name (0 "Left" ... 7 "Lower Left"); "" outside 0-7.
    static std::string GetDirectionName(int direction);
    // The texts a run of the effect sends to the trace monitor as it starts.
    static std::vector<std::string> GetTraceTexts(int effect, int direction);

    // Draws the new picture (source at its origin, of the rectangle's size) into the rectangle of
    // the destination, a canvas of the window (client coordinates): at once, or animated on the
    // window's timers. Returns 1 after a plain copy, else the blitter's result when known at once.
    int Run(platform::Window* window, platform::Canvas& destination, const platform::Canvas& source,
            RECT rect, int force) override;
    std::unique_ptr<PageTransition> Clone() const override;

    // Opens the "Edit Transition" dialog (through the installed editor); TRUE on OK with the
    // random flag, effect and direction taken back.
    BOOL Edit(platform::Window* parent = nullptr);
    // 1: members to the chunk; any other direction: from it (missing variables leave members).
    void ExchangeChunk(int direction, CDataChunk* chunk);
    // The browser filter that stands for the transition in an exported page.
    void WriteRevealTrans(std::string& out) const;

    // The duration a run takes: the stored delay, or 0.7 s when it is negative or not a number,
    // and at most 60 s.
    double GetRunSeconds() const;

    int m_bRandom = 0;
    int m_nEffect = 0;
    int m_nDirection = 0;
    double m_dDelay = 0.7;

private:
    int RunEffect(platform::Window* window, platform::Canvas& destination, const platform::Canvas& source,
                  const RECT& rect, int effect, int direction);

    std::vector<std::weak_ptr<TransitionRun>> m_runs;
};

// What the "Edit Transition" dialog edits; the dialog layer installs the editor. Without one,
// Edit is cancelled.
struct TransitionChoice {
    int random = 0;
    int effect = 0;
    int direction = 0;
};
using TransitionEditor = std::function<BOOL(TransitionChoice& choice, platform::Window* parent)>;
TransitionEditor SetTransitionEditor(TransitionEditor editor);

// The setting "ViewEffects" (section "Debug"): 0 switches animation off for the whole program;
// forced runs still animate.
bool ViewEffectsEnabled();
