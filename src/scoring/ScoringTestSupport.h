// Test fixtures of the scoring layer: a private data folder (the Windows folder, the program's
// score folder), a private registry, recorded messages, local time in UTC and a settable
// report clock.
#pragma once

#include <ctime>
#include <string>

#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "scoring/ScoreTracker.h"

namespace corvanta::testing {

class ScoringEnvironment {
public:
    ScoringEnvironment()
    {
        ::tzset();
        SetScoreClock([this] { return m_now; });
    }
    ~ScoringEnvironment()
    {
        SetScoreClock(nullptr);
        ::tzset();
    }
    ScoringEnvironment(const ScoringEnvironment&) = delete;
    ScoringEnvironment& operator=(const ScoringEnvironment&) = delete;

    const TemporaryFolder& Folder() const { return m_folder; }
    // The Windows folder of the program ($XDG_DATA_HOME/corvanta).
    std::string WindowsFolder() const { return m_data.Path() + "/corvanta"; }
    std::string ScoreFolder() const { return WindowsFolder() + "/scores/"; }

    int64_t m_now = 1700000000; // 2023-11-14 22:13:20 UTC
    platform::ScopedMessageRecorder m_messages;

private:
    TemporaryFolder m_folder;
    TemporaryFolder m_data;
    ScopedEnvironment m_dataHome{"XDG_DATA_HOME", m_data.Path()};
    ScopedEnvironment m_timeZone{"TZ", "UTC"};
    TemporaryRegistry m_registry;
};

} // namespace corvanta::testing

#include "app/CourseWriting.h"
#include "storage/DataChunk.h"

namespace corvanta::testing {

// A multiple-choice question chunk as a page file stores it.
inline CDataChunk QuestionChunk(const std::string& reportName, int points, CGuid question = CGuid(TRUE))
{
    CDataChunk chunk;
    chunk.SetName("MC");
    chunk.SetInt(13002, 1000);
    int32_t words[4] = {};
    question.GetParts(&words[0], &words[1], &words[2], &words[3]);
    for (int k = 0; k < 4; ++k)
        chunk.SetInt(13022 + k, words[k]);
    chunk.SetString(13008, reportName);
    chunk.SetInt(13019, 1);
    chunk.SetInt(13028, points);
    return chunk;
}

// A page whose caption names it, with questions of one point each.
inline PagePlan QuestionPage(const std::string& caption, int questions, int hidden = 0)
{
    PagePlan page{caption, "", 0, hidden};
    for (int q = 0; q < questions; ++q)
        page.objects.push_back(QuestionChunk(caption + "q" + std::to_string(q + 1), 1));
    return page;
}

} // namespace corvanta::testing
