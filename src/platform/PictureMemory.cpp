/*
 * Keeps the process-wide total of held picture bytes and its bound, both atomic.
 */
#include "platform/PictureMemory.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<uint64_t> g_nHeldPictureBytes{0};
std::atomic<uint64_t> g_nMostHeldPictureBytes{kMostHeldPictureBytes};

} // namespace

uint64_t GetHeldPictureBytes()
{
    return g_nHeldPictureBytes;
}

bool MayHoldAnotherPicture()
{
    return g_nHeldPictureBytes < g_nMostHeldPictureBytes;
}

uint64_t SetMostHeldPictureBytes(uint64_t bytes)
{
    return g_nMostHeldPictureBytes.exchange(bytes);
}

void HeldPictureBytes::Set(uint64_t bytes)
{
    // Unsigned wrap-around lets the difference shrink the total: going from 100 to 40 takes 60
    // off.
    g_nHeldPictureBytes += bytes - m_nBytes;
    m_nBytes = bytes;
}

} // namespace platform
