/*
 * Finds the service that answers file dialogs, an installed one or else a default whose answer is
 * IDCANCEL, and splits filter texts into pairs.
 */
#include "platform/FileDialogs.h"

#include <atomic>

namespace platform {

namespace {

class CancellingService : public FileDialogService {
public:
    FileDialogAnswer ChooseFile(const FileDialogRequest&) override { return {}; }
};

CancellingService g_default;
std::atomic<FileDialogService*> g_service{nullptr};

} // namespace

FileDialogService& GetFileDialogService()
{
    // Loaded once, so the test and the dereference see the same pointer.
    FileDialogService* service = g_service.load();
    return service ? *service : g_default;
}

FileDialogService* SetFileDialogService(FileDialogService* service)
{
    return g_service.exchange(service);
}

std::vector<std::pair<std::string, std::string>> SplitFileFilter(const std::string& filter)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= filter.size()) {
        const size_t bar = filter.find('|', start);
        const std::string part = filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        // An empty description ends the list, while an empty pattern before another bar is kept:
        // "A|*.a||" gives A and *.a, then stops at the second bar.
        if (part.empty() && (bar == std::string::npos || (parts.size() % 2 == 0)))
            break;
        parts.push_back(part);
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
        pairs.emplace_back(parts[i], parts[i + 1]);
    return pairs;
}

} // namespace platform
