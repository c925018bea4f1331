#pragma once
// The export record of one action: read from the chunk an action stores, its referenced file
// entered into the file maps, written back, as cv lines and as a content link.

#include "storage/Guid.h"

#include <cstdint>
#include <string>
#include <vector>

class CDataChunk;
class CExportOutput;

class CCmsExportAction {
public:
    CCmsExportAction() = default;
    virtual ~CCmsExportAction() = default;
    CCmsExportAction(const CCmsExportAction&) = delete;
    CCmsExportAction& operator=(const CCmsExportAction&) = delete;

    int ReadChunk(const CDataChunk& chunk);
    int WriteChunk(CDataChunk* chunk) const;
    int WriteCvFields(CExportOutput& out, int indent);
    int WriteLink(CExportOutput& out, int indent) const;
    int TextToHtml();
    int TextToParagraphs();
    int Reserved(void*) { return 0; }

    // The link's type, url (not yet escaped for XML) and service.
    struct Link {
        std::string type, url, service;
    };
    Link MakeLink() const;

    std::string m_strWidgetShortcut;
    std::string m_strMediaName;
    std::string m_strExeName;
    std::string m_strJumpPageName;
    std::string m_strLinkQuestionId;
    std::string m_strLinkAnswerId;
    std::string m_strScript;
    int32_t m_nFunction = -2;
    int32_t m_nStartTime = -1;
    int32_t m_nDuration = -1;
    int32_t m_nResetTime = -1;
    int32_t m_nJumpBookId = -1;
    int32_t m_nJumpScope = 0;
    int32_t m_nWindowHeight = 150;
    int32_t m_nWindowWidth = 250;
    int32_t m_nWindowTop = 0;
    int32_t m_nWindowLeft = 0;
    int32_t m_bCenterText = 1;
    int32_t m_bMediaExternal = 0;
    CGuid m_jumpPageGuid;
    CGuid m_guid;
    std::vector<uint8_t> m_textData;
    std::string m_strHtml;
    std::string m_strMediaFileId;
    std::string m_strExeFileId;
    std::string m_strContainerId;
};

// A text of an action (the editor kit's document bytes) converted through the export's
// editor: as HTML, or as plain paragraphs; "" without an editor.
std::string ExportTextToHtml(const std::vector<uint8_t>& text);
std::string ExportTextToParagraphs(const std::vector<uint8_t>& text);
