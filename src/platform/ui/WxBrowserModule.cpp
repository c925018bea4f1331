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

#if defined(CORVANTA_BROWSER_LINKED)

CreateBrowserControlEntry LoadModule() { return &CorvantaCreateBrowserControl; }

#else

constexpr const char* kModuleName = "corvanta-browser.so";

// The module beside the running program, or where the build made it (test programs live in
// folders of their own); opened once, never closed: its windows live until the program ends.
CreateBrowserControlEntry LoadModule()
{
    static const CreateBrowserControlEntry entry = []() -> CreateBrowserControlEntry {
        std::error_code ec;
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
        std::string places[] = {ec ? std::string() : (program.parent_path() / kModuleName).string(),
                                CORVANTA_BROWSER_MODULE};
        for (const std::string& place : places) {
            if (place.empty() || !std::filesystem::is_regular_file(place, ec))
                continue;
            if (void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL))
                return reinterpret_cast<CreateBrowserControlEntry>(dlsym(module, kCreateBrowserControlEntry));
        }
        return nullptr;
    }();
    return entry;
}

#endif

} // namespace

void InstallWxBrowserControl()
{
    SetBrowserControlFactory([](NativeControlSlot& slot, BrowserEvents events) -> std::unique_ptr<BrowserControl> {
        auto* panel = dynamic_cast<WindowHostPanel*>(slot.GetHost());
        if (!panel)
            return nullptr;
        const CreateBrowserControlEntry create = LoadModule();
        return std::unique_ptr<BrowserControl>(create ? create(panel, &events) : nullptr);
    });
}

} // namespace platform
