// The SMTP client and the score mail dialog against mail servers on loopback.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/Window.h"
#include "scoring/MailDialogue.h"
#include "scoring/NetworkTestSupport.h"
#include "scoring/ScoreMailDlg.h"
#include "scoring/SmtpSocket.h"

using corvanta::testing::LoopbackPeer;
using corvanta::testing::ReadTextFile;
using corvanta::testing::TemporaryFolder;

namespace {

// Characters outside the alphabet, such as CR, LF and "=", are skipped, so a wrapped and padded
// block decodes in one pass. For "Wg==" the indexes 22 and 32 give 1440 in 12 bits; the top 8 are
// 90, "Z", and the 4 left over are dropped.
std::string DecodeBase64(const std::string& text)
{
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
        const size_t index = alphabet.find(c);
        if (index == std::string::npos)
            continue;
        value = (value << 6) | static_cast<unsigned>(index);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    return out;
}

std::string LocalHostName()
{
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return name;
}

class MailClient : public ::testing::Test {
protected:
    TemporaryFolder m_folder;
};

// Only a test that waits for a server's silence shortens the waits: against a server that
// answers, the usual limits keep a busy machine from failing the test.
class ShortTimeouts {
public:
    // A CSMTPSocket copies the limits when it is constructed, so this object must exist before the
    // socket does. The destructor puts back the values that SmtpSocket.cpp starts with.
    ShortTimeouts() { SetSmtpTimeouts(2000, 2000); }
    ~ShortTimeouts() { SetSmtpTimeouts(30000, 60000); }
    ShortTimeouts(const ShortTimeouts&) = delete;
    ShortTimeouts& operator=(const ShortTimeouts&) = delete;
};

// Counts its timer's ticks. They are delivered through the message loop, so the count shows
// whether the loop keeps running while a modal dialog waits on the network.
class TickingWindow : public platform::Window {
public:
    TickingWindow()
    {
        Create(nullptr, RECT{0, 0, 1, 1}, 0);
        SetTimer(1, 100);
    }
    ~TickingWindow() override { DestroyWindow(); }
    void OnTimer(UINT_PTR) override { ++m_nTicks; }
    int m_nTicks = 0;
};

} // namespace

TEST_F(MailClient, ScoreMailArrivesAsSentByteForByte)
{
    LoopbackPeer peer({"smtp", m_folder / "smtp.log"});
    ASSERT_GT(peer.Port(), 0);
    // The explicit length 7 takes in CR, LF, a control byte and 0xFF, which a text conversion on
    // the way would change. Seven bytes also leave one over after two groups of three, so the
    // encoding ends in "==".
    const std::string attachment = m_folder.Write("SCORE.TXT", std::string("a,b\r\n\x01\xff", 7));
    platform::ScopedMessageRecorder messages;
    CScoreMailDlg dialog;
    dialog.m_strTo = "teacher@school.test";
    dialog.m_strFrom = "teacher@school.test";
    dialog.m_strServer = peer.Address();
    dialog.m_strSubject = "Ambervale Quist Score Report";
    // The line holding a single "." would end the mail data if it went out as it is; the log must
    // show it doubled. The bare LF line ends must come out as CR LF.
    dialog.m_strMessage = "Ambervale Quist Score Report\n\nTitle:              Quiz\n.\nend\n";
    dialog.m_strAttachment = attachment;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(messages.Count(), 0u) << (messages.Count() ? messages.Last().text : "");
    EXPECT_EQ(dialog.GetResultCode(), 0);
    const std::string log = ReadTextFile(m_folder / "smtp.log");
    const std::string boundary = MailBoundary();
    // The log holds the client's bytes alone, so commands and message run on without the server's
    // replies. The text ends in two CR LF: one from the message's own last line end, one added by
    // SendTextPart.
    const std::string expectedStart = "helo " + LocalHostName() + "\r\n" +
                                      "mail from:<teacher@school.test>\r\n"
                                      "rcpt to:<teacher@school.test>\r\n"
                                      "data\r\n"
                                      "Subject: Ambervale Quist Score Report\r\n"
                                      "From: teacher@school.test\r\n"
                                      "To: teacher@school.test\r\n"
                                      "X-Mailer: Ambervale Quist Professional\r\n"
                                      "MIME-Version: 1.0\r\n"
                                      "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n"
                                      "Content-Transfer-Encoding: 7bit\r\n"
                                      "X-Mozilla-Status: 8001\r\n"
                                      "\r\nThis is a multi-part message in MIME format.\r\n"
                                      "\r\n--" + boundary + "\r\n"
                                      "Content-Type: text/plain; charset=ISO-8859-1\r\n"
                                      "Content-Transfer-Encoding: 7bit\r\n"
                                      "\r\n"
                                      "Ambervale Quist Score Report\r\n\r\nTitle:              Quiz\r\n..\r\nend\r\n\r\n"
                                      "\r\n--" + boundary + "\r\n"
                                      "Content-Type: application/octet-stream; name=\"SCORE.TXT\"\r\n"
                                      "Content-Transfer-Encoding: base64\r\n"
                                      "Content-Description: Rprob (Microsoft Word Document)\r\n"
                                      "Content-Disposition: attachment; filename=\"SCORE.TXT\"\r\n"
                                      "\r\n";
    ASSERT_EQ(log.substr(0, expectedStart.size()), expectedStart);
    const std::string rest = log.substr(expectedStart.size());
    const std::string ending = "\r\n--" + boundary + "--\r\n.\r\nquit\r\n";
    ASSERT_GE(rest.size(), ending.size());
    EXPECT_EQ(rest.substr(rest.size() - ending.size()), ending);
    EXPECT_EQ(DecodeBase64(rest.substr(0, rest.size() - ending.size())), std::string("a,b\r\n\x01\xff", 7));
    // The other checks take the boundary from MailBoundary() itself and would follow any change to
    // it; this literal pins the value.
    EXPECT_EQ(boundary, "____=R2xpbW1lcmZvbGQgTWFpbCBTZXBhcmF0b3I=");
}

