/*
 * Reads a test configuration into its fields and writes it back. LoadFromBytes compares the first
 * line with the legacy format GUIDs: a match sends the text through LegacyLines into the fields,
 * and anything else is taken as a chunk image. Exchange moves data between the fields and m_chunk
 * in either direction; GetChunkFileBytes runs it before taking the image, so Save writes the
 * current fields. The single certificate and entry 0 of the certificate list share chunk
 * variables, so the order of the writes in Exchange decides which of them reaches the file.
 */
#include "scoring/TestConfig.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "scoring/InternalFiles.h"
#include "storage/ChunkFile.h"

namespace {

// First lines of the older text form, by version.
constexpr const char* kLegacyFormats[] = {
    "{459FD4D1-B21E-11d2-8AED-204C4F4F5020}",
    "{459FD4D2-B21F-11d3-8AEE-204C4F4F5021}",
    "{459FD4D3-B21F-11d4-8AEE-204C4F4F5022}",
};
// A line of the text form, its carriage return included, is at most this long.
constexpr size_t kLegacyLineLimit = 510;

// The lines of the text form, read one after another; past the end every line reads empty.
class LegacyLines {
public:
    explicit LegacyLines(const std::string& text)
    {
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            // A last line without a line feed is not a line of the file, as the line reader
            // of the file class takes it.
            if (end == std::string::npos)
                break;
            // The rest of an overlong line is dropped, not read as the next line, because start
            // moves past the line feed below.
            std::string line = text.substr(start, std::min(end - start, kLegacyLineLimit));
            // A line ends at its first NUL, as every text of the chunk form does, so that a
            // configuration written back in that form reads the same.
            line.resize(std::min(line.size(), line.find('\0')));
            // Runs after the cuts above, so a carriage return that stood just before a NUL goes as
            // well.
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
                line.pop_back();
            m_lines.push_back(std::move(line));
            start = end + 1;
        }
    }
    bool AtEnd() const { return m_next >= m_lines.size(); }
    // m_next stops at the end, so reading too far is harmless and AtEnd stays true.
    std::string Text() { return AtEnd() ? std::string() : m_lines[m_next++]; }
    // Looks at the first character alone: "0" and "05" give 0, while "x", an empty line and a line
    // past the end give 1.
    int Switch()
    {
        const std::string line = Text();
        return !line.empty() && line[0] == '0' ? 0 : 1;
    }
    // Leading blanks, a sign, digits; the value taken modulo 2^32.
    int32_t Number()
    {
        const std::string line = Text();
        size_t i = 0;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        bool negative = false;
        // The sign is consumed by i++ whichever it is; the comparison then sees the character that
        // was there.
        if (i < line.size() && (line[i] == '-' || line[i] == '+'))
            negative = line[i++] == '-';
        // Unsigned, so that a long number wraps instead of overflowing a signed type: "4294967295"
        // and "-1" both end as 0xFFFFFFFF, which is -1.
        uint32_t value = 0;
        // Stops at the first character that is no digit: "12ab" gives 12, and a line without
        // digits gives 0.
        for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
            value = value * 10u + static_cast<uint32_t>(line[i] - '0');
        if (negative)
            value = 0u - value;
        return static_cast<int32_t>(value);
    }
    // from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand; it
    // takes a minus sign itself. It ignores the locale, so the decimal separator is a point on
    // every system.
    double Real()
    {
        const std::string line = Text();
        size_t i = 0;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i < line.size() && line[i] == '+')
            ++i;
        double value = 0.0;
        // The result code is not needed: on text that is no number, or a number out of range,
        // from_chars leaves value at 0.0.
        std::from_chars(line.data() + i, line.data() + line.size(), value);
        return value;
    }

private:
    std::vector<std::string> m_lines;
    size_t m_next = 0;
};

