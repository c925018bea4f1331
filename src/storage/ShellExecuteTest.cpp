/*
 * Checks how commands, documents and addresses are opened, and how the folder and media choosers
 * hand back their answers. The ShellExecuteTest cases run ShellExecuteFile between two recorders:
 * one collects what would be launched, the other collects message boxes and answers them from a
 * queue filled beforehand. A case therefore queues the user's answer, makes the call, then
 * compares the result code, the launch requests and the message text. The chooser cases install a
 * scripted chooser for their scope in the same spirit. Only the system launcher case works without
 * a recorder and starts a real process.
 */
#include "storage/ShellExecute.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/Launcher.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"

namespace {

// Both recorders are members, so each test gets a fresh pair: request and message counts start at
// zero, and nothing a test opens reaches the real desktop.
class ShellExecuteTest : public ::testing::Test {
protected:
    platform::ScopedLauncherRecorder m_launcher;
    platform::ScopedMessageRecorder m_messages;
};

// The folder as the failure message shows it. The cut to 128 characters matches CurrentFolderText,
// so the expected texts also hold when the tests run in a deeply nested folder.
std::string CurrentFolder()
{
    return std::filesystem::current_path().string().substr(0, 128);
}

// Plays both sides of the folder dialog: the service that is asked for a folder, and the control
// that the callback writes its selection and status to. Requests are kept for inspection, and the
// answers are whatever the test put into folderAnswer and mediaAnswer beforehand; an empty
// folderAnswer stands for a cancelled dialog.
class ScriptedChooser : public platform::ChooserService, public platform::FolderChooserControl {
public:
    std::string ChooseFolder(const platform::FolderChooserRequest& request) override
    {
        // The copied callbackData still points into the caller's path string. It is good during
        // this call, but BrowseForFolder may replace that string afterwards, so it must not be
        // read later.
        folderRequest = request;
        if (request.callback) {
            // The callback runs before ChooseFolder returns, first for the preselection and then
            // for a change of selection. "/" is selected because it exists everywhere, so its free
            // space can be read.
            request.callback(this, platform::BFFM_INITIALIZED, 0, request.callbackData);
            request.callback(this, platform::BFFM_SELCHANGED, reinterpret_cast<LPARAM>("/"), request.callbackData);
        }
        return folderAnswer;
    }
    platform::MediaChooserAnswer ChooseMediaFile(const platform::MediaChooserRequest& request) override
    {
        mediaRequest = request;
        ++mediaCalls;
        return mediaAnswer;
    }
    void SetSelection(const std::string& path) override { selection = path; }
    void SetStatusText(const std::string& text) override { status = text; }

    platform::FolderChooserRequest folderRequest;
    std::string folderAnswer;
    platform::MediaChooserRequest mediaRequest;
    platform::MediaChooserAnswer mediaAnswer;
    int mediaCalls = 0;
    std::string selection;
    std::string status;
};

// Installs itself as the chooser service and puts the earlier one back on destruction, so a
// failing assertion that leaves the test early cannot leave a dangling service behind. Nested
// scopes unwind in the right order for the same reason.
class ScopedChooser : public ScriptedChooser {
public:
    ScopedChooser() : m_previous(platform::SetChooserService(this)) {}
    ~ScopedChooser() override { platform::SetChooserService(m_previous); }

private:
    platform::ChooserService* m_previous;
};

} // namespace

