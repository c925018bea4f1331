// Feeds arbitrary bytes to the page loader as one page file: a book of two pages in a scratch
// course container, the second the first's master page, both holding the input, beside a small
// picture of every kind the image window reads ("p.bmp", "p.gif", "p.jpg", "p.png", "p.tif").
// The first page is loaded with its master onto a view without a shell, then run as the learner
// sees it: the view painted onto a canvas, a few ticks of the page action and its images' timers,
// clicks on every image and a hot key offered. A second run takes the input with its chunk
// checksums made good.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ChunkRepair.h"
#include "course/PageTestSupport.h"
#include "course/Action.h"
#include "objects/buttons/FunctionButton.h"
#include "objects/image/EffectsAndBackgrounds.h"
#include "objects/image/Image.h"
#include "objects/image/ImageObjects.h"
#include "objects/image/ImageTestSupport.h"
#include "objects/media/MediaObjects.h"
#include "platform/File.h"
#include "questions/MatchingQuestion.h"
#include "questions/QuestionObjects.h"
#include "questions/ScoreDisplay.h"
#include "questions/TypedQuestion.h"
#include "objects/text/PopupText.h"
#include "objects/text/TextObjects.h"
#include "platform/Canvas.h"
#include "platform/Launcher.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"

using namespace corvanta::testing;

namespace {

constexpr int kViewWidth = 160;
constexpr int kViewHeight = 120;

// Runs the action of the button that took the hot key, as the view would, for a few ticks.
void RunHotKeyAction(CPage& page, TestPageView& view, CPmtFile& container)
{
    CAction* action = page.m_pHotKeyButton ? page.m_pHotKeyButton->GetAction() : nullptr;
    if (!action)
        return;
    action->m_pView = &view;
    action->m_pParentWnd = &view.m_window;
    action->m_pContainer = &container;
    action->GetFunctionName();
    action->GetTargetPageCaption();
    action->GetHtmlText();
    action->Execute();
    for (int tick = 0; tick < 3; ++tick)
        action->OnTimer();
    action->Stop();
}

// Object kinds the layers above the page register, so that every object pass of the loader runs.
class FuzzKinds : public TestKinds {
public:
    FuzzKinds() : TestKinds({})
    {
        // Images, backgrounds, videos, the web browser, streaming media, Flash, the text boxes,
        // every question kind, the score display and the function buttons are the real objects,
        // as are the gradient background, the page transition, the objects' entrance and exit
        // effects and the actions' pop-up texts.
        RegisterButtonObjects();
        RegisterImageObjects();
        RegisterMediaObjects();
        RegisterTextObjects();
        RegisterQuestionObjects();
        RegisterEffectsAndBackgrounds();
        m_previousPlayers = SetActionPlayerFactory(&m_players);
    }
    ~FuzzKinds()
    {
        SetActionPlayerFactory(m_previousPlayers);
        UnregisterButtonObjects();
        UnregisterImageObjects();
        UnregisterMediaObjects();
        UnregisterTextObjects();
        UnregisterQuestionObjects();
        UnregisterEffectsAndBackgrounds();
    }

private:
    TextActionPlayerFactory m_players;
    ActionPlayerFactory* m_previousPlayers = nullptr;
};

// One small picture of every kind the image window reads, the GIF with two frames.
const std::vector<std::pair<std::string, std::vector<uint8_t>>>& Pictures(const TemporaryFolder& folder)
{
    static const std::vector<std::pair<std::string, std::vector<uint8_t>>> pictures = [&folder] {
        std::vector<std::pair<std::string, std::vector<uint8_t>>> all;
        std::vector<uint8_t> rgb;
        for (int i = 0; i < 8 * 6; ++i)
            rgb.insert(rgb.end(), {static_cast<uint8_t>(i * 5), static_cast<uint8_t>(255 - i * 5), 90});
        std::vector<uint8_t> bits;
        for (int y = 5; y >= 0; --y) {
            for (int x = 0; x < 8; ++x)
                bits.insert(bits.end(), {rgb[(y * 8 + x) * 3 + 2], rgb[(y * 8 + x) * 3 + 1], rgb[(y * 8 + x) * 3]});
        }
        all.emplace_back("p.bmp", MakeBmpFile(MakePackedDib(40, 8, 6, 24, platform::BI_RGB, {}, bits), 40));
        GifFrame first;
        first.width = 8;
        first.height = 6;
        first.pixels.assign(48, 1);
        first.delay = 4321;
        GifFrame second = first;
        second.pixels.assign(48, 2);
        second.delay = 5;
        all.emplace_back("p.gif", MakeGif(8, 6, {0, 0xFF0000, 0x00FF00, 0x0000FF}, {first, second}, 2));
        all.emplace_back("p.jpg", MakeJpeg(8, 6, 3, rgb));
        PngSpec png;
        png.width = 8;
        png.height = 6;
        png.rows = rgb;
        all.emplace_back("p.png", MakePng(png));
        const std::string tiff = folder / "p.tif";
        if (MakeTiff(tiff, 8, 6, rgb)) {
            const std::string bytes = TemporaryFolder::Read(tiff);
            all.emplace_back("p.tif", std::vector<uint8_t>(bytes.begin(), bytes.end()));
        }
        return all;
    }();
    return pictures;
}

// Clicks on every image of the page, as the learner would, and a few of its timers' ticks.
void ClickImages(CPage& page)
{
    for (const auto& object : page.m_images) {
        platform::Window* window = object->GetWindow();
        if (!window)
            continue;
        const HWND handle = window->GetSafeHwnd();
        const RECT client = window->GetClientRect();
        const LPARAM middle = MAKELPARAM(client.right / 2, client.bottom / 2);
        for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN}) {
            if (platform::Window* still = platform::Window::FromHandle(handle))
                still->SendMessage(message, message == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON, middle);
        }
    }
}