// A list count from a chunk: no more entries than its band holds, nor than the chunk has
// variables to describe them.
int BoundedCount(const CDataChunk& chunk, int count)
{
    // The count comes from the file and may be anything: a negative one gives 0, and 0x40000000 in
    // a chunk of three variables gives 3. The limit by variables is a loose one, since an entry
    // may use several of them, but it keeps a tiny file from asking for a long list.
    if (count <= 0)
        return 0;
    const auto ids = chunk.GetVariableIds();
    const int variables = ids ? static_cast<int>(ids->size()) : 0;
    return std::min({count, kTestListLimit, variables});
}

// The four words of a GUID lie in four neighbouring bands, 1000 ids apart: with firstId 219002
// (entry 2) they are 219002, 220002, 221002 and 222002. A word the chunk lacks keeps its value
// from start.
CGuid ReadGuidWords(const CDataChunk& chunk, int firstId, const CGuid& start)
{
    uint32_t words[4] = {};
    start.GetParts(&words[0], &words[1], &words[2], &words[3]);
    for (int k = 0; k < 4; ++k) {
        int value = 0;
        if (chunk.GetInt(firstId + k * 1000, value))
            words[k] = static_cast<uint32_t>(value);
    }
    CGuid guid;
    guid.SetParts(words[0], words[1], words[2], words[3]);
    return guid;
}

// Must use the same spacing of 1000 as ReadGuidWords, or the words would not be found again.
void WriteGuidWords(CDataChunk& chunk, int firstId, const CGuid& guid)
{
    int32_t words[4] = {};
    guid.GetParts(&words[0], &words[1], &words[2], &words[3]);
    for (int k = 0; k < 4; ++k)
        chunk.SetInt(firstId + k * 1000, words[k]);
}

// Leaves field as it was when the chunk has no such variable, so the caller sets the default
// beforehand.
void ReadInt(const CDataChunk& chunk, int id, int& field)
{
    int value = 0;
    if (chunk.GetInt(id, value))
        field = value;
}

// The lines after the format line; fields that no version holds keep their values.
void LoadLegacyLines(CTestConfig& config, LegacyLines& lines, int version)
{
    // Each read takes the next line, so the order of the calls from here on is the file format
    // itself; a call moved or left out would shift all later fields.
    config.m_strTitle = lines.Text();
    config.m_bRestrictToUsers = lines.Switch();
    // Version 0 has no certificate lines: the book count follows the switch directly. The fields
    // are set here so that values of an earlier load do not remain.
    if (version == 0) {
        config.m_nCertificates = 0;
        config.m_bShowScoreDialog = 1;
        config.m_bAllowReview = 1;
        config.m_nCertBookId = -1;
        config.m_certPageGuid = CGuid();
        config.m_strCertBookName.clear();
    } else {
        // A switch here, so 0 or 1, whereas the chunk form keeps the number of list entries in the
        // same field.
        config.m_nCertificates = lines.Switch();
        config.m_dMinScore = lines.Real();
        config.m_bShowScoreDialog = lines.Switch();
        config.m_bAllowReview = lines.Switch();
        config.m_nCertBookId = lines.Number();
        // Read in separate statements because the order in which function arguments are evaluated
        // is not fixed, and the lines have to be taken in turn.
        const uint32_t w1 = static_cast<uint32_t>(lines.Number());
        const uint32_t w2 = static_cast<uint32_t>(lines.Number());
        // Version 1 stores just two words of the GUID; the other two stay zero.
        uint32_t w3 = 0;
        uint32_t w4 = 0;
        if (version == 2) {
            w3 = static_cast<uint32_t>(lines.Number());
            w4 = static_cast<uint32_t>(lines.Number());
        }
        config.m_certPageGuid.SetParts(w1, w2, w3, w4);
        config.m_strCertBookName = lines.Text();
    }
    // The count is only as good as the lines that follow it, and the list holds no more books
    // than the chunk form it is written back in can carry.
    const int count = std::min(lines.Number(), kTestListLimit);
    // The end is tested once per book, not per line, so a file that stops inside a book still
    // yields that book, with empty texts and zero numbers for the lines it lacks. A negative count
    // reads no book.
    for (int i = 0; i < count && !lines.AtEnd(); ++i) {
        CTestBook book;
        book.SetInclude(lines.Number());
        book.SetBookFile(lines.Text());
        book.SetBookName(lines.Text());
        book.SetQuestionTotal(lines.Number());
        book.SetToBeAsked(lines.Number());
        book.SetOrder(lines.Number());
        config.m_books.push_back(book);
    }
}


} // namespace

