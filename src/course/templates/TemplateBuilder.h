// The builder behind the template reader: scopes that turn a template's page blocks into page
// files of a course container (every page object's chunk, its sub-objects inside it, then an
// empty "PAGE" chunk), each step written to a log; the import reader, and the scan reader that
// only collects a template's name and thumbnail for the template groups.
#pragma once

#include <string>

#include "course/templates/TemplateParser.h"
#include "storage/AppFile.h"
#include "storage/DataChunk.h"

// Where the builder's log lines go: the import dialog's list box, or standard output.
class CTemplateLog {
public:
    virtual ~CTemplateLog() = default;
    virtual void AddLine(const std::string& line) = 0;
};

// The log that is shown, or null when none is.
extern CTemplateLog* g_templateLogList;

void TemplateLog(const std::string& line);

class CTemplateCourseScope : public CTemplateScope {
public:
    // outputFailed, when given, is set once a page file cannot be made or written.
    explicit CTemplateCourseScope(CPmtFile* target, bool* outputFailed = nullptr);
    ~CTemplateCourseScope() override;
    CPmtFile* Target() const { return m_pTarget; }
    void OutputFailed() const
    {
        if (m_pOutputFailed)
            *m_pOutputFailed = true;
    }

private:
    CPmtFile* m_pTarget;
    bool* m_pOutputFailed;
};

class CTemplateBookScope : public CTemplateScope {
public:
    explicit CTemplateBookScope(CTemplateCourseScope* course);
    ~CTemplateBookScope() override;
    CTemplateCourseScope* Course() const { return m_pCourse; }

private:
    CTemplateCourseScope* m_pCourse;
};

class CTemplatePageScope : public CTemplateScope {
public:
    CTemplatePageScope(CTemplateBookScope* book, const std::string& pageFile);
    ~CTemplatePageScope() override;
    bool IsFileOpen() const { return m_bFileOpen; }
    CAppFile& File() { return m_file; }
    // Writes a chunk into the page file; one the course file does not take fails the build.
    void WriteChunk(CDataChunk& chunk);

private:
    CTemplateCourseScope* m_pCourse = nullptr;
    CAppFile m_file;
    bool m_bFileOpen = false;
    CDataChunk m_chunk;
};

class CTemplateObjectScope : public CTemplateScope {
public:
    CTemplateObjectScope(CTemplatePageScope* page, const std::string& type);
    ~CTemplateObjectScope() override;
    int WriteData(int32_t key, const char* constant, const uint8_t* bytes, uint32_t length) override;
    int WriteData(int32_t key, const char* constant, double value) override;
    int WriteData(int32_t key, const char* constant, int value) override;
    int WriteData(int32_t key, const char* constant, const std::string& text) override;
    CDataChunk& Chunk() { return m_chunk; }

private:
    CTemplatePageScope* m_pPage;
    CDataChunk m_chunk;
};

class CTemplateSubObjectScope : public CTemplateScope {
public:
    CTemplateSubObjectScope(CTemplateObjectScope* object, const std::string& type);
    ~CTemplateSubObjectScope() override;
    int WriteData(int32_t key, const char* constant, const uint8_t* bytes, uint32_t length) override;
    int WriteData(int32_t key, const char* constant, double value) override;
    int WriteData(int32_t key, const char* constant, int value) override;
    int WriteData(int32_t key, const char* constant, const std::string& text) override;
    void Abandon() override { m_pObject = nullptr; }

private:
    CTemplateObjectScope* m_pObject;
    CDataChunk m_chunk;
    int m_nSubChunkId = -1;
};

// The reader whose builder writes page files (the create operations of CTemplateParser, defined
// beside the scopes they create).
class CTemplateImportParser : public CTemplateParser {
public:
    CTemplateImportParser();
};

// A page scope that writes nothing and takes the first template name (key 5) and thumbnail
// (key 6) it is given; once it has both, the scan stops.
class CTemplateScanPageScope : public CTemplatePageScope {
public:
    CTemplateScanPageScope(std::string* name, std::string* thumbnail);
    int WriteData(int32_t key, const char* constant, const std::string& text) override;
    using CTemplatePageScope::WriteData;

private:
    std::string* m_pName;
    std::string* m_pThumbnail;
    bool m_bName = false;
    bool m_bThumbnail = false;
};

class CTemplateScanParser : public CTemplateImportParser {
public:
    CTemplateScope* CreatePage(CTemplateScope* book) override;
    std::string m_strName;
    std::string m_strThumbnail;
};

// Builds a template into the container's page files. 1 on success; 0 with the message
// ("Error %d: line %d\n" and the error's text) on failure.
int ImportTemplate(const std::string& path, const std::string& pageFile, CPmtFile* target,
                   std::string& message);
