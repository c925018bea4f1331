/*
 * Keeps a named set of typed records packed end to end in one growing buffer, described by a
 * header that can be stored with them. Lookups walk the records by id, or use an index of offsets
 * once the chunk is large; setters overwrite a value in place or append a new record. Whole images
 * are built from header and used bytes, and are checked before one is taken in. Found records are
 * views into the buffer, so growing the chunk or removing a record makes them stale. Setters leave
 * the stored CRC alone unless they remove a record; writing to a file refreshes it.
 */
#include "storage/DataChunk.h"

#include "storage/ProgramSettings.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

#include "platform/ByteOrder.h"
#include "platform/File.h"
#include "storage/Crc.h"
#include "storage/DiagnosticHooks.h"
#include "storage/MessageBox.h"
#include "storage/TraceClient.h"

using platform::ReadLittleEndian32;
using platform::WriteLittleEndian32;

namespace {

// Chunk traces go out at this level.
constexpr int kTraceLevel = 2;
// ExpandBuffer adds at least this much, so the first 48-byte record in an empty chunk gives a
// capacity of 512.
constexpr uint32_t kMinimumGrowth = 512;
// The guard between a record's head and its value: "--->".
constexpr uint32_t kRecordGuard = 0x3E2D2D2D;
// A chunk never grows past this; a larger request is treated as out of memory.
constexpr uint64_t kLargestCapacity = 0x7FFFFFFF;

// Record head offsets.
constexpr size_t kTagOffset = 0;
// Zero in every good record. MakeVariableRecord never writes it and relies on its zero-filled
// buffer.
constexpr size_t kVersionOffset = 4;
constexpr size_t kIdOffset = 8;
// Size of the whole record, head and padding included; a walk adds it to reach the next record.
constexpr size_t kSizeOffset = 12;
constexpr size_t kTypeOffset = 16;
// Length of the value alone, without the padding behind it.
constexpr size_t kDataSizeOffset = 20;
constexpr size_t kGuardOffset = 24;

// Header offsets.
constexpr size_t kNameOffset = 4;
constexpr size_t kHeaderSizeOffset = 20;
constexpr size_t kChunkIdOffset = 24;
constexpr size_t kUsedOffset = 28;
// May be larger than the number of record bytes stored after the header, because images carry only
// the used part.
constexpr size_t kCapacityOffset = 32;
// Carried through copies and images unchanged; nothing here uses it to find the records.
constexpr size_t kBufferOffset = 36;
constexpr size_t kCrcOffset = 40;
constexpr size_t kModifiedOffset = 44;
constexpr size_t kReservedOffset = 48;
constexpr size_t kEndSignatureOffset = 60;

// Each tag is three letters and a NUL, the four bytes MakeVariableRecord copies. Byte arrays and
// nested chunks share "STR", so code must tell records apart by their type field and not by the
// tag.
const char* TagForType(int type)
{
    switch (type) {
    case DC_DATA_INT:
        return "INT";
    case DC_DATA_DOUBLE:
        return "DBL";
    default:
        return "STR";
    }
}

// Fixed-size values (integer, double) of a record of their own type.
uint32_t RecordSizeFor(int type, uint32_t length)
{
    if (type == DC_DATA_INT)
        return kVariableHeadSize + 4;
    if (type == DC_DATA_DOUBLE)
        return kVariableHeadSize + 8;
    // Rounded down to 16 bytes, which leaves 5 to 20 zero bytes behind the value.
    return (length + 48) & ~15u;
}

void ShowError(const char* text)
{
    MLMessageBox(0, text, MB_ICONHAND);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// DataVariable

std::string DataVariable::Tag() const
{
    const char* tag = reinterpret_cast<const char*>(m_record + kTagOffset);
    // A tag from a damaged image may have no NUL, so the length is bounded by the field.
    return std::string(tag, strnlen(tag, 4));
}

uint32_t DataVariable::Version() const { return ReadLittleEndian32(m_record + kVersionOffset); }
int32_t DataVariable::Id() const { return static_cast<int32_t>(ReadLittleEndian32(m_record + kIdOffset)); }
uint32_t DataVariable::RecordSize() const { return ReadLittleEndian32(m_record + kSizeOffset); }
int32_t DataVariable::Type() const { return static_cast<int32_t>(ReadLittleEndian32(m_record + kTypeOffset)); }
uint32_t DataVariable::DataSize() const { return ReadLittleEndian32(m_record + kDataSizeOffset); }

std::vector<uint8_t> MakeVariableRecord(int type, int32_t id, const void* value, uint32_t length)
{
    // Zero filling supplies the version and the padding. A 4-byte value gives (4 + 48) & ~15 = 48
    // bytes, a 16-byte value 64. Integers and doubles have a fixed record size, so length must be
    // 4 or 8 for them, or the copy below would not match the space.
    std::vector<uint8_t> record(RecordSizeFor(type, length), 0);
    std::memcpy(record.data() + kTagOffset, TagForType(type), 4);
    WriteLittleEndian32(record.data() + kIdOffset, static_cast<uint32_t>(id));
    WriteLittleEndian32(record.data() + kSizeOffset, static_cast<uint32_t>(record.size()));
    WriteLittleEndian32(record.data() + kTypeOffset, static_cast<uint32_t>(type));
    WriteLittleEndian32(record.data() + kDataSizeOffset, length);
    WriteLittleEndian32(record.data() + kGuardOffset, kRecordGuard);
    // With length 0 the value pointer is not touched and may be null.
    if (length)
        std::memcpy(record.data() + kVariableHeadSize, value, length);
    return record;
}

// ---------------------------------------------------------------------------------------------
// Construction and identity

CDataChunk::CDataChunk()
{
    ResetHeader();
}

// Puts the header in the state of an empty chunk. The name "UNDEF" marks one that has not been
// named yet, and GetHandle and WriteImage refuse to put out a chunk that still bears it.
void CDataChunk::ResetHeader()
{
    std::memcpy(m_signature, "CHK", 4);
    std::memset(m_name, ' ', sizeof m_name);
    // Six bytes include the NUL, so GetName reads "UNDEF" and stops before the spaces that fill
    // the rest of the field.
    std::memcpy(m_name, "UNDEF", 6);
    m_dwReserved = 0;
    m_dwHeaderSize = kChunkHeaderSize;
    m_nChunkId = -1;
    m_dwUsed = 0;
    m_dwCapacity = 0;
    m_dwBufferWord = 0;
    // This is what Crc32 returns for no bytes from the usual start value, so it fits a chunk
    // without records.
    m_dwCrc = 0xFFFFFFFFu;
    m_dwModified = 0;
    std::memset(m_reserved, 0, sizeof m_reserved);
    std::memcpy(m_endSignature, "ECH", 4);
}

CDataChunk::~CDataChunk()
{
    m_pBuffer.reset();
    m_dwAllocated = 0;
    m_dwUsed = 0;
    m_dwCapacity = 0;
    m_nChunkId = -1;
}

CDataChunk::CDataChunk(const CDataChunk& source)
{
    ResetHeader();
    *this = source;
}

CDataChunk& CDataChunk::operator=(const CDataChunk& source)
{
    if (this == &source)
        return *this;
    // The index holds offsets into the records about to be replaced.
    ForgetIndex();
    m_pBuffer.reset();
    m_dwAllocated = 0;
    std::memcpy(m_signature, source.m_signature, sizeof m_signature);
    std::memcpy(m_name, source.m_name, sizeof m_name);
    m_dwReserved = source.m_dwReserved;
    m_dwHeaderSize = source.m_dwHeaderSize;
    m_nChunkId = source.m_nChunkId;
    m_dwUsed = source.m_dwUsed;
    m_dwCapacity = source.m_dwCapacity;
    m_dwBufferWord = source.m_dwBufferWord;
    m_dwCrc = source.m_dwCrc;
    m_dwModified = source.m_dwModified;
    std::memcpy(m_reserved, source.m_reserved, sizeof m_reserved);
    std::memcpy(m_endSignature, source.m_endSignature, sizeof m_endSignature);
    // The copy's block is as large as the source's capacity, not its allocation, so the spare room
    // ExpandBuffer reserved is not carried over.
    if (source.m_pBuffer && source.m_dwCapacity) {
        m_pBuffer.reset(new (std::nothrow) uint8_t[source.m_dwCapacity]);
        if (!m_pBuffer) {
            ShowError("CDataChunk::operator= Failed");
            // Without a buffer the copy holds no records, whatever the source's header said.
            m_dwUsed = 0;
            m_dwCapacity = 0;
            return *this;
        }
        std::memcpy(m_pBuffer.get(), source.m_pBuffer.get(), source.m_dwCapacity);
        m_dwAllocated = source.m_dwCapacity;
    } else {
        // A header that claims records without a buffer must not survive the copy, since later
        // code trusts m_dwUsed to describe real bytes.
        m_dwUsed = 0;
        m_dwCapacity = 0;
    }
    return *this;
}

// The field is padded with zeros, and a longer name is cut. A name that fills the field exactly
// has no NUL, which is why GetName bounds its read.
void CDataChunk::SetName(const char* name)
{
    std::memset(m_name, 0, sizeof m_name);
    if (name)
        std::memcpy(m_name, name, strnlen(name, sizeof m_name));
}

void CDataChunk::SetName(const std::string& name)
{
    std::memset(m_name, 0, sizeof m_name);
    std::memcpy(m_name, name.data(), std::min(name.size(), sizeof m_name));
}

std::string CDataChunk::GetName() const
{
    return std::string(m_name, strnlen(m_name, sizeof m_name));
}

BOOL CDataChunk::IsName(const char* name) const
{
    return name && GetName() == name;
}

BOOL CDataChunk::IsValid() const
{
    // Only the three letters are compared; the fourth signature byte may hold anything.
    return std::memcmp(m_signature, "CHK", 3) == 0 && m_dwHeaderSize != 0;
}

// ---------------------------------------------------------------------------------------------
// Walking the records

BOOL CDataChunk::RecordFits(uint32_t offset) const
{
    // Every walk stays inside the used bytes, which never exceed the buffer: a head, a record
    // size or a value that would run past them ends the walk as a record of size 0 does.
    if (!m_pBuffer || offset >= m_dwUsed || m_dwUsed - offset < kVariableHeadSize)
        return FALSE;
    DataVariable variable(m_pBuffer.get() + offset);
    const uint32_t size = variable.RecordSize();
    // Comparing with what is left, instead of adding to offset, cannot overflow. With 96 bytes
    // used and offset 48, a record size of 48 fits and 64 does not.
    return size >= kVariableHeadSize && size <= m_dwUsed - offset &&
           variable.DataSize() <= size - kVariableHeadSize;
}

CDataChunk::RecordState CDataChunk::RecordAt(uint32_t offset) const
{
    // These bounds must hold before the version can be read at all; RecordFits repeats them
    // because other walks call it directly.
    if (!m_pBuffer || offset >= m_dwUsed || m_dwUsed - offset < kVariableHeadSize)
        return RecordState::End;
    // The version comes first: a damaged record is reported before its size is trusted.
    if (DataVariable(m_pBuffer.get() + offset).Version() != 0)
        return RecordState::BadVersion;
    // End stands both for the true end and for a record whose sizes do not fit. A caller that
    // needs the difference compares its offset with m_dwUsed, as GetVariableIds does.
    return RecordFits(offset) ? RecordState::Good : RecordState::End;
}

void CDataChunk::ReportBadVersion() const
{
    ShowError("Invalid Variable Version");
    // The bytes are a developer's aid, shown only while technical options are on.
    if (g_TechSupportViewTechOptions != 0 && !m_bHexDumpShown) {
        // Set before the dialog opens, so a lookup made while it is up cannot open a second one.
        // The error message above still appears on each report; only the dump is limited to once,
        // until another image is attached.
        m_bHexDumpShown = TRUE;
        ShowHexDump();
    }
}

namespace {
// Below this many record bytes a plain walk is as quick as keeping an index.
constexpr uint32_t kIndexedChunkBytes = 2048;
}

// Gives the walks one stopping rule: an empty view means there is nothing more to read, and a
// damaged version has already been reported by then.
DataVariable CDataChunk::ReadableRecordAt(uint32_t offset) const
{
    switch (RecordAt(offset)) {
    case RecordState::Good:
        return DataVariable(m_pBuffer.get() + offset);
    case RecordState::BadVersion:
        ReportBadVersion();
        break;
    case RecordState::End:
        break;
    }
    return {};
}

DataVariable CDataChunk::FindVariable(int32_t id) const
{
    if (m_dwUsed >= kIndexedChunkBytes)
        return FindVariableIndexed(id);
    for (uint32_t offset = 0;;) {
        DataVariable variable = ReadableRecordAt(offset);
        // An empty view ends the search as a miss, so one return serves both outcomes. A good
        // record is at least a head long, so the offset always advances.
        if (!variable || variable.Id() == id)
            return variable;
        offset += variable.RecordSize();
    }
}

// Answers exactly as the plain walk does: the first record with the id among those before the
// first record that ends the walk, and a damaged version reported at each miss that reaches it.
DataVariable CDataChunk::FindVariableIndexed(int32_t id) const
{
    // Built on first use, from a const method. The index stores offsets and not pointers, so it
    // stays right when ExpandBuffer moves the records to another block.
    if (!m_pIndex)
        m_pIndex = std::make_unique<LookupIndex>();
    LookupIndex& index = *m_pIndex;
    if (auto found = index.firstOffset.find(id); found != index.firstOffset.end())
        return DataVariable(m_pBuffer.get() + found->second);
    for (;;) {
        // The walk resumes where the last one stopped, so each good record is read into the index
        // once. Records appended later lie at or beyond walkedTo and are picked up by the next
        // miss, which is why AddVariable need not drop the index. At a record that cannot be read
        // walkedTo stays put, so the next miss meets it again.
        DataVariable variable = ReadableRecordAt(index.walkedTo);
        if (!variable)
            return {};
        const uint32_t offset = index.walkedTo;
        index.walkedTo = offset + variable.RecordSize();
        // emplace leaves an existing entry alone, so of several records with one id the first
        // keeps its place.
        const bool first = index.firstOffset.emplace(variable.Id(), offset).second;
        if (first && variable.Id() == id)
            return variable;
    }
}

// Three results have to be told apart: a full list when the walk ends exactly at the used size,
// the ids read so far when a damaged version stops it, and no list when a record does not fit. A
// chunk without a buffer gives an empty list. Repeated ids are listed each time, and a negative id
// comes back as its unsigned form, -1 as 4294967295.
std::optional<std::vector<uint32_t>> CDataChunk::GetVariableIds() const
{
    std::vector<uint32_t> ids;
    uint32_t offset = 0;
    while (offset < m_dwUsed && m_pBuffer) {
        switch (RecordAt(offset)) {
        case RecordState::End:
            return std::nullopt;
        case RecordState::BadVersion:
            ReportBadVersion();
            return ids;
        case RecordState::Good:
            break;
        }
        DataVariable variable(m_pBuffer.get() + offset);
        ids.push_back(static_cast<uint32_t>(variable.Id()));
        offset += variable.RecordSize();
    }
    return ids;
}

// Counts from 0 and starts at the first record on each call, so a loop over n walks the front
// again and again; GetVariables gets them all in one pass. A position past the last record gives
// an empty view.
DataVariable CDataChunk::GetVariableAt(int n) const
{
    if (n < 0)
        return {};
    uint32_t offset = 0;
    // No version check here, but the same bounds.
    for (int i = 0; RecordFits(offset); ++i) {
        DataVariable variable(m_pBuffer.get() + offset);
        if (i == n)
            return variable;
        offset += variable.RecordSize();
    }
    return {};
}

// The views point into this chunk's buffer and must not be kept across a call that adds or removes
// records. The walk stops quietly at the first record that does not fit.
std::vector<DataVariable> CDataChunk::GetVariables() const
{
    std::vector<DataVariable> variables;
    for (uint32_t offset = 0; RecordFits(offset);) {
        variables.emplace_back(m_pBuffer.get() + offset);
        offset += variables.back().RecordSize();
    }
    return variables;
}

// Turns a read-only view into a writable pointer by way of its offset. The view must come from
// this chunk's present buffer, or the subtraction means nothing.
uint8_t* CDataChunk::MutableRecord(const DataVariable& variable)
{
    return m_pBuffer.get() + (variable.Record() - m_pBuffer.get());
}

// ---------------------------------------------------------------------------------------------
// Typed access

BOOL CDataChunk::GetInt(int32_t id, int& value) const
{
    // On failure value keeps what it held; the overload with a default depends on this, as it
    // stores the default first and ignores nothing but the miss.
    DataVariable variable = FindVariable(id);
    if (!variable || variable.Type() != DC_DATA_INT || variable.DataSize() < 4)
        return FALSE;
    value = static_cast<int>(ReadLittleEndian32(variable.Data()));
    return TRUE;
}

BOOL CDataChunk::GetInt(int32_t id, int defaultValue, int& value) const
{
    value = defaultValue;
    return GetInt(id, value);
}

BOOL CDataChunk::SetInt(int32_t id, int value)
{
    DataVariable variable = FindVariable(id);
    if (variable) {
        // An id keeps the type it was first stored with: a record of another type is refused, not
        // replaced.
        if (variable.Type() != DC_DATA_INT || variable.DataSize() < 4)
            return FALSE;
        uint8_t* data = MutableRecord(variable) + kVariableHeadSize;
        // Writing only a different value keeps m_dwModified a sign of real change. The stored CRC
        // is not touched here, so it is out of date until UpdateCrc runs.
        if (static_cast<int>(ReadLittleEndian32(data)) != value) {
            WriteLittleEndian32(data, static_cast<uint32_t>(value));
            m_dwModified = 1;
        }
        return TRUE;
    }
    uint8_t bytes[4];
    WriteLittleEndian32(bytes, static_cast<uint32_t>(value));
    return AddVariable(MakeVariableRecord(DC_DATA_INT, id, bytes, 4));
}

BOOL CDataChunk::GetDouble(int32_t id, double& value) const
{
    DataVariable variable = FindVariable(id);
    if (!variable || variable.Type() != DC_DATA_DOUBLE || variable.DataSize() < 8)
        return FALSE;
    value = platform::ReadLittleEndianDouble(variable.Data());
    return TRUE;
}

BOOL CDataChunk::SetDouble(int32_t id, double value)
{
    uint8_t bytes[8];
    // Encoded before the lookup because both paths need the stored form, one to compare and one to
    // build a record.
    platform::WriteLittleEndianDouble(bytes, value);
    DataVariable variable = FindVariable(id);
    if (variable) {
        if (variable.Type() != DC_DATA_DOUBLE || variable.DataSize() < 8)
            return FALSE;
        uint8_t* data = MutableRecord(variable) + kVariableHeadSize;
        // Compared as stored bytes, so a NaN that is already there counts as unchanged.
        if (std::memcmp(data, bytes, 8) != 0) {
            std::memcpy(data, bytes, 8);
            m_dwModified = 1;
        }
        return TRUE;
    }
    return AddVariable(MakeVariableRecord(DC_DATA_DOUBLE, id, bytes, 8));
}

BOOL CDataChunk::SetCharArray(int32_t id, uint32_t length, const void* bytes)
{
    return SetByteValue(id, bytes, length, DC_DATA_PCH, "SetCharArray");
}

// Stores a full image of the other chunk, header included, as one value, so later changes to that
// chunk do not show here. An unnamed chunk gives an empty image from GetHandle and is refused.
BOOL CDataChunk::SetDataChunk(int32_t id, const CDataChunk* chunk)
{
    if (!chunk)
        return FALSE;
    std::vector<uint8_t> image = chunk->GetHandle();
    if (image.empty())
        return FALSE;
    return SetByteValue(id, image.data(), static_cast<uint32_t>(image.size()), DC_DATA_SUBCHUNK,
                        "SetDataChunk");
}

// Serves byte arrays and nested chunks. A value of equal length is overwritten where it lies; any
// other length removes the old record and appends a new one at the end, so the record's position
// changes.
BOOL CDataChunk::SetByteValue(int32_t id, const void* bytes, uint32_t length, int type, const char* method)
{
    if (!bytes)
        return FALSE;
    // RecordSizeFor adds 48 before rounding, so the limit leaves that much room below the largest
    // capacity.
    if (length > kLargestCapacity - 48) {
        ShowError("Cannot Add Data Variable.\nOut of Memory");
        return FALSE;
    }
    g_trace.PrintfLevel(kTraceLevel, "-[ CDataChunk::%s", method);
    DataVariable variable = FindVariable(id);
    if (variable) {
        g_trace.PrintfLevel(kTraceLevel, "Found Variable");
        if (variable.Type() != type) {
            // Both setters have always traced the same text here.
            g_trace.PrintfLevel(kTraceLevel, "Wasn't type DC_DATA_PCH.");
            return FALSE;
        }
        // Only the exact length counts, even where the padding would have room: values of 10 and
        // 12 bytes both take 48-byte records, yet going from one to the other builds a new record.
        if (variable.DataSize() == length) {
            g_trace.PrintfLevel(kTraceLevel, "Found Var: DataVar: %s, ID: %i, Type: %i, Size: %i",
                                variable.Tag().c_str(), variable.Id(), variable.Type(),
                                static_cast<int>(variable.RecordSize()));
            uint8_t* data = MutableRecord(variable) + kVariableHeadSize;
            if (length && std::memcmp(data, bytes, length) != 0) {
                g_trace.PrintfLevel(kTraceLevel, "Copying over old data");
                // The bytes may be this very value, moved by a byte or two.
                std::memmove(data, bytes, length);
                m_dwModified = 1;
            }
            return TRUE;
        }
    }
    // The bytes may lie in this chunk (another variable's value, or this one's): the record takes
    // them before the removal below moves the records behind it.
    const std::vector<uint8_t> record = MakeVariableRecord(type, id, bytes, length);
    // After this call the view in variable no longer points at its record and must not be used.
    if (variable)
        RemoveVariable(id);
    m_dwModified = 1;
    BOOL added = AddVariable(record);
    g_trace.PrintfLevel(kTraceLevel, "]- CDataChunk::%s", method);
    return added;
}

// Hands out a pointer into the buffer instead of a copy, so it is good only until the chunk
// changes. On failure the outputs are 0 and null. Strings are stored under the same type and can
// be read here too, with their NUL counted in the length.
BOOL CDataChunk::GetCharArray(int32_t id, DWORD& length, const BYTE*& data) const
{
    length = 0;
    data = nullptr;
    DataVariable variable = FindVariable(id);
    if (!variable || variable.Type() != DC_DATA_PCH)
        return FALSE;
    length = variable.DataSize();
    data = variable.Data();
    return TRUE;
}

// The terminator is stored as well: "abc" takes 4 value bytes, and an empty text takes 1.
BOOL CDataChunk::SetString(int32_t id, const char* text)
{
    if (!text)
        return FALSE;
    return SetCharArray(id, static_cast<uint32_t>(std::strlen(text) + 1), text);
}

// A NUL inside the text is stored with the rest, but GetString ends at the first one.
BOOL CDataChunk::SetString(int32_t id, const std::string& text)
{
    return SetCharArray(id, static_cast<uint32_t>(text.size() + 1), text.c_str());
}

BOOL CDataChunk::GetString(int32_t id, std::string& text) const
{
    DWORD length;
    const BYTE* data;
    if (!GetCharArray(id, length, data))
        return FALSE;
    // The value should end in its NUL; a damaged one ends at the end of its bytes.
    const char* chars = reinterpret_cast<const char*>(data);
    text.assign(chars, strnlen(chars, length));
    return TRUE;
}

// A missing id and a stored empty text both come back empty; the overload that returns BOOL tells
// them apart.
std::string CDataChunk::GetString(int32_t id) const
{
    std::string text;
    GetString(id, text);
    return text;
}

// Returns a separate chunk with its own copy of the records. Changes to it reach this chunk only
// when it is passed to SetDataChunk.
std::unique_ptr<CDataChunk> CDataChunk::GetDataChunk(int32_t id) const
{
    DataVariable variable = FindVariable(id);
    if (!variable || variable.Type() != DC_DATA_SUBCHUNK)
        return nullptr;
    std::span<const uint8_t> image(variable.Data(), variable.DataSize());
    if (!IsValidImage(image))
        return nullptr;
    auto chunk = std::make_unique<CDataChunk>();
    if (!chunk->AttachImageBuffer(image))
        return nullptr;
    // GetHandle stores whatever CRC the chunk had, without computing it again, so the nested image
    // may carry an old one. Renewing it here makes a later CheckCrc test changes made from now on.
    chunk->UpdateCrc();
    return chunk;
}

// ---------------------------------------------------------------------------------------------
// Raw records

BOOL CDataChunk::AddVariable(std::span<const uint8_t> record)
{
    // The size field may be read only once a whole head is known to be there. The span may be
    // longer than the record; the bytes after its stated size are ignored.
    if (record.size() < kVariableHeadSize)
        return FALSE;
    const uint32_t size = ReadLittleEndian32(record.data() + kSizeOffset);
    if (size < kVariableHeadSize || size > record.size())
        return FALSE;
    // A record copied from this chunk's own buffer would be read from a freed block once the
    // buffer grows: take it first.
    const std::less<const uint8_t*> before;
    const uint8_t* buffer = m_pBuffer.get();
    // std::less orders pointers into unrelated blocks, which a plain < does not promise. The range
    // tested is the whole allocated block, not only the used part.
    if (buffer && !before(record.data(), buffer) && before(record.data(), buffer + m_dwAllocated)) {
        const std::vector<uint8_t> copy(record.begin(), record.begin() + size);
        // The copy lies outside the buffer, so this second call goes straight on to the append.
        return AddVariable(copy);
    }
    m_dwModified = 1;
    // Added in 64 bits, so two large sizes cannot wrap round and seem to fit.
    if (static_cast<uint64_t>(m_dwUsed) + size > m_dwCapacity && !ExpandBuffer(size)) {
        ShowError("Cannot Add Data Variable.\nOut of Memory");
        return FALSE;
    }
    // Existing ids are not looked for. A second record with the same id is stored, but
    // FindVariable goes on returning the first.
    std::memcpy(m_pBuffer.get() + m_dwUsed, record.data(), size);
    m_dwUsed += size;
    return TRUE;
}

// Removes the first record with the id; a later one with the same id then becomes the one lookups
// find.
BOOL CDataChunk::RemoveVariable(int32_t id)
{
    DataVariable variable = FindVariable(id);
    if (!variable)
        return FALSE;
    m_dwModified = 1;
    // Every record behind the removed one moves down, so the stored offsets would be wrong. This
    // comes after the lookup, which may itself fill the index.
    ForgetIndex();
    const uint32_t offset = static_cast<uint32_t>(variable.Record() - m_pBuffer.get());
    // Offset and size are taken before the move, because the view reads its size from bytes that
    // the move overwrites.
    const uint32_t size = variable.RecordSize();
    uint8_t* buffer = m_pBuffer.get();
    // With capacity 512 and 144 bytes used, removing 48 bytes at offset 48 moves 416 bytes down
    // from offset 96. Used drops to 96, and the 416 bytes from there to the capacity are cleared,
    // so no old value stays behind the records.
    std::memmove(buffer + offset, buffer + offset + size, m_dwCapacity - offset - size);
    m_dwUsed -= size;
    std::memset(buffer + m_dwUsed, 0, m_dwCapacity - m_dwUsed);
    UpdateCrc();
    return TRUE;
}

BOOL CDataChunk::ExpandBuffer(uint32_t need)
{
    g_trace.PrintfLevel(kTraceLevel, "-[ CDataChunk::ExpandBuffer");
    // The step is added to the capacity, not to the used size: at capacity 512, a need of 48 gives
    // 1024, and a need of 600 gives 1112. The sum is 64 bits wide so that the limit below sees its
    // true value.
    const uint64_t capacity = static_cast<uint64_t>(m_dwCapacity) + std::max(need, kMinimumGrowth);
    g_trace.PrintfLevel(kTraceLevel, "Expanding to %u bytes from %u.", static_cast<unsigned>(capacity),
                        m_dwCapacity);
    if (capacity > kLargestCapacity) {
        ShowError("CDataChunk::ExpandBuffer Failed.");
        g_trace.PrintfLevel(kTraceLevel, "]- CDataChunk::ExpandBuffer");
        return FALSE;
    }
    // Growing in steps of 512, the block goes 512, 1024, 2048: the step to capacity 1536 reserves
    // 2048 bytes, and the next step only raises m_dwCapacity.
    if (capacity > m_dwAllocated) {
        // The capacity the chunk stores grows by the step it always took, but the block behind
        // it at least doubles: a long run of appends (an image's thousands of markers) would
        // otherwise copy every record written so far at each step.
        uint64_t allocated = std::min(std::max(capacity, uint64_t{m_dwAllocated} * 2), kLargestCapacity);
        std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[allocated]());
        // Doubling is a convenience, so when that much memory is not to be had the exact capacity
        // is tried before giving up.
        if (!buffer && allocated > capacity) {
            allocated = capacity;
            buffer.reset(new (std::nothrow) uint8_t[allocated]());
        }
        if (!buffer) {
            ShowError("CDataChunk::ExpandBuffer Failed.");
            g_trace.PrintfLevel(kTraceLevel, "]- CDataChunk::ExpandBuffer");
            return FALSE;
        }
        // Only used bytes are copied; the new block is zeroed, so the room behind them reads as
        // zeros.
        if (m_pBuffer && m_dwUsed)
            std::memcpy(buffer.get(), m_pBuffer.get(), m_dwUsed);
        m_pBuffer = std::move(buffer);
        m_dwAllocated = static_cast<uint32_t>(allocated);
    }
    m_dwCapacity = static_cast<uint32_t>(capacity);
    g_trace.PrintfLevel(kTraceLevel, "]- CDataChunk::ExpandBuffer");
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Images and output

void CDataChunk::BuildHeader(uint8_t* header) const
{
    // Each field is written at its fixed offset in little-endian order, so the stored layout does
    // not depend on how the class lies in memory.
    std::memset(header, 0, kChunkHeaderSize);
    std::memcpy(header, m_signature, 4);
    std::memcpy(header + kNameOffset, m_name, kChunkNameLength);
    WriteLittleEndian32(header + 16, m_dwReserved);
    WriteLittleEndian32(header + kHeaderSizeOffset, m_dwHeaderSize);
    WriteLittleEndian32(header + kChunkIdOffset, static_cast<uint32_t>(m_nChunkId));
    WriteLittleEndian32(header + kUsedOffset, m_dwUsed);
    WriteLittleEndian32(header + kCapacityOffset, m_dwCapacity);
    WriteLittleEndian32(header + kBufferOffset, m_dwBufferWord);
    WriteLittleEndian32(header + kCrcOffset, m_dwCrc);
    WriteLittleEndian32(header + kModifiedOffset, m_dwModified);
    std::memcpy(header + kReservedOffset, m_reserved, sizeof m_reserved);
    std::memcpy(header + kEndSignatureOffset, m_endSignature, 4);
}

std::vector<uint8_t> CDataChunk::GetHandle() const
{
    if (IsName("UNDEF")) {
        ShowError("About to write out UNDEF chunk via GetHandle()!");
        return {};
    }
    // The image ends with the used bytes, although the header still states the full capacity;
    // readers must size the records by the used field. The CRC is the stored one, since this const
    // method cannot renew it.
    std::vector<uint8_t> image(kChunkHeaderSize + m_dwUsed);
    BuildHeader(image.data());
    if (m_dwUsed)
        std::memcpy(image.data() + kChunkHeaderSize, m_pBuffer.get(), m_dwUsed);
    return image;
}

BOOL CDataChunk::IsValidImage(std::span<const uint8_t> data)
{
    // The length test comes first, so the other two never read past short data.
    return data.size() >= kChunkHeaderSize && std::memcmp(data.data(), "CHK", 3) == 0 &&
           ReadLittleEndian32(data.data() + kHeaderSizeOffset) != 0;
}

namespace {

// The sizes of a flat image's header, FALSE when they do not describe records lying wholly
// inside the data.
BOOL ReadImageSizes(std::span<const uint8_t> data, uint32_t& headerSize, uint32_t& used, uint32_t& capacity,
                    uint32_t mostRoom = CDataChunk::kMostStoredRoom)
{
    if (!CDataChunk::IsValidImage(data))
        return FALSE;
    const uint8_t* image = data.data();
    headerSize = ReadLittleEndian32(image + kHeaderSizeOffset);
    used = ReadLittleEndian32(image + kUsedOffset);
    capacity = ReadLittleEndian32(image + kCapacityOffset);
    // The records start header-size bytes behind the start of the image and must lie wholly
    // inside the data; used above capacity means the header is damaged.
    if (headerSize > data.size() || used > data.size() - headerSize || used > capacity)
        return FALSE;
    // Used is known not to exceed capacity here, so the difference cannot wrap. Room beyond the
    // limit is dropped and not allocated: with 96 bytes used, capacity 512 and mostRoom 0,
    // capacity becomes 96. The class limit still applies when a caller asks for more.
    if (capacity - used > std::min(mostRoom, CDataChunk::kMostStoredRoom))
        capacity = used;
    return TRUE;
}

} // namespace

// Reads an image without taking it in. The name is copied, but the records remain a view of the
// caller's data, which has to outlive it.
BOOL CDataChunk::ViewImage(std::span<const uint8_t> data, ImageView& view)
{
    uint32_t headerSize = 0, used = 0, capacity = 0;
    if (!ReadImageSizes(data, headerSize, used, capacity))
        return FALSE;
    const char* name = reinterpret_cast<const char*>(data.data() + kNameOffset);
    view.name.assign(name, strnlen(name, kChunkNameLength));
    view.records = data.subspan(headerSize, used);
    view.hasBuffer = capacity != 0;
    return TRUE;
}

// Replaces this chunk's contents with a copy of the image. Sizes are checked and memory is
// obtained before the first member changes, so a failure leaves the chunk as it was. The CRC is
// taken over as stored, without being compared; CheckCrc does that.
BOOL CDataChunk::AttachImageBuffer(std::span<const uint8_t> data, size_t* imageSize, uint32_t mostRoom)
{
    uint32_t headerSize = 0, used = 0, capacity = 0;
    if (!ReadImageSizes(data, headerSize, used, capacity, mostRoom))
        return FALSE;
    const uint8_t* image = data.data();

    std::unique_ptr<uint8_t[]> buffer;
    if (capacity) {
        // Zeroed because only the used bytes are filled below, while the capacity may reach
        // further.
        buffer.reset(new (std::nothrow) uint8_t[capacity]());
        if (!buffer) {
            ShowError("CDataChunk::ExpandBuffer Failed.");
            return FALSE;
        }
        std::memcpy(buffer.get(), image + headerSize, used);
    }

    std::memcpy(m_signature, image, 4);
    std::memcpy(m_name, image + kNameOffset, kChunkNameLength);
    m_dwReserved = ReadLittleEndian32(image + 16);
    // The records now follow a header of our own, whatever size the image's header had.
    m_dwHeaderSize = kChunkHeaderSize;
    m_nChunkId = static_cast<int32_t>(ReadLittleEndian32(image + kChunkIdOffset));
    m_dwUsed = used;
    m_dwCapacity = capacity;
    m_dwBufferWord = ReadLittleEndian32(image + kBufferOffset);
    m_dwCrc = ReadLittleEndian32(image + kCrcOffset);
    m_dwModified = ReadLittleEndian32(image + kModifiedOffset);
    std::memcpy(m_reserved, image + kReservedOffset, sizeof m_reserved);
    std::memcpy(m_endSignature, image + kEndSignatureOffset, 4);
    // The old buffer is released only now, after the last read from image.
    m_pBuffer = std::move(buffer);
    m_dwAllocated = capacity;
    ForgetIndex();
    // The once-only warnings belong to the records they were shown for, so new contents may raise
    // them again.
    m_bCrcWarningShown = FALSE;
    m_bHexDumpShown = FALSE;
    // Counts the image's own header size, which may differ from kChunkHeaderSize, so that a caller
    // can step to whatever follows the image.
    if (imageSize)
        *imageSize = static_cast<size_t>(headerSize) + used;
    return TRUE;
}

BOOL CDataChunk::WriteImage(CFile& file)
{
    if (IsName("UNDEF")) {
        ShowError("About to write out UNDEF chunk!");
        return FALSE;
    }
    // Must come before BuildHeader, which copies m_dwCrc into the header bytes. A failed write
    // returns FALSE at once, and the file may by then hold part of the image.
    UpdateCrc();
    uint8_t header[kChunkHeaderSize];
    BuildHeader(header);
    if (file.Write(header, kChunkHeaderSize) != kChunkHeaderSize)
        return FALSE;
    if (m_dwUsed && file.Write(m_pBuffer.get(), m_dwUsed) != m_dwUsed)
        return FALSE;
    return TRUE;
}

// The three names stay for their callers: the file class's own write, any file object, and the
// memory file of the page save all go through one virtual write here.
BOOL CDataChunk::Write(CFile& file) { return WriteImage(file); }
BOOL CDataChunk::WriteToFile(CFile& file) { return WriteImage(file); }
BOOL CDataChunk::WriteChecked(CFile& file) { return WriteImage(file); }

DWORD CDataChunk::UpdateCrc(BOOL enable)
{
    // With the check disabled or no buffer present the stored CRC stays as it is, and the returned
    // value is not saved.
    if (!enable || !m_pBuffer)
        return 0xFFFFFFFFu;
    m_dwCrc = Crc32(m_pBuffer.get(), m_dwUsed, 0xFFFFFFFFu);
    return m_dwCrc;
}

// Compares the records with the stored CRC; a chunk without a buffer passes. Setters such as
// SetInt do not renew that CRC, so after a change UpdateCrc must run first or this reports a
// mismatch.
BOOL CDataChunk::CheckCrc(BOOL show, BOOL enable)
{
    if (!enable || !m_pBuffer)
        return TRUE;
    const uint32_t crc = Crc32(m_pBuffer.get(), m_dwUsed, 0xFFFFFFFFu);
    if (crc == m_dwCrc)
        return TRUE;
    g_trace.PrintfLevel(kTraceLevel, "Bad CRC");
    if (show) {
        if (!m_bCrcWarningShown) {
            ShowError("Invalid Chunk CRC");
            // Once the user has been told, the computed value is accepted: this call still returns
            // FALSE, but the next one succeeds if the records stay the same. A later mismatch
            // returns FALSE without a message and is not accepted.
            m_dwCrc = crc;
        }
        m_bCrcWarningShown = TRUE;
    }
    return FALSE;
}

void CDataChunk::ShowHexDump() const
{
    ShowHexDumpDialog("Chunk", m_pBuffer.get(), m_dwUsed);
}

void CDataChunk::ShowChunkList() const
{
    ShowChunkListDialog(*this);
}
