/*
 * Keeps the list of media files held inside a course container and carries out the actions on it.
 * Fill walks the container's sub-files, keeps those whose extension is a known media kind and
 * sorts them into rows; the other calls name files by row index, so an index is good only until
 * the next Fill or SortBy. Replace and the updates first check that the new data fits, then copy
 * through the progress dialog and mark the course as modified. The rest writes the list as text,
 * finds the pages that use a file, and extracts one file to a temporary copy for preview.
 */
#include "objects/media/MediaManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "course/NavObjArray.h"
#include "course/NavObjBase.h"
#include "course/Page.h"
#include "course/PageView.h"
#include "platform/File.h"
#include "platform/FileDialogs.h"
#include "storage/AppFile.h"
#include "storage/FileCopyProgressDlg.h"
#include "storage/FileHelpers.h"
#include "storage/MessageBox.h"
#include "storage/PmtFile.h"
#include "storage/PmtSubFile.h"
#include "storage/TextConversions.h"

namespace {

// Works byte by byte. The cast to unsigned char is needed because tolower is undefined for
// negative values, which a plain char above 127 may have.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The part after the last folder separator (either kind: course names may carry both).
std::string BaseName(const std::string& path)
{
    // A name such as "media\old/a.wav" gives "a.wav"; one that ends in a separator gives an empty
    // string.
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The extension with its dot, as the name has it; empty without one.
std::string Extension(const std::string& path)
{
    // The folder part is cut off first so that a dot in it does not count: "pics.old/cover" has no
    // extension.
    const std::string base = BaseName(path);
    const size_t dot = base.rfind('.');
    return dot == std::string::npos ? std::string() : base.substr(dot);
}

// Names that differ only in case count as equal, so the stable sorts below leave them in the order
// they had.
bool LessNoCase(const std::string& a, const std::string& b)
{
    return Lower(a) < Lower(b);
}

} // namespace

// Sorts a name by its extension alone, in either case: 0 video, 1 audio, 2 image, 3 ".swf" and -1
// for anything else. "Clip.MPEG" becomes ".mpeg" and gives 0. Fill leaves out the files that give
// -1.
int MediaManagerKind(const std::string& name)
{
    const std::string extension = Lower(Extension(name));
    // The lengths include the dot: ".jpg" has 4 and ".mpeg" 5. An extension of another length
    // added to the tables would never be reached unless this test changes too.
    if (extension.size() != 4 && extension.size() != 5)
        return -1;
    static const char* const kImages[] = {".jpg", ".png", ".gif", ".bmp", ".tif", ".plt", ".emf", ".wmf", ".pcx"};
    static const char* const kAudio[] = {".wav", ".mid", ".midi", ".mp3", ".wma"};
    static const char* const kVideo[] = {".asf", ".avi", ".mpg", ".mpeg", ".wmv", ".mov"};
    for (const char* e : kImages)
        if (extension == e)
            return 2;
    for (const char* e : kAudio)
        if (extension == e)
            return 1;
    for (const char* e : kVideo)
        if (extension == e)
            return 0;
    if (extension == ".swf")
        return 3;
    return -1;
}

// Copies one internal file into a new folder of its own. Each failure just returns and leaves
// m_strPath empty, which is how a caller can tell that there is no copy.
PreviewTemporary::PreviewTemporary(CPmtFile* container, const std::string& internalName)
{
    if (!container || internalName.empty())
        return;
    const char* base = std::getenv("TMPDIR");
    std::string folder = std::string(base && *base ? base : "/tmp") + "/cvpreviewXXXXXX";
    // mkdtemp writes the final name over the X's in place, so it needs the string's own buffer.
    // The folder is remembered only once it exists, so the destructor has nothing to remove after
    // a failure here.
    if (!::mkdtemp(folder.data()))
        return;
    m_strFolder = folder;
    // The copy keeps a plain extension of the name, so that players know the kind of file.
    std::string extension = Extension(internalName);
    // Allows a dot and up to five letters or digits, so ".mpeg" stays and ".a-b" is dropped. The
    // check starts after the dot, but at the beginning for an empty extension, where one step
    // further would pass the end.
    const bool plain = extension.size() <= 6 && std::all_of(extension.begin() + (extension.empty() ? 0 : 1),
                                                             extension.end(), [](char c) {
                                                                 return std::isalnum(static_cast<unsigned char>(c));
                                                             });
    if (!plain)
        extension.clear();
    std::string pattern = m_strFolder + "/cvXXXXXX" + extension;
    // The suffix length tells mkstemps where the X's end: in "cvXXXXXX.wav" it is 4. The call also
    // creates the file, and the descriptor is closed because ExtractFile is given the path.
    const int fd = ::mkstemps(pattern.data(), static_cast<int>(extension.size()));
    if (fd < 0)
        return;
    ::close(fd);
    // On failure the empty file must be removed here: m_strPath stays empty, so the destructor
    // would not delete it, and its rmdir would then fail on a folder that is not empty.
    if (container->ExtractFile(internalName, pattern, CFile::modeNoFollow))
        m_strPath = pattern;
    else
        ::unlink(pattern.c_str());
}

PreviewTemporary::~PreviewTemporary()
{
    // The file goes before the folder, since rmdir removes only empty folders.
    if (!m_strPath.empty())
        ::unlink(m_strPath.c_str());
    if (!m_strFolder.empty())
        ::rmdir(m_strFolder.c_str());
}

// Only stores the pointers; there are no rows until Fill is called.
MediaManagerModel::MediaManagerModel(CPmtFile* container, CNavObjArray* books, CPageView* view)
    : m_pContainer(container), m_pBooks(books), m_pView(view)
{
}

void MediaManagerModel::Fill()
{
    // Cleared before the container is checked, so a missing or closed container leaves an empty
    // list and not the old one.
    m_rows.clear();
    if (!m_pContainer || !m_pContainer->IsOpen())
        return;
    CPmtSubFile walker(m_pContainer);
    // A negative slot ends the walk.
    for (int32_t slot = walker.FindFirst(); slot >= 0; slot = walker.FindNext(slot)) {
        const std::string name = walker.GetName();
        if (MediaManagerKind(name) < 0)
            continue;
        char size[16];
        // 16 characters hold any 32-bit number with its sign and closing zero. The size is kept as
        // text for the list, and SortBy turns it back into a number.
        std::snprintf(size, sizeof size, "%d", static_cast<int>(walker.GetSize()));
        // The first column shows only the base name, while path keeps the full internal name that
        // the container and the copies need.
        m_rows.push_back({BaseName(name), size, Extension(name), name, slot});
    }
    // Rows go in the order of their first column, as a sorted list inserts them.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const MediaManagerRow& a, const MediaManagerRow& b) { return LessNoCase(a.name, b.name); });
    // A column chosen earlier is applied again on top of the name order. The sort is stable, so
    // two files of size 100 stay in order of name. A negative column means that none was chosen.
    if (m_nSortColumn >= 0)
        SortBy(m_nSortColumn);
}

// Sorts upwards and remembers the column for the next Fill. Rows change places, so row numbers
// taken before this call may mean other files after it.
void MediaManagerModel::SortBy(int column)
{
    m_nSortColumn = column;
    auto text = [column](const MediaManagerRow& row) -> const std::string& {
        switch (column) {
        case 1: return row.size;
        case 2: return row.type;
        case 3: return row.path;
        default: return row.name;
        }
    };
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const MediaManagerRow& a, const MediaManagerRow& b) {
        // Sizes are compared as numbers; as text, "1000" would come before "200".
        if (column == 1)
            return TextToInt(a.size) < TextToInt(b.size);
        return LessNoCase(text(a), text(b));
    });
}

