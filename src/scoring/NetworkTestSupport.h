// Loopback servers for the network tests (testdata/loopback_peers.py): each runs as a child
// process on a free port of 127.0.0.1 and writes what it receives to a log, so that a test
// reaches no other machine and can compare what arrived byte for byte.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace corvanta::testing {

class LoopbackPeer {
public:
    // Starts the peer with the arguments after the script's name; Port() is 0 when it failed.
    explicit LoopbackPeer(const std::vector<std::string>& arguments)
    {
        // A proxy named by the environment (as on some build machines) must not carry the
        // requests meant for these peers.
        static const bool direct = [] {
            ::setenv("no_proxy", "127.0.0.1,localhost", 1);
            ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
            return true;
        }();
        (void)direct;
        int out[2];
        if (::pipe(out) != 0)
            return;
        std::vector<std::string> words = {PythonPath(), std::string(CORVANTA_SOURCE_DIR) +
                                                             "/src/scoring/testdata/loopback_peers.py"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        std::string line;
        char c;
        while (m_pid > 0 && ::read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(out[0]);
        m_nPort = line.empty() ? 0 : std::atoi(line.c_str());
    }
    ~LoopbackPeer()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    int Port() const { return m_nPort; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_nPort); }

    // Debian's interpreter, which carries the packages the peers use.
    static std::string PythonPath()
    {
        return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    }

private:
    pid_t m_pid = -1;
    int m_nPort = 0;
};

inline std::string ReadTextFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

} // namespace corvanta::testing
