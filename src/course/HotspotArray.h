// The hotspots of one page image. The array owns a copy of every hotspot it stores, gives each
// added hotspot the next id, and keeps the whole list as one flat byte image (under key 10100
// of the image's chunk): total size, count, next id, then every hotspot's own flat image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "course/PointArray.h"
#include "platform/WinTypes.h"

class CFile;

// Message of a hotspot list whose flat image runs past its data.
constexpr UINT kHotspotsDamagedMessage = 29010;

class CHotspotArray {
public:
    CHotspotArray() = default;
    CHotspotArray(const CHotspotArray&) = delete;
    CHotspotArray& operator=(const CHotspotArray&) = delete;

    int GetSize() const { return static_cast<int>(m_data.size()); }
    int GetUpperBound() const { return GetSize() - 1; }
    // The hotspot at an index (unchecked); an empty slot gives none.
    CPointArray* GetAt(int index) const { return m_data[static_cast<size_t>(index)].get(); }
    CPointArray* operator[](int index) const { return GetAt(index); }

    // Grows or shrinks the slots; new slots are empty, 0 frees everything.
    void SetSize(int newSize, int growBy = -1);
    // Stores a copy of the hotspot (none: an empty slot), deleting the element it replaces.
    void SetAt(int index, const CPointArray* hotspot);
    void SetAtGrow(int index, const CPointArray* hotspot);
    // Gives the caller's hotspot the next id and appends a copy; returns its index.
    int Add(CPointArray& hotspot);
    void RemoveAt(int index, int count = 1);
    void RemoveAll();
    // Takes the other's next id and reserved values, then copies of its hotspots.
    void Copy(const CHotspotArray& other);
    // Opens count slots at the index, each holding its own copy of the hotspot with a new id.
    void InsertAt(int index, const CPointArray& hotspot, int count = 1);
    void InsertAt(int startIndex, const CHotspotArray& other);
    // Appends copies of the other's hotspots; returns the old size.
    int Append(const CHotspotArray& other);
    void FreeExtra() { m_data.shrink_to_fit(); }

    uint32_t GetFlatSize() const;
    std::vector<uint8_t> WriteFlat() const;
    // Rebuilds the list from a flat image of at most size bytes. FALSE for no image (the list
    // unchanged), for an image that runs past its data, which is read as far as it holds, and
    // for one holding a hotspot that does not read; both are reported as damaged.
    BOOL ReadFlat(const uint8_t* image, size_t size);

    // The media file names of the hotspots' actions, those that are not empty.
    std::vector<std::string> GetActionMediaNames() const;

    // Export writers; each hotspot is named "%sH%u" from the prefix and its index.
    void WriteHtmlActions(CFile* file, const std::string& prefix, const std::string& text) const;
    void WriteHtmlClickHandlers(CFile* file, const std::string& prefix, int value) const;
    void WriteHtmlElements(CFile* file) const {}

    int m_nReserved1 = -1;
    int m_nReserved2 = -1;
    int m_nNextId = 0;

private:
    // The id the next hotspot receives; the counter moves on.
    int TakeNextId();

    std::vector<std::unique_ptr<CPointArray>> m_data;
};
