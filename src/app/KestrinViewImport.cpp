// The view's course import, page media import and SCORM files. The import is an authoring
// command (disabled by the edition flag); the page media import serves the course-template
// builder.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>

#include "app/AttributeDialogs.h"
#include "app/KestrinView.h"
#include "app/ViewPage.h"
#include "course/CourseSettings.h"
#include "course/Edition.h"
#include "course/NavObjBase.h"
#include "course/Page.h"
#include "course/ScormPackage.h"
#include "platform/DiskPath.h"
#include "platform/FileDialogs.h"
#include "storage/AppFile.h"
#include "storage/FileCopyProgressDlg.h"
#include "storage/MessageBox.h"
#include "storage/PmtFile.h"
#include "storage/ProgramSettings.h"

namespace {

// Merges another course file into the open one, and brings loose media files into it for the
// current page. OnImportCourse works in stages: it checks the other course, queues its files under
// their final names, looks for clashes of pages and book ids, and only then runs the copy and adds
// the books to m_books. The refusals return before the copy, so they leave this course as it was.
// The ImportedBook list carries old name, new name and id from the queueing loop to the loading
// loop. LeftOutOfImport and the suffix tests expect names already passed through Upper.
std::string Upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool EndsWith(const std::string& text, const char* end)
{
    const size_t n = std::char_traits<char>::length(end);
    // The size test comes first because n is unsigned: for "A" and ".PG", 1 - 3 would wrap to a
    // huge position and compare would throw.
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// Files of the other course that stay behind: its settings, user lists, tests and word indexes.
bool LeftOutOfImport(const std::string& upperName)
{
    return EndsWith(upperName, ".IDX") || EndsWith(upperName, ".TST") || EndsWith(upperName, ".TXT") ||
           EndsWith(upperName, ".LST") || upperName == "COURSESETTINGS.CFG";
}

// A media name that names a file inside a folder: no folder part, no drive, no "..".
bool IsPlainMediaName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..") return false;
    // The cast matters for bytes above 127: as a signed char they would be negative, count as
    // below 32 and turn away names with accented letters.
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32;
    });
}

// Keeps the closing separator, so a name can be appended directly: "/c/demo.aqc" gives "/c/".
// Without a separator the result is empty and the appended name stays relative.
std::string FolderOf(const std::string& path)
{
    const size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

struct ImportedBook {
    std::string source;
    std::string destination;
    // Stays -1 until the probe has loaded the book from the other course.
    int bookId = -1;
};

}  // namespace

void CKestrinView::OnUpdateImportCourse(CCmdUI& ui) const { ui.Enable(m_pPage && kEditionFlag); }