CTestConfig::CTestConfig() = default;

// Fields not listed here keep the target's values, among them m_pmtData, m_chunk and the lists of
// certificates and jumps. A field newly added to the class is copied only if it is added here too.
CTestConfig& CTestConfig::operator=(const CTestConfig& other)
{
    if (this == &other)
        return *this;
    m_books = other.m_books;
    m_strFileName = other.m_strFileName;
    m_strTitle = other.m_strTitle;
    m_bRestrictToUsers = other.m_bRestrictToUsers;
    m_bShowScoreDialog = other.m_bShowScoreDialog;
    m_bAllowReview = other.m_bAllowReview;
    m_nCertificates = other.m_nCertificates;
    m_bQuestionsLeftDialog = other.m_bQuestionsLeftDialog;
    m_bTestCompleteDialog = other.m_bTestCompleteDialog;
    m_dMinScore = other.m_dMinScore;
    return *this;
}

// m_pmtData has to be set before the call. The books are dropped first, so after a failed load the
// book list is empty while the other fields keep their values.
BOOL CTestConfig::Load(const std::string& name)
{
    m_books.clear();
    std::string bytes;
    if (!ReadWholeInternalFile(m_pmtData, name, bytes))
        return FALSE;
    return LoadFromBytes(bytes, name);
}

BOOL CTestConfig::LoadFromBytes(const std::string& bytes, const std::string& name)
{
    m_books.clear();
    // Without a line feed this is npos; the minimum below then takes up to 510 bytes, and the test
    // in the loop rejects the text form.
    const size_t lineEnd = bytes.find('\n');
    std::string first = bytes.substr(0, std::min(lineEnd, kLegacyLineLimit));
    while (!first.empty() && first.back() == '\r')
        first.pop_back();
    for (int version = 0; version < 3; ++version) {
        // The comparison is exact, letter case included. A GUID in lower case therefore goes on to
        // the chunk form.
        if (lineEnd != std::string::npos && first == kLegacyFormats[version]) {
            // Splits the text again from its start, which is why the format line has to be
            // consumed before the fields.
            LegacyLines lines(bytes);
            lines.Text(); // the format line
            LoadLegacyLines(*this, lines, version);
            m_strFileName = name;
            return TRUE;
        }
    }
    return LoadChunkFromBytes(bytes, name);
}

// Does not look for a format line, and unlike Load it leaves m_books alone when the file cannot be
// read.
BOOL CTestConfig::LoadChunk(const std::string& name)
{
    std::string bytes;
    if (!ReadWholeInternalFile(m_pmtData, name, bytes))
        return FALSE;
    return LoadChunkFromBytes(bytes, name);
}

// Works on local objects until all checks have passed, so a refused file changes neither m_chunk
// nor a field.
BOOL CTestConfig::LoadChunkFromBytes(const std::string& bytes, const std::string& name)
{
    CDataChunkArray chunks;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    BOOL loaded = FALSE;
    // A leading '!' marks the compressed form. Inflate gets the bytes with that mark still in
    // place, and its output is then read as an ordinary image.
    if (!bytes.empty() && bytes[0] == '!') {
        std::vector<uint8_t> plain;
        loaded = CDataChunkArray::Inflate(data, bytes.size(), plain) &&
                 chunks.LoadImage(plain.data(), plain.size(), name);
    } else {
        loaded = chunks.LoadImage(data, bytes.size(), name);
    }
    // Exactly one chunk is accepted, so an empty array and two joined configurations are both
    // refused.
    if (!loaded || chunks.GetCount() != 1)
        return FALSE;
    CDataChunk chunk;
    if (!chunks.GetChunk(0, chunk) || !chunk.IsName("TEST"))
        return FALSE;
    // The chunk is kept whole, not just its known values: a later save updates it in place, and
    // variables that Exchange does not set go back into the file.
    m_chunk = chunk;
    Exchange(0);
    m_strFileName = name;
    return TRUE;
}

