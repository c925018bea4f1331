/*
 * Starts outside programs without a shell, through a launcher that can be swapped at run time.
 * Both calls of the system launcher end in SpawnDetached, which builds the argument array, spawns
 * the process and leaves a detached thread to collect its exit status. The recorder starts
 * nothing: it stores each request under its mutex and returns the scripted result.
 */
#include "platform/Launcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <thread>

extern char** environ;

namespace platform {
namespace {

class SystemLauncher : public Launcher {
public:
    int OpenWithDesktop(const std::string& target) override
    {
        // A target that starts with "-" would read as an option of the opener.
        const std::string argument = !target.empty() && target[0] == '-' ? "./" + target : target;
        return SpawnDetached("xdg-open", {argument}, true);
    }
    int StartProgram(const std::string& program, const std::vector<std::string>& arguments) override
    {
        // A name with a slash is run as the path it is; only a bare name is searched on PATH.
        return SpawnDetached(program, arguments, program.find('/') == std::string::npos);
    }
};

SystemLauncher g_systemLauncher;
std::atomic<Launcher*> g_launcher{nullptr};

} // namespace

int SpawnDetached(const std::string& program, const std::vector<std::string>& arguments, bool searchPath)
{
    if (program.empty())
        return ENOENT;
    std::vector<std::string> texts;
    texts.reserve(arguments.size() + 1);
    texts.push_back(program);
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of texts, so texts must stay unchanged until the spawn
    // returns.
    std::vector<char*> argv;
    for (auto& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int result = searchPath ? ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ)
                                  : ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // The spawn calls return the error number itself, so errno is not consulted.
    if (result != 0)
        return result;
    // The started program outlives the call; only its exit status is collected.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return 0;
}

Launcher& GetLauncher()
{
    Launcher* launcher = g_launcher.load();
    return launcher ? *launcher : g_systemLauncher;
}

Launcher* SetLauncher(Launcher* launcher)
{
    // The result is null when the system launcher was in use, and passing that null back restores
    // it.
    return g_launcher.exchange(launcher);
}

int RecordingLauncher::OpenWithDesktop(const std::string& target)
{
    std::lock_guard lock(m_mutex);
    m_requests.push_back({false, target, {}});
    return m_result;
}

int RecordingLauncher::StartProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    std::lock_guard lock(m_mutex);
    m_requests.push_back({true, program, arguments});
    return m_result;
}

void RecordingLauncher::SetResult(int result)
{
    std::lock_guard lock(m_mutex);
    m_result = result;
}

std::vector<RecordingLauncher::Request> RecordingLauncher::Requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

} // namespace platform
