#include "storage/PmtDirectoryIndex.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/ByteOrder.h"
#include "platform/MessageSink.h"
#include "storage/ContainerTestSupport.h"
#include "storage/PmtSubFile.h"

using corvanta::testing::AddInternalFile;
using corvanta::testing::BytesOf;
using corvanta::testing::MakeContainer;
using corvanta::testing::ReadInternalFile;
using corvanta::testing::ReadWholeFile;
using corvanta::testing::WriteWholeFile;
using namespace pmt_directory;

namespace {

constexpr int kPages = 256;
constexpr int kSectors = 1024;
constexpr int kSectorSize = 512;

std::string Name(int i) { return "file" + std::to_string(i) + ".bin"; }

// The slot a walk over the directory, entry by entry from slot 0, finds for the name; and the
// entry the walk holds when it stops.
int32_t WalkFor(CPmtFile& container, const std::string& name, Entry* left = nullptr)
{
    CPmtSubFile walker(&container);
    int32_t found = -1;
    for (int32_t slot = 0; walker.ReadEntry(slot); ++slot) {
        if (walker.GetEntryState() == kStateEnd)
            break;
        if (walker.GetEntryState() == kStateInUse && walker.GetEntryName() == name) {
            found = slot;
            break;
        }
    }
    if (left)
        *left = walker.GetEntry();
    return found;
}

class PmtDirectoryIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MakeContainer(m_container, m_path, kPages, kSectors, kSectorSize));
        // More entries than one block of the directory read.
        for (int i = 0; i < 150; ++i)
            ASSERT_TRUE(AddInternalFile(m_container, Name(i), BytesOf(Name(i))));
    }

    // Looks every name up twice (the second look-up in a row reads the index) and checks each
    // against the walk.
    void ExpectLookUpsMatchTheWalk(CPmtFile& container, int names)
    {
        for (int round = 0; round < 2; ++round) {
            for (int i = -1; i <= names; ++i) {
                const std::string name = i < 0 ? "missing" : Name(i);
                Entry walked{};
                const int32_t expected = WalkFor(container, name, &walked);
                CPmtSubFile file(&container);
                EXPECT_EQ(file.FindEntry(name), expected) << name;
                EXPECT_EQ(file.GetEntry(), walked) << name;
            }
        }
    }

    corvanta::testing::TemporaryFolder m_folder;
    std::string m_path = m_folder / "c.aqc";
    platform::ScopedMessageRecorder m_messages;
    CPmtFile m_container;
};

} // namespace

TEST_F(PmtDirectoryIndexTest, LookUpsFollowEveryChangeToTheDirectory)
{
    ExpectLookUpsMatchTheWalk(m_container, 150);
    ASSERT_NE(IndexOf(m_container), nullptr);

    // A new file, a deleted one, a slot taken again and an emptied file: each look-up after
    // the change sees it.
    ASSERT_TRUE(AddInternalFile(m_container, Name(150), BytesOf("new")));
    EXPECT_EQ(ReadInternalFile(m_container, Name(150)), BytesOf("new"));
    ASSERT_TRUE(CPmtSubFile(&m_container).Delete(Name(7)));
    CPmtSubFile finder(&m_container);
    EXPECT_EQ(finder.FindEntry(Name(7)), -1);
    EXPECT_EQ(finder.FindEntry(Name(7)), -1);
    ASSERT_TRUE(AddInternalFile(m_container, "again", BytesOf("in slot 7")));
    EXPECT_EQ(finder.FindEntry("again"), 7);
    EXPECT_EQ(finder.FindEntry("again"), 7);
    ASSERT_TRUE(AddInternalFile(m_container, Name(3), {}));
    EXPECT_TRUE(ReadInternalFile(m_container, Name(3)).empty());
    ExpectLookUpsMatchTheWalk(m_container, 151);
    EXPECT_EQ(m_container.GetFileNames().size(), 151u);

    // Reopened read-only: the same answers, and the names walk in slot order.
    m_container.Close();
    CPmtFile reader;
    ASSERT_TRUE(reader.Open(m_path, FALSE));
    ASSERT_TRUE(reader.LoadTables());
    ExpectLookUpsMatchTheWalk(reader, 151);
    std::vector<std::string> names = reader.GetFileNames();
    ASSERT_EQ(names.size(), 151u);
    EXPECT_EQ(names[3], Name(3));
    EXPECT_EQ(names[7], "again");
    EXPECT_EQ(names[150], Name(150));
    EXPECT_TRUE(m_messages.Requests().empty());
}