// A direction of 1 writes the fields into m_chunk; any other value reads them from it.
void CTestConfig::Exchange(int direction)
{
    CDataChunk& c = m_chunk;
    if (direction == 1) {
        c.SetName("TEST");
        // A new chunk lists its variables in the order in which they are first set, so the order
        // of these calls shows in the file.
        c.SetString(TST_TITLE, m_strTitle);
        c.SetInt(TST_RESTRICT_TO_USERS, m_bRestrictToUsers);
        c.SetInt(TST_SHOW_SCORE_DIALOG, m_bShowScoreDialog);
        c.SetInt(TST_ALLOW_REVIEW, m_bAllowReview);
        c.SetInt(TST_QUESTIONS_LEFT_DIALOG, m_bQuestionsLeftDialog);
        c.SetInt(TST_TEST_COMPLETE_DIALOG, m_bTestCompleteDialog);
        // The single certificate's name has the id of list entry 0, so a list that is not empty
        // replaces it further down.
        c.SetString(TST_BAND_CERT_NAME, m_strCertBookName);
        c.SetInt(TST_PLAIN_TEXT_USER_LIST, m_bPlainTextUserList);
        c.SetInt(TST_LIMIT_TIME, m_bLimitTime);
        c.SetInt(TST_LIMIT_SECONDS, m_nLimitSeconds);
        c.SetInt(TST_LIMIT_MINUTES, m_nLimitMinutes);
        c.SetInt(TST_LIMIT_HOURS, m_nLimitHours);
        // A list longer than its band would write over the next band's variables.
        const int books = std::min(static_cast<int>(m_books.size()), kTestListLimit);
        c.SetInt(TST_BOOK_COUNT, books);
        // Entry i takes id band + i in each band: book 2 has its file name at 212002 and its order
        // at 216002. Variables of books past the present count are not removed; the count alone
        // keeps them from being read.
        for (int i = 0; i < books; ++i) {
            const CTestBook& book = m_books[static_cast<size_t>(i)];
            c.SetInt(TST_BAND_BOOK_INCLUDE + i, book.IsIncluded());
            c.SetString(TST_BAND_BOOK_FILE + i, book.GetBookFile());
            c.SetString(TST_BAND_BOOK_NAME + i, book.GetBookName());
            c.SetInt(TST_BAND_BOOK_TOTAL + i, book.GetQuestionTotal());
            c.SetInt(TST_BAND_BOOK_TO_ASK + i, book.GetToBeAsked());
            c.SetInt(TST_BAND_BOOK_ORDER + i, book.GetOrder());
        }
        // Has to come before the certificate loop, which writes entry 0 to the same ids. Done
        // afterwards, it would replace the first certificate of the list with the single one.
        c.SetDouble(TST_BAND_CERT_SCORE, m_dMinScore);
        c.SetInt(TST_BAND_CERT_BOOK_ID, m_nCertBookId);
        WriteGuidWords(c, TST_BAND_CERT_GUID_1, m_certPageGuid);
        const int certificates = std::min(static_cast<int>(m_certificates.size()), kTestListLimit);
        // The size of the list is written, not m_nCertificates, so a set switch with an empty list
        // is stored as 0.
        c.SetInt(TST_CERTIFICATE_COUNT, certificates);
        for (int i = 0; i < certificates; ++i) {
            const CNavBookInfo& entry = m_certificates[static_cast<size_t>(i)];
            c.SetDouble(TST_BAND_CERT_SCORE + i, entry.m_dMinScore);
            c.SetInt(TST_BAND_CERT_BOOK_ID + i, entry.m_nBookId);
            c.SetString(TST_BAND_CERT_NAME + i, entry.m_strName);
            WriteGuidWords(c, TST_BAND_CERT_GUID_1 + i, entry.m_pageGuid);
        }
        const int jumps = std::min(static_cast<int>(m_smartJumps.size()), kTestListLimit);
        c.SetInt(TST_SMART_JUMP_COUNT, jumps);
        for (int j = 0; j < jumps; ++j) {
            const CNavBookInfo& entry = m_smartJumps[static_cast<size_t>(j)];
            c.SetDouble(TST_BAND_JUMP_SCORE + j, entry.m_dMinScore);
            c.SetInt(TST_BAND_JUMP_BOOK_ID + j, entry.m_nBookId);
            c.SetString(TST_BAND_JUMP_NAME + j, entry.m_strName);
            WriteGuidWords(c, TST_BAND_JUMP_GUID_1 + j, entry.m_pageGuid);
        }
        return;
    }

    m_books.clear();
    c.GetString(TST_TITLE, m_strTitle);
    ReadInt(c, TST_RESTRICT_TO_USERS, m_bRestrictToUsers);
    ReadInt(c, TST_SHOW_SCORE_DIALOG, m_bShowScoreDialog);
    ReadInt(c, TST_ALLOW_REVIEW, m_bAllowReview);
    ReadInt(c, TST_QUESTIONS_LEFT_DIALOG, m_bQuestionsLeftDialog);
    ReadInt(c, TST_TEST_COMPLETE_DIALOG, m_bTestCompleteDialog);
    ReadInt(c, TST_PLAIN_TEXT_USER_LIST, m_bPlainTextUserList);
    ReadInt(c, TST_LIMIT_TIME, m_bLimitTime);
    ReadInt(c, TST_LIMIT_SECONDS, m_nLimitSeconds);
    ReadInt(c, TST_LIMIT_MINUTES, m_nLimitMinutes);
    ReadInt(c, TST_LIMIT_HOURS, m_nLimitHours);
    c.GetString(TST_BAND_CERT_NAME, m_strCertBookName);

    int books = 0;
    ReadInt(c, TST_BOOK_COUNT, books);
    books = BoundedCount(c, books);
    for (int i = 0; i < books; ++i) {
        CTestBook book;
        // Shared by the four reads below, but used only after a GetInt that succeeded, so a
        // missing variable leaves the book's own default and never picks up the previous value.
        int value = 0;
        if (c.GetInt(TST_BAND_BOOK_INCLUDE + i, value))
            book.SetInclude(value);
        book.SetBookFile(c.GetString(TST_BAND_BOOK_FILE + i));
        book.SetBookName(c.GetString(TST_BAND_BOOK_NAME + i));
        if (c.GetInt(TST_BAND_BOOK_TOTAL + i, value))
            book.SetQuestionTotal(value);
        if (c.GetInt(TST_BAND_BOOK_TO_ASK + i, value))
            book.SetToBeAsked(value);
        if (c.GetInt(TST_BAND_BOOK_ORDER + i, value))
            book.SetOrder(value);
        m_books.push_back(book);
    }

    // These ids are also those of list entry 0, so with a list in the file the single certificate
    // becomes a copy of its first entry.
    c.GetDouble(TST_BAND_CERT_SCORE, m_dMinScore);
    ReadInt(c, TST_BAND_CERT_BOOK_ID, m_nCertBookId);
    m_certPageGuid = ReadGuidWords(c, TST_BAND_CERT_GUID_1, m_certPageGuid);

    ReadInt(c, TST_CERTIFICATE_COUNT, m_nCertificates);
    const int certificates = BoundedCount(c, m_nCertificates);
    for (int i = 0; i < certificates; ++i) {
        // The values a list entry keeps where the chunk lacks its variables: book id -1, score
        // 0.0, no name.
        CNavBookInfo entry(CGuid(), std::string(), -1, 0.0);
        c.GetDouble(TST_BAND_CERT_SCORE + i, entry.m_dMinScore);
        ReadInt(c, TST_BAND_CERT_BOOK_ID + i, entry.m_nBookId);
        c.GetString(TST_BAND_CERT_NAME + i, entry.m_strName);
        entry.m_pageGuid = ReadGuidWords(c, TST_BAND_CERT_GUID_1 + i, CGuid());
        m_certificates.push_back(entry);
    }

    int jumps = 0;
    ReadInt(c, TST_SMART_JUMP_COUNT, jumps);
    jumps = BoundedCount(c, jumps);
    for (int j = 0; j < jumps; ++j) {
        CNavBookInfo entry(CGuid(), std::string(), -1, 0.0);
        c.GetDouble(TST_BAND_JUMP_SCORE + j, entry.m_dMinScore);
        ReadInt(c, TST_BAND_JUMP_BOOK_ID + j, entry.m_nBookId);
        c.GetString(TST_BAND_JUMP_NAME + j, entry.m_strName);
        entry.m_pageGuid = ReadGuidWords(c, TST_BAND_JUMP_GUID_1 + j, CGuid());
        m_smartJumps.push_back(entry);
    }
}

