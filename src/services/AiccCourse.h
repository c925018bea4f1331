#pragma once
// The five AICC course-structure files (.CST, .ORT, .AU, .DES, .CRS) of a course made of one
// assignable unit, so that a learning management system can launch it.

#include <string>
#include <vector>

class CCourseSettings;

class CAiccCourse {
public:
    // Writes the five files into the folder. Returns the messages of the files that could not
    // be written (empty when all were).
    std::vector<std::string> WriteAiccFiles();

    std::string m_strFileName;   // base name of the five files
    std::string m_strLaunchPath; // the course's start file
    std::string m_strDeveloper;
    std::string m_strCreator;
    std::string m_strTitle;
    std::string m_strVersion;
    std::string m_strDescription;
    std::string m_strFolder;     // where the files are created
    std::string m_strCourseId;
};

// A text as one field of a comma-separated AICC line: quotes doubled, line breaks as blanks.
std::string AiccField(const std::string& text);
// A text as the value of an AICC ini line: line breaks as blanks.
std::string AiccValue(const std::string& text);

// The AICC record of a course from its settings: the files are named after the course's HTML
// name and launch its main page; the author texts give creator (author), developer (company),
// title (the author title, else the title bar text, else the name) and description (comments,
// else subject); the course id is the course's GUID. The course file keeps no version of its
// own, so the version is "1.0".
CAiccCourse AiccCourseFromSettings(const CCourseSettings& settings, const std::string& courseName,
                                   const std::string& launchPath, const std::string& folder);
