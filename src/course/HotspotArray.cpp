/*
 * Keeps an owning list of hotspots in which a slot may be empty, and turns it into a flat byte
 * image and back. Hotspots are deep-copied on the way in, so later changes to the caller's object
 * do not reach the list. Add draws ids from the counter, whereas Copy, Append and the array form
 * of InsertAt keep the ids their source had. Empty slots survive Copy but are left out of the flat
 * image.
 */
#include "course/HotspotArray.h"

#include "platform/ByteOrder.h"
#include "storage/MessageBox.h"

namespace {

constexpr uint32_t kFlatHeaderSize = 12;

std::unique_ptr<CPointArray> CopyOf(const CPointArray* hotspot)
{
    return hotspot ? std::make_unique<CPointArray>(*hotspot) : nullptr;
}

} // namespace

void CHotspotArray::SetSize(int newSize, int growBy)
{
    if (newSize <= 0) {
        // Swapping with an empty vector also gives back the slot storage, which clear() would
        // keep.
        std::vector<std::unique_ptr<CPointArray>>().swap(m_data);
        return;
    }
    m_data.resize(static_cast<size_t>(newSize));
}

void CHotspotArray::SetAt(int index, const CPointArray* hotspot)
{
    // The index must already be in range. The copy is made before the old element is deleted, so
    // the argument may be that very element.
    m_data[static_cast<size_t>(index)] = CopyOf(hotspot);
}

void CHotspotArray::SetAtGrow(int index, const CPointArray* hotspot)
{
    if (index >= GetSize())
        SetSize(index + 1);
    SetAt(index, hotspot);
}

int CHotspotArray::TakeNextId()
{
    // The counter is a 32-bit word of the flat image: past the largest id it goes on from the
    // smallest, as the stored word does.
    const int id = m_nNextId;
    // The addition is unsigned because signed overflow is undefined: after 2147483647 comes
    // -2147483648.
    m_nNextId = static_cast<int>(static_cast<uint32_t>(id) + 1u);
    return id;
}

int CHotspotArray::Add(CPointArray& hotspot)
{
    // The id is set on the caller's object before copying, so the original and the stored copy
    // share it.
    hotspot.m_nId = TakeNextId();
    m_data.push_back(CopyOf(&hotspot));
    return GetUpperBound();
}

void CHotspotArray::RemoveAt(int index, int count)
{
    if (count <= 0 || index < 0 || index >= GetSize())
        return;
    auto first = m_data.begin() + index;
    // Comparing with the slots left avoids computing index + count, which could overflow. With 5
    // slots, index 3 and count 10, 10 is at least 2, so slots 3 and 4 go.
    auto last = count >= GetSize() - index ? m_data.end() : first + count;
    m_data.erase(first, last);
}

void CHotspotArray::RemoveAll()
{
    SetSize(0);
}

void CHotspotArray::Copy(const CHotspotArray& other)
{
    // Copying onto itself would otherwise delete the hotspots before they could be read.
    if (this == &other)
        return;
    m_nNextId = other.m_nNextId;
    m_nReserved1 = other.m_nReserved1;
    m_nReserved2 = other.m_nReserved2;
    RemoveAll();
    m_data.reserve(other.m_data.size());
    for (const auto& hotspot : other.m_data)
        m_data.push_back(CopyOf(hotspot.get()));
}

void CHotspotArray::InsertAt(int index, const CPointArray& hotspot, int count)
{
    if (count <= 0 || index < 0)
        return;
    if (index > GetSize())
        SetSize(index);
    std::vector<std::unique_ptr<CPointArray>> copies;
    for (int i = 0; i < count; ++i) {
        auto copy = std::make_unique<CPointArray>(hotspot);
        copy->m_nId = TakeNextId();
        copies.push_back(std::move(copy));
        MLMessageBox(29001, "CHotspotArray::InsertAt() is incomplete", MB_ICONSTOP);
    }
    m_data.insert(m_data.begin() + index, std::make_move_iterator(copies.begin()),
                  std::make_move_iterator(copies.end()));
}

void CHotspotArray::InsertAt(int startIndex, const CHotspotArray& other)
{
    if (startIndex < 0 || other.m_data.empty())
        return;
    // The copies are complete before this list changes, so an array can be inserted into itself.
    std::vector<std::unique_ptr<CPointArray>> copies;
    for (const auto& hotspot : other.m_data)
        copies.push_back(CopyOf(hotspot.get()));
    // A start past the end is padded with empty slots: with 2 slots and a start of 5, slots 2 to 4
    // are empty and the copies begin at 5.
    if (startIndex > GetSize())
        SetSize(startIndex);
    m_data.insert(m_data.begin() + startIndex, std::make_move_iterator(copies.begin()),
                  std::make_move_iterator(copies.end()));
}

