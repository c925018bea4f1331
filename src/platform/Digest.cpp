/*
 * Hashes a byte range with one short-lived GChecksum; an empty result means that no checksum
 * object could be made.
 */
#include "platform/Digest.h"

#include <glib.h>

namespace platform {

std::string Sha256Hex(std::string_view bytes)
{
    GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
    if (!checksum)
        return {};
    g_checksum_update(checksum, reinterpret_cast<const guchar*>(bytes.data()), static_cast<gssize>(bytes.size()));
    // The returned text belongs to the checksum, so it is copied before the free.
    std::string hex = g_checksum_get_string(checksum);
    g_checksum_free(checksum);
    return hex;
}

} // namespace platform
