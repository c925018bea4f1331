/*
 * Walks the marker segments of a JPEG file a byte at a time through CFile, never decoding picture
 * data. For the two readers, Scan opens the file and runs a MarkerScan, which gathers a comment
 * text and an info text until SOS, EOI or a fault, and then hands back the one asked for.
 * JPGWriteComment has its own walk: it copies segments up to the frame header, puts the new
 * comment in front of it and copies the rest unparsed. Once its output is open, every failure goes
 * through one exit that closes both files and removes the copy.
 */
#include "objects/image/JpegMarkers.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/File.h"
#include "storage/MessageBox.h"

namespace {

constexpr int SOI = 0xD8, EOI = 0xD9, SOS = 0xDA, COM = 0xFE, APP12 = 0xEC;

// C4, C8 and CC lie inside the frame header range but are not frames: the JPEG standard gives them
// to Huffman tables, a reserved code and arithmetic coding conditions. Reading one as a frame
// would take its bytes for a picture size.
bool IsFrameHeader(int marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

const char* ProcessName(int marker)
{
    switch (marker) {
    case 0xC0: return "Baseline";
    case 0xC1: return "Extended sequential";
    case 0xC2: return "Progressive";
    case 0xC3: return "Lossless";
    case 0xC5: return "Differential sequential";
    case 0xC6: return "Differential progressive";
    case 0xC7: return "Differential lossless";
    case 0xC9: return "Extended sequential, arithmetic coding";
    case 0xCA: return "Progressive, arithmetic coding";
    case 0xCB: return "Lossless, arithmetic coding";
    case 0xCD: return "Differential sequential, arithmetic coding";
    case 0xCE: return "Differential progressive, arithmetic coding";
    case 0xCF: return "Differential lossless, arithmetic coding";
    default: return "Unknown";
    }
}

// One scan of a file; a fault shows its message and ends the scan with both texts empty.
class MarkerScan {
public:
    explicit MarkerScan(CFile& file) : m_file(file) {}

    std::string comment;
    std::string info;

    void Run()
    {
        // An empty file already fails in the first ReadByte, so the Fail below stays silent and
        // the user sees "Premature EOF" and then "Not a JPEG file". The second byte is not asked
        // for once the first is missing.
        int c1 = ReadByte(), c2 = c1 < 0 ? -1 : ReadByte();
        if (c1 != 0xFF || c2 != SOI) {
            MLMessageBox(43005, "Not a JPEG file", MB_ICONERROR);
            Fail(43009, "Expected SOI marker first");
            return;
        }
        while (!m_failed) {
            int marker = NextMarker();
            if (m_failed)
                return;
            if (IsFrameHeader(marker)) {
                ReadFrameHeader(marker);
            } else if (marker == EOI || marker == SOS) {
                // Coded picture data follows SOS without a length to step over, so the scan ends
                // here and keeps what it has gathered.
                return;
            } else if (marker == APP12) {
                info += "APP12 contains:\n";
                ReadComment();
            } else if (marker == COM) {
                ReadComment();
            } else {
                SkipSegment();
            }
        }
    }
    bool Failed() const { return m_failed; }

private:
    int ReadByte(int id = 43001)
    {
        uint8_t b;
        if (m_file.Read(&b, 1) != 1) {
            Fail(id, "Premature EOF in JPEG file");
            return -1;
        }
        return b;
    }
    // Two bytes, high one first: 01 02 gives 258. The result is -1 when either byte is missing.
    // The frame header's height and width have the same form and are read here too.
    int ReadLength()
    {
        int hi = ReadByte(43002);
        if (hi < 0)
            return -1;
        int lo = ReadByte(43003);
        return lo < 0 ? -1 : (hi << 8) | lo;
    }
    // Only the first fault is shown. Clearing both texts is what lets Scan return an empty string
    // for a faulty file without asking Failed().
    void Fail(UINT id, const char* text)
    {
        if (m_failed)
            return;
        MLMessageBox(id, text, MB_ICONERROR);
        m_failed = true;
        comment.clear();
        info.clear();
    }
    // Skips to the next FF, then over further FF bytes, which may pad a marker: FF FF C0 returns
    // C0. At the end of the file it returns -1 with m_failed set, so Run checks that flag before
    // it uses the value.
    int NextMarker()
    {
        int discarded = 0;
        int c = ReadByte();
        while (c >= 0 && c != 0xFF) {
            ++discarded;
            c = ReadByte();
        }
        while (c == 0xFF)
            c = ReadByte();
        if (discarded)
            MLMessageBox(43004, "Warning: garbage data found in JPEG file\n", MB_ICONWARNING);
        return c;
    }
    void ReadFrameHeader(int marker)
    {
        // A missing byte passes -1 down this chain, so no later field is read after a failure and
        // one test of components covers them all.
        int length = ReadLength();
        int precision = length < 0 ? -1 : ReadByte();
        int height = precision < 0 ? -1 : ReadLength();
        int width = height < 0 ? -1 : ReadLength();
        int components = width < 0 ? -1 : ReadByte();
        if (components < 0)
            return;
        info += FormatText("JPEG image is %u wide\n%u high\n%d color components\nand %d bits per sample\nJPEG process: %s\n",
                           static_cast<unsigned>(width), static_cast<unsigned>(height), components, precision,
                           ProcessName(marker));
        // Eight bytes are fixed (length 2, precision 1, height 2, width 2, count 1) and each
        // component adds three, so three components need 17. A mismatch also wipes the description
        // just added, through Fail.
        if (length != components * 3 + 8) {
            Fail(43008, "Bogus SOF marker length");
            return;
        }
        for (int i = 0; i < components * 3 && !m_failed; ++i)
            ReadByte();
    }
    void ReadComment()
    {
        int length = ReadLength();
        if (length < 0)
            return;
        // The length counts its own two bytes, so 2 is an empty segment and anything less is
        // impossible.
        if (length < 2) {
            Fail(43007, "Erroneous JPEG marker length");
            return;
        }
        // The last byte is remembered so that CR LF gives one newline, while a lone CR or a lone
        // LF also gives one.
        int previous = 0;
        for (int i = 0; i < length - 2; ++i) {
            int c = ReadByte();
            if (c < 0)
                return;
            if (c == '\r') {
                comment += '\n';
            } else if (c == '\n') {
                if (previous != '\r')
                    comment += '\n';
            } else if (c == '\\') {
                comment += "\\\\";
            } else if (c >= 0x20 && c < 0x7F) {
                comment += static_cast<char>(c);
            } else {
                comment += FormatText("\\%03o", static_cast<unsigned>(c));
            }
            previous = c;
        }
        comment += '\n';
    }
    void SkipSegment()
    {
        int length = ReadLength();
        if (length < 0)
            return;
        if (length < 2) {
            Fail(43006, "Erroneous JPEG marker length");
            return;
        }
        for (int i = 0; i < length - 2 && !m_failed; ++i)
            ReadByte();
    }

    CFile& m_file;
    bool m_failed = false;
};

std::string Scan(const std::string& path, UINT openFailure, bool wantComment)
{
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead)) {
        MLMessageBoxF(openFailure, MB_ICONERROR, "JPGReadComment: cannot open %s\n", QuoteDiskName(path).c_str());
        return {};
    }
    MarkerScan scan(file);
    scan.Run();
    file.Close();
    return wantComment ? scan.comment : scan.info;
}

} // namespace