// Every question answers a few of its answers by id and a typed text, a matching question pairs
// all its items, a score display writes its exported form; then the questions are reset, so that
// damaged definitions meet the answering rules and the feedback timers.
void AnswerQuestions(CPage& page)
{
    for (const auto& host : page.m_hosts) {
        if (auto* display = host ? dynamic_cast<CDBScoreDisplay*>(host->GetHostedObject()) : nullptr) {
            display->UpdateDisplay();
            CMemFile html;
            display->WriteDisplayHtml(&html, 0, 0, 100, 40, 1);
        }
        if (auto* matching = host ? dynamic_cast<CMatchingQuestion*>(host->GetHostedObject()) : nullptr) {
            for (int p = 0; p < 25; ++p) {
                matching->OnLeftButton(p);
                matching->OnRightButton(24 - p);
            }
            CMemFile script;
            matching->WriteScoreScript(&script, "M1");
            matching->WriteResetScript(&script, "M1");
        }
        if (!host || !host->IsQuestion())
            continue;
        const int answers = std::min(host->GetAnswerCount(), 3);
        for (int i = 0; i < answers; ++i)
            host->SelectAnswer(host->GetAnswerLabel(i, 1));
        if (auto* typed = dynamic_cast<CTypedQuestion*>(host->GetHostedObject())) {
            typed->GetAnswerBox().SetText("PARIS");
            typed->OnOK();
        }
    }
    platform::MessageLoop::Current().Advance(1500);
    for (const auto& host : page.m_hosts) {
        if (host && host->IsQuestion())
            host->ResetQuestion();
    }
}

// Presses and releases every button in its middle, with the pointer passing over it first; the
// second press is a double click, which never clicks again.
void ClickButtons(CPage& page)
{
    for (const auto& object : page.m_buttons) {
        platform::Window* window = object->GetWindow();
        if (!window)
            continue;
        const HWND handle = window->GetSafeHwnd();
        const RECT client = window->GetClientRect();
        const LPARAM middle = MAKELPARAM(client.right / 2, client.bottom / 2);
        for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_MOUSELEAVE}) {
            if (platform::Window* still = platform::Window::FromHandle(handle))
                still->SendMessage(message, message == WM_LBUTTONUP || message == WM_MOUSELEAVE ? 0 : MK_LBUTTON, middle);
        }
    }
}