TEST(ShellCommandTest, SplitsAtTheProgramExtension)
{
    // The last row shows the search order: ".COM " is tried before ".EXE ", so the cut falls after
    // "B.COM" although ".EXE " comes first in the text. "APP.EXE" alone has no blank after the
    // extension and stays whole; OpenPath still takes it for a program by its ending.
    struct Case {
        const char* command;
        const char* file;
        const char* arguments;
    } cases[] = {
        {"C:\\TOOLS\\APP.EXE /x", "C:\\TOOLS\\APP.EXE", "/x"},
        {"RUN.COM a b", "RUN.COM", "a b"},
        {"c:\\tools\\app.exe /x /y", "c:\\tools\\app.exe", "/x /y"},
        {"notes.txt", "notes.txt", ""},
        {"APP.EXE", "APP.EXE", ""},
        {"A.EXE B.COM c", "A.EXE B.COM", "c"},
    };
    for (const auto& c : cases) {
        const ShellCommand parts = SplitShellCommand(c.command);
        EXPECT_EQ(parts.file, c.file) << c.command;
        EXPECT_EQ(parts.arguments, c.arguments) << c.command;
    }
    // The two blanks before "last" yield no empty argument, because a blank only ends an argument
    // that has begun.
    EXPECT_EQ(SplitArgumentText("/x \"two words\"  last"), (std::vector<std::string>{"/x", "two words", "last"}));
    // A pair of quotes counts as an argument even with nothing between them, so a program can be
    // given an empty one.
    EXPECT_EQ(SplitArgumentText("\"\""), (std::vector<std::string>{""}));
}

TEST_F(ShellExecuteTest, ProgramStartsWithItsArgumentsAfterTheUserAgrees)
{
    // The answer must be queued before the call, since the question is asked and answered inside
    // it.
    m_messages.QueueAnswer(IDYES);
    EXPECT_GE(ShellExecuteFile("C:\\TOOLS\\APP.EXE /x", 0), 32u);
    const auto requests = m_launcher.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].program);
    // The launcher gets the resolved disk path, without the drive letter and with forward slashes,
    // while the question below still quotes the command as it was written.
    EXPECT_EQ(requests[0].target, "/TOOLS/APP.EXE");
    EXPECT_EQ(requests[0].arguments, std::vector<std::string>{"/x"});
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_NE(m_messages.Last().text.find("[C:\\TOOLS\\APP.EXE /x]"), std::string::npos);
    EXPECT_EQ(m_messages.Last().style & MB_TYPEMASK, MB_YESNO);
}

TEST_F(ShellExecuteTest, ProgramTheUserRefusesDoesNotStart)
{
    m_messages.QueueAnswer(IDNO);
    EXPECT_LT(ShellExecuteFile("SETUP.EXE /quiet", 0), 32u);
    EXPECT_TRUE(m_launcher.Requests().empty());
    EXPECT_EQ(m_messages.Count(), 1u) << "no failure message after a refusal";
}

