/*
 * Checks the recorder's script, the choice of default button, the return to the previous sink and
 * the text written to standard error. Requests go through GetMessageSink as a caller's would, and
 * recorders are installed by scope so that no test leaves its sink behind for the next.
 */
#include "platform/MessageSink.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(MessageSink, RecorderKeepsRequestsAndAnswersFromItsScript)
{
    ScopedMessageRecorder recorder;
    recorder.QueueAnswer(IDNO);
    EXPECT_EQ(GetMessageSink().Show({1, "first", MB_YESNO, "Corvanta", ""}).result, IDNO);
    // The one queued answer is used up, so this box gets the first button of MB_YESNO.
    EXPECT_EQ(GetMessageSink().Show({2, "second", MB_YESNO, "Corvanta", ""}).result, IDYES);
    ASSERT_EQ(recorder.Count(), 2u);
    EXPECT_EQ(recorder.Last().text, "second");
}

TEST(MessageSink, DefaultAnswerIsTheStylesDefaultButton)
{
    EXPECT_EQ(DefaultAnswerForStyle(MB_OK | MB_ICONHAND), IDOK);
    EXPECT_EQ(DefaultAnswerForStyle(MB_OKCANCEL), IDOK);
    EXPECT_EQ(DefaultAnswerForStyle(MB_ABORTRETRYIGNORE), IDABORT);
    EXPECT_EQ(DefaultAnswerForStyle(MB_YESNOCANCEL), IDYES);
    EXPECT_EQ(DefaultAnswerForStyle(MB_YESNO), IDYES);
    EXPECT_EQ(DefaultAnswerForStyle(MB_RETRYCANCEL), IDRETRY);
    EXPECT_EQ(DefaultAnswerForStyle(MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(DefaultAnswerForStyle(MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
    EXPECT_EQ(DefaultAnswerForStyle(MB_OK | MB_DEFBUTTON3), IDOK);
}

TEST(MessageSink, ScopeRestoresThePreviousSink)
{
    MessageSink* before = &GetMessageSink();
    {
        ScopedMessageRecorder recorder;
        EXPECT_EQ(&GetMessageSink(), &recorder);
    }
    EXPECT_EQ(&GetMessageSink(), before);
}

TEST(MessageSink, StandardErrorShowsNoControlCharacterOfTheText)
{
    platform::MessageBoxRequest request;
    request.caption = "Course\x1B]0;title\x07";
    request.text = "Book \"\x1B[2Jx\r\"\nhas an ID";
    ::testing::internal::CaptureStderr();
    // No recorder is installed in this test, so the request reaches the standard error sink.
    platform::GetMessageSink().Show(request);
    const std::string shown = ::testing::internal::GetCapturedStderr();
    // Escape, bell and carriage return come out as visible text, while the line feed inside the
    // message stays a real line break.
    EXPECT_EQ(shown, "Course\\x1B]0;title\\x07: Book \"\\x1B[2Jx\\r\"\nhas an ID\n");
}
