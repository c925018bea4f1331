/*
 * Moves question records between the numbered variables of a data chunk and two XML forms: a cv
 * element that mirrors the stored values, and a platform element whose body is handed to
 * WritePlatformFrame. Each ReadChunk and WriteChunk runs the question base first, then the kind's
 * own settings and answers, and the final action rows last. The choice record takes its names from
 * its stored type, the typed record serves two kinds through one flag, and matching keeps each
 * right side as an answer. Writers send their text through a CExportLines and return its status,
 * so a failed write becomes the method's result.
 */
#include "export/ExportQuestionKinds.h"

#include "export/ExportHelpers.h"
#include "export/ExportTextBox.h"
#include "questions/QuestionData.h"
#include "storage/DataChunk.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// Choice

namespace {

// What one stored type is called in each place. MC, MMC and RADIO share "mcma" and 102, so only
// the tag and the cv element tell those three apart.
struct ChoiceKind {
    const char* tag;
    const char* cvElement;
    const char* platformElement;
    int contentType;
};

// Accepts every integer: a type without its own case, such as 0 or 4, is treated as MC. The
// record's m_nType is left alone, so a stored 4 is still written back as 4.
ChoiceKind KindOf(int32_t type)
{
    switch (type) {
    case 1: return {"TF", "cvTFQuestion", "true_false", 100};
    case 2: return {"ORDER", "cvOrderedQuestion", "ordering", 104};
    case 3: return {"MMC", "cvMMCQuestion", "mcma", 102};
    case 5: return {"RADIO", "cvRadioQuestion", "mcma", 102};
    default: return {"MC", "cvMCQuestion", "mcma", 102};
    }
}

}  // namespace

// The object id keeps this value when a chunk does not store one. The name holds only for a record
// that was never read, because reading a chunk without a name makes it empty.
CCmsExportChoiceQuestion::CCmsExportChoiceQuestion()
{
    m_nObjectId = 1000;
    m_strQuestionName = "Multiple Choice";
    m_nObjectType = kExportChoiceQuestion;
}

// Follows the stored type and not the name of the chunk the question came from: a chunk named
// "RADIO" that stores type 1 is filed as "TF".
std::string CCmsExportChoiceQuestion::Tag() const { return KindOf(m_nType).tag; }

// Settings missing from the chunk keep their present values, so a fresh record falls back on the
// defaults of its constructor and member initialisers.
int CCmsExportChoiceQuestion::ReadChunk(const CDataChunk& chunk)
{
    CCmsExportQuestion::ReadChunk(chunk);
    chunk.GetInt(12002, m_nColumns);
    chunk.GetInt(12001, m_bOrdered);
    chunk.GetInt(12005, m_bRandomized);
    chunk.GetInt(12006, m_bRevealUserAnswer);
    chunk.GetInt(12007, m_bHideOk);
    chunk.GetInt(12004, m_nType);
    int count = 0;
    chunk.GetInt(12003, count);
    // Answer i uses base + i, and the bases lie 100 apart. Answer 100's text would be id 12300,
    // which is answer 0's type, so the count must stay within the band. A negative count becomes
    // 0.
    count = std::clamp(count, 0, kExportAnswerBand);
    m_answers.clear();
    for (int i = 0; i < count; ++i) {
        // The stored count alone decides how many answers there are. One with no text is kept as a
        // blank answer, so later answers keep their index and their ids.
        auto answer = std::make_unique<CCmsExportAnswer>();
        answer->m_strAnswerText = chunk.GetString(kChoiceAnswerIds.text + i);
        ReadExportAnswerNumbers(chunk, kChoiceAnswerIds, i, *answer);
        ReadExportAnswerActions(chunk, kChoiceAnswerIds, i, *answer);
        m_answers.push_back(std::move(answer));
    }
    return ReadFinalActions(chunk);
}

int CCmsExportChoiceQuestion::WriteChunk(CDataChunk* chunk) const
{
    if (!chunk) return kExportNoChunk;
    CCmsExportQuestion::WriteChunk(chunk);
    chunk->SetInt(12002, m_nColumns);
    chunk->SetInt(12001, m_bOrdered);
    chunk->SetInt(12005, m_bRandomized);
    chunk->SetInt(12006, m_bRevealUserAnswer);
    chunk->SetInt(12007, m_bHideOk);
    chunk->SetInt(12004, m_nType);
    // ReadChunk depends on this count, since blank answers are legal here and an empty text cannot
    // mark the end of the list.
    chunk->SetInt(12003, static_cast<int>(m_answers.size()));
    for (size_t i = 0; i < m_answers.size(); ++i)
        WriteExportAnswer(*chunk, kChoiceAnswerIds, static_cast<int>(i), *m_answers[i]);
    WriteFinalActions(*chunk);
    return kExportOk;
}

