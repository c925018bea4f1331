/*
 * Checks transitions by running them on test stages and looking at the pixels. A stage's Run
 * starts a transition, Advance moves the clock by milliseconds so that timer ticks fall due, and
 * Running, Complete and CountNew tell how far the picture has come. Stages share one clock, so
 * advancing one also moves the runs on the others. Many tests stop at 352 ms, which is 22 ticks of
 * 16 ms and about half of the default 0.7 seconds.
 */
#include "objects/image/Transition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "objects/image/TransitionTestSupport.h"
#include "storage/DataChunk.h"

using namespace corvanta::testing;

namespace {

// Sets only effect and direction; the rest keeps its defaults, among them a 0.7 second delay and a
// count of one animated run.
CTransition Effect(int effect, int direction = 0)
{
    CTransition t;
    t.m_nEffect = effect;
    t.m_nDirection = direction;
    return t;
}

} // namespace

// Even a run without an effect uses up the count, which goes from 1 to 0 and must not fall below
// it on the second run.
TEST(Transition, DefaultsCopyPlainlyAndUseUpTheirOneRun)
{
    TransitionStage stage(40, 30);
    CTransition t;
    EXPECT_EQ(t.m_nEffect, 0);
    EXPECT_EQ(t.m_dDelay, 0.7);
    EXPECT_EQ(t.GetEnabled(), 1);
    EXPECT_EQ(stage.Run(t), 1);
    EXPECT_TRUE(stage.Complete()) << "no effect: the picture is there at once";
    EXPECT_FALSE(stage.Running());
    EXPECT_EQ(t.GetEnabled(), 0);
    stage.Run(t);
    EXPECT_EQ(t.GetEnabled(), 0) << "the count stops at 0";
}

TEST(Transition, RandomNeverPicksNoEffectAndKeepsTheStoredChoice)
{
    TransitionStage stage(60, 40);
    CTransition t = Effect(3, 5);
    t.m_bRandom = 1;
    // Repeated because one lucky draw proves little: if effect 0 were one of 28 equally likely
    // picks, 40 draws would still miss it about 23 times in 100.
    for (int run = 0; run < 40; ++run) {
        // Each run uses up the count, so without this the second pass would copy plainly and fail
        // the check for a running animation.
        t.SetEnabled(1);
        stage.Run(t);
        EXPECT_TRUE(stage.Running()) << "run " << run << " animated nothing";
        EXPECT_EQ(t.m_nEffect, 3);
        EXPECT_EQ(t.m_nDirection, 5);
        stage.Advance(1000);
    }
}

TEST(Transition, ViewEffectsOffCopiesAtOnceButAForcedRunAnimates)
{
    TransitionStage stage(40, 30);
    g_DebugViewEffects = 0;
    CTransition t = Effect(2);
    stage.Run(t);
    EXPECT_TRUE(stage.Complete());
    EXPECT_FALSE(stage.Running());
    EXPECT_EQ(t.GetEnabled(), 0);

    TransitionStage again(40, 30);
    g_DebugViewEffects = 0;
    stage.Advance(1);
    // The first run has left the count at 0 and the setting is off, so either alone would prevent
    // an animation; the second argument overrides both.
    again.Run(t, 1);
    EXPECT_TRUE(again.Running()) << "a forced run ignores the count and the setting";
    EXPECT_FALSE(again.Complete());
    again.Advance(1000);
    EXPECT_TRUE(again.Complete());
}

TEST(Transition, SecondPaintCopiesPlainlyAndACountOfTwoAnimatesTwice)
{
    TransitionStage stage(40, 30);
    CTransition once = Effect(4);
    stage.Run(once);
    EXPECT_TRUE(stage.Running());
    stage.Advance(1000);
    // Puts the window's own old picture back. Otherwise Complete below would pass on the pixels
    // left by the first run, even if the second drew nothing.
    stage.m_host.PaintAll();
    stage.Run(once);
    EXPECT_FALSE(stage.Running()) << "the second paint copies plainly";
    EXPECT_TRUE(stage.Complete());

    CTransition twice = Effect(4);
    twice.SetEnabled(2);
    for (int i = 0; i < 2; ++i) {
        stage.m_host.PaintAll();
        stage.Run(twice);
        EXPECT_TRUE(stage.Running()) << "paint " << i;
        stage.Advance(1000);
    }
    stage.m_host.PaintAll();
    stage.Run(twice);
    EXPECT_FALSE(stage.Running());
}

