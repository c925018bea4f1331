// The reader of course-template text (".TXF"): nested OBJECT blocks (course, book, page, page
// object, sub-object) of named variables, read a character at a time into tokens and checked
// against the grammar, driving a builder through five create operations and the value hooks of
// the scopes it creates. Plain and scrambled template files read the same.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "storage/TemplateVocabulary.h"

class CPmtFile;

// The header text of a scrambled template file.
constexpr const char* kTemplateFileHeader = "Ambervale Quist Template File";

// Set to end a scan early (the scan reader sets it once it has what it looks for); cleared by
// every load.
extern int g_templateScanStop;

// Everything a builder creates for a block; closing the block deletes it. Each hook returns
// nonzero on success; the constant name serves the log only and is empty for a typed name.
class CTemplateScope {
public:
    virtual ~CTemplateScope() = default;
    virtual int WriteData(int32_t key, const char* constant, const uint8_t* bytes, uint32_t length);
    virtual int WriteData(int32_t key, const char* constant, double value);
    virtual int WriteData(int32_t key, const char* constant, int value);
    virtual int WriteData(int32_t key, const char* constant, const std::string& text);
    // Called instead of the normal close when the block is dropped unfinished (an enclosing
    // block closed first): the scope then leaves no trace in its parent.
    virtual void Abandon() {}
};

// Where the into-view mode puts a template's pages: the authoring view appends a page to its
// current book for every page block and takes the page back once it is built.
class CTemplatePageSink {
public:
    virtual ~CTemplatePageSink() = default;
    // A new page's internal file name, or false when no page could be added.
    virtual bool AppendNewPage(std::string& pageFile) = 0;
    // The page block that was last appended is complete.
    virtual void PageBuilt(const std::string& templatePath) = 0;
};

class CTemplateParser {
public:
    enum Error {
        kOk = 0,
        kUnknownError = 1,
        kInvalidDataPointer = 2,
        kVeryLongWord = 3,
        kObjectExpected = 4,
        kColonExpected = 5,
        kEqualsExpected = 6,
        kSemicolonExpected = 7,
        kOpenBraceExpected = 8,
        kCloseBraceExpected = 9,
        kCourseExpected = 10,
        kBookExpected = 11,
        kPageExpected = 12,
        kObjectNameExpected = 13,
        kIntegerExpected = 14,
        kBooleanExpected = 15,
        kDoubleExpected = 16,
        kByteArrayExpected = 17,
        kStringExpected = 18,
        kUnknownVariable = 19,
        kUnknownVariableType = 20,
        kUnknownObject = 21,
        kTooManyNestedObjects = 22,
        kCannotOutputData = 23,
        kCannotReadInputFile = 24,
        kUnexpectedEndOfFile = 25,
    };

    CTemplateParser();
    virtual ~CTemplateParser();
    CTemplateParser(const CTemplateParser&) = delete;
    CTemplateParser& operator=(const CTemplateParser&) = delete;

    // The builder: each returns a new scope the reader owns, or null.
    virtual CTemplateScope* CreateCourse();
    virtual CTemplateScope* CreateBook(CTemplateScope* course);
    virtual CTemplateScope* CreatePage(CTemplateScope* book);
    virtual CTemplateScope* CreateObject(CTemplateScope* page, const std::string& type);
    virtual CTemplateScope* CreateSubObject(CTemplateScope* object, const std::string& type);

    // Reads a template file; line is left on the line where reading stopped, counted from 1.
    // Every page block gets its own internal file: the first the given name, the n-th that name
    // with n before its extension.
    int LoadFile(const std::string& path, int& line, const std::string& pageFile, CPmtFile* target,
                 bool stopEarly = false);
    // The same, appending the template's pages to the view's current book.
    int LoadFileIntoView(const std::string& path, int& line, CPmtFile* target, CTemplatePageSink* view);

    int PutText(const char* text, size_t length, size_t* errorIndex = nullptr);
    int PutChar(char c);
    int PutToken(const std::string& token);
    BOOL IsComplete() const;
    void Reset();

    // The internal file name of the n-th page block (counted from 1).
    static std::string PageFileName(const std::string& first, int n);

protected:
    CPmtFile* m_pTarget = nullptr;
    // Set when a page file could not be made or did not take a chunk (a full course file).
    bool m_bOutputFailed = false;
    std::string m_strPageFile;
    std::string m_strPath;
    bool m_bIntoView = false;
    CTemplatePageSink* m_pView = nullptr;
    // Page blocks opened since the load began.
    int m_nPages = 0;
    // The page file name of the page block being built.
    std::string m_strCurrentPageFile;

private:
    enum Level { kTop = 0, kCourse, kBook, kPage, kObject, kSubObject };
    enum Phase { kBody, kColon, kChildType, kBrace, kEquals, kValue, kValueEnd, kCloseEnd };

    int WriteValue(const std::string& token);
    void Open(int level, const std::string& type);
    void CloseLevel(int level, bool abandon);
    const CTemplateVariableTable* TableOf(int level) const;

    // Tokenizer.
    std::string m_strToken;
    bool m_bCollecting = false;
    bool m_bInString = false;
    bool m_bStringPending = false;
    bool m_bInComment = false;
    char m_chPrevious = 0;

    // Grammar.
    int m_nLevel = kTop;
    Phase m_phase = kBody;
    bool m_bTopIsBook = false;
    CTemplateVariableTable m_courseVariables;
    CTemplateVariableTable m_bookVariables;
    CTemplateVariableTable m_pageVariables;
    const CTemplateObjectTable& m_objectTypes;
    const CTemplateObjectTable& m_subObjectTypes;
    std::unique_ptr<CTemplateScope> m_scopes[5];
    const CTemplateVariableTable* m_pObjectVariables = nullptr;
    const CTemplateVariableTable* m_pSubObjectVariables = nullptr;
    const TemplateVariable* m_pCurrent = nullptr;
    TemplateVariable m_scratch{};
};

// The text of an error number, or "Unknown error number (%d)".
void GetTemplateErrorText(int number, std::string& text);
// Reads a typed name ("?INT_5") into the entry; false when the token is none.
bool ParseTemplateVariableType(const std::string& token, TemplateVariable& variable);
// Decodes byte-array text (hex digit pairs and C escapes); false for invalid text.
bool UnescapeTemplateString(const std::string& text, std::vector<uint8_t>& bytes);
