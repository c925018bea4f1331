// The identity of everything the course model names for good: pages, books, hosted objects,
// actions, tests and saved reading places. An all-zero value means "no identity".
#pragma once

#include <cstdint>
#include <string>

#include "platform/WinTypes.h"

class CGuid {
public:
    // With create TRUE a new value is made at once; otherwise the value is all zero.
    explicit CGuid(BOOL create = FALSE);
    CGuid(const CGuid&) = default;
    CGuid& operator=(const CGuid&) = default;

    BOOL operator==(const CGuid& other) const;
    BOOL operator!=(const CGuid& other) const { return !(*this == other); }

    // Replaces the value by a new random (version 4) one from the system's random source.
    void Create();

    // The four-word form in which data chunks store a GUID: the 16 bytes read as four
    // little-endian words in memory order (Data2 in the low half of the second word).
    CGuid& SetParts(uint32_t w1, uint32_t w2, uint32_t w3, uint32_t w4);
    void GetParts(uint32_t* w1, uint32_t* w2, uint32_t* w3, uint32_t* w4) const;
    void GetParts(int32_t* w1, int32_t* w2, int32_t* w3, int32_t* w4) const;

    // The standard 36-character lower-case form; braces and spaces wrap it, underscores replace
    // its dashes (for HTML and script identifiers). Only the value 1 switches an option on.
    std::string Format(BOOL braces = FALSE, BOOL spaces = FALSE, BOOL underscores = FALSE) const;

    // Reads the standard form (8-4-4-4-12 hexadecimal digits of either case, no braces). A text
    // of any other form leaves the value unchanged and gives FALSE.
    BOOL Parse(const std::string& text);

    // The last six bytes as "%02X-%02X-%02X-%02X-%02X-%02X".
    std::string GetNodeText() const;

    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    uint8_t Data4[8] = {};
};

static_assert(sizeof(CGuid) == 16, "a GUID is exactly its 16 bytes");
