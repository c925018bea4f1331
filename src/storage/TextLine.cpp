/*
 * Prepares one line of script text, writes it to a file, and also treats the same text as a disk
 * path. Text is set or appended, optional passes then strip comments, trim and compact it,
 * replacement pairs are applied, and the result is written; WriteLine adds the decision whether a
 * line end follows. A mask parallel to the text marks verbatim characters, which the passes and
 * replacements leave unedited, so every edit has to keep both the same length. The passes change
 * the stored text itself, and it stays in its edited form after writing.
 */
#include "storage/TextLine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/File.h"
#include "storage/MessageBox.h"
#include "storage/ProgramSettings.h"

namespace {

// What the C library's isspace accepts in the "C" locale.
bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// An empty text counts as blank too.
bool IsBlankText(const std::string& text)
{
    for (char c : text)
        if (!IsWhite(c))
            return false;
    return true;
}

// Characters after which compaction drops a space or tab.
bool IsSpaceAbsorber(char c)
{
    return std::string_view(" \t\"()+,-:;<={}>").find(c) != std::string_view::npos;
}

// A line ending in one of these continues on the same output line while compacting.
bool IsJoiningEnd(char c)
{
    return std::string_view("()+,-:;<=>{}").find(c) != std::string_view::npos;
}

// Where a script line stands with respect to its string literals. Only the quote that opened a
// string ends it, and a backslash inside a string protects the character after it, so that
// "It's" or 'It\'s <b>' stay whole strings.
class ScriptQuotes {
public:
    bool Inside() const { return m_quote != 0; }
    // Callers feed each non-verbatim character once, in order, and read Inside() first when they
    // need the state before it. In 'It\'s' the backslash sets m_escape, the next quote only clears
    // it, and the last quote closes the string.
    void Next(char c)
    {
        if (m_quote == 0) {
            if (c == '"' || c == '\'')
                m_quote = c;
        } else if (m_escape) {
            m_escape = false;
        } else if (c == '\\') {
            m_escape = true;
        } else if (c == m_quote) {
            m_quote = 0;
        }
    }

private:
    // Zero outside a string, otherwise the quote character that has to close it.
    char m_quote = 0;
    bool m_escape = false;
};

// The longest output line that compaction builds before it ends one.
constexpr int kJoinedLineLength = 200;

// A backstop against pairs that keep producing new matches of their own search text out of
// the text around them; no pair of the program comes near it.
constexpr size_t kMaxReplacementsPerPair = 1u << 20;

} // namespace

CTextLine& CTextLine::SetText(const std::string& text)
{
    m_strLine = text;
    // An empty mask stands for a line without verbatim characters, so a new text must not inherit
    // the marks of the old one.
    m_verbatim.clear();
    return *this;
}

CTextLine& CTextLine::SetText(const char* text)
{
    m_strLine = text ? text : "";
    m_verbatim.clear();
    return *this;
}

CTextLine& CTextLine::Append(const std::string& text)
{
    m_strLine += text;
    // The mask is extended only once it exists; ordinary lines go without it.
    if (!m_verbatim.empty())
        m_verbatim.resize(m_strLine.size(), 0);
    return *this;
}

CTextLine& CTextLine::AppendVerbatim(const std::string& text)
{
    // The first resize gives earlier characters the mark 0, the second gives the new ones 1: "ab"
    // followed by verbatim "cd" yields 0, 0, 1, 1. Without the first, the older text would be
    // marked as well.
    m_verbatim.resize(m_strLine.size(), 0);
    m_strLine += text;
    m_verbatim.resize(m_strLine.size(), 1);
    return *this;
}

CTextLine& CTextLine::SetStripComments(BOOL on)
{
    m_bStripComments = on;
    return *this;
}

CTextLine& CTextLine::SetSkipBlankLines(BOOL on)
{
    m_bSkipBlankLines = on;
    return *this;
}

CTextLine& CTextLine::SetTrimLeft(BOOL on)
{
    m_bTrimLeft = on;
    return *this;
}

CTextLine& CTextLine::SetTrimRight(BOOL on)
{
    m_bTrimRight = on;
    return *this;
}

