// The player as a learner meets it, on the sample course, against a bare wxGTK window of the
// page's size (BareWindow.cpp) in the same run:
//   - start to first page: from starting the program to its first page on the screen, against
//     starting the bare window to its first paint, and to its first page shown as a course shows
//     it, once the view's first-page timer (333 ms from the course's opening) has run; goal: at
//     most 1.2 times the bare window's with that timer;
//   - page turn: from a key to the last paint it brings, between the two plain pages that open
//     the course, against the bare window painting itself anew on a key; goal: 16 ms (a frame);
//   - a visit to the Sound page (a sound and a MIDI tune), from the Video page after it: from the
//     key to the page on the screen, with the player's memory every fifth visit; goal: under
//     50 ms, and no growth.
// What reaches the screen is read from the X server: its damage reports say when and where the
// screen changed, and keys go in through its test extension. Run it under a display of its own:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/PlayerBench
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr int kPageWidth = 800;
constexpr int kPageHeight = 600;
// The sample course's first two pages and its Sound page, in 0xRRGGBB.
constexpr unsigned long kFirstPage = 0xE0ECFF;
constexpr unsigned long kSecondPage = 0xFFF0D6;
constexpr unsigned long kSoundPage = 0xECF4EC;

struct Change {
    Clock::time_point when;
    XRectangle area;
};

// The X server's view of the screen.
class Screen {
public:
    bool Open()
    {
        m_display = XOpenDisplay(nullptr);
        int error = 0, major = 0, minor = 0, eventBase = 0;
        if (!m_display || !XDamageQueryExtension(m_display, &m_damageEvent, &error) ||
            !XTestQueryExtension(m_display, &eventBase, &error, &major, &minor))
            return false;
        m_root = DefaultRootWindow(m_display);
        m_damage = XDamageCreate(m_display, m_root, XDamageReportRawRectangles);
        XSync(m_display, False);
        return true;
    }
    ~Screen()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

    // The next change of the screen before the deadline, if any.
    std::optional<Change> Next(Clock::time_point deadline)
    {
        for (;;) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == m_damageEvent + XDamageNotify) {
                    const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
                    return Change{Clock::now(), damage.area};
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return std::nullopt;
            pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left));
        }
    }

    // Forgets every change reported so far.
    void Drain()
    {
        XSync(m_display, False);
        while (Next(Clock::now()))
            ;
    }

    // The share of a grid of points of the area that show the colour.
    double Share(const XRectangle& area, unsigned long rgb)
    {
        if (area.width < 8 || area.height < 8)
            return 0;
        XImage* image = XGetImage(m_display, m_root, area.x, area.y, area.width, area.height, AllPlanes, ZPixmap);
        if (!image)
            return 0;
        int total = 0, matching = 0;
        for (int y = 0; y < area.height; y += 7)
            for (int x = 0; x < area.width; x += 7) {
                ++total;
                matching += (XGetPixel(image, x, y) & 0xFFFFFF) == rgb;
            }
        XDestroyImage(image);
        return static_cast<double>(matching) / total;
    }

    // Waits for the screen to show a page of the colour over most of a window-sized change;
    // the time it showed, and where.
    std::optional<Change> WaitForPage(unsigned long rgb, Clock::duration limit)
    {
        const auto deadline = Clock::now() + limit;
        while (auto change = Next(deadline)) {
            const XRectangle& a = change->area;
            if (a.width * a.height >= kPageWidth * kPageHeight / 4 && Share(a, rgb) > 0.5)
                return change;
        }
        return std::nullopt;
    }

    // Changes until the screen has been still for the quiet time; the last one's time, and how
    // many came.
    std::pair<std::optional<Clock::time_point>, int> UntilStill(Clock::duration quiet, Clock::duration limit)
    {
        const auto end = Clock::now() + limit;
        std::optional<Clock::time_point> last;
        int count = 0;
        while (auto change = Next(std::min(end, Clock::now() + quiet))) {
            last = change->when;
            ++count;
        }
        return {last, count};
    }

    void PointAt(int x, int y)
    {
        XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
        XSync(m_display, False);
    }

    void PressKey(KeySym key)
    {
        const KeyCode code = XKeysymToKeycode(m_display, key);
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
        XFlush(m_display);
    }

    // The name of the top-level window whose name starts with the prefix, or "".
    std::string WindowName(const std::string& prefix)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        std::string found;
        if (!XQueryTree(m_display, m_root, &root, &parent, &children, &count))
            return found;
        for (unsigned i = 0; i < count && found.empty(); ++i) {
            char* name = nullptr;
            if (XFetchName(m_display, children[i], &name) && name) {
                if (std::strncmp(name, prefix.c_str(), prefix.size()) == 0)
                    found = name;
                XFree(name);
            }
        }
        if (children)
            XFree(children);
        return found;
    }

