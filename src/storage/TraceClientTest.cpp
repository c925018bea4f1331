/*
 * Checks the trace client end to end: a CTraceClient sends lines over a socket and a receiver
 * bound in the same process reads them back. The socket path follows XDG_RUNTIME_DIR, so the
 * fixture points that variable at a fresh folder before a test binds its monitor, and puts the old
 * value back afterwards. Most tests start the monitor first, trace through a client of their own
 * and compare what arrives, closing NUL included. The rest cover a missing or stalled monitor, the
 * set of enabled levels, the message names and the lines that a growing data chunk traces through
 * the global g_trace.
 */
#include "storage/TraceClient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/TraceSocket.h"
#include "storage/DataChunk.h"

namespace {

// Gives the test a runtime folder of its own, so that its monitor socket meets no other.
class TraceClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/corvanta-trace-XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        m_folder = pattern;
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        m_hadOld = old != nullptr;
        // The old value is copied before setenv runs, because setenv may invalidate the pointer
        // that getenv returned. m_hadOld keeps an unset variable apart from one set to an empty
        // text, so that TearDown can restore either state.
        if (old)
            m_old = old;
        setenv("XDG_RUNTIME_DIR", m_folder.c_str(), 1);
        // Other tests of this program may have traced with no monitor listening.
        g_trace.ResetConnection();
    }
    void TearDown() override
    {
        // The monitor is closed while its folder still exists; the folder is removed last.
        m_monitor.Close();
        if (m_hadOld)
            setenv("XDG_RUNTIME_DIR", m_old.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        std::filesystem::remove_all(m_folder);
    }
    // The path is worked out at the time of the call, so this must run after SetUp has moved
    // XDG_RUNTIME_DIR. A test that wants no listener at first simply calls it later.
    void StartMonitor() { ASSERT_TRUE(m_monitor.Bind(platform::TraceMonitorSocketPath())); }
    std::string NextLine()
    {
        std::string line;
        return m_monitor.Receive(line, 2000) ? line : std::string("<nothing>");
    }
    // A passing check has to sit out the whole wait, so the limit is far shorter here than in
    // NextLine, where it is used up only when a line fails to come.
    bool NothingArrives()
    {
        std::string line;
        return !m_monitor.Receive(line, 50);
    }

    std::string m_folder;
    std::string m_old;
    bool m_hadOld = false;
    platform::TraceReceiver m_monitor;
};

// Builds the expected message with its closing NUL as a counted character: "Cache Closed" has 12
// characters and becomes a string of 13. Comparing with the bare literal would fail.
std::string Line(const char* text)
{
    return std::string(text) + '\0';
}

} // namespace

TEST_F(TraceClientTest, SocketLivesInTheRuntimeFolder)
{
    EXPECT_EQ(platform::TraceMonitorSocketPath(), m_folder + "/DBMonitor");
}

TEST_F(TraceClientTest, LineReachesAListeningMonitorWithItsNul)
{
    StartMonitor();
    CTraceClient client;
    EXPECT_EQ(client.Printf("Cache Open Count = %u", 3u), 1);
    std::string line = NextLine();
    // "Cache Open Count = 3" is 20 characters, and the NUL makes 21.
    EXPECT_EQ(line.size(), 21u);
    EXPECT_EQ(line, Line("Cache Open Count = 3"));
}

TEST_F(TraceClientTest, WithoutMonitorTheClientGivesUpForGood)
{
    CTraceClient client;
    EXPECT_EQ(client.Printf("Opening AQC: %s", "a.aqc"), 0);
    EXPECT_FALSE(client.Connect());
    // A monitor started later is not looked for again by this client.
    StartMonitor();
    EXPECT_EQ(client.Trace("Go to first page."), 0);
    EXPECT_EQ(client.TraceValue(5), 0);
    EXPECT_TRUE(NothingArrives());
    // Giving up is a state of the one client object: a new client looks for the monitor again and
    // finds it.
    CTraceClient fresh;
    EXPECT_EQ(fresh.Trace("Go to first page."), 1);
    EXPECT_EQ(NextLine(), Line("Go to first page."));
}

