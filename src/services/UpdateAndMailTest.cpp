// The update check, version numbers, the mail sending module and the server-name dialog, with
// their servers on loopback.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "scoring/NetworkTestSupport.h"
#include "scoring/SmtpSocket.h"
#include "services/AutoDial.h"
#include "services/AutoUpdateDlg.h"
#include "services/MailSendManager.h"
#include "services/SmtpServerNameDlg.h"
#include "services/VersionNumber.h"

using corvanta::testing::LoopbackPeer;
using corvanta::testing::ReadTextFile;
using corvanta::testing::ScopedEnvironment;
using corvanta::testing::TemporaryFolder;

namespace {

// Runs this thread's message loop until done() holds or the seconds run out. It returns nothing,
// so a timeout shows only in what the caller checks afterwards.
template <typename Done>
void PumpUntil(Done done, int seconds = 60)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        platform::MessageLoop::Current().Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Joins the four parts so that one string comparison checks them all; a part parsed from "X" shows
// as -1.
std::string Parts(const CVersionNumber& v)
{
    return std::to_string(v.m_nMajor) + "." + std::to_string(v.m_nMinor) + "." + std::to_string(v.m_nRelease) + "." +
           std::to_string(v.m_nBuild);
}

// Serves a folder over loopback HTTP and points XDG_DATA_HOME into a temporary folder. Check
// drives the dialog through its own handlers, with no display loop, and returns once the check has
// ended or PumpUntil has given up.
class UpdateCheck : public ::testing::Test {
protected:
    UpdateCheck() : m_temp("XDG_DATA_HOME", m_folder.MakeFolder("data")) {}

    // Runs Check For Updates against an "update.ini" with these lines.
    void Check(CAutoUpdateDlg& dialog, const std::string& ini, const std::string& installed)
    {
        m_folder.Write("www/update.ini", ini);
        dialog.m_strDescriptionAddress = "http://" + m_peer.Address() + "/update.ini";
        dialog.m_strInstalledVersion = installed;
        dialog.Create(nullptr, RECT{0, 0, 0, 0}, 0, CAutoUpdateDlg::IDD);
        dialog.OnInitDialog();
        dialog.OnCheckForUpdates();
        // The state is 1 while a check runs. The tests see 0 after a failed check, 2 when a
        // download could not start, 3 during a download and 4 after it.
        PumpUntil([] { return g_nUpdateState != 1; });
    }

    // Declaration order matters: m_temp and m_root are made from m_folder, and m_peer from m_root.
    // Destruction runs the other way, so the folder outlives the peer that serves it.
    TemporaryFolder m_folder;
    ScopedEnvironment m_temp;
    std::string m_root = m_folder.MakeFolder("www");
    LoopbackPeer m_peer{{"http", m_root, m_folder / "post.log"}};
};

} // namespace

TEST(VersionNumber, ParsesComparesAndMatches)
{
    struct Case {
        const char* text;
        const char* parts;
    };
    // Commas count as dots, and "x" becomes -1. Three or five pieces are refused, which leaves the
    // zeros of a new number, while four pieces with the word "beta" are accepted and that part
    // reads as 0.
    const Case cases[] = {
        {"8, 2, 1, 5", "8.2.1.5"}, {"8.2.1.5", "8.2.1.5"}, {"x.2.1.5", "-1.2.1.5"},
        {"8.2.1", "0.0.0.0"},      {"8.2.1.5.0", "0.0.0.0"}, {"8.2.beta.5", "8.2.0.5"},
    };
    for (const Case& c : cases) {
        // A new number for every text: a refused text leaves the old value, which would otherwise
        // be that of the case before.
        CVersionNumber version;
        version.Parse(c.text);
        EXPECT_EQ(Parts(version), c.parts) << c.text;
    }
    CVersionNumber installed;
    installed.Parse("8.2.1.5");
    auto older = [&](const char* other) {
        CVersionNumber offered;
        offered.Parse(other);
        return installed.IsOlderThan(offered);
    };
    EXPECT_EQ(older("8.2.2.0"), 1);
    EXPECT_EQ(older("8.3.0.0"), 1);
    EXPECT_EQ(older("8.2.1.5"), 0);
    EXPECT_EQ(older("8.2.1.4"), 0);
    // The first part that differs decides: no downgrade is offered.
    EXPECT_EQ(older("8.2.0.9"), 0);
    EXPECT_EQ(older("7.9.9.9"), 0);
    EXPECT_EQ(installed.Matches("8.X.X.X"), 1);
    // Parse raises the text to upper case first, so "x" and "X" are the same wildcard.
    EXPECT_EQ(installed.Matches("8.2.x.X"), 1);
    EXPECT_EQ(installed.Matches("8.2.1.5"), 1);
    EXPECT_EQ(installed.Matches("7.X.X.X"), 0);
}

