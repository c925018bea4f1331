// Feeds arbitrary bytes to the web widget's HTML splitter as an imported page.
#include <cstdint>
#include <string>

#include "objects/buttons/WidgetHtml.h"
#include "platform/MessageSink.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::ScopedMessageRecorder messages;
    const WidgetHtmlParts parts = SplitWidgetHtmlText(std::string(reinterpret_cast<const char*>(data), size));
    // Every part is cut from the page read as lines, each given a CR LF: none can be longer.
    const size_t most = 2 * size + 2;
    for (const std::string* part : {&parts.top, &parts.head, &parts.onLoad, &parts.onUnload, &parts.body})
        if (part->size() > most)
            __builtin_trap();
    return 0;
}
