#pragma once
// The base of every page-object record: its rectangle (chunk variables 0-3, read by each
// record), its kind and the content id it receives when it is made.

#include <cstdint>
#include <string>

class CDataChunk;

// The kinds of page-object records.
enum : int32_t {
    kExportTextBox = 0,
    kExportImage = 1,
    kExportVideo = 2,
    kExportButton = 3,
    kExportBrowser = 4,
    kExportWebMedia = 5,
    kExportFlash = 6,
    kExportScoreDisplay = 7,
    kExportWebWidget = 8,
    kExportChoiceQuestion = 9,
    kExportFib = 10,
    kExportEssay = 11,
    kExportMatching = 12,
};

class CCmsExportObject {
public:
    // Gives the record the next content id of type 1.
    CCmsExportObject();
    virtual ~CCmsExportObject() = default;
    CCmsExportObject(const CCmsExportObject&) = delete;
    CCmsExportObject& operator=(const CCmsExportObject&) = delete;

    int32_t m_nLeft = 0;
    int32_t m_nTop = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nObjectType = 0;
    std::string m_strContentId;

protected:
    void ReadRect(const CDataChunk& chunk);
    void WriteRect(CDataChunk& chunk) const;
};
