#include "scoring/ScoreTracker.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>
#include <utility>

#include "platform/DiskPath.h"
#include "platform/MessageLoop.h"
#include "scoring/ScoreFile.h"
#include "scoring/ScorePosting.h"
#include "storage/Counters.h"
#include "storage/FileHelpers.h"
#include "storage/MessageBox.h"
#include "storage/ScrambledFile.h"
#include "storage/TextConversions.h"

namespace {

ScoreClock& Clock()
{
    static ScoreClock clock;
    return clock;
}

ScoreTransports& Transports()
{
    static ScoreTransports transports;
    return transports;
}

// A points total as the tracker keeps it. Answers may give negative points, so the sum is made
// in 64 bits and a total below nothing counts as nothing, rather than wrapping into billions.
uint32_t PointsTotal(int64_t sum)
{
    return static_cast<uint32_t>(std::clamp<int64_t>(sum, 0, UINT32_MAX));
}

// The same sum in full, for the percentage.
uint64_t PointsSum(int64_t sum)
{
    return static_cast<uint64_t>(std::max<int64_t>(sum, 0));
}

// Draws of a new suffix before a name is taken whatever it is; 32768 suffixes exist per minute.
constexpr int kSuffixDraws = 64;

} // namespace

ScoreClock SetScoreClock(ScoreClock clock)
{
    return std::exchange(Clock(), std::move(clock));
}

int64_t ScoreClockNow()
{
    return Clock() ? Clock()() : static_cast<int64_t>(std::time(nullptr));
}

ScoreTransports SetScoreTransports(ScoreTransports transports)
{
    return std::exchange(Transports(), std::move(transports));
}

// ---- the question list ----

bool CScoreTracker::GuidOrder::operator()(const CGuid& a, const CGuid& b) const
{
    uint32_t x[4] = {};
    uint32_t y[4] = {};
    a.GetParts(&x[0], &x[1], &x[2], &x[3]);
    b.GetParts(&y[0], &y[1], &y[2], &y[3]);
    return std::lexicographical_compare(x, x + 4, y, y + 4);
}

void CScoreTracker::PlaceRecord(int i)
{
    std::vector<int>& places = m_places[m_results[static_cast<size_t>(i)].m_questionGuid];
    places.insert(std::lower_bound(places.begin(), places.end(), i), i);
}

void CScoreTracker::UnplaceRecord(int i)
{
    const auto found = m_places.find(m_results[static_cast<size_t>(i)].m_questionGuid);
    if (found == m_places.end())
        return;
    std::vector<int>& places = found->second;
    const auto at = std::lower_bound(places.begin(), places.end(), i);
    if (at != places.end() && *at == i)
        places.erase(at);
    if (places.empty())
        m_places.erase(found);
}

void CScoreTracker::PlaceAllRecords()
{
    m_places.clear();
    for (int i = 0; i < GetSize(); ++i)
        m_places[m_results[static_cast<size_t>(i)].m_questionGuid].push_back(i);
}

int CScoreTracker::Add(const CQuestionResult& result)
{
    m_results.push_back(result);
    PlaceRecord(GetSize() - 1);
    return GetSize() - 1;
}

void CScoreTracker::SetAt(int i, const CQuestionResult& result)
{
    CQuestionResult& record = m_results[static_cast<size_t>(i)];
    if (record.m_questionGuid == result.m_questionGuid) {
        record = result;
        return;
    }
    UnplaceRecord(i);
    record = result;
    PlaceRecord(i);
}

void CScoreTracker::RemoveAt(int i, int count)
{
    if (i < 0 || count <= 0 || i >= GetSize())
        return;
    const int last = std::min(GetSize(), i + count);
    m_results.erase(m_results.begin() + i, m_results.begin() + last);
    PlaceAllRecords();
}

void CScoreTracker::RemoveAll()
{
    m_results.clear();
    m_places.clear();
}