TEST(UpdateDescription, KeysAreExactBeforeTheEqualsSign)
{
    const std::vector<CUpdateRecord> records = ParseUpdateDescription(
        {"stray=1", "[OTHER]", "version=1.0.0.0", "[CORVANTA_8]", "version = 8.2.2.0", "UPDATEFROM=8.X.X.X",
         "updateurl= http://x/a.exe", "no equals", "", "[CORVANTA_8]", "VERSION=9.9.9.9"});
    ASSERT_EQ(records.size(), 3u);
    const CUpdateRecord* entry = FindProductEntry(records);
    ASSERT_NE(entry, nullptr);
    // Two sections carry the product's name; the first one wins even though the second has the
    // usable version.
    EXPECT_EQ(entry, &records[1]);
    EXPECT_EQ(entry->m_strVersion, "");
    EXPECT_EQ(entry->m_strUpdateFrom, "8.X.X.X");
    // The blank after the equals sign is kept, since values are not trimmed.
    EXPECT_EQ(entry->m_strUpdateUrl, " http://x/a.exe");
    EXPECT_EQ(records[2].m_strVersion, "9.9.9.9");
    // Section names, unlike keys, are compared with regard to case.
    EXPECT_EQ(FindProductEntry(records, "corvanta_8"), nullptr);
}

TEST_F(UpdateCheck, OffersOnlyANewerVersionForTheInstalledOne)
{
    ASSERT_GT(m_peer.Port(), 0);
    struct Case {
        std::string entry;
        bool offered;
    };
    const Case cases[] = {
        {"VERSION=8.2.2.0\nupdatefrom=8.X.X.X", true},
        {"version=8.2.1.5\nupdatefrom=8.X.X.X", false},
        {"version=9.0.0.0\nupdatefrom=7.X.X.X", false},
        {"version=8.2.0.9\nupdatefrom=8.X.X.X", false},
        {"version = 8.2.2.0\nupdatefrom=8.X.X.X", false},
    };
    for (const Case& c : cases) {
        platform::ScopedMessageRecorder messages;
        // Answers the question about viewing the details. It has to be queued before Check,
        // because the message comes up while Check is running.
        messages.QueueAnswer(IDNO);
        CAutoUpdateDlg dialog;
        Check(dialog, "[CORVANTA_8]\n" + c.entry + "\nupdateurl=http://x/setup.exe\nupdatedetails=https://x/new.html\n",
              "8.2.1.5");
        ASSERT_EQ(messages.Count(), 1u) << c.entry;
        if (c.offered) {
            EXPECT_EQ(messages.Last().text, "An update is available.\nhttps://x/new.html\nDo you want to view the details?");
            // After an offer the dialog stays open with Download as the next step; with nothing to
            // offer it ends by itself with IDOK.
            EXPECT_FALSE(dialog.HasEnded());
            EXPECT_TRUE(dialog.Control(CAutoUpdateDlg::kDownload).enabled);
            EXPECT_FALSE(dialog.Control(CAutoUpdateDlg::kCheck).enabled);
        } else {
            EXPECT_EQ(messages.Last().text, "Your software is up to date.") << c.entry;
            EXPECT_TRUE(dialog.HasEnded());
            EXPECT_EQ(dialog.GetResult(), IDOK);
        }
    }
}

