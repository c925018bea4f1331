/*
 * Tests the facts that the program reports about itself and its machine. Where the input can be
 * supplied, as with adapter folders, a mount table, registry values or environment variables,
 * exact answers are expected; facts of the real machine are checked by their form or against a
 * second source. Message boxes are caught by a recorder and compared by id and text. The version
 * tests work as a pair: one starts copies of this program, and the disabled one runs inside those
 * copies.
 */
#include "storage/SystemInfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/MachineInfo.h"
#include "platform/MessageSink.h"
#include "platform/RegistryStore.h"
#include "platform/TestRegistry.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder under /tmp that is deleted with its contents when the object goes out of scope.
class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp writes the final name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/corvanta-sysinfo-XXXXXX";
        m_path = ::mkdtemp(pattern);
    }
    ~ScratchFolder() { fs::remove_all(m_path); }
    const fs::path& Path() const { return m_path; }
    void Write(const fs::path& relative, const std::string& text) const
    {
        fs::create_directories((m_path / relative).parent_path());
        // The unnamed stream closes at the end of this statement, so the text is in the file when
        // Write returns.
        std::ofstream(m_path / relative) << text;
    }

private:
    fs::path m_path;
};

} // namespace

TEST(SystemInfoTest, VersionTextTurnsCommasIntoPoints)
{
    // The blanks after the commas stay.
    EXPECT_EQ(MakeVersionText("8, 2, 1, 5"), "8. 2. 1. 5");
    const std::string version = GetProgramVersionText();
    EXPECT_NE(version, "Unknown Version");
    EXPECT_EQ(version.find(','), std::string::npos);
    EXPECT_EQ(GetWindowsVersionText(), version);
}

// Run by the test below in a copy of this program, at a short path and at one longer than 512
// bytes: the version it gives, and again once its file has been replaced while it runs.
TEST(SystemInfoTest, DISABLED_GivesItsVersionBeforeAndAfterItsFileIsReplaced)
{
    // The path is taken before the file is replaced, because afterwards the link no longer gives
    // the plain path.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::ofstream report(self + ".version");
    report << GetProgramVersionText() << "\n";
    const std::string replacement = self + ".new";
    std::ofstream(replacement) << "a newer program";
    // A rename swaps the name over to the new file, while the running program keeps its old one
    // open. Writing into the running file instead would be refused by the system.
    ASSERT_EQ(std::rename(replacement.c_str(), self.c_str()), 0);
    report << GetProgramVersionText() << "\n";
}

TEST(SystemInfoTest, TheRunningProgramGivesItsVersionWhereverItsFileIs)
{
    const std::string version = GetProgramVersionText();
    ASSERT_NE(version, "Unknown Version");
    ScratchFolder folder;
    fs::path deep = folder.Path();
    // Three folder names of 200 bytes carry the path past 512 bytes, while each name stays within
    // the usual limit of 255.
    for (char c : {'a', 'b', 'c'})
        deep /= std::string(200, c);
    fs::create_directories(deep);
    const fs::path program = fs::read_symlink("/proc/self/exe");
    for (const fs::path& copy : {folder.Path() / "program", deep / "program"}) {
        SCOPED_TRACE(copy.string().size());
        std::error_code error;
        // A hard link saves copying the program but fails across file systems, hence the copy as
        // second choice. The child's rename replaces just the linked name, so the original program
        // is not changed.
        fs::create_hard_link(program, copy, error);
        if (error)
            fs::copy_file(program, copy, error);
        ASSERT_FALSE(error) << error.message();
        // The quotes keep the path one word for the shell. The filter matters as much as the flag:
        // without it the child would run this test too and start further copies.
        const std::string command =
            "'" + copy.string() +
            "' --gtest_also_run_disabled_tests "
            "--gtest_filter=SystemInfoTest.DISABLED_GivesItsVersionBeforeAndAfterItsFileIsReplaced "
            ">/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::ifstream report(copy.string() + ".version");
        std::string beforeReplacement, afterReplacement;
        // The first line was written before the replacement and the second after it; both must
        // match the version given here.
        std::getline(report, beforeReplacement);
        std::getline(report, afterReplacement);
        EXPECT_EQ(beforeReplacement, version);
        EXPECT_EQ(afterReplacement, version);
    }
}

TEST(SystemInfoTest, MacAddressTextHasSixHexPairs)
{
    const std::string text = GetMacAddressText();
    // Six pairs of digits and five dashes make 17 characters. This holds without an adapter too,
    // as the text is then all zeros.
    ASSERT_EQ(text.size(), 17u) << text;
    unsigned bytes[6];
    EXPECT_EQ(std::sscanf(text.c_str(), "%2X-%2X-%2X-%2X-%2X-%2X", &bytes[0], &bytes[1], &bytes[2], &bytes[3],
                          &bytes[4], &bytes[5]),
              6);
    for (size_t i = 2; i < text.size(); i += 3)
        EXPECT_EQ(text[i], '-');
    EXPECT_EQ(text.find_first_of("abcdef"), std::string::npos) << "upper-case digits";
}

TEST(SystemInfoTest, AdapterAddressSkipsLoopbackAndEmptyAddresses)
{
    ScratchFolder net;
    net.Write("lo/address", "00:00:00:00:00:00\n");
    net.Write("dummy0/address", "00:00:00:00:00:00\n");
    net.Write("eth0/address", "52:54:00:ab:cd:0f\n");
    net.Write("wlan0/address", "aa:bb:cc:dd:ee:ff\n");
    const auto address = platform::FirstAdapterAddress(net.Path());
    // Two entries have only zeros, so the address must come from eth0, the first with a real one.
    ASSERT_TRUE(address);
    EXPECT_EQ((*address)[0], 0x52);
    EXPECT_EQ((*address)[5], 0x0F);

    ScratchFolder empty;
    empty.Write("lo/address", "00:00:00:00:00:00\n");
    EXPECT_FALSE(platform::FirstAdapterAddress(empty.Path()));
    // A folder that does not exist gives no address, just like one without a usable adapter.
    EXPECT_FALSE(platform::FirstAdapterAddress(empty.Path() / "missing"));
}

