#pragma once
// What the four question records share: the question base every question chunk starts with,
// one answer, one row of score-dependent final actions, and the frame of a question's element
// in content.xml with the rule by which an answer's feedback reaches it.

#include "export/ExportAction.h"
#include "export/ExportObject.h"
#include "storage/Guid.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDataChunk;
class CExportOutput;
class CFontSpec;

class CCmsExportAnswer {
public:
    // objectDate is the export clock's time, randomID a number from 0 to 32767; a chunk that
    // stores them replaces both.
    CCmsExportAnswer();
    virtual ~CCmsExportAnswer() = default;
    CCmsExportAnswer(const CCmsExportAnswer&) = delete;
    CCmsExportAnswer& operator=(const CCmsExportAnswer&) = delete;

    int WriteCvElement(CExportOutput& out, int indent) const;
    // The feedback2 action's converted text when it says anything; "" otherwise. A failed
    // conversion returns its status.
    int FeedbackText(std::string& text) const;

    int32_t m_nAnswerType = 0;
    int32_t m_nPoints = 0;
    int32_t m_nObjectDate = 0;
    int32_t m_nRandomId = 0;
    std::unique_ptr<CCmsExportAction> m_pJump;
    std::unique_ptr<CCmsExportAction> m_pFeedback1;
    std::unique_ptr<CCmsExportAction> m_pFeedback2;
    std::string m_strAnswerText;
};

// The variable ids of one kind's answers: base + i for answer i.
struct ExportAnswerIds {
    int32_t text, points, type, date, random, jump, feedback1, feedback2;
};
inline constexpr ExportAnswerIds kChoiceAnswerIds = {12200, 12100, 12300, 12700,
                                                     12800, 12400, 12500, 12600};
inline constexpr ExportAnswerIds kTypedAnswerIds = {9100, 9200, 9700, 9800,
                                                    9900, 9300, 9400, 9500};

// Reads the actions of answer i (jump, feedback1, feedback2); 8 when one cannot be made.
int ReadExportAnswerActions(const CDataChunk& chunk, const ExportAnswerIds& ids, int i,
                            CCmsExportAnswer& answer);
// Reads answer i's numbers (a missing one keeps the constructor's value).
void ReadExportAnswerNumbers(const CDataChunk& chunk, const ExportAnswerIds& ids, int i,
                             CCmsExportAnswer& answer);
// Stores answer i: text, numbers, then its actions as sub-chunks.
void WriteExportAnswer(CDataChunk& chunk, const ExportAnswerIds& ids, int i,
                       const CCmsExportAnswer& answer);

class CCmsExportFinalAction {
public:
    CCmsExportFinalAction() = default;
    virtual ~CCmsExportFinalAction() = default;
    CCmsExportFinalAction(const CCmsExportFinalAction&) = delete;
    CCmsExportFinalAction& operator=(const CCmsExportFinalAction&) = delete;

    int ReadChunk(const CDataChunk& chunk, int row);
    int WriteChunk(CDataChunk* chunk, int row) const;
    int WriteCvElement(CExportOutput& out, int indent) const;

    double m_dPercentage = 0.0;
    std::unique_ptr<CCmsExportAction> m_pJump;
    std::unique_ptr<CCmsExportAction> m_pFeedback1;
    std::unique_ptr<CCmsExportAction> m_pFeedback2;
};

class CCmsExportQuestion : public CCmsExportObject {
public:
    CCmsExportQuestion();
    ~CCmsExportQuestion() override;

    int ReadChunk(const CDataChunk& chunk);
    int WriteChunk(CDataChunk* chunk) const;
    // The questionBase element.
    int WriteCvElement(CExportOutput& out, int indent) const;

    // The questions' shared parts of reading and writing: final action rows (count 12008).
    int ReadFinalActions(const CDataChunk& chunk);
    void WriteFinalActions(CDataChunk& chunk) const;
    int WriteCvFinalActions(CExportOutput& out, int indent) const;
    // The memory of the rows a count alone makes, which the course's budget counts.
    size_t RowBytes() const { return m_finalActions.size() * sizeof(CCmsExportFinalAction); }

    // The frame of the content.xml element around the kind's body.
    int WritePlatformFrame(CExportOutput& out, const std::string& element, int contentType,
                           const std::string& groupingId, int sequence, int indent,
                           int tries, const std::function<int()>& body) const;
    // The learner's tries: the retries as the question plays them (within 0 and the player's
    // most), plus one.
    int Tries() const;

    int32_t m_bTransparent = 1;
    int32_t m_nObjectId = -1;
    int32_t m_nObjectVersion = 0;
    int32_t m_nObjectSize = -1;
    int32_t m_nEdition = 1;
    int32_t m_bHidden = 0;
    CGuid m_guid;
    int32_t m_nCategory = 0;
    int32_t m_nMaxPoints = 0;
    int32_t m_nRetryType = 0;
    int32_t m_nRetries = 0;
    int32_t m_nKept13007 = -1;   // carried from reading to writing back only
    std::string m_strQuestionName = "Question";
    int32_t m_nBorderType = 0;
    int32_t m_bTrackScore = 1;
    int32_t m_bUseFont = 0;
    std::unique_ptr<CFontSpec> m_pFont;
    uint32_t m_nForeColor = 0;
    uint32_t m_nBackColor = 0xFFFFFFFF;
    std::string m_strRetryMessage;
    // The wording from the question's nearest text box, given by the page before writing.
    std::string m_strDescription;
    std::vector<std::unique_ptr<CCmsExportFinalAction>> m_finalActions;
};
