/*
 * Keeps a polygon's vertices in a growable array and turns the polygon, its id, flags and action
 * into one flat byte image and back. The operations that add vertices go through SetSize, which
 * allocates and keeps the size within the capacity; the callers then fill the slots it opened.
 * WriteFlat and ReadFlat share one layout with the action's chunk at its end, so a change to one
 * needs the same change to the other and to GetFlatSize.
 */
#include "course/PointArray.h"

#include <algorithm>
#include <cstring>

#include "platform/ByteOrder.h"
#include "storage/DataChunk.h"
#include "storage/Geometry.h"
#include "storage/MessageBox.h"

namespace {

// Four header words of 4 bytes and the size word make 20; with 3 vertices of 8 bytes the chunk
// starts at byte 44.
constexpr uint32_t kFlatFixedSize = 20;  // the header and the action chunk's size word

// The action as the flat image carries it: a chunk named "ACTION" holding its variables.
std::vector<uint8_t> ActionChunkImage(const CAction& action)
{
    CDataChunk chunk;
    chunk.SetName("ACTION");
    // ExchangeChunk moves the action both ways: 1 fills the chunk here, 0 loads the action in
    // ReadFlat. The same call serves both, hence the cast.
    const_cast<CAction&>(action).ExchangeChunk(1, &chunk);
    // The image carries a true checksum, although readers recompute it.
    chunk.UpdateCrc(TRUE);
    return chunk.GetHandle();
}

} // namespace

// The first allocation is exact; later growth adds a step to the capacity, so that repeated Add
// calls need not reallocate each time. A growBy of -1 keeps the current step, and a step of 0
// derives one: at size and capacity 40, asking for 41 gives 40 / 8 = 5 and a capacity of 45. Zero
// or less frees the storage.
void CPointArray::SetSize(int newSize, int growBy)
{
    if (growBy != -1)
        m_nGrowBy = growBy;
    if (newSize <= 0) {
        m_pData.reset();
        m_nSize = m_nMaxSize = 0;
        return;
    }
    if (!m_pData) {
        m_pData = std::make_unique<POINT[]>(static_cast<size_t>(newSize));
        m_nSize = m_nMaxSize = newSize;
        return;
    }
    if (newSize <= m_nMaxSize) {
        // Slots left over from a shrink or RemoveAt still hold old points; clearing them makes new
        // vertices start at zero, as in a fresh allocation.
        for (int i = m_nSize; i < newSize; ++i)
            m_pData[i] = POINT{};
        m_nSize = newSize;
        return;
    }
    int step = m_nGrowBy;
    if (step == 0)
        step = std::clamp(m_nSize / 8, 4, 1024);
    int newMax = std::max(m_nMaxSize + step, newSize);
    auto data = std::make_unique<POINT[]>(static_cast<size_t>(newMax));
    std::copy(m_pData.get(), m_pData.get() + m_nSize, data.get());
    m_pData = std::move(data);
    m_nSize = newSize;
    m_nMaxSize = newMax;
}

void CPointArray::FreeExtra()
{
    if (m_nSize == m_nMaxSize)
        return;
    // RemoveAt can empty the array and keep its storage, so a size of zero may still have capacity
    // to release.
    if (m_nSize == 0) {
        m_pData.reset();
        m_nMaxSize = 0;
        return;
    }
    auto data = std::make_unique<POINT[]>(static_cast<size_t>(m_nSize));
    std::copy(m_pData.get(), m_pData.get() + m_nSize, data.get());
    m_pData = std::move(data);
    m_nMaxSize = m_nSize;
}

void CPointArray::SetAtGrow(int index, POINT point)
{
    if (index >= m_nSize)
        SetSize(index + 1);
    m_pData[index] = point;
}

int CPointArray::Add(POINT point)
{
    int index = m_nSize;
    SetAtGrow(index, point);
    return index;
}

int CPointArray::Append(const CPointArray& other)
{
    int oldSize = m_nSize;
    SetSize(m_nSize + other.m_nSize);
    std::copy(other.m_pData.get(), other.m_pData.get() + other.m_nSize, m_pData.get() + oldSize);
    return oldSize;
}

void CPointArray::Copy(const CPointArray& other)
{
    if (this != &other) {
        SetSize(other.m_nSize);
        if (other.m_nSize)
            std::copy(other.m_pData.get(), other.m_pData.get() + other.m_nSize, m_pData.get());
    }
    m_action = other.m_action;
    m_nId = other.m_nId;
    m_dwFlags = other.m_dwFlags;
}

void CPointArray::InsertAt(int index, POINT point, int count)
{
    if (count <= 0 || index < 0)
        return;
    if (index >= m_nSize) {
        SetSize(index + count);
    } else {
        int oldSize = m_nSize;
        SetSize(m_nSize + count);
        // The ranges can overlap and the target lies higher, so the tail moves from its last
        // vertex down; a forward copy could overwrite vertices not yet moved.
        std::move_backward(m_pData.get() + index, m_pData.get() + oldSize,
                           m_pData.get() + oldSize + count);
    }
    std::fill(m_pData.get() + index, m_pData.get() + index + count, point);
}

