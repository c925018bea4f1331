/*
 * Keeps one replaceable handler for showing a hex dump and one for a chunk list. A setter returns
 * the handler it replaces, so the caller can restore it; while none is set, a show call does
 * nothing.
 */
#include "storage/DiagnosticHooks.h"

#include <utility>

namespace {

HexDumpHandler& HexDump()
{
    static HexDumpHandler handler;
    return handler;
}

ChunkListHandler& ChunkList()
{
    static ChunkListHandler handler;
    return handler;
}

} // namespace

HexDumpHandler SetHexDumpHandler(HexDumpHandler handler)
{
    return std::exchange(HexDump(), std::move(handler));
}

ChunkListHandler SetChunkListHandler(ChunkListHandler handler)
{
    return std::exchange(ChunkList(), std::move(handler));
}

void ShowHexDumpDialog(const std::string& title, const uint8_t* data, size_t count)
{
    if (HexDump())
        HexDump()(title, data, count);
}

void ShowChunkListDialog(const CDataChunk& chunk)
{
    if (ChunkList())
        ChunkList()(chunk);
}
