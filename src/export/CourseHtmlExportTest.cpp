#include "export/CourseHtmlExport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "app/CourseWriting.h"
#include "course/PageTestSupport.h"
#include "export/ExportedPageCheck.h"
#include "objects/buttons/FunctionButton.h"
#include "objects/image/EffectsAndBackgrounds.h"
#include "objects/image/ImageObjects.h"
#include "objects/image/ImageTestSupport.h"
#include "objects/media/MediaObjects.h"
#include "objects/text/TextObjects.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "questions/QuestionObjects.h"
#include "storage/ChunkFileTestSupport.h"
#include "storage/ContainerTestSupport.h"
#include "storage/PmtFile.h"
#include "storage/PmtSubFile.h"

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

// The file the first IMG tag of the page names.
std::string ShownPicture(const std::string& page)
{
    const size_t start = page.find("<IMG SRC=\"");
    if (start == std::string::npos)
        return {};
    return page.substr(start + 10, page.find('"', start + 10) - start - 10);
}

PagePlan PictureOnPage(const std::string& caption, const std::string& picture)
{
    PagePlan page;
    page.caption = caption;
    page.objects.push_back(
        corvanta::testing::MakeChunk("IMAGE", {{0, 10}, {1, 10}, {2, 40}, {3, 30}}, picture.c_str()));
    return page;
}

// A side x side BMP file of one grey.
std::vector<uint8_t> GreyBmp(uint8_t grey, int side = 2)
{
    const int stride = (side * 3 + 3) & ~3;
    std::vector<uint8_t> bits(static_cast<size_t>(stride * side), grey);
    const std::vector<uint8_t> dib = corvanta::testing::MakePackedDib(40, side, side, 24, platform::BI_RGB, {}, bits);
    return corvanta::testing::MakeBmpFile(dib, 40);
}

