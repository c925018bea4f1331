/*
 * Checks the dialog models without opening their dialogs: a test builds a model, drives it as the
 * controls would and reads back its enabling and its answer. Where a picture is chosen, a lambda
 * stands in for the picture chooser and the former one is put back at the end. Tests that animate
 * step the stage or the message loop forward by explicit amounts. The groups cover the transition
 * dialog, the effect settings sheet and the background dialog.
 */
#include <gtest/gtest.h>

#include "objects/image/BackgroundDialogModel.h"
#include "objects/image/EffectSheetModel.h"
#include "objects/image/PictureChooser.h"
#include "objects/image/TransitionDialogModel.h"
#include "objects/image/TransitionTestSupport.h"
#include "storage/ProfileSetting.h"

using namespace corvanta::testing;

// ---------------------------------------------------------------- Edit Transition

TEST(TransitionDialog, OpensWithTheStoredChoiceAndListsEveryEffect)
{
    // The three values are the random flag, the effect and the direction.
    TransitionDialogModel model(TransitionChoice{0, 14, 6});
    ASSERT_EQ(model.Effects().size(), 28u);
    EXPECT_EQ(model.Effects()[0].text, "No Transition");
    EXPECT_EQ(model.Effects()[27].text, "Blend Transition");
    EXPECT_EQ(model.Effects()[14].data, 14);
    EXPECT_EQ(model.GetEffectSelection(), 14);
    ASSERT_EQ(model.Directions().size(), 8u);
    EXPECT_EQ(model.Directions()[3].text, "Upper Right");
    EXPECT_EQ(model.GetDirectionSelection(), 6);
    // 40 and 9 lie past the 28 effects and 8 directions. Neither is pulled to a neighbouring
    // entry; both lists open with nothing selected.
    TransitionDialogModel unknown(TransitionChoice{0, 40, 9});
    EXPECT_EQ(unknown.GetEffectSelection(), -1);
    EXPECT_EQ(unknown.GetDirectionSelection(), -1);
}

TEST(TransitionDialog, DirectionListGoesWithSlideAndWipeOnly)
{
    // Effects 1 and 2 take a direction; 3 and 27 stand for the others, one just past the pair and
    // one at the end of the list.
    TransitionDialogModel model(TransitionChoice{0, 3, 0});
    EXPECT_TRUE(model.GetEnabling().effects);
    EXPECT_FALSE(model.GetEnabling().directions);
    EXPECT_TRUE(model.GetEnabling().test);
    for (int effect : {1, 2}) {
        model.SelectEffect(effect);
        EXPECT_TRUE(model.GetEnabling().directions) << effect;
    }
    model.SelectEffect(27);
    EXPECT_FALSE(model.GetEnabling().directions);
}

TEST(TransitionDialog, RandomizeDisablesTheListsAndOkKeepsTheLastSelection)
{
    TransitionDialogModel model(TransitionChoice{0, 1, 2});
    model.SelectEffect(2);
    model.SelectDirection(5);
    // Set after the selections, so the answer must carry the 2 and 5 chosen last and not the 1 and
    // 2 the dialog opened with, although both lists are now disabled.
    model.SetRandom(TRUE);
    const auto enabling = model.GetEnabling();
    EXPECT_FALSE(enabling.effects);
    EXPECT_FALSE(enabling.directions);
    EXPECT_FALSE(enabling.test);
    const TransitionChoice choice = model.TakeChoice();
    EXPECT_EQ(choice.random, 1);
    EXPECT_EQ(choice.effect, 2);
    EXPECT_EQ(choice.direction, 5);
}

TEST(TransitionDialog, TestAlternatesTheSamplesAndAnimatesWithViewEffectsOff)
{
    TransitionStage stage(120, 90);
    // The setting is off on purpose: the run started below must animate all the same.
    g_DebugViewEffects = 0;
    TransitionDialogModel model(TransitionChoice{0, 2, 0});
    const RECT preview{0, 0, 120, 90};
    EXPECT_EQ(model.GetNextSample(), 0);
    ASSERT_TRUE(model.Test(stage.m_window, preview));
    EXPECT_TRUE(stage.Running()) << "the test forces its run";
    EXPECT_EQ(model.GetNextSample(), 1);
    stage.Advance(1000);
    // This pixel of the finished first run is kept to be compared with the same place after the
    // second run, which is how the change of sample is seen.
    const COLORREF first = stage.At(60, 20);
    EXPECT_NE(first, kOldPicture);
    model.SelectEffect(6);
    ASSERT_TRUE(model.Test(stage.m_window, preview));
    stage.Advance(1000);
    EXPECT_NE(stage.At(60, 20), first) << "the next test shows the other sample";
    // The index has gone from 0 to 1 and back, so the two samples take turns.
    EXPECT_EQ(model.GetNextSample(), 0);

    // -1 is also the selection an unknown stored effect opens with, so the button must cope with
    // it.
    model.SelectEffect(-1);
    EXPECT_FALSE(model.Test(stage.m_window, preview)) << "nothing happens without an effect";
}