int CCmsExportChoiceQuestion::WriteCvElement(CExportOutput& out, int indent) const
{
    const ChoiceKind kind = KindOf(m_nType);
    // Flags are printed unsigned, so a stored -1 comes out as 4294967295. Columns and type are
    // printed signed and would show -1.
    const auto u = [](int32_t value) { return static_cast<uint32_t>(value); };
    CExportLines lines(out, indent);
    lines(ExportFormat("<%s>\n", kind.cvElement));
    // The base class name is needed: a plain WriteCvElement call would enter this method again.
    // Nested passes the inner writer's status into lines, where the final Status() picks it up.
    lines.Nested([&] { return CCmsExportQuestion::WriteCvElement(out, indent + 1); });
    lines(ExportFormat("\t<columns>%d</columns>\n", m_nColumns));
    lines(ExportFormat("\t<type>%d</type>\n", m_nType));
    lines(ExportFormat("\t<ordered>%u</ordered>\n", u(m_bOrdered)));
    lines(ExportFormat("\t<randomized>%u</randomized>\n", u(m_bRandomized)));
    lines(ExportFormat("\t<revealUserAnswer>%u</revealUserAnswer>\n", u(m_bRevealUserAnswer)));
    lines(ExportFormat("\t<hideOk>%u</hideOk>\n", u(m_bHideOk)));
    for (const auto& answer : m_answers)
        lines.Nested([&] { return answer->WriteCvElement(out, indent + 1); });
    lines.Nested([&] { return WriteCvFinalActions(out, indent + 1); });
    lines(ExportFormat("</%s>\n", kind.cvElement));
    return lines.Status();
}

int CCmsExportChoiceQuestion::WritePlatformElement(CExportOutput& out,
                                                   const std::string& groupingId, int sequence,
                                                   int indent) const
{
    const ChoiceKind kind = KindOf(m_nType);
    // The body captures locals by reference, so it may run only while this method is active.
    const auto body = [&]() -> int {
        CExportLines lines(out, indent);
        // The platform gets a strict 0 or 1: a stored 5 is written as 1 here, while the cv element
        // shows the 5 itself.
        lines(ExportFormat("\t\t<shuffle><![CDATA[%d]]></shuffle>\n", m_bRandomized ? 1 : 0));
        lines(ExportFormat("\t\t<numanswers><![CDATA[%d]]></numanswers>\n",
                           static_cast<int>(m_answers.size())));
        // With no answers the count of 0 is still written, but the answers element is left out
        // altogether.
        if (m_answers.empty()) return lines.Status();
        lines("\t\t<answers>\n");
        for (size_t j = 0; j < m_answers.size() && lines.Status() == 0; ++j) {
            const CCmsExportAnswer& answer = *m_answers[j];
            lines("\t\t\t<answer_item>\n");
            // An ordering question has no right or wrong items. The zero-based order below carries
            // the sequence, so three answers give 0, 1 and 2.
            if (m_nType != 2)
                lines(ExportFormat("\t\t\t\t<correct_cb><![CDATA[%d]]></correct_cb>\n",
                                   answer.m_nAnswerType));
            lines(ExportFormat("\t\t\t\t<order><![CDATA[%d]]></order>\n", static_cast<int>(j)));
            lines("\t\t\t\t<answer>" + CdataText(answer.m_strAnswerText) + "</answer>\n");
            // The text is converted only while writing still succeeds, so an earlier write failure
            // remains the status returned. A failed conversion ends the body with its own status.
            // Empty feedback produces no element.
            std::string feedback;
            if (lines.Status() == 0)
                if (int status = answer.FeedbackText(feedback)) return status;
            if (!feedback.empty()) lines("\t\t\t\t<feedback>" + CdataText(feedback) + "</feedback>\n");
            lines(ExportFormat("\t\t\t\t<weighted_value><![CDATA[%d]]></weighted_value>\n",
                               answer.m_nPoints));
            lines("\t\t\t</answer_item>\n");
        }
        lines("\t\t</answers>\n");
        return lines.Status();
    };
    return WritePlatformFrame(out, kind.platformElement, kind.contentType, groupingId, sequence,
                              indent, Tries(), body);
}

// ---------------------------------------------------------------------------------------------
// Essay and fill-in-the-blank

