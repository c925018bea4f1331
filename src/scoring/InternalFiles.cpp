/*
 * Reads and writes files inside a course container as whole byte strings, and cuts such a text
 * into lines.
 */
#include "scoring/InternalFiles.h"

#include "course/CourseFile.h"
#include "storage/AppFile.h"
#include "storage/PmtFile.h"
#include "storage/PmtSubFile.h"

BOOL ReadWholeInternalFile(CPmtFile* container, const std::string& name, std::string& bytes)
{
    bytes.clear();
    CAppFile file;
    if (name.empty() || !OpenInternalFile(file, container, name, CFile::modeRead))
        return FALSE;
    char block[4096];
    for (UINT got; (got = file.Read(block, sizeof block)) > 0;)
        bytes.append(block, got);
    file.Close();
    return TRUE;
}

BOOL WriteWholeInternalFile(CPmtFile* container, const std::string& name, const std::string& bytes)
{
    if (!container || !container->IsOpen() || container->IsReadOnly() || name.empty())
        return FALSE;
    CPmtSubFile file(container);
    if (!file.Create(name))
        return FALSE;
    // Empty content needs no write, since Create alone makes the file. Close comes first in the
    // return so that it also runs after a failed write.
    const bool written =
        bytes.empty() || file.Write(bytes.data(), static_cast<UINT>(bytes.size())) == static_cast<int>(bytes.size());
    return file.Close() && written ? TRUE : FALSE;
}

void SplitTextLines(const std::string& text, std::vector<std::string>& lines)
{
    size_t start = 0;
    while (start < text.size()) {
        // The length of 2 keeps the NUL in the set of line ends.
        size_t end = text.find_first_of(std::string("\n\0", 2), start);
        const size_t next = end == std::string::npos ? text.size() : end + 1;
        if (end == std::string::npos)
            end = text.size();
        size_t stop = end;
        while (stop > start && text[stop - 1] == '\r')
            --stop;
        // Empty lines are kept, but a final line feed adds none: "a", two line feeds and "b" give
        // three lines.
        lines.push_back(text.substr(start, stop - start));
        start = next;
    }
}
