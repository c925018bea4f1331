// A whole score report of the tracker with every transport on, against a web, a mail and an FTP
// server on loopback: what arrives, and what the trace monitor hears.
#include <gtest/gtest.h>

#include "platform/TraceSocket.h"
#include "scoring/InternetSession.h"
#include "scoring/NetworkTestSupport.h"
#include "scoring/ScoreReports.h"
#include "scoring/ScoreTracker.h"
#include "scoring/ScoringTestSupport.h"
#include "scoring/SmtpSocket.h"
#include "storage/ProgramSettings.h"
#include "storage/TraceClient.h"

using corvanta::testing::LoopbackPeer;
using corvanta::testing::ReadTextFile;
using corvanta::testing::ScopedEnvironment;
using corvanta::testing::ScoringEnvironment;

namespace {

// Builds the result of a seen and included question worth one point, so that a test's score is
// simply the number of right answers out of the number of questions. Each call creates a new GUID.
CQuestionResult Answered(bool correct)
{
    CQuestionResult result;
    result.m_questionGuid.Create();
    result.m_nPossiblePoints = 1;
    result.m_nEarnedPoints = correct ? 1 : 0;
    result.m_bIncluded = 1;
    result.m_bSeen = 1;
    return result;
}

// Collects six bits per character and puts out a byte whenever eight are there. "TWE=" gives the
// values 19, 22 and 4: after the second, 12 bits yield "M" and leave 4; after the third, 10 bits
// yield "a" and leave 2, which are dropped.
std::string Base64Decoded(const std::string& text)
{
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
        const size_t index = alphabet.find(c);
        // Skips the line breaks of the mail body and the padding signs, so the text can be passed
        // in as it was sent.
        if (index == std::string::npos)
            continue;
        // Old bits run out at the top of the unsigned value without harm, since at most 12 bits
        // are pending at a time.
        value = (value << 6) | static_cast<unsigned>(index);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    return out;
}

} // namespace