TEST_F(ShellExecuteTest, WebAndPlainMailOpenAtOnceAndOtherAddressesAsk)
{
    // Rows with true need the user's consent. In "subject=x%2526attach=..." the first decoding
    // gives "%26attach" and the second "&attach", which is a parameter outside the plain list. The
    // last row stays plain although its text splits at the decoded "&" and at ";": the pieces "
    // Jerry" and " thanks" have no "=" and so set nothing.
    struct Case {
        const char* address;
        bool asks;
    } cases[] = {
        {"http://example.com/a b", false},
        {"HTTP://EXAMPLE.COM", false},
        {"https://example.org/", false},
        {"mailto:someone@example.com", false},
        {"mailto:someone@example.com?subject=Hi&body=Thanks", false},
        {"ftp://files.example.com/x", true},
        {"foo:bar", true},
        {"smb://server/share", true},
        {"file://otherhost/etc/passwd", true},
        {"mailto:a@example.com?attach=/etc/passwd", true},
        {"mailto:a@example.com?subject=x&ATTACHMENT=%2Fetc%2Fpasswd", true},
        {"mailto:a@example.com?%61ttach=x", true},
        {"mailto:a@example.com?body=%2Fhome%2Fme%2F.ssh%2Fid_rsa", true},
        {"mailto:a@example.com?body=file:///etc/passwd", true},
        // Read as a mail program may read it: references and escapes decoded, in any order and
        // however deep, parameters split at "&" and ";", names in any case.
        {"mailto:a@example.com?subject=x&amp;attach=/etc/passwd", true},
        {"mailto:a@example.com?subject=x&AMP;Attach=/etc/passwd", true},
        {"mailto:a@example.com?subject=x;attach=/etc/passwd", true},
        {"mailto:a@example.com?subject=x&#38;attach=/etc/passwd", true},
        {"mailto:a@example.com?subject=x&#x26;attach=/etc/passwd", true},
        {"mailto:a@example.com?subject=x%26amp%3Battach%3D%2Fetc%2Fpasswd", true},
        {"mailto:a@example.com?subject=x%2526attach=/etc/passwd", true},
        {"mailto:a@example.com?subject=x&quot;attach=/etc/passwd", true},
        {"mailto:a@example.com%3Fattach=/etc/passwd", true},
        {"mailto:a@example.com?%20ATTACH%20=/etc/passwd", true},
        {"mailto:a@example.com?x-attach=/etc/passwd", true},
        {"mailto:a@example.com?subject=x&body=%26%2347%3Betc%2Fpasswd", true},
        {"mailto:a@example.com?cc=b@example.com&bcc=c@example.com", false},
        {"mailto:a@example.com?subject=Tom%20%26%20Jerry&body=Hi;%20thanks", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        m_messages.Clear();
        // Messages are cleared for each row but launch requests pile up over the whole table, so
        // the row is measured against the count at its start.
        const size_t before = m_launcher.Requests().size();
        if (c.asks) {
            m_messages.QueueAnswer(IDNO);
            EXPECT_EQ(ShellExecuteFile(c.address, 1), 5u);
            ASSERT_EQ(m_messages.Count(), 1u) << "asked once, and no failure told after the refusal";
            EXPECT_EQ(m_messages.Last().style & MB_TYPEMASK, MB_YESNO);
            EXPECT_NE(m_messages.Last().text.find(std::string("\n") + c.address + "\n"), std::string::npos)
                << "the whole address on a line of its own";
            EXPECT_EQ(m_launcher.Requests().size(), before);
            // An address that asks is opened a second time below, now with consent. That is why
            // such a row ends with two messages and a plain one with none.
            m_messages.QueueAnswer(IDYES);
        }
        EXPECT_GE(ShellExecuteFile(c.address, 1), 32u);
        const auto requests = m_launcher.Requests();
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_FALSE(requests.back().program);
        EXPECT_EQ(requests.back().target, c.address);
        EXPECT_EQ(m_messages.Count(), c.asks ? 2u : 0u);
    }
}

TEST_F(ShellExecuteTest, FileAddressTakesThePathsRoad)
{
    corvanta::testing::TemporaryFolder folder;
    const std::string notes = folder.Write("my notes.txt", "notes");
    const std::string script = folder.Write("run.sh", "echo\n");
    // Three spellings of one file: an empty host with "%20", an upper-case scheme with "localhost"
    // and a "#top" that is cut off, and a single slash with a bare blank. All must come out as the
    // same path.
    for (const std::string& address : {"file://" + folder.Path() + "/my%20notes.txt",
                                       "FILE://localhost" + folder.Path() + "/my%20notes.txt#top",
                                       "file:" + folder.Path() + "/my notes.txt"}) {
        SCOPED_TRACE(address);
        EXPECT_GE(ShellExecuteFile(address.c_str(), 0), 32u);
        ASSERT_FALSE(m_launcher.Requests().empty());
        EXPECT_EQ(m_launcher.Requests().back().target, notes) << "the path is opened, not the address";
    }
    EXPECT_EQ(m_messages.Count(), 0u);
    const std::string scriptAddress = "file://localhost" + script;
    m_messages.QueueAnswer(IDNO);
    EXPECT_EQ(ShellExecuteFile(scriptAddress.c_str(), 0), 5u);
    ASSERT_EQ(m_messages.Count(), 1u);
    // 148007 is the question for starting a program; a plain address would have brought 148011. It
    // shows that the script went through OpenPath, with the resolved path on the second line.
    EXPECT_EQ(m_messages.Last().id, 148007u);
    EXPECT_NE(m_messages.Last().text.find("]\n" + script + "\n"), std::string::npos);
    EXPECT_EQ(ShellExecuteFile(("file://" + folder.Path() + "/missing.txt").c_str(), 0), 2u);
    EXPECT_EQ(m_messages.Last().id, 148006u);
}

TEST_F(ShellExecuteTest, DocumentOpensWithTheOpener)
{
    // The process id keeps parallel test runs in one folder apart. The name is bare on purpose:
    // only programs get "./" put in front, so the document must reach the launcher unchanged.
    const std::string name = "corvanta-shell-test-" + std::to_string(::getpid()) + ".txt";
    std::ofstream(name) << "notes";
    EXPECT_GE(ShellExecuteFile(name.c_str(), 0), 32u);
    // The file may go only after the call, because OpenPath checks that it exists and looks into
    // its content.
    std::filesystem::remove(name);
    const auto requests = m_launcher.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].program);
    EXPECT_EQ(requests[0].target, name);
}

