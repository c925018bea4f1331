/*
 * Builds lists of palette entries, mostly from the bytes of a packed DIB. CreateDibPalette chooses
 * by bit depth: up to 8 bits the picture's own colour table is copied or cut down to its most used
 * colours, and from 16 bits up an octree gathers the pixels into averaged colours. The reduced
 * palette starts from the copied one, and both it and the octree read pixels, so they limit
 * themselves to the size of the span. Input that a builder does not handle gives a null result.
 * The fixed palette needs no picture and is computed once.
 */
#include "objects/image/Palette.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "app/KestrinApp.h"
#include "objects/image/Dib.h"
#include "platform/ByteOrder.h"

using platform::LogicalPalette;
using platform::PALETTEENTRY;
using platform::ReadLittleEndian16;
using platform::ReadLittleEndian32;

int GetScreenPaletteSize() { return 0; }

HPALETTE CreateDibPalette(std::span<const uint8_t> dib, platform::Canvas* /*dc*/, BOOL reduce)
{
    // The variable decides here, not GetScreenPaletteSize, so setting it, as the tests do, turns
    // the builders on. 12 bytes is the size of the core header, the smallest one that DibBitCount
    // could read.
    if (g_nScreenPaletteSize == 0 || dib.size() < 12)
        return nullptr;
    switch (DibBitCount(dib.data())) {
    case 1: case 2: case 4: case 8:
        return reduce ? CreateReducedPalette(dib) : CreatePaletteFromColorTable(dib);
    case 16: case 24: case 32:
        return CreateOctreePalette(dib, 236, 8);
    default:
        return nullptr;
    }
}

HPALETTE CreatePaletteFromColorTable(std::span<const uint8_t> dib)
{
    if (dib.size() < 12)
        return nullptr;
    const uint8_t* p = dib.data();
    const unsigned bits = DibBitCount(p);
    const bool core = DibHeaderSize(p) == BITMAPCOREHEADER::kSize;
    // A core header has no field for the number of colours, so its table has 1 << bits entries,
    // such as 16 for 4 bits. Above 8 bits count stays 0 and leads to the 3-3-2 palette.
    uint64_t count = core ? 0 : DibNumColors(p);
    if (count == 0 && bits <= 8)
        count = uint64_t{1} << bits;
    auto palette = std::make_unique<LogicalPalette>();
    if (count == 0) {
        // The lowest three bits of i give red, the next three green and the top two blue: i = 9
        // gives 32, 32, 0 and i = 255 gives 224, 224, 192.
        for (int i = 0; i < 256; ++i)
            palette->entries.push_back(PALETTEENTRY{static_cast<BYTE>((i % 8) * 32), static_cast<BYTE>(((i / 8) % 8) * 32),
                                                    static_cast<BYTE>((i / 64) * 64), 0});
        return palette;
    }
    const size_t entrySize = core ? 3 : 4;
    const size_t at = DibHeaderSize(p);
    for (uint64_t i = 0; i < count && i < 256; ++i) {
        size_t offset = at + i * entrySize;
        // A table cut off by the end of the data gives a shorter palette. Three bytes are enough,
        // as the fourth byte of a 4-byte entry is not read.
        if (offset + 3 > dib.size())
            break;
        palette->entries.push_back(PALETTEENTRY{p[offset + 2], p[offset + 1], p[offset], 0});
    }
    return palette;
}

