// Every exporter of coursetool over the sample course and over a course of the export fixtures'
// page, read back as their readers do: every page names only files the export wrote, every
// picture decodes, every XML file is well formed, and the content package's lists and files
// agree both ways; the hostile course's texts read back from the documents that carry them.
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <unzip.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/CourseWriting.h"
#include "export/ExportFixtureCourses.h"
#include "export/ExportedPageCheck.h"
#include "platform/TestFolder.h"
#include "platform/TextEncoding.h"
#include "storage/ContainerTestSupport.h"
#include "storage/FontSpec.h"

#if defined(CORVANTA_COURSETOOL) && defined(CORVANTA_SAMPLE_COURSE)

namespace {

using corvanta::testing::TemporaryFolder;

// A course of the fixtures written into the folder; "" when it could not be.
std::string WriteFixtureCourse(const TemporaryFolder& folder, const std::string& name, const CoursePlan& plan)
{
    const std::string course = folder / name;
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

bool IsUtf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// Unpacks the archive into the folder under each entry's name exactly as stored, as an archive
// tool that honours the names' UTF-8 flag does; a name that is not UTF-8, or that is UTF-8
// without the flag saying so, is a finding.
void UnpackAsStored(const std::string& archive, const std::string& folder, std::vector<std::string>& findings)
{
    unzFile zip = unzOpen64(archive.c_str());
    ASSERT_NE(zip, nullptr) << archive;
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        char name[1024] = {};
        unz_file_info64 info{};
        ASSERT_EQ(unzGetCurrentFileInfo64(zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0), UNZ_OK);
        const std::string entry = name;
        const bool plain = std::all_of(entry.begin(), entry.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (!IsUtf8(entry))
            findings.push_back(entry + ": the entry's name is not UTF-8");
        else if (!plain && !(info.flag & 0x800))
            findings.push_back(entry + ": the entry's UTF-8 name is not flagged as UTF-8");
        std::vector<char> bytes(static_cast<size_t>(info.uncompressed_size));
        ASSERT_EQ(unzOpenCurrentFile(zip), UNZ_OK);
        ASSERT_EQ(unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size())), static_cast<int>(bytes.size()));
        unzCloseCurrentFile(zip);
        const std::filesystem::path path = std::filesystem::path(folder) / entry;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    unzClose(zip);
}

// The text of a page a frame of a UTF-8 page shows, as the browser reads it: in the charset the
// page declares in its first 1,024 bytes, else in its frame's UTF-8. "" when its bytes are no
// text in that charset.
std::string FramedPageText(const std::string& bytes)
{
    std::string head = bytes.substr(0, 1024);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    const size_t charset = head.find("charset=");
    std::string declared = charset == std::string::npos ? std::string() : head.substr(charset + 8, 12);
    declared.erase(0, declared.find_first_not_of("\"' "));
    if (declared.rfind("windows-1252", 0) == 0 || declared.rfind("iso-8859-1", 0) == 0)
        return platform::Cp1252ToUtf8(bytes);
    return IsUtf8(bytes) ? bytes : std::string();
}

// The text of each element named name below node, in document order.
void ElementTexts(xmlNode* node, const char* name, std::vector<std::string>& texts)
{
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0) {
            xmlChar* text = xmlNodeGetContent(node);
            texts.push_back(text ? reinterpret_cast<const char*>(text) : "");
            xmlFree(text);
        }
        ElementTexts(node->children, name, texts);
    }
}

// The texts of the elements named name, record by record: each element named record.
std::vector<std::map<std::string, std::string>> Records(xmlDocPtr doc, const char* record,
                                                        const std::vector<const char*>& names)
{
    std::vector<std::map<std::string, std::string>> records;
    std::vector<xmlNode*> pending = {xmlDocGetRootElement(doc)};
    while (!pending.empty()) {
        xmlNode* node = pending.back();
        pending.pop_back();
        for (; node; node = node->next) {
            if (node->type != XML_ELEMENT_NODE)
                continue;
            if (xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(record)) == 0) {
                std::map<std::string, std::string> fields;
                for (const char* name : names) {
                    std::vector<std::string> texts;
                    ElementTexts(node->children, name, texts);
                    if (!texts.empty())
                        fields[name] = texts.front();
                }
                records.push_back(fields);
            } else {
                pending.push_back(node->children);
            }
        }
    }
    return records;
}

