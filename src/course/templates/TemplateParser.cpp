/*
 * Reads template text one character at a time and turns it into a tree of course, book, page,
 * object and sub-object scopes that receive the values. LoadFile feeds lines to PutText, PutChar
 * gathers characters into tokens, and PutToken checks them against the expected phase, opens and
 * closes levels and hands values to WriteValue. Lexer and grammar state live in members between
 * calls, so text may be split anywhere. An error leaves levels open until Reset or the destructor
 * closes them.
 */
#include "course/templates/TemplateParser.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "storage/ScrambledFile.h"

// Set to zero when a file load starts. Once something makes it non-zero, a load with stopEarly
// ends after the current line, which lets a scan read only the start of a file.
int g_templateScanStop = 0;

namespace {

bool IsWordChar(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    // Signs and dots belong to words so that a number such as -1.5 is one token, and the question
    // mark so that a typed variable name is. Bytes from 0x80 up are excluded before isalnum, whose
    // answer for them could depend on the locale.
    return (u < 0x80 && std::isalnum(u)) || c == '+' || c == '-' || c == '.' || c == '_' || c == '?';
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string Upper(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // The value -1 cannot be mistaken for a digit, so callers use a negative result both as "not
    // hex" and as the end of a run of digits.
    return -1;
}

// strtol with base 0 over the whole token; the value kept within 32 bits as the format's
// integers are.
bool ReadInteger(const std::string& token, int& value)
{
    if (token.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    // Base 0 reads 0x10 as 16 and 010 as 8. A number too long even for 64 bits comes back as the
    // nearest limit, which the checks below then narrow: 3000000000 becomes 2147483647.
    long long read = std::strtoll(token.c_str(), &end, 0);
    // The whole token has to be used up, so 12abc is refused and not read as 12.
    if (end == token.c_str() || *end != '\0')
        return false;
    if (read > INT_MAX)
        read = INT_MAX;
    if (read < INT_MIN)
        read = INT_MIN;
    value = static_cast<int>(read);
    return true;
}

// Looked up by error number, so the order has to match the numbering of the error codes; a text
// inserted in the middle would shift the meaning of those after it.
const char* const kErrorTexts[] = {
    "OK",
    "Unknown error",
    "Invalid data pointer",
    "Very long word",
    "'OBJECT' expected",
    "':' expected",
    "'=' expected",
    "';' expected",
    "'{' expected",
    "'}' expected",
    "'COURSE' expected",
    "'BOOK' expected",
    "'PAGE' expected",
    "Object name expected",
    "Integer constant expected",
    "Boolean constant expected",
    "Double constant expected",
    "Byte array expected",
    "String expected",
    "Unknown variable",
    "Unknown variable type",
    "Unknown object",
    "Too many nested objects",
    "Cannot output data",
    "Cannot read input file",
    "Unexpected end of file",
};

} // namespace

// The four base versions accept a value and drop it, so a scope needs to override only the kinds
// it wants. A result of zero would be turned into an output error by the parser.
int CTemplateScope::WriteData(int32_t, const char*, const uint8_t*, uint32_t)
{
    return 1;
}
int CTemplateScope::WriteData(int32_t, const char*, double)
{
    return 1;
}
int CTemplateScope::WriteData(int32_t, const char*, int)
{
    return 1;
}
int CTemplateScope::WriteData(int32_t, const char*, const std::string&)
{
    return 1;
}

void GetTemplateErrorText(int number, std::string& text)
{
    if (number >= 0 && number < static_cast<int>(std::size(kErrorTexts))) {
        text = kErrorTexts[number];
        return;
    }
    // Numbers outside the table still give a readable text that includes the number, and negative
    // ones are handled the same way.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "Unknown error number (%d)", number);
    text = buffer;
}

// Reads a variable that names its own type and key, a question mark, the type's name, an
// underscore and an integer. The output is changed only on success, so a failed attempt leaves the
// caller's variable as it was.
bool ParseTemplateVariableType(const std::string& token, TemplateVariable& variable)
{
    if (token.empty() || token[0] != '?')
        return false;
    // The first underscore splits the token, so everything after it must be the key and a second
    // underscore makes the integer unreadable.
    const size_t underscore = token.find('_');
    if (underscore == std::string::npos)
        return false;
    const std::string type = Upper(token.substr(1, underscore - 1));
    int code = -1;
    for (uint32_t t = TEMPLATE_TYPE_INT; t <= TEMPLATE_TYPE_BYTEARRAY; ++t) {
        if (type == TemplateVariableTypeName(t))
            code = static_cast<int>(t);
    }
    int key = 0;
    // The key follows the same rules as any integer, so hexadecimal, octal and negative keys are
    // accepted.
    if (code < 0 || !ReadInteger(token.substr(underscore + 1), key))
        return false;
    // Starts from a fresh variable because the parser uses one object again and again; no field of
    // an earlier variable may remain.
    variable = TemplateVariable{};
    variable.key = key;
    variable.type = static_cast<uint32_t>(code);
    return true;
}

// Turns the text of a byte array into bytes. Outside escapes the text is hexadecimal, so 4142
// gives the two bytes 0x41 and 0x42. Any other character, spaces included, is an error, and every
// failure leaves the output empty.
bool UnescapeTemplateString(const std::string& text, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    bytes.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\\') {
            const int high = HexValue(c);
            if (high < 0) {
                bytes.clear();
                return false;
            }
            // A digit without a hex digit after it stands for a byte of its own: ABC gives 0xAB
            // and then 0x0C.
            const int low = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
            if (low < 0) {
                bytes.push_back(static_cast<uint8_t>(high));
                i += 1;
            } else {
                bytes.push_back(static_cast<uint8_t>(high * 16 + low));
                i += 2;
            }
            continue;
        }
        // Steps over the backslash; one at the very end has nothing to escape and is an error.
        if (++i >= text.size()) {
            bytes.clear();
            return false;
        }
        const char e = text[i++];
        switch (e) {
        case 'a': bytes.push_back(7); break;
        case 'b': bytes.push_back(8); break;
        case 'f': bytes.push_back(12); break;
        case 'n': bytes.push_back(10); break;
        case 'r': bytes.push_back(13); break;
        case 't': bytes.push_back(9); break;
        case 'v': bytes.push_back(11); break;
        case '\\': bytes.push_back(92); break;
        case '?': bytes.push_back(63); break;
        case '\'': bytes.push_back(39); break;
        case '"': bytes.push_back(34); break;
        case 'x': {
            int value = 0;
            int digits = 0;
            // Takes two digits at most, so in \x414 the escape gives 0x41 and the remaining 4 is
            // read as a plain hex digit.
            while (digits < 2 && i < text.size() && HexValue(text[i]) >= 0) {
                value = value * 16 + HexValue(text[i++]);
                ++digits;
            }
            if (digits == 0) {
                bytes.clear();
                return false;
            }
            bytes.push_back(static_cast<uint8_t>(value));
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                int value = e - '0';
                // Up to three octal digits, the first of which has already been read. \777 comes
                // to 511, and the mask keeps its low eight bits, 255.
                for (int digits = 1; digits < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7'; ++digits)
                    value = value * 8 + (text[i++] - '0');
                bytes.push_back(static_cast<uint8_t>(value & 0xFF));
                break;
            }
            bytes.clear();
            return false;
        }
    }
    return true;
}

// Objects and sub-objects draw on the same table, so a type that may stand on a page may also
// stand inside another object.
CTemplateParser::CTemplateParser()
    : m_courseVariables(GetCourseTemplateVariables()),
      m_bookVariables(GetBookTemplateVariables()),
      m_pageVariables(GetPageTemplateVariables()),
      m_objectTypes(GetTemplateObjectTable()),
      m_subObjectTypes(GetTemplateObjectTable())
{
}

CTemplateParser::~CTemplateParser()
{
    // What an error left open is closed, so the builder writes what it had.
    CloseLevel(kCourse, false);
}

// Names the output file of page n by putting the number before the extension: page.htm gives
// page.htm for page 1 and page3.htm for page 3.
std::string CTemplateParser::PageFileName(const std::string& first, int n)
{
    if (n <= 1)
        return first;
    const size_t dot = first.rfind('.');
    const size_t slash = first.find_last_of("/\\");
    // A dot in front of the last slash belongs to a folder, so a.b/page has no extension and its
    // second page is a.b/page2.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return first + std::to_string(n);
    return first.substr(0, dot) + std::to_string(n) + first.substr(dot);
}

void CTemplateParser::Reset()
{
    // Open scopes are closed first, while the level and the view settings they are closed under
    // still stand.
    CloseLevel(kCourse, false);
    m_strToken.clear();
    m_bCollecting = false;
    m_bInString = false;
    m_bStringPending = false;
    m_bInComment = false;
    m_chPrevious = 0;
    m_nLevel = kTop;
    m_phase = kBody;
    m_bTopIsBook = false;
    m_pObjectVariables = nullptr;
    m_pSubObjectVariables = nullptr;
    m_pCurrent = nullptr;
    m_nPages = 0;
    m_strCurrentPageFile.clear();
}

// Parses a whole file and returns the first error met. The line number counts from 1 and moves on
// only after a line was accepted, so on a syntax error it names the line at fault. If the file
// cannot be opened, neither the line number nor an earlier parse state is touched.
int CTemplateParser::LoadFile(const std::string& path, int& line, const std::string& pageFile,
                              CPmtFile* target, bool stopEarly)
{
    m_pTarget = target;
    m_strPageFile = pageFile;
    m_strPath = path;
    CScrambledFile file;
    // A pipe or a device named as a template would hold the reader waiting or feed it forever.
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::modeRegularOnly, nullptr, 0, kTemplateFileHeader))
        return kCannotReadInputFile;
    Reset();
    line = 1;
    g_templateScanStop = 0;
    m_bOutputFailed = false;
    int result = kOk;
    try {
        std::string text;
        while (file.ReadLine(text)) {
            // The newline ends a comment and separates the last word of this line from the first
            // of the next, which would otherwise run together.
            text += '\n';
            result = PutText(text.data(), text.size());
            // Tested before the error check, so an early stop returns the outcome of the current
            // line and skips the check for a complete course, which a partly read file would fail.
            if (stopEarly && g_templateScanStop)
                return result;
            if (result != kOk)
                break;
            ++line;
        }
        // The checks after the loop run only while the result is still OK, so a syntax error is
        // not replaced by a later, vaguer one.
        if (file.LastError() != 0 && result == kOk)
            result = kCannotReadInputFile;
        if (result == kOk && !IsComplete())
            result = kUnexpectedEndOfFile;
        if (result == kOk && m_bOutputFailed)
            result = kCannotOutputData;
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported as an ordinary error code; the levels built so far
        // stay open until the next Reset or the destructor.
        result = kUnknownError;
    }
    return result;
}