CCmsExportTypedQuestion::CCmsExportTypedQuestion(bool essay) : m_bEssay(essay)
{
    // The flag is fixed at construction and chooses the id, name and object type. It also makes an
    // essay start with score tracking off, which stays so when the chunk does not store that
    // setting.
    m_nObjectId = essay ? 1004 : 1001;
    m_strQuestionName = essay ? "Essay" : "Fill in the Blank";
    m_bTrackScore = essay ? 0 : 1;
    m_nObjectType = essay ? kExportEssay : kExportFib;
}

// No answer count is stored: the list ends at the first empty text or after 32 answers. With texts
// at 9100, 9101 and 9103 the record gets two answers, and the one at 9103 is not reached.
int CCmsExportTypedQuestion::ReadChunk(const CDataChunk& chunk)
{
    CCmsExportQuestion::ReadChunk(chunk);
    chunk.GetInt(9602, m_bHideOk);
    chunk.GetInt(9600, m_bPassword);
    chunk.GetInt(9601, m_nAllowWildcards);
    if (m_bEssay) chunk.GetInt(9603, m_nMaxLength);
    m_answers.clear();
    for (int i = 0; i < kExportTypedAnswerLimit; ++i) {
        std::string text = chunk.GetString(kTypedAnswerIds.text + i);
        if (text.empty()) break;
        auto answer = std::make_unique<CCmsExportAnswer>();
        answer->m_strAnswerText = std::move(text);
        ReadExportAnswerNumbers(chunk, kTypedAnswerIds, i, *answer);
        // A failure here leaves the answers read so far in the record, without the current one,
        // and the final action rows are not read.
        if (int status = ReadExportAnswerActions(chunk, kTypedAnswerIds, i, *answer))
            return status;
        m_answers.push_back(std::move(answer));
    }
    return ReadFinalActions(chunk);
}

// Because no count is written, ReadChunk finds the end by the first missing text. Answers
// therefore need a non-empty text to be read back, and the chunk should not still hold a longer
// list from before.
int CCmsExportTypedQuestion::WriteChunk(CDataChunk* chunk) const
{
    if (!chunk) return kExportNoChunk;
    CCmsExportQuestion::WriteChunk(chunk);
    chunk->SetInt(9602, m_bHideOk);
    chunk->SetInt(9600, m_bPassword);
    chunk->SetInt(9601, m_nAllowWildcards);
    if (m_bEssay) chunk->SetInt(9603, m_nMaxLength);
    for (size_t i = 0; i < m_answers.size(); ++i)
        WriteExportAnswer(*chunk, kTypedAnswerIds, static_cast<int>(i), *m_answers[i]);
    WriteFinalActions(*chunk);
    return kExportOk;
}

int CCmsExportTypedQuestion::WriteCvElement(CExportOutput& out, int indent) const
{
    const char* element = m_bEssay ? "cvEssayQuestion" : "cvFIBQuestion";
    const auto u = [](int32_t value) { return static_cast<uint32_t>(value); };
    CExportLines lines(out, indent);
    lines(ExportFormat("<%s>\n", element));
    lines.Nested([&] { return CCmsExportQuestion::WriteCvElement(out, indent + 1); });
    lines(ExportFormat("\t<password>%u</password>\n", u(m_bPassword)));
    lines(ExportFormat("\t<hideOk>%u</hideOk>\n", u(m_bHideOk)));
    lines(ExportFormat("\t<allowWildcards>%d</allowWildcards>\n", m_nAllowWildcards));
    // Reading, storing and writing the length all test the same flag, so a fill-in-the-blank
    // record carries none.
    if (m_bEssay) lines(ExportFormat("\t<maxLength>%u</maxLength>\n", u(m_nMaxLength)));
    for (const auto& answer : m_answers)
        lines.Nested([&] { return answer->WriteCvElement(out, indent + 1); });
    lines.Nested([&] { return WriteCvFinalActions(out, indent + 1); });
    lines(ExportFormat("</%s>\n", element));
    return lines.Status();
}

