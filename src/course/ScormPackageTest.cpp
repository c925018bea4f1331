/*
 * Runs the SCORM export against the real templates in a temporary folder and inspects the three
 * files it writes. The checks cover the manifest's file list and its order, the self-referring
 * size in the course description, the escaping of titles and file names, and the stop at the first
 * file that fails. Some checks search the raw text, where exact bytes matter, and others parse the
 * XML with libxml, which shows that the result is well-formed.
 */
#include "course/ScormPackage.h"

#include "platform/TestFolder.h"
#include "storage/ContainerTestSupport.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using namespace corvanta::testing;

std::string Text(const std::string& path)
{
    const auto bytes = ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// Each entry runs from its tab up to, but not including, the line feed, so the carriage return
// stays and the expected strings end in \r. Searching on from at + 1 steps past the entry just
// found.
std::vector<std::string> FileLines(const std::string& manifest)
{
    std::vector<std::string> lines;
    for (size_t at = manifest.find("\t<file href=\""); at != std::string::npos;
         at = manifest.find("\t<file href=\"", at + 1))
        lines.push_back(manifest.substr(at, manifest.find('\n', at) - at));
    return lines;
}

// The simulation list is a global that outlives a test, so it is cleared after each one; otherwise
// its entries would show up in the next test's manifest. The messages given to report are
// collected for the tests to compare.
struct ScormPackageTest : ::testing::Test {
    void TearDown() override { g_simulationFiles.clear(); }
    TemporaryFolder output;
    std::vector<std::string> messages;
    std::function<void(const std::string&)> report = [this](const std::string& m) { messages.push_back(m); };
};

TEST_F(ScormPackageTest, ManifestListsTheWrittenFilesThenTheSimulationFiles)
{
    std::vector<std::string> files{output / "index.htm", output / "pics/a.png"};
    g_simulationFiles = {output / "sims/a.htm"};
    ASSERT_TRUE(ExportScormPackage("Safety", output.Path(), "index.htm", files, CORVANTA_HTML_RESOURCES, report));
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(files.size(), 5u);
    // The export appends its own three paths after the two given, so the manifest's path lands at
    // index 2 and the manifest lists itself.
    EXPECT_EQ(files[2], output / "imsmanifest.xml");
    const std::string manifest = Text(output / "imsmanifest.xml");
    EXPECT_EQ(FileLines(manifest),
              (std::vector<std::string>{"\t<file href=\"index.htm\" />\r", "\t<file href=\"pics/a.png\" />\r",
                                        "\t<file href=\"imsmanifest.xml\" />\r",
                                        "\t<file href=\"course.xml\" />\r", "\t<file href=\"scolaunch.htm\" />\r",
                                        "\t<file href=\"sims/a.htm\" />\r"}));
    EXPECT_NE(manifest.find("<title>Safety</title>\r\n"), std::string::npos);
    EXPECT_NE(Text(output / "scolaunch.htm").find("src=\"index.htm\""), std::string::npos);
    // Every line of the three files ends in CR LF.
    for (const char* name : {"imsmanifest.xml", "course.xml", "scolaunch.htm"}) {
        const std::string text = Text(output / name);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r')) << name;
    }
}

// The number's own digits count towards the size it states, so the titles of different lengths
// shift the total. With one placeholder and 998 other bytes, three digits would give 1001, which
// has four; four digits give 1002, which agrees.
TEST_F(ScormPackageTest, FileSizeIsTheSizeOfTheWrittenCourseDescription)
{
    for (const std::string title : {"Short", "Thirteen char", "A title of exactly forty characters long"}) {
        std::vector<std::string> files;
        ASSERT_TRUE(ExportScormPackage(title, output.Path(), "index.htm", files, CORVANTA_HTML_RESOURCES, report));
        const std::string course = Text(output / "course.xml");
        const size_t at = course.find("<size>");
        ASSERT_NE(at, std::string::npos);
        // The number starts 6 characters after at, the length of "<size>", and ends before the
        // next tag.
        EXPECT_EQ(course.substr(at + 6, course.find('<', at + 6) - at - 6), std::to_string(course.size())) << title;
        EXPECT_NE(course.find(">" + title + "<"), std::string::npos);
    }
}

TEST_F(ScormPackageTest, CourseTextIsEscapedWhereItLands)
{
    std::vector<std::string> files{output / "a&b.htm"};
    // The title carries a placeholder of the course template. It must come out as plain text,
    // since replaced text is not searched again, and it must not be counted when the size is
    // worked out.
    ASSERT_TRUE(ExportScormPackage("Tom & \"Jerry\" <b> [FILESIZE]", output.Path(), "x\" onload=\"alert(1)", files,
                                   CORVANTA_HTML_RESOURCES, report));
    const std::string manifest = Text(output / "imsmanifest.xml");
    EXPECT_NE(manifest.find("<title>Tom &amp; &quot;Jerry&quot; &lt;b&gt; [FILESIZE]</title>"), std::string::npos);
    EXPECT_NE(manifest.find("<file href=\"a&amp;b.htm\" />"), std::string::npos);
    EXPECT_NE(Text(output / "course.xml").find("[FILESIZE]</langstring>"), std::string::npos);
    EXPECT_NE(Text(output / "scolaunch.htm").find("src=\"x&quot; onload=&quot;alert(1)\""), std::string::npos);
    // The course title in the Windows code page reaches the XML as UTF-8.
    ASSERT_TRUE(ExportScormPackage("Caf\xE9", output.Path(), "index.htm", files, CORVANTA_HTML_RESOURCES, report));
    EXPECT_NE(Text(output / "imsmanifest.xml").find("<title>Caf\xC3\xA9</title>"), std::string::npos);
}

// The text of the first element of that name, or "(not well-formed)" when the file does not
// parse.
std::string ElementText(const std::string& path, const char* element)
{
    const std::string text = Text(path);
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "package.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) return "(not well-formed)";
    std::string found = "(none)";
    // The list works as a stack of sibling chains. Each pass tests a whole chain and pushes the
    // children of its elements, so siblings are tested before anything nested in them. A null
    // chain, from an element without children, ends its pass at once.
    std::vector<xmlNodePtr> pending{xmlDocGetRootElement(doc)};
    while (!pending.empty() && found == "(none)") {
        xmlNodePtr node = pending.back();
        pending.pop_back();
        for (; node; node = node->next) {
            if (node->type != XML_ELEMENT_NODE) continue;
            if (xmlStrEqual(node->name, BAD_CAST element)) {
                // libxml allocates this text and the caller must free it, so it is copied into
                // found first.
                xmlChar* content = xmlNodeGetContent(node);
                found = reinterpret_cast<const char*>(content);
                xmlFree(content);
                break;
            }
            pending.push_back(node->children);
        }
    }
    xmlFreeDoc(doc);
    return found;
}

TEST_F(ScormPackageTest, PackageXmlIsWellFormedWhateverTheNames)
{
    // XML 1.0 cannot hold control characters such as 0x01 even in escaped form, so the title shows
    // a question mark for them, while a tab is allowed. The title is converted from the code page
    // to UTF-8, but a file name keeps its bytes: the single byte 0xE9 becomes %E9 and the pair
    // 0xC3 0xA9 becomes %C3%A9.
    const struct {
        std::string title;     // Windows-1252, as the course texts
        std::string file;      // the bytes of a written file's name
        std::string shown;     // the title as the XML gives it, UTF-8
        std::string href;      // the file's address in the manifest
    } cases[] = {
        {"Safe\x01ty\x1b", "Safe\x01ty\x1b.htm", "Safe?ty?", "Safe%01ty%1B.htm"},
        {"Tab\there", "a b#c?d%e.htm", "Tab\there", "a%20b%23c%3Fd%25e.htm"},
        {"Caf\xE9", "caf\xE9.gif", "Caf\xC3\xA9", "caf%E9.gif"},
        {"Caf\xE9", "caf\xC3\xA9.gif", "Caf\xC3\xA9", "caf%C3%A9.gif"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> files{output / c.file};
        ASSERT_TRUE(ExportScormPackage(c.title, output.Path(), "index.htm", files, CORVANTA_HTML_RESOURCES, report));
        EXPECT_EQ(ElementText(output / "imsmanifest.xml", "title"), c.shown) << c.file;
        EXPECT_EQ(ElementText(output / "course.xml", "langstring"), c.shown) << c.file;
        EXPECT_NE(Text(output / "imsmanifest.xml").find("<file href=\"" + c.href + "\" />"), std::string::npos)
            << c.file;
    }
}

TEST_F(ScormPackageTest, MissingTemplateStopsAfterWhatWasWritten)
{
    TemporaryFolder resources;
    // Only the manifest's template is supplied. The manifest is finished before the course
    // template is opened, so it exists when the export stops there.
    std::filesystem::copy_file(std::string(CORVANTA_HTML_RESOURCES) + "/imsmanifest.xml", resources / "imsmanifest.xml");
    std::vector<std::string> files;
    EXPECT_FALSE(ExportScormPackage("Safety", output.Path(), "index.htm", files, resources.Path(), report));
    EXPECT_TRUE(std::filesystem::exists(output / "imsmanifest.xml"));
    EXPECT_FALSE(std::filesystem::exists(output / "course.xml"));
    EXPECT_EQ(messages, std::vector<std::string>{"Error generating SCORM files: Unable to open file '" +
                                                 (resources / "course.xml") + "'"});
    // An output folder that cannot be written is reported, not passed over.
    messages.clear();
    // The templates are readable this time, but the folder "missing" does not exist, so opening
    // the manifest for writing fails. One message shows that the export stops there and does not
    // try the other two files.
    EXPECT_FALSE(ExportScormPackage("Safety", output / "missing", "index.htm", files, CORVANTA_HTML_RESOURCES, report));
    EXPECT_EQ(messages.size(), 1u);
}

}  // namespace