TEST_F(TraceClientTest, MonitorThatStopsTakingLinesIsGivenUp)
{
    // A monitor that stops reading (suspended, hung) fills its queue: the client waits on it
    // once, then no more, or the program would stall at every line it traces.
    StartMonitor();
    CTraceClient client;
    int sent = 0;
    // The limit ends the loop if sending never fails; the assertion after it then tells a refused
    // line from a loop that merely ran out.
    while (sent < 100000 && client.Printf("Cache Open Count = %d", sent) == 1)
        ++sent;
    ASSERT_LT(sent, 100000);
    EXPECT_FALSE(client.Connect());
    EXPECT_EQ(client.Trace("Go to first page."), 0);
    // Lines queued before the client gave up can still be read, the oldest first.
    EXPECT_EQ(NextLine(), Line("Cache Open Count = 0"));
}

TEST_F(TraceClientTest, LineTooLongForOneMessageArrivesCut)
{
    StartMonitor();
    CTraceClient client;
    EXPECT_EQ(client.Trace(std::string(300000, 'n')), 1);
    const std::string line = NextLine();
    // One message holds 65536 bytes here: 65535 of the 300000 letters and the NUL, which therefore
    // sits at index 65535.
    EXPECT_EQ(line.size(), 65536u);
    EXPECT_EQ(line.find_first_not_of('n'), 65535u);
    EXPECT_EQ(line.back(), '\0');
    // Cutting a line doesn't cost the connection: the next one arrives whole.
    EXPECT_EQ(client.Trace("Cache Closed"), 1);
    EXPECT_EQ(NextLine(), Line("Cache Closed"));
}

TEST_F(TraceClientTest, ReadyTextIsSentAsItIs)
{
    StartMonitor();
    CTraceClient client;
    // Trace does no formatting. The %s has no argument to go with it and must come through as
    // plain characters.
    client.Trace("Saving PMT: 100%s done.aqc");
    EXPECT_EQ(NextLine(), Line("Saving PMT: 100%s done.aqc"));
    std::string longName(1000, 'n');
    client.Trace(longName);
    EXPECT_EQ(NextLine().size(), 1001u);
}

TEST_F(TraceClientTest, ValuesCarryTheirTypeNames)
{
    StartMonitor();
    CTraceClient client;
    // Each case wraps its call in a function, since the overload of TraceValue is picked at
    // compile time from the argument's type and a table of plain values could not keep that.
    struct Case {
        std::function<void()> send;
        const char* expected;
    };
    // The literal suffixes choose the type: 7u is traced as UINT and 12L as long. With a name in
    // front, numbers and characters appear as name, space and value without a type, while RECT and
    // POINT keep theirs and take the name inside the brackets. Two texts are joined with no extra
    // space, as "Insert: " already ends in one. A message number is traced as text, by its name or
    // as four hexadecimal digits.
    const Case cases[] = {
        {[&] { client.TraceValue(-3); }, "int(-3)"},
        {[&] { client.TraceValue(7u); }, "UINT(7)"},
        {[&] { client.TraceValue("abc"); }, "_TCHAR[](abc)"},
        {[&] { client.TraceValue(12L); }, "long(12)"},
        {[&] { client.TraceValue(0.5); }, "double(0.500000)"},
        {[&] { client.TraceValue('x'); }, "_TCHAR(x)"},
        {[&] { client.TraceValue(std::string("s")); }, "CString(s)"},
        {[&] { client.TraceValue(RECT{1, 2, 3, 4}); }, "CRect(1,2,3,4)"},
        {[&] { client.TraceValue(POINT{5, 6}); }, "CPoint(5,6)"},
        {[&] { client.TraceValue("n", 1); }, "n 1"},
        {[&] { client.TraceValue("n", 2u); }, "n 2"},
        {[&] { client.TraceValue("Insert: ", "IMAGE"); }, "Insert: IMAGE"},
        {[&] { client.TraceValue("n", 3L); }, "n 3"},
        {[&] { client.TraceValue("n", 1.5); }, "n 1.500000"},
        {[&] { client.TraceValue("n", 'c'); }, "n c"},
        {[&] { client.TraceValue("r", RECT{1, 2, 3, 4}); }, "CRect(r 1,2,3,4)"},
        {[&] { client.TraceValue("p", POINT{5, 6}); }, "CPoint(p 5,6)"},
        {[&] { client.TraceValue(static_cast<const void*>(nullptr)); }, "void *(0)"},
        {[&] { client.TraceMessage(0x0111); }, "_TCHAR[](WM_COMMAND)"},
        {[&] { client.TraceMessage(0x0401); }, "_TCHAR[](WM_? 0401)"},
    };
    // Each line is read before the next is sent, so a wrong one is matched to its own case.
    for (const Case& c : cases) {
        c.send();
        EXPECT_EQ(NextLine(), Line(c.expected));
    }
}

