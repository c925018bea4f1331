/*
 * Turns course text into XML-ready strings, builds ids for exported objects and writes the result
 * to memory or disk. An id joins the machine address, the current time, a type and a number; the
 * clock, address text and counters behind it are process-wide, so replacing or resetting them
 * changes later ids. Output goes through WriteString, which converts line ends and remembers
 * failure, then through the WriteBytes of the concrete output.
 */
#include "export/ExportHelpers.h"

#include "storage/SystemInfo.h"

#include <array>
#include <chrono>
#include <cstdarg>
#include <mutex>
#include <locale.h>

CPmtFile* g_pExportCourseFile = nullptr;
CExportEditor* g_pExportEditor = nullptr;
int g_bExportTextAsHtml = 0;

namespace {

// Types 0 to 31 have their own counter; TakeExportNumber sends other types to g_otherNumber.
constexpr int kNumberTypes = 32;
std::array<uint32_t, kNumberTypes> g_numbers{};
uint32_t g_otherNumber = 0;

// Holds the replacement clock; while it is empty, ExportNow uses the system time.
std::function<time_t()>& Clock()
{
    static std::function<time_t()> clock;
    return clock;
}

std::string& AddressText()
{
    static std::string text;
    return text;
}

// Every id carries the machine's adapter address, and finding it walks the system's network
// devices: a package of a few hundred pictures made thousands of those walks. The address is
// kept for a few seconds, long enough for one export, short enough to follow a change.
std::string MachineAddressText()
{
    using Clock = std::chrono::steady_clock;
    constexpr auto kKept = std::chrono::seconds(5);
    static std::mutex mutex;
    static std::string text;
    static Clock::time_point read;
    std::lock_guard lock(mutex);
    const Clock::time_point now = Clock::now();
    // An empty address isn't kept: the next call looks it up again.
    if (text.empty() || now - read > kKept) {
        text = GetMacAddressText();
        read = now;
    }
    return text;
}

}  // namespace

// Leaves markup characters alone and writes control and non-ASCII bytes as decimal references, so
// byte 0xE9 becomes &#233; and a tab &#9;.
std::string XmlEscapeText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 128 || byte < 32) {
            out += "&#";
            out += std::to_string(byte);
            out += ';';
        } else {
            out += ch;
        }
    }
    return out;
}

std::string CdataText(const std::string& text)
{
    const std::string escaped = XmlEscapeText(text);
    std::string out = "<![CDATA[";
    size_t start = 0;
    for (size_t at = escaped.find("]]>"); at != std::string::npos; at = escaped.find("]]>", start)) {
        // Cuts between "]]" and ">", so no section holds its own end mark: "A]]>B" becomes
        // <![CDATA[A]]]]><![CDATA[>B]]>.
        out.append(escaped, start, at + 2 - start);
        out += "]]><![CDATA[";
        start = at + 2;
    }
    out.append(escaped, start, std::string::npos);
    out += "]]>";
    return out;
}

// The ampersands of numeric references are escaped too: byte 0xE9 gives &amp;#233;, which parses
// to the same characters as in CdataText.
std::string BareXmlText(const std::string& text, bool quotes)
{
    std::string out;
    for (char ch : XmlEscapeText(text)) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"':
            if (quotes) out += "&quot;"; else out += ch;
            break;
        case '\'':
            if (quotes) out += "&apos;"; else out += ch;
            break;
        default: out += ch;
        }
    }
    return out;
}

// After the address without dashes come eight hex digits of time, 01, the type and the number;
// type 3 with number 10 ends in 01030000000A.
std::string MakeExportObjectId(int type, uint32_t number)
{
    std::string address = AddressText().empty() ? MachineAddressText() : AddressText();
    std::string digits;
    for (char ch : address)
        if (ch != '-') digits += ch;
    const time_t now = ExportNow();
    return digits + ExportFormat("%08X%02X%02X%08X", static_cast<uint32_t>(now), 1u,
                                 static_cast<unsigned>(type), number);
}