// The order matters: the fields go into the chunk, then the checksum is renewed over them, then
// the image is taken. The call changes m_chunk, so it cannot be const.
std::string CTestConfig::GetChunkFileBytes()
{
    Exchange(1);
    m_chunk.UpdateCrc(TRUE);
    const std::vector<uint8_t> image = m_chunk.GetHandle();
    return std::string(image.begin(), image.end());
}

// A name passed in is used for this write alone; m_strFileName stays as it was. m_pmtData has to
// be set.
BOOL CTestConfig::Save(const std::string& name)
{
    const std::string bytes = GetChunkFileBytes();
    return WriteWholeInternalFile(m_pmtData, name.empty() ? m_strFileName : name, bytes);
}

// Compares the file names exactly, letter case included, and returns the first match, or -1 if
// there is none.
int CTestConfig::FindBook(const std::string& bookFile) const
{
    for (size_t i = 0; i < m_books.size(); ++i)
        if (m_books[i].GetBookFile() == bookFile)
            return static_cast<int>(i);
    return -1;
}

// m_nCertificates goes in as a switch and comes out as the length of the list: 1 for a list that
// was empty, 3 for a list of three, whose second and third entries are kept.
void CTestConfig::StoreSingleCertificate()
{
    if (!m_nCertificates) {
        m_certificates.clear();
        return;
    }
    const CNavBookInfo single(m_certPageGuid, m_strCertBookName, m_nCertBookId, m_dMinScore);
    if (m_certificates.empty())
        m_certificates.push_back(single);
    else
        m_certificates.front() = single;
    m_nCertificates = static_cast<int>(m_certificates.size());
}