// A content package unpacked into folder: every file its manifest, media.xml and
// externalcontent.xml list is in the archive, every file of the archive is listed, and every
// media content.xml names is one media.xml describes. One line per disagreement.
std::vector<std::string> CheckContentPackage(const std::string& folder)
{
    std::vector<std::string> findings;
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.insert(entry.path().lexically_relative(folder).string());
    const auto read = [&](const char* name) {
        xmlDocPtr doc = xmlReadFile((std::filesystem::path(folder) / name).c_str(), nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!doc)
            findings.push_back(std::string(name) + " is not read");
        return doc;
    };
    const auto compare = [&](const std::string& list, const std::set<std::string>& listed,
                             const std::function<bool(const std::string&)>& kind) {
        for (const std::string& name : listed)
            if (!files.count(name))
                findings.push_back(list + " lists " + name + ", which the package lacks");
        for (const std::string& name : files)
            if (kind(name) && !listed.count(name))
                findings.push_back("the package holds " + name + ", which " + list + " does not list");
    };
    std::set<std::string> mediaIds;
    if (xmlDocPtr manifest = read("manifest.mf")) {
        std::vector<std::string> names;
        ElementTexts(xmlDocGetRootElement(manifest), "name", names);
        compare("manifest.mf", {names.begin(), names.end()}, [](const std::string& name) { return name != "manifest.mf"; });
        xmlFreeDoc(manifest);
    }
    if (xmlDocPtr media = read("media.xml")) {
        std::set<std::string> listed;
        for (auto& item : Records(media, "media_data_item", {"media_type_id", "media_id", "media_filename"})) {
            listed.insert("{" + item["media_type_id"] + "}{" + item["media_id"] + "}" + item["media_filename"]);
            mediaIds.insert(item["media_id"]);
        }
        compare("media.xml", listed, [](const std::string& name) { return name.rfind("{", 0) == 0; });
        xmlFreeDoc(media);
    }
    if (xmlDocPtr external = read("externalcontent.xml")) {
        std::set<std::string> listed;
        for (auto& element : Records(external, "container_element", {"container_id", "element_number"}))
            listed.insert("ce{" + element["container_id"] + "}{" + element["element_number"] + "}.bin");
        compare("externalcontent.xml", listed, [](const std::string& name) { return name.rfind("ce{", 0) == 0; });
        xmlFreeDoc(external);
    }
    if (xmlDocPtr content = read("content.xml")) {
        for (const char* reference : {"image", "url", "mediaid"}) {
            std::vector<std::string> ids;
            ElementTexts(xmlDocGetRootElement(content), reference, ids);
            for (const std::string& id : ids)
                if (id.size() == 32 && id.find_first_not_of("0123456789ABCDEF") == std::string::npos &&
                    id.compare(20, 4, "0108") == 0 && !mediaIds.count(id))
                    findings.push_back("content.xml names the media " + id + ", which media.xml does not describe");
        }
        xmlFreeDoc(content);
    }
    return findings;
}

} // namespace

// Pages and their package name the same files, byte for byte and letter case for letter case
// (the file names course of the fixtures). Both the folder of pages and the SCORM archive, unpacked as stored, must
// hold every file their pages name, the web page must read as its letters, and the archive's
// names must be UTF-8 flagged as such.
TEST(ExportedOutput, PagesAndPackagesNameTheSameFiles)
{
    TemporaryFolder folder;
    const std::string course = WriteFixtureCourse(folder, "names.aqc", export_fixture::FileNamesCourse());
    ASSERT_FALSE(course.empty());

    const std::string tool = ShellWord(CORVANTA_COURSETOOL);
    ASSERT_EQ(std::system((tool + " html " + ShellWord(course) + " " + ShellWord(folder / "html") + " >/dev/null").c_str()), 0);
    ASSERT_EQ(std::system((tool + " scorm " + ShellWord(course) + " " + ShellWord(folder / "sco.zip") + " >/dev/null").c_str()), 0);
    std::vector<std::string> findings;
    UnpackAsStored(folder / "sco.zip", folder / "scorm", findings);
    for (const char* output : {"html", "scorm"}) {
        SCOPED_TRACE(output);
        const std::filesystem::path out = folder / output;
        for (const std::string& finding : corvanta::testing::CheckExportedPages(out))
            ADD_FAILURE() << finding;
        for (const char* name : {"caf\xC3\xA9.png", "w\xC3\xA9" "b #2.HTM"})
            EXPECT_TRUE(std::filesystem::is_regular_file(out / name)) << name;
        EXPECT_EQ(corvanta::testing::ReadWholeFile(out / "UPPER.PNG"), export_fixture::GreyPng(20));
        EXPECT_EQ(corvanta::testing::ReadWholeFile(out / "upper.png"), export_fixture::GreyPng(30));
        EXPECT_EQ(corvanta::testing::ReadWholeFile(out / "sub/inner/bg.png"), export_fixture::GreyPng(50));
        EXPECT_EQ(corvanta::testing::ReadWholeFile(out / "intro.swf"), export_fixture::kNamesMovie);
        const std::string text = FramedPageText(TemporaryFolder::Read(out / "caf\xC3\xA9.html"));
        EXPECT_NE(text.find("<p>caf\xC3\xA9 cr\xC3\xA8me</p>"), std::string::npos) << text;
        std::string shown;
        for (const auto& entry : std::filesystem::directory_iterator(out))
            if (entry.is_regular_file() && entry.path().extension() == ".htm")
                shown += TemporaryFolder::Read(entry.path().string());
        EXPECT_NE(shown.find("SRC='w%C3%A9b%20%232.HTM'"), std::string::npos);
    }
    for (const std::string& finding : findings)
        ADD_FAILURE() << finding;
}

