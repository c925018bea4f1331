#include "platform/Clipboard.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<ClipboardPictureSource*> g_source{nullptr};
}

ClipboardPictureSource* GetClipboardPictureSource() { return g_source.load(); }

ClipboardPictureSource* SetClipboardPictureSource(ClipboardPictureSource* source)
{
    return g_source.exchange(source);
}

} // namespace platform
