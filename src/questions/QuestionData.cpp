/*
 * Moves the definitions of choice, fill-in, essay and matching questions between memory and
 * numbered entries of a data chunk, and works out the most points each can give. Direction 1
 * writes and direction 0 reads, and one Exchange routine serves both so that an id cannot differ
 * between saving and loading. Each kind first exchanges the common part, then its own settings,
 * its answers and, except for essays, the advanced rows. After a read the maximum is computed
 * again from the answers, so it must come last. Counts and points are brought into range on
 * reading, before they steer a loop or enter a total.
 */
#include "questions/QuestionData.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "course/BookQuestionList.h"
#include "platform/MulDiv.h"
#include "storage/Counters.h"
#include "storage/DataChunk.h"
#include "storage/NumberWords.h"

namespace {

// These names are only put on nested chunks when writing; reading finds an action by its id and
// does not check the name.
constexpr const char* kJumpChunkName = "ACTJMP";
constexpr const char* kFeedbackChunkName = "ACTFEED";

void ExchangeInt(int direction, CDataChunk& chunk, int id, int& value)
{
    if (direction == 1)
        chunk.SetInt(id, value);
    else
        chunk.GetInt(id, value);
}

void ExchangeText(int direction, CDataChunk& chunk, int id, std::string& value)
{
    if (direction == 1)
        chunk.SetString(id, value);
    else
        chunk.GetString(id, value);
}

// "Answer Number %s" and its kin with the number in English words.
std::string NumberedText(const char* prefix, int n)
{
    // Trailing blanks are cut so that the default text ends with the number word itself.
    std::string words = NumberToWordsText(n);
    while (!words.empty() && words.back() == ' ')
        words.pop_back();
    return std::string(prefix) + words;
}

// The lower bound is zero, so a negative count becomes an empty range: -3 with a most of 5 gives
// 0, and 9 gives 5.
int Clamp(int value, int most) { return std::clamp(value, 0, most); }

// Points are limited only on reading; writing stores the value in memory as it stands.
void ExchangePoints(int direction, CDataChunk& chunk, int id, int& points)
{
    ExchangeInt(direction, chunk, id, points);
    if (direction == 0)
        points = std::clamp(points, -kMaxAnswerPoints, kMaxAnswerPoints);
}

} // namespace

std::string GetAnswerTypeName(int type)
{
    switch (type) {
    case ANSWER_INCORRECT: return "Incorrect";
    case ANSWER_CORRECT: return "Correct";
    case ANSWER_SURVEY: return "Survey Choice";
    // An unknown type stays visible as its number, so 7 gives "?: 7". The longest int takes 11
    // characters, which fits the buffer with room to spare.
    default: {
        char text[32];
        std::snprintf(text, sizeof text, "?: %i", type);
        return text;
    }
    }
}

// Creation time in seconds and a random number together form the identity that GetIdString prints;
// loading a stored answer replaces both.
CAnswerData::CAnswerData()
    : objectDate(static_cast<int>(std::time(nullptr))), randomID(static_cast<int>(RandomNumber(-1)))
{
}

std::string CAnswerData::GetIdString() const
{
    // Two groups of eight hex digits and the ending zero need 17 bytes. The casts to unsigned keep
    // a negative half at eight digits: date 1 and random -1 give "00000001FFFFFFFF".
    char text[20];
    std::snprintf(text, sizeof text, "%08X%08X", static_cast<unsigned>(objectDate), static_cast<unsigned>(randomID));
    return text;
}

// Gives a new guid only to those of the three actions that show popup text, so a copied answer
// does not share its text's id with the source; other actions keep theirs.
void CAnswerData::RenewTextIds()
{
    for (CAction* action : {&jump, &feedback1, &feedback2}) {
        if (action->IsPopupText())
            action->m_guid.Create();
    }
}