TEST(Transition, EffectTwentySevenRunsAsTheFade)
{
    EXPECT_EQ(CTransition::GetTraceTexts(27, 0), CTransition::GetTraceTexts(6, 3));
    EXPECT_EQ(CTransition::GetTraceTexts(27, 0), std::vector<std::string>{"CrossFadeBlt"});
    // The same plan: the same share of the picture at the same time.
    TransitionStage fade(64, 32), blend(64, 32);
    CTransition six = Effect(6), twentySeven = Effect(27);
    fade.Run(six);
    blend.Run(twentySeven);
    // Both stages are compared at the same moment in mid-run. Only the number of new pixels is
    // compared, not their places, because the dissolve is random.
    fade.Advance(352);
    EXPECT_EQ(fade.CountNew(), blend.CountNew());
    EXPECT_GT(fade.CountNew(), 0);
    EXPECT_LT(fade.CountNew(), fade.Area());
}

TEST(Transition, TraceTextsNameTheEffect)
{
    EXPECT_EQ(CTransition::GetTraceTexts(0, 0), std::vector<std::string>{"No Effect"});
    EXPECT_EQ(CTransition::GetTraceTexts(1, 7), std::vector<std::string>{"SlideBlt 7"});
    EXPECT_EQ(CTransition::GetTraceTexts(2, 3), std::vector<std::string>{"WipeBlt 3"});
    EXPECT_EQ(CTransition::GetTraceTexts(16, 0), std::vector<std::string>{"Page Peel 2"});
    // A number past the last effect gives two texts, the unknown number first and then the one for
    // no effect. Only slide and wipe put the direction into their text.
    EXPECT_EQ(CTransition::GetTraceTexts(28, 0), (std::vector<std::string>{"Transition #28", "No Effect"}));
    EXPECT_EQ(CTransition::GetEffectName(0), "No Transition");
    EXPECT_EQ(CTransition::GetEffectName(27), "Blend Transition");
    EXPECT_EQ(CTransition::GetEffectName(40), "No Transition");
    EXPECT_EQ(CTransition::GetEffectName(-3), "No Transition");
    // The count is the highest effect number, not the number of names, since 0 has a name as well.
    // Loops over the effects therefore include it.
    EXPECT_EQ(CTransition::GetEffectCount(), 27);
    EXPECT_EQ(CTransition::GetDirectionName(5), "Lower Right");
}

TEST(Transition, UnknownEffectNumbersCopyPlainly)
{
    // Covers the first number past the last effect, one far beyond it and a negative one.
    for (int effect : {28, 1000, -1}) {
        TransitionStage stage(20, 20);
        CTransition t = Effect(effect);
        EXPECT_EQ(stage.Run(t), 1);
        EXPECT_TRUE(stage.Complete()) << effect;
        EXPECT_FALSE(stage.Running());
    }
}

TEST(Transition, DirectionsMatterOnlyToSlideAndWipe)
{
    for (int effect = 1; effect <= 27; ++effect) {
        if (effect == 6 || effect == 27)
            continue; // a random dissolve
        TransitionStage one(48, 36), other(48, 36);
        CTransition a = Effect(effect, 0), b = Effect(effect, 4);
        one.Run(a);
        other.Run(b);
        // Ten ticks into a 700 ms run, so the pictures are still partial. After the end they would
        // be equal whatever the direction.
        one.Advance(160);
        bool same = true;
        for (int y = 0; y < 36 && same; ++y)
            for (int x = 0; x < 48 && same; ++x)
                same = one.At(x, y) == other.At(x, y);
        // Equality is expected from effect 3 upwards, and a difference is required for 1 and 2; a
        // slide or wipe that ignored its direction would fail too.
        EXPECT_EQ(same, effect > 2) << "effect " << effect;
    }
}

