/*
 * Exercises CRegistry against the program's own store: connecting, typed reads and writes,
 * enumeration, recursive deletion and the calls that end in an error code. Tests that need an open
 * key connect to a root first and then open or create a path below it, since the values and
 * subkeys reached afterwards are those of the open key. Out-parameters are often preset, so that
 * an untouched, emptied or replaced result can be told apart. Two tests also look into
 * RegistryStore directly, to check what was stored or removed without relying on CRegistry's own
 * answers.
 */
#include "storage/Registry.h"

#include <gtest/gtest.h>

#include "platform/RegistryStore.h"
#include "platform/TestRegistry.h"

using platform::RegistryStore;

namespace {

// Must name the same key as ProfileKey("ToolTips") below the current user's root:
// EachValueTypeRoundTrips writes through this path and reads back through that one.
const char* const kToolTips = "Software\\CorVanta8\\Corvanta\\ToolTips";

class RegistryTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so this member is constructed before and
    // destroyed after each body. The tests count on finding none of their keys at the start.
    corvanta::testing::TemporaryRegistry m_registry;

    // A registry connected to the current user's root with the tool-tip key open for writing.
    void OpenToolTips(CRegistry& registry)
    {
        // A failed ASSERT leaves only this helper, not the test that called it; the test body then
        // runs on without an open key.
        ASSERT_TRUE(registry.Connect(HKEY_CURRENT_USER, nullptr));
        ASSERT_TRUE(registry.Create(kToolTips));
    }
};

} // namespace

TEST_F(RegistryTest, CloseOfANeverConnectedObjectSucceeds)
{
    CRegistry registry;
    EXPECT_TRUE(registry.Close());
    EXPECT_EQ(registry.GetErrorCode(), ERROR_SUCCESS);
}

TEST_F(RegistryTest, UserRootsAreNotReachableOnAnotherMachine)
{
    CRegistry registry;
    EXPECT_FALSE(registry.Connect(HKEY_CURRENT_USER, "server"));
    EXPECT_EQ(registry.GetErrorCode(), ERROR_INVALID_HANDLE);
    // Preset so that the empty name shows that GetRegistryName overwrote it and that the failed
    // Connect left no root name.
    std::string name = "x";
    registry.GetRegistryName(name);
    EXPECT_EQ(name, "");
    // A failed Connect leaves the object unconnected, so Open has no root to work below.
    EXPECT_FALSE(registry.Open(""));
    EXPECT_EQ(registry.GetErrorCode(), ERROR_INVALID_HANDLE);

    EXPECT_FALSE(registry.Connect(HKEY_LOCAL_MACHINE, "\\\\no-such-remote-host"));
    EXPECT_EQ(registry.GetErrorCode(), ERROR_BAD_NETPATH);

    EXPECT_TRUE(registry.Connect(HKEY_LOCAL_MACHINE, nullptr));
    registry.GetRegistryName(name);
    EXPECT_EQ(name, "HKEY_LOCAL_MACHINE");
}

TEST_F(RegistryTest, EachValueTypeRoundTrips)
{
    CRegistry registry;
    OpenToolTips(registry);
    const std::vector<BYTE> bytes = {0, 1, 2, 255};
    const std::vector<std::string> texts = {"one", "two words", "three"};
    EXPECT_TRUE(registry.SetValue("English-1001", std::string("Go to the next page")));
    EXPECT_TRUE(registry.SetValue("Count", DWORD{0xDEADBEEF}));
    EXPECT_TRUE(registry.SetValue("Bytes", bytes));
    EXPECT_TRUE(registry.SetValue("List", texts));

    std::string text;
    DWORD number = 0;
    std::vector<BYTE> readBytes;
    std::vector<std::string> readTexts;
    EXPECT_TRUE(registry.GetValue("English-1001", text));
    EXPECT_TRUE(registry.GetValue("Count", number));
    EXPECT_TRUE(registry.GetValue("Bytes", readBytes));
    EXPECT_TRUE(registry.GetValue("List", readTexts));
    EXPECT_EQ(text, "Go to the next page");
    EXPECT_EQ(number, 0xDEADBEEFu);
    EXPECT_EQ(readBytes, bytes);
    EXPECT_EQ(readTexts, texts);

    // The values are the store's, under the profile key of their section.
    auto stored = RegistryStore::Instance().GetValue(RegistryStore::ProfileKey("ToolTips"), "Count");
    // Fatal, because the next line dereferences the result.
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->AsDword(), 0xDEADBEEFu);
}