// Loads pages into a view in place of page files. The flag is on only during the load: it makes
// Open ask the view for each new page and CloseLevel tell it when one is finished.
int CTemplateParser::LoadFileIntoView(const std::string& path, int& line, CPmtFile* target,
                                      CTemplatePageSink* view)
{
    m_bIntoView = true;
    m_pView = view;
    const int result = LoadFile(path, line, std::string(), target, false);
    m_bIntoView = false;
    return result;
}

int CTemplateParser::PutText(const char* text, size_t length, size_t* errorIndex)
{
    // A null pointer is accepted with a length of zero, which counts as empty text.
    if (!text && length)
        return kInvalidDataPointer;
    for (size_t i = 0; i < length; ++i) {
        const int result = PutChar(text[i]);
        if (result != kOk) {
            // The index is written only when a character is refused, so a caller has to look at
            // the result before using it.
            if (errorIndex)
                *errorIndex = i;
            return result;
        }
    }
    return kOk;
}

// Gathers characters into tokens. A word is passed on when the first character after it arrives, a
// quoted string when something other than another string follows, and punctuation at once, so an
// error may be reported a little after the text that caused it.
int CTemplateParser::PutChar(char c)
{
    if (c == '\0')
        return kOk;
    if (m_bInComment) {
        if (c == '\n')
            m_bInComment = false;
        return kOk;
    }
    int result = kOk;
    // Outside strings, a second slash straight after the first starts a comment, and slashes do
    // not enter a token. Inside a string a slash is plain text, so "a//b" is kept whole.
    if (!m_bInString && c == '/') {
        if (m_chPrevious == '/')
            m_bInComment = true;
    } else if (m_bInString) {
        // A quote after a backslash belongs to the string. Both characters go into the token
        // unchanged; only byte arrays have their escapes resolved, later on.
        if (c == '"' && m_chPrevious != '\\') {
            m_bInString = false;
            // The string is held back because strings that follow one another are joined: "ab"
            // "cd" becomes the single value abcd.
            m_bStringPending = true;
        } else {
            m_strToken += c;
        }
    } else if (m_bCollecting) {
        if (IsWordChar(c)) {
            m_strToken += c;
        } else {
            m_bCollecting = false;
            result = PutToken(m_strToken);
            // The character that ended the word can be a token itself: in A=1 the equals sign
            // first delivers A and then goes through on its own.
            if (result == kOk && !IsSpace(c))
                result = PutToken(std::string(1, c));
        }
    } else if (!IsSpace(c)) {
        if (c == '"') {
            // Cleared only for the first string of a run. When one is pending, the new text is
            // added to it.
            if (!m_bStringPending)
                m_strToken.clear();
            m_bStringPending = false;
            m_bInString = true;
        } else {
            if (m_bStringPending) {
                m_bStringPending = false;
                result = PutToken(m_strToken);
            }
            if (result == kOk) {
                m_strToken.assign(1, c);
                if (IsWordChar(c))
                    m_bCollecting = true;
                else
                    result = PutToken(m_strToken);
            }
        }
    }
    // A pair of backslashes cancels out, so in "a\\" the closing quote does end the string.
    // Without this the second backslash would seem to escape the quote.
    m_chPrevious = (c == '\\' && m_chPrevious == '\\') ? '\0' : c;
    return result;
}