private:
    Display* m_display = nullptr;
    Window m_root = 0;
    Damage m_damage = 0;
    int m_damageEvent = 0;
};

// Each iteration's time, told to the benchmark and kept for the median and the range.
class Times {
public:
    explicit Times(benchmark::State& state) : m_state(state) {}
    void Add(Clock::duration time)
    {
        const double seconds = std::chrono::duration<double>(time).count();
        m_state.SetIterationTime(seconds);
        m_ms.push_back(seconds * 1000);
    }
    ~Times()
    {
        if (m_ms.empty())
            return;
        std::sort(m_ms.begin(), m_ms.end());
        const size_t n = m_ms.size();
        m_state.counters["median_ms"] = n % 2 ? m_ms[n / 2] : (m_ms[n / 2 - 1] + m_ms[n / 2]) / 2;
        m_state.counters["min_ms"] = m_ms.front();
        m_state.counters["max_ms"] = m_ms.back();
    }

private:
    benchmark::State& m_state;
    std::vector<double> m_ms;
};

// A program started for a benchmark, in private folders, ended with it.
class Program {
public:
    Program(const std::vector<std::string>& args)
    {
        char folder[] = "/tmp/corvanta-player-bench-XXXXXX";
        if (mkdtemp(folder))
            m_folder = folder;
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e)
            environment.emplace_back(*e);
        const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
        for (const char* name : {"config", "data", "cache", "run"})
            std::filesystem::create_directories(m_folder / name);
        std::filesystem::permissions(m_folder / "run", std::filesystem::perms::owner_all);
        for (const std::string& setting : std::vector<std::string>{
                 "CORVANTA_MESSAGES=stderr", "CORVANTA_AUDIO_SINK=fakesink sync=true",
              "CORVANTA_REGISTRY=" + (m_folder / "registry.reg").string(),
              "XDG_CONFIG_HOME=" + (m_folder / "config").string(), "XDG_DATA_HOME=" + (m_folder / "data").string(),
              "XDG_CACHE_HOME=" + (m_folder / "cache").string(), "XDG_RUNTIME_DIR=" + (m_folder / "run").string(),
              // GStreamer's plugin registry as it is: built anew in the private folder it would
              // cost the first start seconds.
              "GST_REGISTRY_1_0=" + home + "/.cache/gstreamer-1.0/registry.x86_64.bin"})
            environment.push_back(setting);
        std::vector<char*> argv, envp;
        std::vector<std::string> arguments = args;
        for (std::string& a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Program()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            for (int i = 0; i < 200 && waitpid(m_pid, &status, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (waitpid(m_pid, &status, WNOHANG) == 0) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
            }
        }
        std::error_code ec;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ec);
    }
    bool Started() const { return m_pid > 0; }

    // The program's resident memory, in MiB.
    double ResidentMegabytes() const
    {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0)
                return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
        return 0;
    }

private:
    pid_t m_pid = 0;
    std::filesystem::path m_folder;
};

std::vector<std::string> PlayerCommand() { return {CORVANTA_PLAYER, CORVANTA_SAMPLE_COURSE}; }

// The bare window; with the first-page timer, it shows its page as late as a course would.
std::vector<std::string> BareWindowCommand(bool firstPageTimer = false)
{
    char first[8], second[8];
    std::snprintf(first, sizeof first, "%06lX", kFirstPage);
    std::snprintf(second, sizeof second, "%06lX", kSecondPage);
    std::vector<std::string> command = {CORVANTA_BARE_WINDOW, std::to_string(kPageWidth), std::to_string(kPageHeight),
                                        first, second};
    if (firstPageTimer)
        command.push_back("333");
    return command;
}

// From the start to the first page shown, as often as the benchmark asks.
void StartToFirstPage(benchmark::State& state, const std::vector<std::string>& command)
{
    Screen screen;
    if (!screen.Open()) {
        state.SkipWithError("no display with the damage and test extensions (run under xvfb-run)");
        return;
    }
    Times times(state);
    for (auto _ : state) {
        screen.Drain();
        const auto start = Clock::now();
        Program program(command);
        const auto shown = program.Started() ? screen.WaitForPage(kFirstPage, std::chrono::seconds(30)) : std::nullopt;
        if (!shown) {
            state.SkipWithError("the first page never showed");
            return;
        }
        times.Add(shown->when - start);
    }
}