// Runs one report through post, mail and FTP at once and compares what each loopback server
// recorded with the score file on disk. The password, the FTP password and the FTP user name are
// distinctive texts, so a plain search finds them wherever they leak into the mail or the trace.
TEST(FullReport, EveryTransportDeliversAndNoSecretIsTraced)
{
    ScoringEnvironment env;
    LoadGlobalSettings();
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", env.Folder().MakeFolder("run"));
    platform::TraceReceiver monitor;
    ASSERT_TRUE(monitor.Bind(platform::TraceMonitorSocketPath()));
    // The monitor is bound first; dropping the trace client's connection afterwards lets it
    // connect to this monitor.
    g_trace.ResetConnection();
    const std::string www = env.Folder().MakeFolder("www");
    const std::string ftp = env.Folder().MakeFolder("ftp");
    // The upload goes to /dir, so the folder has to exist under the server's root.
    env.Folder().MakeFolder("ftp/dir");
    LoopbackPeer web({"http", www, env.Folder() / "post.log"});
    LoopbackPeer mail({"smtp", env.Folder() / "smtp.log"});
    LoopbackPeer files({"ftp", ftp, env.Folder() / "ftp.log", "ftpteacher", "ftp-s3cret"});
    ASSERT_GT(web.Port(), 0);
    ASSERT_GT(mail.Port(), 0);
    ASSERT_GT(files.Port(), 0);
    g_ScoringSMTPServer = mail.Address();
    InstallScoreTransports();

    CScoreTracker tracker;
    // Two of three points: the post is expected to say Points=2 and 66.67, which is 200 / 3
    // rounded to two decimals.
    tracker.Add(Answered(true));
    tracker.Add(Answered(true));
    tracker.Add(Answered(false));
    tracker.SetLogin({"UserName", "Password", "Class"}, {"ann", "learner-pw", "7B"}, "Unit Quiz", "");
    CReportOptions options;
    options.m_bTrack = 1;
    options.m_strCourseFolder = env.Folder().Path() + "/";
    options.m_strScoreDir = env.Folder().MakeFolder("scores") + "/";
    options.m_bPost = 1;
    options.m_strPostAddress = "http://" + web.Address() + "/score.asp";
    options.m_bSendEmail = 1;
    options.m_strEmailRecipient = "teacher@school.test";
    options.m_bSendFtp = 1;
    options.m_strFtpAddress = "ftp://" + files.Address() + "/dir";
    options.m_strFtpUser = "ftpteacher";
    options.m_strFtpPassword = "ftp-s3cret";
    tracker.StartTest();
    tracker.ReportScores(options);

    const std::string scoreFile = tracker.m_strScoreFile;
    const std::string scoreBytes = ReadTextFile(scoreFile);
    // Without this check the comparisons below would also hold between two empty texts.
    ASSERT_FALSE(scoreBytes.empty());
    // Posted: the query with the learner's values and the score with two decimals.
    EXPECT_NE(ReadTextFile(env.Folder() / "post.log")
                  .find("?UserName=ann&Password=learner-pw&TaskID=Unit%20Quiz&Points=2&Percentage=66.67 HTTP/1.1"),
              std::string::npos);
    // Mailed: the report without the password, and the score file attached.
    const std::string sent = ReadTextFile(env.Folder() / "smtp.log");
    // The label of the password field stays in the mail while its value is blank; the fields
    // around it keep their values.
    EXPECT_NE(sent.find("Field 1:            ann\r\nField 2:            \r\nField 3:            7B\r\n"), std::string::npos);
    EXPECT_NE(sent.find("Percent Correct:    66.67\r\n"), std::string::npos);
    EXPECT_EQ(sent.find("learner-pw"), std::string::npos);
    const std::string header = "Content-Disposition: attachment; filename=\"" + LastPathComponent(scoreFile) + "\"\r\n\r\n";
    const size_t attachment = sent.find(header);
    ASSERT_NE(attachment, std::string::npos);
    // The attachment's Base64 text lies between the empty line after its header and the closing
    // boundary.
    const size_t end = sent.find("\r\n--" + MailBoundary() + "--", attachment);
    EXPECT_EQ(Base64Decoded(sent.substr(attachment + header.size(), end - attachment - header.size())), scoreBytes);
    // Uploaded, and the score file is still in place.
    EXPECT_EQ(ReadTextFile(ftp + "/dir/" + LastPathComponent(scoreFile)), scoreBytes);
    // Sending must neither move nor change the local file.
    EXPECT_EQ(ReadTextFile(scoreFile), scoreBytes);
    // Only the server's answer was shown.
    ASSERT_EQ(env.m_messages.Count(), 1u) << env.m_messages.Last().text;
    EXPECT_EQ(env.m_messages.Last().caption, "Score Received");

    std::vector<std::string> trace;
    std::string line;
    // Reads until a wait brings no further line, so late traces are collected as well.
    while (monitor.Receive(line, 300))
        trace.push_back(line);
    // Makes sure that something was traced; the search for secrets would pass on an empty list.
    EXPECT_GE(trace.size(), 3u);
    for (const std::string& text : trace)
        for (const char* secret : {"learner-pw", "ftp-s3cret", "ftpteacher"})
            EXPECT_EQ(text.find(secret), std::string::npos) << text;
    // The trace client and the transports are global, so both are put back for the tests that
    // follow.
    g_trace.ResetConnection();
    SetScoreTransports({});
}

// Each question's 1,000,000,000 points fit a 32-bit int, but their sum of 3,000,000,000 does not:
// wrapped, it would be posted as -1294967296. The points are therefore expected digit by digit.
TEST(FullReport, PostedPointsAreTheSumInFull)
{
    // Three billion points: past what a signed 32-bit number holds.
    ScoringEnvironment env;
    const std::string www = env.Folder().MakeFolder("www");
    LoopbackPeer web({"http", www, env.Folder() / "post.log"});
    ASSERT_GT(web.Port(), 0);
    InstallScoreTransports();
    CScoreTracker tracker;
    for (int i = 0; i < 3; ++i) {
        CQuestionResult result = Answered(true);
        // Earned and possible points are equal, so the percentage must come out as 100.00 even
        // with sums of this size.
        result.m_nPossiblePoints = result.m_nEarnedPoints = 1000000000;
        tracker.Add(result);
    }
    tracker.SetLogin({"UserName", "Password"}, {"ann", "pw"}, "Quiz", "");
    CReportOptions options;
    options.m_bTrack = 1;
    options.m_strCourseFolder = env.Folder().Path() + "/";
    options.m_strScoreDir = env.Folder().MakeFolder("scores") + "/";
    options.m_bPost = 1;
    options.m_strPostAddress = "http://" + web.Address() + "/score.asp";
    tracker.StartTest();
    tracker.ReportScores(options);
    EXPECT_NE(ReadTextFile(env.Folder() / "post.log").find("&Points=3000000000&Percentage=100.00 HTTP/1.1"),
              std::string::npos)
        << ReadTextFile(env.Folder() / "post.log");
    SetScoreTransports({});
}
