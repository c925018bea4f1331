// Feeds arbitrary bytes to the page loader as one page file: a book of two pages in a scratch
// course container, the second the first's master page, both holding the input. The first page
// is loaded with its master onto a view without a shell, then run as the learner sees it: the
// view painted onto a canvas, a few ticks of the page action and a hot key offered. A second
// run takes the input with its chunk checksums made good.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ChunkRepair.h"
#include "course/PageTestSupport.h"
#include "course/Action.h"
#include "objects/image/EffectsAndBackgrounds.h"
#include "objects/media/MediaObjects.h"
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

// A function button's stand-in: its action comes from its chunk and any key is its hot key.
class FuzzButton : public TestPageObject {
public:
    FuzzButton() : TestPageObject("FCNBT") {}
    void UpdateDataChunk(int direction) override
    {
        TestPageObject::UpdateDataChunk(direction);
        m_action.ExchangeChunk(direction, &m_chunk);
    }
    BOOL MatchesHotKey(UINT key, UINT modifiers) const override { return TRUE; }
    CAction* GetAction() override { return &m_action; }

    CAction m_action;
};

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

// Object kinds the layers above the page register: plain stand-ins where a layer is not built
// yet, so that every object pass of the loader runs.
class FuzzKinds : public TestKinds {
public:
    FuzzKinds()
        : TestKinds({"IMAGE", "BKGIMG"},
                           {PAGE_OBJECT_MULTIPLE_CHOICE, PAGE_OBJECT_RADIO, PAGE_OBJECT_ESSAY,
                            PAGE_OBJECT_SCORE_DISPLAY, PAGE_OBJECT_MULTIPLE_MULTIPLE_CHOICE,
                            PAGE_OBJECT_ORDERED, PAGE_OBJECT_TRUE_FALSE, PAGE_OBJECT_FILL_IN,
                            PAGE_OBJECT_MATCHING})
    {
        RegisterPageObjectCreator("FCNBT", [](CPage&) { return std::make_unique<FuzzButton>(); });
        // Videos, the web browser, streaming media, Flash and the text boxes are the real
        // objects, as are the gradient background, the page transition, the objects' entrance
        // and exit effects and the actions' pop-up texts.
        RegisterMediaObjects();
        RegisterTextObjects();
        RegisterEffectsAndBackgrounds();
        m_previousPlayers = SetActionPlayerFactory(&m_players);
    }
    ~FuzzKinds()
    {
        SetActionPlayerFactory(m_previousPlayers);
        RegisterPageObjectCreator("FCNBT", nullptr);
        UnregisterMediaObjects();
        UnregisterTextObjects();
        UnregisterEffectsAndBackgrounds();
    }

private:
    TextActionPlayerFactory m_players;
    ActionPlayerFactory* m_previousPlayers = nullptr;
};

void RunPage(const std::string& path, const std::vector<uint8_t>& bytes, bool autoAdvance)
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

    {
        CPage page(&view, book, book->GetPageGuid(0), book->GetPageFileName(0), &container,
                   book->GetPageId(0));
        page.LoadWithMaster();

        platform::Canvas canvas(kViewWidth, kViewHeight);
        page.DrawBackground(canvas);
        page.DrawGradient();
        view.m_window.PaintTree(canvas, RECT{0, 0, kViewWidth, kViewHeight});
        // Effects fly and transitions run on the window timers for a while.
        platform::MessageLoop::Current().Advance(1500);
        view.m_window.PaintTree(canvas, RECT{0, 0, kViewWidth, kViewHeight});
        for (int tick = 0; tick < 4; ++tick)
            page.OnTimer();
        if (page.HandleHotKey('A', 0))
            RunHotKeyAction(page, view, container);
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
    RunPage(path, bytes, size % 2 == 1);
    std::remove(path.c_str());
    const std::vector<uint8_t> fresh = WithFreshChecksums(bytes);
    if (fresh != bytes) {
        RunPage(path, fresh, size % 2 == 1);
        std::remove(path.c_str());
    }
    platform::MessageLoop::Current().Pump();
    return 0;
}
