/*
 * Holds one course's settings and moves them between the members, a chunk stored with the course,
 * and the profile. SetDefaults must fill the members first; Load then fetches the chunk, and
 * ExchangeChunk carries it into the members. Save runs the same exchange the other way and writes
 * the chunk out. SetDefaults and both exchanges end by noting the values the profile mirrors, and
 * the destructor writes back those that differ from that note. The remaining methods turn a screen
 * code into page and window sizes and compare the page with the display.
 */
#include "course/CourseSettings.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "course/ChunkFields.h"
#include "course/CourseFile.h"
#include "course/CourseView.h"
#include "course/Edition.h"
#include "platform/Display.h"
#include "platform/RegistryStore.h"
#include "storage/AppFile.h"
#include "storage/ChunkFile.h"
#include "storage/MessageBox.h"
#include "storage/PmtFile.h"
#include "storage/ProfileSetting.h"
#include "storage/ProgramSettings.h"
#include "storage/SystemInfo.h"

const char* const kDefaultManagerAddress = "http://localhost/PostScore.asp";

namespace {

// Load and Save both use this name, so a changed name would leave the settings of existing courses
// unread.
constexpr const char* kSettingsFile = "CourseSettings.cfg";
constexpr const char* kScreenSection = "SCREENSIZE";
constexpr const char* kTrackingSection = "TRACKING";

// The screen a course window is shown on: the display's own size where one is known, else the
// size the display checks take.
SIZE ScreenSize()
{
    if (const std::optional<platform::DisplayMetrics> display = platform::GetDisplayMetrics())
        return SIZE{display->width, display->height};
    const DisplayMetrics& m = GetDisplayMetrics();
    return SIZE{m.screenWidth, m.screenHeight};
}

// The meta tag of a new course, by the interface language.
std::string NewCourseMetaTag(int language)
{
    // The three parts travel as one string, joined by kMetaTagSeparator, because the chunk keeps
    // each meta tag as a single text item.
    auto tag = [](const char* a, const char* b, const char* c) {
        return std::string(a) + kMetaTagSeparator + b + kMetaTagSeparator + c;
    };
    switch (language) {
    case 0:
    case 4:
        return tag("HTTP-EQUIV", "Content-Type", "text/html; charset=iso8859-1");
    case 1:
    case 936:
    case 950:
        return tag("Name", "Content-Type", "text/html; charset=Big5");
    case 3:
        return tag("HTTP-EQUIV", "Content-Type", "text/html; charset=euc-kr");
    case 2:
        MLMessageBox(0, "MODIFY COURSESETTINGS, LINE 239", MB_OK);
        return std::string();
    default:
        MLMessageBox(0, "MODIFY COURSESETTINGS, LINE 245", MB_OK);
        return std::string();
    }
}

// The settings the profile mirrors, in the order they are written.
struct MirrorEntry {
    const char* section;
    const char* key;
    // Every entry of kMirror sets exactly one of number and text and leaves the other null. Code
    // that walks the table tests number first and uses text otherwise, so an entry with both null
    // would dereference a null member pointer.
    int CCourseSettings::*number;
    std::string CCourseSettings::*text;
};
// Read as "SendEmail": value names are not case-sensitive, so both name one value.
const MirrorEntry kMirror[] = {
    {kScreenSection, "ScreenSize", &CCourseSettings::m_nScreenSize, nullptr},
    {kScreenSection, "Width", &CCourseSettings::m_nWindowWidth, nullptr},
    {kScreenSection, "Height", &CCourseSettings::m_nWindowHeight, nullptr},
    {kScreenSection, "ShowHtmlScrollBars", &CCourseSettings::m_bShowHtmlScrollBars, nullptr},
    {kScreenSection, "UseIEPageTranition", &CCourseSettings::m_bUsePageTransitions, nullptr},
    {kTrackingSection, "Track", &CCourseSettings::m_bTrackTest, nullptr},
    {kTrackingSection, "RestrictAccess", &CCourseSettings::m_bRestrictAccess, nullptr},
    {kTrackingSection, "EncryptData", &CCourseSettings::m_bEncryptData, nullptr},
    {kTrackingSection, "IncludeKey", &CCourseSettings::m_bIncludeKeyLines, nullptr},
    {kTrackingSection, "ExtendedInfo", &CCourseSettings::m_bIncludeExtendedInfo, nullptr},
    {kTrackingSection, "ScoreDefaultDir", nullptr, &CCourseSettings::m_strScoreDirectory},
    {kTrackingSection, "SendEMail", &CCourseSettings::m_bTrackEmail, nullptr},
    {kTrackingSection, "EmailRecipient", nullptr, &CCourseSettings::m_strEmailRecipient},
    {kTrackingSection, "SendCgi", &CCourseSettings::m_bTrackCgi, nullptr},
    {kTrackingSection, "CGIAddress", nullptr, &CCourseSettings::m_strCgiAddress},
    {kTrackingSection, "SendFTP", &CCourseSettings::m_bTrackFtp, nullptr},
    {kTrackingSection, "ManagerAddress", nullptr, &CCourseSettings::m_strManagerAddress},
    {kTrackingSection, "TrackCourse", &CCourseSettings::m_bTrackCourse, nullptr},
};

// An address as the profile may keep it: the password of "user:password@" and the value of
// any query parameter named Password (any case) left out.
std::string AddressWithoutPassword(std::string address)
{
    // A user and password are looked for only behind "://". An address without a scheme skips this
    // step, but its query is still searched below.
    const size_t schemeEnd = address.find("://");
    if (schemeEnd != std::string::npos) {
        const size_t start = schemeEnd + 3;
        const size_t end = std::min(address.find_first_of("/?#", start), address.size());
        const size_t at = address.rfind('@', end == 0 ? 0 : end - 1);
        if (at != std::string::npos && at >= start) {
            const size_t colon = address.find(':', start);
            if (colon < at)
                address.erase(colon, at - colon);
        }
    }
    // Each pass starts on the "?" or "&" in front of a parameter and ends on the next "&", or
    // stops at the end of the text.
    size_t start = address.find('?');
    while (start != std::string::npos && start < address.size()) {
        ++start;
        size_t end = std::min(address.find('&', start), address.size());
        // The "=" found may belong to a later parameter, or be npos. Both fail the test against
        // end, so a parameter without a value is passed over.
        const size_t equals = address.find('=', start);
        if (equals < end) {
            std::string name = address.substr(start, equals - start);
            for (char& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (name == "password") {
                address.erase(equals + 1, end - equals - 1);
                // The erase shortens the text, so end has to move back to where the next "&" now
                // stands. "?id=1&Password=x&z=2" becomes "?id=1&Password=&z=2", and the loop goes
                // on with z.
                end = equals + 1;
            }
        }
        start = end < address.size() ? end : std::string::npos;
    }
    return address;
}

} // namespace

CCourseSettings::CCourseSettings()
{
    // SetDefaults also takes the baseline, so an object destroyed without further changes writes
    // nothing to the profile.
    SetDefaults();
}

CCourseSettings::~CCourseSettings()
{
    // A course's own values stay with the course: only what changed since the members were
    // last set from the profile or exchanged with a course (the learner's or the program's
    // choice) becomes the next course's default, and never with a password in it.
    const std::vector<std::string> values = MirrorValues();
    platform::DeferredSave batch(platform::RegistryStore::Instance());
    for (size_t i = 0; i < values.size(); ++i) {
        // Values and baseline are compared by position, both in the order of kMirror. A position
        // the baseline lacks counts as changed and is written.
        if (i < m_mirrorBaseline.size() && values[i] == m_mirrorBaseline[i])
            continue;
        const MirrorEntry& entry = kMirror[i];
        // Every text entry goes through AddressWithoutPassword, not only the addresses. A folder
        // such as "C:\" has neither "://" nor "?" and comes out unchanged.
        if (entry.number)
            WriteProfileInt(entry.section, entry.key, this->*entry.number);
        else
            WriteProfileString(entry.section, entry.key, AddressWithoutPassword(this->*entry.text));
    }
}

std::vector<std::string> CCourseSettings::MirrorValues() const
{
    // Numbers are turned into decimal text so that one list can hold both kinds of setting. Item i
    // belongs to kMirror[i], which the destructor relies on when it picks the section and key to
    // write.
    std::vector<std::string> values;
    for (const MirrorEntry& entry : kMirror)
        values.push_back(entry.number ? std::to_string(this->*entry.number) : this->*entry.text);
    return values;
}

void CCourseSettings::SetDefaults()
{
    m_astrMetaTags.clear();
    // The section and key texts read in this method must stay in step with those in kMirror.
    // Otherwise a value the destructor writes would not be found again here.
    m_nWindowWidth = GetProfileInt(kScreenSection, "Width", 640);
    m_nWindowHeight = GetProfileInt(kScreenSection, "Height", 480);
    m_nScreenSize = GetProfileInt(kScreenSection, "ScreenSize", SCREEN_800x600);
    // Only the lowest bit of the stored number counts: 3 gives 1, and 2 gives 0.
    m_bShowHtmlScrollBars = GetProfileInt(kScreenSection, "ShowHtmlScrollBars", 0) & 1;
    m_bDisplayLarger = 0;
    m_dwWriterPasswordCrc = 0xFFFFFFFF;
    m_bUseWriterPassword = 0;
    m_dwReaderPasswordCrc = 0xFFFFFFFF;
    m_dwReaderPasswordCrc16 = 0xFFFFFFFF;
    m_bUseReaderPassword = 0;
    m_strTitleBarText = MLGetString(284007, "Corvanta");
    m_strBkgAudio.clear();
    m_bLoopBkgAudio = 0;
    m_bEncryptData = GetProfileInt(kTrackingSection, "EncryptData", 0);
    m_bIncludeKeyLines = GetProfileInt(kTrackingSection, "IncludeKey", 0);
    m_bIncludeExtendedInfo = GetProfileInt(kTrackingSection, "ExtendedInfo", 0);
    m_bTrackTest = GetProfileInt(kTrackingSection, "Track", 0);
    m_bRestrictAccess = GetProfileInt(kTrackingSection, "RestrictAccess", 0);
    m_strScoreDirectory = GetProfileString(kTrackingSection, "ScoreDefaultDir", "C:\\");
    m_bTrackEmail = GetProfileInt(kTrackingSection, "SendEmail", 0);
    m_strEmailRecipient = GetProfileString(kTrackingSection, "EmailRecipient", "");
    m_bTrackCgi = GetProfileInt(kTrackingSection, "SendCgi", 0);
    m_strCgiAddress = GetProfileString(kTrackingSection, "CGIAddress", "");
    m_bUsePageCompression = 0;
    m_bNewWindowOnJump = 0;
    m_bUsePageTransitions = GetProfileInt(kScreenSection, "UseIEPageTranition", 1);
    m_bTrackFtp = GetProfileInt(kTrackingSection, "SendFTP", 0);
    m_strFtpAddress.clear();
    m_strFtpPassword.clear();
    m_strFtpUser.clear();
    // The proxy comes from a program-wide value, and ExchangeChunk neither stores nor reads it, so
    // it does not travel with the course.
    m_strFtpProxy = g_ScoringFtpProxy;
    m_bReserved = 1;
    m_strManagerAddress = GetProfileString(kTrackingSection, "ManagerAddress", kDefaultManagerAddress);
    m_bHtmlExportOption = 1;
    m_bPathloreSupport = 0;
    // 16777215 is 0xFFFFFF, all three colour bytes full, which is white.
    m_crBkgColor = 16777215;
    // This identity counts as not stored until ExchangeChunk has found all four of its words in a
    // course's chunk.
    m_guid.Create();
    m_bGuidWasStored = 0;
    m_bTrackCourse = GetProfileInt(kTrackingSection, "TrackCourse", 0);
    m_nScoringMethod = 1;
    m_strAuthorTitle.clear();
    m_strAuthorSubject.clear();
    m_strAuthorName.clear();
    m_strAuthorManager.clear();
    m_strAuthorCompany.clear();
    m_strAuthorCategory.clear();
    m_strAuthorComments.clear();
    m_strAuthorEighth.clear();
    m_bActionsEnabled = 1;
    m_nUserFunctionsSrc = 0;
    m_strUserFunctions.clear();
    m_nDesignTime = 0;
    // The design-time clock starts here, so the first write of the chunk counts the minutes since
    // the defaults were set.
    m_tTimingStart = time(nullptr);
    m_strSystemText = GetProgramVersionText();
    // The record read from the course opened before goes too: a course without settings of its
    // own would otherwise take them from it.
    m_chunk = CDataChunk();
    m_chunk.SetName("CRS_CFG");
    // This has to stay the last step. A mirrored member set after it would look like a change made
    // by the user, and the destructor would write it to the profile.
    m_mirrorBaseline = MirrorValues();
}

void CCourseSettings::Load()
{
    // Load fills only m_chunk. The members keep their values until ExchangeChunk runs with a
    // direction other than 1.
    CDataChunkArray chunks;
    // Only what this course stores is read back; the rest keeps the members' defaults.
    m_chunk = CDataChunk();
    // A fresh chunk needs its name again: Save writes this same object, and the next Load looks
    // for the chunk by that name.
    m_chunk.SetName("CRS_CFG");
    if (chunks.LoadFile(kSettingsFile, m_pContainer, 1)) {
        // A settings file without the chunk is reported to the user, but the caller gets no sign
        // of it, as Load returns nothing.
        if (!chunks.FindChunk("CRS_CFG", m_chunk))
            MLMessageBox(118017, "Cannot read course settings data.", MB_ICONERROR);
    } else {
        // A new course: the defaults and one meta tag for the interface language.
        m_chunk.SetInt(CRS_KEY_META_TAG_COUNT, 1);
        // The tag goes to the first number of the band, which matches the count of 1 set just
        // before. ExchangeChunk reads item i at CRS_BAND_META_TAG + i.
        m_chunk.SetString(CRS_BAND_META_TAG, NewCourseMetaTag(g_SettingsCurrentLanguage));
    }
    chunks.DeleteAll();
}

void CCourseSettings::ExchangeChunk(int direction)
{
    // Direction 1 copies the members into the chunk; any other value copies the chunk into the
    // members. Both ways retake the baseline at the end, so values that came from or went to a
    // course do not count as the user's new defaults.
    CDataChunk& c = m_chunk;
    if (direction == 1) {
        c.SetInt(CRS_KEY_WINDOW_WIDTH, m_nWindowWidth);
        c.SetInt(CRS_KEY_WINDOW_HEIGHT, m_nWindowHeight);
        c.SetInt(CRS_KEY_SCREEN_SIZE, m_nScreenSize);
        c.SetInt(CRS_KEY_SHOW_HTML_SCROLL_BARS, m_bShowHtmlScrollBars);
        c.SetInt(CRS_KEY_USE_PAGE_TRANSITIONS, m_bUsePageTransitions);
        // The chunk takes signed integers, so colours and checksums are stored by their 32 bits:
        // 0xFFFFFFFF goes in as -1. The reading half fetches these items with ReadUIntIfPresent.
        c.SetInt(CRS_KEY_BKG_COLOR, static_cast<int>(m_crBkgColor));
        c.SetInt(CRS_KEY_USE_PAGE_COMPRESSION, m_bUsePageCompression);
        c.SetInt(CRS_KEY_NEW_WINDOW_ON_JUMP, m_bNewWindowOnJump);
        c.SetInt(CRS_KEY_USE_WRITER_PASSWORD, m_bUseWriterPassword);
        c.SetInt(CRS_KEY_WRITER_PASSWORD_CRC, static_cast<int>(m_dwWriterPasswordCrc));
        c.SetInt(CRS_KEY_USE_READER_PASSWORD, m_bUseReaderPassword);
        c.SetInt(CRS_KEY_READER_PASSWORD_CRC, static_cast<int>(m_dwReaderPasswordCrc));
        c.SetInt(CRS_KEY_READER_PASSWORD_CRC16, static_cast<int>(m_dwReaderPasswordCrc16));
        c.SetInt(CRS_KEY_TRACK_TEST, m_bTrackTest);
        c.SetInt(CRS_KEY_ENCRYPT_DATA, m_bEncryptData);
        c.SetInt(CRS_KEY_INCLUDE_KEY_LINES, m_bIncludeKeyLines);
        c.SetInt(CRS_KEY_INCLUDE_EXTENDED_INFO, m_bIncludeExtendedInfo);
        c.SetString(CRS_KEY_SCORE_DIRECTORY, m_strScoreDirectory);
        c.SetInt(CRS_KEY_SCORING_METHOD, m_nScoringMethod);
        c.SetInt(CRS_KEY_RESTRICT_ACCESS, m_bRestrictAccess);
        c.SetInt(CRS_KEY_PATHLORE_SUPPORT, m_bPathloreSupport);
        c.SetInt(CRS_KEY_TRACK_EMAIL, m_bTrackEmail);
        c.SetString(CRS_KEY_EMAIL_RECIPIENT, m_strEmailRecipient);
        c.SetInt(CRS_KEY_TRACK_CGI, m_bTrackCgi);
        c.SetString(CRS_KEY_CGI_ADDRESS, m_strCgiAddress);
        c.SetInt(CRS_KEY_TRACK_FTP, m_bTrackFtp);
        c.SetString(CRS_KEY_FTP_ADDRESS, m_strFtpAddress);
        c.SetString(CRS_KEY_FTP_PASSWORD, m_strFtpPassword);
        c.SetString(CRS_KEY_FTP_USER, m_strFtpUser);
        c.SetString(CRS_KEY_MANAGER_ADDRESS, m_strManagerAddress);
        c.SetString(CRS_KEY_TITLE_BAR_TEXT, m_strTitleBarText);
        // Three tags take the band's first three numbers. Nothing here removes items left from a
        // longer list; the count is what keeps the reader from reaching them.
        c.SetInt(CRS_KEY_META_TAG_COUNT, static_cast<int>(m_astrMetaTags.size()));
        for (size_t i = 0; i < m_astrMetaTags.size(); ++i)
            c.SetString(CRS_BAND_META_TAG + static_cast<int>(i), m_astrMetaTags[i]);
        WriteGuidWords(c, m_guid, CRS_KEY_GUID_1, CRS_KEY_GUID_2, CRS_KEY_GUID_3, CRS_KEY_GUID_4);
        c.SetString(CRS_KEY_BKG_AUDIO, m_strBkgAudio);
        c.SetInt(CRS_KEY_LOOP_BKG_AUDIO, m_bLoopBkgAudio);
        c.SetInt(CRS_KEY_TRACK_COURSE, m_bTrackCourse);
        c.SetString(CRS_KEY_AUTHOR_TITLE, m_strAuthorTitle);
        c.SetString(CRS_KEY_AUTHOR_SUBJECT, m_strAuthorSubject);
        c.SetString(CRS_KEY_AUTHOR_NAME, m_strAuthorName);
        c.SetString(CRS_KEY_AUTHOR_MANAGER, m_strAuthorManager);
        c.SetString(CRS_KEY_AUTHOR_COMPANY, m_strAuthorCompany);
        c.SetString(CRS_KEY_AUTHOR_CATEGORY, m_strAuthorCategory);
        c.SetString(CRS_KEY_AUTHOR_COMMENTS, m_strAuthorComments);
        c.SetString(CRS_KEY_AUTHOR_EIGHTH, m_strAuthorEighth);
        c.SetInt(CRS_KEY_USER_FUNCTIONS_SRC, m_nUserFunctionsSrc);
        c.SetString(CRS_KEY_USER_FUNCTIONS, m_strUserFunctions);
        // The design time grows by the whole minutes spent since the last write; a stored time
        // near the end of the range stays there.
        const time_t now = time(nullptr);
        // When the clock has been set back, nothing is added, but the start still moves to now, so
        // counting resumes from the new time. A span of 150 seconds adds 2 minutes.
        if (now > m_tTimingStart) {
            const int64_t minutes = static_cast<int64_t>(now - m_tTimingStart) / 60;
            // The sum is made in 64 bits before it is limited. A stored 2147483640 plus 10 minutes
            // would overflow an int; here it becomes INT_MAX, 2147483647.
            m_nDesignTime = static_cast<int>(std::min<int64_t>(int64_t{m_nDesignTime} + minutes, INT_MAX));
        }
        m_tTimingStart = now;
        c.SetInt(CRS_KEY_DESIGN_TIME, m_nDesignTime);
        c.SetString(CRS_KEY_SYSTEM_TEXT, m_strSystemText);
        m_mirrorBaseline = MirrorValues();
        return;
    }

    // An item missing from the chunk leaves its member as it was. SetDefaults therefore has to run
    // before another course is read, or that course would take over the previous one's numbers.
    ReadIntIfPresent(c, CRS_KEY_WINDOW_WIDTH, m_nWindowWidth);
    ReadIntIfPresent(c, CRS_KEY_WINDOW_HEIGHT, m_nWindowHeight);
    ReadIntIfPresent(c, CRS_KEY_SCREEN_SIZE, m_nScreenSize);
    // The scroll-bar option always comes from the profile; 20042 is written, never read.
    ReadIntIfPresent(c, CRS_KEY_USE_PAGE_TRANSITIONS, m_bUsePageTransitions);
    ReadUIntIfPresent(c, CRS_KEY_BKG_COLOR, m_crBkgColor);
    ReadIntIfPresent(c, CRS_KEY_USE_PAGE_COMPRESSION, m_bUsePageCompression);
    ReadIntIfPresent(c, CRS_KEY_NEW_WINDOW_ON_JUMP, m_bNewWindowOnJump);
    ReadIntIfPresent(c, CRS_KEY_USE_WRITER_PASSWORD, m_bUseWriterPassword);
    ReadUIntIfPresent(c, CRS_KEY_WRITER_PASSWORD_CRC, m_dwWriterPasswordCrc);
    ReadIntIfPresent(c, CRS_KEY_USE_READER_PASSWORD, m_bUseReaderPassword);
    ReadUIntIfPresent(c, CRS_KEY_READER_PASSWORD_CRC, m_dwReaderPasswordCrc);
    ReadUIntIfPresent(c, CRS_KEY_READER_PASSWORD_CRC16, m_dwReaderPasswordCrc16);
    ReadIntIfPresent(c, CRS_KEY_TRACK_TEST, m_bTrackTest);
    ReadIntIfPresent(c, CRS_KEY_ENCRYPT_DATA, m_bEncryptData);
    ReadIntIfPresent(c, CRS_KEY_INCLUDE_KEY_LINES, m_bIncludeKeyLines);
    ReadIntIfPresent(c, CRS_KEY_INCLUDE_EXTENDED_INFO, m_bIncludeExtendedInfo);
    ReadIntIfPresent(c, CRS_KEY_SCORING_METHOD, m_nScoringMethod);
    ReadIntIfPresent(c, CRS_KEY_RESTRICT_ACCESS, m_bRestrictAccess);
    ReadIntIfPresent(c, CRS_KEY_PATHLORE_SUPPORT, m_bPathloreSupport);
    ReadIntIfPresent(c, CRS_KEY_TRACK_EMAIL, m_bTrackEmail);
    ReadIntIfPresent(c, CRS_KEY_TRACK_CGI, m_bTrackCgi);
    ReadIntIfPresent(c, CRS_KEY_TRACK_FTP, m_bTrackFtp);
    ReadIntIfPresent(c, CRS_KEY_LOOP_BKG_AUDIO, m_bLoopBkgAudio);
    ReadIntIfPresent(c, CRS_KEY_TRACK_COURSE, m_bTrackCourse);
    ReadIntIfPresent(c, CRS_KEY_USER_FUNCTIONS_SRC, m_nUserFunctionsSrc);
    ReadIntIfPresent(c, CRS_KEY_DESIGN_TIME, m_nDesignTime);

    // The title and the score page address stay when missing; the other texts become empty.
    c.GetString(CRS_KEY_TITLE_BAR_TEXT, m_strTitleBarText);
    c.GetString(CRS_KEY_CGI_ADDRESS, m_strCgiAddress);
    m_strScoreDirectory = c.GetString(CRS_KEY_SCORE_DIRECTORY);
    m_strEmailRecipient = c.GetString(CRS_KEY_EMAIL_RECIPIENT);
    m_strFtpAddress = c.GetString(CRS_KEY_FTP_ADDRESS);
    m_strFtpPassword = c.GetString(CRS_KEY_FTP_PASSWORD);
    m_strFtpUser = c.GetString(CRS_KEY_FTP_USER);
    m_strManagerAddress = c.GetString(CRS_KEY_MANAGER_ADDRESS);
    m_strBkgAudio = c.GetString(CRS_KEY_BKG_AUDIO);
    m_strAuthorTitle = c.GetString(CRS_KEY_AUTHOR_TITLE);
    m_strAuthorSubject = c.GetString(CRS_KEY_AUTHOR_SUBJECT);
    m_strAuthorName = c.GetString(CRS_KEY_AUTHOR_NAME);
    m_strAuthorManager = c.GetString(CRS_KEY_AUTHOR_MANAGER);
    m_strAuthorCompany = c.GetString(CRS_KEY_AUTHOR_COMPANY);
    m_strAuthorCategory = c.GetString(CRS_KEY_AUTHOR_CATEGORY);
    m_strAuthorComments = c.GetString(CRS_KEY_AUTHOR_COMMENTS);
    m_strAuthorEighth = c.GetString(CRS_KEY_AUTHOR_EIGHTH);
    m_strUserFunctions = c.GetString(CRS_KEY_USER_FUNCTIONS);
    m_strSystemText = c.GetString(CRS_KEY_SYSTEM_TEXT);

    // A missing item repeats the one before it. Every item is a variable of the chunk, so a
    // count beyond the chunk's variables is damage and is not followed.
    m_astrMetaTags.clear();
    int count = 0;
    c.GetInt(CRS_KEY_META_TAG_COUNT, count);
    const auto ids = c.GetVariableIds();
    // Without a list of ids the limit is 0 and no tag is read. With 40 variables and a stored
    // count of 1000, the loop ends after at most 40 passes.
    const int variables = ids ? static_cast<int>(ids->size()) : 0;
    // Starts empty, so a missing first item gives an empty tag, and it lives outside the loop so
    // that later gaps can repeat the last text.
    std::string previous;
    for (int i = 0; i < count && i < variables; ++i) {
        c.GetString(CRS_BAND_META_TAG + i, previous);
        m_astrMetaTags.push_back(previous);
    }

    const int present =
        ReadGuidWords(c, m_guid, CRS_KEY_GUID_1, CRS_KEY_GUID_2, CRS_KEY_GUID_3, CRS_KEY_GUID_4);
    // Fewer than four words do not make a stored identity, so the flag stays 0 for a partly filled
    // chunk.
    m_bGuidWasStored = present == 4 ? 1 : 0;

    // The size limit is 1282 x 1026, two pixels beyond the largest code's page.
    if (m_nScreenSize > SCREEN_CUSTOM ||
        (m_nScreenSize != SCREEN_CUSTOM && (m_nWindowWidth > 1282 || m_nWindowHeight > 1026))) {
        // Reached for a code above SCREEN_CUSTOM, or for a fixed code stored with too large a
        // width or height. Code and sizes are reset together so that they agree. A custom page of
        // 3000 x 2000 is kept as it is, and GetWindowSize limits only its window.
        m_nScreenSize = SCREEN_640x480;
        m_nWindowWidth = 640;
        m_nWindowHeight = 480;
    }
    // Taken after the correction above, so a size reset to 640 x 480 is not mistaken for the
    // user's choice and written to the profile.
    m_mirrorBaseline = MirrorValues();
}

void CCourseSettings::Save()
{
    // The player never writes a course.
    if (!kEditionFlag)
        return;
    CAppFile file;
    // The file is opened before the exchange. If that fails, the chunk, the baseline and the
    // design-time clock are all untouched, and a later successful save still counts the minutes.
    if (!OpenInternalFile(file, m_pContainer, kSettingsFile, 0x1002)) {
        MLMessageBoxF(118004, MB_ICONERROR, "Cannot open %s.", kSettingsFile);
        return;
    }
    // This also retakes the baseline, so settings saved into the course are not written to the
    // profile by the destructor unless they change again afterwards.
    ExchangeChunk(1);
    m_chunk.Write(file);
    file.Close();
    // The container's tables are written only after the settings file has been closed, and the
    // step is left out when there is no container.
    if (m_pContainer)
        m_pContainer->WriteTables();
}

SIZE CCourseSettings::GetPageSize(int code) const
{
    switch (code) {
    case SCREEN_800x600: return SIZE{800, 600};
    case SCREEN_1024x768: return SIZE{1024, 768};
    case SCREEN_1152x864: return SIZE{1152, 864};
    case SCREEN_1280x1024: return SIZE{1280, 1024};
    // A full-screen course has no page size of its own. The -1 is a marker, which GetWindowSize
    // tests before it applies the caption adjustment.
    case SCREEN_FULL: return SIZE{-1, -1};
    case SCREEN_CUSTOM: return SIZE{m_nWindowWidth, m_nWindowHeight};
    // Takes in SCREEN_640x480 as well as any code not listed, so an unknown code still gives a
    // usable page.
    default: return SIZE{640, 480};
    }
}

SIZE CCourseSettings::GetWindowSize(int captionAdjust, int previewAdjust, int code) const
{
    const DisplayMetrics& m = GetDisplayMetrics();
    // A code of -1 stands for the course's own screen setting; any other code asks about that size
    // without changing the course.
    SIZE size = GetPageSize(code == -1 ? m_nScreenSize : code);
    if ((code == -1 ? m_nScreenSize : code) == SCREEN_CUSTOM) {
        // A course may give its custom page any size, and the view's drawing surface is as
        // large as the page: the window is made no larger than the screen can show.
        const SIZE screen = ScreenSize();
        // The inner max keeps the upper bound at 1 or more, since std::clamp needs its bounds in
        // order. On a 1920 x 1080 screen a page of 3000 x 2000 gives 1920 x 1080, and a width of 0
        // or -1 becomes 1, so a custom page cannot pass for the full-screen marker below.
        size.cx = std::clamp<LONG>(size.cx, 1, std::max<LONG>(1, screen.cx));
        size.cy = std::clamp<LONG>(size.cy, 1, std::max<LONG>(1, screen.cy));
    }
    if (size.cx != -1 && captionAdjust == 1) {
        // Together with the caption height added further down, this counts the caption as 19
        // whatever its real height. The preview adjustment applies only inside this branch.
        size.cy += 19 - m.captionHeight;
        if (previewAdjust == 1) {
            size.cy -= 11;
            size.cx -= 2;
        }
    }
    // The constants cancel a caption of 19, a frame of 4 and an edge of 1: 8 + 2 - 10 and 19 + 8 +
    // 2 - 29 are both 0, so 800 x 600 stays 800 x 600. Larger borders enlarge the window by the
    // difference.
    size.cx += 2 * m.frameWidth + 2 * m.edgeWidth - 10;
    size.cy += m.captionHeight + 2 * m.frameHeight + 2 * m.edgeHeight - 29;
    return size;
}

void CCourseSettings::CheckDisplaySize(int check)
{
    if (!check)
        return;
    SetMessageCaption(m_strTitleBarText);
    // The page is compared with the display the program runs on now.
    TakeRealDisplayMetrics();
    const DisplayMetrics& m = GetDisplayMetrics();
    // Full screen has no page to compare with, so both the warnings and the larger-display flag
    // are skipped. This method raises m_bDisplayLarger but does not clear it; SetDefaults does.
    if (m_nScreenSize != SCREEN_FULL) {
        SIZE page = GetPageSize(m_nScreenSize);
        // The author is warned only when the screen exceeds the page in neither direction. For a
        // 1024 x 768 page, a 1024 x 768 screen warns, while 1280 x 768 does not.
        if (kEditionFlag) {
            // An author needs room around the page for the tools.
            if (m.screenWidth <= page.cx && m.screenHeight <= page.cy)
                MLConfirmBoxF(118010, MB_ICONWARNING, "AuthorScreenSize",
                              "This course is best authored with a   \nWindows display size "
                              "larger than   \n%u x %u",
                              static_cast<unsigned>(page.cx), static_cast<unsigned>(page.cy));
        } else if (m.screenWidth < page.cx || m.screenHeight < page.cy) {
            // Outside the author's edition one short side is enough: a 1280 x 720 screen warns for
            // a 1024 x 768 page. The same screen is also wider than the page, so the flag below is
            // set too.
            MLMessageBoxF(118006, MB_ICONWARNING,
                          "This course is best viewed with\na Windows display size of %u x %u",
                          static_cast<unsigned>(page.cx), static_cast<unsigned>(page.cy));
        }
        // The display is larger than the course when it exceeds the page either way.
        if (m.screenWidth > page.cx || m.screenHeight > page.cy)
            m_bDisplayLarger = 1;
    }
    // Below 8 bits and exactly 8 bits give different messages, each with its own name for the
    // confirm box; deeper displays give none.
    if (m.bitsPerPixel < 8)
        MLConfirmBox(118011,
                     "It is recommended to run this program with at\nleast a 256 color VGA display "
                     "and driver.\nImages will not be displayed correctly.",
                     0, "ScreenColorDepth");
    else if (m.bitsPerPixel == 8)
        MLConfirmBox(118012,
                     "It appears that this computer is running in\n256 color mode.  Some images may "
                     "appear washed\nout, and text window transparancy will be disabled.",
                     0, "ScreenColorDepth256");
    SIZE window = GetWindowSize(1, 0, -1);
    // Takes back the caption adjustment asked for in the line above, so the real caption height
    // counts again. With a caption of 23, a frame of 4 and an edge of 1, an 800 x 600 page gives a
    // height of 600 there and 604 here.
    window.cy = window.cy - 19 + m.captionHeight;
    if (m_pView)
        m_pView->ApplyScreenSize(window.cx, window.cy, m_nScreenSize);
}

void CCourseSettings::SetScreenSize(int width, int height, int code)
{
    // The values are stored unchecked; the limits apply when a chunk is read and when a window
    // size is worked out. The baseline is not retaken, so a size set here becomes the profile's
    // default on destruction, unless an exchange or SetDefaults comes first.
    m_nWindowWidth = width;
    m_nWindowHeight = height;
    m_nScreenSize = code;
}
