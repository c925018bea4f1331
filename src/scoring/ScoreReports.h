// The network steps of a score report, after the score file is written: the mail report (a text
// report with the score file attached, sent through the score mail dialog to the server of the
// setting "Scoring"/"SMTPServer", asked for once when it is empty) and the upload of the score
// file through the transfer dialog in its automatic mode. Every failure is reported; the score
// file stays on disk whatever fails.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CScoreTracker;

// What a report says of a scored test.
struct ScoreReportValues {
    std::string title;
    std::vector<std::string> loginValues;
    std::vector<std::string> loginCaptions;
    std::string fileName;
    std::string guidText;     // the score GUID as 36 characters
    int64_t startTime = 0;    // seconds since 1970
    uint32_t elapsed = 0;     // seconds
    uint32_t timeLimit = 0;   // seconds
    uint32_t questionCount = 0;
    uint32_t correct = 0;
    uint32_t pointsEarned = 0;
    uint32_t seen = 0;
    double score = 0.0;
    std::string scoreFile;    // the score file on disk
};

// The mail report's text: the heading, the title, the eight login fields (a field whose caption
// holds "PASSWORD" left empty), file, GUID, start, and the counts, values from column 21.
std::string BuildMailReportText(const ScoreReportValues& values);

// The FTP address, "/" when it does not end with one, and the score file's name.
std::string BuildUploadAddress(const std::string& ftpAddress, const std::string& scoreFile);

// Asks for the SMTP server (the server-name dialog of the services layer); IDOK with the name.
using SmtpServerPrompt = std::function<int(std::string& server)>;
SmtpServerPrompt SetSmtpServerPrompt(SmtpServerPrompt prompt);

// The mail step: the server asked for when the setting is empty, then the score mail dialog.
void SendScoreMail(const ScoreReportValues& values, const std::string& recipient);

// The upload step: the transfer dialog, automatic, uploading the score file.
void UploadScoreFile(const std::string& scoreFile, const std::string& ftpAddress, const std::string& user,
                     const std::string& password, const std::string& proxy);

// What the tracker's last report says.
ScoreReportValues ScoreReportValuesOf(const CScoreTracker& tracker);

// Fills the score tracker's transports: posting (a caller that switches it on), the mail report
// and the upload, in that order, each reporting its own failures.
void InstallScoreTransports();