TEST(Transition, EveryEffectEndsCompleteWithinOneTickOfItsDuration)
{
    for (int effect = 1; effect <= 27; ++effect) {
        for (double seconds : {0.7, 0.25}) {
            // The rectangle starts at (5, 3) rather than at the origin, so drawing with a missing
            // offset would touch pixel (2, 1), which must keep the old picture.
            TransitionStage stage(97, 61, RECT{5, 3, 97, 61});
            CTransition t = Effect(effect, effect % 8);
            t.m_dDelay = seconds;
            stage.Run(t);
            // Allows one tick more than the duration: 716 ms for 0.7 seconds and 266 ms for 0.25.
            // The last tick seldom falls exactly on the end, for instance at 704 ms for 700.
            stage.Advance(static_cast<int64_t>(seconds * 1000) + kTransitionTickMs);
            EXPECT_FALSE(stage.Running()) << "effect " << effect << " over " << seconds;
            EXPECT_TRUE(stage.Complete()) << "effect " << effect << " over " << seconds;
            EXPECT_EQ(stage.At(2, 1), kOldPicture) << "effect " << effect << " drew outside";
        }
    }
}

TEST(Transition, EmptyRectangleDrawsNothing)
{
    // Left equals right, so the width is 0 although the height is 10. Pixel (5, 6) lies on that
    // edge, where a stray column would show.
    TransitionStage stage(20, 20, RECT{5, 5, 5, 15});
    for (int effect : {0, 1, 6, 10, 17}) {
        CTransition t = Effect(effect);
        EXPECT_EQ(stage.Run(t, 1), 1);
        EXPECT_FALSE(stage.Running());
        EXPECT_EQ(stage.At(5, 6), kOldPicture);
    }
}

TEST(Transition, DurationsFromCourseFilesAreKeptInBounds)
{
    CTransition t;
    struct Case {
        double stored;
        double run;
    };
    // Negative, NaN and infinite values fall back to 0.7, and 1000 is cut to 60. Zero is valid and
    // stays, which the second half of the test depends on.
    const Case cases[] = {{0.7, 0.7}, {2.5, 2.5}, {-1.0, 0.7}, {std::nan(""), 0.7},
                          {std::numeric_limits<double>::infinity(), 0.7}, {1000.0, 60.0}, {0.0, 0.0}};
    for (const Case& c : cases) {
        t.m_dDelay = c.stored;
        EXPECT_EQ(t.GetRunSeconds(), c.run) << c.stored;
    }
    // A zero duration brings the picture at once.
    TransitionStage stage(30, 30);
    t = Effect(8);
    t.m_dDelay = 0.0;
    stage.Run(t);
    EXPECT_TRUE(stage.Complete());
    EXPECT_FALSE(stage.Running());
}

TEST(Transition, RepaintDuringARunShowsTheFrameReached)
{
    TransitionStage stage(40, 20);
    CTransition t = Effect(2, 0); // wipe from the left
    stage.Run(t);
    stage.Advance(352);
    const int shown = stage.CountNew();
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, stage.Area());
    stage.m_window.Invalidate();
    // The window paints its old picture first and the run's overlay then puts the frame over it,
    // so the count of new pixels must not change.
    stage.m_host.PaintInvalid();
    EXPECT_EQ(stage.CountNew(), shown) << "the window's own paint is covered by the frame";
    stage.Advance(1000);
    // The count drops to 0 only if the overlay was removed with the end of the run; one left
    // behind would still cover the window's painting.
    stage.m_host.PaintAll();
    EXPECT_EQ(stage.CountNew(), 0) << "after the run the window paints what it paints";
}