TEST(SystemInfoTest, NetworkDrivesShowAHeadingAndOneBoxEach)
{
    ScratchFolder folder;
    // The fields are device, mount point and type. Of these rows nfs4 and cifs count as network
    // drives, ext4 and proc do not. A mount table writes a blank inside a name as \040, since
    // blanks separate its fields.
    folder.Write("mounts", "/dev/sda1 / ext4 rw 0 0\n"
                           "server:/export /mnt/share nfs4 rw 0 0\n"
                           "proc /proc proc rw 0 0\n"
                           "//nas/team /mnt/team\\040drive cifs rw 0 0\n");
    platform::ScopedMessageRecorder messages;
    ListNetworkDrives((folder.Path() / "mounts").string());
    const auto shown = messages.Requests();
    // One heading and two drives.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].id, 274002u);
    EXPECT_EQ(shown[0].text, "Network drives:");
    EXPECT_EQ(shown[1].id, 247006u);
    EXPECT_EQ(shown[1].text, "/mnt/share\tserver:/export\n");
    EXPECT_EQ(shown[2].text, "/mnt/team drive\t//nas/team\n");

    messages.Clear();
    ListNetworkDrives((folder.Path() / "none").string());
    // An unreadable table gives this one message and no heading.
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, "Cannot enumerate network drives.");
}

TEST(SystemInfoTest, VolumeQueries)
{
    EXPECT_EQ(GetVolumeSerialText("/no/such/volume"), "");
    const std::string serial = GetVolumeSerialText("/");
    EXPECT_FALSE(serial.empty());
    // The call also fills the shared volume record, and its text is that record's serial number in
    // decimal.
    EXPECT_EQ(serial, std::to_string(g_volumeInformation.serialNumber));
    EXPECT_GT(g_volumeInformation.maxComponentLength, 0u);

    platform::ScopedMessageRecorder messages;
    EXPECT_EQ(GetVolumeLabelText("/no/such/volume"), "");
    // The label's box is shown after the volume has been read, so a failed query stays silent.
    EXPECT_EQ(messages.Count(), 0u);
    // The label itself is not checked, as it depends on the machine; the box appears even when the
    // label is empty.
    GetVolumeLabelText("/");
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().id, 274005u);
    EXPECT_EQ(messages.Last().text.rfind("Volume Label: [", 0), 0u);
}

TEST(SystemInfoTest, HostTextIsNameColonAddresses)
{
    const std::string text = GetHostText();
    // The first colon ends the host name; the addresses after it may be missing.
    const size_t colon = text.find(':');
    ASSERT_NE(colon, std::string::npos);
    EXPECT_EQ(text.substr(0, colon), platform::HostName());
}

TEST(SystemInfoTest, RegistryStringsAndMailServers)
{
    corvanta::testing::TemporaryRegistry registry;
    auto& store = platform::RegistryStore::Instance();
    store.SetValue("HKEY_CURRENT_USER\\Software\\Test", "Name", platform::RegValue::FromString("value"));
    // The full 256 bytes are needed even for a short value, because ReadRegistryString copies its
    // whole buffer.
    char out[256];
    // Filling with 'x' proves that the ending zero comes from the call and was not there before.
    std::memset(out, 'x', sizeof(out));
    EXPECT_TRUE(ReadRegistryString("HKEY_CURRENT_USER", "Software\\Test", "Name", out));
    EXPECT_STREQ(out, "value");
    std::memset(out, 'x', sizeof(out));
    EXPECT_FALSE(ReadRegistryString("HKEY_CURRENT_USER", "Software\\Missing", "Name", out));
    EXPECT_EQ(out[0], 'x') << "out stays untouched";
    EXPECT_EQ(GetAccountManagerSmtpServer(), "");
    EXPECT_EQ(GetNavigatorSmtpServer(), "");
}

TEST(SystemInfoTest, TimeZoneBiasIsMinutesWestOfUtc)
{
    const char* previous = std::getenv("TZ");
    // The old value is copied because setenv may invalidate the pointer from getenv.
    const std::string saved = previous ? previous : "";
    ::setenv("TZ", "EST5EDT", 1);
    // Five hours west are 5 * 60 = 300 minutes. The bias is that of standard time, so the answer
    // is the same in summer.
    EXPECT_EQ(GetTimeZoneBias(), 300);
    ::setenv("TZ", "UTC0", 1);
    EXPECT_EQ(GetTimeZoneBias(), 0);
    // A variable that was not set is removed again, as an empty TZ is not the same as none.
    if (previous)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST(SystemInfoTest, LocaleQuestions)
{
    const char* previous = std::getenv("LC_ALL");
    const std::string saved = previous ? previous : "";
    ::setenv("LC_ALL", "C", 1);
    EXPECT_FALSE(IsUsEnglishLocale());
    EXPECT_FALSE(IsDollarCurrency()) << "the C locale has no currency";
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    // The check is on the start of the name, so the ".UTF-8" ending does not matter.
    EXPECT_TRUE(IsUsEnglishLocale());
    if (previous)
        ::setenv("LC_ALL", saved.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
    EXPECT_FALSE(IsUsEnglishSystemFiles());
    // Drives count from A as 0, which makes C 2.
    EXPECT_EQ(GetBootDriveIndex(), 2);
}