void MediaManagerModel::SetModified()
{
    if (m_pView)
        m_pView->SetModifiedFlag(1);
}

void MediaManagerModel::Delete(const std::vector<int>& rows)
{
    if (rows.empty() || !m_pContainer)
        return;
    for (int row : rows) {
        if (row < 0 || row >= static_cast<int>(m_rows.size()))
            continue;
        const std::string& path = m_rows[static_cast<size_t>(row)].path;
        // Each file is asked about on its own; any answer but OK keeps that file and goes on to
        // the next.
        if (MLMessageBoxF(184004, MB_OKCANCEL, "Confirm Deletion of %s", QuoteCourseText(path).c_str()) != IDOK)
            continue;
        CPmtSubFile file(m_pContainer);
        file.Delete(path);
    }
    SetModified();
    // Refilled only after the loop. Doing it inside would shift the remaining row numbers and
    // invalidate the reference to the path.
    Fill();
}

void MediaManagerModel::Replace(int row)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()) || !m_pContainer)
        return;
    // A copy and not a reference, so the name stays good even if the rows change while a dialog is
    // open.
    const std::string target = m_rows[static_cast<size_t>(row)].path;
    const std::string extension = Upper(Extension(target));
    platform::FileDialogRequest request;
    // For "intro.wav" the chooser starts with "*.WAV".
    request.initialPath = "*" + extension;
    const platform::FileDialogAnswer answer = platform::GetFileDialogService().ChooseFile(request);
    if (answer.result != IDOK || answer.path.empty())
        return;
    // Case does not matter, but the extension must be the same: ".WAV" may replace ".wav", while
    // ".jpeg" may not replace ".jpg".
    if (Upper(Extension(answer.path)) != extension) {
        MLMessageBox(184006, "The files must be of the same type.", MB_OK);
        return;
    }
    // Has to come before the copy is started. FitsInPlace shows its own message, so nothing more
    // is said here.
    if (!FitsInPlace(target, answer.path))
        return;
    CFileCopyProgressDlg copy;
    copy.m_strTitle = "Replacing File";
    copy.m_nSourceMode = 0;
    copy.m_nDestinationMode = CAppFile::modeInternal;
    copy.m_pDestinationContainer = m_pContainer;
    copy.AddFile(answer.path, target);
    copy.DoModal();
    SetModified();
}

