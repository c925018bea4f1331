// The record format of everything structured the system stores: a named set of typed
// variables keyed by numeric ids, serialised as a 64-byte header followed by variable records
// that carry their own sizes, so a reader skips what it does not know. A variable may hold a
// whole chunk (a sub-chunk), so records nest.
//
// Flat image: header (signature "CHK", name, header size 64, chunk id, used, capacity, buffer
// word, CRC, modified, end signature "ECH"), then the used record bytes. Every integer is
// little-endian. The record buffer lives apart from the header: the header's buffer word has
// no meaning and is written back as it was read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/WinTypes.h"

class CFile;

// Variable types.
constexpr int DC_DATA_INT = 0;
constexpr int DC_DATA_PCH = 1;
constexpr int DC_DATA_SUBCHUNK = 2;
constexpr int DC_DATA_DOUBLE = 3;

constexpr uint32_t kChunkHeaderSize = 64;
constexpr uint32_t kVariableHeadSize = 28;
constexpr size_t kChunkNameLength = 12;

// One variable record inside a chunk's buffer, or none. A view: valid until the chunk changes.
class DataVariable {
public:
    DataVariable() = default;
    explicit DataVariable(const uint8_t* record) : m_record(record) {}

    explicit operator bool() const { return m_record != nullptr; }
    const uint8_t* Record() const { return m_record; }

    std::string Tag() const;           // "INT", "DBL" or "STR"
    uint32_t Version() const;
    int32_t Id() const;
    uint32_t RecordSize() const;       // head included
    int32_t Type() const;              // DC_DATA_...
    uint32_t DataSize() const;
    const uint8_t* Data() const { return m_record + kVariableHeadSize; }

private:
    const uint8_t* m_record = nullptr;
};

// Builds a whole variable record (head, value, zero padding) for appending.
std::vector<uint8_t> MakeVariableRecord(int type, int32_t id, const void* value, uint32_t length);

class CDataChunk {
public:
    CDataChunk();
    ~CDataChunk();
    CDataChunk(const CDataChunk& source);
    CDataChunk& operator=(const CDataChunk& source);

    // Identity and header fields.
    void SetName(const char* name);
    void SetName(const std::string& name);
    std::string GetName() const;
    BOOL IsName(const char* name) const;
    BOOL IsValid() const;
    BOOL IsModified() const { return m_dwModified != 0; }
    void SetModified(BOOL modified) { m_dwModified = modified ? 1 : 0; }
    void SetChunkId(int32_t id) { m_nChunkId = id; }
    int32_t GetChunkId() const { return m_nChunkId; }
    uint32_t GetHeaderSize() const { return m_dwHeaderSize; }
    uint32_t GetUsedSize() const { return m_dwUsed; }
    uint32_t GetCapacity() const { return m_dwCapacity; }
    uint32_t GetStoredCrc() const { return m_dwCrc; }
    // The used record bytes (none before the first variable).
    const uint8_t* GetBuffer() const { return m_pBuffer.get(); }

    // Typed access.
    BOOL GetInt(int32_t id, int& value) const;
    BOOL GetInt(int32_t id, int defaultValue, int& value) const;
    BOOL SetInt(int32_t id, int value);
    BOOL GetDouble(int32_t id, double& value) const;
    BOOL SetDouble(int32_t id, double value);
    BOOL SetCharArray(int32_t id, uint32_t length, const void* bytes);
    // The pointer addresses the value inside the chunk's buffer, valid until the chunk changes.
    BOOL GetCharArray(int32_t id, DWORD& length, const BYTE*& data) const;
    BOOL SetString(int32_t id, const char* text);
    BOOL SetString(int32_t id, const std::string& text);
    std::string GetString(int32_t id) const;
    BOOL GetString(int32_t id, std::string& text) const;
    BOOL SetDataChunk(int32_t id, const CDataChunk* chunk);
    // A new chunk rebuilt from a sub-chunk variable, or none.
    std::unique_ptr<CDataChunk> GetDataChunk(int32_t id) const;
    // The variable ids in buffer order; none when the walk meets a record of size 0.
    std::optional<std::vector<uint32_t>> GetVariableIds() const;
    DataVariable GetVariableAt(int n) const;
    // Every variable in buffer order, as GetVariableAt finds them one by one, in one walk.
    std::vector<DataVariable> GetVariables() const;

    // Raw records.
    BOOL AddVariable(std::span<const uint8_t> record);
    DataVariable FindVariable(int32_t id) const;
    BOOL RemoveVariable(int32_t id);
    BOOL ExpandBuffer(uint32_t need);

