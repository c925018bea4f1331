// The readable course-template text of chunks (CDataChunk::DumpText is declared with the chunk)
// and the hexadecimal text it writes byte arrays in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The hexadecimal text of a byte array. quoted: the text is wrapped in double quotes, and after
// every 41st byte the quoted piece ends and a new one starts on the next line ("\r\n"); escaped:
// each byte is written as \xNN; spaced: a blank follows each byte. An empty array in quoted form
// is an empty quoted text, so a dumped line always has a value.
std::string BytesToHexText(const uint8_t* bytes, size_t length, int quoted, int escaped,
                           int spaced);
