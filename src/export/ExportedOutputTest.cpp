// Every exporter of coursetool over the sample course and over a course of the export fixtures'
// page, read back as their readers do: every page names only files the export wrote, every
// picture decodes, and every XML file is well formed.
#include <gtest/gtest.h>

#include <libxml/parser.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/CourseWriting.h"
#include "export/ExportFixturePage.h"
#include "export/ExportedPageCheck.h"
#include "objects/image/ImageTestSupport.h"
#include "platform/TestFolder.h"

#if defined(CORVANTA_COURSETOOL) && defined(CORVANTA_SAMPLE_COURSE)

namespace {

using corvanta::testing::TemporaryFolder;

std::vector<uint8_t> FixturePicture()
{
    const std::vector<uint8_t> bits(16, 90);
    return corvanta::testing::MakeBmpFile(corvanta::testing::MakePackedDib(40, 2, 2, 24, platform::BI_RGB, {}, bits),
                                          40);
}

// A course of one page holding every page object of the fixtures, with the files they name
// stored as the authoring copies them in: under their names without folders.
std::string WriteFixtureCourse(const TemporaryFolder& folder)
{
    PagePlan page;
    page.caption = "Fixtures " + kHostileText;
    for (const ExportFixtureEntry& entry : FixturePage())
        page.objects.push_back(entry.chunk);
    CoursePlan plan;
    plan.books.push_back(BookPlan{"MAIN.NAV", 3, "Main " + kHostileText, {page}});
    for (const char* name : {"map.bmp", "face.bmp"})
        plan.media.push_back({name, FixturePicture()});
    for (const char* name : {"intro.wav", "intro.swf", "tour.MOV"})
        plan.media.push_back({name, {'R', 'I', 'F', 'F'}});
    const std::string course = folder / "fixtures.aqc";
    return WriteCourseFile(course, plan) ? course : std::string();
}

std::string ShellWord(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Every XML file below the folder (the content package's manifest among them), parsed; the
// names of those that are not well formed go to findings.
std::set<std::string> ParseXmlFiles(const std::string& folder, std::vector<std::string>& findings)
{
    std::set<std::string> parsed;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (!entry.is_regular_file() || (ext != ".xml" && ext != ".xsd" && ext != ".mf"))
            continue;
        const std::string name = entry.path().lexically_relative(folder).string();
        parsed.insert(name);
        xmlDocPtr doc = xmlReadFile(entry.path().c_str(), nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!doc)
            findings.push_back(name + ": not well-formed XML");
        xmlFreeDoc(doc);
    }
    return parsed;
}

} // namespace

TEST(ExportedOutput, EveryExporterWritesPagesAndXmlTheirReadersRead)
{
    TemporaryFolder folder;
    const std::string fixtures = WriteFixtureCourse(folder);
    ASSERT_FALSE(fixtures.empty());
    // Each exporter's words (@C the course, @O its output) and whether the output is an archive.
    const struct {
        const char* label;
        const char* words;
        bool archive;
        std::vector<std::string> xml; // XML files it always writes
    } exporters[] = {
        {"html", "html @C @O", false, {"sco.xml"}},
        {"html --aicc", "html --aicc @C @O", false, {"sco.xml"}},
        {"scorm", "scorm @C @O.zip", true, {"imsmanifest.xml", "course.xml", "sco.xml"}},
        {"export", "export @C @O.zip", true, {"content.xml", "media.xml", "externalcontent.xml", "manifest.mf"}},
        {"cv", "cv @C @O/course.xml", false, {"course.xml"}},
    };
    int n = 0;
    for (const std::string& course : {std::string(CORVANTA_SAMPLE_COURSE), fixtures}) {
        for (const auto& exporter : exporters) {
            const std::string out = folder / ("out" + std::to_string(++n));
            std::filesystem::create_directories(out);
            // Each word is quoted whole, the course and the output put in its place.
            std::string command = ShellWord(CORVANTA_COURSETOOL);
            std::istringstream words(exporter.words);
            for (std::string word; words >> word;) {
                if (word == "@C")
                    word = course;
                else if (word.rfind("@O", 0) == 0)
                    word = out + word.substr(2);
                command += " " + ShellWord(word);
            }
            const std::string label = std::string(exporter.label) + " of " + course;
            // Neither course gives an exporter anything to report: a message is something left out.
            const std::string messages = out + ".err";
            ASSERT_EQ(std::system((command + " >/dev/null 2>" + ShellWord(messages)).c_str()), 0) << label;
            if (exporter.archive) {
                ASSERT_EQ(std::system(("unzip -q " + ShellWord(out + ".zip") + " -d " + ShellWord(out)).c_str()), 0)
                    << label;
            }
            std::vector<std::string> findings = corvanta::testing::CheckExportedPages(out);
            if (const std::string said = TemporaryFolder::Read(messages); !said.empty())
                findings.push_back("said " + said);
            const std::set<std::string> parsed = ParseXmlFiles(out, findings);
            for (const std::string& name : exporter.xml)
                if (!parsed.count(name))
                    findings.push_back(name + " is not written");
            for (const std::string& finding : findings)
                ADD_FAILURE() << label << ": " << finding;
        }
    }
}

#endif
