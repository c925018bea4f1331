#include <gtest/gtest.h>

#include "objects/text/TerRead.h"
#include "platform/TestFolder.h"
#include "storage/ContainerTestSupport.h"

using corvanta::testing::BytesOf;
using corvanta::testing::TemporaryFolder;

namespace {

struct LinkCase {
    const char* name;
    const char* found; // the bytes the loader gives, or nullptr when it finds nothing
};

class TerLinksTest : public ::testing::TestWithParam<LinkCase> {
protected:
    void SetUp() override
    {
        m_folder.Write("course/MEDIA/beside.bmp", "beside");
        m_folder.Write("secret.bmp", "secret");
        ASSERT_TRUE(corvanta::testing::MakeContainer(m_container, m_folder / "course/Course.aqc"));
        ASSERT_TRUE(corvanta::testing::AddInternalFile(m_container, "inside.bmp", BytesOf("inside")));
    }
    void TearDown() override { m_container.Close(); }

    TemporaryFolder m_folder;
    CPmtFile m_container;
};

} // namespace

TEST_P(TerLinksTest, NamesAreCourseMediaNames)
{
    const TerLinkLoader loader = MakeCourseLinkLoader(&m_container, m_folder / "course/Course.aqc");
    std::string name = GetParam().name;
    const std::string marker = "ROOT/";
    if (name.rfind(marker, 0) == 0)
        name = m_folder.Path() + "/" + name.substr(marker.size());
    std::vector<uint8_t> bytes;
    const bool found = loader(name, bytes);
    if (!GetParam().found) {
        EXPECT_FALSE(found) << name;
        return;
    }
    ASSERT_TRUE(found) << name;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    LinkedPictures, TerLinksTest,
    ::testing::Values(LinkCase{"inside.bmp", "inside"}, LinkCase{"beside.bmp", "beside"},
                      LinkCase{"C:\\pictures\\beside.bmp", "beside"}, LinkCase{"sub\\beside.bmp", "beside"},
                      LinkCase{"ROOT/secret.bmp", nullptr}, LinkCase{"../secret.bmp", nullptr},
                      LinkCase{"..\\..\\secret.bmp", nullptr}, LinkCase{"missing.bmp", nullptr},
                      LinkCase{"", nullptr}));
