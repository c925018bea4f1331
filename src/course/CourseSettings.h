// The settings of one course: the page size it is laid out for, title-bar text, background
// colour and audio, password check values, HTML options and meta tags, tracking and score
// posting, authoring information and the course GUID. They live in the course's internal file
// "CourseSettings.cfg" as one chunk "CRS_CFG"; some are mirrored in the profile sections
// "SCREENSIZE" and "TRACKING" so that choices made while a course is open become the next
// one's defaults. What a course itself brings is never mirrored.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "storage/DataChunk.h"
#include "storage/Guid.h"

class CPmtFile;
class CFile;
class CourseView;

// Keys of the chunk "CRS_CFG".
enum CourseSettingsKey : int {
    CRS_KEY_WINDOW_WIDTH = 20001,
    CRS_KEY_WINDOW_HEIGHT = 20002,
    CRS_KEY_SCREEN_SIZE = 20003,
    CRS_KEY_USE_WRITER_PASSWORD = 20010,
    CRS_KEY_WRITER_PASSWORD_CRC = 20011,
    CRS_KEY_USE_READER_PASSWORD = 20012,
    CRS_KEY_READER_PASSWORD_CRC = 20013,
    CRS_KEY_ENCRYPT_DATA = 20014,
    CRS_KEY_INCLUDE_KEY_LINES = 20015,
    CRS_KEY_INCLUDE_EXTENDED_INFO = 20016,
    CRS_KEY_TRACK_TEST = 20017,
    CRS_KEY_SCORE_DIRECTORY = 20018,
    CRS_KEY_TRACK_EMAIL = 20019,
    CRS_KEY_TRACK_FTP = 20020,
    CRS_KEY_EMAIL_RECIPIENT = 20021,
    CRS_KEY_FTP_ADDRESS = 20022,
    CRS_KEY_FTP_PASSWORD = 20023,
    CRS_KEY_FTP_USER = 20024,
    CRS_KEY_TITLE_BAR_TEXT = 20025,
    CRS_KEY_GUID_1 = 20026,
    CRS_KEY_GUID_2 = 20027,
    CRS_KEY_GUID_3 = 20028,
    CRS_KEY_GUID_4 = 20029,
    CRS_KEY_BKG_COLOR = 20030,
    CRS_KEY_USE_PAGE_COMPRESSION = 20031,
    CRS_KEY_READER_PASSWORD_CRC16 = 20032,
    CRS_KEY_TRACK_CGI = 20033,
    CRS_KEY_CGI_ADDRESS = 20034,
    CRS_KEY_META_TAG_COUNT = 20039,
    CRS_KEY_MANAGER_ADDRESS = 20041,
    CRS_KEY_SHOW_HTML_SCROLL_BARS = 20042,
    CRS_KEY_NEW_WINDOW_ON_JUMP = 20043,
    CRS_KEY_BKG_AUDIO = 20044,
    CRS_KEY_LOOP_BKG_AUDIO = 20045,
    CRS_KEY_TRACK_COURSE = 20046,
    CRS_KEY_SCORING_METHOD = 20050,
    CRS_KEY_RESTRICT_ACCESS = 20051,
    CRS_KEY_PATHLORE_SUPPORT = 20052,
    CRS_KEY_USE_PAGE_TRANSITIONS = 20054,
    CRS_BAND_META_TAG = 21000,
    CRS_KEY_AUTHOR_TITLE = 21101,
    CRS_KEY_AUTHOR_SUBJECT = 21102,
    CRS_KEY_AUTHOR_NAME = 21103,
    CRS_KEY_AUTHOR_MANAGER = 21104,
    CRS_KEY_AUTHOR_COMPANY = 21105,
    CRS_KEY_AUTHOR_CATEGORY = 21106,
    CRS_KEY_AUTHOR_COMMENTS = 21107,
    CRS_KEY_USER_FUNCTIONS_SRC = 21108,
    CRS_KEY_USER_FUNCTIONS = 21109,
    CRS_KEY_DESIGN_TIME = 21110,
    CRS_KEY_SYSTEM_TEXT = 21111,
    CRS_KEY_AUTHOR_EIGHTH = 21112,
};

// Screen size codes.
constexpr int SCREEN_640x480 = 0;
constexpr int SCREEN_800x600 = 1;
constexpr int SCREEN_1024x768 = 2;
constexpr int SCREEN_1152x864 = 3;
constexpr int SCREEN_1280x1024 = 4;
constexpr int SCREEN_FULL = 5;
constexpr int SCREEN_CUSTOM = 6;

