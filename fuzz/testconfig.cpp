// Feeds arbitrary bytes to the test configuration reader as a ".TST" file, in both its forms. A
// configuration that reads is written back in the chunk form and must read again with the same
// lists; then the course model assembles its test book over a small course of two books.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/CourseWriting.h"
#include "course/NavObjArray.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "scoring/ScoringServices.h"
#include "scoring/TestCfgEditors.h"
#include "scoring/TestConfig.h"
#include "storage/PmtFile.h"

using namespace corvanta::testing;

namespace {

CDataChunk Question(const std::string& name)
{
    CDataChunk chunk;
    chunk.SetName("MC");
    chunk.SetInt(13002, 1000);
    CGuid guid(TRUE);
    int32_t words[4] = {};
    guid.GetParts(&words[0], &words[1], &words[2], &words[3]);
    for (int k = 0; k < 4; ++k)
        chunk.SetInt(13022 + k, words[k]);
    chunk.SetString(13008, name);
    return chunk;
}

// Two books, "Quiz" with questions on three of its pages and "Empty" without any.
struct Course {
    explicit Course(const std::string& path)
    {
        CoursePlan plan;
        BookPlan quiz{"QUIZ.NAV", 1, "Quiz", {}};
        for (int p = 0; p < 4; ++p) {
            PagePlan page{"P" + std::to_string(p)};
            for (int q = 0; q < p % 3; ++q)
                page.objects.push_back(Question("q"));
            quiz.pages.push_back(page);
        }
        plan.books.push_back(quiz);
        plan.books.push_back({"EMPTY.NAV", 2, "Empty", {{"E"}}});
        WriteCourseFile(path, plan);
        container.Open(path, FALSE);
        container.LoadTables();
        LoadCourseBooks(books, &container);
    }
    CPmtFile container;
    CNavObjArray books;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TemporaryRegistry registry;
    static TemporaryFolder folder;
    static ScopedEnvironment dataHome("XDG_DATA_HOME", folder.Path());
    static platform::ScopedMessageRecorder setupMessages;
    static const bool installed = (InstallScoring({}), true);
    static Course course(folder / "quiz.aqc");
    (void)installed;
    platform::ScopedMessageRecorder messages;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // The selection list's light reader lists every file the full reader takes.
    std::string listedTitle;
    const BOOL listed = ReadTestTitleFromBytes(bytes, listedTitle);
    CTestConfig config;
    if (!config.LoadFromBytes(bytes, "FUZZ.TST"))
        return 0;
    if (!listed)
        std::abort();
    CTestConfig again;
    if (!again.LoadChunkFromBytes(config.GetChunkFileBytes(), "FUZZ.TST") || again.GetSize() != config.GetSize() ||
        again.m_certificates.size() != config.m_certificates.size() ||
        again.m_smartJumps.size() != config.m_smartJumps.size() || again.GetTitle() != config.GetTitle())
        std::abort();

    const TestConfigContents contents = config.GetContents();
    TestConfigLoader previous = SetTestConfigLoader(
        [&contents](CPmtFile*, const std::string&, TestConfigContents& out) -> BOOL {
            out = contents;
            return TRUE;
        });
    std::string title;
    std::unique_ptr<CNavObjBase> test = course.books.BuildTest("FUZZ.TST", &course.container, title);
    SetTestConfigLoader(std::move(previous));
    if (test && test->GetPageCount() > kMaxPagesPerBook)
        std::abort();
    if (test) {
        test->CollectQuestions();
        test->KeepMissedQuestionPages();
        int bookId = 0;
        CGuid page;
        std::string name;
        test->GetSmartJumpTarget(bookId, page, name);
    }
    return 0;
}