CTextLine& CTextLine::SetCompactScript(BOOL on)
{
    m_bCompact = on;
    return *this;
}

CTextLine& CTextLine::SetAllOptions(BOOL on)
{
    m_bStripComments = m_bSkipBlankLines = m_bTrimLeft = m_bTrimRight = m_bCompact = on;
    return *this;
}

// The argument governs blank-line skipping and left trimming only; the other three options are
// switched off whatever its value.
CTextLine& CTextLine::SetTrimOptions(BOOL on)
{
    m_bSkipBlankLines = m_bTrimLeft = on;
    m_bStripComments = m_bTrimRight = m_bCompact = FALSE;
    return *this;
}

// Search text and replacement share an index in the two lists. Pairs run in the order they were
// added, so a later one works on what the earlier ones left.
void CTextLine::AddReplacement(const std::string& find, const std::string& replace)
{
    m_findTexts.push_back(find);
    m_replaceTexts.push_back(replace);
    ++m_nPairCount;
}

// A match that touches even one verbatim character is rejected, and the search resumes one
// character further so that an overlapping match is still found. The search text must not be
// empty; the callers check that.
size_t CTextLine::FindOutsideVerbatim(const std::string& find, size_t from) const
{
    for (size_t at = m_strLine.find(find, from); at != std::string::npos; at = m_strLine.find(find, at + 1)) {
        size_t i = at;
        while (i < at + find.size() && !IsVerbatim(i))
            ++i;
        if (i == at + find.size())
            return at;
    }
    return std::string::npos;
}

void CTextLine::ReplaceAt(size_t at, size_t length, const std::string& replace)
{
    m_strLine.replace(at, length, replace);
    if (m_verbatim.empty())
        return;
    const auto where = m_verbatim.begin() + static_cast<std::ptrdiff_t>(at);
    // Erasing invalidates the iterator, so the insertion computes its position anew. The new
    // characters get the mark 0 and can be matched by later searches.
    m_verbatim.erase(where, where + static_cast<std::ptrdiff_t>(length));
    m_verbatim.insert(m_verbatim.begin() + static_cast<std::ptrdiff_t>(at), replace.size(), 0);
}

BOOL CTextLine::ReplaceFirst(const std::string& find, const std::string& replace)
{
    if (find.empty())
        return FALSE;
    const size_t at = FindOutsideVerbatim(find, 0);
    if (at == std::string::npos)
        return FALSE;
    ReplaceAt(at, find.size(), replace);
    return TRUE;
}

// Each pair is repeated until it no longer matches: two blanks replaced by one turn four blanks
// into three, two and finally one. A pair whose replacement contains its search text makes a
// single pass that resumes behind each insertion, so "a" to "aa" turns "aba" into "aabaa".
void CTextLine::ApplyReplacements()
{
    for (size_t i = 0; i < m_findTexts.size(); ++i) {
        const std::string& find = m_findTexts[i];
        const std::string& replace = m_replaceTexts[i];
        if (find.empty())
            continue;
        if (replace.find(find) != std::string::npos) {
            // Searching again from the start would find the replacement itself for ever: go
            // once from left to right instead.
            for (size_t at = FindOutsideVerbatim(find, 0); at != std::string::npos;
                 at = FindOutsideVerbatim(find, at + replace.size()))
                ReplaceAt(at, find.size(), replace);
            continue;
        }
        // Each search starts at the beginning, so text that one replacement puts together can
        // be matched by the next.
        for (size_t done = 0; done < kMaxReplacementsPerPair && ReplaceFirst(find, replace); ++done) {
        }
    }
}