TEST(Transition, NewRunOrTheRecordsEndFinishesTheRunBefore)
{
    TransitionStage stage(40, 20);
    {
        CTransition t = Effect(2, 0);
        stage.Run(t);
        EXPECT_TRUE(stage.Running());
        CTransition plain;
        // With a count of 0 this transition copies without animating, yet it must still end the
        // run that is going on.
        plain.SetEnabled(0);
        // Paints over what the wipe has drawn so far, so a complete picture afterwards cannot be
        // left over from before the second Run.
        stage.m_host.GetCanvas().FillSolidRect(RECT{0, 0, 40, 20}, RGB(9, 9, 9));
        stage.Run(plain);
        EXPECT_FALSE(stage.Running());
        EXPECT_TRUE(stage.Complete());
    }
    stage.m_host.PaintAll();
    {
        // Here no other transition follows; the end of the scope destroys the record, and that
        // alone has to finish its run.
        CTransition t = Effect(3);
        stage.Run(t);
        EXPECT_TRUE(stage.Running());
    }
    EXPECT_FALSE(stage.Running()) << "the record went: its run ended";
    EXPECT_TRUE(stage.Complete());
}

TEST(Transition, DestroyedWindowDropsItsRun)
{
    TransitionStage stage(40, 20);
    CTransition t = Effect(13);
    stage.Run(t);
    EXPECT_TRUE(stage.Running());
    stage.m_window.DestroyWindow();
    // Goes past the run's 700 ms with the window gone. There is no picture left to check, only
    // that the ticks do no harm and no run remains.
    stage.Advance(1000);
    EXPECT_FALSE(stage.Running());
}

TEST(Transition, SeveralWindowsRunAtOnce)
{
    TransitionStage left(30, 30), right(30, 30);
    CTransition a = Effect(2, 0), b = Effect(2, 4);
    left.Run(a);
    right.Run(b);
    // Moves the shared clock for both stages. Direction 0 wipes from the left and 4 from the
    // right, so at about half time columns 1 and 28 of 30 show opposite states.
    left.Advance(352);
    EXPECT_TRUE(left.IsNew(1, 15));
    EXPECT_FALSE(left.IsNew(28, 15));
    EXPECT_TRUE(right.IsNew(28, 15));
    EXPECT_FALSE(right.IsNew(1, 15));
    left.Advance(1000);
    EXPECT_TRUE(left.Complete());
    EXPECT_TRUE(right.Complete());
}

