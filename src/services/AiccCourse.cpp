/*
 * Turns a course record into five small text files that share one base name and differ by
 * extension, each composed in memory as a list of lines and then written in one go. The record can
 * be filled directly or derived from the course settings. It holds raw text, which is cleaned only
 * as the lines are composed: quoted fields get their quotes doubled, ini values only lose their
 * line breaks. A bad base name stops the export before any file is touched, while a failed write
 * is noted and the remaining files are still tried.
 */
#include "services/AiccCourse.h"

#include <cstdio>

#include "course/CourseSettings.h"
#include "platform/ReplacementFile.h"

namespace {

// Backslashes become forward slashes: C:\course\start.htm is written as C:/course/start.htm.
std::string LaunchPath(const std::string& path)
{
    std::string out = path;
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

// The base name must name a file in the folder: no folder part of its own.
bool IsPlainName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..") return false;
    // Unsigned, so that bytes of 128 and up are not taken as negative and refused as control
    // characters.
    for (unsigned char c : name)
        if (c < 32 || c == '/' || c == '\\') return false;
    return true;
}

}  // namespace

// CR and LF are each replaced by a blank of their own, so a CRLF pair leaves two and the length
// stays the same.
std::string AiccValue(const std::string& text)
{
    std::string out;
    for (char c : text) out += (c == '\r' || c == '\n') ? ' ' : c;
    return out;
}

// Adds no enclosing quotes, since the line templates hold them: Acme "X" becomes Acme ""X"".
std::string AiccField(const std::string& text)
{
    std::string out;
    for (char c : AiccValue(text)) {
        out += c;
        if (c == '"') out += '"';
    }
    return out;
}

std::vector<std::string> CAiccCourse::WriteAiccFiles()
{
    // Trailing separators of either kind are cut and one slash put back, in the member itself, so
    // a second call finds the folder already in this form.
    while (!m_strFolder.empty() && (m_strFolder.back() == '/' || m_strFolder.back() == '\\'))
        m_strFolder.pop_back();
    m_strFolder += '/';
    std::vector<std::string> failures;
    if (!IsPlainName(m_strFileName)) {
        failures.push_back("The AICC files cannot be named \"" + m_strFileName + "\".");
        return failures;
    }
    const std::string launch = AiccField(LaunchPath(m_strLaunchPath));
    const std::string creator = AiccField(m_strCreator);
    const std::vector<std::pair<const char*, std::vector<std::string>>> files = {
        {".CST", {"\"block\",\"member\"", "\"root\",\"A1\""}},
        {".ORT",
         {"\"course_element\",\"member\",\"member\",\"member\",\"member\",\"member\"",
          "\"A1\",\"J1\""}},
        {".AU",
         {"\"System_ID\",\"Type\",\"Command_Line\",\"File_Name\",\"Max_Score\",\"Mastery_Score\","
          "\"Max_Time_Allowed\",\"Time_Limit_Action\",\"System_Vendor\",\"Core_Vendor\","
          "\"Web_Launch\",\"AU_Password\"",
          "\"A1\",\"lesson\",\"" + launch + "\",\"" + launch + "\",\"100\",\"0\",\"\",\"\",\"" +
              creator + "\",\"\",\"course=CHANGE_ME_WEB_LAUNCH\",\"\""}},
        {".DES",
         {"\"System_ID\",\"Title\",\"Description\",\"Developer_ID\"",
          "\"A1\",\"" + AiccField(m_strTitle) + "\",\"" + AiccField(m_strDescription) + "\",\"" +
              AiccField(m_strDeveloper) + "\""}},
        {".CRS",
         {"[Course]", "Course_Creator=" + AiccValue(m_strCreator),
          "Course_ID=" + AiccValue(m_strCourseId), "", "Course_System=CorVanta",
          "Course_Title=" + AiccValue(m_strTitle), "Level=1", "Max_Fields_CST=2", "Total_AUs=1",
          "Total_Blocks=0", "Version=" + AiccValue(m_strVersion), "", "", "[Course_Behavior]",
          "Max_Normal=2", "", "", "[Course_Description]", AiccValue(m_strDescription)}},
    };
    for (const auto& [extension, lines] : files) {
        const std::string path = m_strFolder + m_strFileName + extension;
        // Each line, the last included, ends in CRLF, and an empty string in the list gives a
        // blank line.
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        // A link the user left under an AICC file's name is replaced, not written through; each
        // file takes its name only when whole: one that fails leaves an earlier one.
        if (!platform::RemoveLinkAt(path) || !platform::ReplaceFileContents(path, text.data(), text.size()))
            failures.push_back("Unable to write the AICC file " + path + ".");
    }
    return failures;
}

CAiccCourse AiccCourseFromSettings(const CCourseSettings& settings, const std::string& courseName,
                                   const std::string& launchPath, const std::string& folder)
{
    // Works on pointers, so only the chosen text is copied. If all are empty the result is empty,
    // as for a description with neither comments nor subject.
    auto firstOf = [](std::initializer_list<const std::string*> texts) {
        for (const std::string* text : texts)
            if (!text->empty()) return *text;
        return std::string();
    };
    CAiccCourse course;
    course.m_strFileName = courseName;
    course.m_strLaunchPath = launchPath;
    course.m_strDeveloper = settings.m_strAuthorCompany;
    course.m_strCreator = settings.m_strAuthorName;
    course.m_strTitle = firstOf({&settings.m_strAuthorTitle, &settings.m_strTitleBarText, &courseName});
    course.m_strVersion = "1.0";
    course.m_strDescription = firstOf({&settings.m_strAuthorComments, &settings.m_strAuthorSubject});
    course.m_strFolder = folder;
    course.m_strCourseId = settings.m_guid.Format(TRUE);
    return course;
}