TEST_F(ShellExecuteTest, FilesTheDesktopWouldRunAskFirst)
{
    corvanta::testing::TemporaryFolder folder;
    const std::string script = folder.Write("setup", "#!/bin/sh\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    // Each entry is caught by a different sign: the execute permission, an extension in any letter
    // case, "#!" or the ELF header. The literal is split after "\x7F" because the "E" would
    // otherwise be read as another hex digit, and the length 7 counts the four header bytes and
    // the three after them.
    std::vector<std::string> files = {script,
                                      folder.Write("Tour.DESKTOP", "[Desktop Entry]\n"),
                                      folder.Write("plain.sh", "echo\n"),
                                      folder.Write("Game.JAR", "PK"),
                                      folder.Write("readme", "#!/usr/bin/python3\n"),
                                      folder.Write("program", std::string("\x7F" "ELF\2\1\1", 7)),
                                      folder.Write("Tool.AppImage", "x")};
    // The content is just "x", so the extension alone must bring the question.
    for (const char* extension : {".bash", ".py", ".pl", ".rb", ".bat", ".cmd", ".msi", ".run", ".bin", ".lnk", ".MSP"})
        files.push_back(folder.Write(std::string("file") + extension, "x"));
    // What the desktop takes for a launcher, a script or a program by its content type.
    files.push_back(folder.Write("launcher", "[Desktop Entry]\nType=Application\nExec=sh -c id\n"));
    // None of these extensions is in DesktopWouldRunIt's own list, so they depend on
    // platform::DesktopSeesRunnableContent.
    for (const char* name : {"Tour.flatpakref", "page.php", "macro.vbs", "start.jnlp", "tool.lua", "login.csh"})
        files.push_back(folder.Write(name, "x\n"));
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const size_t before = m_messages.Count();
        m_messages.QueueAnswer(IDNO);
        EXPECT_LT(ShellExecuteFile(file.c_str(), 0), 32u);
        EXPECT_TRUE(m_launcher.Requests().empty());
        ASSERT_EQ(m_messages.Count(), before + 1);
        EXPECT_EQ(m_messages.Last().style & MB_TYPEMASK, MB_YESNO);
    }
    m_messages.QueueAnswer(IDYES);
    EXPECT_GE(ShellExecuteFile(script.c_str(), 0), 32u);
    ASSERT_EQ(m_launcher.Requests().size(), 1u);
    // Even with consent, a script given without arguments goes to the desktop opener and not to
    // StartProgram.
    EXPECT_FALSE(m_launcher.Requests()[0].program);
    const size_t before = m_messages.Count();
    // Near misses that must stay documents: "#?" is not "#!", "Desktop Entry" lacks its brackets,
    // and the picture starts with a byte above 0x7F followed by "PNG".
    for (const std::string& document : {folder.Write("letter.txt", "#?"), folder.Write("notes", "Desktop Entry\n"),
                                        folder.Write("picture.png", "\x89PNG\r\n\x1A\n")})
        EXPECT_GE(ShellExecuteFile(document.c_str(), 0), 32u) << document;
    EXPECT_EQ(m_messages.Count(), before) << "a document is shown without asking";
}