TEST_F(UpdateCheck, FailedCheckOrMissingEntryIsReportedAndCheckComesBack)
{
    ASSERT_GT(m_peer.Port(), 0);
    {
        platform::ScopedMessageRecorder messages;
        CAutoUpdateDlg dialog;
        // The file arrives and parses, but FindProductEntry has no section of the product's name
        // to return. That is reported as an error, not as "up to date".
        Check(dialog, "[SOMETHING_ELSE]\nversion=9.0.0.0\n", "8.2.1.5");
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last().id, 285044u);
        EXPECT_TRUE(dialog.Control(CAutoUpdateDlg::kCheck).enabled);
        EXPECT_FALSE(dialog.Control(CAutoUpdateDlg::kDownload).enabled);
    }
    {
        // An answer larger than any description is not read: a few hundred megabytes of line
        // ends took gigabytes as lines.
        platform::ScopedMessageRecorder messages;
        CAutoUpdateDlg dialog;
        // 1 << 20 is 1,048,576 line ends in front of an entry that would be offered, so an enabled
        // Download button would mean that the whole answer had been read.
        Check(dialog, std::string(size_t(1) << 20, '\n') + "[CORVANTA_8]\nversion=9.0.0.0\nupdatefrom=8.X.X.X\n",
              "8.2.1.5");
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last().id, 285044u);
        EXPECT_FALSE(dialog.Control(CAutoUpdateDlg::kDownload).enabled);
    }
    {
        platform::ScopedMessageRecorder messages;
        CAutoUpdateDlg dialog;
        m_folder.Write("www/update.ini", "");
        // The steps of Check are written out here because Check would set the address back to
        // update.ini, which exists.
        dialog.m_strDescriptionAddress = "http://" + m_peer.Address() + "/gone.ini";
        dialog.Create(nullptr, RECT{0, 0, 0, 0}, 0, CAutoUpdateDlg::IDD);
        dialog.OnInitDialog();
        dialog.OnCheckForUpdates();
        PumpUntil([] { return g_nUpdateState != 1; });
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last().text, "The update information could not be fetched.\nHttp Error: Requested URL not found.");
        EXPECT_TRUE(dialog.Control(CAutoUpdateDlg::kCheck).enabled);
        EXPECT_EQ(g_nUpdateState, 0);
    }
}

TEST_F(UpdateCheck, NoTemporaryFileToReceiveAnAnswerIsReportedAndTheStepComesBack)
{
    ASSERT_GT(m_peer.Port(), 0);
    // A temporary folder under a file: no temporary file can be made in it.
    m_folder.Write("blocked", "");
    const std::string blocked = m_folder / "blocked/data";
    // The two schemes report the failure under different message ids.
    const struct {
        const char* scheme;
        UINT message;
    } checks[] = {{"http", 177002}, {"ftp", 177001}};
    for (const auto& k : checks) {
        SCOPED_TRACE(k.scheme);
        ScopedEnvironment temp("XDG_DATA_HOME", blocked);
        platform::ScopedMessageRecorder messages;
        CAutoUpdateDlg dialog;
        dialog.m_strDescriptionAddress = std::string(k.scheme) + "://" + m_peer.Address() + "/update.ini";
        dialog.Create(nullptr, RECT{0, 0, 0, 0}, 0, CAutoUpdateDlg::IDD);
        dialog.OnInitDialog();
        dialog.OnCheckForUpdates();
        // Nothing is pumped before this: the message is there and the state is back at 0 when
        // OnCheckForUpdates returns.
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last().id, k.message);
        EXPECT_EQ(g_nUpdateState, 0);
        EXPECT_TRUE(dialog.Control(CAutoUpdateDlg::kCheck).enabled);
    }
    // The installer's file, made once the check has found an update.
    platform::ScopedMessageRecorder messages;
    messages.QueueAnswer(IDNO);
    CAutoUpdateDlg dialog;
    ScopedEnvironment temp("XDG_DATA_HOME", blocked);
    Check(dialog, "[CORVANTA_8]\nversion=8.3.0.0\nupdatefrom=8.X.X.X\nupdateurl=http://" + m_peer.Address() + "/setup.exe\n",
          "8.2.1.5");
    ASSERT_TRUE(dialog.Control(CAutoUpdateDlg::kDownload).enabled);
    dialog.OnDownloadUpdate();
    ASSERT_EQ(messages.Count(), 2u);
    EXPECT_EQ(messages.Last().id, 177002u);
    EXPECT_EQ(g_nUpdateState, 2);
    EXPECT_TRUE(dialog.Control(CAutoUpdateDlg::kDownload).enabled);
}

