// The view's per-course media cache: media files are copied out of the course container the
// first time they are played, into a folder beside the course named after it.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "app/KestrinApp.h"
#include "app/KestrinView.h"
#include "storage/AFileReader.h"
#include "storage/AppFile.h"
#include "storage/MessageBox.h"
#include "storage/PmtFile.h"

namespace {

constexpr UINT kCannotCreateCacheInMessage = 73058;
constexpr UINT kCannotCreateCacheMessage = 73039;
constexpr UINT kCannotAddToCacheMessage = 73071;
const char kIndexName[] = "/mmcache.idx";

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string DropLastFour(const std::string& path)
{
    return path.size() > 4 ? path.substr(0, path.size() - 4) : path;
}

bool OpenOrCreate(CMultimediaCache& cache, const std::string& indexPath)
{
    cache.SetIndexPath(indexPath);
    if (cache.Open(indexPath))
        return true;
    return cache.Create(indexPath) && cache.Open(indexPath);
}

} // namespace

std::string ChooseMediaCacheFolder(const std::string& documentPath, bool attachedCourse)
{
    std::string folder = documentPath.empty() ? std::string("/tmp/BADCACHE") : DropLastFour(documentPath);
    std::string exe;
    if (attachedCourse && GetModuleExePath(exe))
        folder = DropLastFour(exe);
    return folder;
}

BOOL CKestrinView::OpenMediaCache()
{
    std::string folder = ChooseMediaCacheFolder(GetDocumentPath(), theApp().m_bAttachedCourse == 1);
    std::error_code error;
    if (!IsFolder(folder))
        std::filesystem::create_directories(folder, error);
    bool open = OpenOrCreate(m_mediaCache, folder + kIndexName);
    if (!open) {
        // The course's own folder is not writable: a folder of the course's name in the
        // temporary folder.
        const std::string name = std::filesystem::path(folder).stem().string();
        std::string base;
        for (const char* variable : {"TEMP", "TMP"}) {
            const char* value = std::getenv(variable);
            if (value && IsFolder(value)) {
                base = value;
                break;
            }
        }
        if (base.empty())
            base = "/tmp";
        folder = base + "/" + name;
        if (!IsFolder(folder))
            std::filesystem::create_directories(folder, error);
        const std::string indexPath = folder + kIndexName;
        m_mediaCache.SetIndexPath(indexPath);
        if (!m_mediaCache.Open(indexPath)) {
            if (!m_mediaCache.Create(indexPath))
                MLMessageBoxF(kCannotCreateCacheInMessage, MB_ICONSTOP,
                              "Cannot create Multimedia File Cache in\n%s.", folder.c_str());
            open = m_mediaCache.Open(indexPath);
        } else {
            open = true;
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
    m_mediaCache.MakeCacheFileName(name, *cachedPath);
    if (cached) {
        m_mediaCache.Unlock();
        return 1;
    }
    if (!m_pPmtFile || !CAppFile::ExistsInContainer(m_pPmtFile, name)) {
        m_mediaCache.Unlock();
        return 0;
    }
    // The copy is made directly; a progress dialog for large media comes with the media layer.
    if (m_pPmtFile->ExtractFile(name, *cachedPath)) {
        m_mediaCache.AddFile(name, *cachedPath, FALSE);
    } else {
        MLMessageBoxF(kCannotAddToCacheMessage, MB_ICONSTOP,
                      "Cannot add file to multimedia cache.\n%s", name.c_str());
        m_mediaCache.Unlock();
        return 0;
    }
    Invalidate(TRUE);
    m_mediaCache.Unlock();
    return 1;
}
