/*
 * Encodes lists of bookmarks as little-endian bytes, decodes them, and carries out the commands of
 * the dialog that edits them. The integer helpers serve the archive strings, both serve a
 * bookmark's Serialize pair, and that pair serves the whole-file functions. Readers share the
 * position "at" and advance it, so fields must be read in the order they were written. The model
 * loads the file into its list, edits the list in memory and writes it back whole.
 */
#include "scoring/BookMark.h"

#include <algorithm>

#include "app/DialogSupport.h"
#include "storage/FileHelpers.h"
#include "storage/MessageBox.h"

namespace {

// Stores only the low 16 bits; anything above them is dropped.
void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    // The low half goes first: 0x12345678 becomes 78 56 34 12.
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

bool Get16(const std::vector<uint8_t>& data, size_t& at, uint32_t& value)
{
    // Clamping the position keeps the unsigned subtraction from wrapping when it lies past the
    // end.
    if (data.size() - std::min(at, data.size()) < 2)
        return false;
    value = static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8;
    at += 2;
    return true;
}

bool Get32(const std::vector<uint8_t>& data, size_t& at, uint32_t& value)
{
    uint32_t low = 0;
    uint32_t high = 0;
    // All four bytes are checked up front, so neither half can fail and a short read leaves the
    // position alone.
    if (data.size() - std::min(at, data.size()) < 4)
        return false;
    Get16(data, at, low);
    Get16(data, at, high);
    value = low | high << 16;
    return true;
}

} // namespace

void WriteArchiveString(std::vector<uint8_t>& out, const std::string& text)
{
    const size_t length = text.size();
    // A length equal to a marker must take the next form: 255 is written FF FF 00, and 0xFFFE is
    // written FF FF FF FE FF 00 00.
    if (length < 0xFF) {
        out.push_back(static_cast<uint8_t>(length));
    } else if (length < 0xFFFE) {
        out.push_back(0xFF);
        Put16(out, static_cast<uint32_t>(length));
    } else {
        out.push_back(0xFF);
        Put16(out, 0xFFFF);
        Put32(out, static_cast<uint32_t>(length));
    }
    out.insert(out.end(), text.begin(), text.end());
}