// Cuts the line at the first "//" outside a string, together with everything behind it. The line
// a="//x"; // y keeps its string and the blank before the comment, which is left for TrimRight.
// String state starts afresh with each call and does not carry over from the previous line.
void CTextLine::StripComments()
{
    ScriptQuotes quotes;
    bool slash = false;
    for (size_t i = 0; i < m_strLine.size(); ++i) {
        // Verbatim characters do not reach the quote tracking, and clearing the flag keeps a slash
        // before them from pairing with one after them.
        if (IsVerbatim(i)) {
            slash = false;
            continue;
        }
        const char c = m_strLine[i];
        const bool quoted = quotes.Inside();
        quotes.Next(c);
        if (c == '/' && !quoted) {
            if (slash) {
                m_strLine.resize(i - 1);
                if (!m_verbatim.empty())
                    m_verbatim.resize(i - 1);
                return;
            }
            slash = true;
        } else if (c != '"' && c != '\'' && c != '\\') {
            slash = false;
        }
    }
}

// Stops at the first verbatim character. A line of nothing but white space is left as it is here,
// whereas TrimRight empties it.
void CTextLine::TrimLeft()
{
    size_t first = 0;
    while (first < m_strLine.size() && IsWhite(m_strLine[first]) && !IsVerbatim(first))
        ++first;
    if (first < m_strLine.size()) {
        m_strLine.erase(0, first);
        if (!m_verbatim.empty())
            m_verbatim.erase(m_verbatim.begin(), m_verbatim.begin() + static_cast<std::ptrdiff_t>(first));
    }
}

void CTextLine::TrimRight()
{
    size_t end = m_strLine.size();
    while (end > 0 && IsWhite(m_strLine[end - 1]) && !IsVerbatim(end - 1))
        --end;
    m_strLine.resize(end);
    if (!m_verbatim.empty())
        m_verbatim.resize(end);
}

// Compacts in place: r reads, w writes and never overtakes r, so unread text is not overwritten.
// Each character is copied first and dropped again by stepping w back. In "a = b" the first blank
// is kept after "a", "=" then takes its place, and the second blank goes because it follows "=",
// which leaves "a=b".
void CTextLine::CompactScript()
{
    std::string& s = m_strLine;
    ScriptQuotes quotes;
    bool afterSemicolon = false;
    size_t w = 0;
    const bool marked = !m_verbatim.empty();
    for (size_t r = 0; r < s.size(); ++r) {
        const char c = s[r];
        const bool verbatim = IsVerbatim(r);
        // The mark moves along with its character, because the checks at w - 2 look at the text
        // already compacted.
        if (marked)
            m_verbatim[w] = m_verbatim[r];
        s[w++] = c;
        if (verbatim) {
            afterSemicolon = false;
            continue;
        }
        // A quote character counts by the state before it: an opening one is still outside, a
        // closing one still inside; neither is white space or an operator.
        const bool quoted = quotes.Inside();
        quotes.Next(c);
        // A blank is itself an absorber, so a run of blanks shrinks to its first. A blank at the
        // very start has nothing before it and stays.
        if ((c == ' ' || c == '\t') && !quoted && w > 1) {
            if (IsSpaceAbsorber(s[w - 2]) && !IsVerbatim(w - 2))
                --w;
        } else if ((c == '!' || c == '+' || c == '<' || c == '=' || c == '>') && !quoted) {
            // "a = b" loses the blank in front of the operator.
            if (w > 2 && IsWhite(s[w - 2]) && !IsVerbatim(w - 2)) {
                s[w - 2] = c;
                --w;
            }
            afterSemicolon = false;
        } else if (c == '\r' || c == '\n') {
            // The flag outlasts blanks and line breaks, so both characters of a CR LF pair after a
            // semicolon are dropped. Other line breaks stay, since they may be what ends a
            // statement.
            if (afterSemicolon)
                --w;
        } else if (c == ';') {
            afterSemicolon = true;
        } else if (c != '"' && c != '\'' && c != '\\') {
            afterSemicolon = false;
        }
    }
    s.resize(w);
    if (marked)
        m_verbatim.resize(w);
}

// Without a file nothing is written, but the callers still keep their length count.
void CTextLine::Output(CFile* file, const std::string& text)
{
    if (file && !text.empty())
        file->Write(text.data(), static_cast<UINT>(text.size()));
}