std::string JPGReadComment(const std::string& path) { return Scan(path, 43010, true); }

std::string JPGReadInfo(const std::string& path) { return Scan(path, 43011, false); }

int JPGWriteComment(const std::string& source, const std::string& destination, const std::string& comment)
{
    // A segment's length counts itself in 16 bits.
    if (comment.size() > 65533)
        return 0;
    CFile in, out;
    if (!in.Open(source.c_str(), CFile::modeRead)) {
        std::fprintf(stderr, "Kestrin: cannot open %s\n", source.c_str());
        return 0;
    }
    // Creating the copy over its own source would empty the picture before a byte of it was read.
    std::error_code sameError;
    // The sameness test must come before Open, whose modeCreate empties the file. A destination
    // that does not exist yet makes equivalent return false, and Open then creates it. This exit
    // does not use refuse, which would delete the destination and with it the source.
    if (std::filesystem::equivalent(source, destination, sameError) ||
        !out.Open(destination.c_str(), CFile::modeCreate | CFile::modeWrite)) {
        std::fprintf(stderr, "Kestrin: cannot open %s\n", destination.c_str());
        return 0;
    }
    auto readByte = [&]() -> int {
        uint8_t b;
        return in.Read(&b, 1) == 1 ? b : -1;
    };
    // A write the disk did not take leaves no file, as any other failure.
    bool written = true;
    // The write stands before the &&, so later blocks are still tried after a failure, but written
    // stays false once it has become so. It is tested once, at the end.
    auto put = [&](const void* data, UINT size) { written = out.Write(data, size) == size && written; };
    auto refuse = [&]() {
        out.Close();
        in.Close();
        std::remove(destination.c_str());
        return 0;
    };
    if (readByte() != 0xFF || readByte() != SOI)
        return refuse();
    const uint8_t soi[2] = {0xFF, SOI};
    put(soi, 2);
    int marker = -1;
    for (;;) {
        int discarded = 0;
        int c = readByte();
        while (c >= 0 && c != 0xFF) {
            ++discarded;
            c = readByte();
        }
        while (c == 0xFF)
            c = readByte();
        if (discarded)
            MLMessageBox(44001, "Warning: garbage data found in JPEG file\n", MB_ICONWARNING);
        // The comment goes before the frame header; a scan or the file's end before one leaves
        // nowhere sound to put it.
        if (c < 0 || c == SOS)
            return refuse();
        // The marker's two bytes are already consumed, so it is held and written again after the
        // comment.
        if (IsFrameHeader(c) || c == EOI) {
            marker = c;
            break;
        }
        int hi = readByte(), lo = readByte();
        if (hi < 0 || lo < 0)
            return refuse();
        const int length = (hi << 8) | lo;
        std::vector<uint8_t> segment(length >= 2 ? static_cast<size_t>(length - 2) : 0);
        if (!segment.empty() && in.Read(segment.data(), static_cast<UINT>(segment.size())) != segment.size())
            return refuse();
        const uint8_t head[4] = {0xFF, static_cast<uint8_t>(c), static_cast<uint8_t>(hi), static_cast<uint8_t>(lo)};
        put(head, 4);
        if (!segment.empty())
            put(segment.data(), static_cast<UINT>(segment.size()));
    }
    if (!comment.empty()) {
        const size_t length = comment.size() + 2;
        // The length includes these two bytes: a comment of 13 bytes stores 00 0F, and the
        // longest, 65533, stores FF FF.
        const uint8_t head[4] = {0xFF, COM, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
        put(head, 4);
        put(comment.data(), static_cast<UINT>(comment.size()));
    }
    const uint8_t stop[2] = {0xFF, static_cast<uint8_t>(marker)};
    put(stop, 2);
    std::vector<uint8_t> block(32786);
    for (UINT n; (n = in.Read(block.data(), static_cast<UINT>(block.size()))) > 0;)
        put(block.data(), n);
    // A failed read ends the copy loop just as the file's end does; LastError tells the two apart,
    // so a truncated copy is not kept.
    if (!written || in.LastError() != 0)
        return refuse();
    out.Close();
    in.Close();
    return 1;
}
