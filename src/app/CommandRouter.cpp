/*
 * Offers a command id to the registered targets in the order held, stopping at the first that
 * accepts it. One chain serves both state queries, which pass a CCmdUI, and execution, which
 * passes null.
 */
#include <algorithm>

#include "app/AppCommands.h"

void CommandRouter::RemoveTarget(CommandTarget* target)
{
    m_targets.erase(std::remove(m_targets.begin(), m_targets.end(), target), m_targets.end());
}

CCmdUI CommandRouter::QueryState(UINT id) const
{
    CCmdUI ui(id);
    for (CommandTarget* target : m_targets) {
        if (target->OnCmdMsg(id, &ui))
            break;
    }
    return ui;
}

bool CommandRouter::Route(UINT id, bool hasSender)
{
    // With a sender this check is skipped, so a command reported as disabled still reaches the
    // targets.
    if (!hasSender && !QueryState(id).m_bEnabled)
        return false;
    for (CommandTarget* target : m_targets) {
        if (target->OnCmdMsg(id, nullptr))
            return true;
    }
    return false;
}
