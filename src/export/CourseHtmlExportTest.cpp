#include "export/CourseHtmlExport.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/CourseWriting.h"
#include "course/PageTestSupport.h"
#include "platform/TestFolder.h"
#include "storage/ContainerTestSupport.h"

namespace {

using corvanta::testing::TemporaryFolder;

// The exported pages (files with a page body), each with its text.
std::vector<std::string> ExportedPages(const std::string& folder)
{
    std::vector<std::string> pages;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".htm")
            continue;
        const std::string text = TemporaryFolder::Read(entry.path().string());
        if (text.find("<body bgcolor=") != std::string::npos)
            pages.push_back(text);
    }
    return pages;
}

} // namespace

// Each page is written over its own master page, not over the master page of whichever page
// of its book happens to be current.
TEST(CourseHtmlExport, EachPageCarriesItsOwnMasterPage)
{
    corvanta::testing::TestKinds kinds({"IMAGE"});
    TemporaryFolder folder;
    CoursePlan plan;
    BookPlan book{"MAIN.NAV", 3, "Main", {}};
    auto page = [](const char* caption, const char* picture, int master) {
        PagePlan p;
        p.caption = caption;
        p.objects.push_back(corvanta::testing::MakeChunk("IMAGE", {{0, 10}, {1, 10}, {2, 40}, {3, 30}}, picture));
        p.masterPage = master;
        return p;
    };
    book.pages = {page("Cover", "cover.gif", -1), page("Lesson", "lesson.gif", 2), page("Frame", "logo.gif", -1)};
    plan.books.push_back(book);
    for (const char* name : {"cover.gif", "lesson.gif", "logo.gif"})
        plan.media.push_back({name, {'G', 'I', 'F', '8', '9', 'a'}});
    const std::string course = folder / "course.aqc";
    ASSERT_TRUE(WriteCourseFile(course, plan));

    CourseHtmlOptions options;
    options.copySupportFiles = false;
    const CourseHtmlResult result = ExportCourseHtml(course, folder / "out", options);
    ASSERT_EQ(result.status, 0);

    int checked = 0;
    for (const std::string& text : ExportedPages(folder / "out")) {
        if (text.find("lesson.gif") != std::string::npos) {
            EXPECT_NE(text.find("logo.gif"), std::string::npos) << "the lesson lost its master page";
            ++checked;
        } else if (text.find("cover.gif") != std::string::npos) {
            EXPECT_EQ(text.find("logo.gif"), std::string::npos) << "the cover took another page's master page";
            ++checked;
        }
    }
    EXPECT_EQ(checked, 2);
}

// A course file cut short inside a picture: the export leaves the picture out, as it leaves out
// one it cannot read, instead of copying the cut picture filled up with zeros.
TEST(CourseHtmlExport, PictureCutShortIsNotCopiedAsWhole)
{
    corvanta::testing::TestKinds kinds({"IMAGE"});
    TemporaryFolder folder;
    CoursePlan plan;
    BookPlan book{"MAIN.NAV", 1, "Main", {}};
    PagePlan page;
    page.caption = "Photo";
    page.objects.push_back(corvanta::testing::MakeChunk("IMAGE", {{0, 10}, {1, 10}, {2, 40}, {3, 30}}, "photo.gif"));
    book.pages = {page};
    plan.books.push_back(book);
    // The picture is the course's last file (the books are found without a list); the file
    // before it keeps the cut course longer than the picture.
    plan.withBookList = false;
    plan.media.push_back({"pad.bin", std::vector<uint8_t>(30000, 'p')});
    std::vector<uint8_t> picture(20000, 'g');
    std::copy_n("GIF89a", 6, picture.begin());
    plan.media.push_back({"photo.gif", picture});
    const std::string course = folder / "course.aqc";
    ASSERT_TRUE(WriteCourseFile(course, plan));

    CourseHtmlOptions options;
    options.copySupportFiles = false;
    ASSERT_EQ(ExportCourseHtml(course, folder / "whole", options).status, 0);
    ASSERT_EQ(TemporaryFolder::Read(folder / "whole/photo.gif").size(), picture.size());

    auto bytes = corvanta::testing::ReadWholeFile(course);
    bytes.resize(bytes.size() - 12000);
    corvanta::testing::WriteWholeFile(course, bytes);
    ExportCourseHtml(course, folder / "cut", options);
    EXPECT_FALSE(std::filesystem::exists(folder / "cut/photo.gif"));
}

// Where the system keeps every letter of a picture's name, the page's reference and the file
// beside it are the same name: the page's text is UTF-8, and so is the file's name.
TEST(CourseHtmlExport, PicturesAreNamedAsThePagesReferToThem)
{
    corvanta::testing::ScopedEnvironment locale("LC_ALL", "de_DE.UTF-8");
    corvanta::testing::TestKinds kinds({"IMAGE"});
    TemporaryFolder folder;
    CoursePlan plan;
    BookPlan book{"MAIN.NAV", 3, "Main", {}};
    PagePlan page;
    page.caption = "Caf\xE9";
    const std::string picture = "Caf\xE9 #1?%.gif";
    page.objects.push_back(corvanta::testing::MakeChunk("IMAGE", {{0, 10}, {1, 10}, {2, 40}, {3, 30}}, picture.c_str()));
    book.pages = {page};
    plan.books.push_back(book);
    plan.media.push_back({picture, {'G', 'I', 'F', '8', '9', 'a'}});
    const std::string course = folder / "course.aqc";
    ASSERT_TRUE(WriteCourseFile(course, plan));

    CourseHtmlOptions options;
    options.copySupportFiles = false;
    ASSERT_EQ(ExportCourseHtml(course, folder / "out", options).status, 0);
    std::string shown;
    for (const std::string& text : ExportedPages(folder / "out"))
        if (text.find("<IMG SRC=\"") != std::string::npos)
            shown = text;
    const size_t start = shown.find("<IMG SRC=\"") + 10;
    ASSERT_GT(start, 10u) << "no page shows the picture";
    const std::string source = shown.substr(start, shown.find('"', start) - start);
    EXPECT_EQ(source, "caf\xC3\xA9__1__.gif");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / ("out/" + source))) << source;
}

// The course's meta tags go to MetaTags.txt; when that file cannot be written (here a folder
// stands in its place), the export fails instead of reporting a whole export.
TEST(CourseHtmlExport, MetaTagsThatCannotBeWrittenFailTheExport)
{
    corvanta::testing::TestKinds kinds({"IMAGE"});
    TemporaryFolder folder;
    CoursePlan plan;
    BookPlan book{"MAIN.NAV", 1, "Main", {}};
    PagePlan page;
    page.caption = "Cover";
    book.pages = {page};
    plan.books.push_back(book);
    plan.metaTags = {"name\x7F" "keywords\x7F" "tour"};
    const std::string course = folder / "course.aqc";
    ASSERT_TRUE(WriteCourseFile(course, plan));

    CourseHtmlOptions options;
    options.copySupportFiles = false;
    std::vector<std::string> reports;
    options.report = [&](const std::string& text) { reports.push_back(text); };
    ASSERT_EQ(ExportCourseHtml(course, folder / "whole", options).status, 0);
    EXPECT_NE(TemporaryFolder::Read(folder / "whole/MetaTags.txt").find("tour"), std::string::npos);

    std::filesystem::create_directories(folder / "blocked/MetaTags.txt");
    EXPECT_NE(ExportCourseHtml(course, folder / "blocked", options).status, 0);
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports.back().find("MetaTags.txt"), std::string::npos) << reports.back();
}
