/*
 * Turns a finished score report into a mail and an upload, and plugs both, along with posting,
 * into the score tracker. InstallScoreTransports hands the tracker three callbacks; the mail one
 * first copies the tracker's figures into plain values, from which the text is built, while the
 * upload one passes on the score file's path and the FTP options. Both steps end in a modal dialog
 * that does the transfer. The one piece of state kept here is the replaceable prompt for the SMTP
 * server, guarded by a mutex; the server name itself lives in the program settings.
 */
#include "scoring/ScoreReports.h"

#include <cctype>
#include <ctime>
#include <mutex>

#include "scoring/InternetSession.h"
#include "scoring/InternetTransferDlg.h"
#include "scoring/ScoreMailDlg.h"
#include "scoring/ScorePosting.h"
#include "scoring/ScoreTracker.h"
#include "storage/MessageBox.h"
#include "storage/ProgramSettings.h"
#include "storage/TraceClient.h"

namespace {

// Guards g_prompt and is held just long enough to copy or swap it.
std::mutex g_promptMutex;
SmtpServerPrompt g_prompt;

std::string Upper(std::string text)
{
    // toupper is undefined for negative values other than EOF, so a char above 127 has to pass
    // through unsigned char first.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string FormatTime(int64_t seconds, const char* format)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    // Dates follow the local time zone, so the same start time prints differently under another
    // TZ.
    localtime_r(&time, &local);
    char text[64] = {};
    std::strftime(text, sizeof text, format, &local);
    return text;
}

} // namespace

std::string BuildMailReportText(const ScoreReportValues& values)
{
    std::string text = "Ambervale Quist Score Report\n\n";
    text += FormatText("Title:              %s\n", values.title.c_str());
    // Eight lines are written whatever the login holds: with three values, fields 4 to 8 stay
    // blank, and a ninth value is not printed.
    for (size_t i = 0; i < 8; ++i) {
        std::string value;
        if (i < values.loginValues.size()) {
            // The caption decides, in any letter case and anywhere in it: "Password" becomes
            // "PASSWORD" and blanks the value. The size check comes first because there may be
            // fewer captions than values.
            const bool secret = i < values.loginCaptions.size() &&
                                Upper(values.loginCaptions[i]).find("PASSWORD") != std::string::npos;
            if (!secret)
                value = values.loginValues[i];
        }
        text += FormatText("Field %zu:            %s\n", i + 1, value.c_str());
    }
    text += FormatText("File:               %s\n", values.fileName.c_str());
    text += FormatText("GUID:               %s\n", values.guidText.c_str());
    text += FormatText("Start Date:         %s\n", FormatTime(values.startTime, "%Y/%m/%d").c_str());
    text += FormatText("Start Time:         %s\n", FormatTime(values.startTime, "%H:%M:%S").c_str());
    text += FormatText("Start Time Code:    %u\n", static_cast<unsigned>(values.startTime));
    // The spaces after each colon are counted for the caption given here: "Elapsed Time" is 12
    // characters, and the colon and 7 spaces make 20, so the value starts in column 21.
    text += FormatText("%s:       %u\n", MLGetString(284058, "Elapsed Time").c_str(), values.elapsed);
    text += FormatText("%s:         %u\n", MLGetString(284059, "Time Limit").c_str(), values.timeLimit);
    text += FormatText("%s:    %u\n", MLGetString(284033, "Total Questions").c_str(), values.questionCount);
    text += FormatText("%s: %u\n", MLGetString(284035, "Answered Correctly").c_str(), values.correct);
    text += FormatText("%s:      %u\n", MLGetString(284037, "Points Earned").c_str(), values.pointsEarned);
    text += FormatText("%s:     %u\n", MLGetString(284051, "Questions Seen").c_str(), values.seen);
    text += FormatText("%s:    %0.2f\n", MLGetString(284057, "Percent Correct").c_str(), values.score);
    return text;
}

std::string BuildUploadAddress(const std::string& ftpAddress, const std::string& scoreFile)
{
    std::string address = ftpAddress;
    // The empty test must come first, since back() on an empty string is undefined.
    if (address.empty() || address.back() != '/')
        address += '/';
    return address + LastPathComponent(scoreFile);
}

// Hands back the prompt it replaces, so a caller can put it back later; an empty function leaves
// no prompt set.
SmtpServerPrompt SetSmtpServerPrompt(SmtpServerPrompt prompt)
{
    std::lock_guard lock(g_promptMutex);
    SmtpServerPrompt previous = std::move(g_prompt);
    g_prompt = std::move(prompt);
    return previous;
}