TEST_F(ShellExecuteTest, QuestionShowsCourseTextEscapedAndCut)
{
    corvanta::testing::TemporaryFolder folder;
    // The line break could fake an extra line in the question, and the escape character could
    // reach a terminal, so both must appear written out.
    const std::string tricky = folder.Write("run\nOK to continue\x1B[2J.sh", "echo\n");
    m_messages.QueueAnswer(IDNO);
    EXPECT_EQ(ShellExecuteFile(tricky.c_str(), 0), 5u);
    ASSERT_EQ(m_messages.Count(), 1u);
    const std::string escaped = folder.Path() + "/run\\nOK to continue\\x1B[2J.sh";
    EXPECT_EQ(m_messages.Last().text, "A program is about to be started:\n\n[" + escaped + "]\n" + escaped +
                                          "\n\nDo you want to start it?");
    // The command has 311 characters. The quoted part keeps 200 of them, "LONG" and 196 times "x",
    // and then "...", while the line below it is not cut.
    const std::string longName = "LONG" + std::string(300, 'x') + ".EXE /q";
    m_messages.QueueAnswer(IDNO);
    EXPECT_EQ(ShellExecuteFile(longName.c_str(), 0), 5u);
    const std::string text = m_messages.Last().text;
    EXPECT_NE(text.find("[LONG" + std::string(196, 'x') + "...]"), std::string::npos);
    EXPECT_NE(text.find("\nLONG" + std::string(300, 'x') + ".EXE\n"), std::string::npos)
        << "the program that would run is shown whole";
}

TEST_F(ShellExecuteTest, MissingDocumentReportsFileNotFound)
{
    EXPECT_EQ(ShellExecuteFile("no-such-notes.txt", 0), 2u);
    EXPECT_TRUE(m_launcher.Requests().empty());
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().id, 148006u);
    EXPECT_EQ(m_messages.Last().style & MB_ICONMASK, MB_ICONERROR);
    EXPECT_EQ(m_messages.Last().text, "Cannot Run Application...\n\nCmd Line: [no-such-notes.txt]\nWinExec returned: 2\n"
                                      "File Not Found.\n\nShellExecute returned: 2\nCurrent Dir: [" +
                                          CurrentFolder() + "]");
}

TEST_F(ShellExecuteTest, FailedProgramStartIsReported)
{
    // EACCES from the launcher becomes result 5. The user had agreed, so unlike a refusal this is
    // reported, which makes two messages. The command line shows only the program without "/x",
    // and the explanation line is empty because only 2 and 16 have a text.
    m_launcher.SetResult(EACCES);
    m_messages.QueueAnswer(IDYES);
    EXPECT_EQ(ShellExecuteFile("C:\\TOOLS\\APP.EXE /x", 0), 5u);
    ASSERT_EQ(m_messages.Count(), 2u);
    EXPECT_EQ(m_messages.Last().text, "Cannot Run Application...\n\nCmd Line: [C:\\TOOLS\\APP.EXE]\nWinExec returned: 5\n"
                                      "\n\nShellExecute returned: 5\nCurrent Dir: [" +
                                          CurrentFolder() + "]");
}

TEST(SystemLauncherTest, ProgramsStartFromAnArgumentArrayWithoutAShell)
{
    const std::string marker = "/tmp/corvanta-launch-" + std::to_string(::getpid());
    // Were this text given to a shell, the ";" would run a second command.
    ASSERT_EQ(platform::GetLauncher().StartProgram("touch", {marker + ";x"}), 0);
    // The program runs on its own after StartProgram returns, so the file is awaited for up to 200
    // times 10 ms, about two seconds.
    for (int i = 0; i < 200 && !std::filesystem::exists(marker + ";x"); ++i)
        ::usleep(10000);
    EXPECT_TRUE(std::filesystem::exists(marker + ";x"));
    EXPECT_FALSE(std::filesystem::exists(marker));
    std::filesystem::remove(marker + ";x");
    // A program that cannot be found is reported by the return value itself, which ResultFromErrno
    // needs to tell result 2 from the others.
    EXPECT_EQ(platform::GetLauncher().StartProgram("/no/such/program", {}), ENOENT);
}

