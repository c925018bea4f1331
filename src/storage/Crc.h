// The two checksums of the system. The 32-bit one guards every data chunk and gives translated
// texts their identity; the 16-bit one must agree with the JavaScript copy that generated pages
// carry, so its table is fixed as it is, one odd entry included.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// CRC-32 (reflected polynomial 0xEDB88320) from the caller's start value, with no final
// inversion, so calls chain by passing the previous result. From 0xFFFFFFFF the result is the
// complement of the common CRC-32.
uint32_t Crc32(const void* data, size_t length, uint32_t start);

// Crc32 over the characters of a text (no terminator), starting from 0xFFFFFFFF.
uint32_t Crc32String(std::string_view text);

// The 256 entries of the CRC-16 table shared with the generated script.
const std::array<uint16_t, 256>& Crc16Table();

// One step of the 16-bit check.
uint16_t Crc16Update(uint16_t crc, uint8_t byte);

// The 16-bit check over bytes, starting from 0.
uint16_t Crc16(const void* data, size_t length);

// The 16-bit check over a NUL-terminated text, starting from the caller's value.
uint16_t Crc16String(uint16_t start, const char* text);

class CFile;

// Writes the JavaScript twin of Crc16 (the table "ct", crc16Add and crc16AddString) into a
// generated page, through the text-line writer with its script compaction.
void WriteCrc16Script(CFile* file);
