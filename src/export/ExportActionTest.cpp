/*
 * Checks that an action read from a chunk gets the right defaults, registers its file in the right
 * map, makes the right link and survives being written and read again. The fixture supplies what
 * reading and converting rely on through globals: a container file with a few small entries,
 * number counters set to 1 and a hidden editor. Each test builds a chunk by hand, reads it into a
 * fresh action and inspects the fields, the maps or the XML text.
 */
#include "export/ExportAction.h"
#include "export/ExportEditor.h"
#include "export/ExportTestSupport.h"

#include "storage/ContainerTestSupport.h"
#include "storage/DataChunk.h"
#include "storage/PmtFile.h"

#include <filesystem>

#include <unistd.h>

namespace {

using namespace corvanta::testing;

// Owns the container and the editor that the export's globals point to, so both must outlive every
// action a test converts or registers.
class ExportActionTest : public ExportFixture {
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        SetExportNumber(8, 1);
        SetExportNumber(12, 1);
        // The process id keeps test runs going on at the same time from sharing one file.
        m_path = (std::filesystem::temp_directory_path() /
                  ("corvanta-action-" + std::to_string(::getpid()) + ".aqc"))
                     .string();
        ASSERT_TRUE(MakeContainer(m_container, m_path));
        // The map test relies on the first three names being present and on missing.wav being
        // absent.
        for (const char* name : {"intro.wav", "DOC.PDF", "SIM.ZIP", "pop.ter"})
            ASSERT_TRUE(AddInternalFile(m_container, name, {1}));
        g_pExportCourseFile = &m_container;
        m_editor = CreateHiddenEditor();
        SetExportEditor(m_editor.get());
    }
    void TearDown() override
    {
        // Detaches the editor before m_editor is destroyed, so the global does not dangle. The
        // container is likewise closed before its file is removed.
        SetExportEditor(nullptr);
        m_container.Close();
        std::filesystem::remove(m_path);
        ExportFixture::TearDown();
    }
    static std::string Cv(CCmsExportAction& action)
    {
        CExportStringOutput out;
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(action.WriteCvFields(out, 1), 0);
        return out.Text();
    }
    CPmtFile m_container;
    std::string m_path;
    std::unique_ptr<CExportEditor> m_editor;
};

// Holds nothing but the function, so whatever a test does not set shows how absent values are
// treated.
CDataChunk ActionChunk(int function)
{
    CDataChunk chunk;
    chunk.SetName("ACTION");
    chunk.SetInt(14000, function);
    return chunk;
}

TEST_F(ExportActionTest, DefaultsFollowTheFunction)
{
    CCmsExportAction extended;
    extended.ReadChunk(ActionChunk(10));
    EXPECT_EQ(extended.m_nWindowWidth, 480);
    EXPECT_EQ(extended.m_nWindowHeight, 360);
    EXPECT_EQ(extended.m_nWindowTop, 0);
    EXPECT_EQ(extended.m_nWindowLeft, 0);
    EXPECT_EQ(extended.m_bCenterText, 1);
    CCmsExportAction popup;
    popup.ReadChunk(ActionChunk(2));
    EXPECT_EQ(popup.m_nWindowWidth, 250);
    EXPECT_EQ(popup.m_nWindowHeight, 150);
    // Functions 10 and 2 each register a container although neither chunk holds text.
    EXPECT_EQ(g_mapTextContainers.GetCount(), 2u);
    EXPECT_EQ(popup.m_strContainerId.substr(20, 4), "010C");
    EXPECT_NE(popup.m_strContainerId, extended.m_strContainerId);

    // Any non-zero stored flag must read as 1, hence the 7.
    for (const auto& [stored, read] : {std::pair{7, 1}, std::pair{0, 0}}) {
        CDataChunk chunk = ActionChunk(4);
        chunk.SetInt(14027, stored);
        CCmsExportAction action;
        action.ReadChunk(chunk);
        EXPECT_EQ(action.m_bCenterText, read);
    }
}

