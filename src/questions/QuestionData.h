// What the author configured for a question: the common settings, the answers, the rows of
// score-dependent actions and the settings of each kind, with their chunk form. The question
// objects keep one record each; the page reads question chunks with them to list a book's
// questions and their possible points.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "course/Action.h"
#include "storage/FontSpec.h"
#include "storage/Guid.h"

class CDataChunk;

// The most answers and rows a record holds, whatever a chunk says.
constexpr int kMaxChoiceAnswers = 24;
constexpr int kMaxTypedAnswers = 32;
constexpr int kMaxAdvancedRows = 24;
constexpr int kMaxMatchingPairs = 24;
// The numbers of a chunk are kept within these when it is read, so that no count of attempts
// and no sum of points can overflow: the retries within the editor's range, an answer's points
// within a million either way.
constexpr int kMaxRetries = 10000;
constexpr int kMaxAnswerPoints = 1000000;

// Kinds of definition (13002), which are also the question type codes of the results.
constexpr int kChoiceQuestionCode = 1000;
constexpr int kFillInQuestionCode = 1001;
constexpr int kMatchingQuestionCode = 1003;
constexpr int kEssayQuestionCode = 1004;

enum AnswerType : int {
    ANSWER_INCORRECT = 0,
    ANSWER_CORRECT = 1,
    ANSWER_SURVEY = 2,
    ANSWER_LINK = 3,
};

// "Incorrect", "Correct", "Survey Choice", else "?: %i".
std::string GetAnswerTypeName(int type);

class CAnswerData {
public:
    CAnswerData();
    CAnswerData(const CAnswerData&) = default;
    CAnswerData& operator=(const CAnswerData&) = default;

    // "%08X%08X" of the creation time and the random number: how "Link to an answer" names it.
    std::string GetIdString() const;
    void SetText(const std::string& text) { answerText = text; }
    const std::string& GetText() const { return answerText; }
    // Pasted copies must not share the identity of their text-box actions.
    void RenewTextIds();

    int answerType = ANSWER_INCORRECT;
    int points = 0;
    int objectDate = 0;
    int randomID = 0;
    CAction jump;
    CAction feedback1;
    CAction feedback2;
    std::string answerText;
};

class CAdvancedActionData {
public:
    double percentage = 0.0;
    CAction feedback1;
    CAction feedback2;
    CAction jump;
};

class CQuestionData {
public:
    explicit CQuestionData(int kind = -1, const char* name = "Question");
    virtual ~CQuestionData() = default;
    CQuestionData(const CQuestionData&) = default;
    CQuestionData& operator=(const CQuestionData&) = default;

    // The common variables; nothing without a chunk.
    void Exchange(int direction, CDataChunk* chunk);
    // The GUID in its hyphenated form without braces: the question's id.
    std::string GetIdString() const { return guid.Format(); }

    int objectID = -1;
    int objectVersion = 0;
    int objectSize = -1;
    int edition = 1;
    int hidden = 0;
    CGuid guid{TRUE};
    int category = 0;
    int maxPoints = 0;
    int retryType = 0;
    int retries = 0;
    int spare = -1;
    std::string questionName;
    int borderType = 0;
    int transparent = 1;
    int trackScore = 1;
    int useFont = 0;
    CFontSpec font;
    int foreColor = 0;
    int backColor = -1;
    std::string retryMessage;

protected:
    // Everything but the edition, which a working copy does not carry back.
    void CopyCommon(const CQuestionData& other);
};

// Reads and writes the rows of score-dependent actions (12008 and 13400+i to 13700+i).
void ExchangeAdvancedRows(int direction, CDataChunk& chunk, int& count,
                          std::array<CAdvancedActionData, kMaxAdvancedRows>& rows);
// An action as a nested chunk of the given name under the id; loading leaves the action as it
// was when the chunk has none.
void ExchangeActionChunk(int direction, CDataChunk& chunk, int id, const char* name, CAction& action);

class CChoiceQuestionData : public CQuestionData {
public:
    CChoiceQuestionData();
    CChoiceQuestionData(const CChoiceQuestionData&) = default;
    // The working-copy assignment: every member but the edition and the score-dependent rows.
    CChoiceQuestionData& operator=(const CChoiceQuestionData& other);

    void Exchange(int direction, CDataChunk* chunk);
    int ComputeMaxPoints();
    void RenewIds(int newGuid);
    // answerCount cut to what the record holds.
    int UsedAnswers() const;

    int columns = 4;
    int answerCount = kMaxChoiceAnswers;
    int type = 0;
    int ordered = 0;
    int randomized = 1;
    int revealUserAnswer = 0;
    int hideOk = 1;
    std::array<CAnswerData, kMaxChoiceAnswers> answers;
    int advancedCount = 0;
    std::array<CAdvancedActionData, kMaxAdvancedRows> advanced;
};

// The fill-in definition; the essay's extends it with its length limit and has no rows.
class CFillInQuestionData : public CQuestionData {
public:
    CFillInQuestionData();
    CFillInQuestionData(const CFillInQuestionData&) = default;
    CFillInQuestionData& operator=(const CFillInQuestionData& other);

    void Exchange(int direction, CDataChunk* chunk);
    // The highest points of answers 1 up to the first empty text.
    int ComputeMaxPoints();
    void RenewIds(int newGuid);
    // How many answers are in use: up to and excluding the first with an empty text.
    int UsedAnswers() const;

    int maskedInput = 0;
    int hideOk = 0;
    int answerParsing = 0;
    std::array<CAnswerData, kMaxTypedAnswers> answers;
    int advancedCount = 0;
    std::array<CAdvancedActionData, kMaxAdvancedRows> advanced;

protected:
    void ExchangeTyped(int direction, CDataChunk& chunk, bool essay);
};

class CEssayQuestionData : public CFillInQuestionData {
public:
    CEssayQuestionData();
    CEssayQuestionData(const CEssayQuestionData&) = default;
    CEssayQuestionData& operator=(const CEssayQuestionData& other);

    void Exchange(int direction, CDataChunk* chunk);

    int charLimit = 0;
};

class CMatchingQuestionData : public CQuestionData {
public:
    CMatchingQuestionData();

    void Exchange(int direction, CDataChunk* chunk);
    int ComputeMaxPoints();
    void RenewIds(int newGuid);
    int UsedPairs() const;

    std::array<CAnswerData, kMaxMatchingPairs> leftItems;
    std::array<CAnswerData, kMaxMatchingPairs> rightItems;
    std::array<int, kMaxMatchingPairs> correct{};
    int pairCount = 4;
    int shuffle = 0;
    int blackLinesOnly = 0;
    int advancedCount = 0;
    std::array<CAdvancedActionData, kMaxAdvancedRows> advanced;
};

// The possible points of a question chunk by its name ("ESSAY" read with the fill-in
// definition, as the page lists its questions); the stored 13028 for other names.
int ReadQuestionChunkMaxPoints(const CDataChunk& chunk);
// Installs ReadQuestionChunkMaxPoints as the course model's reader.
void InstallQuestionPointsReader();