int CHotspotArray::Append(const CHotspotArray& other)
{
    int oldSize = GetSize();
    // Collecting the copies first keeps the loop from walking a vector that is growing, as it
    // would when an array is appended to itself.
    std::vector<std::unique_ptr<CPointArray>> copies;
    for (const auto& hotspot : other.m_data)
        copies.push_back(CopyOf(hotspot.get()));
    for (auto& copy : copies)
        m_data.push_back(std::move(copy));
    return oldSize;
}

// Must count the same way as WriteFlat: the 12-byte header plus each filled slot. Two hotspots of
// 20 and 36 bytes give 68.
uint32_t CHotspotArray::GetFlatSize() const
{
    uint32_t size = kFlatHeaderSize;
    for (const auto& hotspot : m_data)
        if (hotspot)
            size += hotspot->GetFlatSize();
    return size;
}

std::vector<uint8_t> CHotspotArray::WriteFlat() const
{
    std::vector<std::vector<uint8_t>> records;
    uint32_t total = kFlatHeaderSize;
    for (const auto& hotspot : m_data) {
        // Skipping empty slots means indexes can shift on reloading: a hotspot, an empty slot and
        // a hotspot come back as slots 0 and 1. The stored count is therefore the number of
        // records, not GetSize().
        if (!hotspot)
            continue;
        records.push_back(hotspot->WriteFlat());
        total += static_cast<uint32_t>(records.back().size());
    }
    std::vector<uint8_t> out;
    out.reserve(total);
    platform::ByteWriter writer(out);
    writer.Write32(total);
    writer.Write32(static_cast<uint32_t>(records.size()));
    writer.Write32(static_cast<uint32_t>(m_nNextId));
    for (const auto& record : records)
        writer.WriteBytes(record.data(), record.size());
    return out;
}

BOOL CHotspotArray::ReadFlat(const uint8_t* image, size_t size)
{
    if (!image)
        return FALSE;
    platform::ByteReader reader(image, size);
    uint32_t total = 0, count = 0, nextId = 0;
    bool damaged = !reader.Read32(total) || !reader.Read32(count) || !reader.Read32(nextId);
    bool recordDamaged = false;
    m_nNextId = static_cast<int>(nextId);
    RemoveAll();
    // The count from the image is never used to reserve memory; a count larger than the data
    // simply ends at the first record that does not fit. With a count of 3 and bytes for two, the
    // two stay in the list and the result is FALSE.
    for (uint32_t i = 0; !damaged && i < count; ++i) {
        // Each record begins with its own size; one that runs past the data, or is too short
        // to hold a hotspot, ends the list.
        uint32_t recordSize = 0;
        // The order matters: four bytes must remain before the size can be read, and the size must
        // be known before it is compared with what is left.
        if (reader.Remaining() < 4 ||
            (recordSize = platform::ReadLittleEndian32(reader.Current())) < 20 ||
            recordSize > reader.Remaining()) {
            damaged = true;
            break;
        }
        // A hotspot whose own bytes do not read keeps what it read (its action does nothing);
        // its size still leads to the next one.
        CPointArray hotspot;
        const bool read = hotspot.ReadFlat(reader.Current(), recordSize) != FALSE;
        m_data.push_back(CopyOf(&hotspot));
        // Moves on by the stored size whether or not the hotspot could be read, so one bad record
        // does not misplace those after it.
        reader.Skip(recordSize);
        recordDamaged = recordDamaged || !read;
    }
    if (damaged || recordDamaged) {
        MLMessageBox(kHotspotsDamagedMessage, "The hotspots of this image are damaged.",
                     MB_ICONERROR);
        return FALSE;
    }
    return TRUE;
}

// Names come in slot order, and a file used by two hotspots is listed twice.
std::vector<std::string> CHotspotArray::GetActionMediaNames() const
{
    std::vector<std::string> names;
    for (const auto& hotspot : m_data)
        if (hotspot && !hotspot->m_action.m_strMediaName.empty())
            names.push_back(hotspot->m_action.m_strMediaName);
    return names;
}
