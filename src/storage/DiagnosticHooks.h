// The developer aids (hex dump, chunk list) are dialogs of the ui layer; storage code asks for
// them through these hooks, which the program installs at start-up. Without a handler the
// request is dropped, so tools and tests never block on a dialog.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class CDataChunk;

using HexDumpHandler = std::function<void(const std::string& title, const uint8_t* data, size_t count)>;
using ChunkListHandler = std::function<void(const CDataChunk& chunk)>;

// Each returns the handler it replaces; an empty handler removes it.
HexDumpHandler SetHexDumpHandler(HexDumpHandler handler);
ChunkListHandler SetChunkListHandler(ChunkListHandler handler);

// Opens the Hex Dump dialog over the bytes, titled as given.
void ShowHexDumpDialog(const std::string& title, const uint8_t* data, size_t count);
// Opens the Chunk List dialog on a copy of the chunk.
void ShowChunkListDialog(const CDataChunk& chunk);