TEST(ExportedOutput, EveryExporterWritesPagesAndXmlTheirReadersRead)
{
    TemporaryFolder folder;
    const std::string fixtures = WriteFixtureCourse(folder, "fixtures.aqc", export_fixture::FixtureObjectsCourse());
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
            std::vector<std::string> findings;
            if (exporter.archive)
                UnpackAsStored(out + ".zip", out, findings);
            for (const std::string& finding : corvanta::testing::CheckExportedPages(out))
                findings.push_back(finding);
            if (const std::string said = TemporaryFolder::Read(messages); !said.empty())
                findings.push_back("said " + said);
            const std::set<std::string> parsed = ParseXmlFiles(out, findings);
            if (exporter.words == std::string("export @C @O.zip"))
                for (const std::string& finding : CheckContentPackage(out))
                    findings.push_back(finding);
            for (const std::string& name : exporter.xml)
                if (!parsed.count(name))
                    findings.push_back(name + " is not written");
            for (const std::string& finding : findings)
                ADD_FAILURE() << label << ": " << finding;
        }
    }
}

// The hostile course's content package holds what its lists name and names only what it holds,
// and its cv document carries each font face as the course stores it (the score displays' faces
// reach no page: nothing writes a score display into an exported page).
TEST(ExportedOutput, TheHostileCourseReadsBackFromThePackageAndTheCvDocument)
{
    TemporaryFolder folder;
    const std::string course = WriteFixtureCourse(folder, "hostile.aqc", export_fixture::HostileCourse());
    ASSERT_FALSE(course.empty());
    const std::string tool = ShellWord(CORVANTA_COURSETOOL);
    ASSERT_EQ(std::system((tool + " export " + ShellWord(course) + " " + ShellWord(folder / "package.zip") + " >/dev/null")
                              .c_str()),
              0);
    std::vector<std::string> findings;
    UnpackAsStored(folder / "package.zip", folder / "package", findings);
    for (const std::string& finding : CheckContentPackage(folder / "package"))
        findings.push_back(finding);
    for (const std::string& finding : findings)
        ADD_FAILURE() << finding;

    ASSERT_EQ(std::system((tool + " cv " + ShellWord(course) + " " + ShellWord(folder / "cv.xml") + " >/dev/null").c_str()),
              0);
    xmlDocPtr cv = xmlReadFile((folder / "cv.xml").c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    ASSERT_NE(cv, nullptr);
    std::vector<xmlNode*> pageNodes;
    std::vector<xmlNode*> pending = {xmlDocGetRootElement(cv)};
    while (!pending.empty()) {
        xmlNode* node = pending.back();
        pending.pop_back();
        for (; node; node = node->next) {
            if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>("cvPage")) == 0)
                pageNodes.push_back(node);
            else if (node->type == XML_ELEMENT_NODE)
                pending.push_back(node->children);
        }
    }
    ASSERT_EQ(pageNodes.size(), export_fixture::HardValues().size());
    std::sort(pageNodes.begin(), pageNodes.end(), [](xmlNode* a, xmlNode* b) { return xmlGetLineNo(a) < xmlGetLineNo(b); });
    for (size_t n = 0; n < pageNodes.size(); ++n) {
        std::vector<std::string> fonts;
        ElementTexts(pageNodes[n]->children, "font", fonts);
        // The score display and the four questions each carry the page's face.
        EXPECT_EQ(fonts.size(), 5u) << n;
        for (const std::string& text : fonts) {
            // The document's texts carry each byte above 0x7F as the characters "&#N;", which its
            // readers turn back into the byte.
            std::string bytes;
            for (size_t i = 0; i < text.size(); ++i) {
                const size_t end = text.find(';', i);
                if (text.compare(i, 2, "&#") == 0 && end != std::string::npos && end > i + 2 && end - i <= 6 &&
                    text.find_first_not_of("0123456789", i + 2) == end) {
                    bytes += static_cast<char>(std::stoi(text.substr(i + 2, end - i - 2)));
                    i = end;
                } else {
                    bytes += text[i];
                }
            }
            CFontSpec font;
            font.FromString(bytes);
            EXPECT_EQ(font.lfFaceName, export_fixture::HostilePageOf(n).face) << n;
        }
    }
    xmlFreeDoc(cv);
}

#endif

// The courses of the export fixtures, for the check of exports into folders that hold other files.
TEST(ExportedOutput, WritesTheFixtureCourses)
{
    const char* folder = std::getenv("CORVANTA_WRITE_FIXTURE_COURSES");
    if (!folder)
        GTEST_SKIP() << "CORVANTA_WRITE_FIXTURE_COURSES not set";
    std::filesystem::create_directories(folder);
    const std::string base = std::string(folder) + "/";
    EXPECT_TRUE(WriteCourseFile(base + "fixtures.aqc", export_fixture::FixtureObjectsCourse()));
    EXPECT_TRUE(WriteCourseFile(base + "names.aqc", export_fixture::FileNamesCourse()));
    EXPECT_TRUE(WriteCourseFile(base + "hostile.aqc", export_fixture::HostileCourse()));
}