TEST(TransitionDialog, SamplePicturesGoThroughThePictureChooser)
{
    TemporaryRegistry registry;
    TransitionDialogModel model(TransitionChoice{});
    std::string initial;
    UINT dialogTemplate = 0;
    // The chooser is shared by the program, so the former one is kept and put back at the end.
    // Otherwise a later test could call a lambda that refers to locals of this one.
    PictureChooser previous = SetPictureChooser([&](PictureChoice& choice, platform::Window*) {
        initial = choice.path;
        dialogTemplate = choice.dialogTemplate;
        choice.path = "/pictures/one.png";
        return true;
    });
    EXPECT_TRUE(model.ChooseSample(0, nullptr));
    EXPECT_EQ(GetProfileString("Settings", "EffectsSample1", ""), "/pictures/one.png");
    EXPECT_EQ(dialogTemplate, 164u);
    // The second call checks the round trip: the path stored by the first comes back as the one
    // the chooser starts from.
    EXPECT_TRUE(model.ChooseSample(0, nullptr));
    EXPECT_EQ(initial, "/pictures/one.png") << "the setting is the chooser's initial file";
    SetPictureChooser([](PictureChoice&, platform::Window*) { return false; });
    EXPECT_FALSE(model.ChooseSample(1, nullptr));
    // Getting the default "none" back shows that a cancel writes nothing, not even an empty path.
    EXPECT_EQ(GetProfileString("Settings", "EffectsSample2", "none"), "none");
    SetPictureChooser(std::move(previous));
}

// ---------------------------------------------------------------- effect settings sheet

TEST(EffectSheet, FirstTimingPageShowsItsDefaultsAndFillsTheSheet)
{
    // A new sheet holds no values yet. The first page to become active shows its own defaults and
    // puts them into the sheet, and pages opened after it read from there.
    EffectSettings sheet;
    EXPECT_FALSE(sheet.TimingFilled());
    EXPECT_FALSE(sheet.DirectionFilled());
    EffectTimingPage timing(&sheet);
    ASSERT_TRUE(timing.OnSetActive());
    EXPECT_EQ(timing.m_nHiddenTime, -1);
    EXPECT_EQ(timing.m_nDisplayTime, -1);
    EXPECT_EQ(timing.m_nResetTime, -1);
    EXPECT_EQ(timing.m_nFlyPixels, 50);
    EXPECT_EQ(timing.m_nSlideTime, 20);
    EXPECT_EQ(sheet.hiddenTime, -1);
    EXPECT_EQ(sheet.flyPixels, 50);

    // Changed directly in the sheet, so the new page has to show 4000 and not its own default of
    // -1.
    sheet.displayTime = 4000;
    EffectTimingPage again(&sheet);
    again.OnSetActive();
    EXPECT_EQ(again.m_nDisplayTime, 4000) << "a filled sheet's values come in";

    EffectTimingPage orphan;
    EXPECT_FALSE(orphan.OnSetActive()) << "without a sheet the page refuses";
    EffectDirectionPage lonely;
    EXPECT_FALSE(lonely.OnSetActive());
}

TEST(EffectSheet, LeavingTheTimingPageAppliesTheResetRule)
{
    EffectSettings sheet;
    EffectTimingPage timing(&sheet);
    timing.OnSetActive();
    timing.m_nHiddenTime = 500;
    // With a display time of 0 the reset time of 3000 is stored as -1, while the hidden time goes
    // through unchanged.
    timing.m_nDisplayTime = 0;
    timing.m_nResetTime = 3000;
    EXPECT_TRUE(timing.OnKillActive());
    EXPECT_EQ(sheet.resetTime, -1);
    EXPECT_EQ(sheet.hiddenTime, 500);
    // Both values are given again, so this half does not depend on what leaving the page did to
    // the page's own fields.
    timing.m_nDisplayTime = 100;
    timing.m_nResetTime = 3000;
    timing.OnKillActive();
    EXPECT_EQ(sheet.resetTime, 3000);
}

TEST(EffectSheet, RangesAreCheckedButThePageLetsTheUserLeave)
{
    EffectSettings sheet;
    EffectTimingPage timing(&sheet);
    timing.OnSetActive();
    EXPECT_TRUE(timing.RangeMessages().empty());
    // 321 is one above the upper limit of its field and 0 one below the lower limit of the other,
    // so both ends of a range are tried. The messages are expected in the order of the fields.
    timing.m_nFlyPixels = 321;
    timing.m_nSlideTime = 0;
    const std::vector<std::string> messages = timing.RangeMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Please enter an integer between 1 and 320.");
    EXPECT_EQ(messages[1], "Please enter an integer between 1 and 750.");
    EXPECT_TRUE(timing.OnKillActive());
    EXPECT_EQ(kEffectTimingFields[1].maximum, 600000000);
}

