/*
 * Drives an object's cycle of waiting hidden, flying in, staying, flying out and resetting through
 * a window on a 400 x 300 page, and checks where the object stands and whether it is visible at
 * chosen moments. EffectOwner passes its window timers to the effect, and the fixture moves the
 * message loop on by milliseconds. A fixture test therefore sets the effect's fields, calls Start
 * and then alternates Advance with checks. The tests without the fixture cover the chunk storage,
 * the written script and the factory that gives page objects their effect.
 */
#include "objects/image/ObjectEffect.h"

#include <gtest/gtest.h>

#include <climits>

#include "course/PageObjectWindow.h"
#include "course/PageTestSupport.h"
#include "platform/File.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/WindowHost.h"
#include "storage/DataChunk.h"
#include "storage/TextLine.h"

using namespace corvanta::testing;

namespace {

// An object window that hands its timers to its effect, as image and host windows do.
class EffectOwner : public platform::Window {
public:
    CObjectEffect effect;

protected:
    void OnTimer(UINT_PTR id) override { effect.OnTimer(static_cast<UINT>(id)); }
};

// A 400 x 300 page with one object.
class EffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_host.Resize(400, 300);
        m_page.Create(nullptr, RECT{0, 0, 400, 300}, WS_VISIBLE);
        m_host.SetRoot(&m_page);
    }
    // Takes the page off the host before the members are destroyed: m_page goes before m_host,
    // which would otherwise still point to it.
    void TearDown() override { m_host.SetRoot(nullptr); }

    // Creates the object at its home, hidden unless the effect shows it at once, and starts it.
    void Start(const RECT& home)
    {
        // The owner comes first: without one IsShownAtStart answers yes even when a hidden time is
        // set, and the object would be shown too early.
        m_object.effect.SetOwner(&m_object);
        m_object.Create(&m_page, home, WS_CHILD);
        if (m_object.effect.IsShownAtStart())
            m_object.ShowWindow(SW_SHOW);
        m_object.effect.Start();
    }
    void Advance(int64_t ms) { platform::MessageLoop::Current().Advance(ms); }
    RECT Place() const { return m_object.GetWindowRectInParent(); }
    bool Shown() const { return m_object.IsWindowVisible() != FALSE; }
    CObjectEffect& Effect() { return m_object.effect; }

    platform::WindowHost m_host;
    platform::Window m_page;
    EffectOwner m_object;
};

} // namespace

TEST_F(EffectTest, DefaultsShowTheObjectAtOnceWithoutTimers)
{
    Start(RECT{100, 50, 200, 90});
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(Effect().IsIdle());
    Advance(5000);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Place(), (RECT{100, 50, 200, 90}));
}

TEST_F(EffectTest, HiddenTimeShowsTheObjectLaterAndItStays)
{
    Effect().m_nHiddenTime = 2000;
    EXPECT_TRUE(Effect().IsShownAtStart()) << "without an owner";
    Effect().SetOwner(&m_object);
    EXPECT_FALSE(Effect().IsShownAtStart()) << "an owner asks before it shows itself";
    Start(RECT{100, 50, 200, 90});
    EXPECT_FALSE(Shown());
    // This stops one 10 ms step before the hidden time of 2000 ends, which pins the moment of
    // showing to the last step.
    Advance(1990);
    EXPECT_FALSE(Shown());
    Advance(10);
    EXPECT_TRUE(Shown());
    Advance(10000);
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(Effect().IsIdle());
}

TEST_F(EffectTest, DisplayTimeOfZeroMeansAlways)
{
    Effect().m_nDisplayTime = 0;
    Effect().m_nResetTime = 100;
    Start(RECT{100, 50, 200, 90});
    // Start turns the zero into -1, the value for no limit, so the display never ends and the
    // reset time of 100 ms has nothing to follow.
    EXPECT_EQ(Effect().m_nDisplayTime, -1);
    Advance(10000);
    EXPECT_TRUE(Shown());
}