TEST(WindowMessageName, NamesFollowTheirNumbers)
{
    // Numbers without a name come in two kinds: some give a bare "WM_", as 0x002C does, and others
    // give "WM_? " with four upper-case hexadecimal digits, as 0x0004 gives "WM_? 0004".
    const std::pair<UINT, const char*> cases[] = {
        {0x0000, "WM_NULL"},      {0x0100, "WM_KEYDOWN"},  {0x0108, "WM_KEYLAST"},
        {0x010F, "WM_IME_COMPOSITION"}, {0x0200, "WM_MOUSEMOVE"}, {0x002C, "WM_"},
        {0x0039, "WM_"},          {0x038F, "WM_PENWINLAST"}, {0x0004, "WM_? 0004"},
        {0xC123, "WM_? C123"},
    };
    for (const auto& [number, name] : cases)
        EXPECT_EQ(WindowMessageName(number), name) << number;
}

TEST_F(TraceClientTest, LevelFilteredLinesNeedTheirLevel)
{
    StartMonitor();
    CTraceClient client;
    EXPECT_EQ(client.PrintfLevel(2, "-[ CDataChunk::ExpandBuffer"), 0);
    EXPECT_TRUE(NothingArrives());
    EXPECT_TRUE(client.EnableLevel(2));
    // Enabling a level twice succeeds but adds no second entry, so the count stays 1 and a single
    // DisableLevel is enough to turn it off.
    EXPECT_TRUE(client.EnableLevel(2));
    EXPECT_EQ(client.GetLevelCount(), 1);
    EXPECT_EQ(client.PrintfLevel(2, "Expanding to %u bytes from %u.", 512u, 0u), 1);
    EXPECT_EQ(NextLine(), Line("Expanding to 512 bytes from 0."));
    client.DisableLevel(2);
    EXPECT_FALSE(client.IsLevelEnabled(2));
}

TEST(TraceLevels, AtMost256LevelsAreKept)
{
    CTraceClient client;
    // Levels 0 to 255 fill all 256 places, so the next new one, 1000, is refused and the count
    // doesn't move. Disabling 10 must leave its neighbour 11 enabled.
    for (int level = 0; level < 256; ++level)
        ASSERT_TRUE(client.EnableLevel(level));
    EXPECT_FALSE(client.EnableLevel(1000));
    EXPECT_EQ(client.GetLevelCount(), 256);
    client.DisableLevel(10);
    EXPECT_FALSE(client.IsLevelEnabled(10));
    EXPECT_TRUE(client.IsLevelEnabled(11));
    client.ClearLevels();
    EXPECT_EQ(client.GetLevelCount(), 0);
}

TEST_F(TraceClientTest, ChunkGrowthIsBracketedAtLevelTwo)
{
    StartMonitor();
    // The chunk traces through the global client, so the level is enabled there. This works after
    // earlier tests only because SetUp has reset that client's connection.
    g_trace.EnableLevel(2);
    CDataChunk chunk;
    chunk.SetName("TEST");
    // The first value put into an empty chunk makes it grow from 0 to 512 bytes, which gives the
    // three lines read below.
    chunk.SetInt(1, 1);
    EXPECT_EQ(NextLine(), Line("-[ CDataChunk::ExpandBuffer"));
    EXPECT_EQ(NextLine(), Line("Expanding to 512 bytes from 0."));
    EXPECT_EQ(NextLine(), Line("]- CDataChunk::ExpandBuffer"));
    // The global client outlives this test, so its levels are cleared for the tests that follow.
    g_trace.ClearLevels();
}
