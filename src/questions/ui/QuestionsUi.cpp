#include "questions/ui/QuestionsUi.h"

#include "platform/ui/WxTextEntry.h"
#include "questions/QuestionObjects.h"
#include "questions/ui/QuestionEditDialogs.h"

void InstallQuestionsUi()
{
    platform::InstallWxTextEntry();
    RegisterQuestionObjects();
    InstallQuestionEditors();
}
