/*
 * Runs a wizard's pages without a window. Back and Next share Move, which asks the active page,
 * has WizardMoveTarget weigh the answer and then goes through SetActivePage, where the page being
 * left can still refuse. Until a page has been made active, by Start or SetActivePage, both
 * buttons do nothing.
 */
#include "app/WizardSheet.h"

int WizardMoveTarget(int before, int afterCall, LRESULT result, int step, int pageCount)
{
    if (result == -1 || afterCall != before)
        return -1;
    // With three pages, Next from index 1 gives 2, while Next from 2 gives 3, which is out of
    // range and becomes -1.
    const int target = before + step;
    return target >= 0 && target < pageCount ? target : -1;
}

void CWizardSheetModel::AddStep(CWizardStep* step)
{
    if (!step)
        return;
    step->m_pSheet = this;
    m_steps.push_back(step);
}

void CWizardSheetModel::Start()
{
    if (m_steps.empty())
        return;
    m_nActive = 0;
    m_steps.front()->OnSetActive();
}

BOOL CWizardSheetModel::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return FALSE;
    // Activating the page that is already active skips OnKillActive but still runs OnSetActive
    // again.
    if (m_nActive >= 0 && index != m_nActive && !m_steps[static_cast<size_t>(m_nActive)]->OnKillActive())
        return FALSE;
    m_nActive = index;
    m_steps[static_cast<size_t>(index)]->OnSetActive();
    return TRUE;
}

void CWizardSheetModel::Move(int step)
{
    if (m_nActive < 0)
        return;
    // Kept from before the call, since the page's handler may itself switch pages and change
    // m_nActive.
    const int before = m_nActive;
    CWizardStep* page = m_steps[static_cast<size_t>(before)];
    const LRESULT result = step > 0 ? page->OnWizardNext() : page->OnWizardBack();
    const int target = WizardMoveTarget(before, m_nActive, result, step, GetPageCount());
    if (target >= 0)
        SetActivePage(target);
}

void CWizardSheetModel::Back()
{
    Move(-1);
}

void CWizardSheetModel::Next()
{
    Move(+1);
}

void CWizardSheetModel::Pump()
{
    // Posted flags are delivered in order, so the last ones posted are those that stay.
    while (!m_posted.empty()) {
        m_dwButtons = m_posted.front();
        m_posted.erase(m_posted.begin());
    }
}