BOOL CTextLine::Write(CFile* file)
{
    // The line may have been written to directly since its last verbatim text.
    if (!m_verbatim.empty())
        m_verbatim.resize(m_strLine.size(), 0);
    // The order matters. Comments go first, so that right trimming also removes the blanks in
    // front of them, and the blank-line check sees what the earlier steps left. Replacements come
    // last and must match the edited text: with compaction on, a search for "a = b" no longer
    // finds ordinary script text. Each option takes effect only when it equals exactly 1.
    if (m_bStripComments == 1)
        StripComments();
    if (m_bTrimLeft == 1)
        TrimLeft();
    if (m_bTrimRight == 1)
        TrimRight();
    if (m_bCompact == 1)
        CompactScript();
    // A line that looks blank but holds verbatim characters is still written.
    if (m_bSkipBlankLines == 1 && IsBlankText(m_strLine) &&
        std::find(m_verbatim.begin(), m_verbatim.end(), 1) == m_verbatim.end())
        return TRUE;
    ApplyReplacements();
    // Only the marks are dropped; WriteLine still needs the text to choose the line end.
    m_verbatim.clear();
    m_nOutputLength += static_cast<int>(m_strLine.size());
    Output(file, m_strLine);
    return TRUE;
}

// Without compaction every call ends the line. With it, an empty line adds nothing, a line ending
// in a joining character lets the next one follow directly, so "f(" and "a)" come out as "f(a)",
// and a line ending in "else" gets a blank.
BOOL CTextLine::WriteLine(CFile* file)
{
    Write(file);
    m_nOutputLength += static_cast<int>(m_strLine.size());
    const std::string lineEnd = g_DebugStripJSWhiteSpace != 0 ? "\n" : "\r\n";
    if (m_bCompact == 1) {
        if (m_strLine.empty())
            return TRUE;
        if (IsJoiningEnd(m_strLine.back())) {
            if (m_nOutputLength > kJoinedLineLength) {
                Output(file, lineEnd);
                m_nOutputLength = 0;
            }
            return TRUE;
        }
        // The last four characters are compared in upper case, so "} Else" matches as well. The
        // blank written for it keeps "else" and a following "return" from running together.
        std::string tail = m_strLine.size() > 4 ? m_strLine.substr(m_strLine.size() - 4) : m_strLine;
        for (char& c : tail)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (tail == "ELSE") {
            // The statement after an else goes on the same output line.
            Output(file, " ");
            m_nOutputLength += 1;
            return TRUE;
        }
    }
    Output(file, lineEnd);
    m_nOutputLength = 0;
    return TRUE;
}

// ---- the line as a path ----

BOOL CTextLine::Exists()
{
    return platform::FindDiskEntries(m_strLine).empty() ? FALSE : TRUE;
}

// FALSE stands both for nothing found and for a failed removal.
BOOL CTextLine::RemoveFile()
{
    if (!Exists())
        return FALSE;
    return ::unlink(platform::ResolveDiskPath(m_strLine).c_str()) == 0 ? TRUE : FALSE;
}

// Makes one level only: the parent must exist, and a directory that is already there gives FALSE.
// The process's file mode mask reduces the 0777.
BOOL CTextLine::MakeDirectory()
{
    return ::mkdir(platform::ResolveDiskPath(m_strLine).c_str(), 0777) == 0 ? TRUE : FALSE;
}

// rmdir removes only an empty directory.
BOOL CTextLine::RemoveDirectory()
{
    return ::rmdir(platform::ResolveDiskPath(m_strLine).c_str()) == 0 ? TRUE : FALSE;
}