// On failure text keeps its old value, but the position may already have moved into the prefix.
BOOL ReadArchiveString(const std::vector<uint8_t>& data, size_t& at, std::string& text)
{
    if (at >= data.size())
        return FALSE;
    uint32_t length = data[at++];
    if (length == 0xFF) {
        if (!Get16(data, at, length))
            return FALSE;
        // 0xFFFE marks a string of wide characters, which this file never holds.
        if (length == 0xFFFE)
            return FALSE;
        if (length == 0xFFFF && !Get32(data, at, length))
            return FALSE;
    }
    // Comparing with the bytes left, rather than adding the length to the position, keeps a huge
    // length from overflowing.
    if (length > data.size() - at)
        return FALSE;
    text.assign(data.begin() + static_cast<std::ptrdiff_t>(at),
                data.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
    return TRUE;
}

void CBookMark::Serialize(std::vector<uint8_t>& out) const
{
    WriteArchiveString(out, m_strBookName);
    WriteArchiveString(out, m_strPageName);
    // The cast keeps the bits, so -2 is stored as FE FF FF FF and reads back as -2.
    Put32(out, static_cast<uint32_t>(m_nValue));
    uint32_t words[4] = {};
    m_pageGuid.GetParts(&words[0], &words[1], &words[2], &words[3]);
    for (uint32_t word : words)
        Put32(out, word);
}

// The names are filled as they are read, but the number and GUID only once everything is there, so
// a failed read can leave the object half changed.
BOOL CBookMark::Serialize(const std::vector<uint8_t>& data, size_t& at)
{
    uint32_t value = 0;
    uint32_t words[4] = {};
    if (!ReadArchiveString(data, at, m_strBookName) || !ReadArchiveString(data, at, m_strPageName) ||
        !Get32(data, at, value))
        return FALSE;
    for (uint32_t& word : words)
        if (!Get32(data, at, word))
            return FALSE;
    m_nValue = static_cast<int32_t>(value);
    m_pageGuid.SetParts(words[0], words[1], words[2], words[3]);
    return TRUE;
}

BOOL ReadBookmarkFile(const std::vector<uint8_t>& data, std::vector<std::unique_ptr<CBookMark>>& out)
{
    size_t at = 0;
    uint32_t count = 0;
    if (!Get16(data, at, count))
        return FALSE;
    for (uint32_t i = 0; i < count; ++i) {
        auto bookmark = std::make_unique<CBookMark>();
        // A bookmark cut off midway is dropped with its unique_ptr; the complete ones before it
        // stay in the list.
        if (!bookmark->Serialize(data, at))
            return FALSE;
        out.push_back(std::move(bookmark));
    }
    return TRUE;
}

std::vector<uint8_t> MakeBookmarkFile(const std::vector<std::unique_ptr<CBookMark>>& bookmarks)
{
    std::vector<uint8_t> out;
    // A count of 65536 would be stored as 0. An empty list still gives two zero bytes, so an empty
    // result means too many bookmarks.
    if (bookmarks.size() > kMaxBookmarksInFile)
        return out;
    Put16(out, static_cast<uint32_t>(bookmarks.size()));
    for (const auto& bookmark : bookmarks)
        bookmark->Serialize(out);
    return out;
}

// ---- the dialog's model ----

void CBookmarkFileModel::OnInitDialog()
{
    // The result is not checked: a file that does not exist yet just adds no rows.
    if (!m_strFileName.empty())
        LoadBookmarks();
    m_strNewBook = m_current.m_strBookName;
    m_strNewPage = m_current.m_strPageName;
}

BOOL CBookmarkFileModel::LoadBookmarks()
{
    std::vector<BYTE> bytes;
    if (m_strFileName.empty() || !FileExists(m_strFileName) || !ReadFileToBuffer(m_strFileName, bytes))
        return FALSE;
    return ReadBookmarkFile(std::vector<uint8_t>(bytes.begin(), bytes.end()), m_bookmarks);
}

BOOL CBookmarkFileModel::SaveBookmarks()
{
    // Checked before writing, because the empty image of an overlong list would otherwise replace
    // the file's contents.
    if (m_strFileName.empty() || m_bookmarks.size() > kMaxBookmarksInFile)
        return FALSE;
    const std::vector<uint8_t> image = MakeBookmarkFile(m_bookmarks);
    return WriteBufferToFile(m_strFileName, image.data(), static_cast<DWORD>(image.size()), 0666, TRUE);
}

void CBookmarkFileModel::OnAdd()
{
    // A refused name leaves Add enabled, so the user can shorten it and try again.
    if (!m_bAddEnabled || !CheckFieldLength(m_strNewPage, kMaxPageName))
        return;
    auto bookmark = std::make_unique<CBookMark>();
    bookmark->m_strBookName = m_strNewBook;
    bookmark->m_strPageName = m_strNewPage;
    bookmark->m_nValue = m_current.m_nValue;
    bookmark->m_pageGuid = m_current.m_pageGuid;
    AddBookmark(std::move(bookmark));
    // One new bookmark per opening.
    m_bAddEnabled = false;
}

void CBookmarkFileModel::OnDelete(const std::vector<int>& selectedRows)
{
    std::vector<int> rows = selectedRows;
    // Sorting through reverse iterators gives descending order, so each erase leaves the lower
    // indexes valid: {1, 3, 3} becomes {3, 3, 1}, then {3, 1}.
    std::sort(rows.rbegin(), rows.rend());
    // A repeated row would otherwise delete the bookmark that moved into its place.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows)
        if (row >= 0 && row < static_cast<int>(m_bookmarks.size()))
            m_bookmarks.erase(m_bookmarks.begin() + row);
}

BOOL CBookmarkFileModel::OnSave()
{
    if (SaveBookmarks())
        return TRUE;
    MLMessageBox(kBookmarkFileSaveMessage, "Error saving bookmark file", MB_OK);
    return FALSE;
}

int CBookmarkFileModel::OnGoto(int row)
{
    if (row < 0 || row >= static_cast<int>(m_bookmarks.size()))
        return IDCANCEL;
    const CBookMark& chosen = *m_bookmarks[static_cast<size_t>(row)];
    m_current.m_strBookName = chosen.m_strBookName;
    m_current.m_strPageName = chosen.m_strPageName;
    m_current.m_nValue = chosen.m_nValue;
    m_current.m_pageGuid = chosen.m_pageGuid;
    // A failed save is reported but does not stop the jump.
    OnSave();
    return IDOK;
}

void CBookmarkFileModel::OnClose()
{
    if (m_bAutoSave)
        OnSave();
}
