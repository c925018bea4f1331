// Images, hotspots, markers, transitions and gradients, including hostile hotspot blocks.
#include "export/ExportFixturePage.h"
#include "export/ExportImage.h"
#include "export/ExportTestSupport.h"

#include "storage/DataChunk.h"

namespace {

using namespace export_fixture;

// Builds IMAGE chunks by hand, reads them into CCmsExportImage and its hotspots, markers,
// transition and gradient, and checks the fields read, the text written for the package and the
// chunk written back. WithBlock wraps a raw hotspot block into a chunk, while Cv and Item render
// an image to text that Has searches. Several tests read the written-back chunk into a second
// image, so that reader and writer are checked against each other. The hotspot tests also pin the
// block's byte offsets, so a change of that layout must change them too.
class ExportImageTest : public ExportFixture {};

// Stores the block with its real length, so that a size field inside the block can disagree with
// the data actually there. The damaged cases below rely on this.
CDataChunk WithBlock(const std::vector<uint8_t>& block)
{
    CDataChunk chunk;
    chunk.SetName("IMAGE");
    chunk.SetCharArray(10100, static_cast<uint32_t>(block.size()), block.data());
    return chunk;
}

// EXPECT is used here because GoogleTest's fatal ASSERT macros return without a value and do not
// compile in a function that returns a string.
std::string Cv(const CCmsExportImage& image)
{
    CExportStringOutput out;
    EXPECT_EQ(image.WriteCvFields(out, 0), 0);
    return out.Text();
}

// The element is parsed as XML on each call, so a test that looks for one fragment also fails when
// the element as a whole is malformed.
std::string Item(const CCmsExportImage& image)
{
    CExportStringOutput out;
    EXPECT_EQ(image.WritePlatformElement(out, "G", 4, 0), 0);
    EXPECT_TRUE(ParsesAsXml(out.Text())) << out.Text();
    return out.Text();
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(ExportImageTest, DefaultsAndAutoDisplay)
{
    CDataChunk chunk;
    chunk.SetName("IMAGE");
    // This is the only value stored, so whatever else the image holds after reading is a default,
    // the transition and effect objects included.
    chunk.SetInt(10008, 2);
    CCmsExportImage image;
    EXPECT_EQ(image.m_nObjectType, kExportImage);
    ASSERT_EQ(image.ReadChunk(chunk), 0);
    EXPECT_EQ(image.m_nSetting4, 5);
    EXPECT_EQ(image.m_bAutoResize, 1);
    ASSERT_TRUE(image.m_pTransition);
    ASSERT_TRUE(image.m_pEffect);
    EXPECT_TRUE(Has(Cv(image), "<autoDisplay>0</autoDisplay>\r\n"));
    EXPECT_FALSE(Has(Cv(image), "setting"));
    CDataChunk back;
    back.SetName("IMAGE");
    ASSERT_EQ(image.WriteChunk(&back), 0);
    int value = 0;
    // The stored 2 must come back as it was, although the cv lines show autoDisplay as 0. Key 4
    // was not in the source chunk and is written with its default 5.
    EXPECT_TRUE(back.GetInt(10008, value));
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(back.GetInt(4, value));
    EXPECT_EQ(value, 5);
    // Without hotspots: an image item, content type 17, no areas.
    const std::string item = Item(image);
    EXPECT_EQ(item.substr(0, 17), "<image_content>\r\n");
    EXPECT_TRUE(Has(item, "<content_type_id><![CDATA[17]]>"));
    EXPECT_FALSE(Has(item, "numareas"));
    EXPECT_FALSE(Has(item, "<areas>"));
    // An empty picture name registers nothing.
    EXPECT_EQ(ParsedText(item, "image"), "");
}

TEST_F(ExportImageTest, HotspotsGiveAnImageMapWithBoundingBoxAreas)
{
    CCmsExportImage image;
    ASSERT_EQ(image.ReadChunk(ImageChunk()), 0);
    ASSERT_EQ(image.m_hotspots.size(), 2u);
    EXPECT_TRUE(image.m_hotspots[0]->m_pAction);
    EXPECT_FALSE(image.m_hotspots[1]->m_pAction);  // action size 0: read on without action
    const std::string item = Item(image);
    EXPECT_EQ(item.substr(0, 13), "<image_map>\r\n");
    EXPECT_TRUE(Has(item, "<content_type_id><![CDATA[38]]>"));
    EXPECT_TRUE(Has(item, "\t\t<numareas><![CDATA[2]]></numareas>\r\n"));
    // Points (10, 20), (50, 20), (30, 80) span x 10, y 20, width 40, height 60.
    EXPECT_TRUE(Has(item, "\t\t\t<area>\r\n\t\t\t\t<order><![CDATA[0]]></order>\r\n"
                          "\t\t\t\t<x><![CDATA[10]]></x>\r\n\t\t\t\t<y><![CDATA[20]]></y>\r\n"
                          "\t\t\t\t<width><![CDATA[40]]></width>\r\n"
                          "\t\t\t\t<height><![CDATA[60]]></height>\r\n"
                          "\t\t\t\t<url_title><![CDATA[Item 1]]></url_title>\r\n"
                          "\t\t\t\t<type><![CDATA[Media Key]]></type>\r\n"));
    // Without action: the fixed link lines.
    EXPECT_TRUE(Has(item, "<url_title><![CDATA[Item 2]]></url_title>\r\n"
                          "\t\t\t\t<type><![CDATA[URL]]></type>\r\n"
                          "\t\t\t\t<url><![CDATA[]]></url>\r\n"
                          "\t\t\t\t<service><![CDATA[http]]></service>\r\n"));
    // Transition and effect follow the markers in the cv lines.
    const std::string cv = Cv(image);
    // A missing marker makes find return npos, the largest value, and fails here. A missing
    // transition would pass this comparison, but the next check catches it.
    EXPECT_LT(cv.find("<cvTextMarker>"), cv.find("<cvTransition>"));
    EXPECT_TRUE(Has(cv, "\t<cvTransition>\r\n\t\t<random>0</random>\r\n\t\t<effect>3</effect>\r\n"
                        "\t\t<direction>0</direction>\r\n\t\t<delay>1.250000</delay>\r\n"));
    EXPECT_TRUE(Has(cv, "\t<effect>\r\n\t\t<hiddenTime>500</hiddenTime>"));
}

TEST_F(ExportImageTest, HotspotWithoutPointsHasAnEmptyArea)
{
    CCmsExportHotspot hotspot;
    CExportStringOutput out;
    // The index passed is zero-based and the title counts from one, so index 3 gives "Item 4".
    ASSERT_EQ(hotspot.WriteArea(out, 3, 0), 0);
    EXPECT_TRUE(Has(out.Text(), "<x><![CDATA[0]]></x>\r\n\t<y><![CDATA[0]]></y>\r\n"
                                "\t<width><![CDATA[0]]></width>\r\n\t<height><![CDATA[0]]></height>"));
    EXPECT_TRUE(Has(out.Text(), "Item 4"));
}

TEST_F(ExportImageTest, CountTakesItsLowByteAndWritingBackStoresTheHeader)
{
    std::vector<std::vector<uint8_t>> records;
    // Record i holds the single point (i, i) and no action, which makes it 28 bytes long and lets
    // a surviving record be recognised by its coordinates.
    for (int i = 0; i < 44; ++i) records.push_back(HotspotRecord(i, {{i, i}}, {}));
    CCmsExportImage image;
    // 300 is 0x12C and its low byte 0x2C is 44, exactly the number of records in the block. Taken
    // in full, the count would run past the data.
    ASSERT_EQ(image.ReadChunk(WithBlock(HotspotBlock(records, 300))), 0);
    EXPECT_EQ(image.m_hotspots.size(), 44u);

    image.m_hotspots.resize(3);
    CDataChunk back;
    back.SetName("IMAGE");
    ASSERT_EQ(image.WriteChunk(&back), 0);
    DWORD length = 0;
    const BYTE* data = nullptr;
    ASSERT_TRUE(back.GetCharArray(10100, length, data));
    // The 12-byte header and three records of 28 bytes make 96. The check is fatal because the
    // reads below go as far as data[11].
    ASSERT_EQ(length, 12u + 3 * 28u);
    const auto at = [&](int n) { return data[n] | data[n + 1] << 8 | data[n + 2] << 16 | data[n + 3] << 24; };
    // The first field counts the whole block, header included. The next two both hold the number
    // of hotspots, taken from the shortened list and not from the 300 read earlier.
    EXPECT_EQ(at(0), static_cast<int>(length));
    EXPECT_EQ(at(4), 3);
    EXPECT_EQ(at(8), 3);
    CCmsExportImage again;
    ASSERT_EQ(again.ReadChunk(back), 0);
    ASSERT_EQ(again.m_hotspots.size(), 3u);
    EXPECT_EQ(again.m_hotspots[2]->m_points[0].x, 2);

    // No hotspots: a 12-byte block with count 0.
    CCmsExportImage empty;
    CDataChunk none;
    none.SetName("IMAGE");
    ASSERT_EQ(empty.WriteChunk(&none), 0);
    ASSERT_TRUE(none.GetCharArray(10100, length, data));
    EXPECT_EQ(length, 12u);
}

TEST_F(ExportImageTest, ActionImagesSurviveWritingBack)
{
    CCmsExportImage image;
    ASSERT_EQ(image.ReadChunk(ImageChunk()), 0);
    CDataChunk back;
    back.SetName("IMAGE");
    ASSERT_EQ(image.WriteChunk(&back), 0);
    CCmsExportImage again;
    ASSERT_EQ(again.ReadChunk(back), 0);
    ASSERT_EQ(again.m_hotspots.size(), 2u);
    ASSERT_TRUE(again.m_hotspots[0]->m_pAction);
    EXPECT_EQ(again.m_hotspots[0]->m_pAction->m_nFunction, 4);
    EXPECT_EQ(again.m_hotspots[0]->m_pAction->m_strMediaName, "sounds\\click.wav");
    EXPECT_FALSE(again.m_hotspots[1]->m_pAction);
    // Comparing the whole cv text also covers what the field checks above leave out, such as the
    // markers, the transition and the effect.
    EXPECT_EQ(Cv(again), Cv(image));
}

// Every damaged block gives 2 and reads nothing past its data (ASan watches).
TEST_F(ExportImageTest, HostileHotspotBlocksAreRefused)
{
    const CDataChunk action = ActionChunk("ACTION", 4, "", "", 0x10);
    const std::vector<uint8_t> actionImage = action.GetHandle();
    const auto sound = HotspotRecord(1, {{1, 2}}, actionImage);
    // Overwrites four bytes in little-endian order without changing the block's length, so that a
    // case damages one field and leaves the rest valid.
    const auto put = [](std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
    };
    std::vector<Case> cases;
    // One record is present but the header announces two, so the second would start at the end of
    // the data.
    cases.push_back({"count past the block", HotspotBlock({sound}, 2)});
    {
        auto block = HotspotBlock({sound}, 1);
        put(block, 0, static_cast<uint32_t>(block.size() + 100));
        cases.push_back({"block size past the data", block});
    }
    // The size field claims 12 bytes, but only 6 exist and the data ends in the middle of the
    // count.
    cases.push_back({"shorter than its header", {12, 0, 0, 0, 1, 0}});
    {
        auto block = HotspotBlock({sound}, 1);
        // The first record starts at offset 12 with its own size. With size 0, a reader that steps
        // by this field would stay on the same record.
        put(block, 12, 0);
        cases.push_back({"record size 0", block});
    }
    {
        auto block = HotspotBlock({sound}, 1);
        put(block, 12, 100000);
        cases.push_back({"record size past the end", block});
    }
    {
        auto block = HotspotBlock({sound}, 1);
        // The point count follows the record size. At 8 bytes a point, 0x20000000 points come to
        // 2^32 bytes, which is 0 in 32-bit arithmetic, so a size check done that way would let it
        // through.
        put(block, 16, 0x20000000);
        cases.push_back({"huge point count", block});
    }
    {
        auto block = HotspotBlock({sound}, 1);
        // In a record with one point the action size sits at offset 24 and the action image at 28.
        // Eight bytes too many reach beyond the record, which is also the end of the block.
        put(block, 12 + 24, static_cast<uint32_t>(actionImage.size() + 8));
        cases.push_back({"action size past the record", block});
    }
    {
        auto block = HotspotBlock({sound}, 1);
        put(block, 12 + 28 + 28, 0x7FFFFFFF);   // the action chunk's used size
        cases.push_back({"action chunk header past the end", block});
    }
    {
        auto block = HotspotBlock({sound}, 1);
        block[12 + 28] = 'X';   // no chunk signature
        cases.push_back({"action image without chunk header", block});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Exactly the block's bytes, so any read past them is a heap overflow.
        CCmsExportImage image;
        // The named constant is the 2 that the comment above the test speaks of.
        EXPECT_EQ(image.ReadChunk(WithBlock(c.block)), kExportNoCourseFile);
    }
    // The sound block itself reads.
    CCmsExportImage sound1;
    // This is the control: most cases are edits of this same block, so its success shows that they
    // fail because of the damage and not because of the base data.
    EXPECT_EQ(sound1.ReadChunk(WithBlock(HotspotBlock({sound}, 1))), 0);
    EXPECT_EQ(sound1.m_hotspots.size(), 1u);
}

TEST_F(ExportImageTest, MarkersAreProbedOneIndexFurther)
{
    CDataChunk chunk;
    chunk.SetName("IMAGE");
    // The stored 1 still has to yield the two markers at 19200 and 19201, so reading includes the
    // index that equals the stored value.
    chunk.SetInt(19001, 1);
    for (int i = 0; i < 2; ++i) {
        CDataChunk marker;
        marker.SetName("MARKER");
        marker.SetString(19010, i == 0 ? "first" : "second");
        chunk.SetDataChunk(19200 + i, &marker);
    }
    CCmsExportImage image;
    ASSERT_EQ(image.ReadChunk(chunk), 0);
    ASSERT_EQ(image.m_markers.size(), 2u);
    CDataChunk back;
    back.SetName("IMAGE");
    ASSERT_EQ(image.WriteChunk(&back), 0);
    int stored = 0;
    EXPECT_TRUE(back.GetInt(19001, stored));
    // Writing stores the number of markers, 2, where the source had 1. Reading that back also
    // tries index 2, finds no chunk there and must still end with two markers.
    EXPECT_EQ(stored, 2);
    CCmsExportImage again;
    ASSERT_EQ(again.ReadChunk(back), 0);
    ASSERT_EQ(again.m_markers.size(), 2u);
    EXPECT_EQ(again.m_markers[1]->m_strText, "second");

    // A huge stored index is clamped.
    chunk.SetInt(19001, 0x7FFFFFFF);
    // One index beyond 0x7FFFFFFF would overflow an int, so the limit has to apply before the loop
    // bound is formed.
    CCmsExportImage clamped;
    ASSERT_EQ(clamped.ReadChunk(chunk), 0);
    EXPECT_EQ(clamped.m_markers.size(), 2u);
}

TEST_F(ExportImageTest, MarkerRectangleFontAndExtras)
{
    CDataChunk chunk;
    chunk.SetName("MARKER");
    // Keys 0 to 3 are left, top, right and bottom. The output wants a size instead, so 110 - 10
    // gives width 100 and 70 - 20 gives height 50.
    chunk.SetInt(0, 10);
    chunk.SetInt(1, 20);
    chunk.SetInt(2, 110);
    chunk.SetInt(3, 70);
    CCmsExportTextMarker marker;
    ASSERT_EQ(marker.ReadChunk(chunk), 0);
    ASSERT_TRUE(marker.m_pFont);   // no 19011: the default font
    EXPECT_EQ(marker.m_pFont->lfFaceName, "Arial");
    EXPECT_EQ(marker.m_pFont->lfHeight, -20);
    EXPECT_EQ(marker.m_pFont->lfWeight, 400);
    EXPECT_EQ(marker.m_pFont->lfCharSet, 1);
    CExportStringOutput out;
    ASSERT_EQ(marker.WriteCvTextMarker(out, 0), 0);
    EXPECT_TRUE(Has(out.Text(), "\t<windowSize>\r\n\t\t<top>20</top>\r\n\t\t<left>10</left>\r\n"
                                "\t\t<width>100</width>\r\n\t\t<height>50</height>\r\n"));
    // The chunk has no colour, so this is the default: 12632256 is 0xC0C0C0, a light grey.
    EXPECT_TRUE(Has(out.Text(), "<backColor>12632256</backColor>"));
    EXPECT_TRUE(Has(out.Text(), "<textScale>0.000000</textScale>"));
    EXPECT_EQ(ParsedText(out.Text(), "font"), marker.m_pFont->ToString());

    // Transition without 200003 keeps 0.7; gradient with only 17005.
    CDataChunk empty;
    CCmsExportTransition transition;
    transition.ReadChunk(empty);
    CExportStringOutput t;
    transition.WriteCvTransition(t, 0);
    EXPECT_TRUE(Has(t.Text(), "\t<delay>0.700000</delay>\r\n"));
    CDataChunk gradientChunk;
    // A colour alone must not switch solid painting on: the colour is taken over while the flag
    // stays 0 and the other gradient values keep their defaults.
    gradientChunk.SetInt(17005, 0x00FF00);
    CCmsExportGradient gradient;
    gradient.ReadChunk(gradientChunk);
    EXPECT_EQ(gradient.m_nSolidColor, 0x00FF00u);
    EXPECT_EQ(gradient.m_nPaintDir, 1);
    EXPECT_EQ(gradient.m_nPaintColor, 4);
    EXPECT_EQ(gradient.m_nPaintSteps, 220);
    EXPECT_EQ(gradient.m_bUseSolidColor, 0);
}

}  // namespace