void ExchangeActionChunk(int direction, CDataChunk& chunk, int id, const char* name, CAction& action)
{
    if (direction == 1) {
        // A fresh chunk for every action: an action writes some variables only when it has
        // them, and one shared chunk would hand them on to the actions after it.
        CDataChunk sub;
        sub.SetName(name);
        action.ExchangeChunk(1, &sub);
        chunk.SetDataChunk(id, &sub);
        return;
    }
    // Without a stored chunk under this id the action keeps what it held before the call.
    if (std::unique_ptr<CDataChunk> sub = chunk.GetDataChunk(id))
        action.ExchangeChunk(0, sub.get());
}

// Rows are stored as parallel runs of ids that start 100 apart, so row 2 has its percentage at
// 13402 and its jump at 13702. A limit above 100 rows would make the runs overlap. Rows past the
// count are neither written nor read.
void ExchangeAdvancedRows(int direction, CDataChunk& chunk, int& count,
                          std::array<CAdvancedActionData, kMaxAdvancedRows>& rows)
{
    ExchangeInt(direction, chunk, 12008, count);
    if (direction == 0)
        count = Clamp(count, kMaxAdvancedRows);
    // The limit is applied again for both directions, because on writing count may hold any number
    // and would otherwise index past the array.
    const int used = Clamp(count, kMaxAdvancedRows);
    for (int i = 0; i < used; ++i) {
        CAdvancedActionData& row = rows[static_cast<size_t>(i)];
        if (direction == 1)
            chunk.SetDouble(13400 + i, row.percentage);
        else
            chunk.GetDouble(13400 + i, row.percentage);
        ExchangeActionChunk(direction, chunk, 13500 + i, kFeedbackChunkName, row.feedback1);
        ExchangeActionChunk(direction, chunk, 13600 + i, kFeedbackChunkName, row.feedback2);
        ExchangeActionChunk(direction, chunk, 13700 + i, kJumpChunkName, row.jump);
    }
}

CQuestionData::CQuestionData(int kind, const char* name) : objectID(kind), questionName(name) {}

// Exchanges what all kinds of question share. The derived Exchange methods call it first and then
// add their own ids, and a null chunk leaves the question untouched.
void CQuestionData::Exchange(int direction, CDataChunk* chunkPointer)
{
    if (!chunkPointer)
        return;
    CDataChunk& chunk = *chunkPointer;
    ExchangeInt(direction, chunk, 13002, objectID);
    ExchangeInt(direction, chunk, 13003, objectVersion);
    ExchangeInt(direction, chunk, 13004, objectSize);
    ExchangeInt(direction, chunk, 13018, hidden);
    ExchangeInt(direction, chunk, 13006, category);
    ExchangeInt(direction, chunk, 13007, spare);
    ExchangeInt(direction, chunk, 13001, borderType);
    ExchangeInt(direction, chunk, 13012, retryType);
    ExchangePoints(direction, chunk, 13028, maxPoints);
    ExchangeInt(direction, chunk, 13019, edition);
    ExchangeInt(direction, chunk, 13013, retries);
    if (direction == 0)
        retries = Clamp(retries, kMaxRetries);
    ExchangeText(direction, chunk, 13008, questionName);
    ExchangeInt(direction, chunk, 13014, useFont);
    ExchangeInt(direction, chunk, 13015, foreColor);
    if (direction == 1) {
        // The font travels as one block of raw bytes, not field by field, so its layout is part of
        // the stored format.
        const auto bytes = font.ToBytes();
        chunk.SetCharArray(13016, CFontSpec::kLogFontBytes, bytes.data());
    } else {
        DWORD length = 0;
        // The length comes from the chunk, so it is cut to the size of a font record before the
        // bytes are used.
        const BYTE* data = nullptr;
        if (chunk.GetCharArray(13016, length, data) && data)
            font.FromBytes(data, std::min<size_t>(length, CFontSpec::kLogFontBytes));
        // A font beyond 72 points is damage, not a design: the question falls back to its
        // default look.
        if (font.lfHeight == INT32_MIN || MulDiv(std::abs(static_cast<int>(font.lfHeight)), 72, 96) > 72) {
            // A height of 96 converts to 72 points and is kept, while 98 exceeds 72 and lands
            // here. INT32_MIN is tested first because its absolute value does not fit an int. The
            // colour is reset by itself, since assigning the LOGFONT part does not reach it.
            useFont = 0;
            static_cast<LOGFONT&>(font) = LOGFONT();
            font.lfWeight = 0;
            font.m_crColor = 0;
        }
    }
    ExchangeText(direction, chunk, 13026, retryMessage);
    ExchangeInt(direction, chunk, 13029, backColor);
    ExchangeInt(direction, chunk, 13030, trackScore);
    // The guid is stored as four ints. The casts keep every bit, and on reading the guid is set
    // only after all four parts have been collected.
    uint32_t w[4] = {};
    guid.GetParts(&w[0], &w[1], &w[2], &w[3]);
    for (int i = 0; i < 4; ++i) {
        int value = static_cast<int>(w[i]);
        ExchangeInt(direction, chunk, 13022 + i, value);
        w[i] = static_cast<uint32_t>(value);
    }
    if (direction == 0)
        guid.SetParts(w[0], w[1], w[2], w[3]);
}

