// Opening things outside the program. Documents and addresses go to the desktop's opener
// (xdg-open) as its one argument; programs start from an argument array. Nothing here ever
// passes text to a shell. Tests replace the launcher with a recorder.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace platform {

class Launcher {
public:
    virtual ~Launcher() = default;
    // Opens a document, folder or address with the program the desktop associates with it.
    // Returns 0 when the opener started, otherwise an errno value.
    virtual int OpenWithDesktop(const std::string& target) = 0;
    // Starts the program with these arguments (without the program's own name); a program
    // name without a folder is looked up on PATH. Returns 0 or an errno value.
    virtual int StartProgram(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

// The process-wide launcher: the system's unless a test installed another.
Launcher& GetLauncher();
// Installs a launcher (not owned) and returns the previous one; nullptr restores the system's.
Launcher* SetLauncher(Launcher* launcher);

// Spawns a program with an argument array and reaps it in the background; 0 or an errno value.
int SpawnDetached(const std::string& program, const std::vector<std::string>& arguments, bool searchPath);

// Keeps every request and answers with a scripted result (0 unless told otherwise).
class RecordingLauncher : public Launcher {
public:
    struct Request {
        bool program = false; // StartProgram rather than OpenWithDesktop
        std::string target;   // the program or the opened text
        std::vector<std::string> arguments;
    };

    int OpenWithDesktop(const std::string& target) override;
    int StartProgram(const std::string& program, const std::vector<std::string>& arguments) override;

    void SetResult(int result);
    std::vector<Request> Requests() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
    int m_result = 0;
};

// Installs a recorder for the life of a scope (a test).
class ScopedLauncherRecorder : public RecordingLauncher {
public:
    ScopedLauncherRecorder() : m_previous(SetLauncher(this)) {}
    ~ScopedLauncherRecorder() override { SetLauncher(m_previous); }
    ScopedLauncherRecorder(const ScopedLauncherRecorder&) = delete;
    ScopedLauncherRecorder& operator=(const ScopedLauncherRecorder&) = delete;

private:
    Launcher* m_previous;
};

} // namespace platform