void CPointArray::InsertAt(int startIndex, const CPointArray& other)
{
    if (other.m_nSize <= 0)
        return;
    // A copy first, since the other may be this very hotspot.
    std::vector<POINT> points(other.m_pData.get(), other.m_pData.get() + other.m_nSize);
    InsertAt(startIndex, points[0], static_cast<int>(points.size()));
    std::copy(points.begin(), points.end(), m_pData.get() + startIndex);
}

void CPointArray::RemoveAt(int index, int count)
{
    if (count <= 0)
        return;
    // The tail moves down over the removed range, which must lie inside the array. The capacity
    // stays for later additions.
    std::move(m_pData.get() + index + count, m_pData.get() + m_nSize, m_pData.get() + index);
    m_nSize -= count;
}

void CPointArray::Reset()
{
    SetSize(0);
    m_action.m_nCode = ACTION_DO_NOTHING;
}

int CPointArray::HitTest(POINT point) const
{
    // The even-odd crossing rule in 32-bit floats; an edge counts for y in [min, max), so a
    // point on a shared vertex row is counted once and horizontal edges never count.
    const float x = static_cast<float>(point.x);
    const float y = static_cast<float>(point.y);
    bool inside = false;
    for (int i = 0, j = m_nSize - 1; i < m_nSize; j = i++) {
        const float xi = static_cast<float>(m_pData[i].x), yi = static_cast<float>(m_pData[i].y);
        const float xj = static_cast<float>(m_pData[j].x), yj = static_cast<float>(m_pData[j].y);
        if ((yi <= y && y < yj) || (yj <= y && y < yi)) {
            // Counts crossings strictly right of the point. The test above ensures that yi and yj
            // differ, so the divisor is not zero. In the triangle (0,0), (10,0), (0,10), the point
            // (4,5) has the slanted edge at x = 5 and the left edge at x = 0: one crossing, so
            // inside.
            if (xi + (xj - xi) * (y - yi) / (yj - yi) > x)
                inside = !inside;
        }
    }
    return inside ? 1 : 0;
}

uint32_t CPointArray::GetFlatSize() const
{
    return kFlatFixedSize + 8u * static_cast<uint32_t>(m_nSize) +
           static_cast<uint32_t>(ActionChunkImage(m_action).size());
}

std::vector<uint8_t> CPointArray::WriteFlat() const
{
    std::vector<uint8_t> action = ActionChunkImage(m_action);
    std::vector<uint8_t> out;
    out.reserve(kFlatFixedSize + 8u * static_cast<size_t>(m_nSize) + action.size());
    platform::ByteWriter writer(out);
    writer.Write32(kFlatFixedSize + 8u * static_cast<uint32_t>(m_nSize) +
                   static_cast<uint32_t>(action.size()));
    writer.Write32(static_cast<uint32_t>(m_nSize));
    writer.Write32(static_cast<uint32_t>(m_nId));
    writer.Write32(m_dwFlags);
    for (int i = 0; i < m_nSize; ++i) {
        writer.Write32(static_cast<uint32_t>(m_pData[i].x));
        writer.Write32(static_cast<uint32_t>(m_pData[i].y));
    }
    writer.Write32(static_cast<uint32_t>(action.size()));
    writer.WriteBytes(action.data(), action.size());
    return out;
}

BOOL CPointArray::ReadFlat(const uint8_t* image, size_t size)
{
    if (!image)
        return FALSE;
    Reset();
    platform::ByteReader reader(image, size);
    int32_t count = 0, id = 0;
    uint32_t flags = 0;
    if (!reader.Skip(4) || !reader.ReadInt32(count) || !reader.ReadInt32(id) ||
        !reader.Read32(flags))
        return FALSE;
    m_nId = id;
    m_dwFlags = flags;
    // Dividing the remaining bytes avoids an overflow in count * 8, and passing this test means
    // the loop below has bytes for each vertex.
    if (count < 0 || static_cast<size_t>(count) > reader.Remaining() / 8)
        return FALSE;
    SetSize(count);
    for (int i = 0; i < count; ++i) {
        int32_t px = 0, py = 0;
        reader.ReadInt32(px);
        reader.ReadInt32(py);
        m_pData[i] = POINT{px, py};
    }
    uint32_t chunkSize = 0;
    if (!reader.Read32(chunkSize) || chunkSize > reader.Remaining())
        return FALSE;
    // A hotspot without an action holds an action of no bytes, as the export's course writer
    // stores it: it does nothing.
    if (chunkSize == 0)
        return TRUE;
    // The chunk's header must be valid and its used bytes must lie inside the image.
    CDataChunk chunk;
    if (!chunk.AttachImageBuffer(std::span<const uint8_t>(reader.Current(), chunkSize)))
        return FALSE;
    chunk.UpdateCrc(TRUE);
    m_action.ExchangeChunk(0, &chunk);
    return TRUE;
}

POINT CPointArray::MapPoint(POINT point, SIZE firstSize, SIZE secondSize)
{
    // The point goes in as a rectangle without width or height, and the right and bottom edges of
    // the fitted rectangle become the mapped point.
    const RECT second{0, 0, secondSize.cx, secondSize.cy};
    const RECT first{0, 0, firstSize.cx, firstSize.cy};
    const RECT at{point.x, point.y, point.x, point.y};
    RECT mapped = FitRectInFrame(second, second, first, at, TRUE, FALSE, FALSE);
    return POINT{mapped.right, mapped.bottom};
}