BOOL CTemplateParser::IsComplete() const
{
    // True only between top-level objects, and so for empty text too. The final closing brace
    // needs its semicolon: without it the phase is still kCloseEnd and the text counts as cut
    // short.
    return m_nLevel == kTop && m_phase == kBody && !m_bInString && !m_bStringPending && !m_bCollecting;
}

const CTemplateVariableTable* CTemplateParser::TableOf(int level) const
{
    switch (level) {
    case kCourse: return &m_courseVariables;
    case kBook: return &m_bookVariables;
    case kPage: return &m_pageVariables;
    // The tables of the two object levels depend on the type named in the text, and were chosen
    // when that object was opened.
    case kObject: return m_pObjectVariables;
    case kSubObject: return m_pSubObjectVariables;
    default: return nullptr;
    }
}

// Closes the given level and everything inside it, innermost first, because a scope is created
// from its parent and must go before it. Levels without a scope are skipped, so a repeated call
// does no harm.
void CTemplateParser::CloseLevel(int level, bool abandon)
{
    for (int l = kSubObject; l >= level; --l) {
        std::unique_ptr<CTemplateScope>& scope = m_scopes[l - 1];
        if (!scope)
            continue;
        // A sub-object closed only because its object or a block above it closed is unfinished.
        if (l == kSubObject && (abandon || level < kSubObject))
            scope->Abandon();
        const bool page = l == kPage;
        // The scope is destroyed before the view is told, so whatever the page does at its end is
        // done when PageBuilt is called.
        scope.reset();
        if (page && m_bIntoView && m_pView)
            m_pView->PageBuilt(m_strPath);
    }
}

