// What the "Edit Transition" dialog (237) shows and does, apart from its window: the effect and
// direction lists with their enabling rules, the test on the two sample pictures that alternate
// in the preview, and the choice it hands back on OK. The wx dialog (ui/TransitionDlg.h) is a
// thin view over it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects/image/Transition.h"
#include "platform/WinTypes.h"

namespace platform {
class Window;
}

// Control ids of dialog 237.
enum : int {
    IDC_TRANSITION_TEST = 964,
    IDC_TRANSITION_RANDOM = 881,
    IDC_TRANSITION_DIRECTIONS = 859,
    IDC_TRANSITION_PREVIEW = 1110,
    IDC_TRANSITION_EFFECTS = 857,
    IDC_TRANSITION_IMAGE_ONE = 845,
    IDC_TRANSITION_IMAGE_TWO = 847,
};
constexpr UINT IDD_EDIT_TRANSITION = 237;

class TransitionDialogModel {
public:
    struct Item {
        std::string text;
        int data = 0;
    };
    struct Enabling {
        bool effects = true;
        bool directions = true;
        bool test = true;
    };

    // Opening: both lists filled and the stored effect and direction selected.
    explicit TransitionDialogModel(const TransitionChoice& choice);

    const std::vector<Item>& Effects() const { return m_effects; }
    const std::vector<Item>& Directions() const { return m_directions; }
    // Positions in the lists; -1 for none.
    int GetEffectSelection() const { return m_nEffectSelection; }
    int GetDirectionSelection() const { return m_nDirectionSelection; }
    void SelectEffect(int position);
    void SelectDirection(int position);
    void SetRandom(BOOL random) { m_bRandom = random ? 1 : 0; }
    BOOL IsRandom() const { return m_bRandom; }
    // With "Randomize in books" both lists and Test are off; else the directions go with
    // "Slide" and "Wipe" only.
    Enabling GetEnabling() const;

    // Test (and a double click in a list): brings the next sample picture into the preview
    // window's rectangle (client coordinates) through the dialog's own transition, forced, in
    // 0.7 seconds. False while no effect is selected.
    bool Test(platform::Window& preview, const RECT& rect);
    // The sample the next test shows: 0 "TRANSIT1", 1 "TRANSIT2".
    int GetNextSample() const { return m_nNextSample; }
    // "Image One" / "Image Two" (never shown in this edition): the picture chooser keeps its
    // choice in "EffectsSample1" / "EffectsSample2"; the test keeps to the resource pictures.
    bool ChooseSample(int which, platform::Window* parent);
    // OK: the random flag and the selected items' data (-1 for a list without a selection).
    TransitionChoice TakeChoice() const;
    // Closing: the samples go.
    void FreeSamples();

    CTransition m_transition;

private:
    std::vector<Item> m_effects;
    std::vector<Item> m_directions;
    int m_bRandom = 0;
    int m_nEffectSelection = -1;
    int m_nDirectionSelection = -1;
    int m_nNextSample = 0;
    std::vector<uint8_t> m_samples[2];
};

// The profile keys of the two sample pictures (section "Settings").
constexpr const char* kEffectsSampleKeys[2] = {"EffectsSample1", "EffectsSample2"};
