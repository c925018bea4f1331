/*
 * Turns the parser's calls into chunks in page files. Each scope logs its opening in its
 * constructor, WriteData fills the chunk it holds, and its destructor passes that chunk on: a
 * sub-object into its object's chunk, an object into the page file, the page's own chunk last of
 * all. Inner scopes must therefore be destroyed before the scopes around them, whose pointers they
 * use without owning them. A page file that cannot be made, written or closed is reported through
 * the course scope to a flag in the parser. The scan reader takes the same path with a page that
 * has no file.
 */
#include "course/templates/TemplateBuilder.h"

#include <cstdarg>
#include <cstdio>
#include <new>

// Not owned: whoever sets it must clear it before the log object goes, as TemplateLog calls
// through it unchecked beyond null.
CTemplateLog* g_templateLogList = nullptr;

namespace {

constexpr int32_t kSubChunkIdKey = 50;
constexpr int32_t kTemplateNameKey = 5;
constexpr int32_t kTemplateThumbnailKey = 6;

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats in two passes: the first only measures, the second writes into a string of that size. An
// empty or failed result gives an empty string.
std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so it gets a copy and the original stays fresh
    // for the second pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // The extra one is for the terminator, which lands on the string's own closing null.
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return text;
}

std::string HexBytes(const uint8_t* bytes, uint32_t length)
{
    std::string text;
    // Two digits, a space and the terminator. Each byte keeps its trailing space, so the bytes 1
    // and 255 give "01 FF ".
    char digits[4];
    for (uint32_t i = 0; i < length; ++i) {
        std::snprintf(digits, sizeof digits, "%02X ", bytes[i]);
        text += digits;
    }
    return text;
}

} // namespace

void TemplateLog(const std::string& line)
{
    if (g_templateLogList)
        g_templateLogList->AddLine(line);
}

CTemplateCourseScope::CTemplateCourseScope(CPmtFile* target, bool* outputFailed)
    : m_pTarget(target), m_pOutputFailed(outputFailed)
{
    TemplateLog("Create Course");
}

CTemplateCourseScope::~CTemplateCourseScope()
{
    TemplateLog("Close Course");
}

CTemplateBookScope::CTemplateBookScope(CTemplateCourseScope* course) : m_pCourse(course)
{
    TemplateLog("\tCreate Book");
}

CTemplateBookScope::~CTemplateBookScope()
{
    TemplateLog("\tClose Book");
}

CTemplatePageScope::CTemplatePageScope(CTemplateBookScope* book, const std::string& pageFile)
    : m_pCourse(book ? book->Course() : nullptr)
{
    m_chunk.SetName("PAGE");
    TemplateLog(pageFile.empty() ? std::string("\t\tCreate Page") : "\t\tCreate Page (" + pageFile + ")");
    // Set before the open below, so that the page is opened as an internal file of the container.
    m_file.m_nMode = CAppFile::modeInternal;
    CPmtFile* container = m_pCourse ? m_pCourse->Target() : nullptr;
    // With no page name or no container the scope still logs, but it opens no file and every later
    // WriteChunk does nothing. A container here also means that m_pCourse is not null.
    if (!pageFile.empty() && container) {
        m_bFileOpen = m_file.OpenInContainer(container, pageFile, CFile::modeCreate | CFile::modeReadWrite) != FALSE;
        if (!m_bFileOpen)
            m_pCourse->OutputFailed();
    }
}

CTemplatePageScope::~CTemplatePageScope()
{
    TemplateLog("\t\tClose Page");
    if (m_bFileOpen) {
        // The page's chunk comes after those of its objects, which were written as their scopes
        // were destroyed. An object scope that outlived the page would write through a dangling
        // pointer.
        WriteChunk(m_chunk);
        // The page's entry, written as the file closes, is what makes the page part of the course.
        if (!m_file.CloseChecked() && m_pCourse)
            m_pCourse->OutputFailed();
    }
}

void CTemplatePageScope::WriteChunk(CDataChunk& chunk)
{
    // The file test comes first, so a page without a file is not counted as a failure; only a
    // refused write is.
    if (m_bFileOpen && !chunk.Write(m_file) && m_pCourse)
        m_pCourse->OutputFailed();
}

CTemplateObjectScope::CTemplateObjectScope(CTemplatePageScope* page, const std::string& type) : m_pPage(page)
{
    m_chunk.SetName(type);
    TemplateLog(Format("\t\t\tCreate Object(%s);", type.c_str()));
}

CTemplateObjectScope::~CTemplateObjectScope()
{
    // The chunk is complete only now: WriteData calls and closing sub-objects add to it for as
    // long as the scope lives.
    if (m_pPage)
        m_pPage->WriteChunk(m_chunk);
    TemplateLog("\t\t\tClose Object");
}

int CTemplateObjectScope::WriteData(int32_t key, const char* constant, int value)
{
    m_chunk.SetInt(key, value);
    // The key is logged as unsigned, so a negative key would show as a large positive number,
    // while the chunk gets it unchanged.
    TemplateLog(Format("\t\t\t   WriteData(%u, %s, %i)", static_cast<unsigned>(key), constant, value));
    return 1;
}

int CTemplateObjectScope::WriteData(int32_t key, const char* constant, double value)
{
    m_chunk.SetDouble(key, value);
    TemplateLog(Format("\t\t\t   WriteData(%u, %s, %e)", static_cast<unsigned>(key), constant, value));
    return 1;
}

