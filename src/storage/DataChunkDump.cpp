// CDataChunk::DumpText: a chunk, and recursively its sub-chunks, as course-template text. The
// names of types and variables come from the template vocabulary, so the template reader reads
// the text back into the same chunk variables.
#include "storage/DataChunkDump.h"

#include <algorithm>
#include <cstring>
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

BOOL CDataChunk::DumpText(CFile& file, int recurse, int bracket, int indent, uint32_t subChunkId)
{
    if (!m_pBuffer)
        return FALSE;

    indent = std::clamp(indent, 0, kMaxIndent);
    const std::string p(static_cast<size_t>(indent), ' ');
    const std::string q(static_cast<size_t>(std::min(indent + 4, kMaxIndent)), ' ');
    bool written = true;

    if (bracket) {
        written &= WriteText(file, p + "OBJECT:" + GetName() + kLineEnd);
        std::string open = p + "{";
        if (subChunkId != 0)
            open += FormatText("   SUBCHUNK_ID = %u;", subChunkId);
        written &= WriteText(file, open + kLineEnd);
    }

    const CTemplateVariableTable* names = GetTemplateObjectTable().FindByName(GetName());
    std::vector<int32_t> subChunks;
    const uint8_t* buffer = m_pBuffer.get();
    uint32_t offset = 0;
    while (offset < m_dwUsed) {
        // A record must lie whole inside the used bytes; anything else is a damaged buffer.
        if (m_dwUsed - offset < kVariableHeadSize)
            return FALSE;
        DataVariable variable(buffer + offset);
        if (variable.Version() != 0) {
            MLMessageBox(0, "Invalid Variable Version", MB_ICONERROR);
            return FALSE;
        }
        uint32_t size = variable.RecordSize();
        if (size == 0 || size > m_dwUsed - offset || size < kVariableHeadSize ||
            variable.DataSize() > size - kVariableHeadSize)
            return FALSE;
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
            subChunks.push_back(id);
            break;
        default:
            break;
        }
    }

    if (recurse) {
        for (int32_t id : subChunks) {
            std::unique_ptr<CDataChunk> sub = GetDataChunk(id);
            if (sub)
                written &= sub->DumpText(file, recurse, bracket, static_cast<int>(q.size()),
                                         static_cast<uint32_t>(id)) != FALSE;
        }
    }

    if (bracket) {
        written &= WriteText(file, p + "};" + kLineEnd);
        written &= WriteText(file, kLineEnd);
    }
    return written ? TRUE : FALSE;
}
