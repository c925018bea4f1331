// dbmonitor [SOCKET]: shows what the program traces. Listens on the "DBMonitor" socket of the
// user's runtime folder (or the one named) and prints each line as it arrives, until
// interrupted.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/TextEncoding.h"
#include "platform/TraceSocket.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 || (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))) {
        std::fprintf(stderr, "usage: dbmonitor [SOCKET]\n");
        return argc > 2 ? 2 : 0;
    }
    const std::string path = argc == 2 ? argv[1] : platform::TraceMonitorSocketPath();
    platform::TraceReceiver monitor;
    std::string error;
    if (!monitor.Bind(path, &error)) {
        std::fprintf(stderr, "dbmonitor: cannot listen on %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::fprintf(stderr, "dbmonitor: listening on %s\n", path.c_str());

    std::string line;
    while (!g_stop) {
        if (!monitor.Receive(line, 250))
            continue;
        // A line ends at its NUL; the text is Windows-1252 like everything the program keeps.
        // Lines carry course texts and disk names: their control characters are written out,
        // or a course could break the monitor's lines and steer its terminal.
        line.resize(strnlen(line.data(), line.size()));
        std::string shown = platform::Cp1252ToUtf8(platform::EscapeControlCharacters(line));
        std::fwrite(shown.data(), 1, shown.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    monitor.Close();
    return 0;
}