// Takes an installer from the check to the downloads folder. The installer is a script that would
// create the marker file, so the marker's absence at the end shows that it was not started.
TEST_F(UpdateCheck, DownloadedInstallerLandsNotExecutableAndIsNeverRun)
{
    ASSERT_GT(m_peer.Port(), 0);
    const std::string marker = m_folder / "installer-ran";
    const std::string installer = "#!/bin/sh\ntouch '" + marker + "'\n";
    m_folder.Write("www/setup.sh", installer);
    ::chmod((m_folder / "www/setup.sh").c_str(), 0755);
    ScopedEnvironment downloads("XDG_DOWNLOAD_DIR", m_folder / "downloads");
    platform::ScopedMessageRecorder messages;
    messages.QueueAnswer(IDNO);
    CAutoUpdateDlg dialog;
    Check(dialog,
          "[CORVANTA_8]\nversion=8.3.0.0\nupdatefrom=8.X.X.X\nupdateurl=http://" + m_peer.Address() +
              "/setup.sh\nupdatedetails=file:///etc/passwd\n",
          "8.2.1.5");
    ASSERT_TRUE(dialog.Control(CAutoUpdateDlg::kDownload).enabled);
    dialog.OnDownloadUpdate();
    // Waits for the download to leave state 3. The assertion that follows tells success, 4, from a
    // failure or a timeout.
    PumpUntil([] { return g_nUpdateState != 3; });
    ASSERT_EQ(g_nUpdateState, 4);
    EXPECT_TRUE(dialog.Control(CAutoUpdateDlg::kInstall).enabled);
    dialog.OnInstallUpdate();
    const std::string placed = m_folder / "downloads/setup.sh";
    ASSERT_EQ(dialog.m_strPlacedInstaller, placed);
    EXPECT_EQ(ReadTextFile(placed), installer);
    struct stat status{};
    ASSERT_EQ(::stat(placed.c_str(), &status), 0);
    // 0111 covers the execute bits of owner, group and others. The served file had mode 0755, so
    // none of its bits may carry over.
    EXPECT_EQ(status.st_mode & 0111, 0u);
    EXPECT_NE(messages.Last().text.find(placed), std::string::npos);
    EXPECT_TRUE(dialog.HasEnded());
    EXPECT_FALSE(std::filesystem::exists(marker));
    // A second installer of the same name does not replace the first.
    EXPECT_EQ(PlaceDownloadedFile(placed, m_folder / "downloads", "setup.sh"), m_folder / "downloads/setup-2.sh");
    // The query is cut off, the leading dots go, and the percent signs and the blank become
    // underscores. What remains is a plain file name that cannot climb out of the folder.
    EXPECT_EQ(SanitizedDownloadName("http://h/a/..%2F..%2Fevil name.sh?x=1"), "_2F.._2Fevil_name.sh");
    // An address without a file name gets a fixed one.
    EXPECT_EQ(SanitizedDownloadName("https://h/"), "corvanta-update");
}