// Creates the missing levels from the top down, using a second object for the paths so that this
// line keeps its text. When a level fails, those already made remain.
BOOL CTextLine::MakeDirectoryTree(BOOL confirm)
{
    const std::string path = m_strLine;
    CTextLine probe;
    probe.SetText(path + "\\*.*");
    if (probe.Exists())
        return TRUE;
    // No and Cancel both end the call before anything is created.
    if (confirm == TRUE &&
        MLMessageBoxF(224004, MB_YESNOCANCEL, "Confirm make this:%s", QuoteDiskName(path).c_str()) != IDYES)
        return FALSE;

    std::string line = path;
    size_t start;
    if (line.size() < 2 || line[1] != ':') {
        // Without a drive the path is rooted on the current drive.
        line.insert(0, 1, '\\');
        start = 1;
    } else {
        // Scanning starts behind the root, so that the drive is never created as a directory: at
        // index 3 for "C:\a\b", at 2 for "C:a".
        start = line.size() > 2 && platform::IsPathSeparator(line[2]) ? 3 : 2;
    }
    for (size_t i = start; i < line.size(); ++i) {
        const bool last = i + 1 == line.size();
        if (!platform::IsPathSeparator(line[i]) && !last)
            continue;
        // For "C:\a\b" the separator at index 4 gives "C:\a" and the last character gives the
        // whole path. Levels that exist are passed over.
        probe.SetText(platform::IsPathSeparator(line[i]) ? line.substr(0, i) : line);
        if (!platform::DiskPathExists(probe.m_strLine) && !probe.MakeDirectory())
            return FALSE;
    }
    return TRUE;
}

// The whole list is fetched here and later calls only step through it, so changes on disk in
// between go unseen. An empty result means that nothing was found.
std::string CTextLine::StartFind()
{
    m_searchEntries = platform::FindDiskEntries(m_strLine);
    m_nSearchIndex = 0;
    m_bSearchActive = 1;
    return m_searchEntries.empty() ? std::string() : m_searchEntries.front().path;
}

// The index stops at the end of the list, so further calls keep giving an empty text. Without a
// started search the line itself comes back, so a loop waiting for an empty text must call
// StartFind first.
std::string CTextLine::ContinueFind()
{
    if (!m_bSearchActive)
        return m_strLine;
    if (m_nSearchIndex < m_searchEntries.size())
        ++m_nSearchIndex;
    return m_nSearchIndex < m_searchEntries.size() ? m_searchEntries[m_nSearchIndex].path
                                                   : std::string();
}

void CTextLine::EndFind()
{
    if (!m_bSearchActive)
        return;
    m_bSearchActive = 0;
    m_searchEntries.clear();
    m_nSearchIndex = 0;
}

namespace {

size_t LastSeparator(std::string_view text, size_t before = std::string_view::npos)
{
    return text.find_last_of("\\/", before);
}

} // namespace

// The text after the last point, without the point: "a.tar.gz" gives "gz".
std::string CTextLine::GetExtension() const
{
    size_t dot = m_strLine.rfind('.');
    return dot == std::string::npos ? std::string() : m_strLine.substr(dot + 1);
}

// Cuts at the first point of the name, so "C:\x\a.tar.gz" gives "a". A name without any separator
// gives an empty text.
std::string CTextLine::GetFileTitle() const
{
    size_t separator = LastSeparator(m_strLine);
    if (separator == std::string::npos)
        return {};
    std::string title = m_strLine.substr(separator + 1);
    size_t dot = title.find('.');
    if (dot != std::string::npos)
        title.resize(dot);
    return title;
}

// Gives only the innermost folder, with its leading separator: "C:\x\y\f.txt" becomes "C:\x\y" and
// then "\y". When just one separator exists, what precedes it is returned, such as "C:".
std::string CTextLine::GetParentFolder() const
{
    size_t separator = LastSeparator(m_strLine);
    if (separator == std::string::npos)
        return {};
    std::string parent = m_strLine.substr(0, separator);
    size_t own = LastSeparator(parent);
    return own == std::string::npos ? parent : parent.substr(own);
}

// The colon is included, so "C:\x" gives "C:".
std::string CTextLine::GetDrive() const
{
    size_t colon = m_strLine.find(':');
    return colon == std::string::npos ? std::string() : m_strLine.substr(0, colon + 1);
}

int CTextLine::ShowMessage(UINT type, UINT helpId)
{
    return MLMessageBox(0, m_strLine, type, helpId);
}

BOOL CTextLine::Print()
{
    // No printer device context is reachable from here: the program prints through its view.
    MLMessageBox(224001, "GetPrinterDC Failed!", MB_OK | MB_ICONERROR);
    return FALSE;
}