int CCmsExportTypedQuestion::WritePlatformElement(CExportOutput& out,
                                                  const std::string& groupingId, int sequence,
                                                  int indent) const
{
    // An answer that carries points is one the platform accepts, unless it is a wrong one: the
    // player takes a wrong answer's typing as a failed try whatever penalty it carries.
    std::vector<const CCmsExportAnswer*> accepted;
    // Order is kept, so the first accepted answer supplies the main answer and the feedback below.
    // The pointers are borrowed from m_answers, which must not change until the body has run.
    for (const auto& answer : m_answers)
        if (answer->m_nPoints != 0 && !answer->m_strAnswerText.empty() &&
            answer->m_nAnswerType != ANSWER_INCORRECT)
            accepted.push_back(answer.get());
    const auto body = [&]() -> int {
        std::string feedback;
        // Converted before the body writes anything. Only the first accepted answer's feedback is
        // used; that of the others does not reach the platform element.
        if (!accepted.empty())
            if (int status = accepted.front()->FeedbackText(feedback)) return status;
        CExportLines lines(out, indent);
        lines("\t\t<numanswergroups><![CDATA[1]]></numanswergroups>\n");
        lines("\t\t<answer_groups>\n");
        lines("\t\t\t<answer_group>\n");
        lines("\t\t\t\t<answer>" +
              CdataText(accepted.empty() ? std::string() : accepted.front()->m_strAnswerText) +
              "</answer>\n");
        // Written even when empty, unlike the feedback of a choice answer.
        lines("\t\t\t\t<feedback>" + CdataText(feedback) + "</feedback>\n");
        lines("\t\t\t\t<weighted_value><![CDATA[0]]></weighted_value>\n");
        lines("\t\t\t\t<order><![CDATA[1]]></order>\n");
        // A length of 0 means no limit is given, so the element is left out.
        if (m_bEssay && m_nMaxLength != 0)
            lines(ExportFormat("\t\t\t\t<answer_length><![CDATA[%d]]></answer_length>\n",
                               m_nMaxLength));
        lines("\t\t\t\t<answer_format><![CDATA[1]]></answer_format>\n");
        lines("\t\t\t\t<case_sensitive><![CDATA[0]]></case_sensitive>\n");
        // Must equal the number of group_answers elements below. With nothing accepted one blank
        // group is written, hence 1 and not 0.
        lines(ExportFormat("\t\t\t\t<numanswers><![CDATA[%d]]></numanswers>\n",
                           accepted.empty() ? 1 : static_cast<int>(accepted.size())));
        const auto group = [&](const std::string& text) {
            lines("\t\t\t\t<group_answers>\n");
            lines("\t\t\t\t\t<group_answer>" + CdataText(text) + "</group_answer>\n");
            lines("\t\t\t\t</group_answers>\n");
        };
        if (accepted.empty()) group("");
        // The first accepted answer appears twice on purpose of the count: once as the main answer
        // above and again as the first group.
        for (const CCmsExportAnswer* answer : accepted) group(answer->m_strAnswerText);
        lines("\t\t\t</answer_group>\n");
        lines("\t\t</answer_groups>\n");
        return lines.Status();
    };
    // Essays and fill-in-the-blank questions share this element and content type. On the platform
    // side only answer_length can set them apart.
    return WritePlatformFrame(out, "fill_in_the_blank", 103, groupingId, sequence, indent,
                              Tries(), body);
}

// ---------------------------------------------------------------------------------------------
// Matching

CCmsExportMatching::CCmsExportMatching()
{
    m_nObjectId = 1003;
    m_strQuestionName = "Matching";
    m_nObjectType = kExportMatching;
}

// Both the stored count and the texts limit the list. A count of 30 is cut to 24, and an empty
// left or right text ends reading there, so the pairs kept are contiguous from 0.
int CCmsExportMatching::ReadChunk(const CDataChunk& chunk)
{
    CCmsExportQuestion::ReadChunk(chunk);
    chunk.GetInt(203001, m_bRandomize);
    chunk.GetInt(203003, m_bBlackLinesOnly);
    int count = 0;
    chunk.GetInt(203002, count);
    count = std::clamp(count, 0, kExportMatchPairLimit);
    m_pairs.clear();
    for (int i = 0; i < count; ++i) {
        std::string left = chunk.GetString(203200 + i);
        std::string right = chunk.GetString(203300 + i);
        if (left.empty() || right.empty()) break;
        auto answer = std::make_unique<CCmsExportAnswer>();
        answer->m_strAnswerText = std::move(right);
        // A right side stores points, date and random id only. Its answer type and actions keep
        // the constructor's values.
        chunk.GetInt(204200 + i, answer->m_nPoints);
        chunk.GetInt(204000 + i, answer->m_nObjectDate);
        chunk.GetInt(204100 + i, answer->m_nRandomId);
        m_pairs.push_back({std::move(left), std::move(answer)});
    }
    return ReadFinalActions(chunk);
}