namespace {

// The dialog runner is registered per dialog id outside the fixture and outlives a test. The
// destructor removes it, because a runner that captured a test's locals by reference must not be
// called after that test.
class MailModule : public ::testing::Test {
protected:
    ~MailModule() override { SetDialogRunner(CSendProgressDlg::IDD, nullptr); }
    TemporaryFolder m_folder;
};

} // namespace

TEST_F(MailModule, RecipientsAreSplitAndMissingAttachmentsLeftOut)
{
    LoopbackPeer peer({"smtp", m_folder / "smtp.log"});
    ASSERT_GT(peer.Port(), 0);
    const std::string attachment = m_folder.Write("notes.txt", "notes");
    CSmtpMailSender sender;
    sender.SetHost(peer.Address());
    CMailSendManager manager;
    // Of the three attachments one does not exist and one is a folder; the message still goes out
    // with the remaining file.
    manager.AddMessage(CMailMessage("me@school.test", "a@school.test,b@school.test", "", "Two", "Body",
                                    {m_folder / "missing.txt", m_folder.MakeFolder("folder"), attachment}));
    EXPECT_EQ(manager.SendAll(&sender), 1);
    EXPECT_TRUE(manager.GetMessages().IsEmpty());
    const std::string log = ReadTextFile(m_folder / "smtp.log");
    // Both recipient lines directly before a single data command show that one message went to two
    // recipients, not two messages to one each.
    EXPECT_NE(log.find("rcpt to:<a@school.test>\r\nrcpt to:<b@school.test>\r\ndata\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("filename=\"notes.txt\""), std::string::npos);
    EXPECT_EQ(log.find("missing.txt"), std::string::npos);
    EXPECT_EQ(log.find("filename=\"folder\""), std::string::npos);

    // Splitting ",," yields no recipient, so the message is not sent and stays in the queue.
    manager.AddMessage(CMailMessage("me@school.test", ",,", "", "None", "Body"));
    EXPECT_EQ(manager.SendAll(&sender), 0);
    // The peer appends to the same log, so the text of the first batch is cut off by its length.
    const std::string second = ReadTextFile(m_folder / "smtp.log").substr(log.size());
    EXPECT_EQ(second.find("rcpt"), std::string::npos) << second;
    EXPECT_EQ(manager.GetMessages().GetCount(), 1);
}

// A server that turns the client away in its greeting ends the batch before the first message, so
// both messages stay queued.
TEST_F(MailModule, RefusedGreetingKeepsTheMessageQueued)
{
    LoopbackPeer peer({"smtp-script", m_folder / "smtp.log", "554 not now"});
    ASSERT_GT(peer.Port(), 0);
    CSmtpMailSender sender;
    sender.SetHost(peer.Address());
    CMailSendManager manager;
    manager.AddMessage(CMailMessage("me@school.test", "a@school.test", "", "S", "B"));
    manager.AddMessage(CMailMessage("me@school.test", "b@school.test", "", "S", "B"));
    EXPECT_EQ(manager.SendAll(&sender), 0);
    EXPECT_EQ(manager.GetMessages().GetCount(), 2);
    // One error for two messages: the connection failed once, and the second message was not tried
    // on its own.
    ASSERT_EQ(manager.GetErrors().size(), 1u);
    EXPECT_EQ(manager.GetErrors()[0], "Unknown Error Connection Terminated");
    EXPECT_EQ(ReadTextFile(m_folder / "smtp.log"), "");
}

