#include <dlfcn.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/BrowserControl.h"
#include "platform/ui/WindowHostPanel.h"
#include "platform/ui/WxBrowserControl.h"

namespace platform {

namespace {

struct BrowserModule {
    CreateBrowserControlEntry create = nullptr;
    EndBrowserSiteEntry endSite = nullptr;
};

#if defined(CORVANTA_BROWSER_LINKED)

const BrowserModule* LoadBrowserModule()
{
    static const BrowserModule linked{&CorvantaCreateBrowserControl, &CorvantaEndBrowserSite};
    return &linked;
}
const BrowserModule* LoadedBrowserModule() { return LoadBrowserModule(); }

#else

constexpr const char* kBrowserModuleName = "corvanta-browser.so";

bool g_browserModuleTried = false;

// The module beside the running program, or where the build made it (test programs live in
// folders of their own); opened once, never closed: its windows live until the program ends.
// Null when it cannot be opened.
const BrowserModule* LoadBrowserModule()
{
    static const BrowserModule module = []() -> BrowserModule {
        g_browserModuleTried = true;
        std::error_code ec;
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
        const std::string places[] = {ec ? std::string() : (program.parent_path() / kBrowserModuleName).string(),
                                      CORVANTA_BROWSER_MODULE};
        for (const std::string& place : places) {
            if (place.empty() || !std::filesystem::is_regular_file(place, ec))
                continue;
            if (void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL)) {
                BrowserModule entries{reinterpret_cast<CreateBrowserControlEntry>(dlsym(handle, kCreateBrowserControlEntry)),
                                      reinterpret_cast<EndBrowserSiteEntry>(dlsym(handle, kEndBrowserSiteEntry))};
                if (entries.create && entries.endSite)
                    return entries;
            }
        }
        return {};
    }();
    return module.create ? &module : nullptr;
}

// The module when a browser has asked for it already; a site is never ended by opening it.
const BrowserModule* LoadedBrowserModule() { return g_browserModuleTried ? LoadBrowserModule() : nullptr; }

#endif

} // namespace

void InstallWxBrowserControl()
{
    SetBrowserControlFactory(
        [](NativeControlSlot& slot, BrowserEvents events, BrowserSite site) -> std::unique_ptr<BrowserControl> {
            auto* panel = dynamic_cast<WindowHostPanel*>(slot.GetHost());
            if (!panel)
                return nullptr;
            const BrowserModule* module = LoadBrowserModule();
            return std::unique_ptr<BrowserControl>(module ? module->create(panel, &events, &site) : nullptr);
        },
        [](const std::string& host) {
            if (const BrowserModule* module = LoadedBrowserModule())
                module->endSite(&host);
        });
}

} // namespace platform
