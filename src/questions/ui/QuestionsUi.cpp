#include "questions/ui/QuestionsUi.h"

#include "platform/ui/WxTextEntry.h"
#include "questions/QuestionObjects.h"

void InstallQuestionsUi()
{
    platform::InstallWxTextEntry();
    RegisterQuestionObjects();
}
