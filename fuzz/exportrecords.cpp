// Feeds arbitrary bytes, taken as one chunk image, to every export record: each reads it,
// writes itself back, is read again, and writes its cv element and content item. Every XML
// fragment written must parse.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <libxml/parser.h>

#include "export/ExportEditor.h"
#include "export/ExportFileMaps.h"
#include "export/ExportHelpers.h"
#include "export/ExportRecordDriver.h"
#include "platform/MessageSink.h"
#include "storage/DataChunk.h"

namespace {

class SilentSink : public platform::MessageSink {
public:
    platform::MessageBoxAnswer Show(const platform::MessageBoxRequest& request) override
    {
        return {platform::DefaultAnswerForStyle(request.style), false};
    }
};

void MustParse(const std::string& fragment)
{
    const std::string text = "<root>" + fragment + "</root>";
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "f.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) abort();
    xmlFreeDoc(doc);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SilentSink sink;
    platform::SetMessageSink(&sink);
    static auto editor = CreateHiddenEditor();
    SetExportEditor(editor.get());
    SetExportClock([] { return static_cast<time_t>(1); });
    SetExportAddressText("00-00-00-00-00-01");
    ResetExportFileMaps();

    std::vector<uint8_t> bytes(data, data + size);
    CDataChunk chunk;
    if (!chunk.AttachImageBuffer(bytes)) return 0;

    // Every kind, with both text conversions: the record as read, its item and the record
    // read again from what it wrote back must all be well formed.
    for (int asHtml = 0; asHtml < 2; ++asHtml) {
        g_bExportTextAsHtml = asHtml;
        for (const std::string& tag : ExportRecordTags()) {
            const ExportRecordRun run = RunExportRecord(tag, chunk);
            MustParse(run.cv);
            MustParse(run.item);
            MustParse(run.backCv);
        }
    }
    ResetExportFileMaps();
    return 0;
}