// Assigns the whole common part but leaves the target its own edition, which has to be saved first
// because the assignment overwrites it.
void CQuestionData::CopyCommon(const CQuestionData& other)
{
    const int keptEdition = edition;
    *this = other;
    edition = keptEdition;
}

// ---- choice ----

CChoiceQuestionData::CChoiceQuestionData() : CQuestionData(kChoiceQuestionCode, "Multiple Choice")
{
    // Every slot gets a default text, not just those in use, so raising answerCount shows a usable
    // answer. Only the first is correct and worth a point.
    for (int i = 0; i < kMaxChoiceAnswers; ++i) {
        CAnswerData& answer = answers[static_cast<size_t>(i)];
        answer.answerText = NumberedText("Answer Number ", i + 1);
        answer.answerType = i == 0 ? ANSWER_CORRECT : ANSWER_INCORRECT;
        answer.points = i == 0 ? 1 : 0;
    }
}

CChoiceQuestionData& CChoiceQuestionData::operator=(const CChoiceQuestionData& other)
{
    if (this == &other)
        return *this;
    CopyCommon(other);
    columns = other.columns;
    answerCount = other.answerCount;
    type = other.type;
    ordered = other.ordered;
    randomized = other.randomized;
    revealUserAnswer = other.revealUserAnswer;
    hideOk = other.hideOk;
    answers = other.answers;
    // The total depends on the type, the count and the answers, so it is computed after all of
    // them have been copied.
    ComputeMaxPoints();
    return *this;
}

// Bounds every loop over the answers, even when answerCount was set out of range from outside.
int CChoiceQuestionData::UsedAnswers() const { return Clamp(answerCount, kMaxChoiceAnswers); }

// Answers are stored as runs of ids 100 apart, one run for each property: answer 1 has its points
// at 12101 and its text at 12201. More than 100 answers would make the runs collide. On reading,
// slots past the count keep their present contents.
void CChoiceQuestionData::Exchange(int direction, CDataChunk* chunkPointer)
{
    if (!chunkPointer)
        return;
    CDataChunk& chunk = *chunkPointer;
    CQuestionData::Exchange(direction, &chunk);
    ExchangeInt(direction, chunk, 12002, columns);
    ExchangeInt(direction, chunk, 12003, answerCount);
    ExchangeInt(direction, chunk, 12001, ordered);
    ExchangeInt(direction, chunk, 12005, randomized);
    ExchangeInt(direction, chunk, 12006, revealUserAnswer);
    ExchangeInt(direction, chunk, 12007, hideOk);
    // The type has to be read before ComputeMaxPoints runs below, as it selects how points are
    // added up.
    ExchangeInt(direction, chunk, 12004, type);
    if (direction == 0)
        answerCount = UsedAnswers();
    for (int i = 0; i < UsedAnswers(); ++i) {
        CAnswerData& answer = answers[static_cast<size_t>(i)];
        if (direction == 1) {
            chunk.SetString(12200 + i, answer.answerText);
        } else {
            answer.answerText = chunk.GetString(12200 + i);
        }
        ExchangePoints(direction, chunk, 12100 + i, answer.points);
        ExchangeInt(direction, chunk, 12300 + i, answer.answerType);
        ExchangeInt(direction, chunk, 12700 + i, answer.objectDate);
        ExchangeInt(direction, chunk, 12800 + i, answer.randomID);
        ExchangeActionChunk(direction, chunk, 12400 + i, kJumpChunkName, answer.jump);
        ExchangeActionChunk(direction, chunk, 12500 + i, kFeedbackChunkName, answer.feedback1);
        ExchangeActionChunk(direction, chunk, 12600 + i, kFeedbackChunkName, answer.feedback2);
    }
    ExchangeAdvancedRows(direction, chunk, advancedCount, advanced);
    if (direction == 0)
        ComputeMaxPoints();
}