bool MediaManagerModel::FitsInPlace(const std::string& internalName, const std::string& diskPath, int64_t* freeSectors) const
{
    // The copy empties the internal file before it writes: one that would not fit would leave
    // the author neither file. A disk file that cannot be measured is not read either.
    std::error_code error;
    const uintmax_t length = std::filesystem::file_size(diskPath, error);
    if (error)
        return true;
    // Without freeSectors the container is asked for its room. With it, the caller's running count
    // is used and lowered for each accepted file: with 10 free, a file that needs 6 leaves 4, and
    // a next one that needs 5 is refused without lowering the count.
    const int64_t room = freeSectors ? *freeSectors : static_cast<int64_t>(m_pContainer->CountFreeSectors());
    const int64_t growth = GrowthInSectors(m_pContainer, internalName, length);
    if (growth > room) {
        MLMessageBox(203001, "File is Full", MB_ICONERROR);
        return false;
    }
    if (freeSectors)
        *freeSectors -= growth;
    return true;
}

// Takes the internal names as disk paths and keeps those that could be read again from there, in
// row order. The others are left out without a message.
std::vector<std::string> MediaManagerModel::ReadableDiskFiles(const std::vector<int>& rows) const
{
    std::vector<std::string> paths;
    for (int row : rows) {
        if (row < 0 || row >= static_cast<int>(m_rows.size()))
            continue;
        const std::string& path = m_rows[static_cast<size_t>(row)].path;
        std::error_code error;
        // Only absolute names count, as a relative one would depend on the current folder. The
        // form with an error code returns false instead of throwing when the path cannot be
        // examined.
        if (!path.empty() && path[0] == '/' && std::filesystem::is_regular_file(path, error))
            paths.push_back(path);
    }
    return paths;
}

// Returns how many files were queued, which does not tell whether each copy succeeded. The
// container must not be null; both callers check it first.
int MediaManagerModel::CopyConfirmed(const std::vector<std::string>& paths)
{
    CFileCopyProgressDlg copy;
    copy.m_strTitle = "Updating File";
    copy.m_nSourceMode = 0;
    copy.m_nDestinationMode = CAppFile::modeInternal;
    copy.m_pDestinationContainer = m_pContainer;
    int queued = 0;
    // Read once before the loop: nothing is copied until DoModal, so asking again for each file
    // would not count those already queued.
    int64_t freeSectors = m_pContainer->CountFreeSectors();
    // A course names the files it is refreshed from: each is read only at the user's word.
    for (const std::string& path : paths) {
        if (MLMessageBoxF(184007, MB_YESNO | MB_ICONQUESTION,
                          "Copy this file from the disk into the course?\n%s", QuoteDiskName(path).c_str()) != IDYES)
            continue;
        // The copies are made one after the other: each takes what the ones before it left.
        if (!FitsInPlace(path, path, &freeSectors))
            continue;
        // The same text serves twice, as the disk file to read and as the internal name to write.
        copy.AddFile(path, path);
        ++queued;
    }
    if (queued > 0)
        copy.DoModal();
    return queued;
}

