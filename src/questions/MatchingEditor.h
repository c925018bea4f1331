// The edition flag's editor of a matching question, installed by the ui library. The matching
// question reaches it only with the edition flag set: the editor works on a copy and hands the
// definition back (answering IDOK) only when the author confirmed; IDCANCEL with the delete flag
// set asks the caller to delete the question.
#pragma once

#include <functional>

#include "questions/QuestionData.h"

class CourseView;

using MatchingQuestionEditor = std::function<int(CMatchingQuestionData& data, CourseView* view, int* deleteQuestion)>;
void SetMatchingQuestionEditor(MatchingQuestionEditor editor);
const MatchingQuestionEditor& GetMatchingQuestionEditor();
// The installed editor on the definition; IDCANCEL, and nothing changed, without one.
int RunMatchingQuestionEditor(CMatchingQuestionData& data, CourseView* view, int* deleteQuestion);