int CCmsExportMatching::WriteChunk(CDataChunk* chunk) const
{
    if (!chunk) return kExportNoChunk;
    CCmsExportQuestion::WriteChunk(chunk);
    chunk->SetInt(203001, m_bRandomize);
    chunk->SetInt(203003, m_bBlackLinesOnly);
    chunk->SetInt(203002, static_cast<int>(m_pairs.size()));
    for (size_t n = 0; n < m_pairs.size(); ++n) {
        const int i = static_cast<int>(n);
        chunk->SetString(203200 + i, m_pairs[n].left);
        // ReadChunk gives every pair a right side, but Pair allows null for one built in memory.
        // Such a pair stores its left text alone.
        if (const CCmsExportAnswer* right = m_pairs[n].right.get()) {
            chunk->SetString(203300 + i, right->m_strAnswerText);
            chunk->SetInt(204200 + i, right->m_nPoints);
            chunk->SetInt(204000 + i, right->m_nObjectDate);
            chunk->SetInt(204100 + i, right->m_nRandomId);
        }
    }
    WriteFinalActions(*chunk);
    return kExportOk;
}

int CCmsExportMatching::WriteCvElement(CExportOutput& out, int indent) const
{
    const auto u = [](int32_t value) { return static_cast<uint32_t>(value); };
    CExportLines lines(out, indent);
    lines("<cvMatchingQuestion>\n");
    lines.Nested([&] { return CCmsExportQuestion::WriteCvElement(out, indent + 1); });
    lines(ExportFormat("\t<randomize>%u</randomize>\n", u(m_bRandomize)));
    lines(ExportFormat("\t<blackLinesOnly>%u</blackLinesOnly>\n", u(m_bBlackLinesOnly)));
    for (const Pair& pair : m_pairs) {
        lines("\t<match>\n");
        lines("\t\t<leftText>" + CdataText(pair.left) + "</leftText>\n");
        if (pair.right) lines.Nested([&] { return pair.right->WriteCvElement(out, indent + 3); });
        lines("\t</match>\n");
    }
    lines.Nested([&] { return WriteCvFinalActions(out, indent + 1); });
    lines("</cvMatchingQuestion>\n");
    return lines.Status();
}

int CCmsExportMatching::WritePlatformElement(CExportOutput& out, const std::string& groupingId,
                                             int sequence, int indent) const
{
    // Pair i becomes item i + 1, answer i + 1 and a match joining the two, so all three lists must
    // have the same length and order. Numbers start at 1 here, unlike the choice answers' order.
    const auto body = [&]() -> int {
        const int count = static_cast<int>(m_pairs.size());
        CExportLines lines(out, indent);
        lines(ExportFormat("\t\t<shuffle><![CDATA[%d]]></shuffle>\n", m_bRandomize ? 1 : 0));
        lines(ExportFormat("\t\t<numitems><![CDATA[%d]]></numitems>\n", count));
        lines(ExportFormat("\t\t<numanswers><![CDATA[%d]]></numanswers>\n", count));
        lines(ExportFormat("\t\t<nummatches><![CDATA[%d]]></nummatches>\n", count));
        lines("\t\t<items>\n");
        for (int i = 0; i < count; ++i) {
            lines("\t\t<item_entry>\n");
            lines("\t\t\t<item>" + CdataText(m_pairs[i].left) + "</item>\n");
            lines(ExportFormat("\t\t\t<item_number><![CDATA[%d]]></item_number>\n", i + 1));
            lines("\t\t</item_entry>\n");
        }
        lines("\t\t</items>\n");
        lines("\t\t<answers>\n");
        for (int i = 0; i < count; ++i) {
            // A missing right side still writes an empty answer, and weight 0 further down,
            // because skipping it would shift the numbers of later answers.
            const CCmsExportAnswer* right = m_pairs[i].right.get();
            lines("\t\t<answer_item>\n");
            lines("\t\t\t<answer>" + CdataText(right ? right->m_strAnswerText : std::string()) +
                  "</answer>\n");
            lines(ExportFormat("\t\t\t<answer_number><![CDATA[%d]]></answer_number>\n", i + 1));
            lines("\t\t</answer_item>\n");
        }
        lines("\t\t</answers>\n");
        lines("\t\t<matches>\n");
        for (int i = 0; i < count; ++i) {
            const CCmsExportAnswer* right = m_pairs[i].right.get();
            lines("\t\t<match>\n");
            lines(ExportFormat("\t\t\t<item_number_match><![CDATA[%d]]></item_number_match>\n",
                               i + 1));
            lines(ExportFormat(
                "\t\t\t<answer_number_match><![CDATA[%d]]></answer_number_match>\n", i + 1));
            lines(ExportFormat("\t\t\t<weighted_value><![CDATA[%d]]></weighted_value>\n",
                               right ? right->m_nPoints : 0));
            lines("\t\t</match>\n");
        }
        lines("\t\t</matches>\n");
        return lines.Status();
    };
    // Matching always gives one try: the stored retries are not consulted, so 3 retries still
    // yield num_tries 1.
    return WritePlatformFrame(out, "matching", 105, groupingId, sequence, indent, 1, body);
}
