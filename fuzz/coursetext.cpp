// Feeds arbitrary bytes, as texts and names a course carries, to the text conversions and the
// name handling that meet them first: entity decoding, unescaping, time and GUID texts, path
// splitting and the disk mapping with its containment test.
#include <cstdint>
#include <string>

#include "platform/DiskPath.h"
#include "storage/Guid.h"
#include "storage/NumberWords.h"
#include "storage/PathHelpers.h"
#include "storage/TextConversions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::string decoded = text;
    DecodeNumericEntities(decoded);
    UnescapeControlChars(text);
    std::string hex = text;
    HexTextToBytes(hex);
    ParseTimeText(text.c_str());
    TextToMicroPeriod(text.c_str());
    CGuid guid;
    guid.Parse(text);
    SplitText(text, '.');
    HexIdToInt(text);
    TextToInt(text);

    MakePath(SplitPath(text));
    std::string path = text;
    GetDirectoryOnly(path);
    path = text;
    RemoveExtension(path);
    HasExtension(text, "htm");
    platform::ToDiskPath(text);
    platform::IsContainedRelativeName(text);
    platform::MatchesWildcard(text, "*.*");
    platform::MatchesWildcard("Intro.wav", text);
    return 0;
}
