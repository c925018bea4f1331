// The mail report's text, the upload address and the mail step's questions, with a mail server
// on loopback.
#include <gtest/gtest.h>

#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "scoring/NetworkTestSupport.h"
#include "scoring/ScoreReports.h"
#include "scoring/SmtpSocket.h"
#include "storage/ProgramSettings.h"

using corvanta::testing::LoopbackPeer;
using corvanta::testing::ReadTextFile;
using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

namespace {

// Three of the eight login fields are filled, one of them with a comma and quotes, and the score
// needs rounding to two decimals.
ScoreReportValues SampleValues()
{
    ScoreReportValues values;
    values.title = "Unit Quiz";
    // "Password" in mixed case checks that the caption is matched without regard to case.
    values.loginCaptions = {"Name", "Password", "Class"};
    values.loginValues = {"Ann, \"Jr\"", "secret", "7B"};
    values.fileName = "SCORE1.TXT";
    values.guidText = "01234567-89AB-CDEF-0123-456789ABCDEF";
    values.startTime = 0;
    values.elapsed = 75;
    values.timeLimit = 600;
    values.questionCount = 3;
    values.correct = 2;
    values.pointsEarned = 4;
    values.seen = 3;
    values.score = 66.6666;
    return values;
}

} // namespace

TEST(ScoreReports, MailTextPutsValuesInColumn21AndLeavesThePasswordOut)
{
    // Pins the zone, so that start time 0 prints as midnight of 1970/01/01 on any machine.
    ScopedEnvironment zone("TZ", "UTC");
    const std::string text = BuildMailReportText(SampleValues());
    // The whole text is compared, so a change of one space fails. "Answered Correctly" is the
    // longest caption: 18 characters, a colon and a single space reach column 21.
    EXPECT_EQ(text,
              "Ambervale Quist Score Report\n\n"
              "Title:              Unit Quiz\n"
              "Field 1:            Ann, \"Jr\"\n"
              "Field 2:            \n"
              "Field 3:            7B\n"
              "Field 4:            \n"
              "Field 5:            \n"
              "Field 6:            \n"
              "Field 7:            \n"
              "Field 8:            \n"
              "File:               SCORE1.TXT\n"
              "GUID:               01234567-89AB-CDEF-0123-456789ABCDEF\n"
              "Start Date:         1970/01/01\n"
              "Start Time:         00:00:00\n"
              "Start Time Code:    0\n"
              "Elapsed Time:       75\n"
              "Time Limit:         600\n"
              "Total Questions:    3\n"
              "Answered Correctly: 2\n"
              "Points Earned:      4\n"
              "Questions Seen:     3\n"
              "Percent Correct:    66.67\n");
    // The local folder is dropped and the missing slash added; the next check shows that an
    // existing slash is not doubled.
    EXPECT_EQ(BuildUploadAddress("ftp://host/dir", "/tmp/x/SCORE1.TXT"), "ftp://host/dir/SCORE1.TXT");
    EXPECT_EQ(BuildUploadAddress("ftp://host/dir/", "SCORE1.TXT"), "ftp://host/dir/SCORE1.TXT");
}

TEST(ScoreReports, ServerIsAskedForOnceAndBlanksRefuseTheMail)
{
    // Comes before the settings are loaded, because the first mail below needs the SMTP server
    // setting to be empty.
    corvanta::testing::TemporaryRegistry registry;
    LoadGlobalSettings();
    TemporaryFolder folder;
    LoopbackPeer peer({"smtp", folder / "smtp.log"});
    ASSERT_GT(peer.Port(), 0);
    ScoreReportValues values = SampleValues();
    values.scoreFile = folder.Write("SCORE1.TXT", "score");
    // Counts over both prompts below, which capture it by reference.
    int asked = 0;
    SetSmtpServerPrompt([&](std::string& server) {
        ++asked;
        return IDCANCEL;
    });
    {
        platform::ScopedMessageRecorder messages;
        // The cancelled prompt leaves the server empty, so two messages follow in a fixed order:
        // 231001, then 231003.
        SendScoreMail(values, "teacher@school.test");
        // The refusal, then the blank server that stops the mail.
        ASSERT_EQ(messages.Count(), 2u);
        EXPECT_EQ(messages.Requests()[0].id, 231001u);
        EXPECT_EQ(messages.Requests()[0].text, "Cannot send email without an SMTP server.");
        EXPECT_EQ(messages.Last().id, 231003u);
        EXPECT_EQ(messages.Last().text, "Score E-Mail SMTP Server is blank.");
    }
    SetSmtpServerPrompt([&](std::string& server) {
        ++asked;
        // The name goes back through the reference, and IDOK makes SendScoreMail store it in the
        // setting.
        server = peer.Address();
        return IDOK;
    });
    {
        platform::ScopedMessageRecorder messages;
        SendScoreMail(values, "teacher@school.test");
        EXPECT_EQ(messages.Count(), 0u);
        EXPECT_EQ(g_ScoringSMTPServer.GetValue(), peer.Address());
        SendScoreMail(values, "teacher@school.test");
        // One cancelled and one accepted prompt make 2; the mail just sent found the setting
        // filled and did not ask.
        EXPECT_EQ(asked, 2);
        SendScoreMail(values, "");
        // The recorder has run since before the two mails that went out, so a count of 1 also
        // shows that the second gave no message.
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last().text, "Score E-Mail recipient is blank.");
    }
    const std::string log = ReadTextFile(folder / "smtp.log");
    // The report is built with "\n" alone, but lines travel over SMTP with "\r\n". The password's
    // line is present with nothing after its padding.
    EXPECT_NE(log.find("Field 2:            \r\n"), std::string::npos);
    // Searches everything the server logged, so the password's value may not turn up in any part
    // of either mail.
    EXPECT_EQ(log.find("secret"), std::string::npos);
    // The prompt refers to locals of this test and must not outlive them.
    SetSmtpServerPrompt(nullptr);
}
