// The score file of a report: a small comma-separated text with the learner's login entries,
// the test's identity and times, the totals and the score, and optionally one line per
// question; plain (".TXT") or scrambled (".EDF"). A new file is made for every report.
#pragma once

#include <cstdint>
#include <string>

#include "app/ReportOptions.h"
#include "platform/WinTypes.h"

class CScoreTracker;

constexpr const char kScoreFileHeader[] = "Ambervale Quist Encrypted Score File";
constexpr UINT kCannotCreateScoreFolderMessage = 231004;
constexpr UINT kCannotWriteScoreFileMessage = 231005;

// The program's own score folder, $XDG_DATA_HOME/corvanta/scores, made readable by the user
// alone; with a trailing "/".
std::string GetProgramScoreFolder();
// The prefix of score file names: "ILFPrefix" of section "TechSupport" of "KESTRIN.INI" in the
// Windows folder, at most three characters; empty when missing.
std::string ReadScoreFilePrefix();
// The folder a report writes into (see CScoreTracker::PrepareScoreFile), as a real path: the
// course's choice when it lies in the course's own folder tree or in a folder the program's
// setting "Scoring" / "AllowedScoreFolders" allows, else the program's score folder (231004).
std::string ResolveScoreFolder(const CReportOptions& options);

// A text field as the file quotes it: quotes doubled, and a value that a spreadsheet would take
// for a formula (beginning with "=", "+", "-", "@", a tab or a carriage return) led by an
// apostrophe.
std::string QuoteScoreField(const std::string& value);
// The whole text of the tracker's score file.
std::string BuildScoreFileText(const CScoreTracker& tracker, const CReportOptions& options);
// The text of a score file on disk, unscrambled; FALSE when it cannot be read.
BOOL ReadScoreFileText(const std::string& path, std::string& text);
// Local time in the format.
std::string FormatLocalTime(int64_t time, const char* format);