TEST_F(MailModule, AfterACancelTheNextBatchIsSent)
{
    // This peer keeps the batch unfinished, so that it is still running when the cancel arrives.
    LoopbackPeer silent({"smtp-script", m_folder / "silent.log", "silent"});
    LoopbackPeer server({"smtp", m_folder / "smtp.log"});
    ASSERT_GT(silent.Port(), 0);
    ASSERT_GT(server.Port(), 0);
    CSmtpMailSender sender;
    sender.SetHost(silent.Address());
    CMailSendManager manager;
    manager.AddMessage(CMailMessage("me@school.test", "a@school.test", "", "First", "B"));
    // The cancel is posted before the dialog's loop starts, so it is already waiting when
    // RunWithoutDisplay begins and the test depends on no timing.
    SetDialogRunner(CSendProgressDlg::IDD, [](CDialogLogic& dialog) {
        dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
        dialog.RunWithoutDisplay();
    });
    EXPECT_EQ(manager.SendAll(&sender), 0);
    // Left in place, the runner would cancel the second batch too.
    SetDialogRunner(CSendProgressDlg::IDD, nullptr);
    EXPECT_EQ(sender.IsSending(), 0) << "the cancelled batch has ended when SendAll returns";
    // A cancel empties the list, unlike a refused greeting, which keeps the messages.
    EXPECT_TRUE(manager.GetMessages().IsEmpty());
    manager.Clear();
    sender.SetHost(server.Address());
    manager.AddMessage(CMailMessage("me@school.test", "a@school.test", "", "Second", "B"));
    // The same sender is used again, so nothing of the cancelled batch may remain in it.
    EXPECT_EQ(manager.SendAll(&sender), 1);
    EXPECT_NE(ReadTextFile(m_folder / "smtp.log").find("Subject: Second\r\n"), std::string::npos);
}

// Once SendAll has returned from a cancel, the sending side must hold nothing of the manager,
// because the caller may destroy it on the next line.
TEST_F(MailModule, ManagerClearedOrGoneStraightAfterACancelIsNoLongerUsed)
{
    LoopbackPeer silent({"smtp-script", m_folder / "silent.log", "silent"});
    ASSERT_GT(silent.Port(), 0);
    CSmtpMailSender sender;
    sender.SetHost(silent.Address());
    SetDialogRunner(CSendProgressDlg::IDD, [](CDialogLogic& dialog) {
        dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
        dialog.RunWithoutDisplay();
    });
    // The rounds share one sender, so each later round also starts from the state the cancel
    // before it left behind. Twenty messages leave plenty unsent when the cancel comes.
    for (int round = 0; round < 3; ++round) {
        auto manager = std::make_unique<CMailSendManager>();
        for (int i = 0; i < 20; ++i)
            manager->AddMessage(CMailMessage("me@school.test", "a@school.test", "", "S" + std::to_string(i), "B"));
        EXPECT_EQ(manager->SendAll(&sender), 0);
        EXPECT_EQ(sender.IsSending(), 0);
        // The caller does with its list what it likes at once; the sanitizer sees any later use.
        manager->Clear();
        manager.reset();
    }
}

// Send works on the caller's list through a pointer, so the queue is declared outside the block
// and outlives the sender.
TEST_F(MailModule, SenderEndedDuringABatchLeavesItsMessagesQueued)
{
    LoopbackPeer silent({"smtp-script", m_folder / "silent.log", "silent"});
    ASSERT_GT(silent.Port(), 0);
    CMailMessageList queue;
    queue.AddTail(CMailMessage("me@school.test", "a@school.test", "", "First", "B"));
    queue.AddTail(CMailMessage("me@school.test", "b@school.test", "", "Second", "B"));
    {
        CSmtpMailSender sender;
        sender.SetHost(silent.Address());
        ASSERT_EQ(sender.Send(&queue), 1);
        // Waits until the batch is under way, so that the end of the block destroys the sender in
        // the middle of it. The count is asserted again because PumpUntil may have timed out.
        PumpUntil([&] { return sender.GetMessageCount() == 1; });
        ASSERT_EQ(sender.GetMessageCount(), 1);
    }
    ASSERT_EQ(queue.GetCount(), 2);
    // The message that was being sent is in the list again, and still ahead of the second.
    EXPECT_EQ(queue.GetHead().GetSubject(), "First");
}

