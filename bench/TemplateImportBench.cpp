// Course templates: building the page files of a 256-page template (each page a text box, a
// picture and a button with its action) against only reading the same file's lines with the
// scrambled-file line reader. Goal: the build within 4x of the line reading.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "course/templates/TemplateBuilder.h"
#include "platform/MessageSink.h"
#include "storage/DataChunk.h"
#include "storage/PmtFile.h"
#include "storage/ScrambledFile.h"

namespace {

// Writes one synthetic template to a temporary file and times two ways of consuming it: a full
// import into a container, and a bare loop over its lines. The template is generated on the first
// request for its path and reused afterwards, so both benchmarks work on identical bytes whichever
// runs first. The import gets a new container for each iteration, made while the clock is stopped.
constexpr int kPages = 256;

std::string TemporaryPath(const std::string& name)
{
    // The process id keeps two runs at the same time from writing over each other's files.
    return (std::filesystem::temp_directory_path() / ("corvanta-bench-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

const std::string& TemplatePath()
{
    static const std::string path = [] {
        const std::string file = TemporaryPath("course.txf");
        CFile out;
        out.Open(file, CFile::modeCreate | CFile::modeWrite);
        auto write = [&out](const std::string& text) { out.Write(text.data(), static_cast<UINT>(text.size())); };
        write("OBJECT:COURSE\n{\n  OBJECT:BOOK\n  {\n");
        for (int i = 0; i < kPages; ++i) {
            write("    OBJECT:PAGE\n    {\n      PAGE_NAME = \"Page " + std::to_string(i + 1) + "\";\n");
            CDataChunk text;
            text.SetName("TERTEXT");
            text.SetInt(15001, 1);
            // The letter changes with the page and wraps after 26, so page 1 and page 27 both hold
            // 300 times 'a'.
            const std::string body(300, static_cast<char>('a' + i % 26));
            text.SetCharArray(1401, static_cast<uint32_t>(body.size()), body.data());
            text.DumpText(out, 1, 1, 6, 0);
            CDataChunk image;
            image.SetName("IMAGE");
            image.SetInt(0, 10);
            image.SetInt(1, 20);
            image.SetString(25, "picture" + std::to_string(i) + ".png");
            image.DumpText(out, 1, 1, 6, 0);
            CDataChunk action;
            action.SetName("ACTJMP");
            action.SetInt(50, 1);
            action.SetInt(14000, 258);
            CDataChunk button;
            button.SetName("FCNBT");
            button.SetString(116, "Next");
            // The action is filled before the button refers to it and, being declared first,
            // outlives the button.
            button.SetDataChunk(1, &action);
            button.DumpText(out, 1, 1, 6, 0);
            write("    };\n");
        }
        write("  };\n};\n");
        // Closed before the path is returned, because the benchmarks open the file again by name.
        out.Close();
        return file;
    }();
    return path;
}

void BM_BuildTemplatePages(benchmark::State& state)
{
    platform::ScopedMessageRecorder messages;
    const std::string course = TemporaryPath("target.aqc");
    for (auto _ : state) {
        state.PauseTiming();
        CPmtFile container;
        // The same path is created again each time, then opened and its tables loaded, before the
        // import may use it.
        CPmtFile::CreateEmpty(course, 2048, 8192, 512);
        container.Open(course, TRUE);
        container.LoadTables();
        state.ResumeTiming();
        std::string message;
        benchmark::DoNotOptimize(ImportTemplate(TemplatePath(), "TEMP.PG", &container, message));
    }
    std::filesystem::remove(course);
}
BENCHMARK(BM_BuildTemplatePages)->Unit(benchmark::kMillisecond);

void BM_ReadTemplateLines(benchmark::State& state)
{
    for (auto _ : state) {
        CScrambledFile file;
        // Opened inside the loop so that each pass starts from the first line.
        file.Open(TemplatePath().c_str(), CFile::modeRead, nullptr, 0, kTemplateFileHeader);
        std::string line;
        size_t lines = 0;
        while (file.ReadLine(line))
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_ReadTemplateLines)->Unit(benchmark::kMillisecond);

} // namespace