std::vector<uint8_t> GreyPng(uint8_t grey)
{
    corvanta::testing::PngSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.rows.assign(12, grey);
    return corvanta::testing::MakePng(spec);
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
    book.pages = {page("Cover", "cover.png", -1), page("Lesson", "lesson.png", 2), page("Frame", "logo.png", -1)};
    plan.books.push_back(book);
    for (const char* name : {"cover.png", "lesson.png", "logo.png"})
        plan.media.push_back({name, GreyPng(0x80)});
    const std::string course = folder / "course.aqc";
    ASSERT_TRUE(WriteCourseFile(course, plan));

    CourseHtmlOptions options;
    options.copySupportFiles = false;
    const CourseHtmlResult result = ExportCourseHtml(course, folder / "out", options);
    ASSERT_EQ(result.status, 0);

    int checked = 0;
    for (const std::string& text : ExportedPages(folder / "out")) {
        if (text.find("lesson.png") != std::string::npos) {
            EXPECT_NE(text.find("logo.png"), std::string::npos) << "the lesson lost its master page";
            ++checked;
        } else if (text.find("cover.png") != std::string::npos) {
            EXPECT_EQ(text.find("logo.png"), std::string::npos) << "the cover took another page's master page";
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
    page.objects.push_back(corvanta::testing::MakeChunk("IMAGE", {{0, 10}, {1, 10}, {2, 40}, {3, 30}}, "photo.bmp"));
    book.pages = {page};
    plan.books.push_back(book);
    // The picture is the course's last file (the books are found without a list); the file
    // before it keeps the cut course longer than the picture.
    plan.withBookList = false;
    plan.media.push_back({"pad.bin", std::vector<uint8_t>(30000, 'p')});
    const std::vector<uint8_t> picture = GreyBmp(0x80, 80);
    plan.media.push_back({"photo.bmp", picture});
    const std::string course = folder / "course.aqc";
    ASSERT_TRUE(WriteCourseFile(course, plan));

    CourseHtmlOptions options;
    options.copySupportFiles = false;
    ASSERT_EQ(ExportCourseHtml(course, folder / "whole", options).status, 0);
    ASSERT_EQ(TemporaryFolder::Read(folder / "whole/photo.bmp").size(), picture.size());

    auto bytes = corvanta::testing::ReadWholeFile(course);
    bytes.resize(bytes.size() - 12000);
    corvanta::testing::WriteWholeFile(course, bytes);
    std::vector<std::string> messages;
    options.report = [&](const std::string& message) { messages.push_back(message); };
    EXPECT_EQ(ExportCourseHtml(course, folder / "cut", options).status, kHtmlExportFailed)
        << "an export without the picture is no success";
    EXPECT_FALSE(std::filesystem::exists(folder / "cut/photo.bmp"));
    EXPECT_FALSE(messages.empty());
}

// A picture the course holds whole but that does not decode is damaged, as the player reports
// it: the export fails naming it rather than copy a picture a browser shows broken.
TEST(CourseHtmlExport, PictureThatDoesNotDecodeFailsTheExport)
{
    corvanta::testing::TestKinds kinds({"IMAGE"});
    for (const char* name : {"photo.gif", "photo.jpg", "photo.png", "photo.bmp", "photo.tif"}) {
        SCOPED_TRACE(name);
        TemporaryFolder folder;
        CoursePlan plan;
        BookPlan book{"MAIN.NAV", 1, "Main", {}};
        book.pages = {PictureOnPage("Photo", name)};
        plan.books.push_back(book);
        std::vector<uint8_t> damaged = GreyPng(0x80);
        std::fill(damaged.begin() + 8, damaged.end(), 0xA5);
        plan.media.push_back({name, damaged});
        const std::string course = folder / "course.aqc";
        ASSERT_TRUE(WriteCourseFile(course, plan));

        CourseHtmlOptions options;
        options.copySupportFiles = false;
        std::vector<std::string> reports;
        options.report = [&](const std::string& text) { reports.push_back(text); };
        EXPECT_EQ(ExportCourseHtml(course, folder / "out", options).status, kHtmlExportFailed);
        const std::string last = reports.empty() ? std::string() : reports.back();
        EXPECT_NE(last.find(name), std::string::npos) << "not the picture named: " << last;
    }
}

// A page object the page leaves out with a word to the learner (as the player says it when it
// shows the page) fails the export: the exported page would lack it without a word. The same
// page whole exports.
TEST(CourseHtmlExport, ObjectThePageLeavesOutFailsTheExport)
{
    corvanta::testing::TestKinds kinds({"IMAGE"});
    const auto picture = [](const std::string& name) {
        CDataChunk chunk = corvanta::testing::MakeChunk("IMAGE", {{0, 10}, {1, 10}, {2, 40}, {3, 30}});
        chunk.SetString(CHUNK_KEY_MEDIA_NAME, name);
        return chunk;
    };
    struct Case {
        const char* what;
        std::vector<CDataChunk> objects;
        bool whole;
    };
    const std::vector<Case> cases = {
        {"a picture", {picture("grey.png")}, true},
        // The name ends at the NUL, for the player too: the picture shows.
        {"a NUL after the picture's name", {picture(std::string("grey.png\0.x", 11))}, true},
        {"a NUL before the picture's extension", {picture(std::string("grey\0.png", 9))}, false},
        {"a name that is no picture", {picture("grey.txt")}, false},
        {"more objects than a page shows",
         std::vector<CDataChunk>(static_cast<size_t>(kMaxPageObjects) + 1, picture("grey.png")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder folder;
        CoursePlan plan;
        BookPlan book{"MAIN.NAV", 1, "Main", {}};
        PagePlan page;
        page.caption = "Photo";
        page.objects = c.objects;
        book.pages = {page};
        plan.books.push_back(book);
        plan.media.push_back({"grey.png", GreyPng(0x80)});
        const std::string course = folder / "course.aqc";
        ASSERT_TRUE(WriteCourseFile(course, plan));

        platform::ScopedMessageRecorder messages;
        CourseHtmlOptions options;
        options.copySupportFiles = false;
        EXPECT_EQ(ExportCourseHtml(course, folder / "out", options).status, c.whole ? 0 : kHtmlExportFailed);
        EXPECT_EQ(messages.Count() == 0, c.whole) << (messages.Count() ? messages.Last().text : std::string());
    }
}

// Every kind of picture under every name a course may give it: the page names a file the export
// wrote under that very name, the file decodes, and pictures whose names turn into one keep a
// file each.
TEST(CourseHtmlExport, EveryPictureIsWrittenUnderTheNameItsPageGives)
{
    corvanta::testing::TestKinds kinds({"IMAGE"});
    TemporaryFolder folder;
    std::vector<uint8_t> rgb(2 * 2 * 3, 90);
    ASSERT_TRUE(corvanta::testing::MakeTiff(folder / "cottage.tif", 2, 2, rgb));
    const std::vector<uint8_t> jpeg = corvanta::testing::MakeJpeg(8, 8, 1, std::vector<uint8_t>(64, 128));
    const struct {
        std::string name;
        std::vector<uint8_t> bytes;
        std::string shown;
        bool copied; // copied as it is, not drawn into a PNG
    } cases[] = {
        {"cottage.tif", corvanta::testing::ReadWholeFile(folder / "cottage.tif"), "cottage_tif.png", false},
        // The course's own "my_pic.bmp" keeps its name; the two whose names turn into it take others.
        {"my pic.bmp", GreyBmp(10), "my_pic_2.bmp", true},
        {"my-pic.bmp", GreyBmp(200), "my_pic_3.bmp", true},
        {"my_pic.bmp", GreyBmp(100), "my_pic.bmp", true},
        {"pics/photo.png", GreyPng(30), "pics_photo.png", true},
        {"Photo.JPG", jpeg, "photo.jpg", true},
    };
    CoursePlan plan;
    BookPlan book{"MAIN.NAV", 3, "Main", {}};
    for (const auto& c : cases) {
        book.pages.push_back(PictureOnPage(c.name, c.name));
        plan.media.push_back({c.name, c.bytes});
    }
    plan.books.push_back(book);
    const std::string course = folder / "course.aqc";
    ASSERT_TRUE(WriteCourseFile(course, plan));

    CourseHtmlOptions options;
    ASSERT_EQ(ExportCourseHtml(course, folder / "out", options).status, 0);
    for (const std::string& finding : corvanta::testing::CheckExportedPages(folder / "out"))
        ADD_FAILURE() << finding;
    const std::vector<std::string> pages = ExportedPages(folder / "out");
    for (const auto& c : cases) {
        const auto page = std::find_if(pages.begin(), pages.end(), [&](const std::string& text) {
            return text.find("<title>" + c.name + "</title>") != std::string::npos;
        });
        ASSERT_NE(page, pages.end()) << c.name;
        EXPECT_EQ(ShownPicture(*page), c.shown) << c.name;
        if (c.copied) {
            EXPECT_EQ(corvanta::testing::ReadWholeFile(folder / ("out/" + c.shown)), c.bytes) << c.name;
        }
    }
}

// A web page of the course that a browser object shows is copied under the name the frame gives,
// whatever letters its name holds, and so is every file of the course the web page shows in turn.
TEST(CourseHtmlExport, WebPagesAndWhatTheyShowAreCopiedUnderTheNamesThePagesGive)
{
    RegisterMediaObjects();
    struct Unregister {
        ~Unregister() { UnregisterMediaObjects(); }
    } unregister;
    TemporaryFolder folder;
    CDataChunk browser;
    browser.SetName("EXPLORER");
    for (const auto& [key, value] : {std::pair{0, 20}, {1, 20}, {2, 600}, {3, 400}, {16001, 0}, {16002, 0}, {16004, 1}})
        browser.SetInt(key, value);
    browser.SetString(16003, "Caf\xE9 & co.htm");
    PagePlan page;
    page.caption = "Web";
    page.objects.push_back(browser);
    CoursePlan plan;
    plan.books.push_back(BookPlan{"MAIN.NAV", 3, "Main", {page}});
    const std::string web = "<html><body><img src='inner%20pic.png'><img src=\"sub/deep.png\">"
                            "<a href='https://example.com/'>out</a></body></html>";
    plan.media.push_back({"Caf\xE9 & co.htm", std::vector<uint8_t>(web.begin(), web.end())});
    plan.media.push_back({"inner pic.png", GreyPng(60)});
    plan.media.push_back({"sub/deep.png", GreyPng(120)});
    const std::string course = folder / "course.aqc";
    ASSERT_TRUE(WriteCourseFile(course, plan));
    // The output folder holds a link out of it under the name of the web page's folder: the
    // export writes into a folder of its own there, never through the link.
    std::filesystem::create_directories(folder / "elsewhere");
    std::filesystem::create_directories(folder / "out");
    std::filesystem::create_directory_symlink(folder / "elsewhere", folder / "out/sub");

    CourseHtmlOptions options;
    ASSERT_EQ(ExportCourseHtml(course, folder / "out", options).status, 0);
    for (const std::string& finding : corvanta::testing::CheckExportedPages(folder / "out"))
        ADD_FAILURE() << finding;
    for (const char* name : {"Caf\xC3\xA9 & co.htm", "inner pic.png", "sub/deep.png"})
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / (std::string("out/") + name))) << name;
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "out/sub"));
    EXPECT_TRUE(std::filesystem::is_empty(folder / "elsewhere"));
}

