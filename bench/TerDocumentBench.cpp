// The editor kit's document format: reading and writing a document of about 1 MB (many runs of
// a few fonts, a table, a 200 kB picture), next to a plain pass over the same bytes that finds
// its lines and sums them, which bounds what any reader can do. Goal: reading at 100 MB/s.
#include <benchmark/benchmark.h>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "objects/text/TerRead.h"
#include "objects/text/TerSave.h"

namespace {

// Builds a document in memory, saves it once to bytes, and measures reading and saving against a
// raw scan of those bytes. The bytes are made on first use and shared by the three benchmarks,
// which all report throughput by that same size, so their rates compare directly. The save
// benchmark first reads the bytes back, so it works on a document that has passed through the
// reader. Within the document, runs, cells and rows refer to each other by index, so the order in
// which the tables are filled matters.
CTerDocument MakeLargeDocument()
{
    CTerDocument doc("Arial", 240);
    doc.paragraphs.clear();
    // Entry 0 stays 0, the id also used for the paragraph, cell and row end marks; the loop fills
    // only 1 to 3.
    uint16_t fonts[4] = {0};
    for (int i = 1; i < 4; ++i) {
        // The size argument grows with i: 240, 280 and 320.
        TerFontEntry font = MakeTextFont(i == 2 ? "Times New Roman" : "Arial", 200 + 40 * i);
        font.format.SetStyle(i == 1 ? TER_BOLD : i == 3 ? TER_ITALIC | TER_ULINE : 0);
        font.format.SetTextColor(0x000080 * i);
        fonts[i] = doc.AddFont(font);
    }
    // A 24-bit picture of 256 x 260 pixels, about 200 kB.
    TerFontEntry picture = MakeTextFont("Arial", 240);
    // A 40-byte header and 260 rows of 768 bytes, 199,720 in all. 768 is a multiple of 4, so the
    // rows need no padding.
    std::vector<uint8_t> dib(40 + 256 * 3 * 260);
    dib[0] = 40;
    dib[4] = 0;
    dib[5] = 1;    // width 256
    // Little-endian like the width: 0x04 + 1 * 256 = 260.
    dib[8] = 0x04;
    dib[9] = 1;    // height 260
    dib[12] = 1;
    dib[14] = 24;
    for (size_t i = 40; i < dib.size(); ++i)
        dib[i] = static_cast<uint8_t>(i * 31);
    SetDibPicture(picture, dib);
    picture.displayWidth = picture.displayHeight = 3840;
    doc.fonts.push_back(picture);
    // A picture lives in the font table, so its index there serves as the font id of the one-space
    // run that places it.
    const uint16_t pictureId = static_cast<uint16_t>(doc.fonts.size() - 1);

    const std::string words = "The quick brown fox jumps over the lazy dog while the course goes on. ";
    TerParagraph pictured;
    pictured.Append("Figure: ", 0);
    pictured.Append(" ", pictureId);
    pictured.Append("\x15", 0);
    doc.paragraphs.push_back(pictured);
    // A table of 20 rows of 3 cells.
    for (int r = 0; r < 20; ++r) {
        TerRow row;
        row.SetInt(0, 1);
        // Taken before the row's cells are added, so it is the index the first of them will get.
        row.SetFirstCell(static_cast<int32_t>(doc.cells.size()));
        doc.rows.push_back(row);
        for (int c = 0; c < 3; ++c) {
            TerCell cell = MakeDefaultCell();
            cell.SetInt(0, 1);
            cell.SetRow(static_cast<int32_t>(doc.rows.size() - 1));
            // This cell is not in the table yet and will land at size(), so its right neighbour
            // lands at size() + 1. In a row starting at cell n the links are n + 1, n + 2 and 0,
            // where 0 ends the chain.
            cell.SetNextCell(c < 2 ? static_cast<int32_t>(doc.cells.size() + 1) : 0);
            cell.SetInt(20, 2000);
            doc.cells.push_back(cell);
            TerParagraph text;
            text.Append("Cell " + std::to_string(r) + "." + std::to_string(c) + "\x13", fonts[c % 4]);
            text.cellId = static_cast<int32_t>(doc.cells.size() - 1);
            doc.paragraphs.push_back(text);
        }
        TerParagraph end;
        end.Append("\x12", 0);
        // The row's end mark belongs to its last cell, the one pushed most recently.
        end.cellId = static_cast<int32_t>(doc.cells.size() - 1);
        doc.paragraphs.push_back(end);
    }
    size_t total = 0;
    int run = 0;
    while (total < 270 * 1024) {
        TerParagraph para;
        // The run counter carries on across paragraphs, giving lengths of 20 to 59, all within the
        // 70-character sentence. Run 41, for example, takes 21 characters in fonts[1], and
        // neighbouring runs always use different entries.
        for (int sentence = 0; sentence < 12; ++sentence, ++run)
            para.Append(words.substr(0, 20 + run % 40), fonts[run % 4]);
        para.Append("\x15", 0);
        // Counted before the move below, which may leave the paragraph empty.
        total += para.text.size();
        doc.paragraphs.push_back(std::move(para));
    }
    return doc;
}

const std::vector<uint8_t>& LargeDocumentBytes()
{
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> out;
        TerSave(MakeLargeDocument(), SAVE_TER, out);
        return out;
    }();
    return bytes;
}

void BM_TerRead(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = LargeDocumentBytes();
    TerOptions options;
    options.suppressMessages = true;
    for (auto _ : state) {
        CTerDocument doc;
        benchmark::DoNotOptimize(TerRead(doc, bytes, options));
        benchmark::DoNotOptimize(doc.paragraphs.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["document_bytes"] = static_cast<double>(bytes.size());
}

void BM_TerSave(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = LargeDocumentBytes();
    CTerDocument doc;
    TerOptions options;
    options.suppressMessages = true;
    // Read once outside the loop, so that only saving is timed.
    TerRead(doc, bytes, options);
    std::vector<uint8_t> out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TerSave(doc, SAVE_TER, out, options));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// The least any reader does: find every line end and touch every byte once.
void BM_PlainPass(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = LargeDocumentBytes();
    for (auto _ : state) {
        size_t lines = 0;
        const uint8_t* p = bytes.data();
        const uint8_t* end = p + bytes.size();
        // When the last byte is a carriage return, p reaches end, the length is 0 and memchr
        // returns null, which ends the loop.
        while (const void* cr = std::memchr(p, '\r', static_cast<size_t>(end - p))) {
            ++lines;
            p = static_cast<const uint8_t*>(cr) + 1;
        }
        const uint64_t sum = std::accumulate(bytes.begin(), bytes.end(), uint64_t{0});
        // Without these uses the compiler could drop both passes, as nothing else reads their
        // results.
        benchmark::DoNotOptimize(lines);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

} // namespace

BENCHMARK(BM_TerRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPass)->Unit(benchmark::kMillisecond);