TEST_F(PmtDirectoryIndexTest, FirstSlotOfANameTwiceAndTheWalkPastTheEnd)
{
    // A directory holding a name twice (as a damaged or hand-made one may): the first slot.
    CPmtSubFile editor(&m_container);
    ASSERT_TRUE(editor.ReadEntry(120));
    Entry entry = editor.GetEntry();
    SetName(entry, Name(40));
    ASSERT_EQ(m_container.WriteAt(m_container.GetDirectoryPage(), entry.data(), kEntrySize,
                                  120 * kEntrySize),
              kEntrySize);
    ExpectLookUpsMatchTheWalk(m_container, 150);
    CPmtSubFile file(&m_container);
    EXPECT_EQ(file.FindEntry(Name(40)), 40);

    // Walking on from the last slot, or from past the end, ends as the entry-by-entry walk.
    CPmtSubFile walker(&m_container);
    EXPECT_EQ(walker.FindNext(148), 149);
    EXPECT_EQ(walker.GetName(), Name(149));
    EXPECT_EQ(walker.FindNext(149), -1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(walker.GetEntry().data()), 8), "DIRLAST-");
    EXPECT_EQ(walker.FindNext(400), -1);
}

TEST_F(PmtDirectoryIndexTest, AContainerInThePlaceOfAClosedOneReadsItsOwnDirectory)
{
    m_container.Close();
    const std::string other = m_folder / "other.aqc";
    {
        CPmtFile container;
        ASSERT_TRUE(MakeContainer(container, other));
        ASSERT_TRUE(AddInternalFile(container, "only", BytesOf("other")));
    }
    std::optional<CPmtFile> slot;
    slot.emplace();
    ASSERT_TRUE(slot->Open(m_path, FALSE));
    ASSERT_TRUE(slot->LoadTables());
    CPmtSubFile first(&*slot);
    EXPECT_EQ(first.FindEntry(Name(9)), 9);
    EXPECT_EQ(first.FindEntry(Name(9)), 9);
    const CPmtFile* place = &*slot;
    slot.reset();
    slot.emplace();
    ASSERT_EQ(&*slot, place);
    ASSERT_TRUE(slot->Open(other, FALSE));
    ASSERT_TRUE(slot->LoadTables());
    CPmtSubFile second(&*slot);
    EXPECT_EQ(second.FindEntry(Name(9)), -1);
    EXPECT_EQ(second.FindEntry("only"), 0);
    EXPECT_EQ(ReadInternalFile(*slot, "only"), BytesOf("other"));
}

TEST_F(PmtDirectoryIndexTest, ADamagedDirectoryIsReportedOnlyWhenALookUpReachesTheDamage)
{
    // Break the directory's chain well behind its first entries.
    const int32_t directory = m_container.GetDirectoryPage();
    int32_t sector = m_container.GetPageEntry(directory);
    for (int i = 0; i < 60; ++i)
        sector = m_container.GetSectorEntry(sector);
    m_container.Close();
    auto bytes = ReadWholeFile(m_path);
    const size_t link = 96 + 4 * (static_cast<size_t>(kPages) + static_cast<size_t>(sector));
    platform::WriteLittleEndian32(&bytes[link], 9999);
    WriteWholeFile(m_path, bytes);

    CPmtFile damaged;
    ASSERT_TRUE(damaged.Open(m_path, FALSE));
    ASSERT_TRUE(damaged.LoadTables());
    EXPECT_EQ(IndexOf(damaged), nullptr);
    EXPECT_EQ(IndexOf(damaged), nullptr);
    CPmtSubFile file(&damaged);
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(file.FindEntry(Name(2)), 2);
    EXPECT_EQ(ReadInternalFile(damaged, Name(2)), BytesOf(Name(2)));
    EXPECT_FALSE(damaged.DamageFound());
    EXPECT_TRUE(m_messages.Requests().empty());

    EXPECT_EQ(file.FindEntry("missing"), -1);
    EXPECT_TRUE(damaged.DamageFound());
    EXPECT_EQ(m_messages.Last().id, 203009u);
}
