#include "questions/QuestionObjects.h"

#include "course/BookQuestionList.h"
#include "questions/QuestionData.h"

void RegisterQuestionObjects() { InstallQuestionPointsReader(); }

void UnregisterQuestionObjects() { SetQuestionPointsReader(nullptr); }
