/*
 * Holds the state behind the transition dialog and turns it into previews and a result. The
 * constructor fills both lists so that an item's position equals its effect or direction number,
 * and later code relies on that. Test plays the current selection on a window with one of two
 * sample pictures and then switches to the other. The selections stay -1 when nothing valid is
 * chosen, and TakeChoice passes that on as -1.
 */
#include "objects/image/TransitionDialogModel.h"

#include "objects/image/FadeWindow.h"
#include "objects/image/PictureChooser.h"
#include "platform/Canvas.h"
#include "platform/Window.h"
#include "storage/ProfileSetting.h"

namespace {

constexpr const char* kSampleNames[2] = {"TRANSIT1", "TRANSIT2"};
// The chooser's template without the image options.
constexpr UINT kPlainChooserTemplate = 164;

} // namespace

TransitionDialogModel::TransitionDialogModel(const TransitionChoice& choice) : m_bRandom(choice.random ? 1 : 0)
{
    // The bound is inclusive because the count is also the highest effect number: a count of 27
    // gives 28 items, with number 0 at position 0. A stored effect outside this range matches no
    // item and leaves the selection at -1.
    for (int effect = 0; effect <= CTransition::GetEffectCount(); ++effect) {
        m_effects.push_back(Item{CTransition::GetEffectName(effect), effect});
        if (effect == choice.effect)
            m_nEffectSelection = effect;
    }
    for (int direction = 0; direction < 8; ++direction)
        m_directions.push_back(Item{CTransition::GetDirectionName(direction), direction});
    if (choice.direction >= 0 && choice.direction < 8)
        m_nDirectionSelection = choice.direction;
}

void TransitionDialogModel::SelectEffect(int position)
{
    m_nEffectSelection = position >= 0 && position < static_cast<int>(m_effects.size()) ? position : -1;
}

void TransitionDialogModel::SelectDirection(int position)
{
    m_nDirectionSelection = position >= 0 && position < static_cast<int>(m_directions.size()) ? position : -1;
}

TransitionDialogModel::Enabling TransitionDialogModel::GetEnabling() const
{
    if (m_bRandom)
        return Enabling{false, false, false};
    // Positions are compared with effect numbers here, which works only while the list starts at
    // effect 0 and has no gaps.
    return Enabling{true, m_nEffectSelection == 1 || m_nEffectSelection == 2, true};
}

bool TransitionDialogModel::Test(platform::Window& preview, const RECT& rect)
{
    if (m_nEffectSelection < 0)
        return false;
    const int effect = m_effects[static_cast<size_t>(m_nEffectSelection)].data;
    const int direction =
        m_nDirectionSelection >= 0 ? m_directions[static_cast<size_t>(m_nDirectionSelection)].data : -1;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // An empty preview counts as success but returns before the switch below, so the same sample
    // is still next.
    if (width <= 0 || height <= 0)
        return true;
    std::vector<uint8_t>& sample = m_samples[m_nNextSample];
    // An empty buffer means not loaded yet; a sample is read on its first use and then kept until
    // it is cleared.
    if (sample.empty())
        sample = LoadBitmapResource(platform::ResourceKey::Text(kSampleNames[m_nNextSample]));
    // The whole sample, stretched over the preview, is the new picture.
    platform::Canvas picture(width, height);
    const SIZE size = GetPackedDibSize(sample);
    if (size.cx > 0 && size.cy > 0) {
        picture.SetStretchBltMode(HALFTONE);
        picture.StretchPackedDib(0, 0, width, height, 0, 0, size.cx, size.cy, sample.data(), sample.size());
    }
    m_transition.m_nEffect = effect;
    m_transition.m_nDirection = direction;
    m_transition.m_dDelay = 0.7;
    {
        std::unique_ptr<platform::WindowDC> dc = preview.GetDC();
        m_transition.Run(&preview, dc->GetCanvas(), picture, rect, 1);
    }
    m_nNextSample = m_nNextSample == 0 ? 1 : 0;
    return true;
}

bool TransitionDialogModel::ChooseSample(int which, platform::Window* parent)
{
    if (which < 0 || which > 1)
        return false;
    // Cleared before the chooser opens, so even a cancelled choice makes the next Test load this
    // sample again. The profile is written only after the chooser succeeds.
    m_samples[which].clear();
    PictureChoice choice;
    choice.path = GetProfileString("Settings", kEffectsSampleKeys[which], "");
    choice.dialogTemplate = kPlainChooserTemplate;
    if (!ChoosePicture(choice, parent))
        return false;
    WriteProfileString("Settings", kEffectsSampleKeys[which], choice.path);
    return true;
}

TransitionChoice TransitionDialogModel::TakeChoice() const
{
    TransitionChoice choice;
    choice.random = m_bRandom;
    choice.effect = m_nEffectSelection >= 0 ? m_effects[static_cast<size_t>(m_nEffectSelection)].data : -1;
    choice.direction =
        m_nDirectionSelection >= 0 ? m_directions[static_cast<size_t>(m_nDirectionSelection)].data : -1;
    return choice;
}

void TransitionDialogModel::FreeSamples()
{
    m_samples[0].clear();
    m_samples[1].clear();
}
