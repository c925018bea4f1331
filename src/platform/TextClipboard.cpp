/*
 * Holds the process-wide clipboard service in one atomic pointer, so installing and looking it up
 * need no lock.
 */
#include "platform/TextClipboard.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<TextClipboard*> g_clipboard{nullptr};

} // namespace

TextClipboard* GetTextClipboard()
{
    return g_clipboard.load();
}

TextClipboard* SetTextClipboard(TextClipboard* clipboard)
{
    return g_clipboard.exchange(clipboard);
}

} // namespace platform