void SendScoreMail(const ScoreReportValues& values, const std::string& recipient)
{
    if (g_ScoringSMTPServer.IsEmpty()) {
        SmtpServerPrompt prompt;
        {
            // The prompt is copied and the lock released before the call: the prompt may wait on
            // the user, and one that called SetSmtpServerPrompt would otherwise block on this
            // mutex.
            std::lock_guard lock(g_promptMutex);
            prompt = g_prompt;
        }
        std::string server = g_ScoringSMTPServer.GetValue();
        // A missing or cancelled prompt does not return here. The setting stays empty, so the
        // blank-server check below adds its own message and stops the mail.
        if (prompt && prompt(server) == IDOK)
            g_ScoringSMTPServer = server;
        else
            MLMessageBox(231001, "Cannot send email without an SMTP server.", MB_ICONEXCLAMATION);
    }
    // Read again after the prompt, so that a name just entered serves this mail too.
    const std::string server = g_ScoringSMTPServer.GetValue();
    CScoreMailDlg dialog;
    dialog.m_strTo = recipient;
    dialog.m_strFrom = recipient;
    dialog.m_strServer = server;
    dialog.m_strSubject = "Ambervale Quist Score Report";
    dialog.m_strMessage = BuildMailReportText(values);
    dialog.m_strAttachment = values.scoreFile;
    // Collected in a flag rather than returned at once, so a blank recipient and a blank server
    // are both reported in one attempt.
    bool refused = false;
    if (recipient.empty()) {
        MLMessageBox(231002, "Score E-Mail recipient is blank.", MB_ICONERROR);
        refused = true;
    }
    if (server.empty()) {
        MLMessageBox(231003, "Score E-Mail SMTP Server is blank.", MB_ICONERROR);
        refused = true;
    }
    if (refused)
        return;
    g_trace.Printf("Score Mail: %s", QuoteCourseText(server).c_str());
    dialog.DoModal();
}

void UploadScoreFile(const std::string& scoreFile, const std::string& ftpAddress, const std::string& user,
                     const std::string& password, const std::string& proxy)
{
    const std::string address = BuildUploadAddress(ftpAddress, scoreFile);
    g_trace.Printf("Score Upload: %s", DisplayAddress(address).c_str());
    CInternetTransferDlg dialog;
    dialog.m_bAutomatic = TRUE;
    dialog.m_bDownload = FALSE;
    dialog.m_strURL = address;
    dialog.m_strLocalFile = scoreFile;
    dialog.m_strUserName = user;
    dialog.m_strPassword = password;
    dialog.m_strProxy = proxy;
    dialog.DoModal();
}

// Relies on the tracker having been timed and counted: ReportScores does both before it calls a
// transport.
ScoreReportValues ScoreReportValuesOf(const CScoreTracker& tracker)
{
    ScoreReportValues values;
    values.title = tracker.m_strTitle;
    values.loginValues = tracker.m_loginValues;
    values.loginCaptions = tracker.m_loginCaptions;
    values.fileName = tracker.m_strFileName;
    values.guidText = tracker.m_scoreGuid.Format(FALSE, FALSE, FALSE);
    values.startTime = tracker.m_startTime;
    // The tracker keeps the elapsed time at 0 or above, so a clock set back cannot wrap here into
    // a huge unsigned number.
    values.elapsed = static_cast<uint32_t>(tracker.m_elapsed);
    values.timeLimit = static_cast<uint32_t>(tracker.m_timeLimit);
    values.questionCount = tracker.m_nQuestionCount;
    values.correct = tracker.m_nCorrect;
    values.pointsEarned = tracker.m_nPointsEarned;
    values.seen = tracker.m_nSeen;
    values.score = tracker.m_dScore;
    values.scoreFile = tracker.m_strScoreFile;
    return values;
}

void InstallScoreTransports()
{
    ScoreTransports transports;
    transports.post = [](CScoreTracker& tracker, const CReportOptions& options) {
        // Posting takes the 64-bit points total, while the mail report carries the one held to 32
        // bits.
        PostScoreReport(tracker.m_loginCaptions, tracker.m_loginValues, tracker.m_strTitle,
                        static_cast<int64_t>(tracker.m_nPointsEarnedTotal), tracker.m_dScore,
                        options.m_strPostAddress);
    };
    transports.mail = [](CScoreTracker& tracker, const CReportOptions& options) {
        SendScoreMail(ScoreReportValuesOf(tracker), options.m_strEmailRecipient);
    };
    transports.upload = [](CScoreTracker& tracker, const CReportOptions& options) {
        // The path is read when the upload runs, so it names the fallback file if the first folder
        // could not be written.
        UploadScoreFile(tracker.m_strScoreFile, options.m_strFtpAddress, options.m_strFtpUser, options.m_strFtpPassword,
                        options.m_strFtpProxy);
    };
    // Replaces the whole set of transports at once; the previous set is dropped.
    SetScoreTransports(std::move(transports));
}