TEST_F(ExportActionTest, FilesGoToTheirMapsAndLinks)
{
    const struct {
        int function;
        const char* media;
        int external;
        const char* type;
        bool hasUrl;
        // The number of entries expected in each map after this one read.
        size_t media_, documents, simulations;
    } cases[] = {
        {4, "intro.wav", 0, "Media Key", true, 1, 0, 0},
        {4, "intro.wav", 1, "Media Key", false, 0, 0, 0},
        {12, "DOC.PDF", 0, "External Container", true, 0, 1, 0},
        {29, "SIM.ZIP", 0, "External Container", true, 0, 0, 1},
        {6, "intro.wav", 0, "URL", false, 1, 0, 0},
        {4, "missing.wav", 0, "Media Key", false, 0, 0, 0},
        {77, "", 0, "URL", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The maps are global, so without the reset the counts would add up from row to row.
        ResetExportFileMaps();
        CDataChunk chunk = ActionChunk(c.function);
        chunk.SetString(25, c.media);
        chunk.SetInt(14024, c.external);
        CCmsExportAction action;
        action.ReadChunk(chunk);
        EXPECT_EQ(g_mapMediaFiles.GetCount(), c.media_) << c.function;
        EXPECT_EQ(g_mapDocumentFiles.GetCount(), c.documents) << c.function;
        EXPECT_EQ(g_mapSimulationFiles.GetCount(), c.simulations) << c.function;
        const auto link = action.MakeLink();
        EXPECT_EQ(link.type, c.type);
        // A file that is external or not in the container keeps its link type but has no url.
        EXPECT_EQ(!link.url.empty(), c.hasUrl) << c.function << c.media;
        EXPECT_EQ(link.service, "http");
    }
}

// The literals are C++ escaped: the fourth row holds three backslashes, of which two are dropped.
// The row without a colon is no mailto link and stays an http url.
TEST_F(ExportActionTest, MailtoRule)
{
    const struct {
        std::string text, url, service;
    } cases[] = {
        {"  MailTo:helpdesk", "helpdesk", "mailto"},
        {"mailto:\\\\helpdesk", "helpdesk", "mailto"},
        {"mailto:\\helpdesk", "helpdesk", "mailto"},
        {"mailto:\\\\\\x", "\\x", "mailto"},
        {"help/index.htm", "help/index.htm", "http"},
        {" a&b<c", " a&b<c", "http"},
        {"mailto", "mailto", "http"},
        {"", "", "http"},
    };
    for (const auto& c : cases) {
        CDataChunk chunk = ActionChunk(21);
        chunk.SetString(14012, c.text);
        CCmsExportAction action;
        action.ReadChunk(chunk);
        CExportStringOutput out;
        ASSERT_EQ(action.WriteLink(out, 2), 0);
        // Parsing undoes the XML escaping, so a url with & and < must come back exactly as stored.
        EXPECT_EQ(ParsedText(out.Text(), "url"), c.url) << c.text;
        EXPECT_EQ(ParsedText(out.Text(), "service"), c.service) << c.text;
        EXPECT_EQ(out.Text().substr(0, 8), "\t\t<type>");
    }
}

// The first read creates a guid, which WriteChunk stores; the second read finds it and makes no
// new one. Otherwise the two cv texts would differ in their guid line.
TEST_F(ExportActionTest, WrittenBackAndReadAgainGivesTheSameCv)
{
    CDataChunk chunk = ActionChunk(21);
    chunk.SetString(14023, "w]]>&<");
    chunk.SetString(14012, "mailto:a@b");
    chunk.SetString(14008, "Page \xE9");
    chunk.SetString(14010, "q<1>");
    chunk.SetString(14011, "a&1");
    chunk.SetString(14020, "if (a < b && c]]>) x();\x01");
    chunk.SetInt(14004, 3);
    // Sets just one of the four guid parts, so the untouched ones must also survive the round
    // trip.
    chunk.SetInt(14005, 11);
    const std::string text = "A\r\nB\r\n";
    chunk.SetCharArray(1401, static_cast<uint32_t>(text.size()), text.data());
    CCmsExportAction first;
    first.ReadChunk(chunk);
    CDataChunk back;
    back.SetName("ACTION");
    EXPECT_EQ(first.WriteChunk(nullptr), kExportNoChunk);
    ASSERT_EQ(first.WriteChunk(&back), 0);
    CCmsExportAction second;
    second.ReadChunk(back);
    const std::string cv = Cv(first);
    EXPECT_EQ(Cv(second), cv);
    EXPECT_EQ(first.m_guid.Format(), second.m_guid.Format());
    EXPECT_NE(cv.find("\t<windowSize>\r\n\t\t<top>0</top>\r\n"), std::string::npos);
    ASSERT_TRUE(ParsesAsXml(cv)) << cv;
    // Text containing ]]> is still escaped once after parsing, whereas the question id below,
    // which lacks it, comes back plain.
    EXPECT_EQ(ParsedText(cv, "widgetShortcut"), XmlEscapeText("w]]>&<"));
    EXPECT_EQ(ParsedText(cv, "script"), XmlEscapeText("if (a < b && c]]>) x();\x01"));
    EXPECT_EQ(ParsedText(cv, "jumpPageName"), "Page &#233;");
    EXPECT_EQ(ParsedText(cv, "linkQuestionID"), "q<1>");
    EXPECT_NE(ParsedText(cv, "html").find("B"), std::string::npos);

    // Needs no ReadChunk: the conversion works from m_textData alone.
    CCmsExportAction plain;
    plain.m_textData.assign(text.begin(), text.end());
    ASSERT_EQ(plain.TextToParagraphs(), 0);
    EXPECT_EQ(plain.m_strHtml, "<p>A</p><p>B</p>");
    CCmsExportAction empty;
    EXPECT_EQ(empty.TextToParagraphs(), 0);
    EXPECT_EQ(empty.m_strHtml, "");
}

TEST_F(ExportActionTest, ZeroGuidGetsAFreshOneAndMissingTextWritesEmptyBlock)
{
    CCmsExportAction action;
    action.ReadChunk(ActionChunk(4));
    EXPECT_NE(action.m_guid.Format(), CGuid().Format());
    CDataChunk back;
    action.WriteChunk(&back);
    // Starts at 99 so that a 0 afterwards proves the call set it.
    DWORD length = 99;
    const BYTE* data = nullptr;
    EXPECT_TRUE(back.GetCharArray(1401, length, data));
    EXPECT_EQ(length, 0u);
}

TEST_F(ExportActionTest, AFailedWriteStopsTheCvLines)
{
    CCmsExportAction action;
    action.ReadChunk(ActionChunk(4));
    CExportStringOutput out;
    // The limit falls within the first few lines, so the failure must be carried through all the
    // later ones and still be returned.
    out.FailAfter(40);
    EXPECT_EQ(action.WriteCvFields(out, 1), kExportWriteFailed);
    EXPECT_LE(out.Text().size(), 40u);
}

}  // namespace
