#pragma once
// What every record of the export model shares: the status codes, the escaping of values for
// the package's XML files, object ids and their running numbers, small path helpers and the
// line writer that every XML file of a package goes through.

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

class CPmtFile;
class CExportEditor;

// Status codes: 0 is success, each failure its own power of two; callers pass a non-zero
// status up unchanged.
enum : int {
    kExportOk = 0,
    kExportNoChunk = 1,           // asked to write back into no chunk
    kExportNoCourseFile = 2,      // course file missing; a damaged record block
    kExportCannotOpen = 4,        // file, chunk file, container or record chunk missing
    kExportNoMemory = 8,
    kExportNoContainer = 16,
    kExportNoChunkArray = 32,
    kExportSettingsMissing = 64,
    kExportAlreadyLoaded = 128,
    kExportWriteFailed = 256,
    kExportCancelled = 512,
};

// Every byte of 128 and above or below 32 becomes "&#N;" (N unsigned, 0-255); every other byte
// is copied, markup characters included. The platform that reads packages decodes these
// references, so the result is plain ASCII whatever the course's code page.
std::string XmlEscapeText(const std::string& text);

// A course text as a whole CDATA section: XmlEscapeText, and every "]]>" inside the value
// split over two sections so the file stays well formed while the parsed text is unchanged.
std::string CdataText(const std::string& text);

// A course text placed outside CDATA: XmlEscapeText, then the markup characters as entities
// ("&amp;", "&lt;", "&gt;", and with quotes TRUE also "&quot;" and "&apos;").
std::string BareXmlText(const std::string& text, bool quotes = false);

// Object ids: 12 digits of the network address, 8 of the time in seconds, "01", the type and
// the running number, all upper-case hexadecimal.
std::string MakeExportObjectId(int type, uint32_t number);
// Takes the running number of a type and advances it (types 0-31; others share number 1).
uint32_t TakeExportNumber(int type);
void SetExportNumber(int type, uint32_t number);
void ResetExportNumbers();

// The clock and the address text that ids use; tests fix them. An empty function or text
// goes back to the system clock and the adapter's address.
void SetExportClock(std::function<time_t()> clock);
void SetExportAddressText(const std::string& text);
// The export's clock: the fixed one when set, else the system's.
time_t ExportNow();

std::string TextAfterLastChar(const std::string& text, char c);
std::string TextUpToLastChar(const std::string& text, char c);
// The name after the last separator, cut before its last "."; a name without "." gives "".
std::string FileTitleFromPath(const std::string& path, char separator);

// A course's name for one of its files that can stand for a file directly inside a folder: not
// empty, not "." or "..", and without "/" or NUL. A backslash is an ordinary character here.
bool IsFolderFileName(const std::string& name);

// printf into a text, in the C locale whatever the program's locale.
std::string ExportFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The n-tab prefix of a writer at indent level n.
std::string ExportIndent(int level);

// Where the lines of one XML file go. Every "\n" reaches the output as CR LF, as the files were
// always written in text mode. A failed write makes this and every later write return 256.
class CExportOutput {
public:
    virtual ~CExportOutput() = default;
    int WriteString(const std::string& text);
    // The prefix, then the text.
    int Line(const std::string& prefix, const std::string& text);
    bool Failed() const { return m_failed; }

protected:
    virtual bool WriteBytes(const char* data, size_t size) = 0;

private:
    bool m_failed = false;
};

// Lines kept in memory (package entries are built this way before they are stored).
class CExportStringOutput : public CExportOutput {
public:
    const std::string& Text() const { return m_text; }
    void Clear() { m_text.clear(); }
    // Writes that would take the text past this many bytes fail.
    void FailAfter(size_t bytes) { m_limit = bytes; }

protected:
    bool WriteBytes(const char* data, size_t size) override;

private:
    std::string m_text;
    size_t m_limit = SIZE_MAX;
};

// Lines written to a disk file.
class CExportFileOutput : public CExportOutput {
public:
    CExportFileOutput() = default;
    ~CExportFileOutput() override;
    CExportFileOutput(const CExportFileOutput&) = delete;
    CExportFileOutput& operator=(const CExportFileOutput&) = delete;
    bool Open(const std::string& path);
    // 256 when the file could not be flushed and closed.
    int Close();

protected:
    bool WriteBytes(const char* data, size_t size) override;

private:
    FILE* m_file = nullptr;
};

// The lines of one element after one prefix. The first failed write is kept and every later
// line or nested writer is skipped, so a writer returns that status once at its end.
class CExportLines {
public:
    CExportLines(CExportOutput& out, int indent) : m_out(out), m_prefix(ExportIndent(indent)) {}
    CExportLines& operator()(const std::string& text)
    {
        if (m_status == 0) m_status = m_out.Line(m_prefix, text);
        return *this;
    }
    // A nested element's writer, run only while nothing has failed.
    template <typename Writer>
    CExportLines& Nested(Writer&& writer)
    {
        if (m_status == 0) m_status = writer();
        return *this;
    }
    int Status() const { return m_status; }
    CExportOutput& Output() { return m_out; }

private:
    CExportOutput& m_out;
    std::string m_prefix;
    int m_status = 0;
};

// The three process-wide values of one export.
extern CPmtFile* g_pExportCourseFile;
extern CExportEditor* g_pExportEditor;
extern int g_bExportTextAsHtml;