TEST_F(RegistryTest, EmptyStringArrayIsOneNulByte)
{
    CRegistry registry;
    OpenToolTips(registry);
    EXPECT_TRUE(registry.SetStringArrayValue("Empty", {}));
    DWORD type = 0;
    // The nonzero first byte makes the later check of data[0] prove that the NUL was written.
    BYTE data[8] = {9, 9};
    DWORD size = sizeof data;
    EXPECT_TRUE(registry.QueryValue("Empty", &type, data, &size));
    EXPECT_EQ(type, REG_MULTI_SZ);
    // A multi-string holds each text with its NUL and then one closing NUL, so without texts 1
    // byte remains.
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(data[0], 0);
    std::vector<std::string> texts = {"stale"};
    EXPECT_TRUE(registry.GetStringArrayValue("Empty", texts));
    EXPECT_TRUE(texts.empty());
}

TEST_F(RegistryTest, StringLongerThanTheReadBufferFailsEmpty)
{
    CRegistry registry;
    OpenToolTips(registry);
    std::string text = "old";
    // With its NUL this text takes 2,048 bytes and is the longest GetStringValue returns; one
    // character more gives ERROR_MORE_DATA and an emptied string.
    ASSERT_TRUE(registry.SetStringValue("Fits", std::string(2047, 'a')));
    EXPECT_TRUE(registry.GetStringValue("Fits", text));
    EXPECT_EQ(text.size(), 2047u);
    ASSERT_TRUE(registry.SetStringValue("Long", std::string(2048, 'a')));
    EXPECT_FALSE(registry.GetStringValue("Long", text));
    EXPECT_EQ(registry.GetErrorCode(), ERROR_MORE_DATA);
    EXPECT_TRUE(text.empty());
}

