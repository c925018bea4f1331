// Score displays, function buttons, web widgets, web media, browsers, Flash and video.
#include "export/ExportFixturePage.h"
#include "export/ExportPageObjects.h"
#include "export/ExportTestSupport.h"

#include "storage/ContainerTestSupport.h"
#include "storage/DataChunk.h"
#include "storage/FontSpec.h"
#include "storage/PmtFile.h"

#include <filesystem>

#include <unistd.h>

namespace {

using namespace corvanta::testing;

// Gives each test an open container holding five one-byte internal files, and points
// g_pExportCourseFile at it so that records can look up the media they name. The files' contents
// do not matter here; only their names do.
class ExportPageObjectsTest : public ExportFixture {
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        // The process id in the name keeps test processes that run side by side from sharing one
        // container. Tests within a process run one after another and TearDown deletes the file,
        // so they can reuse the name.
        m_path = (std::filesystem::temp_directory_path() /
                  ("corvanta-objects-" + std::to_string(::getpid()) + ".aqc"))
                     .string();
        // A failed assertion here stops the set-up and skips the test body, but GoogleTest still
        // calls TearDown, so the clean-up has to cope with a half-made container.
        ASSERT_TRUE(MakeContainer(m_container, m_path));
        for (const char* name : {"face.bmp", "intro.wav", "movie.swf", "clip.MOV", "clip.rm"})
            ASSERT_TRUE(AddInternalFile(m_container, name, {1}));
        g_pExportCourseFile = &m_container;
    }
    void TearDown() override
    {
        // The container is closed before its file is deleted, so nothing holds the path open by
        // then.
        m_container.Close();
        std::filesystem::remove(m_path);
        ExportFixture::TearDown();
    }
    CPmtFile m_container;
    std::string m_path;
};

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Writes the record's cv element at indent 0 into a fresh output, so two calls can be compared as
// whole strings. The checks are EXPECTs rather than ASSERTs because an ASSERT cannot be used in a
// function that returns a value.
template <typename Record>
std::string Cv(const Record& record)
{
    CExportStringOutput out;
    EXPECT_EQ(record.WriteCvElement(out, 0), 0);
    EXPECT_TRUE(ParsesAsXml(out.Text())) << out.Text();
    return out.Text();
}

// Does the same for the platform item, with grouping id "G". It suits records that take the
// sequence by value; the button takes a pointer and advances it, so its tests call
// WritePlatformElement directly.
template <typename Record>
std::string Item(const Record& record, int sequence = 5)
{
    CExportStringOutput out;
    EXPECT_EQ(record.WritePlatformElement(out, "G", sequence, 0), 0);
    EXPECT_TRUE(ParsesAsXml(out.Text())) << out.Text();
    return out.Text();
}

// Makes a chunk with a name and no variables, which shows what a record holds after reading when
// nothing was stored.
CDataChunk Named(const char* tag)
{
    CDataChunk chunk;
    chunk.SetName(tag);
    return chunk;
}

TEST_F(ExportPageObjectsTest, ScoreDisplayFontAndCommas)
{
    CCmsExportScoreDisplay score;
    ASSERT_EQ(score.ReadChunk(Named("SCORE")), 0);
    EXPECT_FALSE(score.m_pFont);
    EXPECT_EQ(score.m_nUseCommas, 1);
    EXPECT_FALSE(Has(Cv(score), "<font>"));
    // The closing windowSize tag has no line break after it, so the transparent element follows on
    // the same line. The expected string pins that layout, along with the CRLF line ends.
    EXPECT_TRUE(Has(Cv(score), "\t</windowSize>\t<transparent>1</transparent>\r\n"));
    CDataChunk back = Named("SCORE");
    ASSERT_EQ(score.WriteChunk(&back), 0);
    EXPECT_EQ(back.GetString(202019), "");
    // GetString gives "" for a missing variable as well as an empty one, so FindVariable is needed
    // to prove that a record without a font stores no font variable at all.
    EXPECT_FALSE(back.FindVariable(202019));

    CDataChunk chunk = Named("SCORE");
    chunk.SetString(202019, "-13;0;0;0;700;0;0;0;0;0;0;0;0;Tahoma;255");
    // The field is held as a signed int32_t but printed unsigned, so -1 comes out as 4294967295.
    chunk.SetInt(202007, -1);
    CCmsExportScoreDisplay withFont;
    ASSERT_EQ(withFont.ReadChunk(chunk), 0);
    ASSERT_TRUE(withFont.m_pFont);
    EXPECT_TRUE(Has(Cv(withFont), "\t<field5>4294967295</field5>\r\n"));
    // Round trip: the record is written to a new chunk, read into a new record, and both must give
    // the same cv text.
    CDataChunk written = Named("SCORE");
    ASSERT_EQ(withFont.WriteChunk(&written), 0);
    CCmsExportScoreDisplay again;
    ASSERT_EQ(again.ReadChunk(written), 0);
    EXPECT_EQ(Cv(again), Cv(withFont));
    EXPECT_EQ(ParsedText(Cv(again), "font"), "-13;0;0;0;700;0;0;0;0;0;0;0;0;Tahoma;255");
}