TEST(EffectSheet, DirectionPageSharesTheSheetsDirections)
{
    EffectSettings sheet;
    EffectDirectionPage page(&sheet);
    ASSERT_TRUE(page.OnSetActive());
    EXPECT_EQ(sheet.inDirection, 0);
    // The page edits its own copies; the sheet receives 7 and 3 only when the page is left.
    page.m_nInDirection = EFFECT_LOWER_LEFT;
    page.m_nOutDirection = EFFECT_TOP;
    page.OnKillActive();
    EXPECT_EQ(sheet.inDirection, 7);
    EXPECT_EQ(sheet.outDirection, 3);
    EXPECT_EQ(EffectDirectionPage::InNames()[7], "Lower Left");
    EXPECT_EQ(EffectDirectionPage::OutNames()[0], "Disabled - Hide Immediately");
    CObjectEffect effect;
    // Set in the sheet and not through a page, to show that ApplyTo carries the timing along with
    // the directions. From then reads the same effect back.
    sheet.hiddenTime = 10;
    sheet.ApplyTo(effect);
    EXPECT_EQ(effect.m_nInDirection, 7);
    EXPECT_EQ(effect.m_nHiddenTime, 10);
    EXPECT_EQ(EffectSettings::From(effect).outDirection, 3);
}

TEST(EffectSheet, TestShowsThePictureThenHidesItFreesItAndEnablesTestAgain)
{
    platform::WindowHost host;
    host.Resize(300, 200);
    EffectSettings sheet;
    sheet.hiddenTime = 1000;
    sheet.displayTime = 2000;
    // With -1 here the run ends after one showing: a second hidden, two seconds visible, then the
    // picture is freed.
    sheet.resetTime = -1;
    sheet.inDirection = 0;
    sheet.outDirection = 0;
    EffectTestPage page(&sheet);
    std::vector<bool> testButton;
    page.m_onTestEnabled = [&](bool enabled) { testButton.push_back(enabled); };
    ASSERT_TRUE(page.CreatePreview(nullptr, RECT{0, 0, 300, 200}));
    host.SetRoot(page.GetPreview());
    EXPECT_EQ(page.GetPreview()->GetClassName(), "STATIC");
    ASSERT_TRUE(page.Test());
    EffectPreviewImage* image = page.GetImage();
    ASSERT_NE(image, nullptr);
    // Across, 200 of 300 leaves 50 on each side. Down, two thirds of 200 is not whole: the edges
    // at 33 and 167 give a height of 134.
    EXPECT_EQ(image->GetWindowRectInParent(), (RECT{50, 33, 250, 167})) << "the middle two thirds";
    EXPECT_FALSE(page.IsTestEnabled());
    EXPECT_EQ(testButton, std::vector<bool>{false});
    EXPECT_FALSE(image->IsWindowVisible());
    platform::MessageLoop::Current().Advance(1000);
    EXPECT_TRUE(image->IsWindowVisible()) << "shown after a second";
    host.PaintAll();
    EXPECT_NE(host.GetCanvas().GetPixel(150, 100), RGB(0, 0, 0)) << "the sample picture";
    platform::MessageLoop::Current().Advance(2000);
    EXPECT_FALSE(image->IsWindowVisible()) << "hidden two seconds later";
    // Freeing is a step of its own after the hiding, and the Test button comes back by the end of
    // this wait.
    platform::MessageLoop::Current().Advance(500);
    EXPECT_FALSE(image->HasPicture()) << "freed";
    EXPECT_TRUE(page.IsTestEnabled());
    EXPECT_EQ(testButton, (std::vector<bool>{false, true}));

    // No time passes in this second run, so it cannot have ended by itself: the idle state must
    // come from leaving the page.
    ASSERT_TRUE(page.Test());
    page.OnKillActive();
    EXPECT_TRUE(page.GetImage()->m_effect.IsIdle()) << "leaving the page stops the test";
    EXPECT_TRUE(page.IsTestEnabled());
    // The page is declared after the host and so destroyed before it; the host has to let go of
    // the preview first.
    host.SetRoot(nullptr);

    EffectTestPage orphan;
    EXPECT_FALSE(orphan.CreatePreview(nullptr, RECT{0, 0, 10, 10}));
    EXPECT_FALSE(orphan.Test());
}

// ---------------------------------------------------------------- Background