TEST_F(EffectTest, EntranceFromTheLeftEdgeMovesByTheFlyPixelsAndEndsExactlyHome)
{
    Effect().m_nInDirection = EFFECT_LEFT;
    Start(RECT{0, 50, 120, 90});
    Advance(10); // the entrance starts at the first tick
    EXPECT_EQ(Place().left, -120) << "just outside the left edge";
    EXPECT_TRUE(Shown());
    // A move is 50 pixels every 20 ms by default: -120, -70, -20, and then 20 in place of 50 to
    // end at 0.
    Advance(20);
    EXPECT_EQ(Place().left, -70);
    Advance(20);
    EXPECT_EQ(Place().left, -20);
    Advance(20);
    EXPECT_EQ(Place(), (RECT{0, 50, 120, 90})) << "the last move covers the rest";
    EXPECT_TRUE(Effect().IsIdle());
    Advance(200);
    EXPECT_EQ(Place().left, 0);
}

// Seven pixels a move: the last move of each axis covers its rest.
TEST_F(EffectTest, DiagonalEntranceEndsExactlyHome)
{
    for (int direction : {EFFECT_UPPER_LEFT, EFFECT_LOWER_RIGHT, EFFECT_LOWER_LEFT, EFFECT_UPPER_RIGHT}) {
        // The framework has already run SetUp once. Each round runs it again and undoes it at its
        // end, so the four directions share one test but not a window or an effect.
        SetUp();
        Effect() = CObjectEffect();
        Effect().m_nInDirection = direction;
        Effect().m_nFlyPixels = 7;
        Start(RECT{230, 40, 290, 70});
        Advance(10);
        const RECT start = Place();
        EXPECT_TRUE(start.right <= 0 || start.bottom <= 0 || start.left >= 400 || start.top >= 300)
            << "direction " << direction << " starts outside";
        // At 20 ms a move this is time for 250 moves of 7 pixels, 1750 in all, far more than the
        // way across the page.
        Advance(5000);
        EXPECT_EQ(Place(), (RECT{230, 40, 290, 70})) << "direction " << direction;
        EXPECT_TRUE(Effect().IsIdle());
        m_object.DestroyWindow();
        TearDown();
    }
}

TEST_F(EffectTest, ExitToTheRightParksTheObjectHomeAndTheCycleStartsAgain)
{
    Effect().m_nDisplayTime = 3000;
    Effect().m_nOutDirection = EFFECT_RIGHT;
    Effect().m_nResetTime = 1000;
    Start(RECT{100, 50, 200, 90});
    EXPECT_TRUE(Shown());
    Advance(3000);
    Advance(20);
    EXPECT_EQ(Place().left, 150) << "flying out to the right";
    // Six moves of 50 bring the left edge from 100 to the page's edge at 400 after 120 ms, and the
    // tick at 140 ms ends the flight. The reset time counts from that tick, so the object is still
    // hidden 999 ms later.
    Advance(120);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Place(), (RECT{100, 50, 200, 90})) << "parked home";
    Advance(999);
    EXPECT_FALSE(Shown());
    Advance(1);
    EXPECT_TRUE(Shown()) << "the cycle starts again";
    Advance(3000);
    Advance(20);
    EXPECT_EQ(Place().left, 150) << "and flies out again";
}

TEST_F(EffectTest, NegativeDistanceDoesNotMoveAndTheMoveTimerKeepsRunning)
{
    Effect().m_nInDirection = EFFECT_LEFT;
    // The entrance would begin at left -120, one object width outside the page, while home is at
    // -150, so the distance to fly is -30.
    Start(RECT{-150, 50, -30, 90}); // beyond the start side: its right edge is left of the page
    Advance(10);
    const RECT start = Place();
    Advance(500);
    EXPECT_EQ(Place(), start);
    EXPECT_FALSE(Effect().IsIdle());
    Effect().KillTimers();
    EXPECT_TRUE(Effect().IsIdle());
}

