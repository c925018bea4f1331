/*
 * Holds the course container that an export reads from and counts what is read out of it.
 * OpenCourseFile makes a container of the context's own, while ReleaseCourseFile lets go of the
 * one held and closes and deletes it just when the context owns it; g_pExportCourseFile is kept in
 * step with m_pCourseFile. LoadChunkFile needs an open container and charges the chunks it loaded
 * to the model's byte count. That count and the page record count are what stop the reading of an
 * oversized course.
 */
#include "export/ExportContext.h"

#include "export/ExportBook.h"
#include "export/ExportHelpers.h"
#include "storage/AppFile.h"
#include "storage/ChunkFile.h"
#include "storage/DataChunk.h"
#include "storage/PmtFile.h"

// The editor is the export's set-up's (CExportSetup), made before or after the context: a
// context that let go of it would have every text of the model converted to nothing.
CCmsExportContext::CCmsExportContext() = default;

CCmsExportContext::~CCmsExportContext() { ReleaseCourseFile(); }

void CCmsExportContext::ReleaseCourseFile()
{
    if (m_bOwnsCourseFile && m_pCourseFile) {
        m_pCourseFile->Close();
        delete m_pCourseFile;
    }
    // The global is cleared just when it still names this context's container, so this test has to
    // come before m_pCourseFile is reset.
    if (g_pExportCourseFile == m_pCourseFile) g_pExportCourseFile = nullptr;
    m_pCourseFile = nullptr;
    m_bOwnsCourseFile = 0;
}

int CCmsExportContext::OpenCourseFile(const std::string& path)
{
    ReleaseCourseFile();
    auto container = std::make_unique<CPmtFile>();
    m_bOwnsCourseFile = 1;
    int status = kExportOk;
    if (container->Open(path, FALSE) && container->LoadTables()) {
        m_pCourseFile = container.release();
    } else {
        container->Close();
        status = kExportCannotOpen;
    }
    g_pExportCourseFile = m_pCourseFile;
    return status;
}

int CCmsExportContext::LoadChunkFile(const std::string& name, CDataChunkArray* chunks)
{
    if (!m_pCourseFile) return kExportNoContainer;
    if (!chunks) return kExportNoChunkArray;
    // The array may already hold chunks; those before first are not charged again.
    const int first = chunks->GetCount();
    const BOOL loaded = chunks->LoadFile(name, m_pCourseFile, CAppFile::modeInternal);
    uint64_t bytes = 0;
    for (int i = first; i < chunks->GetCount(); ++i)
        if (const CDataChunk* chunk = chunks->GetAt(i)) bytes += chunk->GetImageSize();
    if (!ChargeModelBytes(bytes)) return kExportNoMemory;
    return loaded ? kExportOk : kExportCannotOpen;
}

bool CCmsExportContext::ChargeModelBytes(uint64_t bytes)
{
    // Refused bytes stay in the count, so within is false on the next call and the message is not
    // repeated.
    const bool within = m_nModelBytes <= m_nMaxModelBytes;
    m_nModelBytes += bytes;
    if (m_nModelBytes <= m_nMaxModelBytes) return true;
    // Said once: the reading ends with the first refusal.
    if (within)
        Report(ExportFormat("The course is too large to export: its books, pages and tests hold "
                            "more than %u MB.",
                            static_cast<unsigned>(m_nMaxModelBytes >> 20)));
    return false;
}

bool CCmsExportContext::TakePageRecord()
{
    // The 65536th record is still taken; the next one is refused and not counted.
    if (m_nPageRecords >= kMaxPageRecords) {
        Report(ExportFormat("The course is too large to export: it has more than %d pages.",
                            kMaxPageRecords));
        return false;
    }
    ++m_nPageRecords;
    return true;
}

int CCmsExportContext::StepProgress()
{
    if (!m_pDialog) return kExportOk;
    if (m_pDialog->IsCancelled()) return kExportCancelled;
    m_pDialog->Step();
    return kExportOk;
}
