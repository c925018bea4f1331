#pragma once
// The five AICC course-structure files (.CST, .ORT, .AU, .DES, .CRS) of a course made of one
// assignable unit, so that a learning management system can launch it.

#include <string>
#include <vector>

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
