// The reader of every form the editor kit loads: its native document format in every version
// back to 0, RTF, UTF-16 text with a byte-order mark and plain text. No library reads the
// native format; the reader takes a byte span (or a disk file read whole), checks every count
// against the bytes that remain, and never reads past them. Failures are reported with the
// kit's codes and texts (TerMessages.h); what was read before a failure stays.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "objects/text/TerDocument.h"
#include "objects/text/TerMessages.h"
#include "platform/WinTypes.h"

class CPmtFile;

constexpr size_t TER_INFO_SIZE = 602;
// A stored line holds at most this many characters before its delimiter.
constexpr size_t TER_LINE_LIMIT = 298;
// What one text box holds. A reader keeps the text up to these and skips the rest with the
// kit's "Line(s) truncated." (86), so that laying out, painting and saving a text box is bounded
// work whatever its source; a picture that would take the text box past its pixels is left out
// with "Ran out of memory." (108). The bound on stored lines takes every document within the
// other two, as the writer cuts its paragraphs into lines, so what was kept reads back whole.
constexpr size_t TER_MOST_PARAGRAPHS = 65536;
constexpr size_t TER_MOST_CHARACTERS = size_t{1} << 20;
constexpr size_t TER_MOST_LINES = TER_MOST_PARAGRAPHS + TER_MOST_CHARACTERS / TER_LINE_LIMIT + 1;
constexpr uint64_t TER_MOST_PICTURE_PIXELS = uint64_t{1} << 24;
// The line between the text part and the format part.
inline constexpr char kTerSeparator[] = "~`!@#$%^&*()-+|=-TeCfMt";
constexpr uint8_t TER_SECTION_MARKER = 0xBF;
constexpr uint8_t TER_OLD_MARKER = 0xBE;
constexpr uint8_t TER_END_BYTE = 0xBA;
constexpr uint8_t TER_INFO_SIGNATURE = 0x28;

// Loads the file of a linked picture by the name the document gives; false when there is none.
using TerLinkLoader = std::function<bool(const std::string& name, std::vector<uint8_t>& bytes)>;

// What the kit window contributes to reading and writing.
struct TerOptions {
    bool suppressMessages = false; // reports are only kept, never shown
    bool wordWrap = true;          // text boxes wrap: sections are bound, plain lines end paragraphs
    std::string defaultFace = "Arial";
    int32_t defaultTwips = 240;
    int32_t language = 1033; // characters of UTF-16 text get this language when it is not 1033
    TerLinkLoader linkLoader; // none: no linked picture can be shown
    bool omitObjects = false; // the writer leaves embedded objects out
    bool deleteOldFile = false; // file mode: the existing file is deleted instead of kept as .BU
    // file mode: the path is the system's own, as a user typed it, and names no other file that
    // differs from it in letter case alone (a name from a course is found as Windows finds it)
    bool exactPath = false;
};

// Reads a document from bytes, replacing the document's contents. TRUE when nothing was
// reported; the document holds what could be read either way.
BOOL TerRead(CTerDocument& doc, std::span<const uint8_t> source, const TerOptions& options = {},
             std::vector<TerMessage>* messages = nullptr);
// The same over a disk file (28 "Could not open the file." when it cannot be read).
BOOL TerReadFile(CTerDocument& doc, const std::string& path, const TerOptions& options = {},
                 std::vector<TerMessage>* messages = nullptr);

// The input format of a source: SAVE_UTF16 for FF FE, SAVE_TER when its last 602 bytes begin
// with the info block's signature (the block is then copied out), else SAVE_TEXT.
int ReadFileInfo(std::span<const uint8_t> source, std::array<uint8_t, TER_INFO_SIZE>* infoBlock = nullptr);
// TRUE when the source starts as an RTF document does.
bool IsRtfSource(std::span<const uint8_t> source);

// Loads linked pictures as course media: the container's internal file of that name, else the
// disk file that GetCourseMediaPath finds beside the course. The container may be null.
TerLinkLoader MakeCourseLinkLoader(CPmtFile* container, const std::string& coursePath);

// The RTF reader (TerRtf.cpp); reports as TerRead does.
BOOL ReadRtf(CTerDocument& doc, std::span<const uint8_t> source, const TerOptions& options,
             TerReporter& reporter);

// PNG and JPEG pictures inside RTF are decoded by the raster decoders of the picture layer,
// which installs this hook: the picture's bytes to a packed DIB (header, colours, pixels).
// format is "png" or "jpeg". Without a hook such pictures are skipped.
using TerRasterDecoder =
    std::function<bool(const std::string& format, std::span<const uint8_t> bytes, std::vector<uint8_t>& packedDib)>;
TerRasterDecoder SetTerRasterDecoder(TerRasterDecoder decoder);
TerRasterDecoder GetTerRasterDecoder();
// The pixels a PNG or JPEG picture declares in its header, before anything is decoded; 0 for
// bytes that are neither or whose header is cut short.
uint64_t TerRasterPixels(std::span<const uint8_t> bytes);

// Shared by the reader and the writer: a picture entry's length fields agree with what it holds,
// and an entry with nothing to show is no picture.
void NormalizeFontEntry(TerFontEntry& entry);
// An entry that nothing shows: the record stays for its index, its picture and object go.
void EmptyFontEntry(TerFontEntry& entry);
// Splits a packed DIB into the entry's image information (header and colours) and image data
// (pixels); false when the header does not describe the bytes.
bool SetDibPicture(TerFontEntry& entry, std::span<const uint8_t> packedDib);
