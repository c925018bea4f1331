/*
 * Keeps the current chooser service in one atomic pointer, which callers read and swap without a
 * lock.
 */
#include "platform/Choosers.h"

#include <atomic>

namespace platform {
namespace {

class CancellingChooser : public ChooserService {
public:
    std::string ChooseFolder(const FolderChooserRequest&) override { return {}; }
    // The default answer already carries IDCANCEL, so an empty one reads as a cancel.
    MediaChooserAnswer ChooseMediaFile(const MediaChooserRequest&) override { return {}; }
};

CancellingChooser g_cancellingChooser;
std::atomic<ChooserService*> g_service{nullptr};

} // namespace

ChooserService& GetChooserService()
{
    ChooserService* service = g_service.load();
    return service ? *service : g_cancellingChooser;
}

ChooserService* SetChooserService(ChooserService* service)
{
    return g_service.exchange(service);
}

} // namespace platform