BOOL CScoreTracker::AddQuestion(int bookId, const CGuid& pageGuid, int index, const CGuid& questionGuid,
                                const std::string& reportName, int edition, int category, int possiblePoints,
                                int included)
{
    CQuestionResult result;
    result.m_nBookId = bookId;
    result.m_pageGuid = pageGuid;
    result.m_nIndex = index;
    result.m_questionGuid = questionGuid;
    result.m_strReportName = reportName;
    result.m_nEdition = edition;
    result.m_nCategory = category;
    result.m_nPossiblePoints = possiblePoints;
    result.m_bIncluded = included;
    const int found = FindQuestionByGuid(result);
    Add(result);
    // A list started afresh counts its repeats afresh.
    if (m_results.size() == 1)
        m_nDuplicates = 0;
    if (found != -1)
        ++m_nDuplicates;
    return found != -1 ? TRUE : FALSE;
}

BOOL CScoreTracker::AddQuestion(const QuestionRecordValues& record)
{
    return AddQuestion(record.bookId, record.pageGuid, record.index, record.questionGuid, record.reportName,
                       record.edition, record.category, record.possiblePoints, record.included);
}

QuestionRecordValues CScoreTracker::GetQuestionValues(int i) const
{
    const CQuestionResult& result = m_results[static_cast<size_t>(i)];
    QuestionRecordValues values;
    values.bookId = result.m_nBookId;
    values.pageGuid = result.m_pageGuid;
    values.index = result.m_nIndex;
    values.questionGuid = result.m_questionGuid;
    values.reportName = result.m_strReportName;
    values.edition = result.m_nEdition;
    values.category = result.m_nCategory;
    values.possiblePoints = result.m_nPossiblePoints;
    values.included = result.m_bIncluded;
    return values;
}

int CScoreTracker::CountUnscoredOnPage(const CGuid& pageGuid) const
{
    return static_cast<int>(std::count_if(m_results.begin(), m_results.end(), [&](const CQuestionResult& result) {
        return result.m_pageGuid == pageGuid && result.m_nEarnedPoints == 0;
    }));
}

int CScoreTracker::GetQuestionsLeft() const
{
    int left = 0;
    for (const CQuestionResult& result : m_results)
        if (!result.IsDone())
            ++left;
    return left;
}

namespace {

// Room for a points sum times 100, which 64 bits do not always hold.
__extension__ typedef unsigned __int128 WideUnsigned;

// Below this, part x 100 is a whole number a double holds exactly.
constexpr uint64_t kExactPart = (uint64_t(1) << 53) / 100;

} // namespace

double ScorePercent(uint64_t part, uint64_t whole)
{
    if (whole == 0)
        return 0.0;
    // part x 100 is exact in a double and the one division is rounded once, so a share that is a
    // whole percent comes out as exactly that number, and any other share stays clear of it.
    if (part <= kExactPart)
        return static_cast<double>(part) * 100.0 / static_cast<double>(whole);
    // Larger sums: the whole percent in integers and only the fraction in a double, which never
    // lifts the percent to the next whole one.
    const WideUnsigned scaled = static_cast<WideUnsigned>(part) * 100u;
    const double cut = static_cast<double>(scaled / whole);
    const double fraction = static_cast<double>(static_cast<uint64_t>(scaled % whole)) / static_cast<double>(whole);
    return std::min(cut + fraction, std::nextafter(cut + 1.0, 0.0));
}

int WholeScorePercent(uint64_t part, uint64_t whole)
{
    if (whole == 0)
        return 0;
    const WideUnsigned percent = static_cast<WideUnsigned>(part) * 100u / whole;
    return percent > static_cast<WideUnsigned>(INT_MAX) ? INT_MAX : static_cast<int>(percent);
}