int CTestConfig::Add(const CTestBook& book)
{
    m_books.push_back(book);
    return GetSize() - 1;
}

// A start outside the list or a count below 1 does nothing, and a range past the end is cut: of
// five books, RemoveAt(3, 10) removes the last two.
void CTestConfig::RemoveAt(int i, int count)
{
    if (i < 0 || count <= 0 || i >= GetSize())
        return;
    const int last = std::min(GetSize(), i + count);
    m_books.erase(m_books.begin() + i, m_books.begin() + last);
}

TestConfigContents CTestConfig::GetContents() const
{
    TestConfigContents contents;
    contents.title = m_strTitle;
    contents.restrictToUsers = m_bRestrictToUsers;
    contents.allowReview = m_bAllowReview;
    contents.showScoreDialog = m_bShowScoreDialog;
    contents.testCompleteDialog = m_bTestCompleteDialog;
    contents.questionsLeftDialog = m_bQuestionsLeftDialog;
    contents.limitTime = m_bLimitTime;
    contents.limitHours = m_nLimitHours;
    contents.limitMinutes = m_nLimitMinutes;
    contents.limitSeconds = m_nLimitSeconds;
    contents.books = m_books;
    contents.certificates = m_certificates;
    contents.smartJumps = m_smartJumps;
    return contents;
}

void InstallTestConfigLoader()
{
    // The lambda captures nothing and makes a new configuration for each call, so no state passes
    // from one file to the next. The caller's out is assigned only after a successful load.
    SetTestConfigLoader([](CPmtFile* container, const std::string& name, TestConfigContents& out) -> BOOL {
        CTestConfig config;
        config.m_pmtData = container;
        if (!config.Load(name))
            return FALSE;
        out = config.GetContents();
        return TRUE;
    });
}