TEST(SmtpText, EncodingAndTransparency)
{
    const unsigned char one = 'Z';
    EXPECT_EQ(EncodeBase64Lines(&one, 1), "Wg==\r\n");
    const std::string bytes(750, '\x5a');
    const std::string encoded = EncodeBase64Lines(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // 750 bytes are 250 groups of three, so 1000 characters; at 76 a line that is 13 full lines
    // and one of 12, each with its CR LF.
    EXPECT_EQ(encoded.size(), 1000u + 14u * 2u);
    EXPECT_EQ(encoded.substr(76, 2), "\r\n");
    // One input covers the three kinds of line end, LF, CR and CR LF, and a dot on the first line,
    // before another dot, and on a last line without a line end.
    EXPECT_EQ(PrepareMailText(".\n..x\rline\r\n."), "..\r\n...x\r\nline\r\n..");
    EXPECT_EQ(QuoteMimeParameter("a\"b\\c"), "a\\\"b\\\\c");
    EXPECT_EQ(SmtpReplyText(554), "Unknown Error Connection Terminated");
    EXPECT_EQ(SmtpReplyText(1027), "E-mail interrupted by user");
    EXPECT_EQ(SmtpReplyCode("250-first\r\n250 last\r\n"), 250);
    EXPECT_EQ(SmtpReplyCode("no digits"), 0);
}

TEST(SmtpText, ReplyIsReadToItsLastLine)
{
    SmtpReplyReader reader;
    EXPECT_EQ(reader.Feed("250-a\r\n", 7), SmtpReplyReader::Status::More);
    EXPECT_EQ(reader.Feed("250-b\r\n250 c\r\n", 14), SmtpReplyReader::Status::Complete);
    EXPECT_EQ(reader.Text(), "250-a\r\n250-b\r\n250 c\r\n");
    reader.Reset();
    std::string flood;
    // Ten bytes a turn, so the loop stops at 65540, just over the limit of 65536. Every line is a
    // continued one, so only the size can end the reply.
    while (flood.size() <= SmtpReplyReader::kMostBytes)
        flood += "250-more\r\n";
    EXPECT_EQ(reader.Feed(flood.data(), flood.size()), SmtpReplyReader::Status::TooLong);
}

TEST_F(MailClient, LineBreakInAFieldSendsNothing)
{
    LoopbackPeer peer({"smtp", m_folder / "smtp.log"});
    ASSERT_GT(peer.Port(), 0);
    struct Case {
        const char* field;
        std::string CScoreMailDlg::*member;
        std::string value;
    };
    const Case cases[] = {
        {"subject", &CScoreMailDlg::m_strSubject, "Report\r\nBcc: all@else.test"},
        {"recipient", &CScoreMailDlg::m_strTo, std::string("a@b.test\0x", 10)},
        {"sender", &CScoreMailDlg::m_strFrom, "a@b.test\nrcpt to:<c@d.test>"},
        {"attachment name", &CScoreMailDlg::m_strAttachment, m_folder.Path() + "/x\ny.txt"},
    };
    for (const Case& c : cases) {
        platform::ScopedMessageRecorder messages;
        CScoreMailDlg dialog;
        dialog.m_strTo = "t@school.test";
        dialog.m_strFrom = "t@school.test";
        dialog.m_strServer = peer.Address();
        dialog.*(c.member) = c.value;
        dialog.DoModal();
        ASSERT_EQ(messages.Count(), 1u) << c.field;
        EXPECT_NE(messages.Last().text.find(c.field), std::string::npos) << messages.Last().text;
    }
    // One server serves all four cases, so an empty log here shows that not even a "helo" was sent
    // for any of them.
    EXPECT_EQ(ReadTextFile(m_folder / "smtp.log"), "");
}

TEST_F(MailClient, SilentServerEndsWithAMessageWhileTheWindowKeepsWorking)
{
    ShortTimeouts timeouts;
    LoopbackPeer peer({"smtp-script", m_folder / "smtp.log", "silent"});
    ASSERT_GT(peer.Port(), 0);
    TickingWindow other;
    platform::ScopedMessageRecorder messages;
    CScoreMailDlg dialog;
    dialog.m_strTo = "t@school.test";
    dialog.m_strServer = peer.Address();
    const auto start = std::chrono::steady_clock::now();
    dialog.DoModal();
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(1900));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, "The mail was not sent.\nThe mail server '" + peer.Address() + "' did not answer.");
    // The window's timer went on while the dialog waited for the server (every 100 ms over
    // two seconds; a loaded machine may merge some ticks).
    EXPECT_GE(other.m_nTicks, 3);
}