uint32_t TakeExportNumber(int type)
{
    uint32_t& counter = type >= 0 && type < kNumberTypes ? g_numbers[type] : g_otherNumber;
    // Returns the value before counting up, so the first number after a reset is 0.
    return counter++;
}

void SetExportNumber(int type, uint32_t number)
{
    if (type >= 0 && type < kNumberTypes) g_numbers[type] = number;
}

void ResetExportNumbers()
{
    g_numbers.fill(0);
    g_otherNumber = 0;
}

void SetExportClock(std::function<time_t()> clock) { Clock() = std::move(clock); }
time_t ExportNow() { return Clock() ? Clock()() : time(nullptr); }
void SetExportAddressText(const std::string& text) { AddressText() = text; }

// Without the character, both this and TextUpToLastChar return the whole text.
std::string TextAfterLastChar(const std::string& text, char c)
{
    const size_t at = text.rfind(c);
    return at == std::string::npos ? text : text.substr(at + 1);
}

std::string TextUpToLastChar(const std::string& text, char c)
{
    const size_t at = text.rfind(c);
    return at == std::string::npos ? text : text.substr(0, at + 1);
}

// Drops only the last extension, "a.tar.gz" giving "a.tar"; a name without a dot gives an empty
// title.
std::string FileTitleFromPath(const std::string& path, char separator)
{
    const std::string name = TextAfterLastChar(path, separator);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(0, dot);
}

bool IsFolderFileName(const std::string& name)
{
    // The explicit length 2 puts the zero byte in the search set; a plain literal would stop
    // before it.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

std::string ExportFormat(const char* format, ...)
{
    // A private C locale: "%f" must give a point whatever the user's locale.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // uselocale affects only the calling thread, and the previous locale must be restored before
    // returning.
    const locale_t previous = uselocale(cLocale);
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up an argument list, so the real formatting needs its own.
    va_copy(copy, args);
    const int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    if (length > 0) {
        // One extra byte takes vsnprintf's terminator and is trimmed afterwards.
        out.resize(static_cast<size_t>(length) + 1);
        vsnprintf(out.data(), out.size(), format, args);
        out.resize(static_cast<size_t>(length));
    }
    va_end(args);
    uselocale(previous);
    return out;
}

std::string ExportIndent(int level) { return std::string(level > 0 ? level : 0, '\t'); }

int CExportOutput::WriteString(const std::string& text)
{
    // After one failed write, later ones are refused, so nothing follows a gap.
    if (m_failed) return kExportWriteFailed;
    std::string bytes;
    bytes.reserve(text.size() + 8);
    for (char ch : text) {
        // Callers pass bare \n; "\r\n" would come out as "\r\r\n".
        if (ch == '\n') bytes += '\r';
        bytes += ch;
    }
    if (!WriteBytes(bytes.data(), bytes.size())) {
        m_failed = true;
        return kExportWriteFailed;
    }
    return kExportOk;
}

int CExportOutput::Line(const std::string& prefix, const std::string& text)
{
    return WriteString(prefix + text);
}

bool CExportStringOutput::WriteBytes(const char* data, size_t size)
{
    // Compares with the room left, avoiding a sum that could wrap; text that doesn't fit is
    // refused whole.
    if (size > m_limit - m_text.size()) return false;
    m_text.append(data, size);
    return true;
}

CExportFileOutput::~CExportFileOutput()
{
    if (m_file) fclose(m_file);
}

bool CExportFileOutput::Open(const std::string& path)
{
    if (m_file) fclose(m_file);
    m_file = fopen(path.c_str(), "wb");
    return m_file != nullptr;
}

// Buffered data may fail to reach the disk only here, so success needs flush, close and every
// earlier write to have worked. Closing with no open file reports failure.
int CExportFileOutput::Close()
{
    if (!m_file) return kExportWriteFailed;
    const bool flushed = fflush(m_file) == 0 && !ferror(m_file);
    const bool closed = fclose(m_file) == 0;
    m_file = nullptr;
    return flushed && closed && !Failed() ? kExportOk : kExportWriteFailed;
}

bool CExportFileOutput::WriteBytes(const char* data, size_t size)
{
    return m_file && fwrite(data, 1, size, m_file) == size;
}
