// CDataChunk::DumpText: a chunk, and recursively its sub-chunks, as course-template text. The
// names of types and variables come from the template vocabulary, so the template reader reads
// the text back into the same chunk variables.
#include "storage/DataChunkDump.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "platform/ByteOrder.h"
#include "platform/File.h"
#include "storage/DataChunk.h"
#include "storage/MessageBox.h"
#include "storage/TemplateVocabulary.h"

namespace {

constexpr int kMaxIndent = 49;
constexpr const char* kLineEnd = "\r\n";

// Byte arrays whose bytes are not text: fonts, rich text, hotspots, widget sources.
bool IsHexVariable(int32_t id)
{
    switch (id) {
    case 118:
    case 1401:
    case 10100:
    case 13016:
    case 207001:
    case 207002:
    case 207003:
    case 207004:
    case 207005:
    case 207007:
    case 207008:
        return true;
    default:
        return false;
    }
}

// Media file names: a template names the file only, since the disk it came from is another.
bool IsMediaNameVariable(int32_t id)
{
    return id == 25 || id == 26 || id == 27 || id == 300002;
}

// Integers a template must not carry: the page's legacy number and a question's edition.
bool IsSkippedInteger(int32_t id)
{
    return id == 7 || id == 13019;
}

std::string TextUpToNul(const uint8_t* data, uint32_t length)
{
    const uint8_t* end = std::find(data, data + length, 0);
    return std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(end - data));
}

std::string FileNameOnly(const std::string& path)
{
    size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string UnknownName(int type, int32_t id)
{
    switch (type) {
    case DC_DATA_PCH:
        return FormatText("?PCH_%i", id);
    case DC_DATA_SUBCHUNK:
        return FormatText("?SUBCHUNK_%i", id);
    case DC_DATA_DOUBLE:
        return FormatText("?DOUBLE_%i", id);
    default:
        return FormatText("?INT_%i", id);
    }
}

bool WriteText(CFile& file, const std::string& text)
{
    return file.Write(text.data(), static_cast<UINT>(text.size())) == text.size();
}

}  // namespace

std::string BytesToHexText(const uint8_t* bytes, size_t length, int quoted, int escaped,
                           int spaced)
{
    std::string text;
    if (quoted)
        text += '"';
    int count = 0;
    char digits[3];
    for (size_t i = 0; i < length; ++i) {
        if (escaped)
            text += "\\x";
        std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
        text += digits;
        if (spaced)
            text += ' ';
        if (quoted && ++count > 40) {
            text += "\"\r\n\"";
            count = 0;
        }
    }
    if (quoted)
        text += '"';
    return text;
}

