/*
 * Checks chain order and the enabled test with fake targets that each know a single id and count
 * their runs.
 */
#include <gtest/gtest.h>

#include "app/AppCommands.h"

namespace {

class FakeTarget : public CommandTarget {
public:
    FakeTarget(UINT id, bool hasUpdate, bool enabled) : m_id(id), m_hasUpdate(hasUpdate), m_enabled(enabled) {}
    bool OnCmdMsg(UINT id, CCmdUI* ui) override
    {
        if (id != m_id)
            return false;
        // A query without an update handler returns false, so the router asks the next target. A
        // null ui means run, which succeeds whatever m_enabled says.
        if (ui) {
            if (m_hasUpdate)
                ui->Enable(m_enabled);
            return m_hasUpdate;
        }
        ++runs;
        return true;
    }
    int runs = 0;

private:
    UINT m_id;
    bool m_hasUpdate;
    bool m_enabled;
};

TEST(CommandRouter, DisabledCommandRunsOnlyWithASender)
{
    FakeTarget view(ID_GO_NEXT, true, false);
    CommandRouter router;
    router.AddTarget(&view);
    EXPECT_FALSE(router.Route(ID_GO_NEXT, false));
    EXPECT_EQ(view.runs, 0);
    EXPECT_TRUE(router.Route(ID_GO_NEXT, true));
    EXPECT_EQ(view.runs, 1);
}

TEST(CommandRouter, FirstTargetWithAHandlerDecidesInChainOrder)
{
    FakeTarget view(ID_FILE_SAVE, false, true);
    FakeTarget document(ID_FILE_SAVE, true, false);
    FakeTarget frame(ID_FILE_OPEN, true, true);
    CommandRouter router;
    router.AddTarget(&view);
    router.AddTarget(&document);
    router.AddTarget(&frame);
    // view has no update handler, so the query passes it and document's disabled answer decides.
    // Route then returns before view, which would accept the command, is called.
    EXPECT_FALSE(router.QueryState(ID_FILE_SAVE).m_bEnabled);
    EXPECT_FALSE(router.Route(ID_FILE_SAVE, false));
    EXPECT_TRUE(router.Route(ID_FILE_OPEN, false));
    EXPECT_EQ(frame.runs, 1);
    // No target knows this id, so the state keeps its initial enabled value, yet routing fails for
    // want of a handler.
    EXPECT_TRUE(router.QueryState(ID_GO_LAST).m_bEnabled);
    EXPECT_FALSE(router.Route(ID_GO_LAST, false));
}

} // namespace