int CTemplateObjectScope::WriteData(int32_t key, const char* constant, const uint8_t* bytes, uint32_t length)
{
    m_chunk.SetCharArray(key, length, bytes);
    // The log shows the bytes in hex, while the chunk takes them raw together with their length.
    TemplateLog(Format("\t\t\t   WriteData(%u, %s, %s)", static_cast<unsigned>(key), constant,
                       HexBytes(bytes, length).c_str()));
    return 1;
}

int CTemplateObjectScope::WriteData(int32_t key, const char* constant, const std::string& text)
{
    m_chunk.SetString(key, text);
    TemplateLog(Format("\t\t\t   WriteData(%u, %s, \"%s\")", static_cast<unsigned>(key), constant, text.c_str()));
    return 1;
}

CTemplateSubObjectScope::CTemplateSubObjectScope(CTemplateObjectScope* object, const std::string& type)
    : m_pObject(object)
{
    m_chunk.SetName(type);
    TemplateLog(Format("\t\t\tCreate Sub Object(%s);", type.c_str()));
}

CTemplateSubObjectScope::~CTemplateSubObjectScope()
{
    // Stored on closing because the id may come anywhere in the block. Without one the chunk goes
    // under -1, and after Abandon, which clears m_pObject, it is dropped.
    if (m_pObject)
        m_pObject->Chunk().SetDataChunk(m_nSubChunkId, &m_chunk);
    TemplateLog("\t\t\tClose SubObject");
}

int CTemplateSubObjectScope::WriteData(int32_t key, const char*, int value)
{
    m_chunk.SetInt(key, value);
    // The id stays in the chunk as an ordinary value and is also remembered as the place in the
    // parent; if it is given twice, the last one counts. This overload writes no log line.
    if (key == kSubChunkIdKey)
        m_nSubChunkId = value;
    return 1;
}

int CTemplateSubObjectScope::WriteData(int32_t key, const char* constant, double value)
{
    m_chunk.SetDouble(key, value);
    TemplateLog(Format("\t\t\t   WriteData(%u, %s, %e)", static_cast<unsigned>(key), constant, value));
    return 1;
}

int CTemplateSubObjectScope::WriteData(int32_t key, const char*, const uint8_t* bytes, uint32_t length)
{
    m_chunk.SetCharArray(key, length, bytes);
    return 1;
}

int CTemplateSubObjectScope::WriteData(int32_t key, const char* constant, const std::string& text)
{
    m_chunk.SetString(key, text);
    TemplateLog(Format("\t\t\t   WriteData(%u, %s, \"%s\")", static_cast<unsigned>(key), constant, text.c_str()));
    return 1;
}

CTemplateImportParser::CTemplateImportParser()
{
    m_strPageFile = "TEMP.PG";
}

CTemplateScope* CTemplateParser::CreateCourse()
{
    // A failed allocation gives null instead of an exception, here and in the other create
    // methods. The scope keeps a pointer to the parser's flag, so the parser must outlive it.
    return new (std::nothrow) CTemplateCourseScope(m_pTarget, &m_bOutputFailed);
}

CTemplateScope* CTemplateParser::CreateBook(CTemplateScope* course)
{
    // A parent that is null or of another kind becomes a null pointer, which the scopes accept: a
    // page below such a book finds no container and writes no file.
    return new (std::nothrow) CTemplateBookScope(dynamic_cast<CTemplateCourseScope*>(course));
}

CTemplateScope* CTemplateParser::CreatePage(CTemplateScope* book)
{
    return new (std::nothrow) CTemplatePageScope(dynamic_cast<CTemplateBookScope*>(book), m_strCurrentPageFile);
}

CTemplateScope* CTemplateParser::CreateObject(CTemplateScope* page, const std::string& type)
{
    return new (std::nothrow) CTemplateObjectScope(dynamic_cast<CTemplatePageScope*>(page), type);
}

CTemplateScope* CTemplateParser::CreateSubObject(CTemplateScope* object, const std::string& type)
{
    return new (std::nothrow) CTemplateSubObjectScope(dynamic_cast<CTemplateObjectScope*>(object), type);
}

CTemplateScanPageScope::CTemplateScanPageScope(std::string* name, std::string* thumbnail)
    : CTemplatePageScope(nullptr, std::string()), m_pName(name), m_pThumbnail(thumbnail)
{
}

int CTemplateScanPageScope::WriteData(int32_t key, const char*, const std::string& text)
{
    // The flag, not the string, marks the name as taken, so an empty first name also counts and a
    // later one in the same page is ignored.
    if (key == kTemplateNameKey && !m_bName) {
        *m_pName = text;
        m_bName = true;
    } else if (key == kTemplateThumbnailKey && !m_bThumbnail) {
        *m_pThumbnail = text;
        m_bThumbnail = true;
    }
    // Both are needed to stop; a template that has only a name is read on.
    if (m_bName && m_bThumbnail)
        g_templateScanStop = 1;
    return 1;
}

CTemplateScope* CTemplateScanParser::CreatePage(CTemplateScope*)
{
    // The scope writes straight into the parser's members, so the results remain after the page
    // scope is gone.
    return new (std::nothrow) CTemplateScanPageScope(&m_strName, &m_strThumbnail);
}

int ImportTemplate(const std::string& path, const std::string& pageFile, CPmtFile* target, std::string& message)
{
    CTemplateImportParser parser;
    int line = 0;
    const int result = parser.LoadFile(path, line, pageFile, target, false);
    if (result == CTemplateParser::kOk)
        return 1;
    std::string text;
    GetTemplateErrorText(result, text);
    message = Format("Error %d: line %d\n", result, line) + text;
    return 0;
}
