// Feeds arbitrary bytes to the player as a whole course file: opened through the frame without
// a display, the clock moved past the first page's timer, a bounded walk through the pages with
// Next, Previous, Last and First, a few ticks of the page action, then the close.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/KestrinView.h"
#include "app/MainFrame.h"
#include "course/PageTestSupport.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"

using namespace corvanta::testing;

namespace {

// The walk's length: enough to cross a few books, short enough for a quick run.
constexpr int kSteps = 12;

// Object kinds the layers above the page register: plain stand-ins, so that the pages' objects
// are made as they would be.
TestKinds& Kinds()
{
    static TestKinds kinds({"IMAGE", "BKGIMG", "GRADIENT", "VIDEO", "FCNBT"},
                           {PAGE_OBJECT_MULTIPLE_CHOICE, PAGE_OBJECT_RADIO, PAGE_OBJECT_ESSAY,
                            PAGE_OBJECT_SCORE_DISPLAY, PAGE_OBJECT_MULTIPLE_MULTIPLE_CHOICE,
                            PAGE_OBJECT_ORDERED, PAGE_OBJECT_TRUE_FALSE, PAGE_OBJECT_FILL_IN,
                            PAGE_OBJECT_MATCHING});
    return kinds;
}

void Advance(int64_t ms)
{
    platform::MessageLoop::Current().Advance(ms);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TemporaryRegistry registry;
    static TemporaryFolder folder;
    Kinds();
    platform::ScopedMessageRecorder messages;
    const std::string path = folder / ("course-" + std::to_string(::getpid()) + ".aqc");
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    {
        CMainFrame frame;
        if (frame.OpenDocumentFile(path)) {
            CKestrinView& view = frame.GetView();
            // A small view keeps every page's paint quick.
            view.MoveWindow(0, 0, 160, 120, FALSE);
            Advance(333);
            for (int step = 0; step < kSteps; ++step) {
                switch (step % 4) {
                case 0:
                case 1:
                    view.OnGoNext();
                    break;
                case 2:
                    view.OnGoPrevious();
                    break;
                default:
                    view.OnGoNext();
                    break;
                }
                Advance(100);
            }
            view.OnGoLast();
            Advance(5000);
            view.OnGoFirst();
            Advance(5000);
        }
        frame.CloseFrame();
    }
    platform::MessageLoop::Current().Pump();
    std::remove(path.c_str());
    return 0;
}