TEST_F(MailClient, ClosedPortIsAConnectionFailure)
{
    // Port 1 needs privileges to listen on; nothing does on a test machine.
    platform::ScopedMessageRecorder messages;
    CScoreMailDlg dialog;
    dialog.m_strTo = "t@school.test";
    // Port 1 lies in the range SplitServer accepts, so the failure comes from connecting and not
    // from reading the server's name.
    dialog.m_strServer = "127.0.0.1:1";
    dialog.DoModal();
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, "The mail was not sent.\nCannot connect to mail server '127.0.0.1:1'");
}

TEST_F(MailClient, ForwardPathOfA551IsFollowedUnlessItHoldsALineBreak)
{
    // The script's answers are used in order: the greeting, "helo", the first "rcpt to" and the
    // one repeated with the forward path. SendRcptTo returns the last of them, hence 250.
    LoopbackPeer peer({"smtp-script", m_folder / "smtp.log", "220 hi", "250 ok",
                       "551 User not local; please try <other@school.test>", "250 ok"});
    ASSERT_GT(peer.Port(), 0);
    CSMTPSocket socket;
    ASSERT_EQ(socket.CallServer(peer.Address()), 220);
    EXPECT_EQ(socket.SendHelo(), 250);
    EXPECT_EQ(socket.SendRcptTo("t@school.test"), 250);
    EXPECT_NE(ReadTextFile(m_folder / "smtp.log").find("rcpt to:<t@school.test>\r\nrcpt to:<other@school.test>\r\n"),
              std::string::npos);

    // The "<" stands in the first line of this reply and the ">" in the second, so the text
    // between them holds a line break and the address must not be sent on.
    LoopbackPeer bad({"smtp-script", m_folder / "bad.log", "220 hi", "551-try <x@y.test|551 data> now", "250 ok"});
    CSMTPSocket second;
    ASSERT_EQ(second.CallServer(bad.Address()), 220);
    EXPECT_EQ(second.SendRcptTo("t@school.test"), SMTP_BAD_FORWARD_PATH);
    EXPECT_EQ(ReadTextFile(m_folder / "bad.log"), "rcpt to:<t@school.test>\r\n");
}

TEST_F(MailClient, OnlyARegularFileIsAttached)
{
    const std::string pipe = m_folder / "pipe";
    // Opening a pipe for reading waits until a writer comes, so an attachment opened without the
    // check for a regular file would hang the test here.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"no path", ""},
        {"missing file", m_folder / "missing.txt"},
        {"folder", m_folder.MakeFolder("folder")},
        {"pipe without a writer", pipe},
    };
    // The socket was never connected: a path that got as far as sending its part header would
    // return SMTP_SOCKET_FAILURE, so SMTP_NO_ATTACHMENT shows it was refused before that.
    for (const auto& c : cases) {
        CSMTPSocket socket;
        EXPECT_EQ(socket.PrepareAttachment(c.path, 0), SMTP_NO_ATTACHMENT) << c.what;
        EXPECT_EQ(socket.GetEncodedLength(), 0) << c.what;
    }
}
