// One polygon hotspot of a page image: its vertices in the image window's client coordinates,
// its id, the click conditions and the action it runs. The image's hotspot list stores every
// hotspot as a flat byte image with its action inside as an "ACTION" chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "course/Action.h"
#include "platform/WinTypes.h"

class CFile;

// Click conditions of a hotspot.
constexpr uint32_t HOTSPOT_LEFT_BUTTON = 0x01;
constexpr uint32_t HOTSPOT_RIGHT_BUTTON = 0x02;
constexpr uint32_t HOTSPOT_SHIFT = 0x04;
constexpr uint32_t HOTSPOT_CTRL = 0x08;
constexpr uint32_t HOTSPOT_MIDDLE_BUTTON = 0x10;
constexpr uint32_t HOTSPOT_DOUBLE_CLICK = 0x20;

class CPointArray {
public:
    CPointArray() = default;
    CPointArray(const CPointArray& other) { Copy(other); }
    CPointArray& operator=(const CPointArray& other)
    {
        if (this != &other)
            Copy(other);
        return *this;
    }
    virtual ~CPointArray() = default;

    // Vertex array, with the growth rule of the framework's typed arrays.
    void SetSize(int newSize, int growBy = -1);
    int GetSize() const { return m_nSize; }
    int GetUpperBound() const { return m_nSize - 1; }
    int GetCapacity() const { return m_nMaxSize; }
    void FreeExtra();
    POINT GetAt(int index) const { return m_pData[index]; }
    void SetAt(int index, POINT point) { m_pData[index] = point; }
    POINT& ElementAt(int index) { return m_pData[index]; }
    const POINT* GetData() const { return m_pData.get(); }
    POINT* GetData() { return m_pData.get(); }
    void SetAtGrow(int index, POINT point);
    int Add(POINT point);
    int Append(const CPointArray& other);
    // Replaces the vertices with the other's, then takes its action, id and flags.
    void Copy(const CPointArray& other);
    void InsertAt(int index, POINT point, int count = 1);
    void InsertAt(int startIndex, const CPointArray& other);
    void RemoveAt(int index, int count = 1);
    POINT operator[](int index) const { return m_pData[index]; }
    POINT& operator[](int index) { return m_pData[index]; }
    // Removes every vertex and makes the action "Do nothing"; id and flags stay.
    void Reset();

    // 1 when the point lies inside the polygon by the even-odd rule, edges half-open.
    int HitTest(POINT point) const;

    // Flat image: total size, vertex count, id, flags, the vertices, the action chunk's size
    // and the "ACTION" chunk's own image.
    uint32_t GetFlatSize() const;
    std::vector<uint8_t> WriteFlat() const;
    // Rebuilds the hotspot from a flat image of at most size bytes. FALSE for no image, an image
    // whose counts run past its data, or an action chunk that is not valid; the vertices, id
    // and flags read before the failure stay.
    BOOL ReadFlat(const uint8_t* image, size_t size);

    // Export writers: the click handler of the hotspot's script, and the action's call (which
    // writes nothing here).
    void WriteHtmlClickHandler(CFile* file, const std::string& name, int value) const;
    void WriteHtmlAction(CFile* file, const std::string& name, const std::string& text) const;
    void WriteHtmlElement(CFile* file, const std::string& name, const RECT& rect) const {}

    // Maps a point from an area of the second size into one of the first size.
    static POINT MapPoint(POINT point, SIZE firstSize, SIZE secondSize);

    int m_nId = -1;
    uint32_t m_dwFlags = HOTSPOT_LEFT_BUTTON;
    CAction m_action;

private:
    std::unique_ptr<POINT[]> m_pData;
    int m_nSize = 0;
    int m_nMaxSize = 0;
    int m_nGrowBy = 0;
};