// The result starts at 0, so where the best answer counts it cannot be negative. With points 3, -1
// and 2, types 0, 1 and 5 give 3, type 2 gives 4 with the minus included, and type 3 gives 5 from
// the positive ones alone. Other types give 0.
int CChoiceQuestionData::ComputeMaxPoints()
{
    int result = 0;
    const int used = UsedAnswers();
    for (int i = 0; i < used; ++i) {
        const int points = answers[static_cast<size_t>(i)].points;
        switch (type) {
        case 0:
        case 1:
        case 5: result = std::max(result, points); break;
        case 2: result += points; break;
        case 3: result += std::max(points, 0); break;
        default: break;
        }
    }
    maxPoints = result;
    return result;
}

// The question's guid changes only when newGuid is 1, but popup texts get new ids in any case, in
// unused slots too.
void CChoiceQuestionData::RenewIds(int newGuid)
{
    if (newGuid == 1)
        guid.Create();
    for (CAnswerData& answer : answers)
        answer.RenewTextIds();
}

// ---- fill-in and essay ----

CFillInQuestionData::CFillInQuestionData() : CQuestionData(kFillInQuestionCode, "Fill in the Blank")
{
    // The first slot holds "*" as the incorrect entry with no points, and the rest start empty,
    // ready to be correct answers worth one point. A new question therefore has one used answer
    // and a maximum of 0.
    for (int i = 0; i < kMaxTypedAnswers; ++i) {
        CAnswerData& answer = answers[static_cast<size_t>(i)];
        answer.answerText = i == 0 ? "*" : "";
        answer.answerType = i == 0 ? ANSWER_INCORRECT : ANSWER_CORRECT;
        answer.points = i == 0 ? 0 : 1;
    }
}

CFillInQuestionData& CFillInQuestionData::operator=(const CFillInQuestionData& other)
{
    if (this == &other)
        return *this;
    CopyCommon(other);
    maskedInput = other.maskedInput;
    hideOk = other.hideOk;
    answerParsing = other.answerParsing;
    answers = other.answers;
    ComputeMaxPoints();
    return *this;
}

// There is no stored count: the first empty text ends the list. Texts "*", "red", "" and "blue"
// give 2, so an answer behind a gap is not counted.
int CFillInQuestionData::UsedAnswers() const
{
    int n = 0;
    while (n < kMaxTypedAnswers && !answers[static_cast<size_t>(n)].answerText.empty())
        ++n;
    return n;
}

