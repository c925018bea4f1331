// Feeds arbitrary bytes to the player as a whole course file: opened through the frame without
// a display, the clock moved past the first page's timer, a bounded walk through the pages with
// Next, Previous, Last and First, a few ticks of the page action, then the close. A second run
// takes the course's internal files with their chunk checksums made good, in a new container.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ChunkRepair.h"
#include "app/KestrinView.h"
#include "app/MainFrame.h"
#include "course/PageTestSupport.h"
#include "objects/buttons/FunctionButton.h"
#include "objects/image/ImageObjects.h"
#include "objects/media/MediaObjects.h"
#include "questions/QuestionObjects.h"
#include "objects/text/PopupText.h"
#include "objects/text/TextObjects.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"

using namespace corvanta::testing;

namespace {

// The walk's length: enough to cross a few books, short enough for a quick run.
constexpr int kSteps = 12;
// Internal files above this size are left out of the repaired copy.
constexpr uint32_t kMostFileSize = 1 << 20;

// Object kinds the layers above the page register: the real ones, and a plain stand-in for the
// gradient background, so that the pages' objects are made as they would be.
TestKinds& Kinds()
{
    // Images, backgrounds, videos, the web browser, streaming media, Flash, the text boxes, every
    // question kind, the score display and the function buttons are the real objects, and the
    // actions' pop-up texts the real windows.
    RegisterImageObjects();
    RegisterMediaObjects();
    RegisterTextObjects();
    RegisterQuestionObjects();
    RegisterButtonObjects();
    static TextActionPlayerFactory players;
    SetActionPlayerFactory(&players);
    static TestKinds kinds({"GRADIENT"});
    return kinds;
}

void Advance(int64_t ms)
{
    platform::MessageLoop::Current().Advance(ms);
}

void RunCourse(const std::string& path)
{
    {
        CMainFrame frame;
        if (frame.OpenDocumentFile(path)) {
            CKestrinView& view = frame.GetView();
            // A small view keeps every page's paint quick.
            view.MoveWindow(0, 0, 160, 120, FALSE);
            Advance(333);
            for (int step = 0; step < kSteps; ++step) {
                if (step % 4 == 2)
                    view.OnGoPrevious();
                else
                    view.OnGoNext();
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
}

// The course's internal files, each with its chunk checksums made good; none when the container
// cannot be read.
std::vector<std::pair<std::string, std::vector<uint8_t>>> RepairedFiles(const std::string& path)
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    CPmtFile container;
    if (container.Open(path, FALSE) && container.LoadTables()) {
        for (const std::string& name : container.GetFileNames()) {
            CPmtSubFile file(&container);
            if (!file.Open(name))
                continue;
            std::vector<uint8_t> bytes(std::min(file.GetSize(), kMostFileSize));
            bytes.resize(file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
            file.Close();
            files.emplace_back(name, WithFreshChecksums(bytes));
        }
    }
    container.Close();
    return files;
}

bool WriteContainer(const std::string& path,
                    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files)
{
    size_t sectors = 64;
    for (const auto& file : files)
        sectors += 2 * (file.second.size() / 128 + 2);
    CPmtFile container;
    bool ok = MakeContainer(container, path, 64, static_cast<int>(sectors), 128);
    for (const auto& [name, bytes] : files)
        ok = ok && AddInternalFile(container, name, bytes);
    container.Close();
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TemporaryRegistry registry;
    static TemporaryFolder folder;
    // The user's cache folder goes into the private one as well.
    static ScopedEnvironment cache("XDG_CACHE_HOME", folder.Path());
    static ScopedEnvironment sound("CORVANTA_AUDIO_SINK", "fakesink");
    Kinds();
    platform::ScopedMessageRecorder messages;
    const std::string path = folder / ("course-" + std::to_string(::getpid()) + ".aqc");
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    const auto files = RepairedFiles(path);
    RunCourse(path);
    std::remove(path.c_str());
    if (!files.empty() && WriteContainer(path, files))
        RunCourse(path);
    std::remove(path.c_str());
    return 0;
}