TEST_F(MailModule, SecondSendWhileSendingIsRefused)
{
    CSmtpMailSender sender;
    // No peer is started for this address, so the outer batch fails and returns 0.
    sender.SetHost("127.0.0.1:1");
    CMailSendManager manager;
    manager.AddMessage(CMailMessage("me@school.test", "a@school.test", "", "S", "B"));
    // SendAll returns 0 or 1 in these tests, so -1 would show that the runner was not called.
    int inner = -1;
    // The runner is called from within the outer SendAll, which makes this inner call a true
    // re-entry on the same manager and sender.
    SetDialogRunner(CSendProgressDlg::IDD, [&](CDialogLogic& dialog) {
        inner = manager.SendAll(&sender);
        dialog.RunWithoutDisplay();
    });
    EXPECT_EQ(manager.SendAll(&sender), 0);
    EXPECT_EQ(inner, 0);
    ASSERT_FALSE(manager.GetErrors().empty());
    // The refusal comes before the outer dialog has run, so it is the first error in the list.
    EXPECT_EQ(manager.GetErrors()[0], "don't re-enter!");
    CMailSendManager empty;
    // An empty queue counts as success.
    EXPECT_EQ(empty.SendAll(&sender), 1);
}

TEST(AutoDial, ConnectsOnlyOnceLoadedAndTheProgramKeepsOne)
{
    CAutoDial dialer;
    EXPECT_EQ(dialer.Connect(), 0xFFFF) << "nothing loaded to connect with";
    // Disconnecting with nothing loaded has to be harmless.
    dialer.Disconnect();
    EXPECT_EQ(dialer.Load(), 1);
    EXPECT_EQ(dialer.Connect(), 0);
    dialer.Unload();
    // Unload takes the dialer back to the result it gave before Load.
    EXPECT_EQ(dialer.Connect(), 0xFFFF);

    EXPECT_EQ(g_autoDial.GetLibraryName(), "VYRAutoDial.dll");
    EXPECT_EQ(g_autoDial.Connect(), 0xFFFF) << "the program's own loader is never loaded";
}

TEST(SmtpServerName, ListsThePresetOnceAndReturnsWhatWasTyped)
{
    CSmtpServerNameDlg dialog;
    dialog.m_strServer = "mail.school.test";
    dialog.Create(nullptr, RECT{0, 0, 0, 0}, 0, CSmtpServerNameDlg::IDD);
    dialog.OnInitDialog();
    // This holds while the lookups of the two mail clients give nothing or the preset itself;
    // another name would add a line.
    EXPECT_EQ(dialog.Control(CSmtpServerNameDlg::kServerCombo).lines, std::vector<std::string>{"mail.school.test"});
    EXPECT_FALSE(dialog.Control(CSmtpServerNameDlg::kDrop).visible);
    EXPECT_FALSE(dialog.Control(CSmtpServerNameDlg::kServerCombo).droppedDown);
    dialog.OnCommandId(CSmtpServerNameDlg::kDrop); // the hidden button opens the list
    EXPECT_TRUE(dialog.Control(CSmtpServerNameDlg::kServerCombo).droppedDown);
    // The typed name is not in the list, which shows that OK takes the edit field and not a chosen
    // line.
    dialog.TakeEditText(CSmtpServerNameDlg::kServerCombo, "smtp.other.test");
    dialog.OnOK();
    EXPECT_EQ(dialog.m_strServer, "smtp.other.test");
    EXPECT_EQ(dialog.GetResult(), IDOK);
    // The closing slash lets a file name be appended directly.
    EXPECT_EQ(GetTempDirectory().back(), '/');
}
