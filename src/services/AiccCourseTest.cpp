/*
 * Exercises the AICC export through real files in temporary folders, reading them back to compare
 * their bytes with the expected lines. One test fills the record by hand and checks quoting, line
 * breaks and the folder's form, one forces failures and counts the messages, and one derives the
 * record from course settings and follows it into the written files.
 */
#include "services/AiccCourse.h"

#include "course/CourseSettings.h"
#include "platform/TestFolder.h"
#include "platform/TestFullDisk.h"
#include "platform/TestRegistry.h"
#include "storage/ContainerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace corvanta::testing;

std::string Text(const std::string& path)
{
    const auto bytes = ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(AiccCourseTest, WritesTheFiveFilesWithFieldsWhole)
{
    // The folder is given bare, with one slash and with two, and the same files must result each
    // time.
    for (const char* trailing : {"", "/", "//"}) {
        TemporaryFolder folder;
        CAiccCourse course;
        course.m_strFileName = "safety";
        course.m_strLaunchPath = "C:\\course\\start.htm";
        course.m_strCreator = "Acme \"Learning\"";
        course.m_strTitle = "Safety\r\nfirst";
        course.m_strDescription = "One, two";
        course.m_strFolder = folder.Path() + trailing;
        EXPECT_TRUE(course.WriteAiccFiles().empty());
        // The export rewrites the member, so its new form can be checked here.
        EXPECT_EQ(course.m_strFolder, folder.Path() + "/");
        EXPECT_EQ(Text(folder / "safety.CST"), "\"block\",\"member\"\r\n\"root\",\"A1\"\r\n");
        const std::string au = Text(folder / "safety.AU");
        // The launch path fills two fields, both with slashes turned, and the creator's quotes are
        // doubled inside the field's own.
        EXPECT_NE(au.find("\"A1\",\"lesson\",\"C:/course/start.htm\",\"C:/course/start.htm\",\"100\",\"0\",\"\",\"\",\"Acme \"\"Learning\"\"\",\"\",\"course=CHANGE_ME_WEB_LAUNCH\",\"\"\r\n"),
                  std::string::npos);
        // CR and LF each became a blank, hence two between the words. The comma stays as it is
        // inside the quotes, and the developer, never set, gives an empty field.
        EXPECT_EQ(Text(folder / "safety.DES"),
                  "\"System_ID\",\"Title\",\"Description\",\"Developer_ID\"\r\n"
                  "\"A1\",\"Safety  first\",\"One, two\",\"\"\r\n");
        const std::string crs = Text(folder / "safety.CRS");
        EXPECT_NE(crs.find("Course_Title=Safety  first\r\nLevel=1"), std::string::npos);
        EXPECT_NE(crs.find("[Course_Description]\r\nOne, two\r\n"), std::string::npos);
        // The .CRS list has 19 entries, blank separator lines included, and each ends in one line
        // feed.
        EXPECT_EQ(std::count(crs.begin(), crs.end(), '\n'), 19);
    }
}

TEST(AiccCourseTest, ReportsFilesThatCannotBeWritten)
{
    CAiccCourse course;
    course.m_strFileName = "x";
    course.m_strFolder = "/nonexistent-folder";
    // The loop goes on after a failure, so a folder that does not exist yields one message per
    // file.
    EXPECT_EQ(course.WriteAiccFiles().size(), 5u);
    course.m_strFileName = "../x";
    // The slash makes the base name invalid, so a single message comes back before any file is
    // tried.
    EXPECT_EQ(course.WriteAiccFiles().size(), 1u);

    // On a full disk each file is reported and an earlier export's files stay as they were.
    TemporaryFolder folder;
    course.m_strFileName = "safety";
    course.m_strFolder = folder.Path();
    std::vector<std::string> earlier;
    for (const char* extension : {".CST", ".ORT", ".AU", ".DES", ".CRS"})
        earlier.push_back(folder.Write(std::string("safety") + extension, "an earlier export"));
    {
        // Scoped to this block, so the condition is over before the files are read back.
        ScopedFullDisk full(0);
        ASSERT_TRUE(full.IsSet());
        EXPECT_EQ(course.WriteAiccFiles().size(), 5u);
    }
    for (const std::string& file : earlier)
        EXPECT_EQ(Text(file), "an earlier export") << file;
    // No sixth name: the failed writes left no partial file beside the earlier ones.
    EXPECT_EQ(folder.Names().size(), 5u);
}

TEST(AiccCourseTest, FilledFromTheCourseSettings)
{
    TemporaryRegistry registry;
    TemporaryFolder folder;
    CCourseSettings settings;
    settings.m_strAuthorName = "Ann \"A\" Author";
    settings.m_strAuthorCompany = "Acme";
    settings.m_strTitleBarText = "Safety";
    settings.m_strAuthorSubject = "Safe work\r\nat height";
    // Author title and comments are still unset, so the title bar text and the subject are taken.
    CAiccCourse course = AiccCourseFromSettings(settings, "Safety", "Safetyp.htm", folder.Path());
    EXPECT_EQ(course.m_strTitle, "Safety");
    // The record keeps the line break; it turns into two blanks only in the .DES file checked
    // below.
    EXPECT_EQ(course.m_strDescription, "Safe work\r\nat height");
    EXPECT_EQ(course.m_strCourseId, settings.m_guid.Format(TRUE));
    EXPECT_TRUE(course.WriteAiccFiles().empty());
    EXPECT_EQ(Text(folder / "Safety.DES"), "\"System_ID\",\"Title\",\"Description\",\"Developer_ID\"\r\n"
                                           "\"A1\",\"Safety\",\"Safe work  at height\",\"Acme\"\r\n");
    EXPECT_NE(Text(folder / "Safety.AU").find("\"Safetyp.htm\",\"Safetyp.htm\",\"100\",\"0\",\"\",\"\",\"Ann \"\"A\"\" Author\""),
              std::string::npos);
    // Once set, these win over the title bar text and the subject, which still hold their values.
    settings.m_strAuthorTitle = "Working safely";
    settings.m_strAuthorComments = "Comments";
    course = AiccCourseFromSettings(settings, "Safety", "Safetyp.htm", folder.Path());
    EXPECT_EQ(course.m_strTitle, "Working safely");
    EXPECT_EQ(course.m_strDescription, "Comments");
}

}  // namespace
