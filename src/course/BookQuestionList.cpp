#include "course/BookQuestionList.h"

#include <algorithm>
#include <utility>

#include "storage/DataChunk.h"

namespace {

BookQuestionListFactory& Factory()
{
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

BOOL BookQuestionList::AddQuestion(const QuestionRecordValues& record)
{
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
    m_records.clear();
}

BookQuestionListFactory SetBookQuestionListFactory(BookQuestionListFactory factory)
{
    return std::exchange(Factory(), std::move(factory));
}

std::unique_ptr<BookQuestionList> MakeBookQuestionList()
{
    if (Factory()) {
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