HPALETTE CreateReducedPalette(std::span<const uint8_t> dib)
{
    if (dib.size() < 12)
        return nullptr;
    const uint8_t* p = dib.data();
    const unsigned bits = DibBitCount(p);
    uint64_t n = DibNumColors(p);
    if (n == 0)
        n = bits < 32 ? uint64_t{1} << bits : ~uint64_t{0};
    if (n > 256)
        return nullptr;
    HPALETTE table = CreatePaletteFromColorTable(dib);
    if (!table)
        return nullptr;
    // Brings a table that was cut short back to n entries, so that the indexes used below exist in
    // it.
    table->entries.resize(static_cast<size_t>(n));
    if (n <= 236)
        return table;

    // Use counts: every byte of every row is taken as an index (8-bit pictures are the only ones
    // with more than 236 colours).
    std::vector<uint64_t> uses(256, 0);
    const uint8_t* bitsStart = FindDibBits(dib);
    if (bitsStart) {
        // Rows are padded to 4 bytes, so 5 pixels of 8 bits take 8. The padding is counted like
        // pixels, and total stops at the end of the data when the picture is incomplete.
        const uint64_t stride = (uint64_t{bits} * DibWidth(p) + 31) / 32 * 4;
        const uint64_t total = std::min<uint64_t>(stride * DibHeight(p), dib.size() - (bitsStart - p));
        for (uint64_t i = 0; i < total; ++i)
            ++uses[bitsStart[i]];
    }
    // The least used n - 236 indexes are dropped: each index not yet a candidate takes the place
    // of the most used candidate that it is used less than.
    const size_t dropCount = static_cast<size_t>(n - 236);
    std::vector<size_t> drop(dropCount);
    for (size_t i = 0; i < dropCount; ++i)
        drop[i] = i;
    // With 256 colours 20 are dropped, at first 0 to 19. If 0 to 9 are used 1000 times and every
    // other index i is used i + 1 times, 20 to 29 push those ten out; 30, used 31 times, then
    // meets a largest count of 30 and is kept. On equal counts the candidate stays, so without
    // pixel data the lowest indexes are dropped.
    for (size_t j = dropCount; j < n; ++j) {
        auto most = std::max_element(drop.begin(), drop.end(), [&](size_t a, size_t b) { return uses[a] < uses[b]; });
        if (uses[*most] > uses[j])
            *most = j;
    }
    // The kept colours stay in table order but move down past the dropped ones, so the picture's
    // own indexes no longer match this palette.
    auto palette = std::make_unique<LogicalPalette>();
    for (size_t i = 0; i < n; ++i)
        if (std::find(drop.begin(), drop.end(), i) == drop.end())
            palette->entries.push_back(table->entries[i]);
    return palette;
}

int MaskShift(DWORD mask) { return platform::MaskLowestBit(mask); }

int MaskScale(DWORD mask) { return 8 - platform::MaskBitCount(mask); }

DWORD MaskChannel(DWORD pixel, DWORD mask)
{
    // A zero mask has no lowest bit and MaskShift gives -1 for it, which must not be used as a
    // shift count.
    if (!mask)
        return 0;
    DWORD value = (pixel & mask) >> MaskShift(mask);
    int scale = MaskScale(mask);
    // With mask 0x7C00 the pixel 0x7FFF gives 31 and then 31 << 3 = 248, so the brightest 5-bit
    // value does not reach 255.
    return (scale >= 0 ? value << scale : value >> -scale) & 0xFF;
}

namespace {

struct OctreeNode {
    bool leaf = false;
    uint32_t pixels = 0;
    uint64_t red = 0, green = 0, blue = 0;
    int children[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int next = -1; // next reducible node of the same depth
};

// Sorts colours by one bit each of red, green and blue per level and merges the deepest branches
// when there are more than m_maxColors leaves. Nodes refer to each other by index, because the
// vector may move them when it grows.
class Octree {
public:
    Octree(int maxColors, int maxDepth) : m_maxColors(maxColors), m_maxDepth(maxDepth), m_reducible(maxDepth + 1, -1)
    {
        m_nodes.reserve(1024);
        m_root = NewNode(0);
    }

    void Add(int r, int g, int b)
    {
        // A new colour adds at most one leaf, but merging a node with a single child removes none,
        // so merging is repeated until the limit holds.
        Insert(m_root, r, g, b, 0);
        while (m_leaves > m_maxColors)
            Reduce();
    }

    void Collect(int node, std::vector<PALETTEENTRY>& out) const
    {
        const OctreeNode& n = m_nodes[node];
        if (n.leaf) {
            if (n.pixels)
                out.push_back(PALETTEENTRY{static_cast<BYTE>(n.red / n.pixels), static_cast<BYTE>(n.green / n.pixels),
                                           static_cast<BYTE>(n.blue / n.pixels), 0});
            return;
        }
        for (int child : n.children)
            if (child >= 0)
                Collect(child, out);
    }
    int Root() const { return m_root; }

private:
    int NewNode(int depth)
    {
        int index;
        if (!m_free.empty()) {
            index = m_free.back();
            m_free.pop_back();
            // A reused node still has its old sums and child indexes, which must not reach the new
            // branch.
            m_nodes[index] = OctreeNode{};
        } else {
            index = static_cast<int>(m_nodes.size());
            m_nodes.emplace_back();
        }
        if (depth == m_maxDepth) {
            m_nodes[index].leaf = true;
            ++m_leaves;
        } else {
            m_nodes[index].next = m_reducible[depth];
            m_reducible[depth] = index;
        }
        return index;
    }

