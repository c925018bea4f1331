#pragma once
// The root of the export model: the course container the records come from, the progress
// link to whoever runs the export, and the loading of one chunk file of the container.

#include <memory>
#include <string>
#include <vector>

class CPmtFile;
class CDataChunkArray;

// What an export reports its steps to and takes its cancel request from (the package dialog).
class IExportProgress {
public:
    virtual ~IExportProgress() = default;
    virtual bool IsCancelled() const = 0;
    virtual void Step() = 0;
};

class CCmsExportContext {
public:
    CCmsExportContext();
    virtual ~CCmsExportContext();
    CCmsExportContext(const CCmsExportContext&) = delete;
    CCmsExportContext& operator=(const CCmsExportContext&) = delete;

    // Opens the course read-only and checks its tables: 0, or 4 when it can't be opened.
    int OpenCourseFile(const std::string& path);
    // 16 without a container, 32 without an array, 4 when the internal file can't be loaded.
    int LoadChunkFile(const std::string& name, CDataChunkArray* chunks);
    // 0 without a progress link, 512 when cancelled, else one step forward and 0.
    int StepProgress();

    std::vector<std::string> m_htmlMetaTags;
    std::string m_strCourseFile;
    int m_nItemCount = 0;
    IExportProgress* m_pDialog = nullptr;
    CPmtFile* m_pCourseFile = nullptr;
    int m_bOwnsCourseFile = 0;
    std::string m_strAqcVersion = "8.0";

private:
    void ReleaseCourseFile();
};
