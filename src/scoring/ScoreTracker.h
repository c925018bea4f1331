// The results of one book's questions and what becomes of them: every book carries a tracker as
// its question list. The tracker of a test book runs from the test's start to its end; with
// course tracking on, the first book's tracker runs from the course login to the closing of
// the course. A report counts and scores the results once, writes the score file and hands it
// to the transports (posting, mail, upload).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/KestrinView.h"
#include "app/ReportOptions.h"
#include "course/BookQuestionList.h"
#include "course/NavBookInfo.h"
#include "scoring/QuestionResult.h"
#include "storage/Guid.h"

class CScoreTracker;

// The clock of the reports: seconds since 1970. Tests set their own; the empty function
// restores the system's.
using ScoreClock = std::function<int64_t()>;
ScoreClock SetScoreClock(ScoreClock clock);
int64_t ScoreClockNow();

// The three ways a written report goes on, each when its switch is on, in this order; the
// transports fill them. Without them nothing is sent.
struct ScoreTransports {
    std::function<void(CScoreTracker& tracker, const CReportOptions& options)> post;
    std::function<void(CScoreTracker& tracker, const CReportOptions& options)> mail;
    std::function<void(CScoreTracker& tracker, const CReportOptions& options)> upload;
};
ScoreTransports SetScoreTransports(ScoreTransports transports);

// A share as a percentage (0 without a whole), multiplied before it is divided: 29 of 50 is
// exactly 58, so the percent a learner is shown and the whole percent that picks a certificate
// or a smart jump agree.
double ScorePercent(uint64_t part, uint64_t whole);
// The share's percentage cut towards zero, worked in integers (0 without a whole).
int WholeScorePercent(uint64_t part, uint64_t whole);

class CScoreTracker : public BookQuestionList, public BookScoreTracker {
public:
    CScoreTracker() = default;

    // The question list.
    int GetSize() const override { return static_cast<int>(m_results.size()); }
    CQuestionResult GetAt(int i) const { return m_results[static_cast<size_t>(i)]; }
    void SetAt(int i, const CQuestionResult& result);
    int Add(const CQuestionResult& result);
    void RemoveAt(int i, int count = 1);
    void RemoveAll() override;
    const std::vector<CQuestionResult>& GetResults() const { return m_results; }

    // Appends a reset result with these values, always; TRUE when its question GUID was
    // listed already (then counted as a duplicate).
    BOOL AddQuestion(int bookId, const CGuid& pageGuid, int index, const CGuid& questionGuid,
                     const std::string& reportName, int edition, int category, int possiblePoints, int included);
    BOOL AddQuestion(const QuestionRecordValues& record) override;
    int GetDuplicateCount() const override { return m_nDuplicates; }
    QuestionRecordValues GetQuestionValues(int i) const override;
    int CountUnscoredOnPage(const CGuid& pageGuid) const override;
    int GetWholeScore() const override;

    int FindQuestion(const CQuestionResult& result) const;
    int FindQuestionByGuid(const CQuestionResult& result) const;
    // Records the look-ups above have compared with the question sought, since construction.
    uint64_t GetRecordsCompared() const { return m_nRecordsCompared; }
    BOOL RemoveQuestion(const CQuestionResult& result);
    void SetBookId(int bookId);

    void AddCertificateValues(const CGuid& pageGuid, const std::string& name, int bookId, double minScore)
    {
        AddCertificate(CNavBookInfo(pageGuid, name, bookId, minScore));
    }
    void AddSmartJumpValues(const CGuid& pageGuid, const std::string& name, int bookId, double minScore)
    {
        AddSmartJump(CNavBookInfo(pageGuid, name, bookId, minScore));
    }
    using BookQuestionList::FindCertificate;
    // The certificate the score earns.
    BOOL FindCertificate(CNavBookInfo& out) const { return FindCertificate(out, m_dScore); }

    // Timing and scoring.
    void StartTest() override;
    void ReportScores(const CReportOptions& options) override;
    // Now minus the start (0 when the clock was set back before the start), kept in m_elapsed.
    int64_t GetElapsedTime();
    // -1 without a limit; else what is left of it, not below 0.
    int64_t GetTimeLeft();
    // Counts the results present at the start and computes the score.
    void CountAndScore();

    // BookScoreTracker.
    void SetLogin(const std::vector<std::string>& captions, const std::vector<std::string>& values,
                  const std::string& title, const std::string& source) override;
    void SetScoringMethod(int method) override { m_nScoringMethod = method; }
    int IsStarted() const override { return m_bStarted; }
    int64_t GetStartTime() const override { return m_nLoopStartMs; }
    int64_t GetTimeLimit() const override { return m_timeLimit; }
    double GetScorePercent() const override { return m_dScore; }
    int GetQuestionsLeft() const override;

    // The score file of the last report: where it goes (a missing folder is made only inside
    // the course's folder, else the program's own score folder serves, with a message) and its
    // name; then the file itself, written whole. FALSE, after 231005, when it could not be
    // written anywhere.
    void PrepareScoreFile(int64_t now, const CReportOptions& options);
    BOOL WriteScoreFile(const CReportOptions& options);

    // Posting the score (the report's first transport): sends the request to the address, which
    // carries the query, and shows the server's answer; FALSE when it was not posted.
    BOOL PostScore(const std::string& address);
    // Shows the server's answer page.
    static void ShowPostReply(const std::string& reply);

    std::vector<std::string> m_loginValues;
    std::vector<std::string> m_loginCaptions;
    std::string m_strTitle;
    std::string m_strFileName;
    std::string m_strScoreDir;
    int64_t m_startTime = 0; // seconds since 1970
    int64_t m_elapsed = 0;   // seconds
    std::string m_strScoreFile;
    double m_dScore = 0.0;
    uint32_t m_nQuestionCount = 0;
    uint32_t m_nIncluded = 0;
    uint32_t m_nCorrect = 0;
    // The points as score files and reports carry them, in 32 bits.
    uint32_t m_nPointsEarned = 0;
    uint32_t m_nPointsPossible = 0;
    // The same sums in full, from which every percentage is worked out.
    uint64_t m_nPointsEarnedTotal = 0;
    uint64_t m_nPointsPossibleTotal = 0;
    uint32_t m_nSeen = 0;
    uint32_t m_nSeenIncluded = 0;
    int m_bReported = 0;
    int m_nDuplicates = 0;
    int m_nScoringMethod = 1;
    CGuid m_scoreGuid{TRUE};

    // The report's second place, in the program's own score folder.
    std::string m_strFallbackFile;
    // The test clock's start on the message loop's clock (ms).
    int64_t m_nLoopStartMs = 0;
    int m_bStarted = 0;

private:
    struct GuidOrder {
        bool operator()(const CGuid& a, const CGuid& b) const;
    };
    void PlaceRecord(int i);
    void UnplaceRecord(int i);
    void PlaceAllRecords();

    std::vector<CQuestionResult> m_results;
    // Where each question GUID stands in the list, in list order. A test of many large pages
    // lists hundreds of thousands of questions at its start, each one looked up as it is added,
    // and every question shown looks up its own record.
    std::map<CGuid, std::vector<int>, GuidOrder> m_places;
    mutable uint64_t m_nRecordsCompared = 0;
};