void RunPage(const std::string& path, const std::vector<uint8_t>& bytes, bool autoAdvance, const TemporaryFolder& folder)
{
    CPmtFile container;
    if (!MakeContainer(container, path, 8, 320, 512))
        return;
    TestPageView view;
    // A small view keeps every paint (and the page transition's) quick.
    view.m_window.MoveWindow(0, 0, kViewWidth, kViewHeight, FALSE);
    auto owned = std::make_unique<CNavObjBase>(&container, 7);
    CNavObjBase* book = owned.get();
    view.m_books.AddBook(std::move(owned));
    view.m_books.m_pCurrentBook = book;
    book->AddPage("One", "", 0, 0, 0);
    book->AddPage("Master", "", 0, 0, 0);
    book->SetCurrentPage(0);
    book->SetMasterPageBookId(0, book->GetBookId());
    book->SetMasterPageGuid(0, book->GetPageGuid(1));
    book->m_nAutoAdvance = autoAdvance ? 1 : 0;
    book->m_nPageLimit = 1;
    for (int i = 0; i < 2; ++i)
        AddInternalFile(container, book->GetPageFileName(i), bytes);
    for (const auto& [name, picture] : Pictures(folder))
        AddInternalFile(container, name, picture);

    {
        CPage page(&view, book, book->GetPageGuid(0), book->GetPageFileName(0), &container,
                   book->GetPageId(0));
        page.LoadWithMaster();

        platform::Canvas canvas(kViewWidth, kViewHeight);
        page.DrawBackground(canvas);
        page.DrawGradient();
        view.m_window.PaintTree(canvas, RECT{0, 0, kViewWidth, kViewHeight});
        ClickImages(page);
        AnswerQuestions(page);
        // The images' frame and blink timers, their actions' ticks; effects fly and transitions
        // run on the window timers for a while.
        platform::MessageLoop::Current().Advance(1500);
        view.m_window.PaintTree(canvas, RECT{0, 0, kViewWidth, kViewHeight});
        for (int tick = 0; tick < 4; ++tick)
            page.OnTimer();
        // Each button's own hot key, as the learner would press it, then a click on each.
        for (auto& object : page.m_buttons)
            if (auto* button = dynamic_cast<CFunctionButton*>(object.get()))
                if (button->m_wHotKey && page.HandleHotKey(button->m_wHotKey, button->m_wHotKeyFlags))
                    RunHotKeyAction(page, view, container);
        ClickButtons(page);
        page.GetPlainText();
        page.CheckChunks();
        platform::MessageLoop::Current().Pump();
    }
    container.Close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TemporaryRegistry registry;
    static TemporaryFolder folder;
    // The user's cache folder goes into the private one as well.
    static ScopedEnvironment cache("XDG_CACHE_HOME", folder.Path());
    // What an action would hand to the desktop or another program is only recorded, its sound
    // goes nowhere and its temporary files stay in the private folder.
    static ScopedEnvironment temporary("TMPDIR", folder.Path());
    static ScopedEnvironment sound("CORVANTA_AUDIO_SINK", "fakesink");
    static platform::ScopedLauncherRecorder launcher;
    static FuzzKinds kinds;
    platform::ScopedMessageRecorder messages;
    const std::vector<uint8_t> bytes(data, data + size);
    const std::string path = folder / "page.aqc";
    RunPage(path, bytes, size % 2 == 1, folder);
    std::remove(path.c_str());
    const std::vector<uint8_t> fresh = WithFreshChecksums(bytes);
    if (fresh != bytes) {
        RunPage(path, fresh, size % 2 == 1, folder);
        std::remove(path.c_str());
    }
    platform::MessageLoop::Current().Pump();
    return 0;
}
