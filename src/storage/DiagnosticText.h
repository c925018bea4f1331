// What the developer dialogs show, as text: the hex dump of a buffer with its line and total
// checksums, the variables of a data chunk, the program settings for the registry debug dialog
// (passwords masked), the feature tree, and the flag word split into bits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CDataChunk;
class CProfileGroup;
class CProfileInt;
class CProfileString;

// The bytes a hex dump lists. The dump is a developer's look at a damaged record, whose head is
// at the start; the 4,096 lines of 64 KB fill a list box at once, where a whole chunk of
// megabytes took minutes and a gigabyte of lines.
constexpr size_t kMostHexDumpBytes = 64 * 1024;

// One line per 16 bytes of the first kMostHexDumpBytes, a line telling how many bytes are left
// out when there are more, then "Total CRC: %08X" over all of them; empty for no bytes.
std::vector<std::string> HexDumpLines(const uint8_t* data, size_t count);

// "id\tname\tversion\tvalue" for each variable of the chunk, in its order.
std::vector<std::string> ChunkListLines(const CDataChunk& chunk);

// One line of the registry debug list; the item data tells integer settings (their position)
// from string settings (32768 + their position).
struct RegistryDebugLine {
    std::string text;
    int data = 0;
};
constexpr int kRegistryStringBase = 32768;
// Every setting of the group, in the group's order (the list box sorts them).
std::vector<RegistryDebugLine> RegistryDebugLines(const CProfileGroup& group);
// Settings whose values are secrets: shown as "********" and never put into the edit.
bool IsSecretSetting(const std::string& section, const std::string& key);
constexpr const char* kSecretMask = "********";
// The value the edit shows for the selected line ("" for a secret or a stale item data).
std::string RegistryDebugValue(const CProfileGroup& group, int data);
// Assigns the typed text to the setting: a string setting takes it (at most 255 characters);
// an integer setting its leading decimal number (0 without digits); a number beyond 32 bits is
// refused. False when nothing was assigned.
bool ModifyRegistrySetting(CProfileGroup& group, int data, const std::string& text);

// The paths of the New Features tree, levels separated by "\".
const std::vector<std::string>& NewFeaturePaths();

// The flag-word dialog: bits 31 down to 16 as boxes; the word rebuilt from them keeps the lower
// sixteen bits 0.
std::vector<bool> FlagWordBits(uint32_t word);
uint32_t FlagWordFromBits(const std::vector<bool>& bits);
std::string FlagWordText(uint32_t word);
bool ParseFlagWordText(const std::string& text, uint32_t& word);
