// Linked pictures of a document are course media: the container's internal file of that name,
// else a file beside the course. A name that is absolute or climbs out with ".." is looked up by
// its file name alone, so a document can never make the program read a file of its choosing.
#include <limits>

#include "objects/text/TerRead.h"
#include "platform/DiskPath.h"
#include "storage/AppFile.h"
#include "storage/FileHelpers.h"
#include "storage/PathHelpers.h"

namespace {

// Larger pictures than this are not loaded: a hostile name could point at any big file.
constexpr uint64_t kMaxLinkedBytes = 256u * 1024u * 1024u;

bool ReadWhole(CAppFile& file, std::vector<uint8_t>& bytes)
{
    const uint64_t length = file.GetLength();
    if (length > kMaxLinkedBytes)
        return false;
    bytes.resize(static_cast<size_t>(length));
    return length == 0 || file.Read(bytes.data(), static_cast<UINT>(length)) == length;
}

} // namespace

TerLinkLoader MakeCourseLinkLoader(CPmtFile* container, const std::string& coursePath)
{
    return [container, coursePath](const std::string& name, std::vector<uint8_t>& bytes) {
        if (name.empty())
            return false;
        if (container && CAppFile::ExistsInContainer(container, name)) {
            CAppFile file;
            file.m_nMode = CAppFile::modeInternal;
            if (file.OpenInContainer(container, name, CFile::modeRead) && ReadWhole(file, bytes))
                return true;
        }
        std::string lookup = name;
        if (!platform::IsContainedRelativeName(name))
            StripDirectory(lookup);
        if (lookup.empty())
            return false;
        const std::string path = GetCourseMediaPath(coursePath, lookup);
        if (!platform::DiskPathExists(path))
            return false;
        CAppFile file;
        file.m_nMode = CAppFile::modeDisk;
        return file.Open(platform::ResolveDiskPath(path).c_str(), CFile::modeRead) && ReadWhole(file, bytes);
    };
}
