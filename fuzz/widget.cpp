// Feeds arbitrary bytes to the web widget as a ".wid" file: loaded over a widget on a page,
// exchanged with the widget and every page of its editor, every HTML writer run (with the widget
// disabled and enabled, with and without its DIV wrap), and saved again.
#include <cstdint>
#include <fstream>
#include <string>

#include "course/Page.h"
#include "course/PageObjectWindow.h"
#include "course/PageTestSupport.h"
#include "objects/buttons/FunctionButton.h"
#include "objects/buttons/WebWidgetEditing.h"
#include "objects/buttons/WebWidgetWnd.h"
#include "platform/File.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"

using namespace corvanta::testing;

namespace {

// Runs the page writers into one memory file whose contents are dropped. The body writer runs
// twice: once with ordinary geometry, then with an empty name, negative numbers and 0x7FFFFFFF,
// the largest 32-bit int, so that sums on position and size meet their extremes.
void WriteEverything(CWebWidgetWnd& widget)
{
    CMemFile out;
    widget.WriteTopCode(&out);
    widget.WriteHeadCode(&out);
    widget.WriteOnLoadCode(&out);
    widget.WriteOnUnloadCode(&out);
    widget.WriteBodyHtml(&out, "W1", 10, 20, 300, 100, 5);
    widget.WriteBodyHtml(&out, "", -5, 0x7FFFFFFF, -1, 0x7FFFFFFF, -3);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The registry and folder are static, so the inputs of one process share them and each input
    // overwrites the same input.wid.
    static TemporaryRegistry registry;
    static TemporaryFolder folder;
    platform::ScopedMessageRecorder messages;
    const std::string path = folder / "input.wid";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    // Registration brackets the inner block: the page and its widget are destroyed at the block's
    // end, before the objects are unregistered.
    RegisterButtonObjects();
    {
        TestPageView view;
        CPage page(&view, nullptr, CGuid(TRUE), "page.pg", nullptr, 1);
        CDataChunk seed;
        seed.SetName("WEBWIDGET");
        CPageObjectWindow* host = page.CreateWebWidgetFromChunk(seed, 0);
        auto* widget = host ? dynamic_cast<CWebWidgetWnd*>(host->GetHostedObject()) : nullptr;
        // The file is loaded straight into the widget's own chunk, so UpdateDataChunk(0) must
        // follow to bring the members in line before anything is written.
        if (widget && LoadWidgetFile(path, widget->m_dcData) == WidgetFileLoad::Loaded) {
            host->UpdateDataChunk(0);
            WriteEverything(*widget);
            for (int disabled : {0, 1}) {
                // Disabled 0 goes with a DIV key of 1, and disabled 1 with 0. The call before the
                // loop uses the file's own values.
                widget->m_bDisabled = disabled;
                widget->m_dcData.SetInt(WIDGET_KEY_GENERATE_DIV, 1 - disabled);
                WriteEverything(*widget);
            }
            WebWidgetSettingsValues settings;
            WebWidgetTopValues top;
            WebWidgetHeadValues head;
            WebWidgetLoadValues load;
            WebWidgetBodyValues body;
            WebWidgetEditorValues editor;
            // Direction 0 fills the values from the chunk and 1 stores them back. Storing first
            // would replace the file's data with defaults.
            for (int direction : {0, 1}) {
                settings.ExchangeChunk(widget->m_dcData, direction);
                top.ExchangeChunk(widget->m_dcData, direction);
                head.ExchangeChunk(widget->m_dcData, direction);
                load.ExchangeChunk(widget->m_dcData, direction);
                body.ExchangeChunk(widget->m_dcData, direction);
                editor.ExchangeChunk(widget->m_dcData, direction);
            }
            host->UpdateDataChunk(1);
            SaveWidgetFile(folder / "output.wid", widget->m_dcData);
        }
        platform::MessageLoop::Current().Pump();
    }
    UnregisterButtonObjects();
    return 0;
}
