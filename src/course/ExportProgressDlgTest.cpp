/*
 * Checks the dialog's two delivery paths and its cancel flag, once with a view that records its
 * calls and once with no view. Pumping the message loop by hand lets the first test look at the
 * dialog both before and after the posted values arrive.
 */
#include "course/ExportProgressDlg.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/MessageLoop.h"

namespace {

struct RecordingView : ExportProgressView {
    std::vector<std::string> calls;
    void SetRange(int lower, int upper) override { calls.push_back("range " + std::to_string(lower) + "-" + std::to_string(upper)); }
    void SetPos(int position) override { calls.push_back("pos " + std::to_string(position)); }
    void SetText(const std::string& text) override { calls.push_back("text " + text); }
};

TEST(ExportProgressDlgTest, ValuesFromAnotherThreadArriveAsMessagesOwnThreadsAtOnce)
{
    RecordingView* view = nullptr;
    auto previous = SetExportProgressViewFactory([&](CExportProgressDlg&, void*) {
        auto made = std::make_unique<RecordingView>();
        // The dialog will own the view; this plain pointer is valid only while the dialog lives.
        view = made.get();
        return made;
    });
    {
        CExportProgressDlg dialog;
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->calls, (std::vector<std::string>{"range 0-100", "pos 0"}));
        dialog.SetText("Pages");
        dialog.SetPos(3);
        EXPECT_EQ(dialog.GetPos(), 3);
        EXPECT_EQ(dialog.GetText(), "Pages");

        std::thread owner([&] {
            dialog.SetRange(0, 40);
            dialog.SetPos(12);
            dialog.SetText("Media");
        });
        // Joining first ensures that all three messages are queued before the loop is pumped.
        owner.join();
        // The posted range has not been handled yet, so the upper bound is still the constructor's
        // 100.
        EXPECT_EQ(dialog.GetUpper(), 100);
        platform::MessageLoop::Current().Pump();
        EXPECT_EQ(dialog.GetUpper(), 40);
        EXPECT_EQ(dialog.GetPos(), 12);
        EXPECT_EQ(dialog.GetText(), "Media");
        EXPECT_EQ(view->calls.back(), "text Media");

        EXPECT_FALSE(dialog.IsCancelled());
        dialog.PostMessage(WM_CLOSE);
        platform::MessageLoop::Current().Pump();
        EXPECT_TRUE(dialog.IsCancelled());
    }
    // Putting the earlier factory back keeps later tests from calling the lambda, which refers to
    // this test's locals.
    SetExportProgressViewFactory(std::move(previous));
}

TEST(ExportProgressDlgTest, WithoutAWindowKeepsItsValues)
{
    CExportProgressDlg dialog;
    dialog.SetRange(0, 5);
    dialog.SetPos(5);
    EXPECT_EQ(dialog.GetPos(), 5);
    dialog.SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_TRUE(dialog.IsCancelled());
}

}  // namespace
