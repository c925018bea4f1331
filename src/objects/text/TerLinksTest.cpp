/*
 * Checks which bytes the course link loader gives for a list of picture names, and how many linked
 * pictures a layout decodes when the bound on held picture bytes is tight. The first test builds a
 * folder and a container anew for each name and runs the loader on it. The second puts its own
 * raster decoder in place, which is shared by the whole program, and hands the former one back at
 * the end.
 */
#include <gtest/gtest.h>

#include "objects/text/TerLayout.h"
#include "objects/text/TerRead.h"
#include "objects/text/TerTestSupport.h"
#include "platform/ByteOrder.h"
#include "platform/Canvas.h"
#include "platform/PictureMemory.h"
#include "platform/TestFolder.h"
#include "storage/ContainerTestSupport.h"

using corvanta::testing::BytesOf;
using corvanta::testing::TemporaryFolder;

namespace {

struct LinkCase {
    const char* name;
    const char* found; // the bytes the loader gives, or nullptr when it finds nothing
};

// The picture "secret.bmp" stands one folder above the course. A lookup that climbed out would
// therefore give the bytes "secret", not just fail.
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
    // The temporary folder's path is known at run time, so a case writes "ROOT/" for it:
    // "ROOT/secret.bmp" becomes the absolute path of a file that does exist.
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

// "C:\pictures\beside.bmp" is looked up as "beside.bmp" and found. "../secret.bmp" is looked up as
// "secret.bmp", which is not beside the course, so nothing is found.
INSTANTIATE_TEST_SUITE_P(
    LinkedPictures, TerLinksTest,
    ::testing::Values(LinkCase{"inside.bmp", "inside"}, LinkCase{"beside.bmp", "beside"},
                      LinkCase{"C:\\pictures\\beside.bmp", "beside"}, LinkCase{"sub\\beside.bmp", "beside"},
                      LinkCase{"ROOT/secret.bmp", nullptr}, LinkCase{"../secret.bmp", nullptr},
                      LinkCase{"..\\..\\secret.bmp", nullptr}, LinkCase{"missing.bmp", nullptr},
                      LinkCase{"", nullptr}));

TEST(TerLinkedPictures, TextsDecodeThemOnlyWhileThePicturesHeldAllowIt)
{
    // Every linked PNG decodes to a small picture; two of them in one text.
    int decoded = 0;
    const TerRasterDecoder previous =
        SetTerRasterDecoder([&](const std::string&, std::span<const uint8_t>, std::vector<uint8_t>& dib) {
            ++decoded;
            // A 40-byte header and 4 rows of 4 pixels at 3 bytes give 88 bytes; rows of 12 bytes
            // need no padding.
            dib.assign(40 + 4 * 4 * 3, 0x80);
            platform::WriteLittleEndian32(dib.data(), 40);
            platform::WriteLittleEndian32(dib.data() + 4, 4);
            platform::WriteLittleEndian32(dib.data() + 8, 4);
            platform::WriteLittleEndian16(dib.data() + 12, 1);
            platform::WriteLittleEndian16(dib.data() + 14, 24);
            return true;
        });
    CTerDocument doc("Arial", 240);
    doc.paragraphs.clear();
    TerParagraph para;
    for (int i = 0; i < 2; ++i) {
        TerFontEntry linked = MakeTextFont("Arial", 240);
        linked.format.SetStyle(TER_PICT);
        linked.linkName = "p.png";
        linked.linkedData = corvanta::testing::PngHeader(4, 4);
        linked.displayWidth = linked.displayHeight = 300 + i;
        NormalizeFontEntry(linked);
        doc.fonts.push_back(linked);
        para.Append("x", static_cast<uint16_t>(doc.fonts.size() - 1));
    }
    doc.paragraphs.push_back(para);

    const uint64_t before = platform::GetHeldPictureBytes();
    // The bound is one byte above what is held now, so the first picture may still be loaded. Its
    // 88 bytes then pass the bound and the second is refused. The destructor puts the former bound
    // back.
    struct Bound {
        uint64_t previous;
        ~Bound() { platform::SetMostHeldPictureBytes(previous); }
    } restore{platform::SetMostHeldPictureBytes(before + 1)};
    {
        TerLayoutOptions options;
        options.width = 200;
        CTerLayout layout(doc, options);
        platform::Canvas canvas(200, 100);
        layout.Paint(canvas, 0, 0, RECT{0, 0, 200, 100}, TerPaintOptions{});
        EXPECT_EQ(decoded, 1);
        EXPECT_EQ(platform::GetHeldPictureBytes() - before, 40u + 4 * 4 * 3);
    }
    // The layout has gone out of scope here, and the bytes it held must have been given back with
    // it.
    EXPECT_EQ(platform::GetHeldPictureBytes(), before);
    SetTerRasterDecoder(previous);
}
