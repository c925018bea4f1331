#include "storage/ChunkFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <span>

#include "platform/ByteOrder.h"
#include "storage/AppFile.h"
#include "storage/MessageBox.h"

namespace {

constexpr size_t kCompressedHeader = 9;
// deflate never packs more tightly than about 1:1032, so a larger unpacked size is a lie.
constexpr uint64_t kMostInflation = 1032;
// Until the stream has filled this much, the header's unpacked size is not believed: a small
// stream that claims a large page costs no more than it holds.
constexpr size_t kFirstInflateBlock = 64 * 1024;
// Past the first block the buffer is the claim's size from the start and is zeroed a step at
// a time just ahead of the stream, so that nothing is copied as it grows and a stream that
// ends early leaves little untouched.
constexpr size_t kInflateStep = 16u << 20;

void ReportDamaged(const std::string& name)
{
    MLMessageBoxF(0, MB_ICONERROR, "The data file %s is damaged.", QuoteDiskName(name).c_str());
}

} // namespace

BOOL CDataChunkArray::Inflate(const uint8_t* data, size_t size, std::vector<uint8_t>& plain)
{
    plain.clear();
    if (size < kCompressedHeader || data[0] != '!')
        return FALSE;
    const uint32_t unpacked = platform::ReadLittleEndian32(data + 1);
    const uint32_t packed = platform::ReadLittleEndian32(data + 5);
    if (packed > size - kCompressedHeader || unpacked > kMostChunkFileBytes ||
        static_cast<uint64_t>(unpacked) > static_cast<uint64_t>(packed) * kMostInflation + 64)
        return FALSE;
    // One byte beyond the claim shows a stream that runs longer than it says.
    const size_t limit = static_cast<size_t>(unpacked) + 1;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return FALSE;
    stream.next_in = const_cast<Bytef*>(data + kCompressedHeader);
    stream.avail_in = packed;
    int result = Z_OK;
    size_t produced = 0;
    try {
        plain.resize(std::min(limit, kFirstInflateBlock));
        while (result == Z_OK) {
            if (produced == plain.size()) {
                if (plain.size() == limit)
                    break;
                // The stream has filled the first block and goes on: the claim is taken as the
                // page's size, kept in one block that never moves again.
                plain.reserve(limit);
                plain.resize(std::min(limit, produced + kInflateStep));
            }
            stream.next_out = plain.data() + produced;
            stream.avail_out = static_cast<uInt>(plain.size() - produced);
            const uInt room = stream.avail_out;
            result = inflate(&stream, Z_NO_FLUSH);
            produced += room - stream.avail_out;
        }
    } catch (const std::bad_alloc&) {
        result = Z_MEM_ERROR;
    }
    inflateEnd(&stream);
    plain.resize(std::min<size_t>(produced, unpacked));
    return result == Z_STREAM_END && produced == unpacked;
}

BOOL CDataChunkArray::LoadImage(const uint8_t* data, size_t size, const std::string& name)
{
    if (size > kMostChunkFileBytes) {
        ReportDamaged(name);
        return FALSE;
    }
    // Every chunk costs an object and a buffer whatever its bytes: a small image of many chunks,
    // or of chunks that each ask for room, must not cost gigabytes.
    int taken = 0;
    uint64_t roomLeft = kMostStoredRoom;
    size_t position = 0;
    while (position < size) {
        const std::span<const uint8_t> rest(data + position, size - position);
        if (!CDataChunk::IsValidImage(rest))
            break;
        if (taken == kMostChunksPerFile) {
            ReportDamaged(name);
            return FALSE;
        }
        auto chunk = std::make_unique<CDataChunk>();
        size_t imageSize = 0;
        const auto mostRoom = static_cast<uint32_t>(std::min<uint64_t>(roomLeft, CDataChunk::kMostStoredRoom));
        if (!chunk->AttachImageBuffer(rest, &imageSize, mostRoom) || imageSize == 0) {
            ReportDamaged(name);
            return FALSE;
        }
        roomLeft -= chunk->GetCapacity() - chunk->GetUsedSize();
        if (!chunk->CheckCrc(FALSE, TRUE)) {
            MLMessageBoxF(0, MB_ICONERROR, "Bad CRC on page chunk: %s.", QuoteCourseText(chunk->GetName()).c_str());
            return FALSE;
        }
        m_chunks.push_back(std::move(chunk));
        ++taken;
        position += imageSize;
    }
    return TRUE;
}

BOOL CDataChunkArray::LoadFile(const std::string& name, CPmtFile* container, int fileMode)
{
    CAppFile file;
    file.m_nMode = fileMode;
    // Only read: a chunk file beside the course, on a disk or share the learner may read but
    // not write, loads all the same.
    if (!file.OpenInContainer(container, name, CFile::modeRead))
        return FALSE;
    CFileStatus status;
    if (!file.GetStatus(status)) {
        MLMessageBoxF(0, MB_ICONERROR, "Cannot get data file status for %s.", QuoteDiskName(name).c_str());
        return FALSE;
    }
    // The whole file is read into memory and closed before any chunk is built. Its size comes
    // from the file system or the container's checked directory entry.
    if (static_cast<uint64_t>(status.m_size) > kMostChunkFileBytes) {
        ReportDamaged(name);
        return FALSE;
    }
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(static_cast<size_t>(status.m_size));
    } catch (const std::bad_alloc&) {
        MLMessageBox(0, "Cannot allocate memory for page.", MB_ICONERROR);
        return FALSE;
    }
    bytes.resize(file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
    file.Close();

    if (!bytes.empty() && bytes[0] == '!') {
        std::vector<uint8_t> plain;
        const BOOL inflated = Inflate(bytes.data(), bytes.size(), plain);
        const BOOL loaded = LoadImage(plain.data(), plain.size(), name);
        if (!inflated && loaded)
            ReportDamaged(name);
        return inflated && loaded;
    }
    return LoadImage(bytes.data(), bytes.size(), name);
}

BOOL CDataChunkArray::GetChunk(int index, CDataChunk& chunk) const
{
    const CDataChunk* found = GetAt(index);
    if (!found)
        return FALSE;
    chunk = *found;
    return TRUE;
}

BOOL CDataChunkArray::FindChunk(const char* name, CDataChunk& chunk) const
{
    for (const auto& held : m_chunks) {
        if (held && held->IsName(name)) {
            chunk = *held;
            return TRUE;
        }
    }
    return FALSE;
}

const CDataChunk* CDataChunkArray::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_chunks[static_cast<size_t>(index)].get();
}

int CDataChunkArray::Add(std::unique_ptr<CDataChunk> chunk)
{
    m_chunks.push_back(std::move(chunk));
    return GetUpperBound();
}