void MediaManagerModel::Update(const std::vector<int>& rows)
{
    if (rows.empty() || !m_pContainer)
        return;
    CopyConfirmed(ReadableDiskFiles(rows));
    SetModified();
}

void MediaManagerModel::UpdateAll()
{
    if (!m_pContainer)
        return;
    // Lists every row number so that the whole list goes through the same filter and questions as
    // a selection.
    std::vector<int> all;
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i)
        all.push_back(i);
    CopyConfirmed(ReadableDiskFiles(all));
    SetModified();
    MLMessageBox(184005, "Update Complete", MB_OK);
}

std::string MediaManagerModel::FormatListing() const
{
    std::string text;
    int number = 1;
    for (const MediaManagerRow& row : m_rows) {
        // The first call only measures and the second writes. The length leaves out the closing
        // zero, so the buffer is one longer and pop_back takes that zero off again. A size of 1234
        // is padded to 9 places; longer values are not cut but push the line to the right.
        const int length = std::snprintf(nullptr, 0, "%4i  %9s   %s\r\n", number, row.size.c_str(), row.path.c_str());
        std::string line(static_cast<size_t>(length) + 1, '\0');
        std::snprintf(line.data(), line.size(), "%4i  %9s   %s\r\n", number, row.size.c_str(), row.path.c_str());
        line.pop_back();
        text += line;
        ++number;
    }
    return text;
}

BOOL MediaManagerModel::WriteListing(const std::string& path) const
{
    const std::string text = FormatListing();
    // A listing saved over an earlier one replaces it only when whole: a disk that fills half
    // way keeps the earlier one. A name that leads to a device is written where it leads.
    struct stat status {};
    // stat follows links, so a link to an ordinary file takes this way too. A path that stat
    // cannot examine, such as a new file, does as well.
    if (::stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode))
        return WriteBufferToFile(path, text.data(), static_cast<DWORD>(text.size()), 0666, TRUE);
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite))
        return FALSE;
    const bool written = file.Write(text.data(), static_cast<UINT>(text.size())) == text.size();
    // CloseChecked stands first so that it runs even after a failed write; with the order
    // reversed, && would skip it. A short write or a failed close gives FALSE.
    return file.CloseChecked() && written ? TRUE : FALSE;
}

void MediaManagerModel::SaveListing() const
{
    platform::FileDialogRequest request;
    request.save = true;
    request.initialPath = "filelist.txt";
    request.filter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";
    const platform::FileDialogAnswer answer = platform::GetFileDialogService().ChooseFile(request);
    if (answer.result != IDOK || answer.path.empty())
        return;
    std::string path = answer.path;
    // "list" becomes "list.txt", while "list.doc" keeps its name.
    if (Extension(path).empty())
        path += ".txt";
    // The author chose to save it: a listing that was not written must not pass for saved.
    if (!WriteListing(path))
        MLMessageBoxF(0, MB_ICONERROR, "Cannot write %s.", QuoteDiskName(path).c_str());
}

// Returns pairs of book name and page caption, in course order. A page is built for each valid
// entry just to read its media list, so the time grows with the size of the course.
std::vector<std::pair<std::string, std::string>> MediaManagerModel::FindPagesUsing(const std::string& fileName) const
{
    std::vector<std::pair<std::string, std::string>> pages;
    if (!m_pBooks)
        return pages;
    for (int b = 0; b < m_pBooks->GetSize(); ++b) {
        CNavObjBase* book = m_pBooks->GetBook(b);
        if (!book)
            continue;
        for (int i = 0; i < book->GetPageCount(); ++i) {
            if (!book->IsValidPage(i))
                continue;
            CPage page(m_pView, book, book->GetPageGuid(i), book->GetPageFileName(i), m_pContainer,
                       book->GetPageId(i));
            const auto files = page.GetMediaFiles(book->GetPageFileName(i));
            // The name must match exactly, case included, unlike in the sorting. A page is listed
            // once even if it uses the file several times, and one without a media list is passed
            // over.
            if (files && std::find(files->begin(), files->end(), fileName) != files->end())
                pages.emplace_back(book->GetName(), book->GetPageCaption(i));
        }
    }
    return pages;
}

int MediaManagerModel::PreviewKind(int row) const
{
    // A row outside the list, such as -1 for no selection, gives the same -1 as an unknown kind.
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return -1;
    return MediaManagerKind(m_rows[static_cast<size_t>(row)].path);
}
