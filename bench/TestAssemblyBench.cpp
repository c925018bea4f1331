// Assembling a test: the question lists of a course whose book holds 256 pages of two questions
// each, gathered from the page files, and the test book built from a configuration that asks
// them all (which gathers the lists itself), beside loading those 256 pages alone, as the view
// loads a page it shows, and beside merely reading their files. Goal: gathering the lists and
// building the test takes at most 1.5 times as long as loading the pages. Beside them a test that
// asks every question of one book of 100 pages of 1,000 questions each, in random order and in
// forward order. Goal: the random order takes at most 1.2 times as long as the forward order.
#include <benchmark/benchmark.h>

#include "app/CourseWriting.h"
#include "course/NavObjArray.h"
#include "course/PageTestSupport.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "scoring/ScoringServices.h"
#include "scoring/ScoringTestSupport.h"
#include "scoring/TestConfig.h"
#include "storage/AppFile.h"
#include "storage/ChunkFile.h"
#include "storage/PmtFile.h"

namespace {

using namespace corvanta::testing;
using corvanta::testing::QuestionPage;

struct CourseFixture {
    CourseFixture()
    {
        InstallScoring({});
        CoursePlan plan;
        BookPlan book{"QUIZ.NAV", 1, "Quiz", {}};
        for (int p = 0; p < kMaxPagesPerBook; ++p)
            book.pages.push_back(QuestionPage("Page " + std::to_string(p + 1), 2));
        plan.books.push_back(book);
        CTestConfig config;
        config.m_strTitle = "Everything";
        CTestBook entry;
        entry.SetInclude(1);
        entry.SetBookName("Quiz");
        config.Add(entry);
        const std::string bytes = config.GetChunkFileBytes();
        plan.media.push_back({"ALL.TST", std::vector<uint8_t>(bytes.begin(), bytes.end())});
        WriteCourseFile(folder / "bench.aqc", plan);
        container.Open(folder / "bench.aqc", FALSE);
        container.LoadTables();
        LoadCourseBooks(books, &container);
    }

    TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    TemporaryFolder folder;
    CPmtFile container;
    CNavObjArray books;
};

CourseFixture& Fixture()
{
    static CourseFixture fixture;
    return fixture;
}

// One book of 100 pages of 1,000 questions; "RANDOM.TST" and "FORWARD.TST" ask them all.
struct LargeBookFixture {
    LargeBookFixture()
    {
        InstallScoring({});
        CoursePlan plan;
        BookPlan book{"QUIZ.NAV", 1, "Quiz", {}};
        for (int p = 0; p < 100; ++p)
            book.pages.push_back(QuestionPage("Page " + std::to_string(p + 1), 1000));
        plan.books.push_back(book);
        for (const auto& [name, order] : {std::pair{"RANDOM.TST", TEST_ORDER_RANDOM}, std::pair{"FORWARD.TST", TEST_ORDER_FORWARD}}) {
            CTestConfig config;
            CTestBook entry;
            entry.SetInclude(1);
            entry.SetBookName("Quiz");
            entry.SetOrder(order);
            config.Add(entry);
            const std::string bytes = config.GetChunkFileBytes();
            plan.media.push_back({name, std::vector<uint8_t>(bytes.begin(), bytes.end())});
        }
        WriteCourseFile(folder / "large.aqc", plan);
        container.Open(folder / "large.aqc", FALSE);
        container.LoadTables();
        LoadCourseBooks(books, &container);
    }

    TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    TemporaryFolder folder;
    CPmtFile container;
    CNavObjArray books;
};

LargeBookFixture& LargeFixture()
{
    static LargeBookFixture fixture;
    return fixture;
}

void BM_ReadPageFilesAlone(benchmark::State& state)
{
    CourseFixture& fixture = Fixture();
    CNavObjBase* book = fixture.books.GetBook(0);
    for (auto _ : state) {
        for (int i = 0; i < book->GetPageCount(); ++i) {
            CDataChunkArray chunks;
            chunks.LoadFile(book->GetPageFileName(i), &fixture.container, CAppFile::modeInternal);
            benchmark::DoNotOptimize(chunks.GetCount());
        }
    }
}

void BM_LoadPagesAlone(benchmark::State& state)
{
    CourseFixture& fixture = Fixture();
    // The questions are objects of their own kind on the page; plain stand-ins make them.
    TestKinds kinds({}, {PAGE_OBJECT_MULTIPLE_CHOICE});
    TestPageView view;
    CNavObjBase* book = fixture.books.GetBook(0);
    for (auto _ : state) {
        for (int i = 0; i < book->GetPageCount(); ++i) {
            CPage page(&view, book, book->GetPageGuid(i), book->GetPageFileName(i), &fixture.container,
                       book->GetPageId(i));
            page.LoadWithMaster();
            benchmark::DoNotOptimize(page.m_hosts.size());
        }
    }
}

void BM_CollectThenBuildTest(benchmark::State& state)
{
    CourseFixture& fixture = Fixture();
    for (auto _ : state) {
        fixture.books.CollectQuestions();
        std::string title;
        std::unique_ptr<CNavObjBase> test = fixture.books.BuildTest("ALL.TST", &fixture.container, title);
        benchmark::DoNotOptimize(test->GetPageCount());
    }
}

void BM_CollectQuestions(benchmark::State& state)
{
    CourseFixture& fixture = Fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.books.CollectQuestions());
}

void BM_BuildTest(benchmark::State& state)
{
    CourseFixture& fixture = Fixture();
    for (auto _ : state) {
        std::string title;
        std::unique_ptr<CNavObjBase> test = fixture.books.BuildTest("ALL.TST", &fixture.container, title);
        benchmark::DoNotOptimize(test->GetPageCount());
    }
}

void BuildLargeTest(benchmark::State& state, const char* name)
{
    LargeBookFixture& fixture = LargeFixture();
    for (auto _ : state) {
        std::string title;
        std::unique_ptr<CNavObjBase> test = fixture.books.BuildTest(name, &fixture.container, title);
        benchmark::DoNotOptimize(test->GetPageCount());
    }
}

void BM_BuildForwardTestOfAHundredThousandQuestions(benchmark::State& state)
{
    BuildLargeTest(state, "FORWARD.TST");
}

void BM_BuildRandomTestOfAHundredThousandQuestions(benchmark::State& state)
{
    BuildLargeTest(state, "RANDOM.TST");
}

BENCHMARK(BM_ReadPageFilesAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPagesAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectQuestions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildTest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectThenBuildTest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildForwardTestOfAHundredThousandQuestions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildRandomTestOfAHundredThousandQuestions)->Unit(benchmark::kMillisecond);

} // namespace
