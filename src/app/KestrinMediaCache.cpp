// The view's per-course media cache: media files are copied out of the course container the
// first time they are played, into the user's cache folder of that course.
#include <unistd.h>

#include <filesystem>

#include "app/KestrinApp.h"
#include "app/KestrinView.h"
#include "storage/AFileReader.h"
#include "storage/AppFile.h"
#include "storage/FileCopyProgressDlg.h"
#include "storage/MessageBox.h"
#include "storage/MultimediaCache.h"
#include "storage/PmtFile.h"
#include "storage/ProgramSettings.h"

namespace {

const char kIndexName[] = "/mmcache.idx";

// Copies an internal file of the course out to a disk file, in the "Please Wait" progress
// window unless the user switched it off.
bool CopyOutOfCourse(CPmtFile* container, const std::string& name, const std::string& diskPath)
{
    if (g_SettingsNoCacheProgress != 0)
        return container->ExtractFile(name, diskPath) == TRUE;
    CFileCopyProgressDlg dialog;
    dialog.m_strTitle = "Please Wait";
    dialog.m_nSourceMode = CAppFile::modeInternal;
    // The destination is no internal name, so the file class opens it on disk.
    dialog.m_nDestinationMode = CAppFile::modeInternalOrDisk;
    dialog.m_pSourceContainer = container;
    dialog.AddFile(name, diskPath);
    return dialog.DoModal() == IDOK;
}

} // namespace

std::string ChooseMediaCacheFolder(const std::string& documentPath, bool attachedCourse)
{
    // A course carried by the executable is cached under the executable's name. The folder is
    // the user's own, never one beside the course or in a shared temporary folder, so another
    // user can neither read the copies nor plant files in their place.
    std::string course = documentPath;
    std::string exe;
    if (attachedCourse && GetModuleExePath(exe))
        course = exe;
    return MakeMediaCacheFolder(course);
}

BOOL CKestrinView::OpenMediaCache()
{
    const std::string folder = ChooseMediaCacheFolder(GetDocumentPath(), theApp().m_bAttachedCourse == 1);
    bool open = false;
    if (!folder.empty()) {
        const std::string indexPath = folder + kIndexName;
        m_mediaCache.SetCacheDirectory(folder);
        open = m_mediaCache.Open(indexPath);
        if (!open) {
            if (!m_mediaCache.Create(indexPath))
                MLMessageBoxF(kCannotCreateCacheInMessage, MB_ICONSTOP,
                              "Cannot create Multimedia File Cache in\n%s.", folder.c_str());
            open = m_mediaCache.Open(indexPath);
        }
    }
    if (!open) {
        MLMessageBox(kCannotCreateCacheMessage, "Error: Cannot create MultiMedia cache file.",
                     MB_ICONSTOP);
        return FALSE;
    }
    m_strMediaCacheFolder = folder;
    m_bMediaCacheOpen = 1;
    return TRUE;
}

void CKestrinView::CloseMediaCache()
{
    if (!m_bMediaCacheOpen)
        return;
    m_bMediaCacheOpen = 0;
    m_mediaCache.Close(TRUE);
    std::error_code error;
    if (std::filesystem::is_empty(m_strMediaCacheFolder, error) && !error)
        std::filesystem::remove(m_strMediaCacheFolder, error);
    m_strMediaCacheFolder.clear();
}

int CKestrinView::CacheMediaFile(const std::string& name, std::string* cachedPath)
{
    if (!cachedPath)
        return 0;
    if (!m_bMediaCacheOpen && !OpenMediaCache())
        return 0;
    const BOOL cached = m_mediaCache.Contains(name);
    m_mediaCache.Lock();
    if (!m_mediaCache.MakeCacheFileName(name, *cachedPath)) {
        m_mediaCache.Unlock();
        return 0;
    }
    if (cached) {
        m_mediaCache.Unlock();
        return 1;
    }
    if (!m_pPmtFile || !CAppFile::ExistsInContainer(m_pPmtFile, name)) {
        m_mediaCache.Unlock();
        return 0;
    }
    if (CopyOutOfCourse(m_pPmtFile, name, *cachedPath)) {
        m_mediaCache.AddFile(name, *cachedPath, FALSE);
    } else {
        // A player given a partial copy would play garbage; the caller is told there is none.
        ::unlink(cachedPath->c_str());
        MLMessageBoxF(kCannotAddToCacheMessage, MB_ICONSTOP,
                      "Cannot add file to multimedia cache.\n%s", name.c_str());
        m_mediaCache.Unlock();
        return 0;
    }
    Invalidate(TRUE);
    m_mediaCache.Unlock();
    return 1;
}