int CScoreTracker::GetWholeScore() const
{
    if (m_nScoringMethod == 1) {
        // The percent the learner is shown, cut towards zero.
        if (!(m_dScore >= 0.0))
            return 0;
        return m_dScore >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(m_dScore);
    }
    // Without possible points the score lies below every minimum.
    if (m_nPointsPossibleTotal == 0)
        return INT_MIN;
    return WholeScorePercent(m_nPointsEarnedTotal, m_nPointsPossibleTotal);
}

int CScoreTracker::FindQuestion(const CQuestionResult& result) const
{
    // The same question has the same question GUID: only the records of that GUID are compared.
    const auto found = m_places.find(result.m_questionGuid);
    if (found == m_places.end())
        return -1;
    for (const int i : found->second) {
        ++m_nRecordsCompared;
        if (m_results[static_cast<size_t>(i)].IsSameQuestion(result))
            return i;
    }
    return -1;
}

int CScoreTracker::FindQuestionByGuid(const CQuestionResult& result) const
{
    const auto found = m_places.find(result.m_questionGuid);
    if (found == m_places.end() || found->second.empty())
        return -1;
    ++m_nRecordsCompared;
    return found->second.front();
}

BOOL CScoreTracker::RemoveQuestion(const CQuestionResult& result)
{
    const int found = FindQuestion(result);
    if (found < 0)
        return FALSE;
    RemoveAt(found);
    return TRUE;
}

void CScoreTracker::SetBookId(int bookId)
{
    for (CQuestionResult& result : m_results)
        result.m_nBookId = bookId;
}

// ---- timing and scoring ----

void CScoreTracker::SetLogin(const std::vector<std::string>& captions, const std::vector<std::string>& values,
                             const std::string& title, const std::string& source)
{
    m_loginCaptions = captions;
    m_loginValues = values;
    m_strTitle = title;
    m_strFileName = source;
}

void CScoreTracker::StartTest()
{
    m_bReported = 0;
    m_nQuestionCount = static_cast<uint32_t>(m_results.size());
    int64_t possible = 0;
    for (const CQuestionResult& result : m_results)
        if (result.m_bIncluded == 1)
            possible += result.m_nPossiblePoints;
    m_nPointsPossibleTotal = PointsSum(possible);
    m_nPointsPossible = PointsTotal(possible);
    m_nPointsEarnedTotal = 0;
    m_nCorrect = m_nPointsEarned = m_nSeen = m_nSeenIncluded = 0;
    m_startTime = ScoreClockNow();
    m_elapsed = 0;
    m_nLoopStartMs = platform::MessageLoop::Current().Now();
    m_bStarted = 1;
}

int64_t CScoreTracker::GetElapsedTime()
{
    // A clock set back during the test would give a negative time, which the score file and the
    // mail report write as a number of some four billion seconds.
    m_elapsed = std::max<int64_t>(ScoreClockNow() - m_startTime, 0);
    return m_elapsed;
}

int64_t CScoreTracker::GetTimeLeft()
{
    if (m_timeLimit == 0)
        return -1;
    const int64_t left = m_timeLimit - GetElapsedTime();
    return left < 0 ? 0 : left;
}

void CScoreTracker::CountAndScore()
{
    m_nIncluded = m_nCorrect = m_nPointsEarned = m_nPointsPossible = m_nSeen = m_nSeenIncluded = 0;
    m_nPointsEarnedTotal = m_nPointsPossibleTotal = 0;
    // Only the records present at the start count; one a question appended later does not.
    const size_t counted = std::min(static_cast<size_t>(m_nQuestionCount), m_results.size());
    int64_t earned = 0, possible = 0;
    for (size_t i = 0; i < counted; ++i) {
        const CQuestionResult& result = m_results[i];
        if (result.m_bIncluded == 1) {
            ++m_nIncluded;
            earned += result.m_nEarnedPoints;
            possible += result.m_nPossiblePoints;
            if (result.m_nEarnedPoints > 0)
                ++m_nCorrect;
            if (result.m_bSeen == 1)
                ++m_nSeenIncluded;
        }
        if (result.m_bSeen == 1)
            ++m_nSeen;
    }
    // The score, the certificate, the smart jump and every report take these totals: a learner
    // earns from nothing to all the points there are.
    m_nPointsPossibleTotal = PointsSum(possible);
    m_nPointsEarnedTotal = std::min(PointsSum(earned), m_nPointsPossibleTotal);
    m_nPointsPossible = PointsTotal(possible);
    m_nPointsEarned = std::min(PointsTotal(earned), m_nPointsPossible);
    // The percentage from the sums in full: totals held to 32 bits would give another share.
    m_dScore = m_nScoringMethod == 1 ? ScorePercent(m_nCorrect, m_nIncluded)
                                     : ScorePercent(m_nPointsEarnedTotal, m_nPointsPossibleTotal);
}