// Builds a button chunk whose action is chosen by the number in variable 14000. An empty caption
// or face leaves its variable out instead of storing an empty string.
CDataChunk ButtonChunk(int function, const std::string& caption, const std::string& face)
{
    CDataChunk chunk = Named("FCNBT");
    chunk.SetInt(14000, function);
    if (!caption.empty()) chunk.SetString(116, caption);
    if (!face.empty()) chunk.SetString(26, face);
    return chunk;
}

TEST_F(ExportPageObjectsTest, ButtonReferenceItems)
{
    struct Case {
        int function;
        std::string caption;
        bool item;
        std::string title;
    };
    // Functions 258 and 512 open nothing and give no item, even with the caption "Exit". For the
    // others a caption becomes the title, as function 4 with "Intro" shows, and without one the
    // title is the action's name, "Play Audio" for the same function.
    const Case cases[] = {{258, "", false, ""},          {512, "Exit", false, ""},
                          {4, "Intro", true, "Intro"},   {4, "", true, "Play Audio"},
                          {3, "", true, "Play Audio"},   {8, "", true, "Display Bitmap"},
                          {21, "", true, "Open URL"},    {29, "", true, "Launch Simulation"},
                          {10, "", true, "Display Text"}, {12, "", true, "Open Document"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        CCmsExportButton button;
        ASSERT_EQ(button.ReadChunk(ButtonChunk(c.function, c.caption, "")), 0);
        EXPECT_TRUE(ParsesAsXml(Cv(button)));
        int sequence = 7;
        CExportStringOutput out;
        ASSERT_EQ(button.WritePlatformElement(out, "G", &sequence, 0), 0);
        // An item uses the current number and then advances it: it is written with 7 and leaves 8.
        // A button without an item must leave 7, or the page's numbering would have a gap.
        EXPECT_EQ(sequence, c.item ? 8 : 7);
        EXPECT_EQ(out.Text().empty(), !c.item);
        if (!c.item) continue;
        EXPECT_TRUE(ParsesAsXml(out.Text()));
        EXPECT_TRUE(Has(out.Text(), "\t\t\t<title>" + CdataText(c.title) + "</title>\r\n"));
        EXPECT_TRUE(Has(out.Text(), "<content_sequence><![CDATA[7]]>"));
        EXPECT_FALSE(Has(out.Text(), "thumbnail"));
    }
}

TEST_F(ExportPageObjectsTest, ButtonIdsVisibilityFaceAndColours)
{
    CDataChunk first = ButtonChunk(3, "", "face.bmp");
    first.SetInt(113, 0);
    // Hot key and flags are 16 bits wide, so only the low half of each stored integer is kept:
    // 0x12345 becomes 0x2345 and 0x10006 becomes 6.
    first.SetInt(121, 0x12345);
    first.SetInt(122, 0x10006);
    CCmsExportButton a, b;
    ASSERT_EQ(a.ReadChunk(first), 0);
    ASSERT_EQ(b.ReadChunk(ButtonChunk(8, "", "")), 0);
    EXPECT_FALSE(a.m_strFaceFileName.empty());
    EXPECT_EQ(a.m_nHotKey, 0x2345);
    EXPECT_EQ(a.m_nHotKeyFlags, 6);
    EXPECT_TRUE(Has(Cv(b), "<bkgColor>4294967295</bkgColor>"));
    int sequence = 3;
    CExportStringOutput out;
    ASSERT_EQ(a.WritePlatformElement(out, "G", &sequence, 0), 0);
    ASSERT_EQ(b.WritePlatformElement(out, "G", &sequence, 0), 0);
    // Both buttons share one counter, so two items take it from 3 to 5.
    EXPECT_EQ(sequence, 5);
    const std::string text = out.Text();
    EXPECT_TRUE(Has(text, "<display><![CDATA[0]]></display>"));
    EXPECT_TRUE(Has(text, "\t\t<thumbnail>" + CdataText(a.m_strFaceFileName) + "</thumbnail>\r\n"));
    const size_t firstId = text.find("<object_id>");
    const size_t secondId = text.find("<object_id>", firstId + 1);
    // The offset 20 skips "<object_id>" (11 characters) and "<![CDATA[" (9); the id itself is 32
    // characters long.
    const std::string idA = text.substr(firstId + 20, 32), idB = text.substr(secondId + 20, 32);
    EXPECT_NE(idA, idB);
    for (const std::string& id : {idA, idB}) {
        EXPECT_NE(id, a.m_strContentId);
        EXPECT_NE(id, b.m_strContentId);
    }
    // The hot key and its flags survive writing back; so does a font.
    CFontSpec font;
    font.lfFaceName = "Courier";
    const auto bytes = font.ToBytes();
    // The button stores its font as a block of bytes, unlike the score display, which stores it as
    // a text string.
    first.SetCharArray(118, 64, bytes.data());
    CCmsExportButton withFont;
    ASSERT_EQ(withFont.ReadChunk(first), 0);
    CDataChunk back = Named("FCNBT");
    ASSERT_EQ(withFont.WriteChunk(&back), 0);
    CCmsExportButton again;
    ASSERT_EQ(again.ReadChunk(back), 0);
    EXPECT_EQ(Cv(again), Cv(withFont));
    EXPECT_TRUE(Has(Cv(again), "Courier"));
}

TEST_F(ExportPageObjectsTest, WebWidgetAndWebMedia)
{
    CCmsExportWebWidget empty;
    ASSERT_EQ(empty.ReadChunk(Named("WEBWIDGET")), 0);
    const std::string item = Item(empty);
    // Elements without a value are still written, with empty CDATA, so the item keeps the same
    // shape for an empty widget.
    for (const char* element : {"head", "bodytag", "content_label", "content_comments"})
        EXPECT_TRUE(Has(item, ExportFormat("<%s><![CDATA[]]></%s>", element, element)));
    EXPECT_TRUE(Has(item, "\t\t<html><![CDATA[]]></html>\r\n"));
    EXPECT_TRUE(Has(item, "<content_id>" + CdataText(empty.m_strContentId)));

    CDataChunk chunk = Named("WEBWIDGET");
    // The single byte 0xE9 is 14 * 16 + 9 = 233, and it leaves as the character reference &#233;
    // inside the CDATA.
    chunk.SetString(207003, "Caf\xE9");
    chunk.SetInt(207009, 1);
    CCmsExportWebWidget named;
    ASSERT_EQ(named.ReadChunk(chunk), 0);
    EXPECT_TRUE(Has(Item(named), "<content_label><![CDATA[Caf&#233;]]></content_label>"));
    EXPECT_TRUE(Has(Item(named), "<display><![CDATA[1]]></display>"));   // disabled or not
    EXPECT_TRUE(Has(Cv(named), "\t</windowSize>\t<transparent>1</transparent>"));

    CCmsExportWebMedia media;
    ASSERT_EQ(media.ReadChunk(Named("WEBMEDIA")), 0);
    EXPECT_TRUE(Has(Cv(media), "\t</windowSize>\t<transparent>1</transparent>"));
    // Reading web media that names no files must add nothing to the shared media map.
    EXPECT_EQ(g_mapMediaFiles.GetCount(), 0u);
}

TEST_F(ExportPageObjectsTest, BrowserFlashAndVideo)
{
    CCmsExportBrowser browser, second;
    EXPECT_EQ(browser.m_strUrl.rfind("http://", 0), 0u);
    ASSERT_EQ(browser.ReadChunk(Named("EXPLORER")), 0);
    // Reading replaces the default address even when the chunk has none, so only a record that was
    // never read still shows it.
    EXPECT_EQ(browser.m_strUrl, "");
    EXPECT_TRUE(Has(Cv(browser), "<url><![CDATA[]]></url>"));
    const std::string one = Item(browser), two = Item(second);
    EXPECT_TRUE(Has(one, "\t\t\t<url><![CDATA[]]></url>\r\n"));
    const std::string idOne = ParsedText(one, "object_id"), idTwo = ParsedText(two, "object_id");
    // Within one item the object id and content id are the same fresh id; it differs between items
    // and from the record's own content id.
    EXPECT_EQ(ParsedText(one, "content_id"), idOne);
    EXPECT_NE(idOne, idTwo);
    EXPECT_NE(idOne, browser.m_strContentId);
    EXPECT_NE(idTwo, second.m_strContentId);

    CDataChunk flashChunk = Named("FLASH");
    flashChunk.SetString(300002, "movie.swf");
    // With 300001 set the record uses the alternative path, so no media id is made even though
    // movie.swf is in the container. Set to 0, the same chunk yields one.
    flashChunk.SetInt(300001, 1);
    CCmsExportFlash alternative;
    ASSERT_EQ(alternative.ReadChunk(flashChunk), 0);
    EXPECT_TRUE(Has(Cv(alternative), "<fileName><![CDATA[]]></fileName>"));
    EXPECT_TRUE(Has(Item(alternative), "<mediaid><![CDATA[]]></mediaid>"));
    flashChunk.SetInt(300001, 0);
    CCmsExportFlash flash;
    ASSERT_EQ(flash.ReadChunk(flashChunk), 0);
    EXPECT_FALSE(flash.m_strFileName.empty());
    EXPECT_TRUE(Has(Item(flash), "<content_type_id><![CDATA[21]]>"));

    struct Case {
        const char* name;
        const char* element;
        int contentType;
    };
    // "clip.MOV" checks that case is ignored, and "dir.mov\\file" that a dot in the folder part
    // does not count as an extension. Everything unrecognised, or without an extension, becomes
    // image_content.
    const Case cases[] = {{"clip.MOV", "quicktime", 25}, {"clip.rm", "realmedia", 22},
                          {"a.avi", "image_content", 17}, {"b.mpg", "image_content", 17},
                          {"noext", "image_content", 17}, {"dir.mov\\file", "image_content", 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDataChunk chunk = Named("VIDEO");
        chunk.SetString(25, c.name);
        CCmsExportVideo video;
        ASSERT_EQ(video.ReadChunk(chunk), 0);
        const std::string item = Item(video);
        // The added 2 covers the angle brackets, so "quicktime" with 9 letters compares the first
        // 11 characters.
        EXPECT_EQ(item.substr(0, std::string(c.element).size() + 2), "<" + std::string(c.element) + ">");
        EXPECT_TRUE(Has(item, ExportFormat("<content_type_id><![CDATA[%d]]>", c.contentType)));
    }
    CDataChunk external = Named("VIDEO");
    external.SetString(25, "clip.MOV");
    external.SetInt(11011, 1);
    CCmsExportVideo outside;
    ASSERT_EQ(outside.ReadChunk(external), 0);
    // An external video gets no media id, yet its element is still chosen by its name, so it stays
    // a quicktime item.
    EXPECT_TRUE(outside.m_strFileName.empty());
    EXPECT_TRUE(Has(Item(outside), "<quicktime>"));
    EXPECT_TRUE(Has(Item(outside), "<mediaid><![CDATA[]]></mediaid>"));
    CCmsExportVideo defaults;
    EXPECT_EQ(defaults.m_nLeft, 20);
    EXPECT_EQ(defaults.m_nWidth, 320);
    EXPECT_EQ(defaults.m_nHeight, 250);
}

}  // namespace
