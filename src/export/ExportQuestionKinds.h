#pragma once
// The four question records: the choice family (MC, TF, ORDER, MMC, RADIO; the stored type
// decides how it is filed and written), the essay and fill-in-the-blank twins, and matching.

#include "export/ExportQuestion.h"

#include <string>
#include <utility>
#include <vector>

class CCmsExportChoiceQuestion : public CCmsExportQuestion {
public:
    CCmsExportChoiceQuestion();

    int ReadChunk(const CDataChunk& chunk);
    int WriteChunk(CDataChunk* chunk) const;
    int WriteCvElement(CExportOutput& out, int indent) const;
    int WritePlatformElement(CExportOutput& out, const std::string& groupingId, int sequence,
                             int indent) const;
    // The tag of the page's list this type is filed in: "MC", "TF", "ORDER", "MMC" or "RADIO".
    std::string Tag() const;
    // The answers too come of a count alone.
    size_t RowBytes() const
    {
        return CCmsExportQuestion::RowBytes() + m_answers.size() * sizeof(CCmsExportAnswer);
    }

    int32_t m_nColumns = 4;
    int32_t m_nType = 0;
    int32_t m_bOrdered = 0;
    int32_t m_bRandomized = 1;
    int32_t m_bRevealUserAnswer = 0;
    int32_t m_bHideOk = 1;
    std::vector<std::unique_ptr<CCmsExportAnswer>> m_answers;
};

// The essay and the fill-in-the-blank question share everything but the maximum length.
class CCmsExportTypedQuestion : public CCmsExportQuestion {
public:
    explicit CCmsExportTypedQuestion(bool essay);

    int ReadChunk(const CDataChunk& chunk);
    int WriteChunk(CDataChunk* chunk) const;
    int WriteCvElement(CExportOutput& out, int indent) const;
    int WritePlatformElement(CExportOutput& out, const std::string& groupingId, int sequence,
                             int indent) const;

    int32_t m_bPassword = 0;
    int32_t m_bHideOk = 0;
    int32_t m_nAllowWildcards = 0;
    int32_t m_nMaxLength = 0;   // essay only
    std::vector<std::unique_ptr<CCmsExportAnswer>> m_answers;

private:
    bool m_bEssay;
};

class CCmsExportEssay : public CCmsExportTypedQuestion {
public:
    CCmsExportEssay() : CCmsExportTypedQuestion(true) {}
};

class CCmsExportFib : public CCmsExportTypedQuestion {
public:
    CCmsExportFib() : CCmsExportTypedQuestion(false) {}
};

// The greatest number of answers a typed question holds.
inline constexpr int kExportTypedAnswerLimit = 32;
// The greatest number of matching pairs.
inline constexpr int kExportMatchPairLimit = 24;

class CCmsExportMatching : public CCmsExportQuestion {
public:
    CCmsExportMatching();

    int ReadChunk(const CDataChunk& chunk);
    int WriteChunk(CDataChunk* chunk) const;
    int WriteCvElement(CExportOutput& out, int indent) const;
    int WritePlatformElement(CExportOutput& out, const std::string& groupingId, int sequence,
                             int indent) const;

    struct Pair {
        std::string left;
        std::unique_ptr<CCmsExportAnswer> right;
    };
    int32_t m_bRandomize = 0;
    int32_t m_bBlackLinesOnly = 0;
    std::vector<Pair> m_pairs;
};
