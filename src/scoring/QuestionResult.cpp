/*
 * Counts a question's attempts and turns a scoring call into earned points. ScoreAttempt goes
 * through UseAttempt, which raises the count, and GetAttemptsLeft, which sets the done switch once
 * the count equals the allowance, so asking for the attempts left can change the record. The
 * global review switch overrides what GetAttemptsLeft and IsDone report, leaving the stored fields
 * alone.
 */
#include "scoring/QuestionResult.h"

#include <cmath>

#include "course/BookQuestionList.h"

void CQuestionResult::Reset()
{
    m_pageGuid.SetParts(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
    m_nBookId = -1;
    m_questionGuid.SetParts(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
    m_nIndex = -1;
    m_strReportName.clear();
    m_bSeen = 0;
    m_bIncluded = 1;
    m_nPossiblePoints = 0;
    m_nAttemptsAllowed = 1;
    m_nRetryMode = 0;
    m_nEdition = 0;
    m_nCategory = 0;
    ResetAttempt();
}

void CQuestionResult::ResetAttempt()
{
    m_nEarnedPoints = 0;
    m_nAttemptsUsed = 0;
    m_bDone = 0;
    m_strValue.clear();
    m_nChosenAnswer = -1;
}

// The book id takes no part: index, question and page must agree.
BOOL CQuestionResult::IsSameQuestion(const CQuestionResult& other) const
{
    return m_nIndex == other.m_nIndex && m_questionGuid == other.m_questionGuid && m_pageGuid == other.m_pageGuid
               ? TRUE
               : FALSE;
}

uint32_t CQuestionResult::GetPageGuidWord1() const
{
    uint32_t w[4] = {};
    m_pageGuid.GetParts(&w[0], &w[1], &w[2], &w[3]);
    return w[0];
}

uint32_t CQuestionResult::GetPageGuidWord2() const
{
    uint32_t w[4] = {};
    m_pageGuid.GetParts(&w[0], &w[1], &w[2], &w[3]);
    return w[1];
}

int CQuestionResult::GetAttemptsLeft()
{
    if (g_bReviewMode)
        return 1;
    if (m_bDone == 1)
        return 0;
    const int left = m_nAttemptsAllowed - m_nAttemptsUsed;
    if (m_nAttemptsAllowed == m_nAttemptsUsed)
        m_bDone = 1;
    return left;
}

int CQuestionResult::UseAttempt()
{
    ++m_nAttemptsUsed;
    return GetAttemptsLeft();
}

int CQuestionResult::IsDone() const
{
    return g_bReviewMode ? 0 : m_bDone;
}

void CQuestionResult::ScoreAttempt(int points)
{
    const int left = GetAttemptsLeft();
    if (left == 0)
        return;
    UseAttempt();
    // The attempts left were read before this one was counted, so 3 allowed with 2 left gives 3 -
    // (2 - 1) = 2, the second attempt.
    const int attempt = m_nAttemptsAllowed - (left - 1);
    m_bDone = 1;
    if (attempt == 1) {
        m_nEarnedPoints = points;
        return;
    }
    if (m_nRetryMode == 1) {
        m_nEarnedPoints = points;
    } else if (m_nRetryMode >= 2 && m_nRetryMode <= 6) {
        // Each further attempt costs 1/mode of the points: mode 4 on attempt 3 gives x = 0.5, so
        // 10 points earn 5. From x = 1 on nothing is assigned.
        const double x = (attempt - 1) * (1.0 / m_nRetryMode);
        // The credit is cut to four decimals before it is rounded up to a whole point, so
        // that 0.7 x 10 does not become 8 through the binary fraction.
        if (x < 1.0)
            m_nEarnedPoints = static_cast<int>(std::ceil(std::floor((1.0 - x) * points * 10000.0) / 10000.0));
    }
}