TEST_F(RegistryTest, FailedReadsReportTheirCodeAndKeepArrays)
{
    CRegistry registry;
    OpenToolTips(registry);
    std::vector<BYTE> bytes = {7};
    EXPECT_FALSE(registry.GetBinaryValue("Missing", bytes));
    EXPECT_EQ(registry.GetErrorCode(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(bytes, std::vector<BYTE>{7});

    std::string text;
    EXPECT_FALSE(registry.GetValue(nullptr, text));
    EXPECT_EQ(registry.GetErrorCode(), ERROR_INVALID_PARAMETER);
    // A null data pointer is refused even with size 0.
    EXPECT_FALSE(registry.SetValue("x", REG_BINARY, nullptr, 0));
    EXPECT_EQ(registry.GetErrorCode(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(registry.Create(nullptr));
    EXPECT_EQ(registry.GetErrorCode(), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, KeyOpenedForReadingRefusesWrites)
{
    {
        // The writer lives in its own block, so its destructor has run before the key is opened
        // for reading.
        CRegistry writer;
        OpenToolTips(writer);
        ASSERT_TRUE(writer.SetValue("A", DWORD{1}));
    }
    CRegistry registry;
    ASSERT_TRUE(registry.Connect(HKEY_CURRENT_USER));
    ASSERT_TRUE(registry.Open(kToolTips, KEY_READ));
    EXPECT_EQ(registry.GetNumberOfValues(), 1u);
    // KEY_READ is 0x20019, which lacks the KEY_SET_VALUE bit 0x0002.
    EXPECT_FALSE(registry.SetValue("B", DWORD{2}));
    EXPECT_EQ(registry.GetErrorCode(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(registry.Open("Software\\NoSuchKey", KEY_READ));
    EXPECT_EQ(registry.GetErrorCode(), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, KeysAndValuesAreEnumeratedByIndex)
{
    CRegistry registry;
    ASSERT_TRUE(registry.Connect(HKEY_CURRENT_USER));
    DWORD disposition = 0;
    // Also creates Software\Test on the way, which is why the later Create of that path reports an
    // existing key.
    ASSERT_TRUE(registry.Create("Software\\Test\\Alpha", nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                nullptr, &disposition));
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    ASSERT_TRUE(registry.Create("Software\\Test\\Beta"));
    ASSERT_TRUE(registry.Create("Software\\Test", nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                &disposition));
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    ASSERT_TRUE(registry.SetValue("First", std::string("1")));
    ASSERT_TRUE(registry.SetValue("Second", DWORD{2}));

    std::string name, className;
    std::vector<std::string> keys;
    for (DWORD i = 0; registry.EnumerateKeys(i, name, className); ++i)
        keys.push_back(name);
    // The loop stops on whatever failure comes first; this code shows that it was the end of the
    // list.
    EXPECT_EQ(registry.GetErrorCode(), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(keys, (std::vector<std::string>{"Alpha", "Beta"}));

    std::vector<std::string> values;
    BYTE data[16];
    for (DWORD i = 0;; ++i) {
        // size goes in as the room and comes out as the length, so it is reset each round: left at
        // 2 from First, it would be too small for Second's 4 bytes.
        DWORD type = 0, size = sizeof data;
        if (!registry.EnumerateValues(i, name, &type, data, &size))
            break;
        values.push_back(name + ":" + std::to_string(type) + ":" + std::to_string(size));
    }
    EXPECT_EQ(registry.GetErrorCode(), ERROR_NO_MORE_ITEMS);
    // First is REG_SZ (1) with "1" and its NUL, 2 bytes; Second is REG_DWORD (4) with 4 bytes.
    EXPECT_EQ(values, (std::vector<std::string>{"First:1:2", "Second:4:4"}));

    DWORD type = 0, tiny = 1;
    EXPECT_FALSE(registry.EnumerateValues(1, name, &type, data, &tiny));
    EXPECT_EQ(registry.GetErrorCode(), ERROR_MORE_DATA);
    // The failed call still reports the size the value needs.
    EXPECT_EQ(tiny, 4u);
}

TEST_F(RegistryTest, TwoLevelDeleteRemovesTheSecondLevelAndOpensTheFirst)
{
    CRegistry registry;
    ASSERT_TRUE(registry.Connect(HKEY_CURRENT_USER));
    ASSERT_TRUE(registry.Create("Software\\Test\\Parent\\Child\\Grandchild"));
    ASSERT_TRUE(registry.SetValue("v", DWORD{1}));
    ASSERT_TRUE(registry.Create("Software\\Test\\Parent\\Sibling"));
    // Moves the open key elsewhere, so that the key name found after DeleteKey must come from
    // DeleteKey opening the parent.
    ASSERT_TRUE(registry.Create("Software\\Other"));

    EXPECT_TRUE(registry.DeleteKey("Software\\Test\\Parent\\Child"));
    std::string keyName;
    registry.GetKeyName(keyName);
    EXPECT_EQ(keyName, "Software\\Test\\Parent");
    RegistryStore& store = RegistryStore::Instance();
    EXPECT_FALSE(store.KeyExists("HKEY_CURRENT_USER\\Software\\Test\\Parent\\Child"));
    EXPECT_TRUE(store.KeyExists("HKEY_CURRENT_USER\\Software\\Test\\Parent\\Sibling"));

    // A plain name is a subkey of the open key, deleted with everything below it.
    EXPECT_TRUE(registry.DeleteKey("Sibling"));
    EXPECT_FALSE(store.KeyExists("HKEY_CURRENT_USER\\Software\\Test\\Parent\\Sibling"));
    EXPECT_FALSE(registry.DeleteKey("Sibling"));
    EXPECT_EQ(registry.GetErrorCode(), ERROR_FILE_NOT_FOUND);

    // A parent that cannot be opened keeps the key name.
    EXPECT_FALSE(registry.DeleteKey("Software\\Missing\\Child"));
    registry.GetKeyName(keyName);
    EXPECT_EQ(keyName, "Software\\Test\\Parent");
}

TEST_F(RegistryTest, HivesSecurityAndNotificationAreNotSupported)
{
    CRegistry registry;
    OpenToolTips(registry);
    BYTE descriptor[16];
    DWORD size = sizeof descriptor;
    // A braced list is evaluated left to right, so the code checked after the loop is
    // NotifyChange's; the earlier calls are checked by their FALSE alone. The open key has all
    // rights, so a missing right is not the cause.
    const BOOL results[] = {registry.Load("Hive", "hive.dat"),     registry.UnLoad("Hive"),
                            registry.Save("out.dat"),               registry.Restore("in.dat"),
                            registry.Replace("Hive", "new", "old"), registry.GetSecurity(4, descriptor, &size),
                            registry.SetSecurity(4, descriptor),    registry.NotifyChange(nullptr, 1, TRUE, FALSE)};
    for (BOOL result : results)
        EXPECT_FALSE(result);
    EXPECT_EQ(registry.GetErrorCode(), ERROR_NOT_SUPPORTED);
    EXPECT_FALSE(registry.Save(nullptr));
    EXPECT_EQ(registry.GetErrorCode(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(registry.Flush());
}
