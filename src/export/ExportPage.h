#pragma once
// The export model's record of one page: what its book says of it, its own settings, its
// background and one record per page object, sorted into lists by kind. It writes itself back
// into a book entry and a page file, as the cv element cvPage and into content.xml as a
// grouping whose items follow the page's reading order.

#include "export/ExportEffect.h"
#include "export/ExportImage.h"
#include "export/ExportPageObjects.h"
#include "export/ExportQuestionKinds.h"
#include "export/ExportTextBox.h"
#include "storage/Guid.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDataChunk;
class CDataChunkArray;
class CExportOutput;
class CFile;
class CCmsExportBook;

template <typename Record>
using CExportList = std::vector<std::unique_ptr<Record>>;

class CCmsExportPage {
public:
    CCmsExportPage();
    virtual ~CCmsExportPage();
    CCmsExportPage(const CCmsExportPage&) = delete;
    CCmsExportPage& operator=(const CCmsExportPage&) = delete;

    // Entry i of the book's NAV_CHK chunk; builds the page file name. Never fails.
    int ReadPageEntry(const CDataChunk& book, int i);
    // The entry's fields back under the same ids (not the chapter mark and chapter name).
    int WritePageEntry(CDataChunk& book, int i) const;
    // The page file's chunks: 0, 8, or the first failing record's status.
    int ReadPageChunks(const CDataChunkArray& chunks);
    // Counts a question's rows against the course's budget: 0, or 8 (with its message) past it.
    int ChargeRows(size_t bytes) const;
    // The page's chunks in their written order; 1 without a file.
    int WritePageFile(CFile* file) const { return WritePageChunks(file, false); }
    int WritePageFileChecked(CFile* file) const { return WritePageChunks(file, true); }
    int WritePageChunks(CFile* file, bool checked) const;
    // The page file's bytes as WritePageFile stores them.
    std::vector<uint8_t> PageFileImage() const;
    int WriteCvPage(CExportOutput& out, int indent) const;
    // The page in content.xml: mapping type 1 a grouping, any other a topic around one.
    int WriteGrouping(CExportOutput& out, const std::string& parentId, int sequence,
                      int mappingType, int indent);

    // The records in reading order: top to bottom, and left to right within one top.
    std::vector<CCmsExportObject*> ReadingOrder() const;

    CGuid m_guid;
    int32_t m_nBookId = -1;
    int32_t m_bHidden = 0;
    int32_t m_bFinalPage = 0;
    int32_t m_nAutoPageNaming = 0;
    std::string m_strName;
    std::string m_strAltHtmlFileName;
    int32_t m_nMasterPageBookId = -1;
    CGuid m_masterPageGuid;
    std::string m_strPageFileName;
    uint32_t m_crBkgColor = 0;
    int32_t m_bUseBkgColor = 0;
    std::unique_ptr<CCmsExportImage> m_pBkgImage;
    std::unique_ptr<CCmsExportGradient> m_pGradient;
    CCmsExportBook* m_pOwnerBook = nullptr;

    CExportList<CCmsExportImage> m_images;
    CExportList<CCmsExportVideo> m_videos;
    CExportList<CCmsExportButton> m_buttons;
    CExportList<CCmsExportBrowser> m_browsers;
    CExportList<CCmsExportWebMedia> m_webMedia;
    CExportList<CCmsExportFlash> m_flash;
    CExportList<CCmsExportScoreDisplay> m_scoreDisplays;
    CExportList<CCmsExportWebWidget> m_webWidgets;
    CExportList<CCmsExportChoiceQuestion> m_multipleChoice;
    CExportList<CCmsExportChoiceQuestion> m_trueFalse;
    CExportList<CCmsExportChoiceQuestion> m_ordering;
    CExportList<CCmsExportChoiceQuestion> m_multipleMultipleChoice;
    CExportList<CCmsExportChoiceQuestion> m_radio;
    CExportList<CCmsExportFib> m_fillInBlanks;
    CExportList<CCmsExportEssay> m_essays;
    CExportList<CCmsExportMatching> m_matching;
    CExportList<CCmsExportTextBox> m_textBoxes;
};

// The page file name of a book entry: three parts when the GUID's last two are 0, else five.
std::string ExportPageFileName(int32_t bookId, const CGuid& guid);