void CKestrinView::OnImportCourse()
{
    MLMessageBox(73040,
                 "Note that the following items will not be imported...\n"
                 "o Course configuration items\no User lists\no Tests\no Word Indexes",
                 MB_ICONEXCLAMATION);
    platform::FileDialogRequest request;
    request.filter = "Course Files (*.aqc)|*.aqc||";
    request.initialPath = "*.aqc";
    const platform::FileDialogAnswer answer = platform::GetFileDialogService().ChooseFile(request);
    if (answer.result != IDOK || answer.path.empty() || !m_pPmtFile) return;

    CPmtFile other;
    if (!other.Open(answer.path, FALSE) || !other.LoadTables()) {
        other.Close();
        return;
    }
    // The copy dialog holds a pointer to the other container, so it stays open until the copy is
    // done; each return from here on closes it first.
    auto closeOther = [&other] { other.Close(); };
    {
        // Only the stored switch is looked at: the other course's settings never become ours.
        CCourseSettings settings;
        settings.m_pContainer = &other;
        settings.Load();
        int useWriterPassword = 0;
        settings.GetChunk().GetInt(CRS_KEY_USE_WRITER_PASSWORD, 0, useWriterPassword);
        if (useWriterPassword) {
            MLMessageBox(73041,
                         "Operation Failed.  You must first clear the\n"
                         "writer password on the course to be imported.",
                         MB_ICONEXCLAMATION);
            closeOther();
            return;
        }
    }

    // AddFile below just queues names; the files are copied in DoModal, so a refusal in between
    // has nothing to undo.
    CFileCopyProgressDlg copy;
    copy.m_strTitle = "Merging Courses";
    copy.m_nSourceMode = 1;
    copy.m_nDestinationMode = 1;
    copy.m_pSourceContainer = &other;
    copy.m_pDestinationContainer = m_pPmtFile;

    std::vector<ImportedBook> books;
    // Upper-case destination names queued so far. ExistsInContainer cannot find them, since they
    // reach this course when the copy runs.
    std::set<std::string> destinations;
    std::mt19937 random{std::random_device{}()};
    int queued = 0;
    for (const std::string& name : other.GetFileNames()) {
        const std::string upper = Upper(name);
        if (LeftOutOfImport(upper)) continue;
        // A page name already present counts as a second import of the same book. Pages are not
        // renamed as books are, and one match refuses the whole import.
        if (EndsWith(upper, ".PG") && CAppFile::ExistsInContainer(m_pPmtFile, name)) {
            MLMessageBox(73042, "Error: Pages from this book\nhave already been imported.\nThis is not allowed.",
                         MB_ICONSTOP);
            closeOther();
            return;
        }
        std::string destination = name;
        if (EndsWith(upper, ".NAV")) {
            // The other course's main book, and any book file whose name this course already
            // uses, gets a new name, so that no book of this course is overwritten.
            if (upper == "MAIN.NAV" || CAppFile::ExistsInContainer(m_pPmtFile, name) ||
                destinations.count(Upper(name))) {
                char buffer[16];
                do {
                    // Eight hex digits and ".NAV" with the closing null take 13 of the 16 bytes;
                    // 0x1A2B gives "00001A2B.NAV". The draw repeats until the name is free both in
                    // this course and in the queue.
                    std::snprintf(buffer, sizeof buffer, "%08X.NAV", static_cast<unsigned>(random()));
                    destination = buffer;
                } while (CAppFile::ExistsInContainer(m_pPmtFile, destination) ||
                         destinations.count(Upper(destination)));
            }
            books.push_back(ImportedBook{name, destination});
        }
        destinations.insert(Upper(destination));
        copy.AddFile(name, destination);
        ++queued;
    }

    if (queued > 0) {
        bool clash = false;
        for (ImportedBook& book : books) {
            // The id is read from the other course, before the copy, so that a clash can still
            // stop the import. A book that fails to load here keeps -1 and is not compared.
            CNavObjBase probe(&other, -1);
            probe.m_strFileName = book.source;
            probe.m_pContainer = &other;
            if (probe.Load(1)) {
                book.bookId = probe.GetBookId();
                if (m_books.HasBookId(book.bookId)) {
                    clash = true;
                    break;
                }
            }
        }
        if (clash) {
            MLMessageBox(73043,
                         "Error: One or more of the books in the course\n"
                         "to be imported has already been imported.\nThis is not allowed.",
                         MB_ICONSTOP);
            closeOther();
            return;
        }
        copy.DoModal();
        for (const ImportedBook& imported : books) {
            // Opened from this course now, under its new name and with the id the probe found. A
            // book that does not load is passed over and not added to m_books.
            auto book = std::make_unique<CNavObjBase>(m_pPmtFile, imported.bookId);
            book->m_strFileName = imported.destination;
            book->m_pContainer = m_pPmtFile;
            if (!book->Load(0)) continue;
            // Asks again while the name is taken. Books join m_books one by one at the end of the
            // outer loop, so a later book is also compared with those just imported.
            while (m_books.HasBookNamed(Upper(book->GetName()))) {
                MLMessageBox(73044, "There is a book name conflict.", MB_ICONSTOP);
                CBookAttributes attributes;
                attributes.m_strBookName = book->GetName();
                // Cancel ends the question: the book keeps its name.
                if (RunBookAttributesDialog(attributes) != IDOK) break;
                // An empty answer ends the question as Cancel does: the book goes in with the name
                // it last had, even if that name is taken.
                if (attributes.m_strBookName.empty()) {
                    MLMessageBox(73045, "Invalid Book Name", MB_ICONSTOP);
                    break;
                }
                book->SetName(attributes.m_strBookName);
            }
            // Saved after the questions, so that the chosen name is stored in this course; then
            // the list takes over the object.
            book->Save(1);
            m_books.AddBook(std::move(book));
        }
    }
    closeOther();
    SetModifiedFlag(1);
}

void CKestrinView::ImportPageMedia(const std::string& coursePath, int flag)
{
    // For "/c/demo.aqc" a nonzero flag gives "/c/"; zero drops the last four characters and gives
    // "/c/demo/".
    const std::string mediaFolder =
        flag ? FolderOf(coursePath) : coursePath.substr(0, coursePath.size() >= 4 ? coursePath.size() - 4 : 0) + "/";
    // Lies beside the course file whatever the flag says: "/c/demo.aqc" is cut to "/c/demo", its
    // folder is "/c/", and the result is "/c/COMMON/".
    const std::string commonFolder =
        FolderOf(coursePath.substr(0, coursePath.size() >= 4 ? coursePath.size() - 4 : 0)) + "COMMON/";
    CPage* page = GetCurrentPage();
    if (!page || !m_pPmtFile) return;
    const auto names = page->GetMediaFiles(std::string());
    if (!names) return;
    for (const std::string& name : *names) {
        // Page media come only from the media folder and its COMMON folder.
        if (!IsPlainMediaName(name)) continue;
        // A name no file can have (longer than the system allows) is simply not found.
        std::error_code error;
        std::string disk = platform::ResolveDiskPath(mediaFolder + name);
        // The media folder wins; COMMON is tried when it has no such file.
        if (!std::filesystem::is_regular_file(disk, error)) disk = platform::ResolveDiskPath(commonFolder + name);
        if (!std::filesystem::is_regular_file(disk, error)) continue;
        // A name the course already holds is left as it is, so a file from disk does not replace
        // it.
        if (CAppFile::ExistsInContainer(m_pPmtFile, name)) continue;
        CAppFile file;
        file.ImportFile(m_pPmtFile, disk, name.c_str());
    }
}

// The leading :: calls the free function; without it the name would find this member. Error texts
// come back through the lambda and are shown under message id 3158.
void CKestrinView::ExportScormPackage(const std::string& courseTitle, const std::string& folder,
                                      const std::string& mainPage, std::vector<std::string>& files)
{
    ::ExportScormPackage(courseTitle, folder, mainPage, files, g_SettingsResourceDirectory.GetValue(),
                         [](const std::string& text) { MLMessageBox(3158, text, MB_ICONERROR); });
}
