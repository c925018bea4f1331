/*
 * Installs the text entry, the question kinds and their editors, and the score display's
 * configuration dialog.
 */
#include "questions/ui/QuestionsUi.h"

#include <wx/app.h>

#include "platform/ui/WxTextEntry.h"
#include "questions/QuestionObjects.h"
#include "questions/ui/QuestionEditDialogs.h"
#include "questions/ui/ScoreDisplayConfigDlg.h"

void InstallQuestionsUi()
{
    platform::InstallWxTextEntry();
    RegisterQuestionObjects();
    InstallQuestionEditors();
    SetScoreDisplayConfigEditor([](ScoreDisplaySettings& settings, int* deleteDisplay) {
        // The parent is looked up at each call and is null without an application object.
        return RunScoreDisplayConfigDlg(settings, deleteDisplay, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    });
}
