// The switches of a score report: what the score tracker of a finished test, or of a course
// tracked from its login to its closing, writes and where it sends it. The view fills them
// from the course settings; the score tracker (scoring layer) carries them out.
#pragma once

#include <string>

struct CReportOptions {
    int m_bTrack = 0;             // 1 = make the reports; otherwise only count and score
    int m_bEncrypt = 0;           // 1 = the score file scrambled (".EDF"), else plain (".TXT")
    int m_bIncludeKey = 0;        // 1 = the column-name lines
    int m_bExtendedInfo = 0;      // 1 = one line per question
    std::string m_strScoreDir;    // folder of the score file
    int m_bSendEmail = 0;
    std::string m_strEmailRecipient;
    int m_bSendFtp = 0;
    std::string m_strFtpUser;
    std::string m_strFtpPassword;
    std::string m_strFtpAddress;
    std::string m_strFtpProxy;
    int m_bPost = 0;
    std::string m_strPostAddress;
    // The open course's folder: a score folder that is missing is made only inside it.
    std::string m_strCourseFolder;
};