namespace {

// A sub-chunk record met while its chunk's variables were written, dumped once they are all out.
struct SubChunkRecord {
    std::span<const uint8_t> image;
    uint32_t id = 0;
};

// A chunk whose variables are written and whose sub-chunks are being dumped.
struct OpenChunk {
    std::vector<SubChunkRecord> subChunks;
    size_t next = 0;
    int indent = 0;
};

// Writes a chunk's opening lines and its variables. Its sub-chunk records are collected for the
// caller, which dumps them after the variables, as the template form has them. False, with
// nothing written after the damage, when a record does not lie whole inside the used bytes.
bool WriteChunkVariables(CFile& file, const std::string& chunkName, std::span<const uint8_t> records,
                         int bracket, int indent, uint32_t subChunkId,
                         std::vector<SubChunkRecord>& subChunks, bool& written)
{
    const std::string p(static_cast<size_t>(indent), ' ');
    const std::string q(static_cast<size_t>(std::min(indent + 4, kMaxIndent)), ' ');

    if (bracket) {
        written &= WriteText(file, p + "OBJECT:" + chunkName + kLineEnd);
        std::string open = p + "{";
        if (subChunkId != 0)
            open += FormatText("   SUBCHUNK_ID = %u;", subChunkId);
        written &= WriteText(file, open + kLineEnd);
    }

    const CTemplateVariableTable* names = GetTemplateObjectTable().FindByName(chunkName);
    const uint8_t* buffer = records.data();
    const size_t used = records.size();
    size_t offset = 0;
    while (offset < used) {
        // A record must lie whole inside the used bytes; anything else is a damaged buffer.
        if (used - offset < kVariableHeadSize)
            return false;
        DataVariable variable(buffer + offset);
        if (variable.Version() != 0) {
            MLMessageBox(0, "Invalid Variable Version", MB_ICONERROR);
            return false;
        }
        uint32_t size = variable.RecordSize();
        if (size == 0 || size > used - offset || size < kVariableHeadSize ||
            variable.DataSize() > size - kVariableHeadSize)
            return false;
        offset += size;

        const int32_t id = variable.Id();
        const int type = variable.Type();
        const TemplateVariable* entry = names ? names->FindById(id) : nullptr;
        const std::string name = entry ? std::string(entry->symbolicName) : UnknownName(type, id);
        const uint8_t* data = variable.Data();
        const uint32_t length = variable.DataSize();

        switch (type) {
        case DC_DATA_INT: {
            if (IsSkippedInteger(id) || length < 4)
                break;
            int32_t value = static_cast<int32_t>(platform::ReadLittleEndian32(data));
            written &= WriteText(file, FormatText("%s%s = %i;%s", q.c_str(), name.c_str(), value,
                                                  kLineEnd));
            break;
        }
        case DC_DATA_PCH: {
            std::string value;
            if (IsHexVariable(id))
                value = BytesToHexText(data, length, 1, 0, 0);
            else if (IsMediaNameVariable(id))
                value = "\"" + FileNameOnly(TextUpToNul(data, length)) + "\"";
            else
                value = "\"" + TextUpToNul(data, length) + "\"";
            written &= WriteText(file, q + name + " = " + value + ";" + kLineEnd);
            break;
        }
        case DC_DATA_DOUBLE: {
            if (length < 8)
                break;
            double value = platform::ReadLittleEndianDouble(data);
            written &= WriteText(file, FormatText("%s%s = %f;%s", q.c_str(), name.c_str(), value,
                                                  kLineEnd));
            break;
        }
        case DC_DATA_SUBCHUNK:
            subChunks.push_back({{data, length}, static_cast<uint32_t>(id)});
            break;
        default:
            break;
        }
    }
    return true;
}

}  // namespace

// Sub-chunks are read in place inside the bytes of the chunk that holds them, and the nest is
// walked with a stack of its own: a copy per level would keep every level's copy of all the
// levels below it alive, and a small file nested thousands deep would cost gigabytes (and as
// deep a call stack). Each sub-chunk record is dumped from its own bytes, once, so the text
// grows in step with the chunk.
BOOL CDataChunk::DumpText(CFile& file, int recurse, int bracket, int indent, uint32_t subChunkId)
{
    if (!m_pBuffer)
        return FALSE;

    bool written = true;
    std::vector<OpenChunk> open;
    auto start = [&](const std::string& name, std::span<const uint8_t> records, int level, uint32_t id) {
        OpenChunk chunk;
        chunk.indent = std::clamp(level, 0, kMaxIndent);
        if (!WriteChunkVariables(file, name, records, bracket, chunk.indent, id, chunk.subChunks, written)) {
            written = false;
            return;
        }
        if (!recurse)
            chunk.subChunks.clear();
        open.push_back(std::move(chunk));
    };
    start(GetName(), {m_pBuffer.get(), m_dwUsed}, indent, subChunkId);

    while (!open.empty()) {
        OpenChunk& top = open.back();
        if (top.next < top.subChunks.size()) {
            const SubChunkRecord sub = top.subChunks[top.next++];
            const int level = std::min(top.indent + 4, kMaxIndent);
            ImageView view;
            if (!ViewImage(sub.image, view))
                continue;
            if (!view.hasBuffer) {
                written = false;
                continue;
            }
            start(view.name, view.records, level, sub.id);
            continue;
        }
        if (bracket) {
            const std::string p(static_cast<size_t>(top.indent), ' ');
            written &= WriteText(file, p + "};" + kLineEnd);
            written &= WriteText(file, kLineEnd);
        }
        open.pop_back();
    }
    return written ? TRUE : FALSE;
}
