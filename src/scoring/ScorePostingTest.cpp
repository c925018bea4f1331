// Posting a score to a web server on loopback, and cutting its answer page.
#include <gtest/gtest.h>

#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TraceSocket.h"
#include "scoring/NetworkTestSupport.h"
#include "scoring/ScorePosting.h"
#include "storage/TraceClient.h"

using corvanta::testing::LoopbackPeer;
using corvanta::testing::ReadTextFile;
using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

namespace {

// Collects lines until a Receive call comes back without one, so it is called only once the
// posting is over.
std::vector<std::string> DrainTrace(platform::TraceReceiver& monitor)
{
    std::vector<std::string> lines;
    std::string line;
    while (monitor.Receive(line, 300))
        lines.push_back(line);
    return lines;
}

} // namespace

TEST(ScorePosting, RequestCarriesTheEncodedQueryAndTheSameBodyWithoutTrace)
{
    TemporaryFolder folder;
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.Path());
    platform::TraceReceiver monitor;
    ASSERT_TRUE(monitor.Bind(platform::TraceMonitorSocketPath()));
    // Done after the receiver is bound, so that g_trace connects afresh and its lines arrive here.
    g_trace.ResetConnection();
    const std::string root = folder.MakeFolder("www");
    LoopbackPeer peer({"http", root, folder / "post.log"});
    ASSERT_GT(peer.Port(), 0);
    platform::ScopedMessageRecorder messages;
    const std::string address = "http://" + peer.Address() + "/score.asp";
    // The captions differ in case from the names looked for and must still match; "Class" must not
    // appear in the request. Blank, "&", "=" and "!" in the values would break the query if they
    // were not encoded.
    EXPECT_TRUE(PostScoreReport({"username", "PassWord", "Class"}, {"ann & bo=b", "pa ss&w=rd!", "7B"},
                                "Unit Quiz 3", 12, 66.6666, address));
    const std::string query =
        "?UserName=ann%20%26%20bo%3Db&Password=pa%20ss%26w%3Drd%21&TaskID=Unit%20Quiz%203&Points=12&Percentage=66.67";
    // The body repeats the whole address with its query, and its length must count exactly that
    // text with no closing zero.
    const std::string body = address + query;
    EXPECT_EQ(ReadTextFile(folder / "post.log"),
              "POST /score.asp" + query + " HTTP/1.1\nContent-Type: application/x-www-form-urlencoded\n" +
                  "Body-Length: " + std::to_string(body.size()) + "\n" + body + "\n");
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().caption, "Score Received");
    // The box shows the page's heading as caption and its line break as a line feed.
    EXPECT_EQ(messages.Last().text, "Thank you\nYour score was recorded.");
    const std::vector<std::string> trace = DrainTrace(monitor);
    // Without this check the loop below would also pass when no trace line had arrived at all.
    EXPECT_FALSE(trace.empty());
    for (const std::string& line : trace) {
        // The password is looked for both encoded and as typed.
        EXPECT_EQ(line.find("pa%20ss"), std::string::npos) << line;
        EXPECT_EQ(line.find("pa ss"), std::string::npos) << line;
    }
    // Drops the connection to a receiver that ends with this test.
    g_trace.ResetConnection();
}

TEST(ScorePosting, MissingFieldsAndRefusalsAreReported)
{
    platform::ScopedMessageRecorder messages;
    // "User Name" in upper case holds a blank: it is no user name field.
    EXPECT_FALSE(PostScoreReport({"User Name", "Password"}, {"ann", "pw"}, "T", 1, 50.0, "http://127.0.0.1:9/"));
    ASSERT_EQ(messages.Count(), 1u);
    // Only the user name is reported, since "Password" matched.
    EXPECT_EQ(messages.Last().id, 231007u);
    messages.Clear();
    EXPECT_FALSE(PostScoreReport({}, {}, "T", 1, 50.0, "http://127.0.0.1:9/"));
    // With no fields at all both boxes appear, password first. The address in these two calls is
    // never contacted, as the function returns before posting.
    ASSERT_EQ(messages.Count(), 2u);
    EXPECT_EQ(messages.Requests()[0].id, 231006u);
    EXPECT_EQ(messages.Requests()[1].id, 231007u);

    TemporaryFolder folder;
    LoopbackPeer peer({"http", folder.MakeFolder("www"), folder / "post.log"});
    ASSERT_GT(peer.Port(), 0);
    messages.Clear();
    EXPECT_FALSE(PostScoreToServer("http://" + peer.Address() + "/status/401?UserName=a&Password=b"));
    ASSERT_EQ(messages.Count(), 1u);
    // Status 401 has its own text, without the line that other refusals begin with.
    EXPECT_EQ(messages.Last().text, "Request Denied");
    // A denied request is not sent again without its body.
    EXPECT_EQ(ReadTextFile(folder / "post.log").find("Body-Length: 0"), std::string::npos);
    messages.Clear();
    EXPECT_FALSE(PostScoreToServer("http://" + peer.Address() + "/status/500?UserName=a&Password=b"));
    ASSERT_EQ(messages.Count(), 1u);
    // The second line comes from CheckStatus; the fallback would read "Http Error: 500".
    EXPECT_EQ(messages.Last().text, "The score was not posted.\nHttp Error 500: Unknown server error");
    messages.Clear();
    // Refused by its scheme before a request is made.
    EXPECT_FALSE(PostScoreToServer("ftp://host/x?Password=b"));
    EXPECT_EQ(messages.Last().text, "Error: Can only use URLs beginning with http://");
}

TEST(ScorePosting, AnswerPageIsCutAtItsTags)
{
    struct Case {
        std::string reply;
        std::string caption;
        std::string message;
    };
    // The later cases are broken pages. An open heading runs to the end of the reply, so its
    // caption keeps "</BODY>" while the message stops before it. In "<BODY</BODY>" the cut leaves
    // "<BODY", which has no ">", so the message is empty and the caption is the whole reply.
    const Case cases[] = {
        {"<BODY bgcolor=1><IMG src=x><BR><H1>Done</H1>line 1<BR>line 2</BODY>", "Done", "line 1\nline 2"},
        {"plain answer", "plain answer", "plain answer"},
        {"<H1>Head</H1>no body end", "Head", "<H1>Head</H1>no body end"},
        {"<H1>open</BODY>", "open</BODY>", "<H1>open"},
        {"<BODY</BODY>", "<BODY</BODY>", ""},
    };
    for (const Case& c : cases) {
        std::string caption;
        std::string message;
        CutPostReply(c.reply, caption, message);
        EXPECT_EQ(caption, c.caption) << c.reply;
        EXPECT_EQ(message, c.message) << c.reply;
    }
    // The four marks that may stand as they are, "-", "_", "." and "~", stay; a blank becomes
    // "%20", not "+".
    EXPECT_EQ(PercentEncodeQueryValue("a-b_c.d~e f&g=h"), "a-b_c.d~e%20f%26g%3Dh");
    EXPECT_EQ(BuildPostAddress("http://h/p", "u", "p", "t", 3, 66.6666),
              "http://h/p?UserName=u&Password=p&TaskID=t&Points=3&Percentage=66.67");
}