// Starts a scope at a level below the parent that is open there. If the parent is missing, the
// view refuses the page or the creation throws, the level is left without a scope; parsing goes
// on, and the first value written to it gives kUnknownError.
void CTemplateParser::Open(int level, const std::string& type)
{
    CloseLevel(level, true);
    // Levels count from 1 and the array from 0, so a level's own scope is at level - 1 and its
    // parent's at level - 2.
    CTemplateScope* parent = level > kCourse ? m_scopes[level - 2].get() : nullptr;
    if (level > kCourse && !parent)
        return;
    CTemplateScope* scope = nullptr;
    try {
        switch (level) {
        case kCourse: scope = CreateCourse(); break;
        case kBook: scope = CreateBook(parent); break;
        case kPage:
            // Counted before the name is made, so the first page is number 1 and gets the file
            // name as it was given.
            ++m_nPages;
            m_strCurrentPageFile = m_bIntoView ? std::string() : PageFileName(m_strPageFile, m_nPages);
            if (m_bIntoView && (!m_pView || !m_pView->AppendNewPage(m_strCurrentPageFile)))
                break;
            scope = CreatePage(parent);
            break;
        case kObject: scope = CreateObject(parent, type); break;
        case kSubObject: scope = CreateSubObject(parent, type); break;
        default: break;
        }
    } catch (...) {
        scope = nullptr;
    }
    // The parser owns the scope from here on; a null pointer simply leaves the level empty.
    m_scopes[level - 1].reset(scope);
}

