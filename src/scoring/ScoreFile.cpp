#include "scoring/ScoreFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/DiskPath.h"
#include "platform/SystemFolders.h"
#include "scoring/ScoreTracker.h"
#include "storage/FileHelpers.h"
#include "storage/MessageBox.h"
#include "storage/PathHelpers.h"
#include "storage/PrivateProfile.h"
#include "storage/ProfileSetting.h"
#include "storage/ScrambledFile.h"
#include "storage/TextConversions.h"

namespace {

bool IsWritableFolder(const std::string& diskPath)
{
    struct stat info{};
    return !diskPath.empty() && ::stat(diskPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           ::access(diskPath.c_str(), W_OK | X_OK) == 0;
}

// The folder's real path: made absolute, links and "." and ".." resolved through the part that
// exists, the rest taken as written. Empty when it cannot be worked out.
std::string RealFolderPath(const std::string& diskPath)
{
    if (diskPath.empty())
        return {};
    std::error_code error;
    const std::filesystem::path real = std::filesystem::weakly_canonical(std::filesystem::absolute(diskPath, error), error);
    if (error || real.empty())
        return {};
    std::string text = real.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// The folders an administrator allows beyond the course's own: the program's setting "Scoring" /
// "AllowedScoreFolders", absolute folders separated by ";", each resolved; empty unless set. It
// is only ever read here, so nothing a course does can write it.
std::vector<std::string> AllowedScoreFolders()
{
    std::vector<std::string> folders;
    const std::string setting = GetProfileString("Scoring", "AllowedScoreFolders", "");
    size_t pos = 0;
    while (pos <= setting.size()) {
        const size_t end = std::min(setting.find(';', pos), setting.size());
        std::string entry = setting.substr(pos, end - pos);
        pos = end + 1;
        entry.erase(0, std::min(entry.find_first_not_of(' '), entry.size()));
        entry.erase(std::min(entry.find_last_not_of(' ') + 1, entry.size()));
        const std::string disk = entry.empty() ? std::string() : platform::ResolveDiskPath(entry);
        if (disk.empty() || disk[0] != '/')
            continue;
        const std::string real = RealFolderPath(disk);
        if (!real.empty())
            folders.push_back(real);
    }
    return folders;
}

bool IsInsideRealFolder(const std::string& real, const std::string& folder)
{
    return real == folder || (real.size() > folder.size() && real.compare(0, folder.size(), folder) == 0 &&
                              (folder == "/" || real[folder.size()] == '/'));
}

// A course chooses its score folder only within its own folder tree, never in a hidden folder
// there (a course kept in the home folder would otherwise reach the desktop's start-up and
// shell folders); an administrator may allow other folders in the program's settings. The
// system's process and device views are never a score folder.
bool IsPermittedScoreFolder(const std::string& real, const std::string& courseFolder)
{
    if (IsInsideRealFolder(real, "/proc") || IsInsideRealFolder(real, "/sys") || IsInsideRealFolder(real, "/dev"))
        return false;
    for (const std::string& allowed : AllowedScoreFolders())
        if (IsInsideRealFolder(real, allowed))
            return true;
    const std::string course = courseFolder.empty() ? std::string() : RealFolderPath(platform::ResolveDiskPath(courseFolder));
    if (course.empty() || !IsInsideRealFolder(real, course))
        return false;
    const std::string below = real.substr(course.size());
    return below.find("/.") == std::string::npos;
}

std::string WithSeparator(std::string folder)
{
    if (!folder.empty() && !platform::IsPathSeparator(folder.back()))
        folder += platform::SeparatorFor(folder);
    return folder;
}

bool CaptionMeansPassword(const std::string& caption)
{
    std::string upper = caption;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper.find("PASSWORD") != std::string::npos;
}

std::string Unsigned(uint32_t value, const char* end)
{
    return FormatText("%u%s", value, end);
}

std::string Signed(int value, const char* end)
{
    return FormatText("%d%s", value, end);
}

} // namespace

std::string GetProgramScoreFolder()
{
    const std::string folder = platform::WindowsDirectory() + "/scores";
    ::mkdir(folder.c_str(), 0700);
    return folder + "/";
}

std::string ReadScoreFilePrefix()
{
    CPrivateProfile profile;
    if (!profile.Load(platform::WindowsDirectory() + "/KESTRIN.INI"))
        return std::string();
    std::string prefix = profile.GetString("TechSupport", "ILFPrefix", "").substr(0, 3);
    // The prefix is part of a file name: it must not lead into another folder.
    for (char& c : prefix)
        if (platform::IsPathSeparator(c) || static_cast<unsigned char>(c) < 0x20)
            c = '_';
    return prefix;
}

std::string ResolveScoreFolder(const CReportOptions& options)
{
    const std::string& course = options.m_strCourseFolder;
    std::string folder = options.m_strScoreDir.empty() ? course : options.m_strScoreDir;
    // A folder named relative to nothing in particular is taken inside the course's folder.
    if (!folder.empty() && !course.empty() && platform::IsContainedRelativeName(folder))
        folder = JoinPath(course, folder);
    // The check is made on the folder the files would really land in, and that folder is used.
    const std::string real = folder.empty() ? std::string() : RealFolderPath(platform::ResolveDiskPath(folder));
    if (!real.empty() && IsPermittedScoreFolder(real, course)) {
        if (IsWritableFolder(real))
            return WithSeparator(real);
        if (CreateDirectoryPath(real, FALSE) && IsWritableFolder(real))
            return WithSeparator(real);
    }
    const std::string fallback = GetProgramScoreFolder();
    MLMessageBoxF(kCannotCreateScoreFolderMessage, MB_ICONERROR, "Cannot create score directory %s.\nDefaulting to %s",
                  QuoteDiskName(folder).c_str(), QuoteDiskName(fallback).c_str());
    return fallback;
}

std::string QuoteScoreField(const std::string& value)
{
    std::string field = value;
    DoubleQuoteChars(field);
    if (!field.empty() && (field[0] == '=' || field[0] == '+' || field[0] == '-' || field[0] == '@' ||
                           field[0] == '\t' || field[0] == '\r'))
        field.insert(field.begin(), '\'');
    return "\"" + field + "\"";
}

std::string FormatLocalTime(int64_t time, const char* format)
{
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local{};
    localtime_r(&t, &local);
    char text[64] = {};
    std::strftime(text, sizeof text, format, &local);
    return text;
}

std::string BuildScoreFileText(const CScoreTracker& tracker, const CReportOptions& options)
{
    std::string text;
    if (options.m_bIncludeKey == 1)
        text += "\"Field1\",\"Field2\",\"Field3\",\"Field4\",\"Field5\",\"Field6\",\"Field7\",\"Field8\",\"FileName\","
                "\"ScoreGuid\",\"Title\",\"Date\",\"Time\",\"StartTimeCode\",\"ElapsedTime\",\"TimeLimit\","
                "\"TotalQuestions\",\"AnsweredCorrectly\",\"PointsEarned\",\"QuestionsSeen\",\"PercentCorrect\"\r\n";
    for (size_t i = 0; i < 8; ++i) {
        std::string value;
        if (i < tracker.m_loginValues.size()) {
            const bool secret = i < tracker.m_loginCaptions.size() && CaptionMeansPassword(tracker.m_loginCaptions[i]);
            if (!secret)
                value = tracker.m_loginValues[i];
        }
        text += QuoteScoreField(value) + ",";
    }
    text += QuoteScoreField(tracker.m_strFileName) + ",";
    text += QuoteScoreField(tracker.m_scoreGuid.Format(0, 0, 0)) + ",";
    text += QuoteScoreField(tracker.m_strTitle) + ",";
    text += QuoteScoreField(FormatLocalTime(tracker.m_startTime, "%Y/%m/%d")) + ",";
    text += QuoteScoreField(FormatLocalTime(tracker.m_startTime, "%H:%M:%S")) + ",";
    text += Unsigned(static_cast<uint32_t>(tracker.m_startTime), ",");
    text += Unsigned(static_cast<uint32_t>(tracker.m_elapsed), ",");
    text += Unsigned(static_cast<uint32_t>(tracker.m_timeLimit), ",");
    text += Unsigned(tracker.m_nQuestionCount, ",");
    text += Unsigned(tracker.m_nCorrect, ",");
    text += Unsigned(tracker.m_nPointsEarned, ",");
    text += Unsigned(tracker.m_nSeen, ",");
    text += FormatText("%f", tracker.m_dScore);
    text += "\r\n\r\n";

    if (options.m_bExtendedInfo != 1)
        return text;
    if (options.m_bIncludeKey == 1)
        text += "\"PageGuid\",\"ReportName\",\"Correct\",\"EarnedPoints\",\"Seen\",\"Answered\",\"Value\"\r\n";
    // Every record, those a question appended after the start included.
    for (const CQuestionResult& result : tracker.GetResults()) {
        if (result.m_nEdition != 1)
            continue;
        text += QuoteScoreField(result.m_pageGuid.Format(0, 0, 0)) + ",";
        text += QuoteScoreField(result.m_strReportName) + ",";
        text += Unsigned(result.m_nEarnedPoints != 0 ? 1u : 0u, ",");
        // A question may take points away; what it took is written as such, not as billions.
        text += Signed(result.m_nEarnedPoints, ",");
        text += Unsigned(static_cast<uint32_t>(result.m_bSeen), ",");
        text += Unsigned(static_cast<uint32_t>(result.IsDone()), ",");
        text += QuoteScoreField(result.m_strValue) + "\r\n";
    }
    return text;
}

BOOL ReadScoreFileText(const std::string& path, std::string& text)
{
    std::vector<BYTE> bytes;
    if (path.empty() || !platform::DiskPathExists(path) || !ReadFileToBuffer(path, bytes))
        return FALSE;
    text = ReadScrambledImage(kScoreFileHeader, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    return TRUE;
}
