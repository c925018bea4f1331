/*
 * Keeps one installed editor for the whole program and runs it on a question's definition on
 * request.
 */
#include "questions/MatchingEditor.h"

#include <utility>

#include "platform/WinTypes.h"

namespace {

MatchingQuestionEditor& MatchingEditor()
{
    // Made at the first call, so it exists even when the editor is installed during static
    // initialisation.
    static MatchingQuestionEditor editor;
    return editor;
}

} // namespace

void SetMatchingQuestionEditor(MatchingQuestionEditor editor) { MatchingEditor() = std::move(editor); }

const MatchingQuestionEditor& GetMatchingQuestionEditor() { return MatchingEditor(); }

int RunMatchingQuestionEditor(CMatchingQuestionData& data, CourseView* view, int* deleteQuestion)
{
    if (deleteQuestion)
        *deleteQuestion = 0;
    if (!MatchingEditor())
        return IDCANCEL;
    // The editor always gets a valid flag to write to, even when the caller passes null.
    int deleteFlag = 0;
    const int result = MatchingEditor()(data, view, &deleteFlag);
    if (deleteQuestion)
        *deleteQuestion = deleteFlag;
    return result;
}
