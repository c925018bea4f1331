// Feeds arbitrary bytes to both readers of the page objects' clipboard blocks, as another
// program may put anything under our format names. What a reader accepts is written again and
// must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "app/ClipboardBlock.h"
#include "platform/MessageSink.h"

namespace {

// Damaged chunks raise messages by design; they are answered without being kept.
class QuietSink : public platform::MessageSink {
public:
    platform::MessageBoxAnswer Show(const platform::MessageBoxRequest& request) override
    {
        return {platform::DefaultAnswerForStyle(request.style), false};
    }
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QuietSink sink;
    platform::SetMessageSink(&sink);
    const std::span<const uint8_t> block(data, size);

    CGuid guid;
    CDataChunk chunk;
    if (ReadObjectBlock(block, &guid, &chunk)) {
        CGuid again;
        CDataChunk copy;
        Check(ReadObjectBlock(MakeObjectBlock(guid, chunk), &again, &copy) == TRUE);
        Check(again == guid);
        Check(copy.GetName() == chunk.GetName());
    }

    std::vector<std::unique_ptr<CDataChunk>> chunks;
    if (ReadObjectsBlock(block, &guid, &chunks)) {
        std::vector<const CDataChunk*> pointers;
        for (const auto& each : chunks)
            pointers.push_back(each.get());
        std::vector<std::unique_ptr<CDataChunk>> again;
        Check(ReadObjectsBlock(MakeObjectsBlock(guid, pointers), nullptr, &again) == TRUE);
        Check(again.size() == chunks.size());
    }
    platform::SetMessageSink(nullptr);
    return 0;
}
