// A test configuration: which books contribute questions, how many and in which order, the
// switches of the test's screens, an optional time limit, certificate pages and score-dependent
// jumps chosen by minimum score. Each is one internal file of the course container whose name
// ends in ".TST", in the chunk form (one chunk "TEST"), read and written, or in an older line
// text form recognised by a format GUID on its first line, read only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "course/NavBookInfo.h"
#include "course/TestAssembly.h"
#include "platform/WinTypes.h"
#include "storage/DataChunk.h"
#include "storage/Guid.h"

class CPmtFile;

// Variables of the chunk "TEST".
enum TestChunkKey : int {
    TST_TITLE = 210001,
    TST_RESTRICT_TO_USERS = 210002,
    TST_CERTIFICATE_COUNT = 210003,
    TST_QUESTIONS_LEFT_DIALOG = 210004,
    TST_SHOW_SCORE_DIALOG = 210005,
    TST_ALLOW_REVIEW = 210006,
    TST_TEST_COMPLETE_DIALOG = 210007,
    TST_BOOK_COUNT = 210013,
    TST_SMART_JUMP_COUNT = 210014,
    TST_PLAIN_TEXT_USER_LIST = 210015,
    TST_LIMIT_TIME = 210016,
    TST_LIMIT_SECONDS = 210017,
    TST_LIMIT_MINUTES = 210018,
    TST_LIMIT_HOURS = 210019,
    TST_BAND_BOOK_INCLUDE = 211000,
    TST_BAND_BOOK_FILE = 212000,
    TST_BAND_BOOK_NAME = 213000,
    TST_BAND_BOOK_TOTAL = 214000,
    TST_BAND_BOOK_TO_ASK = 215000,
    TST_BAND_BOOK_ORDER = 216000,
    TST_BAND_CERT_SCORE = 217000,
    TST_BAND_CERT_BOOK_ID = 218000,
    TST_BAND_CERT_GUID_1 = 219000, // 219000 ... 222000: the page GUID's four words
    TST_BAND_CERT_NAME = 223000,
    TST_BAND_JUMP_NAME = 224000,
    TST_BAND_JUMP_BOOK_ID = 226000,
    TST_BAND_JUMP_GUID_1 = 227000, // 227000 ... 230000
    TST_BAND_JUMP_SCORE = 231000,
};

// Each list band is 1000 ids wide.
constexpr int kTestListLimit = 1000;

class CTestConfig {
public:
    CTestConfig();
    CTestConfig(const CTestConfig&) = delete;
    // Copies the test books, the file name, the title and the switches of the test's screens.
    CTestConfig& operator=(const CTestConfig& other);
    virtual ~CTestConfig() = default;

    // Reads the internal file of m_pmtData in either form; FALSE when it is missing or is not a
    // test configuration. Shows no message of its own.
    BOOL Load(const std::string& name);
    // The chunk form only.
    BOOL LoadChunk(const std::string& name);
    // The same from the file's bytes.
    BOOL LoadFromBytes(const std::string& bytes, const std::string& name);
    BOOL LoadChunkFromBytes(const std::string& bytes, const std::string& name);
    // 1: the model into m_chunk; 0: m_chunk into the model.
    void Exchange(int direction);
    // Stores the model into m_chunk and writes it as the internal file name (m_strFileName
    // when name is empty).
    BOOL Save(const std::string& name);
    // The file image Save writes.
    std::string GetChunkFileBytes();

    int FindBook(const std::string& bookFile) const;
    // The single certificate into the certificate list, for the editors that show only it. It
    // shares its variables with the list's first entry, which the file keeps and the test
    // shows, so it becomes that entry; with "Show Certificate" off the test has none.
    void StoreSingleCertificate();
    std::string GetTitle() const { return m_strTitle; }

    // The test books.
    int GetSize() const { return static_cast<int>(m_books.size()); }
    CTestBook GetAt(int i) const { return m_books[static_cast<size_t>(i)]; }
    CTestBook& ElementAt(int i) { return m_books[static_cast<size_t>(i)]; }
    int Add(const CTestBook& book);
    void RemoveAt(int i, int count = 1);
    void RemoveAll() { m_books.clear(); }

    // What the test assembly reads.
    TestConfigContents GetContents() const;

    std::vector<CTestBook> m_books;
    int m_bRestrictToUsers = 0;
    int m_bShowScoreDialog = 0;
    int m_bAllowReview = 0;
    int m_nCertificates = 0;
    int m_bPlainTextUserList = 0;
    double m_dMinScore = 0.0;
    int m_nCertBookId = -1;
    CGuid m_certPageGuid{TRUE};
    std::string m_strCertBookName;
    int m_bQuestionsLeftDialog = 0;
    int m_bTestCompleteDialog = 0;
    int m_bLimitTime = 0;
    int m_nLimitSeconds = 0;
    int m_nLimitMinutes = 0;
    int m_nLimitHours = 0;
    CPmtFile* m_pmtData = nullptr;
    CDataChunk m_chunk;
    std::vector<CNavBookInfo> m_smartJumps;
    std::vector<CNavBookInfo> m_certificates;
    std::string m_strFileName;
    std::string m_strTitle;
};

// Installs CTestConfig as the course model's test configuration loader.
void InstallTestConfigLoader();
