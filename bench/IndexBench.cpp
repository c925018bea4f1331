// The word index of the 256-page bench course, each page a text box of about 150 words: built
// from the pages' plain texts (goal: at most 0.05 ms a page), and every distinct word looked up
// in it side by side with a std::map of the same words (goal: the index faster).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/CourseWriting.h"
#include "course/NavObjArray.h"
#include "course/NavObjBase.h"
#include "objects/text/TextBoxChunk.h"
#include "objects/text/TextObjects.h"
#include "platform/MessageSink.h"
#include "platform/TestRegistry.h"
#include "services/IndexBuilder.h"
#include "services/IndexTable.h"
#include "storage/PmtFile.h"

namespace {

// Generates repeatable page texts, writes them to a course file, reads them back as plain text and
// feeds them to the index. PageTexts keeps the result for the whole process, so the build
// benchmark and the lookup data start from the same strings. Lookup takes both its word list and
// its std::map from the filled table, and the two lookup benchmarks share one instance of it. Each
// benchmark fetches its data ahead of its timed loop, which keeps the setup out of the figures.
constexpr int kPages = 256;
constexpr int kWordsPerPage = 150;

// A vocabulary of some two thousand made-up words, drawn with a fixed generator.
std::string PageText(int page)
{
    // Each syllable stands for one base-16 digit of the word number, lowest digit first: 291 is
    // 0x123 and spells "renmilo". Numbers stay below 2048, so the third digit goes no higher than
    // 7.
    static const char* const kSyllables[] = {"ka", "lo", "mi", "ren", "sta", "tor", "vel", "qua", "dre", "ni",
                                             "pos", "ul", "ber", "gan", "sho", "tiv"};
    // The page number gives each page its own seed, the same on every run; the unsigned type lets
    // the generator wrap at 32 bits.
    uint32_t state = 2166136261u ^ uint32_t(page * 7919);
    std::string text;
    for (int w = 0; w < kWordsPerPage; ++w) {
        state = state * 1664525u + 1013904223u;
        uint32_t word = (state >> 8) % 2048;
        std::string spelled;
        for (int s = 0; s < 3; ++s, word /= 16)
            spelled += kSyllables[word % 16];
        // "The" comes on top of the 150 words, 13 times a page (w = 0, 12, up to 144).
        text += (w % 12 == 0 ? "The " : "") + spelled + (w % 9 == 8 ? ". " : " ");
    }
    return text;
}

// The plain texts of the bench course's pages, as the builder reads them.
const std::vector<std::string>& PageTexts()
{
    static const std::vector<std::string> texts = [] {
        corvanta::testing::TemporaryRegistry registry;
        platform::ScopedMessageRecorder messages;
        RegisterTextObjects();
        // The process id keeps two runs at the same time from writing to one file.
        const std::string file = (std::filesystem::temp_directory_path() /
                                  ("corvanta-bench-" + std::to_string(::getpid()) + "-index.aqc"))
                                     .string();
        CoursePlan plan;
        BookPlan book{"BENCH.NAV", 1, "Bench", {}};
        for (int i = 0; i < kPages; ++i) {
            PagePlan page{"Page " + std::to_string(i + 1)};
            page.objects.push_back(MakeTextBoxChunk(PageText(i), RECT{10, 10, 600, 400}));
            book.pages.push_back(page);
        }
        plan.books.push_back(book);
        WriteCourseFile(file, plan);
        std::vector<std::string> out;
        CPmtFile container;
        CNavObjArray books;
        if (container.Open(file, FALSE) && container.LoadTables() && LoadCourseBooks(books, &container) == 1) {
            for (int i = 0; books.GetBook(0)->IsValidPage(i); ++i)
                out.push_back(PagePlainText(*books.GetBook(0), i, nullptr, &container));
        }
        std::filesystem::remove(file);
        return out;
    }();
    return texts;
}

void BM_BuildIndexPerPage(benchmark::State& state)
{
    const std::vector<std::string>& texts = PageTexts();
    for (auto _ : state) {
        // A new table each round, so an iteration indexes all 256 pages from nothing: 0.05 ms a
        // page means 12.8 ms an iteration.
        CIndexTable table(CIndexTable::kLoadNow, 1024, 100);
        for (size_t i = 0; i < texts.size(); ++i)
            table.AddText(texts[i], int(i + 1));
        benchmark::DoNotOptimize(table.GetNodeCount());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(texts.size()));
}
BENCHMARK(BM_BuildIndexPerPage)->Unit(benchmark::kMillisecond);

struct Lookup {
    Lookup()
    {
        const std::vector<std::string>& texts = PageTexts();
        for (size_t i = 0; i < texts.size(); ++i)
            table.AddText(texts[i], int(i + 1));
        // The words come from the filled table, so the benchmarks look up words that are present
        // and do not measure misses.
        for (const IndexEntry& entry : IndexEntries(table)) {
            words.push_back(entry.word);
            for (int page : entry.pages)
                map[entry.word].insert(uint16_t(page));
        }
    }
    CIndexTable table;
    std::vector<std::string> words;
    std::map<std::string, std::set<uint16_t>> map;
};

Lookup& Words()
{
    static Lookup lookup;
    return lookup;
}

void BM_IndexIsWord(benchmark::State& state)
{
    Lookup& lookup = Words();
    for (auto _ : state) {
        // Adding up the results and handing over the sum keeps the compiler from dropping the
        // lookups.
        int found = 0;
        for (const std::string& word : lookup.words)
            found += lookup.table.IsWord(word);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(lookup.words.size()));
}
BENCHMARK(BM_IndexIsWord)->Unit(benchmark::kMicrosecond);

void BM_MapFind(benchmark::State& state)
{
    Lookup& lookup = Words();
    for (auto _ : state) {
        int found = 0;
        for (const std::string& word : lookup.words)
            found += lookup.map.find(word) != lookup.map.end();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(lookup.words.size()));
}
BENCHMARK(BM_MapFind)->Unit(benchmark::kMicrosecond);

} // namespace
