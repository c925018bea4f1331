// Feeds arbitrary bytes to the score file reader as `coursetool scores` reads a file from disk,
// plain or scrambled; then builds a score file whose login entries, title and question names come
// from the bytes, and checks that its scrambled form reads back as the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "scoring/ScoreFile.h"
#include "scoring/ScoreTracker.h"
#include "storage/ScrambledFile.h"

using namespace corvanta::testing;

namespace {

// Splits the text at line feeds into at most 24 pieces; whatever follows the 24th is dropped.
// Empty text still gives one empty piece.
std::vector<std::string> Pieces(const std::string& text)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    // The bound includes text.size(), so a trailing line feed yields a last empty piece: "a\n"
    // becomes "a" and "".
    while (start <= text.size() && pieces.size() < 24) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The statics last across inputs; the folder comes before the environment override, which
    // needs its path.
    static TemporaryRegistry registry;
    static TemporaryFolder folder;
    static ScopedEnvironment dataHome("XDG_DATA_HOME", folder.Path());
    platform::ScopedMessageRecorder messages;
    const std::vector<uint8_t> bytes(data, data + size);
    const std::string path = folder / "score.edf";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read back.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::string text;
    ReadScoreFileText(path, text);
    std::remove(path.c_str());
    ReadScrambledImage(kScoreFileHeader, bytes);

    const std::vector<std::string> pieces = Pieces(std::string(bytes.begin(), bytes.end()));
    CScoreTracker tracker;
    for (size_t i = 0; i < pieces.size(); ++i) {
        // The first ten pieces become login entries. Entries 0, 3, 6 and 9 are captioned
        // "Password", the others with the next piece, wrapping round: of three pieces, the last
        // takes piece 0.
        if (i < 10) {
            tracker.m_loginValues.push_back(pieces[i]);
            tracker.m_loginCaptions.push_back(i % 3 == 0 ? "Password" : pieces[(i + 1) % pieces.size()]);
        } else {
            CQuestionResult result;
            result.m_nEdition = static_cast<int>(i % 2);
            result.m_strReportName = pieces[i];
            // Values are taken from the opposite end: with 24 pieces, result 10 gets piece 13 and
            // result 23 gets piece 0.
            result.m_strValue = pieces[pieces.size() - 1 - i];
            result.m_nEarnedPoints = static_cast<int>(pieces[i].size());
            tracker.Add(result);
        }
    }
    tracker.m_strTitle = pieces.empty() ? std::string() : pieces.back();
    tracker.StartTest();
    CReportOptions options;
    options.m_bIncludeKey = 1;
    options.m_bExtendedInfo = 1;
    tracker.CountAndScore();
    const std::string built = BuildScoreFileText(tracker, options);
    // The key stays within 1 to 254: a first byte of 253 gives 254, and 254 wraps to 1. Empty
    // input takes 1, as there is no byte to read.
    const uint8_t key = size > 0 ? static_cast<uint8_t>(data[0] % 254 + 1) : 1;
    // Any difference after scrambling and reading back aborts, which the fuzzer reports as a
    // crash.
    if (ReadScrambledImage(kScoreFileHeader, MakeScrambledImage(kScoreFileHeader, key, built)) != built)
        std::abort();
    return 0;
}
