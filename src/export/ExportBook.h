#pragma once
// The export model's form of one book (its NAV_CHK chunk) divided into chapters of page
// records, and of one configured test (its TEST chunk) with its question sources,
// certificates and smart jumps.

#include "export/ExportPage.h"
#include "storage/Guid.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCmsExportContext;
class CCmsExportQuestion;
class CDataChunk;
class CDataChunkArray;
class CExportOutput;

class CCmsExportChapter {
public:
    CCmsExportChapter() = default;
    virtual ~CCmsExportChapter() = default;
    int WriteCvChapter(CExportOutput& out, int indent) const;
    int WriteTopic(CExportOutput& out, const std::string& parentId, int sequence, int mappingType,
                   int indent);

    std::string m_strName;
    // Pages before the book's first chapter mark: a chapter without a name whose first page is
    // written back without the mark, so the book reads back the same.
    bool m_bImplicit = false;
    std::vector<std::unique_ptr<CCmsExportPage>> m_pages;
    CCmsExportContext* m_pContext = nullptr;
};

class CCmsExportBook {
public:
    CCmsExportBook() = default;
    virtual ~CCmsExportBook() = default;

    // 0; 4 without NAV_CHK; 8 when a record can't be allocated.
    int ReadChunks(const CDataChunkArray& chunks);
    int WriteChunk(CDataChunk* chunk) const;
    int WriteCvBook(CExportOutput& out, int indent) const;
    int WriteLearningObject(CExportOutput& out, const std::string& parentId, int sequence,
                            int mappingType, int indent);
    int PageCount() const;

    CGuid m_guid;
    std::string m_strName;
    std::string m_strFileName;
    std::vector<std::unique_ptr<CCmsExportChapter>> m_chapters;
    CCmsExportContext* m_pContext = nullptr;
    std::vector<CCmsExportQuestion*> m_assessmentQuestions;
    std::vector<CCmsExportQuestion*> m_surveyQuestions;
    int32_t m_nBookId = 0;
    int32_t m_nAutoChapterNaming = 0;
};

struct CCmsExportTestBook {
    int32_t included = 0;
    std::string bookFileName;
    std::string bookName;
    int32_t totalQuestions = 0;
    int32_t questionsToAsk = 0;
    int32_t order = 0;
};

struct CCmsExportCertificate {
    CCmsExportCertificate() : pageGuid(TRUE) {}
    double minScore = 0;
    int32_t bookID = 0;
    std::string pageName;
    CGuid pageGuid;
};

class CCmsExportTest {
public:
    CCmsExportTest() = default;
    virtual ~CCmsExportTest() = default;

    int ReadChunk(const CDataChunk& chunk);
    int WriteChunk(CDataChunk* chunk) const;
    int WriteCvTest(CExportOutput& out, int indent) const;
    int WriteAssessment(CExportOutput& out, const std::string& curriculumId, int& sequence,
                        int indent) const;

    std::string m_strFileName;
    std::string m_strTestName;
    int32_t m_bRestrictUsers = 0;
    int32_t m_bShowScoreDialog = 0;
    int32_t m_bReview = 0;
    int32_t m_bViewQuestionsLeft = 0;
    int32_t m_bViewTestComplete = 0;
    std::string m_strBookName;
    int32_t m_bExportUsers = 0;
    int32_t m_bUseTimeLimit = 0;
    int32_t m_nTimeLimitSeconds = 0;
    int32_t m_nTimeLimitMinutes = 0;
    int32_t m_nTimeLimitHours = 0;
    CCmsExportContext* m_pContext = nullptr;
    std::vector<CCmsExportTestBook> m_sources;
    std::vector<CCmsExportCertificate> m_certificates;
    std::vector<CCmsExportCertificate> m_smartJumps;
};
