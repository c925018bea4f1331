/*
 * Opens a named file through the caller's reader and returns its length with a limited run of text
 * from an offset, or a message number when a step fails.
 */
#include "storage/AppendFileDemo.h"

#include <algorithm>
#include <vector>

#include "storage/AFileReader.h"

AppendFileDemoRead ReadAppendedFileFrom(CAFileReader& reader, const std::string& name, int64_t offset)
{
    AppendFileDemoRead result;
    if (!reader.Open(name)) {
        result.message = 249002;
        return result;
    }
    result.size = reader.GetLength();
    // An offset equal to the size passes and gives empty text; checking the range first keeps the
    // subtraction below from going negative.
    if (offset < 0 || offset > result.size || reader.Seek(offset, CFile::begin) < 0) {
        reader.Close();
        result.message = 249003;
        return result;
    }
    const size_t wanted = std::min<size_t>(static_cast<size_t>(result.size - offset), kAppendFileDemoShownBytes);
    std::vector<char> bytes(wanted);
    const int read = wanted == 0 ? 0 : reader.Read(bytes.data(), static_cast<UINT>(wanted));
    reader.Close();
    if (read < 0 || static_cast<size_t>(read) != wanted) {
        result.message = 249002;
        return result;
    }
    result.text.assign(bytes.begin(), bytes.end());
    std::replace(result.text.begin(), result.text.end(), '\0', ' ');
    return result;
}