TEST_F(EffectTest, FullCycleWithEntranceAndExit)
{
    Effect().m_nHiddenTime = 500;
    Effect().m_nDisplayTime = 1000;
    Effect().m_nResetTime = 200;
    Effect().m_nInDirection = EFFECT_TOP;
    Effect().m_nOutDirection = EFFECT_BOTTOM;
    Effect().m_nFlyPixels = 100;
    Start(RECT{100, 50, 200, 90});
    EXPECT_FALSE(Shown());
    Advance(500);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Place().top, -40) << "just above the page";
    Advance(20);
    EXPECT_EQ(Place().top, 50) << "home: 90 to fly, one move";
    Advance(1000);
    // The way out takes whole moves, 50, 150, 250, 350, and is not cut short at the page's lower
    // edge of 300.
    Advance(60);
    EXPECT_EQ(Place().top, 350);
    // One more tick after the object has left the page ends the exit. Because an entrance is set,
    // the object waits at that entrance's start and not at home, as it does with an exit alone.
    Advance(20);
    EXPECT_EQ(Place().top, -40) << "out of sight below: waiting above for the next entrance";
    // The reset time leads back to the hidden time, during which the object stands at home unseen;
    // the next entrance puts it above the page again.
    Advance(200);
    EXPECT_FALSE(Shown()) << "the hidden time again";
    EXPECT_EQ(Place().top, 50);
    Advance(500);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Place().top, -40);
    Advance(20);
    EXPECT_EQ(Place().top, 50);
}

TEST_F(EffectTest, TimerPeriodsFromCourseFilesRunAtOneMillisecondAtLeast)
{
    Effect().m_nInDirection = EFFECT_RIGHT;
    Effect().m_nSlideTime = -5;
    // From the right edge at 400 to home at 100 are 300 pixels, so one move of 400 covers them and
    // a single tick is enough.
    Effect().m_nFlyPixels = 400;
    Start(RECT{100, 50, 200, 90});
    Advance(100);
    EXPECT_EQ(Place().left, 100);
    EXPECT_TRUE(Effect().IsIdle());
}

TEST(ObjectEffect, ChunkKeepsSevenVariables)
{
    CObjectEffect effect;
    CDataChunk empty;
    // 0 reads and 1 writes. An empty chunk holds none of the keys, so the defaults must survive
    // the read.
    effect.ExchangeChunk(0, &empty);
    EXPECT_EQ(effect.m_nHiddenTime, -1);
    EXPECT_EQ(effect.m_nFlyPixels, 50);
    EXPECT_EQ(effect.m_nSlideTime, 20);
    effect.ExchangeChunk(1, nullptr);

    effect.m_nHiddenTime = 1;
    effect.m_nDisplayTime = 2;
    effect.m_nResetTime = 3;
    effect.m_nInDirection = 4;
    effect.m_nOutDirection = 5;
    effect.m_nFlyPixels = 6;
    effect.m_nSlideTime = 7;
    CDataChunk chunk;
    effect.ExchangeChunk(1, &chunk);
    // The values 1 to 7 all differ, so a swapped pair of keys shows up: 205005 must hold 5, the
    // out direction.
    for (int key = 205001; key <= 205007; ++key) {
        int value = 0;
        EXPECT_TRUE(chunk.GetInt(key, value));
        EXPECT_EQ(value, key - 205000);
    }
    CObjectEffect read;
    // This read goes through the base interface, whose arguments come in the other order: the
    // chunk first, then the 0 for reading.
    static_cast<PageObjectEffect&>(read).ExchangeChunk(chunk, 0);
    EXPECT_EQ(read.m_nOutDirection, 5);
    EXPECT_EQ(read.m_nSlideTime, 7);
}

TEST(ObjectEffect, WithoutAnOwnerNothingHappens)
{
    CObjectEffect effect;
    effect.m_nHiddenTime = 1000;
    EXPECT_TRUE(effect.IsShownAtStart());
    effect.SetOwner(nullptr);
    // Without an owner there is no window to carry timers, so neither Start nor a stray timer
    // message may make the effect busy.
    effect.Start();
    effect.OnTimer(kEffectPhaseTimer);
    EXPECT_TRUE(effect.IsIdle());
}

