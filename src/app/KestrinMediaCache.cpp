// The view's per-course media cache: media files are copied out of the course container the
// first time they are played, into the user's cache folder of that course.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "app/KestrinApp.h"
#include "app/KestrinView.h"
#include "platform/Digest.h"
#include "storage/AFileReader.h"
#include "storage/AppFile.h"
#include "storage/FileCopyProgressDlg.h"
#include "storage/MessageBox.h"
#include "storage/MultimediaCache.h"
#include "storage/PmtFile.h"
#include "storage/ProgramSettings.h"

namespace {

const char kIndexName[] = "/mmcache.idx";
// The copies live in a folder of their own beside the index, so that no media name of a course
// can ever be the index or any other file of the cache.
const char kCopiesFolder[] = "/media";
// The host of the course's web site: a digest of its cache folder, which is itself named by a
// digest of the course that a course cannot forge, so no two courses share a web origin.
std::string SiteHostOf(const std::string& cacheFolder) { return platform::Sha256Hex(cacheFolder).substr(0, 32); }

// Copies an internal file of the course out to a disk file, in the "Please Wait" progress
// window unless the user switched it off. The copy never follows a link at its path.
bool CopyOutOfCourse(CPmtFile* container, const std::string& name, const std::string& diskPath)
{
    if (g_SettingsNoCacheProgress != 0)
        return container->ExtractFile(name, diskPath, CFile::modeNoFollow) == TRUE;
    CFileCopyProgressDlg dialog;
    dialog.m_strTitle = "Please Wait";
    dialog.m_nSourceMode = CAppFile::modeInternal;
    // The destination is no internal name, so the file class opens it on disk.
    dialog.m_nDestinationMode = CAppFile::modeInternalOrDisk;
    dialog.m_nDestinationOpenFlags = CFile::modeNoFollow;
    dialog.m_pSourceContainer = container;
    dialog.AddFile(name, diskPath);
    return dialog.DoModal() == IDOK;
}

// The folder of the copies inside the course's cache folder, made when missing; empty when it
// is anything but a folder of this user.
std::string MakeCopiesFolder(const std::string& folder)
{
    const std::string copies = folder + kCopiesFolder;
    if (::mkdir(copies.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat st {};
    if (::lstat(copies.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return {};
    return copies;
}

// The plain files of the copies folder, which holds nothing but copies: once their index is
// lost, nothing would ever list them again to clear them.
void RemoveUnlistedCopies(const std::string& copies)
{
    std::error_code error;
    for (std::filesystem::directory_iterator it(copies, error), end; !error && it != end; it.increment(error)) {
        struct stat st {};
        const std::string path = it->path().string();
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(path.c_str());
    }
}

void RemoveIfEmpty(const std::string& folder)
{
    std::error_code error;
    if (!folder.empty() && std::filesystem::is_empty(folder, error) && !error)
        std::filesystem::remove(folder, error);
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
    const std::string copies = folder.empty() ? std::string() : MakeCopiesFolder(folder);
    bool open = false;
    if (!copies.empty()) {
        const std::string indexPath = folder + kIndexName;
        m_mediaCache.SetCacheDirectory(copies);
        open = m_mediaCache.Open(indexPath);
        if (!open) {
            // An index that a full disk or an ended program left unreadable would otherwise
            // keep the course's media from playing every time it is opened.
            if (m_mediaCache.RemoveDamagedIndex(indexPath))
                RemoveUnlistedCopies(copies);
            if (!m_mediaCache.Create(indexPath))
                MLMessageBoxF(kCannotCreateCacheInMessage, MB_ICONSTOP,
                              "Cannot create Multimedia File Cache in\n%s.", QuoteDiskName(folder).c_str());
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
    // What the course's web pages kept goes with its copies.
    platform::EndBrowserSite(SiteHostOf(m_strMediaCacheFolder));
    RemoveIfEmpty(m_strMediaCacheFolder + kCopiesFolder);
    RemoveIfEmpty(m_strMediaCacheFolder);
    m_strMediaCacheFolder.clear();
}

platform::BrowserSite CKestrinView::GetBrowserSite()
{
    if (!m_bMediaCacheOpen && !OpenMediaCache())
        return {};
    return platform::BrowserSite{SiteHostOf(m_strMediaCacheFolder)};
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
        // Media the course lacks is no fault of the cache; media it has and cannot give a copy
        // of would otherwise leave the learner with a silent page.
        if (m_pPmtFile && CAppFile::ExistsInContainer(m_pPmtFile, name))
            MLMessageBoxF(kCannotAddToCacheMessage, MB_ICONSTOP,
                          "Cannot add file to multimedia cache.\n%s", QuoteCourseText(name).c_str());
        return 0;
    }
    // Only a plain file of the cache folder is handed to a player; a listed copy that is gone or
    // was replaced by anything else is copied again.
    if (cached && m_mediaCache.IsCachedCopy(*cachedPath)) {
        m_mediaCache.Unlock();
        return 1;
    }
    if (!m_pPmtFile || !CAppFile::ExistsInContainer(m_pPmtFile, name)) {
        m_mediaCache.Unlock();
        return 0;
    }
    // What stands at the name (a leftover, a link) goes first; the name lies in the cache folder.
    ::unlink(cachedPath->c_str());
    if (CopyOutOfCourse(m_pPmtFile, name, *cachedPath) && m_mediaCache.IsCachedCopy(*cachedPath)) {
        if (!cached)
            m_mediaCache.AddFile(name, *cachedPath, FALSE);
    } else {
        // A player given a partial copy would play garbage; the caller is told there is none.
        if (m_mediaCache.IsCachedCopy(*cachedPath))
            ::unlink(cachedPath->c_str());
        MLMessageBoxF(kCannotAddToCacheMessage, MB_ICONSTOP,
                      "Cannot add file to multimedia cache.\n%s", QuoteCourseText(name).c_str());
        cachedPath->clear();
        m_mediaCache.Unlock();
        return 0;
    }
    Invalidate(TRUE);
    m_mediaCache.Unlock();
    return 1;
}
