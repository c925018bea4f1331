// Feeds arbitrary bytes to the chunk reader three ways: as a flat chunk image, as the value of
// a sub-chunk variable, and as the record bytes behind a sound header. Every accessor is then
// driven over whatever was accepted.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ByteOrder.h"
#include "platform/File.h"
#include "platform/MessageSink.h"
#include "storage/DataChunk.h"

namespace {

// Damaged input raises messages by design; they are answered without being kept.
class QuietSink : public platform::MessageSink {
public:
    // The box's style alone picks the answer, so a damaged chunk never waits for a user.
    platform::MessageBoxAnswer Show(const platform::MessageBoxRequest& request) override
    {
        return {platform::DefaultAnswerForStyle(request.style), false};
    }
};

// Depth bounds the recursion: a chunk entered at 0 can lead down to depth 4, where values are
// still read but no sub-chunk is opened.
void Exercise(CDataChunk& chunk, int depth)
{
    auto ids = chunk.GetVariableIds();
    for (int n = 0; chunk.GetVariableAt(n); ++n) {
        DataVariable variable = chunk.GetVariableAt(n);
        (void)variable.Tag();
    }
    if (ids) {
        // Every id goes through every typed getter whatever its variable holds, so mismatched
        // types are tried too. Results are dropped.
        for (uint32_t id : *ids) {
            const auto key = static_cast<int32_t>(id);
            int i;
            double d;
            DWORD length;
            const BYTE* data;
            chunk.GetInt(key, i);
            chunk.GetDouble(key, d);
            chunk.GetString(key);
            chunk.GetCharArray(key, length, data);
            if (depth < 4) {
                if (auto sub = chunk.GetDataChunk(key))
                    Exercise(*sub, depth + 1);
            }
        }
    }
    // The result is ignored, so a wrong checksum does not end the run.
    chunk.CheckCrc(TRUE, TRUE);
    CDataChunk copy = chunk;
    if (copy.IsName("UNDEF"))
        copy.SetName("FUZZ");
    copy.SetInt(1, 2);
    copy.SetString(2, "text");
    CMemFile file;
    if (copy.WriteToFile(file)) {
        CDataChunk again;
        again.AttachImageBuffer(file.Bytes());
    }
    // The ids were gathered before the two setters ran, so front() is an id from the input.
    // Removing it after the write keeps it in the image read back above.
    if (ids && !ids->empty())
        copy.RemoveVariable(static_cast<int32_t>(ids->front()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QuietSink sink;
    platform::SetMessageSink(&sink);
    std::span<const uint8_t> bytes(data, size);

    CDataChunk image;
    if (image.AttachImageBuffer(bytes))
        Exercise(image, 0);

    // Inputs of 65,536 bytes or more take only the flat route above.
    if (size < 0x10000) {
        CDataChunk parent;
        parent.SetName("PARENT");
        if (parent.AddVariable(MakeVariableRecord(DC_DATA_SUBCHUNK, 7, data, static_cast<uint32_t>(size)))) {
            // Starting at depth 1 counts the parent as a level already used.
            if (auto sub = parent.GetDataChunk(7))
                Exercise(*sub, 1);
        }

        CDataChunk header;
        header.SetName("RECORDS");
        std::vector<uint8_t> framed = header.GetHandle();
        framed.insert(framed.end(), bytes.begin(), bytes.end());
        // The length goes into both fields after the insert, which may move the buffer. With 300
        // input bytes, each field holds 2C 01 00 00.
        platform::WriteLittleEndian32(framed.data() + 28, static_cast<uint32_t>(size));
        platform::WriteLittleEndian32(framed.data() + 32, static_cast<uint32_t>(size));
        CDataChunk records;
        if (records.AttachImageBuffer(framed))
            Exercise(records, 0);
    }
    platform::SetMessageSink(nullptr);
    return 0;
}