TEST(ObjectEffect, StartCallIsWrittenOnlyWhenThereIsSomethingToDo)
{
    struct Case {
        int hidden, display, reset, in;
        BOOL force;
        bool written;
    };
    // A time of -1 and a direction of 0 ask for nothing. A reset time of 0 already counts as
    // something to do, and force writes the call even for the defaults.
    const Case cases[] = {
        {-1, -1, -1, 0, FALSE, false}, {-1, -1, -1, 0, TRUE, true}, {-1, -1, -1, 3, FALSE, true},
        {500, -1, -1, 0, FALSE, true}, {-1, 2000, -1, 0, FALSE, true}, {-1, -1, 0, 0, FALSE, true},
    };
    for (const Case& c : cases) {
        CObjectEffect effect;
        effect.m_nHiddenTime = c.hidden;
        effect.m_nDisplayTime = c.display;
        effect.m_nResetTime = c.reset;
        effect.m_nInDirection = c.in;
        CMemFile file;
        CTextLine line;
        effect.WriteStartCall(line, &file, "startImage3", c.force);
        const std::string text(file.Bytes().begin(), file.Bytes().end());
        EXPECT_EQ(text.find("startImage3();") != std::string::npos, c.written) << text;
    }
    CMemFile file;
    CTextLine line;
    CObjectEffect::WriteAnimationScript(line, &file);
    const std::string script(file.Bytes().begin(), file.Bytes().end());
    for (const char* part : {"function animatedObject(elementName, speed, steps, endRoutines, route, outroute, flyoutdelay)",
                             "function setRouteObject(route)", "function moveToObject(left, top)",
                             "function animate()", "function initAnimation()", "animatedObjects = new Object();"})
        EXPECT_NE(script.find(part), std::string::npos) << part;
}

TEST(ObjectEffect, PageObjectHostsTakeTheEffectFromTheFactory)
{
    platform::ScopedMessageRecorder messages;
    RegisterObjectEffects();
    TestKinds kinds({}, {PAGE_OBJECT_MATCHING});
    TestPageView view;
    platform::WindowHost host;
    host.Resize(640, 480);
    host.SetRoot(&view.m_window);
    {
        CPageObjectWindow object;
        object.m_nType = PAGE_OBJECT_MATCHING;
        object.m_pView = &view;
        ASSERT_TRUE(object.Create(WS_CHILD, RECT{0, 0, 195, 120}, &view.m_window, 6000));
        object.SetObjectChunk(MakeChunk("MATCH", {{0, 15}, {1, 25}, {2, 300}, {3, 200}, {205001, 1500}}));
        object.UpdateDataChunk(0);
        object.ShowWindow(SW_SHOW);
        EXPECT_FALSE(object.IsWindowVisible()) << "the effect holds it back";
        platform::MessageLoop::Current().Advance(1500);
        EXPECT_TRUE(object.IsWindowVisible());
        object.UpdateDataChunk(1);
        int hidden = 0;
        EXPECT_TRUE(object.GetDataChunk()->GetInt(205001, hidden));
        EXPECT_EQ(hidden, 1500);
    }
    host.SetRoot(nullptr);
    // The factory is shared by the whole test program, so it is taken back for the tests that
    // follow.
    SetPageObjectEffectFactory(nullptr);
}

TEST_F(EffectTest, StoredMovesOfNoOrOfAnyLengthStillEndTheirFlights)
{
    // Fly pixels outside the sheet's range, as a damaged course stores them: the object still
    // flies in to its place, stays, flies out and ends, and no move carries it off the integers.
    for (const int fly : {0, -50, INT_MIN, INT_MAX}) {
        EffectOwner object;
        object.effect.m_nFlyPixels = fly;
        object.effect.m_nSlideTime = 1;
        object.effect.m_nInDirection = 1;
        object.effect.m_nOutDirection = 2;
        object.effect.m_nDisplayTime = 100;
        object.effect.SetOwner(&object);
        object.Create(&m_page, RECT{100, 50, 200, 90}, WS_CHILD);
        object.effect.Start();
        bool home = false;
        // Timers tick at most every 10 ms: a step of a pixel flies in and out within seconds.
        for (int ms = 0; ms < 10000 && !object.effect.IsIdle(); ms += 10) {
            // The limit of 10000 ms makes an effect that never ends fail the checks below instead
            // of hanging the test. One pixel per 10 ms covers the way in, from -100 to 100, in 2
            // seconds.
            Advance(10);
            home = home || (object.GetWindowRectInParent() == RECT{100, 50, 200, 90} && object.IsWindowVisible());
        }
        EXPECT_TRUE(home) << fly;
        EXPECT_TRUE(object.effect.IsIdle()) << fly;
        // Flown out, and parked at the start of its next entrance.
        EXPECT_EQ(object.GetWindowRectInParent(), (RECT{-100, 50, 0, 90})) << fly;
        object.DestroyWindow();
    }
}