// A page, or the master page under it, whose file does not read whole fails the export with
// the page named, as the content package refuses it: the page would be exported empty or short.
// The same pages whole, plain or compressed, export.
TEST(CourseHtmlExport, PageThatDoesNotReadWholeFailsTheExport)
{
    corvanta::testing::TestKinds kinds({"IMAGE"});
    struct Case {
        const char* what;
        const char* page; // the caption of the page whose file is rewritten
        std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> rewrite;
        bool whole;
    };
    const auto cut = [](std::vector<uint8_t> bytes) {
        bytes.resize(bytes.size() - 10);
        return bytes;
    };
    const auto flipped = [](std::vector<uint8_t> bytes) {
        bytes[bytes.size() - 5] ^= 0x55;
        return bytes;
    };
    const auto packed = [](const std::vector<uint8_t>& bytes) { return corvanta::testing::CompressChunkFile(bytes); };
    const auto garbage = [](const std::vector<uint8_t>& bytes) {
        std::vector<uint8_t> damaged = {'!', 0, 0, 0, 0, 16, 0, 0, 0};
        platform::WriteLittleEndian32(damaged.data() + 1, static_cast<uint32_t>(bytes.size()));
        damaged.resize(damaged.size() + 16, 0xA5);
        return damaged;
    };
    const std::vector<Case> cases = {
        {"sound", "Lesson", [](const std::vector<uint8_t>& bytes) { return bytes; }, true},
        {"sound, compressed", "Lesson", packed, true},
        {"compressed master page", "Frame", packed, true},
        {"data that does not expand", "Lesson", garbage, false},
        {"expands to a cut page", "Lesson", [&](const std::vector<uint8_t>& bytes) { return packed(cut(bytes)); },
         false},
        {"chunk cut short", "Lesson", cut, false},
        {"chunk that fails its check", "Lesson", flipped, false},
        {"master page that does not expand", "Frame", garbage, false},
        {"master page cut short", "Frame", cut, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder folder;
        CoursePlan plan;
        BookPlan book{"MAIN.NAV", 1, "Main", {}};
        PagePlan lesson = PictureOnPage("Lesson", "grey.png");
        lesson.masterPage = 1;
        PagePlan frame = PictureOnPage("Frame", "frame.png");
        book.pages = {lesson, frame};
        plan.books.push_back(book);
        plan.media = {{"grey.png", GreyPng(0x80)}, {"frame.png", GreyPng(0x40)}};
        const std::string course = folder / "course.aqc";
        ASSERT_TRUE(WriteCourseFile(course, plan));
        {
            CPmtFile container;
            ASSERT_TRUE(container.Open(course, TRUE) && container.LoadTables());
            std::vector<std::string> pageFiles;
            {
                CPmtSubFile walker(&container);
                for (int32_t slot = walker.FindFirst(); slot >= 0; slot = walker.FindNext(slot))
                    if (walker.GetEntryName().ends_with(".PG"))
                        pageFiles.push_back(walker.GetEntryName());
            }
            bool rewritten = false;
            for (const std::string& name : pageFiles) {
                const std::vector<uint8_t> bytes = corvanta::testing::ReadInternalFile(container, name);
                if (std::search(bytes.begin(), bytes.end(), c.page, c.page + std::strlen(c.page)) == bytes.end())
                    continue;
                CPmtSubFile file(&container);
                ASSERT_TRUE(file.Delete(name));
                ASSERT_TRUE(corvanta::testing::AddInternalFile(container, name, c.rewrite(bytes)));
                rewritten = true;
            }
            ASSERT_TRUE(rewritten);
            ASSERT_TRUE(container.Close());
        }

        CourseHtmlOptions options;
        options.copySupportFiles = false;
        std::vector<std::string> reports;
        options.report = [&](const std::string& text) { reports.push_back(text); };
        const CourseHtmlResult result = ExportCourseHtml(course, folder / "out", options);
        if (c.whole) {
            EXPECT_EQ(result.status, 0);
            EXPECT_TRUE(reports.empty()) << reports.front();
            int lessons = 0;
            for (const std::string& text : ExportedPages(folder / "out"))
                if (text.find("grey.png") != std::string::npos) {
                    EXPECT_NE(text.find("frame.png"), std::string::npos) << "the master page was lost";
                    ++lessons;
                }
            EXPECT_EQ(lessons, 1) << "the page's picture was lost";
        } else {
            EXPECT_EQ(result.status, kHtmlExportFailed);
            const std::string last = reports.empty() ? std::string() : reports.back();
            EXPECT_NE(last.find("\"Lesson\""), std::string::npos) << "not the page named: " << last;
        }
    }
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
    const std::string picture = "Caf\xE9 #1?%.png";
    page.objects.push_back(corvanta::testing::MakeChunk("IMAGE", {{0, 10}, {1, 10}, {2, 40}, {3, 30}}, picture.c_str()));
    book.pages = {page};
    plan.books.push_back(book);
    plan.media.push_back({picture, GreyPng(0x80)});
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
    EXPECT_EQ(source, "caf\xC3\xA9__1__.png");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / ("out/" + source))) << source;
}

