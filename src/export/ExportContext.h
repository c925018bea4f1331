#pragma once
// The root of the export model: the course container the records come from, the progress
// link to whoever runs the export, and the loading of one chunk file of the container.

#include "export/ExportFileMaps.h"
#include "storage/Guid.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CPmtFile;
class CDataChunkArray;
class CExportOutput;
class CExportZip;
class CCmsExportBook;
class CCmsExportTest;

// What an export reports its steps to and takes its cancel request from (the package dialog).
class IExportProgress {
public:
    virtual ~IExportProgress() = default;
    virtual bool IsCancelled() const = 0;
    virtual void Step() = 0;
    // The number of steps the export will take, told once the course is read.
    virtual void SetRange(int steps) { (void)steps; }
};

class CCmsExportContext {
public:
    CCmsExportContext();
    virtual ~CCmsExportContext();
    CCmsExportContext(const CCmsExportContext&) = delete;
    CCmsExportContext& operator=(const CCmsExportContext&) = delete;

    // Opens the course read-only and checks its tables: 0, or 4 when it can't be opened.
    int OpenCourseFile(const std::string& path);
    // 16 without a container, 32 without an array, 4 when the internal file can't be loaded,
    // 8 (with its message) when the model would grow past m_nMaxModelBytes.
    int LoadChunkFile(const std::string& name, CDataChunkArray* chunks);
    // Counts one more page record: false (with its message) past kMaxPageRecords.
    bool TakePageRecord();
    // Counts bytes the model takes: false (with its message) once they pass m_nMaxModelBytes.
    bool ChargeModelBytes(uint64_t bytes);
    // 0 without a progress link, 512 when cancelled, else one step forward and 0.
    int StepProgress();

    std::vector<std::string> m_htmlMetaTags;
    std::string m_strCourseFile;
    int m_nItemCount = 0;
    IExportProgress* m_pDialog = nullptr;
    CPmtFile* m_pCourseFile = nullptr;
    int m_bOwnsCourseFile = 0;
    std::string m_strAqcVersion = "8.0";

    // Whatever a course's files claim, its model stays within these: a small course naming one
    // book thousands of times, each claiming thousands of pages, is refused instead of filling
    // the memory.
    static constexpr int kMaxPageRecords = 65536;
    static constexpr uint64_t kMaxModelBytes = uint64_t{192} << 20;
    int m_nPageRecords = 0;
    // The chunk bytes of the settings, books, pages and tests read so far, and the rows that
    // their counts made: a test's lists and a question's answers and final actions take their
    // rows whether the chunk holds them or not.
    uint64_t m_nModelBytes = 0;
    // Tests lower it.
    uint64_t m_nMaxModelBytes = kMaxModelBytes;

    // Reading a saved course (the container stays the caller's, or is opened by name).
    int LoadFromCourseFile(CPmtFile* container);
    int LoadFromFileName(const std::string& path);
    int ReadCourseSettings();
    int ReadNavList();
    int ReadPages();
    int ReadTests();
    // The later book of a name when two share it; null when none has it.
    CCmsExportBook* FindBook(const std::string& name) const;

    // content.xml and the manifest of the package.
    int WriteContentXml(CExportOutput& out, std::string& curriculumId, int mappingType);
    static int WriteManifest(CExportOutput& out, const std::string& curriculumId,
                             const std::vector<std::string>& files);
    // media.xml and externalcontent.xml, copying what they describe into the archive.
    int WriteMediaXml(CExportOutput& out, const std::string& workFolder, CExportZip& zip,
                      std::vector<std::string>& files);
    int WriteExternalContentXml(CExportOutput& out, const std::string& workFolder,
                                CExportZip& zip, std::vector<std::string>& files);
    int CopyCourseFileToZip(CExportZip& zip, const std::string& entry, const std::string& name,
                            uint64_t* size);
    int CopyCourseFileToDisk(const std::string& name, const std::string& path);
    int CopySimulationArchiveToZip(CExportZip& zip, const std::string& path,
                                   const std::string& containerId,
                                   std::vector<std::string>& names);
    // The pixel size of a picture of the course; width and height unchanged when none loads.
    void ProbeImageSize(const std::string& name, const std::string& extension, int& width,
                        int& height);

    // The cv document and a new course file written from the model, its media taken from the
    // folder, or with an empty folder from the course being read.
    int WriteCvXml(CExportOutput& out);
    int WriteCvSettings(CExportOutput& out, int indent);
    int SaveAsCourseFile(const std::string& path, const std::string& mediaFolder);
    int WriteCourseSettings();
    int WriteNavList();
    int WritePages();
    int WriteTests();
    // The files the maps name, each from the media folder under its own name, or with no
    // folder from the course being read.
    int CopyMediaToCourseFile(const std::string& mediaFolder);

    // Where messages go (the package dialog shows them; the command line prints them).
    std::function<void(const std::string&)> m_report;
    void Report(const std::string& text) const;

    // Course settings.
    uint32_t m_nWindowWidth = 0;
    uint32_t m_nWindowHeight = 0;
    uint32_t m_nScreenSize = 0;
    int32_t m_bUseIEPageTransitions = 0;
    uint32_t m_crBkgColor = 0;
    int32_t m_bUsePageCompression = 0;
    int32_t m_bNewWindowOnJump = 0;
    int32_t m_bUseWriterPassword = 0;
    uint32_t m_nWriterPasswordCrc = 0;
    int32_t m_bUseReaderPassword = 0;
    uint32_t m_nReaderPasswordCrc = 0;
    uint32_t m_nReaderPasswordCrc16 = 0;
    int32_t m_bTrackTest = 0;
    int32_t m_bIncludeKeyLines = 0;
    int32_t m_bIncludeExtendedInfo = 0;
    int32_t m_nScoringMethod = 0;
    int32_t m_bRestrictAccess = 0;
    int32_t m_bPathloreSupport = 0;
    int32_t m_bEncryptData = 0;
    std::string m_strTitleBarText;
    std::string m_strScoreDirectory;
    int32_t m_bTrackEmail = 0;
    std::string m_strEmailRecipient;
    int32_t m_bTrackCgi = 0;
    std::string m_strCgiAddress;
    int32_t m_bTrackFtp = 0;
    std::string m_strFtpAddress;
    std::string m_strFtpPassword;
    std::string m_strFtpUser;
    std::string m_strManagerAddress;
    CGuid m_guid;
    std::string m_strBkgAudio;
    int32_t m_nLoopBkgAudio = 0;
    int32_t m_bTrackCourse = 0;
    std::string m_strAuthorTitle;
    std::string m_strAuthorSubject;
    std::string m_strAuthorName;
    std::string m_strAuthorManager;
    std::string m_strAuthorCompany;
    std::string m_strAuthorCategory;
    std::string m_strAuthorComments;
    std::string m_strUserFunctions;
    int32_t m_nUserFunctionsSrc = 0;
    int32_t m_nDesignTime = 0;

    std::vector<std::unique_ptr<CCmsExportBook>> m_books;
    std::vector<std::unique_ptr<CCmsExportTest>> m_tests;
    CExportMap<CCmsExportBook*> m_mapBooks{17};

private:
    void ReleaseCourseFile();
    // The whole of an internal file of the course being read; false when it cannot be read.
    bool ReadCourseFileBytes(const std::string& name, std::vector<uint8_t>& bytes) const;
    // The container SaveAsCourseFile writes while it runs.
    CPmtFile* m_pSaveTarget = nullptr;
};
