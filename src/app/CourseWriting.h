// Writes a small course file from a plan of books and pages: the books' files, the book list
// "NAV.LST", the course settings and one page file per page holding its page data. The sample
// course of the build, the tests and the benchmarks make their courses with it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "storage/DataChunk.h"
#include "storage/Guid.h"

struct PagePlan {
    std::string caption;
    std::string chapter;
    int chapterStart = 0;
    int hidden = 0;
    // The page's own background colour (a COLORREF); -1: the course's.
    int64_t background = -1;
    // Further chunks of the page file after its page data (page objects, questions).
    std::vector<CDataChunk> objects;
    // The page's GUID, for jumps written before the course is; all zeros: a new one.
    CGuid guid = CGuid();
    // The index, in the same book, of the page whose objects are drawn under this one; -1: none.
    int masterPage = -1;
};

struct BookPlan {
    std::string fileName; // internal file, such as "TOUR.NAV"
    int bookId = 0;
    std::string name;
    std::vector<PagePlan> pages;
};

struct CoursePlan {
    std::string title;     // the course title the frame shows
    bool withBookList = true;
    // false: the course has no "CourseSettings.cfg" (an older or hand-made course).
    bool withSettings = true;
    std::vector<BookPlan> books;
    // The names "NAV.LST" lists, when they are not the books' own files in order.
    std::vector<std::string> bookListNames;
    // The older form of "NAV.LST": the names joined by "~" rather than a chunk.
    bool bookListAsText = false;
    // Media files stored in the course under their names.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> media;
    std::string backgroundAudio;
    // The HTML meta tags of the course settings.
    std::vector<std::string> metaTags;
    // The page size code (SCREEN_...) and the custom page's width and height; -1: the defaults.
    int screenSize = -1;
    int windowWidth = -1;
    int windowHeight = -1;
    int loopBackgroundAudio = 0;
    int trackCourse = 0;
    int useWriterPassword = 0;
    // Score reports: "Track", "RestrictAccess", "EncryptData", "IncludeKey", "ExtendedInfo"
    // and "ScoreDefaultDir" (empty: the course's folder).
    int trackTest = 0;
    int restrictAccess = 0;
    int encryptData = 0;
    int includeKeyLines = 0;
    int extendedInfo = 0;
    std::string scoreDirectory;
    // "ManagerAddress" and "CGIAddress", where scores are posted; empty: the defaults.
    std::string managerAddress;
    std::string cgiAddress;
    // 1: tests score by questions answered correctly; 0: by points.
    int scoringMethod = 1;
    // The writer password's check value (the empty password's unless set).
    uint32_t writerPasswordCrc = 0xFFFFFFFF;
};

// Creates the course file at path; false when any part could not be written.
bool WriteCourseFile(const std::string& path, const CoursePlan& plan);
