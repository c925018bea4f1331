// Feeds arbitrary bytes to the hotspot readers: as the flat image of an image's hotspot list
// and as one hotspot's own flat image. Neither may read past the bytes it is given.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "course/HotspotArray.h"
#include "course/PointArray.h"
#include "platform/MessageSink.h"

namespace {

// Damage reports are expected here; they are answered and forgotten.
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
    static SilentSink sink;
    platform::SetMessageSink(&sink);
    // An exact-size copy, so that the sanitizers see any read past the end.
    std::vector<uint8_t> bytes(data, data + size);
    const uint8_t* image = bytes.empty() ? nullptr : bytes.data();

    CHotspotArray hotspots;
    if (hotspots.ReadFlat(image, bytes.size())) {
        std::vector<uint8_t> again = hotspots.WriteFlat();
        CHotspotArray copy;
        copy.ReadFlat(again.data(), again.size());
    }
    for (int i = 0; i < hotspots.GetSize(); ++i)
        if (CPointArray* hotspot = hotspots.GetAt(i))
            hotspot->HitTest(POINT{5, 5});

    CPointArray single;
    single.ReadFlat(image, bytes.size());
    single.HitTest(POINT{1, 1});
    return 0;
}