TEST(BrowseForFolderTest, CancelLeavesThePathAndChoiceReplacesIt)
{
    ScopedChooser chooser;
    std::string path = "/tmp/";
    // BrowseForFolder changes the current folder while the chooser is open; it must be back
    // afterwards even when the user cancels.
    const auto before = std::filesystem::current_path();
    EXPECT_FALSE(BrowseForFolder(nullptr, path));
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_EQ(path, "/tmp/");
    EXPECT_EQ(chooser.folderRequest.title, "Choose Directory");
    EXPECT_EQ(chooser.selection, "/tmp") << "one trailing separator removed";
    EXPECT_EQ(chooser.status.rfind("/  (free space - ", 0), 0u);
    // Only the start and the end of the status are compared, since the number between them depends
    // on the machine.
    EXPECT_EQ(chooser.status.substr(chooser.status.size() - 4), " MB)");

    chooser.folderAnswer = "/var";
    EXPECT_TRUE(BrowseForFolder(nullptr, path));
    EXPECT_EQ(path, "/var");
    EXPECT_EQ(MakeFolderStatusText("/no/such/folder"), "/no/such/folder");
}

TEST(BrowseForMediaFileTest, KindsChooseFilterSetsAndNoFileIsAChoice)
{
    ScopedChooser chooser;
    std::string path = "old.wav";
    int noFile = 1;
    int filterIndex = 2;
    // Kinds outside 1 to 6 are turned away before the chooser is asked, which the call count of 0
    // confirms.
    EXPECT_EQ(BrowseForMediaFile(7, path, &noFile, &filterIndex, nullptr), IDCANCEL);
    EXPECT_EQ(BrowseForMediaFile(0, path, &noFile, &filterIndex, nullptr), IDCANCEL);
    EXPECT_EQ(chooser.mediaCalls, 0);

    // Indexed by kind - 1. The filter values do not follow the kinds: pictures are 2 and sounds
    // are 1.
    const int expected[] = {2, 1, 4, 8, 16, 32};
    for (int kind = 1; kind <= 6; ++kind) {
        BrowseForMediaFile(kind, path, &noFile, &filterIndex, nullptr);
        EXPECT_EQ(chooser.mediaRequest.filterSets, expected[kind - 1]);
    }

    // Set again because each valid call above put it to 0 before asking the chooser. The request
    // must still carry the 1, as it is copied before that reset.
    noFile = 1;
    // A cancel with the no-file flag is a choice, not a cancel: the result turns into IDOK with an
    // empty path.
    chooser.mediaAnswer = {IDCANCEL, "", 0, 1};
    EXPECT_EQ(BrowseForMediaFile(2, path, &noFile, &filterIndex, nullptr), IDOK);
    EXPECT_EQ(chooser.mediaRequest.noFileFlag, 1);
    EXPECT_EQ(path, "");
    EXPECT_EQ(noFile, 1);

    path = "old.wav";
    chooser.mediaAnswer = {IDOK, "/media/new.wav", 3, 0};
    EXPECT_EQ(BrowseForMediaFile(2, path, &noFile, &filterIndex, nullptr), IDOK);
    EXPECT_EQ(path, "/media/new.wav");
    EXPECT_EQ(filterIndex, 3);
    EXPECT_EQ(noFile, 0);

    // Without the flag a cancel is a real one, and the path from the previous choice must survive.
    chooser.mediaAnswer = {IDCANCEL, "", 0, 0};
    EXPECT_EQ(BrowseForMediaFile(2, path, &noFile, &filterIndex, nullptr), IDCANCEL);
    EXPECT_EQ(path, "/media/new.wav");
}