#ifdef CORVANTA_SAMPLE_COURSE
// The sample course as a browser loads its export: every file a page names is there, the web
// page a frame shows brings its picture, and every picture decodes.
TEST(CourseHtmlExport, TheSampleCoursePagesNameOnlyFilesTheExportWrote)
{
    struct PageObjects {
        PageObjects()
        {
            RegisterImageObjects();
            RegisterTextObjects();
            RegisterQuestionObjects();
            RegisterButtonObjects();
            RegisterMediaObjects();
            RegisterEffectsAndBackgrounds();
        }
        ~PageObjects()
        {
            UnregisterEffectsAndBackgrounds();
            UnregisterMediaObjects();
            UnregisterButtonObjects();
            UnregisterQuestionObjects();
            UnregisterTextObjects();
            UnregisterImageObjects();
        }
    } objects;
    TemporaryFolder folder;
    ASSERT_EQ(ExportCourseHtml(CORVANTA_SAMPLE_COURSE, folder / "out", CourseHtmlOptions()).status, 0);
    for (const std::string& finding : corvanta::testing::CheckExportedPages(folder / "out"))
        ADD_FAILURE() << finding;
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "out/picture.png"));
}
#endif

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

// A metafile filling with a pattern wider than any picture the drawing library makes is drawn
// into the page's picture with what its bits hold, as the player shows it.
TEST(CourseHtmlExport, MetafileOfAPatternWiderThanAnySurfaceIsDrawnIntoItsPicture)
{
    corvanta::testing::TestKinds kinds({"IMAGE"});
    TemporaryFolder folder;
    CoursePlan plan;
    BookPlan book{"MAIN.NAV", 1, "Main", {}};
    const std::string testdata = std::string(CORVANTA_SOURCE_DIR) + "/src/objects/image/testdata/";
    for (const char* name : {"pattern-wider-than-a-surface.emf", "pattern-wider-than-a-surface.wmf"}) {
        book.pages.push_back(PictureOnPage(name, name));
        plan.media.push_back({name, corvanta::testing::ReadWholeFile(testdata + name)});
    }
    plan.books.push_back(book);
    const std::string course = folder / "course.aqc";
    ASSERT_TRUE(WriteCourseFile(course, plan));

    CourseHtmlOptions options;
    options.copySupportFiles = false;
    ASSERT_EQ(ExportCourseHtml(course, folder / "out", options).status, 0);
    const std::vector<std::string> pages = ExportedPages(folder / "out");
    for (const char* name : {"pattern-wider-than-a-surface.emf", "pattern-wider-than-a-surface.wmf"}) {
        const auto page = std::find_if(pages.begin(), pages.end(), [&](const std::string& text) {
            return text.find(std::string("<title>") + name + "</title>") != std::string::npos;
        });
        ASSERT_NE(page, pages.end()) << name;
        const std::string shown = ShownPicture(*page);
        ASSERT_EQ(std::filesystem::path(shown).extension(), ".png") << shown;
        EXPECT_GT(std::filesystem::file_size(folder / ("out/" + shown)), 0u) << shown;
    }
}
