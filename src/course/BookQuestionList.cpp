/*
 * Keeps a book's question records in the order they are added and picks the certificate or smart
 * jump that fits a score. Both lookups share one search that returns an index, so the caller's
 * entry is overwritten only when something was found. The list factory and the points reader are
 * process-wide, replaced by their Set functions and looked up at each use, so a replacement
 * affects the calls that follow it.
 */
#include "course/BookQuestionList.h"

#include <algorithm>
#include <utility>

#include "storage/DataChunk.h"

namespace {

BookQuestionListFactory& Factory()
{
    // Built on first use, so a factory can be installed even while other globals are still being
    // initialised.
    static BookQuestionListFactory factory;
    return factory;
}

QuestionPointsReader& PointsReader()
{
    static QuestionPointsReader reader;
    return reader;
}

constexpr int kMaxPointsKey = 13028;

} // namespace

int g_bReviewMode = 0;

int ChooseByMinimumScore(const std::vector<CNavBookInfo>& entries, double score)
{
    int chosen = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].m_dMinScore > score)
            continue;
        // The strict comparison keeps the first of equal minimums: with 0, 70, 70 and 90, a score
        // of 85 gives index 1.
        if (chosen < 0 || entries[i].m_dMinScore > entries[static_cast<size_t>(chosen)].m_dMinScore)
            chosen = static_cast<int>(i);
    }
    return chosen;
}

int BookQuestionList::CountUnscoredOnPage(const CGuid& pageGuid) const
{
    return static_cast<int>(std::count_if(m_records.begin(), m_records.end(),
                                          [&](const auto& record) { return record.pageGuid == pageGuid; }));
}

BOOL BookQuestionList::FindCertificate(CNavBookInfo& out, double score) const
{
    const int chosen = ChooseByMinimumScore(m_certificates, score);
    if (chosen < 0)
        return FALSE;
    out = m_certificates[static_cast<size_t>(chosen)];
    return TRUE;
}

BOOL BookQuestionList::FindSmartJump(CNavBookInfo& out, double score) const
{
    const int chosen = ChooseByMinimumScore(m_smartJumps, score);
    if (chosen < 0)
        return FALSE;
    out = m_smartJumps[static_cast<size_t>(chosen)];
    return TRUE;
}

BOOL BookQuestionList::AddQuestion(const QuestionRecordValues& record)
{
    // Searched before the append, as afterwards the record would find itself.
    const bool listed = std::any_of(m_records.begin(), m_records.end(), [&](const auto& other) {
        return other.questionGuid == record.questionGuid;
    });
    m_records.push_back(record);
    // A list started afresh counts its repeats afresh.
    if (m_records.size() == 1)
        m_nDuplicates = 0;
    if (listed)
        ++m_nDuplicates;
    return listed ? TRUE : FALSE;
}

void BookQuestionList::RemoveAll()
{
    // The count of repeats stays until the next AddQuestion.
    m_records.clear();
}

BookQuestionListFactory SetBookQuestionListFactory(BookQuestionListFactory factory)
{
    return std::exchange(Factory(), std::move(factory));
}

std::unique_ptr<BookQuestionList> MakeBookQuestionList()
{
    if (Factory()) {
        // A factory that returns null falls through to the plain list, so callers get a list
        // either way.
        if (std::unique_ptr<BookQuestionList> list = Factory()())
            return list;
    }
    return std::make_unique<BookQuestionList>();
}

QuestionPointsReader SetQuestionPointsReader(QuestionPointsReader reader)
{
    return std::exchange(PointsReader(), std::move(reader));
}

int ReadQuestionMaxPoints(const CDataChunk& questionChunk)
{
    if (PointsReader())
        return PointsReader()(questionChunk);
    int points = 0;
    questionChunk.GetInt(kMaxPointsKey, 0, points);
    return points;
}