void BM_BareWindowStartToFirstPaint(benchmark::State& state) { StartToFirstPage(state, BareWindowCommand()); }
void BM_BareWindowStartToFirstPageTimer(benchmark::State& state) { StartToFirstPage(state, BareWindowCommand(true)); }
void BM_PlayerStartToFirstPage(benchmark::State& state) { StartToFirstPage(state, PlayerCommand()); }

// Keys turning between the first two pages: the time from each key to the last paint it brought.
void KeyToLastPaint(benchmark::State& state, const std::vector<std::string>& command)
{
    Screen screen;
    if (!screen.Open()) {
        state.SkipWithError("no display with the damage and test extensions (run under xvfb-run)");
        return;
    }
    screen.Drain();
    Program program(command);
    const auto first = screen.WaitForPage(kFirstPage, std::chrono::seconds(30));
    if (!first) {
        state.SkipWithError("the first page never showed");
        return;
    }
    screen.PointAt(first->area.x + first->area.width / 2, first->area.y + first->area.height / 2);
    screen.UntilStill(std::chrono::milliseconds(500), std::chrono::seconds(10));
    bool forward = true;
    double paints = 0;
    Times times(state);
    for (auto _ : state) {
        const auto key = Clock::now();
        screen.PressKey(forward ? XK_Next : XK_Prior);
        const auto [last, count] = screen.UntilStill(std::chrono::milliseconds(300), std::chrono::seconds(10));
        if (!last) {
            state.SkipWithError("the key changed nothing on the screen");
            return;
        }
        times.Add(*last - key);
        paints += count;
        forward = !forward;
    }
    state.counters["paints"] = benchmark::Counter(paints, benchmark::Counter::kAvgIterations);
}

void BM_BareWindowKeyToLastPaint(benchmark::State& state) { KeyToLastPaint(state, BareWindowCommand()); }
void BM_PlayerPageTurn(benchmark::State& state) { KeyToLastPaint(state, PlayerCommand()); }

// The Sound page, left for the page after it and come back to: from the key to the page shown.
void BM_PlayerSoundPageVisit(benchmark::State& state)
{
    Screen screen;
    if (!screen.Open()) {
        state.SkipWithError("no display with the damage and test extensions (run under xvfb-run)");
        return;
    }
    screen.Drain();
    Program program(PlayerCommand());
    const auto first = screen.WaitForPage(kFirstPage, std::chrono::seconds(30));
    if (!first) {
        state.SkipWithError("the first page never showed");
        return;
    }
    screen.PointAt(first->area.x + first->area.width / 2, first->area.y + first->area.height / 2);
    for (int turns = 0; screen.WindowName("tour - Sound").empty(); ++turns) {
        if (turns == 40) {
            state.SkipWithError("the Sound page never came");
            return;
        }
        // One page at a time: a page that keeps the program busy must not take the next key.
        const std::string before = screen.WindowName("tour - ");
        screen.PressKey(XK_Next);
        for (int wait = 0; wait < 300 && screen.WindowName("tour - ") == before; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        screen.UntilStill(std::chrono::milliseconds(300), std::chrono::seconds(10));
    }
    // The first visits load what later ones share: the sound font, and the next page's video.
    screen.UntilStill(std::chrono::milliseconds(500), std::chrono::seconds(30));
    screen.PressKey(XK_Next);
    screen.UntilStill(std::chrono::milliseconds(300), std::chrono::seconds(30));
    screen.PressKey(XK_Prior);
    screen.UntilStill(std::chrono::milliseconds(500), std::chrono::seconds(30));
    Times times(state);
    int visits = 0;
    for (auto _ : state) {
        screen.PressKey(XK_Next);
        screen.UntilStill(std::chrono::milliseconds(300), std::chrono::seconds(30));
        const auto key = Clock::now();
        screen.PressKey(XK_Prior);
        const auto shown = screen.WaitForPage(kSoundPage, std::chrono::seconds(30));
        if (!shown) {
            state.SkipWithError("the Sound page never showed again");
            return;
        }
        times.Add(shown->when - key);
        // Its sound plays to the end before the next visit.
        screen.UntilStill(std::chrono::milliseconds(500), std::chrono::seconds(30));
        // The program's memory every fifth visit: it settles once the allocator has what the
        // pages need.
        if (++visits % 5 == 0)
            state.counters["rss_mb_after_visit_" + std::to_string(visits)] = program.ResidentMegabytes();
    }
}

} // namespace

BENCHMARK(BM_BareWindowStartToFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_BareWindowStartToFirstPageTimer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_PlayerStartToFirstPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_BareWindowKeyToLastPaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_PlayerPageTurn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_PlayerSoundPageVisit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
