// The course view headless: opening a course of 256 pages (goal: under 100 ms) and turning
// through every page with Next (goal: under 16 ms a page).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/CourseWriting.h"
#include "app/MainFrame.h"
#include "platform/MessageSink.h"
#include "platform/TestRegistry.h"

namespace {

// Times a main frame opening a generated course and its view stepping through the pages. Both
// benchmarks take the same file from CoursePath, and each sets up a temporary registry and a
// message recorder before it makes a frame. After opening, the message loop is advanced by 333 ms
// so that the view's first-page timer can run.
constexpr int kPages = 256;

const std::string& CoursePath()
{
    // The static's initialiser writes the course on the first call only; both benchmarks make that
    // call before their timed loop.
    static const std::string path = [] {
        const std::string file = (std::filesystem::temp_directory_path() /
                                  ("corvanta-bench-" + std::to_string(::getpid()) + "-course.aqc"))
                                     .string();
        CoursePlan plan;
        plan.title = "Bench";
        BookPlan book{"BENCH.NAV", 1, "Bench", {}};
        for (int i = 0; i < kPages; ++i)
            book.pages.push_back({"Page " + std::to_string(i + 1)});
        plan.books.push_back(book);
        WriteCourseFile(file, plan);
        return file;
    }();
    return path;
}

void BM_OpenCourse(benchmark::State& state)
{
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    const std::string& path = CoursePath();
    for (auto _ : state) {
        // A new frame for each iteration, so its construction and destruction count in the time
        // too.
        CMainFrame frame;
        benchmark::DoNotOptimize(frame.OpenDocumentFile(path));
        platform::MessageLoop::Current().Advance(333);
    }
}
BENCHMARK(BM_OpenCourse)->Unit(benchmark::kMillisecond);

void BM_TurnEveryPage(benchmark::State& state)
{
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    CMainFrame frame;
    frame.OpenDocumentFile(CoursePath());
    platform::MessageLoop::Current().Advance(333);
    for (auto _ : state) {
        CKestrinView& view = frame.GetView();
        view.OnGoFirst();
        // Starts at 1 because OnGoFirst already stands for page one: 255 Next calls reach page
        // 256.
        for (int i = 1; i < kPages; ++i)
            view.OnGoNext();
    }
    // One iteration counts as 256 items, so 16 ms a page means 4096 ms for the iteration.
    state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_TurnEveryPage)->Unit(benchmark::kMillisecond);

} // namespace