// Moves the grammar one token further. Keywords and variable names are compared in upper case, so
// their case does not matter, while values are passed on as written. Quotes are gone by now, so a
// quoted and a bare word look the same here.
int CTemplateParser::PutToken(const std::string& token)
{
    const std::string upper = Upper(token);
    switch (m_phase) {
    case kBody:
        if (m_nLevel == kTop) {
            if (upper != "OBJECT")
                return kObjectExpected;
            m_phase = kColon;
            return kOk;
        }
        if (upper == "}") {
            const int closing = m_nLevel;
            CloseLevel(closing, false);
            m_nLevel = closing - 1;
            // A book at the top had a course opened around it without a brace of its own, so the
            // book's single closing brace has to close both.
            if (closing == kBook && m_bTopIsBook) {
                CloseLevel(kCourse, false);
                m_nLevel = kTop;
                m_bTopIsBook = false;
            }
            m_phase = kCloseEnd;
            return kOk;
        }
        if (upper == "OBJECT") {
            // Nesting ends at the sub-object, which is also why the default case under kChildType
            // can only mean a child of an object.
            if (m_nLevel == kSubObject)
                return kTooManyNestedObjects;
            m_phase = kColon;
            return kOk;
        }
        // A variable that states its own type is accepted at every level without being in that
        // level's table. The scratch variable has to stay unchanged until its value has been
        // written.
        if (ParseTemplateVariableType(token, m_scratch)) {
            m_pCurrent = &m_scratch;
        } else {
            const CTemplateVariableTable* table = TableOf(m_nLevel);
            m_pCurrent = table ? table->FindByName(upper) : nullptr;
            if (!m_pCurrent)
                return kUnknownVariable;
        }
        m_phase = kEquals;
        return kOk;
    case kColon:
        if (upper != ":")
            return kColonExpected;
        m_phase = kChildType;
        return kOk;
    case kChildType:
        switch (m_nLevel) {
        case kTop:
            if (upper == "COURSE") {
                Open(kCourse, upper);
                m_nLevel = kCourse;
            } else if (upper == "BOOK") {
                // A file may begin with a book. The course it needs as parent is opened first, and
                // the flag remembers that the text has no brace for it.
                Open(kCourse, "COURSE");
                Open(kBook, upper);
                m_nLevel = kBook;
                m_bTopIsBook = true;
            } else {
                return kCourseExpected;
            }
            break;
        case kCourse:
            if (upper != "BOOK")
                return kBookExpected;
            Open(kBook, upper);
            m_nLevel = kBook;
            break;
        case kBook:
            if (upper != "PAGE")
                return kPageExpected;
            Open(kPage, upper);
            m_nLevel = kPage;
            break;
        case kPage:
            // The type's variable table is looked up before the object is opened, so an unknown
            // type creates nothing.
            m_pObjectVariables = m_objectTypes.FindByName(upper);
            if (!m_pObjectVariables)
                return kUnknownObject;
            Open(kObject, upper);
            m_nLevel = kObject;
            break;
        default:
            m_pSubObjectVariables = m_subObjectTypes.FindByName(upper);
            if (!m_pSubObjectVariables)
                return kUnknownObject;
            Open(kSubObject, upper);
            m_nLevel = kSubObject;
            break;
        }
        m_phase = kBrace;
        return kOk;
    case kBrace:
        if (upper != "{")
            return kOpenBraceExpected;
        m_phase = kBody;
        return kOk;
    case kEquals:
        if (upper != "=")
            return kEqualsExpected;
        m_phase = kValue;
        return kOk;
    case kValue:
        // The original token is passed and not its upper-case copy, so text keeps its case, and
        // TRUE and FALSE have to be written in capitals.
        m_phase = kValueEnd;
        return WriteValue(token);
    case kValueEnd:
    case kCloseEnd:
        if (upper != ";")
            return kSemicolonExpected;
        m_phase = kBody;
        return kOk;
    }
    return kUnknownError;
}