TEST(BackgroundDialog, DefaultsAreTheBlueGradientFromBottomToTop)
{
    // The default data holds direction 1, which is in range and kept. It differs from the
    // constructor's fallback of 0, which the odd data below gets.
    BackgroundDialogModel model{BackgroundDialogData{}};
    EXPECT_EQ(model.m_nType, kBackgroundGradientMode);
    EXPECT_EQ(BackgroundDialogModel::ColourNames()[static_cast<size_t>(model.m_nColour)], "Blue");
    EXPECT_EQ(BackgroundDialogModel::DirectionNames()[static_cast<size_t>(model.m_nDirection)], "Bottom to Top");
    EXPECT_EQ(model.m_crSolid, RGB(200, 200, 200));
    const auto e = model.GetEnabling();
    EXPECT_TRUE(e.colours);
    EXPECT_TRUE(e.directions);
    EXPECT_FALSE(e.select);
    EXPECT_FALSE(e.pictureGroup);
    EXPECT_TRUE(e.ok);
    EXPECT_EQ(model.Result().pictureOptions, kDefaultPictureOptions);

    BackgroundDialogData odd;
    // Colours end at 6 and directions at 3, so 9 and 7 fall back to 2 and 0.
    odd.styleIndex = 9;
    odd.secondValue = 7;
    odd.mode = 5;
    BackgroundDialogModel clamped(odd);
    EXPECT_EQ(clamped.m_nColour, 2);
    EXPECT_EQ(clamped.m_nDirection, 0);
    EXPECT_EQ(clamped.m_nType, kBackgroundGradientMode);
}

TEST(BackgroundDialog, SolidTypeTakesTheSelectedColour)
{
    BackgroundDialogModel model{BackgroundDialogData{}};
    const auto e = model.ApplyType(kBackgroundColourMode);
    EXPECT_FALSE(e.colours);
    EXPECT_FALSE(e.directions);
    EXPECT_TRUE(e.select);
    EXPECT_TRUE(model.m_bSolid);
    EXPECT_TRUE(model.ShowsSample());
    // Starts at a value other than black, so a chooser that was not called would be noticed.
    COLORREF offered = 1;
    EXPECT_FALSE(model.Select([&](COLORREF initial) {
        offered = initial;
        return std::optional<COLORREF>();
    }));
    EXPECT_EQ(offered, RGB(0, 0, 0)) << "the chooser opens on black";
    EXPECT_EQ(model.m_crSolid, RGB(200, 200, 200)) << "Select cancelled leaves the colour";
    EXPECT_TRUE(model.Select([](COLORREF) { return std::optional<COLORREF>(RGB(5, 6, 7)); }));
    EXPECT_EQ(model.Result().colour, RGB(5, 6, 7));
    EXPECT_EQ(model.Result().solid, TRUE);
    // Going back to the gradient clears the flag although a solid colour has been chosen: the flag
    // follows the type.
    model.ApplyType(kBackgroundGradientMode);
    EXPECT_FALSE(model.m_bSolid);
}

TEST(BackgroundDialog, ImageWithoutAPathKeepsOkOffUntilBrowseFindsOne)
{
    BackgroundDialogModel model{BackgroundDialogData{}};
    auto e = model.ApplyType(kBackgroundPictureMode);
    EXPECT_TRUE(e.pictureGroup);
    EXPECT_FALSE(e.pathField) << "the path cannot be typed";
    EXPECT_FALSE(e.select);
    EXPECT_FALSE(e.ok);
    PictureOptions given{};
    PictureChooser previous = SetPictureChooser([&](PictureChoice& choice, platform::Window*) {
        given = choice.options;
        return false;
    });
    EXPECT_FALSE(model.Browse(nullptr));
    EXPECT_EQ(given, kDefaultPictureOptions) << "the options start as the dialog's";
    EXPECT_FALSE(model.GetEnabling().ok);
    // The returned chooser is dropped here, since the one to restore is already held in previous.
    SetPictureChooser([](PictureChoice& choice, platform::Window*) {
        choice.path = "/pictures/sky.png";
        choice.options = PictureOptions{1, 0, 0, 1, 0, 0, 0, 0};
        return true;
    });
    EXPECT_TRUE(model.Browse(nullptr));
    // Read from the model again, because Browse updates the stored enabling and not the copy in e.
    EXPECT_TRUE(model.GetEnabling().ok);
    const BackgroundDialogData result = model.Result();
    EXPECT_EQ(result.pictureFile, "/pictures/sky.png");
    EXPECT_EQ(result.pictureOptions, (PictureOptions{1, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(result.mode, kBackgroundPictureMode);
    model.Delete();
    EXPECT_TRUE(model.Result().deleteRequested);
    SetPictureChooser(std::move(previous));
}
