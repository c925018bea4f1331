// Feeds arbitrary bytes, taken as one chunk image, to every export record: each reads it,
// writes itself back, is read again, and writes its cv element and content item. Every XML
// fragment written must parse.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <libxml/parser.h>

#include "export/ExportAction.h"
#include "export/ExportEditor.h"
#include "export/ExportEffect.h"
#include "export/ExportFileMaps.h"
#include "export/ExportHelpers.h"
#include "export/ExportTextBox.h"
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

template <typename Record, typename Write>
void RoundTrip(const CDataChunk& chunk, Write write)
{
    Record first;
    first.ReadChunk(chunk);
    CDataChunk back;
    back.SetName("BACK");
    first.WriteChunk(&back);
    Record second;
    second.ReadChunk(back);
    CExportStringOutput out;
    write(first, out);
    MustParse(out.Text());
    CExportStringOutput again;
    write(second, again);
    MustParse(again.Text());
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

    RoundTrip<CCmsExportAction>(chunk, [](CCmsExportAction& a, CExportOutput& out) {
        out.WriteString("<action>\n");
        a.WriteCvFields(out, 1);
        out.WriteString("</action>\n<link>\n");
        a.WriteLink(out, 1);
        out.WriteString("</link>\n");
        a.TextToParagraphs();
    });
    RoundTrip<CCmsExportEffect>(chunk, [](CCmsExportEffect& e, CExportOutput& out) {
        e.WriteCvEffect(out, 0);
    });
    for (int asHtml = 0; asHtml < 2; ++asHtml) {
        g_bExportTextAsHtml = asHtml;
        RoundTrip<CCmsExportTextBox>(chunk, [](CCmsExportTextBox& t, CExportOutput& out) {
            t.WriteCvTextBox(out, 0);
            t.WriteDescription(out, "G", 1, 0);
        });
    }
    ResetExportFileMaps();
    return 0;
}
