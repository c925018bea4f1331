// Feeds arbitrary bytes to the editor kit's document reader (native documents of every version,
// RTF with its PNG and JPEG pictures, UTF-16 and plain text) and checks the writer against it: whatever a document reads as,
// written, read and written again, it gives the same bytes. The dump, the HTML and the text forms
// run over every document as well. Nothing may read past the bytes given.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "objects/image/TextPictures.h"
#include "objects/text/TerDump.h"
#include "objects/text/TerHtml.h"
#include "objects/text/TerRead.h"
#include "objects/text/TerSave.h"
#include "platform/MessageSink.h"

namespace {

// The picture readers' messages are expected here; they are answered and forgotten.
class SilentSink : public platform::MessageSink {
public:
    platform::MessageBoxAnswer Show(const platform::MessageBoxRequest& request) override
    {
        return {platform::DefaultAnswerForStyle(request.style), false};
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so that the sanitizers see any read past the end.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size ? size : 1]);
    if (size)
        std::copy(data, data + size, bytes.get());
    static const bool installed = [] {
        static SilentSink sink;
        platform::SetMessageSink(&sink);
        InstallTextPictureDecoders();
        return true;
    }();
    (void)installed;
    TerOptions options;
    options.suppressMessages = true;

    CTerDocument doc;
    TerRead(doc, std::span<const uint8_t>(bytes.get(), size), options);
    TerDumpText(doc);
    TerToHtml(doc);
    TerToPlainText(doc);
    std::vector<uint8_t> other;
    for (int selector : {SAVE_TEXT_LINES, SAVE_UTF16, SAVE_DEFAULT})
        TerSave(doc, selector, other, options);

    std::vector<uint8_t> first;
    TerSave(doc, SAVE_TER, first, options);
    CTerDocument again;
    TerRead(again, first, options);
    std::vector<uint8_t> second;
    TerSave(again, SAVE_TER, second, options);
    if (first != second) {
        std::fprintf(stderr, "terdocument: written again, %zu bytes became %zu\n", first.size(), second.size());
        std::abort();
    }
    return 0;
}