    // Images and output.
    // The flat image (header with the stored CRC, then the used bytes); empty when refused.
    std::vector<uint8_t> GetHandle() const;
    uint32_t GetImageSize() const { return m_dwHeaderSize + m_dwUsed; }
    // Room a stored capacity may keep beyond the used bytes. Growth and removal leave some, but a
    // damaged header asking for gigabytes for a few bytes of records gets only what it uses.
    static constexpr uint32_t kMostStoredRoom = 1u << 20;
    // Takes a flat image (a pasted object, a chunk in a file, a sub-chunk value) as this
    // chunk's content: header fields from the image, a buffer of its capacity holding the used
    // bytes. FALSE, with the chunk unchanged, when the data hold no whole, sound image.
    // imageSize receives how many bytes of data the image took. A capacity more than mostRoom
    // above the used bytes is taken as just the used bytes (room is only for growing).
    BOOL AttachImageBuffer(std::span<const uint8_t> data, size_t* imageSize = nullptr,
                           uint32_t mostRoom = kMostStoredRoom);
    // TRUE when the data start with a chunk header ("CHK", header size not 0).
    static BOOL IsValidImage(std::span<const uint8_t> data);
    // A flat image read in place, by the rules AttachImageBuffer takes it by: its name and its
    // used record bytes, which stay inside the data. hasBuffer is what a chunk attached to the
    // image would hold a buffer for (no capacity left means none).
    struct ImageView {
        std::string name;
        std::span<const uint8_t> records;
        bool hasBuffer = false;
    };
    static BOOL ViewImage(std::span<const uint8_t> data, ImageView& view);

    // The three writers refuse an unnamed chunk, bring the CRC up to date and write the
    // header and the used bytes; FALSE when anything could not be written.
    BOOL Write(CFile& file);
    BOOL WriteToFile(CFile& file);
    BOOL WriteChecked(CFile& file);

    DWORD UpdateCrc(BOOL enable = TRUE);
    BOOL CheckCrc(BOOL show, BOOL enable);

    // The chunk as course-template text (DataChunkDump.cpp): an "OBJECT:" block with one line
    // per variable, named from the template vocabulary; sub-chunks follow with recurse.
    BOOL DumpText(CFile& file, int recurse, int bracket, int indent, uint32_t subChunkId);

    // Developer aids.
    void ShowHexDump() const;
    void ShowChunkList() const;

private:
    enum class RecordState { Good, BadVersion, End };

    // Whether a whole record stands at the offset, inside the used bytes.
    BOOL RecordFits(uint32_t offset) const;
    // The same, with the version check of the reading walks.
    RecordState RecordAt(uint32_t offset) const;
    void ReportBadVersion() const;
    // The record at the offset for a reading walk: none at the end, and none after reporting a
    // damaged version.
    DataVariable ReadableRecordAt(uint32_t offset) const;
    uint8_t* MutableRecord(const DataVariable& variable);
    BOOL SetByteValue(int32_t id, const void* bytes, uint32_t length, int type, const char* method);
    BOOL WriteImage(CFile& file);
    void BuildHeader(uint8_t* header) const;
    void ResetHeader();

    char m_signature[4];
    char m_name[kChunkNameLength];
    uint32_t m_dwReserved;
    uint32_t m_dwHeaderSize;
    int32_t m_nChunkId;
    uint32_t m_dwUsed;
    uint32_t m_dwCapacity;
    uint32_t m_dwBufferWord;      // as read from an image; no meaning here
    uint32_t m_dwCrc;
    uint32_t m_dwModified;
    uint8_t m_reserved[12];
    char m_endSignature[4];

    // m_dwAllocated bytes: the chunk's m_dwCapacity, and room behind them to grow into. Every
    // byte behind the used ones is zero.
    std::unique_ptr<uint8_t[]> m_pBuffer;
    uint32_t m_dwAllocated = 0;
    BOOL m_bCrcWarningShown = FALSE;        // not copied by assignment
    // A damaged record is met by every lookup that walks to it: its bytes are shown once.
    mutable BOOL m_bHexDumpShown = FALSE;   // not copied by assignment

    // Where each id first stands in a large chunk, so that reading a book of hundreds of pages
    // is not quadratic. Filled as lookups walk the records; appending leaves it valid (the walk
    // goes on from where it stopped), anything that moves records forgets it. Not copied.
    struct LookupIndex {
        std::unordered_map<int32_t, uint32_t> firstOffset;
        uint32_t walkedTo = 0; // the next record the walk has not read
    };
    mutable std::unique_ptr<LookupIndex> m_pIndex;
    void ForgetIndex() { m_pIndex.reset(); }
    DataVariable FindVariableIndexed(int32_t id) const;
};
