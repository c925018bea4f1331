#pragma once
// The export records of the remaining page objects: the score display (cv only), the function
// button (a <reference> item when its action opens something), the web widget (an <html>
// item), web media (cv only), the browser window, Flash movies and video windows.

#include "export/ExportAction.h"
#include "export/ExportObject.h"

#include <cstdint>
#include <memory>
#include <string>

class CDataChunk;
class CExportOutput;
class CFontSpec;

class CCmsExportScoreDisplay : public CCmsExportObject {
public:
    CCmsExportScoreDisplay();
    ~CCmsExportScoreDisplay() override;

    int ReadChunk(const CDataChunk& chunk);
    int WriteChunk(CDataChunk* chunk) const;
    int WriteCvElement(CExportOutput& out, int indent) const;

    int32_t m_bTransparent = 1;
    int32_t m_nBorderType = 0;
    int32_t m_nElapsed = 0;
    int32_t m_nAnsweredCorrectly = 0;
    int32_t m_nField[8] = {};
    int32_t m_nLmsUserName = 0;
    int32_t m_nLmsUserId = 0;
    int32_t m_nFilename = 0;
    int32_t m_nPctCorrect = 0;
    int32_t m_nPointsEarned = 0;
    int32_t m_nQuestionsSeen = 0;
    int32_t m_nStartTime = 0;
    int32_t m_nTimeLimit = 0;
    int32_t m_nTitle = 0;
    int32_t m_nTotalQuestions = 0;
    int32_t m_nTestCountDown = 0;
    int32_t m_nUseCommas = 1;
    int32_t m_nVersion = 0;
    std::unique_ptr<CFontSpec> m_pFont;
};

class CCmsExportButton : public CCmsExportObject {
public:
    CCmsExportButton();
    ~CCmsExportButton() override;

    int ReadChunk(const CDataChunk& chunk);
    int WriteChunk(CDataChunk* chunk) const;
    int WriteCvElement(CExportOutput& out, int indent) const;
    // Writes the <reference> item and advances the page's sequence counter, or writes nothing
    // when the action opens nothing.
    int WritePlatformElement(CExportOutput& out, const std::string& groupingId, int* sequence,
                             int indent) const;
    // The name of what the action opens; "" for actions that give no content item.
    static std::string ActionName(int32_t function);

    std::string m_strFaceImage;
    std::string m_strFocusImage;
    std::string m_strText;
    std::string m_strToolTip;
    std::string m_strFaceFileName;
    std::string m_strFocusFileName;
    int32_t m_nBorder = 0;
    int32_t m_bVisible = 1;
    uint32_t m_nBkgColor = 0xFFFFFFFF;
    uint16_t m_nHotKey = 0;
    uint16_t m_nHotKeyFlags = 0;
    std::unique_ptr<CFontSpec> m_pFont;
    std::unique_ptr<CCmsExportAction> m_pAction;
};

class CCmsExportWebWidget : public CCmsExportObject {
public:
    CCmsExportWebWidget();

    int ReadChunk(const CDataChunk& chunk);
    int WriteChunk(CDataChunk* chunk) const;
    int WriteCvElement(CExportOutput& out, int indent) const;
    int WritePlatformElement(CExportOutput& out, const std::string& groupingId, int sequence,
                             int indent) const;

    int32_t m_bTransparent = 1;
    int32_t m_nBorderType = 0;
    int32_t m_bDisabled = 0;
    int32_t m_bGenerateDivTags = 0;
    std::string m_strName;
    std::string m_strDescription;
    std::string m_strOnLoad;
    std::string m_strOnUnload;
    std::string m_strTop;
    std::string m_strHead;
    std::string m_strBody;
};

class CCmsExportWebMedia : public CCmsExportObject {
public:
    CCmsExportWebMedia();

    int ReadChunk(const CDataChunk& chunk);
    int WriteChunk(CDataChunk* chunk) const;
    int WriteCvElement(CExportOutput& out, int indent) const;

    int32_t m_bTransparent = 1;
    int32_t m_nBorderType = 0;
    int32_t m_nControls = 1;
    int32_t m_bUseAltPath = 1;
    int32_t m_bAutoStart = 1;
    std::string m_strMediaPath;
    std::string m_strAltMediaPath;
};

// The address a browser record shows until it is read.
inline constexpr const char* kExportDefaultBrowserUrl = "http://www.corvanta.example/";

class CCmsExportBrowser : public CCmsExportObject {
public:
    CCmsExportBrowser();

    int ReadChunk(const CDataChunk& chunk);
    int WriteChunk(CDataChunk* chunk) const;
    int WriteCvElement(CExportOutput& out, int indent) const;
    // The item gets a fresh id of its own, not the record's content id.
    int WritePlatformElement(CExportOutput& out, const std::string& groupingId, int sequence,
                             int indent) const;

    int32_t m_bTransparent = 1;
    int32_t m_nBorderType = 0;
    int32_t m_nReloadTime = 0;
    int32_t m_bHypertextJump = 1;
    int32_t m_bShowBorder = 1;
    std::string m_strUrl = kExportDefaultBrowserUrl;
};

class CCmsExportFlash : public CCmsExportObject {
public:
    CCmsExportFlash();

    int ReadChunk(const CDataChunk& chunk);
    int WriteChunk(CDataChunk* chunk) const;
    int WriteCvElement(CExportOutput& out, int indent) const;
    int WritePlatformElement(CExportOutput& out, const std::string& groupingId, int sequence,
                             int indent) const;

    int32_t m_bTransparent = 1;
    int32_t m_nBorderType = 0;
    int32_t m_bUseAltPath = 0;
    uint32_t m_nBkgColor = 0xFFFFFF;
    std::string m_strSwfPath;
    std::string m_strAltSwfPath;
    std::string m_strFileName;   // media id
};

class CCmsExportVideo : public CCmsExportObject {
public:
    CCmsExportVideo();

    int ReadChunk(const CDataChunk& chunk);
    int WriteChunk(CDataChunk* chunk) const;
    int WriteCvElement(CExportOutput& out, int indent) const;
    int WritePlatformElement(CExportOutput& out, const std::string& groupingId, int sequence,
                             int indent) const;

    enum class Kind { QuickTime, RealMedia, Image };
    // By the file name's extension, whatever its case: ".mov", ".rm", anything else.
    static Kind KindOf(const std::string& fileName);

    std::string m_strName;
    std::string m_strFileName;   // media id
    int32_t m_bAutoPlay = 0;
    int32_t m_bViewPlayBar = 1;
    int32_t m_bExternal = 0;
    int32_t m_bLoop = 0;
};
