// A book's question list: one record per question found on the book's pages, in page order.
// Tests choose their pages from it and the score tracker counts and scores it. The tracker
// lives in the scoring layer, above the course model, so a book holds its list through this
// interface; the scoring layer installs a factory that makes its tracker. Without one a book
// keeps the plain list below, which records the questions and nothing more.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "course/NavBookInfo.h"
#include "platform/WinTypes.h"
#include "storage/Guid.h"

class CDataChunk;

// 1 while the learner reviews a finished test: the questions then stay answerable and skip
// their resets.
extern int g_bReviewMode;

// What a page reports of one of its questions.
struct QuestionRecordValues {
    int bookId = -1;        // the page id stored in the page file
    CGuid pageGuid;
    int index = -1;         // the question's object id
    CGuid questionGuid;
    std::string reportName;
    int edition = 1;
    int category = 0;
    int possiblePoints = 0;
    int included = 1;       // the question counts in the score
};

class BookQuestionList {
public:
    virtual ~BookQuestionList() = default;

    // Appends the record, always; TRUE when a record of the same question GUID was listed
    // already.
    virtual BOOL AddQuestion(const QuestionRecordValues& record);
    virtual void RemoveAll();
    virtual int GetSize() const { return static_cast<int>(m_records.size()); }
    // How many records repeated a question GUID since the list was last started afresh.
    virtual int GetDuplicateCount() const { return m_nDuplicates; }
    // The identity of record i (0 <= i < GetSize()).
    virtual QuestionRecordValues GetQuestionValues(int i) const { return m_records[static_cast<size_t>(i)]; }
    // Records of that page that earned no points; the plain list earns none.
    virtual int CountUnscoredOnPage(const CGuid& pageGuid) const;
    // The learner's score cut to a whole percent, as certificates and smart jumps take it.
    virtual int GetWholeScore() const { return 0; }

    const std::vector<QuestionRecordValues>& GetRecords() const { return m_records; }

    // What a test configuration gives the list of its test book.
    void AddCertificate(const CNavBookInfo& entry) { m_certificates.push_back(entry); }
    void AddSmartJump(const CNavBookInfo& entry) { m_smartJumps.push_back(entry); }
    // The entry with the highest minimum score not above the score; FALSE, out unchanged, when
    // there is none.
    BOOL FindCertificate(CNavBookInfo& out, double score) const;
    BOOL FindSmartJump(CNavBookInfo& out, double score) const;

    int64_t m_timeLimit = 0;               // seconds; 0 = none
    int m_bTestCompleteMessage = 1;        // say "Test Complete" when nothing is left
    int m_bQuestionsLeftDialog = 1;        // show the Questions Left dialog when something is
    std::vector<CNavBookInfo> m_smartJumps;
    std::vector<CNavBookInfo> m_certificates;

private:
    std::vector<QuestionRecordValues> m_records;
    int m_nDuplicates = 0;
};

using BookQuestionListFactory = std::function<std::unique_ptr<BookQuestionList>()>;

// Installs the factory of every book made afterwards and returns the one it replaces; an empty
// factory restores the plain list.
BookQuestionListFactory SetBookQuestionListFactory(BookQuestionListFactory factory);
std::unique_ptr<BookQuestionList> MakeBookQuestionList();

// The maximum points of a question chunk, as its question definition computes them from its
// answers. The definitions belong to the questions layer, which installs the reader; without
// one the points the chunk stored (13028) are taken.
using QuestionPointsReader = std::function<int(const CDataChunk& questionChunk)>;
QuestionPointsReader SetQuestionPointsReader(QuestionPointsReader reader);
int ReadQuestionMaxPoints(const CDataChunk& questionChunk);