void CScoreTracker::PrepareScoreFile(int64_t now, const CReportOptions& options)
{
    const std::string stamp = FormatLocalTime(now, "%Y%m%d%H%M");
    const char* extension = options.m_bEncrypt == 1 ? ".EDF" : ".TXT";
    m_strScoreDir = ResolveScoreFolder(options);
    const std::string fallbackFolder = GetProgramScoreFolder();
    const std::string prefix = ReadScoreFilePrefix();
    // An earlier report's file is never replaced: a name in use draws another suffix.
    std::string name;
    for (int draw = 0; draw < kSuffixDraws; ++draw) {
        name = prefix + stamp + EncodeBase32(RandomNumber(-1), 3) + extension;
        if (!platform::DiskPathExists(m_strScoreDir + name) && !platform::DiskPathExists(fallbackFolder + name))
            break;
    }
    m_strScoreFile = m_strScoreDir + name;
    m_strFallbackFile = fallbackFolder + name;
}

BOOL CScoreTracker::WriteScoreFile(const CReportOptions& options)
{
    const std::string text = BuildScoreFileText(*this, options);
    std::vector<uint8_t> bytes;
    if (options.m_bEncrypt == 1)
        bytes = MakeScrambledImage(kScoreFileHeader, static_cast<uint8_t>(RandomNumber(254) + 1), text);
    else
        bytes.assign(text.begin(), text.end());
    const auto size = static_cast<DWORD>(bytes.size());
    if (WriteBufferToFile(m_strScoreFile, bytes.data(), size, 0666, TRUE))
        return TRUE;
    m_strScoreFile = m_strFallbackFile;
    GetProgramScoreFolder();
    if (WriteBufferToFile(m_strScoreFile, bytes.data(), size, 0666, TRUE))
        return TRUE;
    MLMessageBoxF(kCannotWriteScoreFileMessage, MB_ICONERROR, "Cannot write to tracking file %s.",
                  QuoteDiskName(m_strFallbackFile).c_str());
    return FALSE;
}

void CScoreTracker::ReportScores(const CReportOptions& options)
{
    if (m_bReported == 1)
        return;
    m_bReported = 1;
    const int64_t now = ScoreClockNow();
    GetElapsedTime();
    // Nothing is prepared for a report that writes nothing.
    if (options.m_bTrack == 1)
        PrepareScoreFile(now, options);
    CountAndScore();
    if (options.m_bTrack != 1)
        return;
    // A report whose file was not written sends nothing.
    if (!WriteScoreFile(options))
        return;
    const ScoreTransports& transports = Transports();
    if (options.m_bPost == 1 && transports.post)
        transports.post(*this, options);
    if (options.m_bSendEmail == 1 && transports.mail)
        transports.mail(*this, options);
    if (options.m_bSendFtp == 1 && transports.upload)
        transports.upload(*this, options);
}

// ---- posting ----

BOOL CScoreTracker::PostScore(const std::string& address)
{
    return PostScoreToServer(address);
}

void CScoreTracker::ShowPostReply(const std::string& reply)
{
    ::ShowPostReply(reply);
}