// Converts the token to the current variable's type and gives it to the scope of the current
// level. A token that does not fit the type is refused before the scope sees anything.
int CTemplateParser::WriteValue(const std::string& token)
{
    CTemplateScope* scope = m_nLevel > kTop ? m_scopes[m_nLevel - 1].get() : nullptr;
    if (!scope || !m_pCurrent)
        return kUnknownError;
    const int32_t key = m_pCurrent->key;
    const char* constant = m_pCurrent->constant;
    int written = 1;
    switch (m_pCurrent->type) {
    case TEMPLATE_TYPE_INT: {
        int value = 0;
        if (token.empty())
            return kIntegerExpected;
        // Integer variables also take the two boolean words, as 1 and 0; boolean variables, in
        // turn, accept nothing but these words.
        if (token == "TRUE")
            value = 1;
        else if (token == "FALSE")
            value = 0;
        else if (!ReadInteger(token, value))
            return kIntegerExpected;
        written = scope->WriteData(key, constant, value);
        break;
    }
    case TEMPLATE_TYPE_PCH:
        written = scope->WriteData(key, constant, token);
        break;
    case TEMPLATE_TYPE_DOUBLE: {
        if (token.empty())
            return kDoubleExpected;
        char* end = nullptr;
        const double value = std::strtod(token.c_str(), &end);
        // As with integers, the whole token has to be a number, so 1.5x is refused.
        if (end == token.c_str() || *end != '\0')
            return kDoubleExpected;
        written = scope->WriteData(key, constant, value);
        break;
    }
    case TEMPLATE_TYPE_BOOL:
        if (token != "TRUE" && token != "FALSE")
            return kBooleanExpected;
        written = scope->WriteData(key, constant, token == "TRUE" ? 1 : 0);
        break;
    case TEMPLATE_TYPE_BYTEARRAY: {
        std::vector<uint8_t> bytes;
        if (!UnescapeTemplateString(token, bytes))
            return kByteArrayExpected;
        // The length goes along because the data may contain zero bytes; an empty string gives a
        // length of zero. The bytes live only until this case ends, so a scope has to copy what it
        // wants to keep.
        written = scope->WriteData(key, constant, bytes.data(), static_cast<uint32_t>(bytes.size()));
        break;
    }
    default:
        return kUnknownVariableType;
    }
    // A scope reports failure with zero, and that ends the parse like a syntax error.
    return written ? kOk : kCannotOutputData;
}
