// The learner-side state of one question: which question it is, under which name it is
// reported, what it is worth and has earned, the attempts the learner has and has used, how
// later attempts are credited, what was answered and whether the question is finished. Every
// question keeps one for itself and copies it over its book's score tracker's record after
// each answer; the reports read only the tracker's records.
#pragma once

#include <cstdint>
#include <string>

#include "platform/WinTypes.h"
#include "storage/Guid.h"

class CQuestionResult {
public:
    CQuestionResult() { Reset(); }
    CQuestionResult(const CQuestionResult&) = default;
    CQuestionResult& operator=(const CQuestionResult&) = default;
    virtual ~CQuestionResult() = default;

    // Every field to its starting value, then a fresh attempt.
    void Reset();
    // Reopens the question: no points, no attempt used, not done, nothing answered. Identity,
    // name, worth, attempts allowed, retry mode and the seen and included switches stay.
    void ResetAttempt();

    BOOL IsSameQuestion(const CQuestionResult& other) const;
    BOOL IsSamePage(const CQuestionResult& other) const { return m_pageGuid == other.m_pageGuid; }

    int GetBookId() const { return m_nBookId; }
    void SetReportName(const std::string& name) { m_strReportName = name; }
    std::string GetReportName() const { return m_strReportName; }
    void SetValue(const std::string& value) { m_strValue = value; }
    std::string GetValue() const { return m_strValue; }
    void SetChosenAnswer(int index) { m_nChosenAnswer = index; }
    int GetChosenAnswer() const { return m_nChosenAnswer; }
    void SetPageGuid(const CGuid& guid) { m_pageGuid = guid; }
    void SetPageGuidParts(uint32_t w1, uint32_t w2, uint32_t w3, uint32_t w4) { m_pageGuid.SetParts(w1, w2, w3, w4); }
    void SetQuestionGuid(const CGuid& guid) { m_questionGuid = guid; }
    void SetQuestionGuidParts(uint32_t w1, uint32_t w2, uint32_t w3, uint32_t w4)
    {
        m_questionGuid.SetParts(w1, w2, w3, w4);
    }
    void SetRetryMode(int mode) { m_nRetryMode = mode; }
    int GetRetryMode() const { return m_nRetryMode; }
    uint32_t GetPageGuidWord1() const;
    uint32_t GetPageGuidWord2() const;

    // Attempts left: 1 while a finished test is reviewed, 0 once done; otherwise allowed minus
    // used, and the question is done once they are used up.
    int GetAttemptsLeft();
    // Counts one attempt; the attempts left after it.
    int UseAttempt();
    // The done switch; a question under review reads as open.
    int IsDone() const;
    void SetDone() { m_bDone = 1; }
    // Uses one attempt and credits it with the points, by the retry mode after the first.
    void ScoreAttempt(int points);

    CGuid m_pageGuid;
    int m_nBookId = -1;
    CGuid m_questionGuid;
    int m_nIndex = -1;
    std::string m_strReportName;
    int m_bSeen = 0;
    int m_bIncluded = 1;
    int m_nPossiblePoints = 0;
    int m_nEarnedPoints = 0;
    int m_nAttemptsAllowed = 1;
    int m_nAttemptsUsed = 0;
    int m_nRetryMode = 0;
    std::string m_strValue;
    int m_nChosenAnswer = -1;
    int m_nEdition = 0;
    int m_nCategory = 0;
    int m_bDone = 0;
};