TEST(Transition, ChunkKeepsFourVariablesAndMissingOnesLeaveDefaults)
{
    CDataChunk empty;
    CTransition t;
    // A first argument of 0 reads from the chunk and 1 writes to it. Reading an empty chunk, or
    // passing null, has to leave the fields as they were.
    t.ExchangeChunk(0, &empty);
    EXPECT_EQ(t.m_nEffect, 0);
    EXPECT_EQ(t.m_dDelay, 0.7);
    t.ExchangeChunk(0, nullptr);

    CTransition stored = Effect(14, 6);
    stored.m_bRandom = 1;
    stored.m_dDelay = 1.25;
    // Deliberately not the default, so the 1 expected after reading shows that the count did not
    // travel through the chunk.
    stored.SetEnabled(3);
    CDataChunk chunk;
    stored.ExchangeChunk(1, &chunk);
    int value = 0;
    double delay = 0;
    EXPECT_TRUE(chunk.GetInt(200001, value));
    EXPECT_EQ(value, 14);
    EXPECT_TRUE(chunk.GetInt(200002, value));
    EXPECT_EQ(value, 6);
    EXPECT_TRUE(chunk.GetInt(200004, value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(chunk.GetDouble(200003, delay));
    EXPECT_EQ(delay, 1.25);
    CTransition read;
    read.ExchangeChunk(0, &chunk);
    EXPECT_EQ(read.m_nEffect, 14);
    EXPECT_EQ(read.m_nDirection, 6);
    EXPECT_EQ(read.m_bRandom, 1);
    EXPECT_EQ(read.m_dDelay, 1.25);
    EXPECT_EQ(read.GetEnabled(), 1) << "the count is never stored";
}

TEST(Transition, RevealTransTable)
{
    struct Case {
        int random, effect, direction;
        const char* text;
    };
    // The random flag wins over the effect, as the first row has effect 0 and still gives a text.
    // Slide and wipe need a direction from 0 to 7 and give an empty text for -1 or 8. Several
    // effects share a number: 15 and 16 both give 18.
    const Case cases[] = {
        {1, 0, 0, "revealTrans(transition=(Math.round(Math.random()*100) % 18), duration=0.700000)"},
        {0, 1, 0, "revealTrans(transition=6,duration=0.700000)"},
        {0, 1, 2, "revealTrans(transition=5,duration=0.700000)"},
        {0, 1, 4, "revealTrans(transition=7,duration=0.700000)"},
        {0, 1, 6, "revealTrans(transition=4,duration=0.700000)"},
        {0, 1, 7, "revealTrans(transition=6,duration=0.700000)"},
        {0, 2, 1, "revealTrans(transition=19,duration=0.700000)"},
        {0, 2, 3, "revealTrans(transition=17,duration=0.700000)"},
        {0, 2, 5, "revealTrans(transition=18,duration=0.700000)"},
        {0, 2, 7, "revealTrans(transition=20,duration=0.700000)"},
        {0, 2, 8, ""},
        {0, 1, -1, ""},
        {0, 3, 0, "revealTrans(transition=9,duration=0.700000)"},
        {0, 5, 0, "revealTrans(transition=19,duration=0.700000)"},
        {0, 9, 0, "revealTrans(transition=0,duration=0.700000)"},
        {0, 15, 0, "revealTrans(transition=18,duration=0.700000)"},
        {0, 16, 0, "revealTrans(transition=18,duration=0.700000)"},
        {0, 24, 0, "revealTrans(transition=16,duration=0.700000)"},
        {0, 26, 0, "revealTrans(transition=11,duration=0.700000)"},
        {0, 27, 0, "blendTrans(duration=0.700000)"},
        {0, 0, 0, ""},
        {0, 28, 0, ""},
    };
    for (const Case& c : cases) {
        CTransition t = Effect(c.effect, c.direction);
        t.m_bRandom = c.random;
        // Filled beforehand so that the rows expecting an empty text prove that the old content is
        // cleared, not merely left alone.
        std::string text = "stale";
        t.WriteRevealTrans(text);
        EXPECT_EQ(text, c.text) << c.effect << "/" << c.direction;
    }
}

TEST(Transition, EditGoesThroughTheInstalledEditor)
{
    CTransition t = Effect(5, 2);
    EXPECT_FALSE(t.Edit()) << "without an editor the dialog is cancelled";
    // The editor is shared state outside the transition, so the previous one is kept here and put
    // back at the end for the tests that follow.
    TransitionEditor previous = SetTransitionEditor([](TransitionChoice& choice, platform::Window*) {
        EXPECT_EQ(choice.effect, 5);
        EXPECT_EQ(choice.direction, 2);
        // The fields are in the order random, effect, direction, as the checks below show.
        choice = TransitionChoice{1, 9, 4};
        return TRUE;
    });
    t.m_dDelay = 2.0;
    EXPECT_TRUE(t.Edit());
    EXPECT_EQ(t.m_bRandom, 1);
    EXPECT_EQ(t.m_nEffect, 9);
    EXPECT_EQ(t.m_nDirection, 4);
    EXPECT_EQ(t.m_dDelay, 2.0) << "the delay is not edited";
    SetTransitionEditor([](TransitionChoice& choice, platform::Window*) {
        // Changes the choice and then cancels; the effect must stay 9, so Edit may take over the
        // values only when the editor returns TRUE.
        choice.effect = 1;
        return FALSE;
    });
    EXPECT_FALSE(t.Edit());
    EXPECT_EQ(t.m_nEffect, 9) << "Cancel changes nothing";
    SetTransitionEditor(std::move(previous));
}