    void Insert(int node, int r, int g, int b, int depth)
    {
        static const int masks[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
        for (;;) {
            OctreeNode& n = m_nodes[node];
            // After a merge, leaves also occur above m_maxDepth; later colours of that branch then
            // join the average there.
            if (n.leaf) {
                ++n.pixels;
                n.red += r;
                n.green += g;
                n.blue += b;
                return;
            }
            const int mask = masks[depth];
            const int child = ((r & mask) ? 4 : 0) | ((g & mask) ? 2 : 0) | ((b & mask) ? 1 : 0);
            if (m_nodes[node].children[child] < 0) {
                // NewNode may move the nodes, so n must not be used after this call and the child
                // is stored through a fresh lookup.
                int made = NewNode(depth + 1);
                m_nodes[node].children[child] = made;
            }
            node = m_nodes[node].children[child];
            ++depth;
        }
    }

    void Reduce()
    {
        // Starting at the deepest level ensures that the children are leaves: an inner child would
        // stand in a deeper list and be taken first.
        int depth = m_maxDepth - 1;
        while (depth > 0 && m_reducible[depth] < 0)
            --depth;
        int node = m_reducible[depth];
        if (node < 0)
            return;
        m_reducible[depth] = m_nodes[node].next;
        int children = 0;
        OctreeNode& n = m_nodes[node];
        for (int& child : n.children) {
            if (child < 0)
                continue;
            n.pixels += m_nodes[child].pixels;
            n.red += m_nodes[child].red;
            n.green += m_nodes[child].green;
            n.blue += m_nodes[child].blue;
            Free(child);
            child = -1;
            ++children;
        }
        n.leaf = true;
        // One leaf takes the place of the children, so merging three lowers the count by 2.
        m_leaves += 1 - children;
    }

    // Leaves m_leaves and the lists alone: the nodes that Reduce frees are leaves, which stand in
    // no list, and Reduce corrects the count itself.
    void Free(int node)
    {
        for (int child : m_nodes[node].children)
            if (child >= 0)
                Free(child);
        m_free.push_back(node);
    }

    int m_maxColors, m_maxDepth;
    std::vector<OctreeNode> m_nodes;
    std::vector<int> m_free;
    std::vector<int> m_reducible;
    int m_root = -1;
    int m_leaves = 0;
};

} // namespace

HPALETTE CreateOctreePalette(std::span<const uint8_t> dib, int maxColors, int maxDepth)
{
    // A depth above 8 would run past the eight bit masks in Insert. With a limit below 1 the loop
    // in Add could not end, since a root merged into one leaf is the smallest the tree gets.
    if (dib.size() < 40 || maxDepth > 8 || maxDepth < 1 || maxColors < 1)
        return nullptr;
    const uint8_t* p = dib.data();
    const unsigned bits = DibBitCount(p);
    if (bits != 16 && bits != 24 && bits != 32)
        return nullptr;
    const uint8_t* pixels = FindDibBits(dib);
    if (!pixels)
        return nullptr;
    const size_t available = dib.size() - static_cast<size_t>(pixels - p);
    DWORD masks[3];
    // The three masks follow the 40-byte header, hence 52 bytes. The compression field at 16
    // exists only in a header of at least 20 bytes, which the core header is not.
    const bool bitFields = DibHeaderSize(p) >= 20 && ReadLittleEndian32(p + 16) == platform::BI_BITFIELDS &&
                           dib.size() >= 52;
    if (bitFields) {
        for (int i = 0; i < 3; ++i)
            masks[i] = ReadLittleEndian32(p + 40 + 4 * i);
    } else if (bits == 16) {
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else {
        masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
    }
    Octree tree(maxColors, maxDepth);
    const int width = DibWidth(p), height = DibHeight(p);
    const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    for (int y = 0; y < height; ++y) {
        size_t offset = static_cast<size_t>(y) * stride;
        // Stops at the first row that is not completely present and uses the rows before it; if
        // there are none, the palette has no entries.
        if (offset + stride > available)
            break;
        const uint8_t* row = pixels + offset;
        for (int x = 0; x < width; ++x) {
            int r, g, b;
            if (bits == 24) {
                b = row[3 * x], g = row[3 * x + 1], r = row[3 * x + 2];
            } else if (bits == 16) {
                DWORD v = ReadLittleEndian16(row + 2 * x);
                r = static_cast<int>(MaskChannel(v, masks[0]));
                g = static_cast<int>(MaskChannel(v, masks[1]));
                b = static_cast<int>(MaskChannel(v, masks[2]));
            } else {
                // 32-bit channels are shifted down without scaling; wider ones keep their top bits.
                DWORD v = ReadLittleEndian32(row + 4 * x);
                auto channel = [&](DWORD mask) {
                    if (!mask)
                        return 0;
                    DWORD c = (v & mask) >> MaskShift(mask);
                    int scale = MaskScale(mask);
                    return static_cast<int>((scale < 0 ? c >> -scale : c) & 0xFF);
                };
                r = channel(masks[0]), g = channel(masks[1]), b = channel(masks[2]);
            }
            tree.Add(r, g, b);
        }
    }
    auto palette = std::make_unique<LogicalPalette>();
    tree.Collect(tree.Root(), palette->entries);
    return palette;
}

void ResetSystemPalette() {}

const std::array<PALETTEENTRY, 256>& FixedPaletteEntries()
{
    static const std::array<PALETTEENTRY, 256> entries = [] {
        std::array<PALETTEENTRY, 256> e{};
        const BYTE first[10][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},   {0, 0, 128},
                                   {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
        const BYTE last[10][3] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
                                  {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};
        for (int i = 0; i < 10; ++i) {
            e[i] = PALETTEENTRY{first[i][0], first[i][1], first[i][2], 0};
            e[246 + i] = PALETTEENTRY{last[i][0], last[i][1], last[i][2], 0};
        }
        // Grey ramp.
        for (int i = 0; i < 24; ++i) {
            // The 11 rounds to the nearest step: i = 0 gives 4, i = 1 gives 4 + 255 / 23 = 15 and
            // i = 23 gives 248.
            BYTE v = static_cast<BYTE>(4 + (i * 244 + 11) / 23);
            e[216 + i] = PALETTEENTRY{v, v, v, 0};
        }
        // Tints.
        const BYTE tints[6][3] = {{255, 236, 204}, {204, 236, 255}, {236, 236, 255},
                                  {255, 236, 236}, {236, 255, 236}, {255, 255, 236}};
        for (int i = 0; i < 6; ++i)
            e[240 + i] = PALETTEENTRY{tints[i][0], tints[i][1], tints[i][2], 0};
        e[31] = PALETTEENTRY{239, 214, 198, 0};
        // The colour cube, without the colours the static entries already hold.
        auto isStatic = [&](int r, int g, int b) {
            return (r == 0 || r == 255) && (g == 0 || g == 255) && (b == 0 || b == 255);
        };
        // The cube has 216 colours, or 208 without its 8 corners, but slots 10 to 215 without 31
        // are only 205. The loops therefore stop after 255, 255, 51, and the last three colours
        // are left out.
        int index = 10;
        for (int r = 0; r < 6 && index < 216; ++r)
            for (int g = 0; g < 6 && index < 216; ++g)
                for (int b = 0; b < 6 && index < 216; ++b) {
                    if (isStatic(r * 51, g * 51, b * 51))
                        continue;
                    if (index == 31)
                        ++index;
                    if (index >= 216)
                        break;
                    e[index++] = PALETTEENTRY{static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51),
                                              static_cast<BYTE>(b * 51), 0};
                }
        return e;
    }();
    return entries;
}

HPALETTE CreateFixedPalette()
{
    auto palette = std::make_unique<LogicalPalette>();
    palette->entries.assign(FixedPaletteEntries().begin(), FixedPaletteEntries().end());
    return palette;
}
