// The second form of bookmarks: a list of book and page bookmarks in a file of its own
// ("*.bmk"), edited in the "Bookmark" dialog (318). Nothing in the player opens that dialog;
// the file can still be read and written. The file: a 16-bit count, then per bookmark the book
// name and the page name as archive strings, a 32-bit number the dialog's caller keeps with the
// bookmark and the page GUID as four 32-bit words, all little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "storage/Guid.h"

constexpr UINT kBookmarkFileSaveMessage = 113001;
// The file's count is 16 bits wide.
constexpr size_t kMaxBookmarksInFile = 65535;

// Archive strings: a length prefix (one byte below 255; else 0xFF and 16 bits below 0xFFFE;
// else 0xFF, 0xFFFF and 32 bits), then the characters without a terminator.
void WriteArchiveString(std::vector<uint8_t>& out, const std::string& text);
// FALSE when the data ends first or holds a prefix of another kind; at moves past the string.
BOOL ReadArchiveString(const std::vector<uint8_t>& data, size_t& at, std::string& text);

class CBookMark {
public:
    CBookMark() : m_pageGuid(TRUE) {}

    // Writes the four fields, or reads them (FALSE when the data ends first).
    void Serialize(std::vector<uint8_t>& out) const;
    BOOL Serialize(const std::vector<uint8_t>& data, size_t& at);

    std::string m_strBookName;
    std::string m_strPageName;
    int32_t m_nValue = 0;
    CGuid m_pageGuid;
};

// The file's bookmarks appended to out; FALSE when the file ends before its count is read,
// keeping what was read.
BOOL ReadBookmarkFile(const std::vector<uint8_t>& data, std::vector<std::unique_ptr<CBookMark>>& out);
// The file's image; empty when the list holds more than the file can count.
std::vector<uint8_t> MakeBookmarkFile(const std::vector<std::unique_ptr<CBookMark>>& bookmarks);

// What the dialog does, without its window.
class CBookmarkFileModel {
public:
    // Page names longer than this are refused by the dialog's edit.
    static constexpr size_t kMaxPageName = 256;

    // The rows of a list already filled, then the file when one is named; the new bookmark's
    // names from the current one.
    void OnInitDialog();
    // Reads the named file and appends its bookmarks; FALSE when it cannot be opened or read.
    BOOL LoadBookmarks();
    // Writes every bookmark to the named file, replacing it whole; FALSE when it cannot be
    // written or the list is longer than the file can count.
    BOOL SaveBookmarks();
    void AddBookmark(std::unique_ptr<CBookMark> bookmark) { m_bookmarks.push_back(std::move(bookmark)); }

    // Commands.
    void OnAdd();
    // Selected rows, deleted from the last upwards.
    void OnDelete(const std::vector<int>& selectedRows);
    void OnDeleteAll() { m_bookmarks.clear(); }
    // IDOK after the bookmark of the row became the current one; the file is saved first
    // (113001 when that fails).
    int OnGoto(int row);
    // FALSE after 113001 when the file could not be written.
    BOOL OnSave();
    // With auto-save on the file is written; a failure is reported too.
    void OnClose();

    bool CanDelete() const { return !m_bookmarks.empty(); }
    bool CanGoto(int selectedCount) const { return selectedCount == 1; }
    bool CanSave() const { return !m_strFileName.empty(); }

    CBookMark m_current;
    std::string m_strFileName = "test.bmk";
    std::vector<std::unique_ptr<CBookMark>> m_bookmarks;
    int m_bAutoSave = 1;
    std::string m_strNewBook;
    std::string m_strNewPage;
    bool m_bAddEnabled = true;
};
