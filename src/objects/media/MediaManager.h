// What the "Media Manager" (439) decides apart from its window: the list of the media files
// stored in the open course, its sorting, deleting, replacing and refreshing them from disk, the
// listing file, the pages that use a file ("Media Manager Details", 450) and which preview a
// file gets. Each internal file's name is taken as its path on disk.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/WinTypes.h"

class CNavObjArray;
class CPageView;
class CPmtFile;

// The Media Manager's own kinds of media by extension (lower case, 4 or 5 characters with the
// dot): video 0, audio 1, image 2, Flash 3, not media -1.
int MediaManagerKind(const std::string& name);

// Control ids of template 439 and the commands of its context menu (444).
enum MediaManagerControl : int {
    IDC_MEDIAMGR_LIST = 2365,
    IDC_MEDIAMGR_PREVIEW = 874,
    IDC_MEDIAMGR_DETAILS = 2327,
    IDC_MEDIAMGR_UPDATE = 875,
    IDC_MEDIAMGR_UPDATE_ALL = 876,
    IDC_MEDIAMGR_DELETE = 872,
    IDC_MEDIAMGR_REPLACE = 873,
    IDC_MEDIAMGR_SAVE_LISTING = 879,
    IDC_MEDIAMGR_CLOSE = 878,
    ID_MEDIAMGR_MENU_DETAILS = 34188,
    ID_MEDIAMGR_MENU_UPDATE = 34183,
    ID_MEDIAMGR_MENU_PREVIEW = 34182,
    ID_MEDIAMGR_MENU_REPLACE = 34181,
    ID_MEDIAMGR_MENU_DELETE = 34180,
    IDC_MEDIADETAILS_NAME = 1043,
    IDC_MEDIADETAILS_LIST = 2379,
};

struct MediaManagerRow {
    std::string name; // file name and extension, without folders
    std::string size; // "%d"
    std::string type; // the extension with its dot, as the name has it
    std::string path; // the internal name
    int32_t entry = -1;
};

// A copy of an internal file for a preview, in a folder of its own that only this user can
// read; file and folder go with the object.
class PreviewTemporary {
public:
    PreviewTemporary(CPmtFile* container, const std::string& internalName);
    ~PreviewTemporary();
    PreviewTemporary(const PreviewTemporary&) = delete;
    PreviewTemporary& operator=(const PreviewTemporary&) = delete;
    // The copy's path; empty when it could not be made.
    const std::string& Path() const { return m_strPath; }

private:
    std::string m_strFolder;
    std::string m_strPath;
};

class MediaManagerModel {
public:
    MediaManagerModel(CPmtFile* container, CNavObjArray* books, CPageView* view);

    // Lists the media files of the container in the order of their first column.
    void Fill();
    // Sorts by the column: sizes as numbers, the rest as text without regard to case.
    void SortBy(int column);
    // Asks for each selected row (184004) and deletes what the user confirms; then refills.
    void Delete(const std::vector<int>& rows);
    // Replaces the row's internal file by a file the user chooses, of the same type.
    void Replace(int row);
    // Copies the selected rows' disk files into the course, each only when the user confirms it.
    void Update(const std::vector<int>& rows);
    void UpdateAll();
    // The listing's text, one line a row: "%4i  %9s   %s\r\n".
    std::string FormatListing() const;
    // Asks for the listing's file ("filelist.txt") and writes it.
    void SaveListing() const;
    BOOL WriteListing(const std::string& path) const;
    // The books and page captions of the pages that use the file, each page once.
    std::vector<std::pair<std::string, std::string>> FindPagesUsing(const std::string& fileName) const;
    // The preview kind of a row (MediaManagerKind of its path), -1 when out of range.
    int PreviewKind(int row) const;

    CPmtFile* GetContainer() const { return m_pContainer; }
    const std::vector<MediaManagerRow>& Rows() const { return m_rows; }
    int SortColumn() const { return m_nSortColumn; }

private:
    // The rows' disk files that may be read: absolute paths of regular files.
    std::vector<std::string> ReadableDiskFiles(const std::vector<int>& rows) const;
    // Asks for each path and copies the confirmed ones into the course; returns how many.
    int CopyConfirmed(const std::vector<std::string>& paths);
    // Whether the disk file fits in the container in the internal file's place, with the free
    // sectors given (taking its share of them) or those free now; says "File is Full" when not.
    bool FitsInPlace(const std::string& internalName, const std::string& diskPath, int64_t* freeSectors = nullptr) const;
    void SetModified();

    CPmtFile* m_pContainer;
    CNavObjArray* m_pBooks;
    CPageView* m_pView;
    std::vector<MediaManagerRow> m_rows;
    int m_nSortColumn = -1;
};
