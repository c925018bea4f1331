/*
 * Runs the store against real files in a temporary folder. The tests write through one store and
 * read through a second, or look at the file itself, to tell what reached the disk from what is
 * only in memory. Parsing is tested directly on a text, and the default location through changed
 * environment variables.
 */
#include "platform/RegistryStore.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/TestFolder.h"

using namespace platform;

namespace {

// Gives each test a folder named by process and test, so runs side by side do not meet. The "sub"
// folder is left unmade, so the first save has to create it.
class RegistryStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() /
                ("corvanta-reg-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        m_file = m_dir / "sub" / "registry.reg";
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::filesystem::path m_dir;
    std::filesystem::path m_file;
};

} // namespace

TEST_F(RegistryStoreTest, ValuesOfEveryTypeSurviveAReload)
{
    const std::string key = RegistryStore::ProfileKey("Settings");
    {
        RegistryStore store(m_file);
        EXPECT_TRUE(store.SetValue(key, "AlwaysOnTop", RegValue::FromDword(7)));
        EXPECT_TRUE(store.SetValue(key, "Name", RegValue::FromString("C:\\a \"quoted\" text")));
        // The line break rules out the quoted form, so this string takes the path through hex(1).
        EXPECT_TRUE(store.SetValue(key, "Lines", RegValue::FromString("two\r\nlines")));
        const uint8_t bin[] = {0, 1, 0xFE};
        EXPECT_TRUE(store.SetValue(key, "Blob", RegValue::FromBinary(bin, 3)));
        EXPECT_TRUE(store.SetValue(key, "List", RegValue::FromMultiString({"a", "bc"})));
    }
    // A new store starts from the file alone, so the values below have been through ToText and
    // ParseText.
    RegistryStore store(m_file);
    // Asked for in another case than it was written.
    EXPECT_EQ(store.GetValue(key, "alwaysontop")->AsDword(), 7u);
    EXPECT_EQ(store.GetValue(key, "Name")->AsString(), "C:\\a \"quoted\" text");
    EXPECT_EQ(store.GetValue(key, "Lines")->AsString(), "two\r\nlines");
    EXPECT_EQ(store.GetValue(key, "Blob")->data, (std::vector<uint8_t>{0, 1, 0xFE}));
    EXPECT_EQ(store.GetValue(key, "List")->AsMultiString(), (std::vector<std::string>{"a", "bc"}));
    EXPECT_FALSE(store.GetValue(key, "Missing"));

    struct stat st {};
    ASSERT_EQ(::stat(m_file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(RegistryStoreTest, KeysEnumerateAndDeleteWithTheirSubkeys)
{
    RegistryStore store(m_file);
    ASSERT_TRUE(store.CreateKey("HKEY_CURRENT_USER\\A\\B\\C"));
    ASSERT_TRUE(store.SetValue("HKEY_CURRENT_USER\\A\\D", "x", RegValue::FromDword(1)));
    // B was never created by name and comes from the path of C; C is left out as it lies one level
    // deeper.
    EXPECT_EQ(store.SubKeyNames("HKEY_CURRENT_USER\\a"), (std::vector<std::string>{"B", "D"}));
    EXPECT_FALSE(store.DeleteKey("HKEY_CURRENT_USER\\A", false));
    EXPECT_TRUE(store.DeleteKey("HKEY_CURRENT_USER\\A", true));
    EXPECT_FALSE(store.KeyExists("HKEY_CURRENT_USER\\A\\B"));
    // Deleting goes downwards only; the parent stays, even without subkeys.
    EXPECT_TRUE(store.KeyExists("HKEY_CURRENT_USER"));
}

TEST_F(RegistryStoreTest, ParsesWrappedHexAndSkipsDamagedLines)
{
    RegistryStore store(m_file);
    // The wrapped list joins to 01,02,03. In the "Unclosed" line the name ends at the second quote
    // and is followed by x, not by an equals sign, so the line is dropped.
    store.ParseText("Windows Registry Editor Version 5.00\r\n\r\n"
                    "[HKEY_CURRENT_USER\\K]\r\n"
                    "\"Bin\"=hex:01,02,\\\r\n  03\r\n"
                    "\"Bad\"=dword:zz\r\n"
                    "garbage line\r\n"
                    "\"Unclosed=\"x\r\n"
                    "@=\"default\"\r\n");
    EXPECT_EQ(store.GetValue("HKEY_CURRENT_USER\\K", "Bin")->data, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(store.GetValue("HKEY_CURRENT_USER\\K", "Bad"));
    // The empty name reads the value written with @.
    EXPECT_EQ(store.GetValue("HKEY_CURRENT_USER\\K", "")->AsString(), "default");
}

TEST_F(RegistryStoreTest, DeferredSaveWritesOnceAtTheEnd)
{
    RegistryStore store(m_file);
    {
        DeferredSave batch(store);
        store.SetValue("HKEY_CURRENT_USER\\K", "a", RegValue::FromDword(1));
        // The change is only marked as pending; the write comes when batch is destroyed at the
        // closing brace.
        EXPECT_FALSE(std::filesystem::exists(m_file));
    }
    EXPECT_TRUE(std::filesystem::exists(m_file));
}

// Without a home or a configuration folder the settings live in the temporary folder, or in
// /tmp when the one the environment names is not there.
TEST(RegistryStoreDefault, FileWithoutAHomeIsInATemporaryFolder)
{
    // DefaultFile treats an empty variable as unset, so these three lead it on to the temporary
    // folder.
    corvanta::testing::ScopedEnvironment named("CORVANTA_REGISTRY", "");
    corvanta::testing::ScopedEnvironment config("XDG_CONFIG_HOME", "");
    corvanta::testing::ScopedEnvironment home("HOME", "");
    corvanta::testing::ScopedEnvironment temporary("TMPDIR", "/nonexistent-corvanta-temp");
    EXPECT_EQ(RegistryStore::DefaultFile(), std::filesystem::path("/tmp/corvanta/registry.reg"));
}
