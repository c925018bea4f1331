#include "app/EZClickManager.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A dialog at screen (100, 100) with controls given by rectangles in client coordinates.
class FakeDialog : public EZClickDialog {
public:
    struct Control {
        std::string kind;
        DWORD style = 0;
        RECT rect{};
        bool visible = true;
        bool enabled = true;
    };
    void Add(int id, const std::string& kind, RECT rect, DWORD style = 0)
    {
        m_order.push_back(id);
        m_controls[id] = Control{kind, style, rect};
    }
    std::vector<int> GetChildIds() const override { return m_order; }
    bool HasControl(int id) const override { return m_controls.count(id) != 0; }
    std::string GetClassName(int id) const override { return m_controls.at(id).kind; }
    DWORD GetStyle(int id) const override { return m_controls.at(id).style; }
    RECT GetWindowRect(int id) const override
    {
        const RECT r = m_controls.at(id).rect;
        return RECT{r.left + 100, r.top + 100, r.right + 100, r.bottom + 100};
    }
    bool IsVisible(int id) const override { return m_controls.at(id).visible; }
    bool IsEnabled(int id) const override { return m_controls.at(id).enabled; }
    POINT ClientToScreen(POINT p) const override { return POINT{p.x + 100, p.y + 100}; }
    POINT ScreenToClient(POINT p) const override { return POINT{p.x - 100, p.y - 100}; }
    bool HasFocus(int id) const override { return m_focus == id; }
    void SetFocus(int id) override { m_focus = id; }
    void ClearFocus() override { m_focus = -1; }
    void SendMouse(int id, UINT message, UINT keys, POINT point) override
    {
        m_sent.push_back({id, message});
        EXPECT_EQ(keys, 0u);
        EXPECT_EQ(point.x, 1);
        EXPECT_EQ(point.y, 1);
    }
    void DrawLines(const std::vector<POINT>& points, COLORREF color) override { m_frames.push_back(points); }
    void Invalidate(const RECT& rect) override { m_erased.push_back(rect); }

    std::vector<int> m_order;
    std::map<int, Control> m_controls;
    int m_focus = -1;
    std::vector<std::pair<int, UINT>> m_sent;
    std::vector<std::vector<POINT>> m_frames;
    std::vector<RECT> m_erased;
};

TEST(EZClickManager, CollectsButtonsAndEditsButNoGroupBoxes)
{
    FakeDialog dialog;
    dialog.Add(1, "Button", RECT{0, 0, 10, 10});
    dialog.Add(2, "Button", RECT{0, 0, 10, 10}, 0x50000007);
    dialog.Add(3, "Edit", RECT{0, 0, 10, 10});
    dialog.Add(4, "Static", RECT{0, 0, 10, 10});
    CEZClickManager manager(&dialog, RGB(1, 2, 3));
    manager.CollectControls();
    EXPECT_EQ(manager.m_ids, (std::vector<int>{1, 3}));
    EXPECT_TRUE(manager.RemoveControl(3));
    EXPECT_FALSE(manager.RemoveControl(3));
}

TEST(EZClickManager, NearestByRectangleFirstOnTiesAndOnlyLiveControls)
{
    FakeDialog dialog;
    // A wide button whose edge holds the point, and a small one whose centre is nearer.
    dialog.Add(1, "Button", RECT{0, 0, 200, 20});
    dialog.Add(2, "Button", RECT{20, 22, 30, 32});
    dialog.Add(3, "Button", RECT{0, 100, 10, 110});
    dialog.Add(4, "Button", RECT{20, 100, 30, 110});
    CEZClickManager manager(&dialog, RGB(0, 0, 0));
    manager.CollectControls();
    EXPECT_EQ(manager.FindNearest(POINT{25, 20}), 1);
    EXPECT_EQ(manager.FindNearestByCentre(POINT{25, 20}), 2);
    // Equal distances: the first added wins.
    EXPECT_EQ(manager.FindNearest(POINT{15, 105}), 3);
    dialog.m_controls[3].enabled = false;
    EXPECT_EQ(manager.FindNearest(POINT{15, 105}), 4);
    dialog.m_controls[4].visible = false;
    dialog.m_controls[2].visible = false;
    EXPECT_EQ(manager.FindNearest(POINT{15, 105}), 1);
    int id = 0;
    for (auto& entry : dialog.m_controls)
        entry.second.enabled = false;
    manager.FindNearestIdByCentre(POINT{0, 0}, id);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(manager.m_nCurrent, 0);
}

TEST(EZClickManager, AClickActsOnlyOnTheControlTheMouseFramed)
{
    FakeDialog dialog;
    dialog.Add(1, "Button", RECT{0, 0, 50, 20});
    dialog.Add(2, "Edit", RECT{0, 100, 50, 120});
    CEZClickManager manager(&dialog, RGB(0, 0, 0));
    manager.CollectControls();

    // No movement reached the edit first: nothing is sent or drawn, the edit becomes current.
    manager.HandleMessage(kEZLButtonDown, POINT{10, 110});
    EXPECT_TRUE(dialog.m_sent.empty());
    EXPECT_TRUE(dialog.m_frames.empty());
    EXPECT_EQ(manager.m_nCurrent, 1);

    manager.HandleMessage(kEZMouseMove, POINT{10, 10});
    ASSERT_EQ(dialog.m_frames.size(), 1u);
    EXPECT_EQ(dialog.m_frames[0].front().x, -1);
    EXPECT_EQ(dialog.m_frames[0][1].x, 50);
    // The edit's frame went, and its focus with it.
    ASSERT_EQ(dialog.m_erased.size(), 1u);
    EXPECT_EQ(dialog.m_erased[0].top, 99);
    // Moving within the same control draws nothing new.
    manager.HandleMessage(kEZMouseMove, POINT{20, 12});
    EXPECT_EQ(dialog.m_frames.size(), 1u);
    manager.HandleMessage(kEZLButtonDblClk, POINT{30, 25});
    ASSERT_EQ(dialog.m_sent.size(), 1u);
    EXPECT_EQ(dialog.m_sent[0], (std::pair<int, UINT>{1, kEZLButtonDown}));

    // Framing an edit gives it the focus; a paint draws the frame again.
    manager.HandleMessage(kEZSetCursor, POINT{10, 118});
    EXPECT_EQ(dialog.m_focus, 2);
    dialog.m_focus = -1;
    manager.HandleMessage(kEZPaint, POINT{});
    EXPECT_EQ(dialog.m_focus, 2);
    EXPECT_EQ(dialog.m_frames.size(), 3u);
}

} // namespace