// Common body of the fill-in and essay exchanges. The essay flag may be true only for an object
// that really is a CEssayQuestionData, because the cast below relies on it.
void CFillInQuestionData::ExchangeTyped(int direction, CDataChunk& chunk, bool essay)
{
    CQuestionData::Exchange(direction, &chunk);
    ExchangeInt(direction, chunk, 9602, hideOk);
    ExchangeInt(direction, chunk, 9600, maskedInput);
    ExchangeInt(direction, chunk, 9601, answerParsing);
    if (essay)
        ExchangeInt(direction, chunk, 9603, static_cast<CEssayQuestionData*>(this)->charLimit);
    for (int i = 0; i < kMaxTypedAnswers; ++i) {
        CAnswerData& answer = answers[static_cast<size_t>(i)];
        if (direction == 1) {
            chunk.SetString(9100 + i, answer.answerText);
            chunk.SetInt(9700 + i, answer.answerType);
            chunk.SetInt(9800 + i, answer.objectDate);
            chunk.SetInt(9900 + i, answer.randomID);
            // The empty text has been written by now and marks the end of the list for the reader.
            // When every slot is filled no such mark exists, and both directions stop at the
            // array's limit.
            if (answer.answerText.empty())
                break;
        } else {
            std::string text;
            if (!chunk.GetString(9100 + i, text) || text.empty()) {
                // Clearing this and all later texts keeps defaults or earlier contents from being
                // counted as answers by UsedAnswers. Only the texts are cleared; the other
                // properties stay.
                for (int j = i; j < kMaxTypedAnswers; ++j)
                    answers[static_cast<size_t>(j)].answerText.clear();
                break;
            }
            answer.answerText = text;
            chunk.GetInt(9700 + i, answer.answerType);
            chunk.GetInt(9800 + i, answer.objectDate);
            chunk.GetInt(9900 + i, answer.randomID);
        }
        ExchangePoints(direction, chunk, 9200 + i, answer.points);
        ExchangeActionChunk(direction, chunk, 9300 + i, kJumpChunkName, answer.jump);
        ExchangeActionChunk(direction, chunk, 9400 + i, kFeedbackChunkName, answer.feedback1);
        ExchangeActionChunk(direction, chunk, 9500 + i, kFeedbackChunkName, answer.feedback2);
    }
    if (!essay)
        ExchangeAdvancedRows(direction, chunk, advancedCount, advanced);
    if (direction == 0)
        ComputeMaxPoints();
}

void CFillInQuestionData::Exchange(int direction, CDataChunk* chunk)
{
    if (chunk)
        ExchangeTyped(direction, *chunk, false);
}

// Counting starts at slot 1, so the "*" entry never raises the maximum: points 5, 2 and 3 in the
// first three slots give 3. The result is not below 0.
int CFillInQuestionData::ComputeMaxPoints()
{
    int result = 0;
    const int used = UsedAnswers();
    for (int i = 1; i < used; ++i)
        result = std::max(result, answers[static_cast<size_t>(i)].points);
    maxPoints = result;
    return result;
}

void CFillInQuestionData::RenewIds(int newGuid)
{
    if (newGuid == 1)
        guid.Create();
    for (CAnswerData& answer : answers)
        answer.RenewTextIds();
}

CEssayQuestionData::CEssayQuestionData()
{
    // The fill-in constructor has already set its own code and name, so both are replaced here.
    objectID = kEssayQuestionCode;
    questionName = "Essay";
    trackScore = 0;
}

CEssayQuestionData& CEssayQuestionData::operator=(const CEssayQuestionData& other)
{
    if (this == &other)
        return *this;
    // This copies the common part and the answers and recomputes the maximum; only the character
    // limit is left to do.
    CFillInQuestionData::operator=(other);
    charLimit = other.charLimit;
    return *this;
}

void CEssayQuestionData::Exchange(int direction, CDataChunk* chunk)
{
    if (chunk)
        ExchangeTyped(direction, *chunk, true);
}

// ---- matching ----

CMatchingQuestionData::CMatchingQuestionData() : CQuestionData(kMatchingQuestionCode, "Matching")
{
    // Both sides are given a point, but only the right item's points are stored and totalled.
    for (int i = 0; i < kMaxMatchingPairs; ++i) {
        for (auto* item : {&leftItems[static_cast<size_t>(i)], &rightItems[static_cast<size_t>(i)]}) {
            item->answerType = ANSWER_CORRECT;
            item->points = 1;
        }
        leftItems[static_cast<size_t>(i)].answerText = NumberedText("Question ", i + 1);
        rightItems[static_cast<size_t>(i)].answerText = NumberedText("Answer ", i + 1);
    }
}

int CMatchingQuestionData::UsedPairs() const { return Clamp(pairCount, kMaxMatchingPairs); }

