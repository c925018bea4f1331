/*
 * Fills the list and the pages of a dialog with starting values, runs the page exchange on OK, and
 * decides separately what the tab strip does with a key.
 */
#include "questions/dialogs/ListQuestionModel.h"

#include "platform/WindowTypes.h"

void ListQuestionModel::Init()
{
    m_list.Clear();
    m_list.Insert(0, {"Answer Number One", "100"}, false);
    m_list.Insert(1, {"Answer Number Two", "200"}, false);
    m_scoring.m_pDocument = m_pDoc;
    m_scoring.m_bTypedAnswer = 1;
    m_scoring.m_nRetryType = 4;
    m_scoring.Init();
    m_feedback.m_pDocument = m_pDoc;
    m_feedback.Refresh(0);
    m_jump.m_pDocument = m_pDoc;
    m_jump.Refresh(0);
    m_report.m_pDocument = m_pDoc;
    m_report.Init();
    m_report.m_strName = "List, P0, #0";
}

void ListQuestionModel::OnOK()
{
    if (!m_exchange)
        return;
    for (const EditorPage page : {EditorPage::Scoring, EditorPage::Feedback, EditorPage::Jump, EditorPage::Report})
        m_exchange(page, true);
}

TabKeyResult FilterTabKey(int virtualKey, bool ctrl, bool shift, int currentTab, int tabCount)
{
    TabKeyResult result;
    if (virtualKey == VK_TAB && ctrl) {
        result.consumed = true;
        if (tabCount > 0) {
            // Going back one tab is done by adding tabCount - 1, which keeps the remainder from
            // turning negative: from tab 0 of 4 with Shift, (0 + 3) % 4 is 3. A negative current
            // tab counts as 0.
            const int step = shift ? tabCount - 1 : 1;
            result.tabToClick = ((currentTab < 0 ? 0 : currentTab) + step) % tabCount;
        }
        return result;
    }
    result.consumed = virtualKey == VK_RETURN || virtualKey == VK_ESCAPE;
    return result;
}
