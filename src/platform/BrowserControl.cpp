#include "platform/BrowserControl.h"

namespace platform {

namespace {

BrowserControlFactory& Factory()
{
    static BrowserControlFactory factory;
    return factory;
}

} // namespace

void SetBrowserControlFactory(BrowserControlFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<BrowserControl> CreateBrowserControl(NativeControlSlot& slot, BrowserEvents events)
{
    if (!Factory())
        return nullptr;
    return Factory()(slot, std::move(events));
}

} // namespace platform