// The character that separates the three fields of a meta tag.
constexpr char kMetaTagSeparator = 127;

class CCourseSettings {
public:
    CCourseSettings();
    // Writes the profile mirror: the mirrored settings that changed since the members were last
    // set from the profile or exchanged with the chunk, passwords in addresses left out.
    virtual ~CCourseSettings();
    CCourseSettings(const CCourseSettings&) = delete;
    CCourseSettings& operator=(const CCourseSettings&) = delete;

    // Every member to its default, profile values from the registry profile.
    void SetDefaults();
    // Fills the chunk from the course's "CourseSettings.cfg"; the members are not changed.
    void Load();
    // 1: members to chunk; 0: chunk to members.
    void ExchangeChunk(int direction);
    // Writes the chunk to "CourseSettings.cfg"; a course is never written while it plays.
    void Save();
    // Display checks and the sizing of the course window when a course opens.
    void CheckDisplaySize(int check);
    // The outer window size for a screen size code (-1: the course's own code).
    SIZE GetWindowSize(int captionAdjust, int previewAdjust, int code) const;
    // One "<meta ...>" line per meta tag with its three fields.
    void WriteHtmlMetaTags(CFile* file) const;
    void SetScreenSize(int width, int height, int code);
    // The page size of a code (-1 x -1 for full screen); a code outside 0-6 counts as 640 x 480.
    SIZE GetPageSize(int code) const;

    CDataChunk& GetChunk() { return m_chunk; }

    CPmtFile* m_pContainer = nullptr;
    CourseView* m_pView = nullptr;
    std::vector<std::string> m_astrMetaTags;
    int m_nWindowWidth = 640;
    int m_nWindowHeight = 480;
    int m_nScreenSize = SCREEN_800x600;
    int m_bShowHtmlScrollBars = 0;
    int m_bDisplayLarger = 0;
    uint32_t m_dwWriterPasswordCrc = 0xFFFFFFFF;
    int m_bUseWriterPassword = 0;
    uint32_t m_dwReaderPasswordCrc = 0xFFFFFFFF;
    uint32_t m_dwReaderPasswordCrc16 = 0xFFFFFFFF;
    int m_bUseReaderPassword = 0;
    std::string m_strTitleBarText;
    std::string m_strBkgAudio;
    // A course without the key plays its audio once, whatever the course before it did.
    int m_bLoopBkgAudio = 0;
    int m_bEncryptData = 0;
    int m_bIncludeKeyLines = 0;
    int m_bIncludeExtendedInfo = 0;
    int m_bTrackTest = 0;
    int m_bRestrictAccess = 0;
    std::string m_strScoreDirectory;
    int m_bTrackEmail = 0;
    std::string m_strEmailRecipient;
    int m_bTrackCgi = 0;
    std::string m_strCgiAddress;
    int m_bUsePageCompression = 0;
    int m_bNewWindowOnJump = 0;
    int m_bUsePageTransitions = 1;
    int m_bTrackFtp = 0;
    std::string m_strFtpAddress;
    std::string m_strFtpPassword;
    std::string m_strFtpUser;
    std::string m_strFtpProxy;
    int m_bReserved = 1;
    std::string m_strManagerAddress;
    int m_bHtmlExportOption = 1;
    int m_bPathloreSupport = 0;
    COLORREF m_crBkgColor = 16777215;
    CGuid m_guid;
    int m_bGuidWasStored = 0;
    int m_bTrackCourse = 0;
    int m_nScoringMethod = 1;
    std::string m_strAuthorTitle;
    std::string m_strAuthorSubject;
    std::string m_strAuthorName;
    std::string m_strAuthorManager;
    std::string m_strAuthorCompany;
    std::string m_strAuthorCategory;
    std::string m_strAuthorComments;
    std::string m_strAuthorEighth;
    int m_bActionsEnabled = 1;
    int m_nUserFunctionsSrc = 0;
    std::string m_strUserFunctions;
    int m_nDesignTime = 0;
    time_t m_tTimingStart = 0;
    std::string m_strSystemText;

private:
    std::vector<std::string> MirrorValues() const;

    CDataChunk m_chunk;
    // The mirrored settings as they stood after the last SetDefaults or ExchangeChunk.
    std::vector<std::string> m_mirrorBaseline;
};

// The default address to which score reports are posted; a placeholder of this installation.
extern const char* const kDefaultManagerAddress;
