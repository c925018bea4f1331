/*
 * Opens a file held inside the course container and reads it whole into a buffer that is sized
 * from the file's status and filled with zeros first. The result tells a failed open, a missing
 * status and a short read apart.
 */
#include "course/CourseFile.h"

#include "storage/AppFile.h"

BOOL OpenInternalFile(CAppFile& file, CPmtFile* container, const std::string& name, UINT openFlags)
{
    if (!container)
        return FALSE;
    file.m_nMode = CAppFile::modeInternal;
    return file.OpenInContainer(container, name, openFlags);
}

InternalFileRead ReadInternalFile(CPmtFile* container, const std::string& name, UINT openFlags,
                                  std::vector<uint8_t>& data, size_t padding)
{
    data.clear();
    CAppFile file;
    if (!OpenInternalFile(file, container, name, openFlags))
        return InternalFileRead::CannotOpen;
    CFileStatus status;
    if (!file.GetStatus(status)) {
        file.Close();
        return InternalFileRead::NoStatus;
    }
    data.assign(static_cast<size_t>(status.m_size) + padding, 0);
    size_t done = 0;
    while (done < status.m_size) {
        UINT got = file.Read(data.data() + done, static_cast<UINT>(status.m_size - done));
        // A read of nothing has to end the loop, which would otherwise never finish on a file
        // shorter than its status says.
        if (got == 0)
            break;
        done += got;
    }
    // Whatever could not be read stays zero, which ends every walk there.
    file.Close();
    return done == status.m_size ? InternalFileRead::Ok : InternalFileRead::Cut;
}