// Of each pair the two texts are stored, and the points, date and random number of the right item
// alone; the actions of the items are not exchanged.
void CMatchingQuestionData::Exchange(int direction, CDataChunk* chunkPointer)
{
    if (!chunkPointer)
        return;
    CDataChunk& chunk = *chunkPointer;
    CQuestionData::Exchange(direction, &chunk);
    ExchangeInt(direction, chunk, 203001, shuffle);
    ExchangeInt(direction, chunk, 203002, pairCount);
    ExchangeInt(direction, chunk, 203003, blackLinesOnly);
    if (direction == 0)
        pairCount = UsedPairs();
    for (int i = 0; i < UsedPairs(); ++i) {
        CAnswerData& left = leftItems[static_cast<size_t>(i)];
        CAnswerData& right = rightItems[static_cast<size_t>(i)];
        if (direction == 1) {
            chunk.SetString(203200 + i, left.answerText);
            // As with typed answers, the empty left text is written before stopping, so that the
            // reader finds the end.
            if (left.answerText.empty())
                break;
            chunk.SetString(203300 + i, right.answerText);
        } else {
            std::string text;
            if (!chunk.GetString(203200 + i, text) || text.empty()) {
                // Stale texts from here on become "?" on the left side; pairCount stays as read.
                for (int j = i; j < kMaxMatchingPairs; ++j)
                    leftItems[static_cast<size_t>(j)].answerText = "?";
                break;
            }
            left.answerText = text;
            if (!chunk.GetString(203300 + i, text) || text.empty()) {
                for (int j = i; j < kMaxMatchingPairs; ++j)
                    rightItems[static_cast<size_t>(j)].answerText = "?";
                break;
            }
            right.answerText = text;
        }
        ExchangePoints(direction, chunk, 204200 + i, right.points);
        ExchangeInt(direction, chunk, 204000 + i, right.objectDate);
        ExchangeInt(direction, chunk, 204100 + i, right.randomID);
    }
    ExchangeAdvancedRows(direction, chunk, advancedCount, advanced);
    if (direction == 0)
        ComputeMaxPoints();
}

// Adds the right items' points of the used pairs, negative ones included: 1, 1 and 2 give 4.
int CMatchingQuestionData::ComputeMaxPoints()
{
    int result = 0;
    for (int i = 0; i < UsedPairs(); ++i)
        result += rightItems[static_cast<size_t>(i)].points;
    maxPoints = result;
    return result;
}

void CMatchingQuestionData::RenewIds(int newGuid)
{
    if (newGuid == 1)
        guid.Create();
    for (int i = 0; i < kMaxMatchingPairs; ++i) {
        leftItems[static_cast<size_t>(i)].RenewTextIds();
        rightItems[static_cast<size_t>(i)].RenewTextIds();
    }
}

// Works out a stored question's maximum by loading it into a temporary definition of the matching
// kind, so the total follows the answers and not the number saved beside them.
int ReadQuestionChunkMaxPoints(const CDataChunk& stored)
{
    // The definitions read through a copy: loading never changes the page's chunk.
    CDataChunk chunk(stored);
    const std::string name = chunk.GetName();
    if (name == "MC" || name == "TF" || name == "ORDER" || name == "MMC" || name == "RADIO") {
        CChoiceQuestionData data;
        data.Exchange(0, &chunk);
        return data.maxPoints;
    }
    // An essay can be read as a fill-in here, since its total comes from the same answers and the
    // character limit plays no part.
    if (name == "FIB" || name == "ESSAY") {
        CFillInQuestionData data;
        data.Exchange(0, &chunk);
        return data.maxPoints;
    }
    if (name == "MATCH") {
        CMatchingQuestionData data;
        data.Exchange(0, &chunk);
        return data.maxPoints;
    }
    // For other chunk names no answers are read; the stored maximum is used, limited to the range
    // allowed for points.
    int points = 0;
    chunk.GetInt(13028, 0, points);
    return std::clamp(points, -kMaxAnswerPoints, kMaxAnswerPoints);
}

// The reader is handed over as a plain function pointer; it needs no live question, because it
// builds its own from the chunk.
void InstallQuestionPointsReader() { SetQuestionPointsReader(&ReadQuestionChunkMaxPoints); }
