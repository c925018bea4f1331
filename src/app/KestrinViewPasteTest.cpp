// Pasting page objects over a clipboard in memory: the kind a paste chooses, the held copies
// that outlive the clipboard, a global paste that leaves out the source page, a picture from
// another program (placed while the page would turn by itself), and blocks that paste nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/AppCommands.h"
#include "app/ClipboardBlock.h"
#include "app/CourseWriting.h"
#include "app/KestrinApp.h"
#include "app/KestrinView.h"
#include "app/MainFrame.h"
#include "course/PageTestSupport.h"
#include "platform/Clipboard.h"
#include "platform/MessageLoop.h"
#include "platform/MessageSink.h"
#include "platform/ModalDialogs.h"
#include "platform/ModalInput.h"
#include "platform/SystemFolders.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"

using corvanta::testing::TemporaryFolder;
using corvanta::testing::TestPageObject;

namespace {

constexpr UINT ID_EDIT_PASTE = 57637;
constexpr UINT ID_PASTE_GLOBALLY = 34151;
constexpr UINT ID_PASTE_IMAGE = 34059;
constexpr UINT ID_PASTE_TEXT_BOX = 34068;
constexpr UINT kTextFormat = 1; // plain text from another program

CoursePlan TwoBookPlan()
{
    CoursePlan plan;
    plan.title = "Paste Course";
    plan.books.push_back({"ONE.NAV", 11, "One", {{"A1"}, {"A2"}, {"A3"}}});
    plan.books.push_back({"TWO.NAV", 12, "Two", {{"B1"}, {"B2"}}});
    plan.media.push_back({"PIC.GIF", std::vector<uint8_t>(64, 7)});
    return plan;
}

CDataChunk ImageChunk(const char* media = "PIC.GIF")
{
    CDataChunk chunk;
    chunk.SetName("IMAGE");
    chunk.SetString(CHUNK_KEY_MEDIA_NAME, media);
    return chunk;
}

class ViewPasteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each image made records the page shown when it was made.
        RegisterPageObjectCreator("IMAGE", [this](CPage&) {
            m_imagesOn.push_back(Caption());
            return std::make_unique<TestPageObject>("IMAGE");
        });
        ASSERT_TRUE(WriteCourseFile(m_folder / "course.aqc", TwoBookPlan()));
        ASSERT_TRUE(m_frame.OpenDocumentFile(m_folder / "course.aqc"));
        platform::MessageLoop::Current().Advance(333);
        m_previousServices = SetViewServices({});
    }
    void TearDown() override
    {
        SetViewServices(m_previousServices);
        RegisterPageObjectCreator("IMAGE", nullptr);
    }

    CKestrinView& View() { return m_frame.GetView(); }
    std::string Caption()
    {
        CNavObjBase* book = View().m_books.m_pCurrentBook;
        return book ? book->GetPageCaption(book->GetCurrentPage()) : std::string();
    }
    void GoTo(int index)
    {
        View().GoToPage(index, 0);
        platform::MessageLoop::Current().Pump();
    }
    void Run(UINT command)
    {
        m_frame.PostCommand(command);
        platform::MessageLoop::Current().Pump();
    }
    CCmdUI State(UINT command) { return m_frame.GetRouter().QueryState(command); }
    // An image copied on the page shown, as the image window copies itself.
    void CopyImage()
    {
        const CDataChunk chunk = ImageChunk();
        View().SetPasteChunk(chunk);
        View().CopyObjectToClipboard(g_cfKestrinImage, chunk);
    }
    std::vector<uint8_t> Block(UINT format)
    {
        std::vector<uint8_t> data;
        EXPECT_TRUE(m_clipboard.Open());
        m_clipboard.GetData(format, data);
        m_clipboard.Close();
        return data;
    }

    corvanta::testing::TemporaryRegistry m_registry;
    platform::ScopedMessageRecorder m_messages;
    platform::ScopedMemoryClipboard m_clipboard;
    TemporaryFolder m_folder;
    corvanta::testing::ScopedEnvironment m_dataHome{"XDG_DATA_HOME", m_folder.MakeFolder("data")};
    CMainFrame m_frame;
    ViewServices m_previousServices;
    std::vector<std::string> m_imagesOn;
};

TEST_F(ViewPasteTest, AGlobalPasteReachesEveryOtherPageOfEveryBookButNotTheSource)
{
    GoTo(2);
    ASSERT_EQ(Caption(), "A3");
    CopyImage();
    Run(ID_PASTE_GLOBALLY);
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text, "Are you sure you want to do a global paste?");
    EXPECT_EQ(m_imagesOn, (std::vector<std::string>{"A1", "A2", "B1", "B2"}));
    EXPECT_EQ(Caption(), "B2") << "the walk ends on the course's last page";

    // Answered No, nothing is pasted.
    m_imagesOn.clear();
    m_messages.QueueAnswer(IDNO);
    Run(ID_PASTE_GLOBALLY);
    EXPECT_TRUE(m_imagesOn.empty());
}

TEST_F(ViewPasteTest, PasteOnThisPageTakesTheImageEvenOnItsSourcePage)
{
    CopyImage();
    Run(ID_EDIT_PASTE);
    EXPECT_EQ(m_imagesOn, std::vector<std::string>{"A1"});
    ASSERT_NE(View().GetCurrentPage(), nullptr);
    ASSERT_EQ(View().GetCurrentPage()->m_images.size(), 1u);
    EXPECT_EQ(View().GetCurrentPage()->m_images[0]->GetFileName(), "PIC.GIF");
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(ViewPasteTest, ForeignDataRunsTheImagePasteWithTheHeldImage)
{
    // Nothing held, nothing of ours on the clipboard: Paste still runs, and makes nothing.
    m_clipboard.Offer(kTextFormat, {'h', 'i'});
    EXPECT_FALSE(State(ID_EDIT_PASTE).m_bEnabled);
    View().OnEditPaste();
    EXPECT_TRUE(m_imagesOn.empty());

    // An image copied, then text copied in another program: the held image still pastes.
    CopyImage();
    m_clipboard.Clear();
    m_clipboard.Offer(kTextFormat, {'h', 'i'});
    EXPECT_EQ(State(ID_EDIT_PASTE).m_strText, "Paste Object");
    EXPECT_FALSE(State(ID_EDIT_PASTE).m_bEnabled) << "the held copies do not count for Paste";
    EXPECT_TRUE(State(ID_PASTE_IMAGE).m_bEnabled) << "they do for Paste Image";
    Run(ID_PASTE_IMAGE);
    EXPECT_EQ(m_imagesOn, std::vector<std::string>{"A1"});
    // Paste itself, reached while disabled (its handler), takes the image kind too.
    View().OnEditPaste();
    EXPECT_EQ(m_imagesOn.size(), 2u);
}

TEST_F(ViewPasteTest, TheImageComesFirstAndNamesTheCommands)
{
    EXPECT_FALSE(State(ID_PASTE_TEXT_BOX).m_bEnabled);
    CDataChunk text;
    text.SetName("TERTEXT");
    View().CopyObjectToClipboard(g_cfKestrinEditor, text);
    const std::vector<uint8_t> textBlock = Block(g_cfKestrinEditor);
    CopyImage();
    m_clipboard.Offer(g_cfKestrinEditor, textBlock);
    EXPECT_EQ(State(ID_EDIT_PASTE).m_strText, "Paste Image");
    EXPECT_TRUE(State(ID_EDIT_PASTE).m_bEnabled);
    EXPECT_EQ(State(ID_PASTE_GLOBALLY).m_strText, "Paste Image Globally");
    EXPECT_TRUE(State(ID_PASTE_TEXT_BOX).m_bEnabled);
    Run(ID_EDIT_PASTE);
    EXPECT_EQ(m_imagesOn, std::vector<std::string>{"A1"});

    m_clipboard.Clear();
    m_clipboard.Offer(platform::CF_DIB, {1, 2, 3});
    EXPECT_EQ(State(ID_EDIT_PASTE).m_strText, "Paste Bitmap");
}

// A text box copied whole names the page it came from, or none when it is to become a new box:
// the copy reaches the clipboard through the page view's interface, as the box makes it.
TEST_F(ViewPasteTest, AWholeTextBoxCopiedThroughThePageViewReachesTheClipboard)
{
    CDataChunk text;
    text.SetName("TERTEXT");
    CGuid none;
    none.SetParts(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
    View().CopyObjectToClipboard(g_cfKestrinEditor, none, text);
    const std::vector<uint8_t> expected = Block(g_cfKestrinEditor);
    ASSERT_FALSE(expected.empty());
    m_clipboard.Clear();

    CPageView& pageView = View();
    pageView.CopyObjectToClipboardFrom(g_cfKestrinEditor, text, none);
    EXPECT_EQ(Block(g_cfKestrinEditor), expected);
}

TEST_F(ViewPasteTest, ABitmapIsInsertedFromAPrivateFileThatIsGoneAfter)
{
    // The picture another program offers may be large: it is read (and decoded) once, by the
    // writing of the file, as the program's writer reads it.
    struct CountingClipboard : platform::ScopedMemoryClipboard {
        bool GetData(UINT format, std::vector<uint8_t>& data) override
        {
            pictureReads += format == platform::CF_DIB;
            return MemoryClipboard::GetData(format, data);
        }
        int pictureReads = 0;
    } clipboard;
    std::string written;
    ViewServices services;
    services.saveClipboardBitmap = [&](const std::string& path) {
        std::vector<uint8_t> dib;
        if (!clipboard.Open() || !clipboard.GetDib(dib))
            return FALSE;
        clipboard.Close();
        written = path;
        std::ofstream(path, std::ios::binary) << "BM";
        return TRUE;
    };
    SetViewServices(services);
    clipboard.Offer(platform::CF_DIB, std::vector<uint8_t>(40, 0));
    Run(ID_EDIT_PASTE);
    EXPECT_EQ(clipboard.pictureReads, 1);

    ASSERT_EQ(m_imagesOn, std::vector<std::string>{"A1"});
    CPage* page = View().GetCurrentPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->m_images.size(), 1u);
    EXPECT_EQ(page->m_images[0]->GetFileName(), written);
    const std::filesystem::path file(written);
    EXPECT_EQ(file.extension(), ".bmp");
    EXPECT_EQ(file.filename().string().substr(0, 3), "tmp");
    EXPECT_FALSE(std::filesystem::exists(file.parent_path())) << "the private folder is deleted after";
    EXPECT_TRUE(std::filesystem::is_empty(platform::TempDirectory()));
}

TEST_F(ViewPasteTest, APageThatTurnsItselfWhileThePictureIsPlacedTurnsAfter)
{
    ViewServices services;
    services.saveClipboardBitmap = [](const std::string& path) {
        std::ofstream(path, std::ios::binary) << "BM";
        return TRUE;
    };
    SetViewServices(services);
    m_clipboard.Offer(platform::CF_DIB, std::vector<uint8_t>(40, 0));
    // While the size indicator follows the mouse, the toolkit's loop goes on: the page's timed
    // Next arrives and is delivered there, then the author clicks.
    int waits = 0;
    std::string shownInTheLoop;
    platform::ModalInputWaiter previous = platform::SetModalInputWaiter([&] {
        if (waits++ > 0)
            return false;
        View().PostMessage(WM_COMMAND, ID_GO_NEXT, 0);
        platform::MessageLoop::Current().Pump();
        shownInTheLoop = Caption();
        platform::PostModalMouse(&View(), WM_LBUTTONDOWN, POINT{150, 120}, MK_LBUTTON);
        platform::PostModalMouse(&View(), WM_LBUTTONUP, POINT{150, 120});
        return true;
    });
    Run(ID_EDIT_PASTE);
    platform::SetModalInputWaiter(std::move(previous));

    EXPECT_EQ(m_imagesOn, std::vector<std::string>{"A1"});
    EXPECT_EQ(shownInTheLoop, "A1") << "the page stays while the picture is placed";
    EXPECT_EQ(Caption(), "A2") << "the turn comes once the picture is placed";
    EXPECT_EQ(platform::GetModalDialogDepth(), 0);
}

// An opened course shows its first page a moment later, by a timer of its own; the timer that
// falls due while a picture is placed waits for the picture as a page turn does.
TEST_F(ViewPasteTest, AFirstPageDueWhileThePictureIsPlacedShowsAfter)
{
    ViewServices services;
    services.saveClipboardBitmap = [](const std::string& path) {
        std::ofstream(path, std::ios::binary) << "BM";
        return TRUE;
    };
    SetViewServices(services);
    // A page is shown (as a jump shows one) before the first page's timer falls due.
    ASSERT_TRUE(m_frame.OpenDocumentFile(m_folder / "course.aqc"));
    GoTo(1);
    ASSERT_EQ(Caption(), "A2");
    m_clipboard.Offer(platform::CF_DIB, std::vector<uint8_t>(40, 0));
    int waits = 0;
    std::string shownInTheLoop;
    platform::ModalInputWaiter previous = platform::SetModalInputWaiter([&] {
        if (waits++ > 0)
            return false;
        platform::MessageLoop::Current().Advance(400);
        shownInTheLoop = Caption();
        platform::PostModalMouse(&View(), WM_LBUTTONDOWN, POINT{150, 120}, MK_LBUTTON);
        platform::PostModalMouse(&View(), WM_LBUTTONUP, POINT{150, 120});
        return true;
    });
    Run(ID_EDIT_PASTE);
    platform::SetModalInputWaiter(std::move(previous));

    EXPECT_EQ(m_imagesOn, std::vector<std::string>{"A2"});
    EXPECT_EQ(shownInTheLoop, "A2") << "the page stays while the picture is placed";
    platform::MessageLoop::Current().Advance(400);
    EXPECT_EQ(Caption(), "A1") << "the first page comes once the picture is placed";
    EXPECT_EQ(platform::GetModalDialogDepth(), 0);
}

TEST_F(ViewPasteTest, MultipleObjectsPasteInOrderAndEmptyOrDamagedBlocksPasteNothing)
{
    const CDataChunk one = ImageChunk();
    const CDataChunk two = ImageChunk();
    CGuid elsewhere(TRUE);
    m_clipboard.Offer(g_cfKestrinMultipleObjects, MakeObjectsBlock(elsewhere, {&one, &two}));
    EXPECT_EQ(State(ID_EDIT_PASTE).m_strText, "Paste Multiple Objects");
    Run(ID_EDIT_PASTE);
    EXPECT_EQ(m_imagesOn.size(), 2u);

    m_imagesOn.clear();
    m_clipboard.Offer(g_cfKestrinMultipleObjects, MakeObjectsBlock(elsewhere, {}));
    Run(ID_EDIT_PASTE);
    EXPECT_TRUE(m_imagesOn.empty()) << "a count of 0";

    std::vector<uint8_t> damaged = MakeObjectsBlock(elsewhere, {&one, &two});
    damaged.back() ^= 0x10;
    m_clipboard.Offer(g_cfKestrinMultipleObjects, damaged);
    Run(ID_EDIT_PASTE);
    EXPECT_TRUE(m_imagesOn.empty()) << "a block with one bad chunk pastes none of them";

    // A chunk of another kind under the image format makes no image.
    m_clipboard.Clear();
    CDataChunk button;
    button.SetName("FCNBT");
    m_clipboard.Offer(g_cfKestrinImage, MakeObjectBlock(elsewhere, button));
    Run(ID_EDIT_PASTE);
    EXPECT_TRUE(m_imagesOn.empty());
}

// A page shows at most kMaxPageObjects objects: a block of more than the page can still take is
// refused, with a message, before any of its objects is read or made.
TEST_F(ViewPasteTest, ABlockOfMoreObjectsThanThePageCanTakeIsRefusedWhole)
{
    const CDataChunk image = ImageChunk();
    CGuid elsewhere(TRUE);
    ASSERT_EQ(View().GetCurrentPage()->m_images.size(), 0u);
    std::vector<const CDataChunk*> chunks(kMaxPageObjects + 1, &image);
    m_clipboard.Offer(g_cfKestrinMultipleObjects, MakeObjectsBlock(elsewhere, chunks));
    Run(ID_EDIT_PASTE);
    EXPECT_TRUE(m_imagesOn.empty());
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text, "The clipboard holds 2,001 objects, more than this page can take (a page "
                                      "shows at most 2000 objects): nothing is pasted.");

    // As many as the page can take are pasted; then the page is full.
    chunks.pop_back();
    m_clipboard.Offer(g_cfKestrinMultipleObjects, MakeObjectsBlock(elsewhere, chunks));
    Run(ID_EDIT_PASTE);
    EXPECT_EQ(m_imagesOn.size(), size_t{kMaxPageObjects});
    m_imagesOn.clear();
    m_clipboard.Offer(g_cfKestrinMultipleObjects, MakeObjectsBlock(elsewhere, {&image}));
    Run(ID_EDIT_PASTE);
    EXPECT_TRUE(m_imagesOn.empty());
    EXPECT_EQ(m_messages.Count(), 2u);

    // A global paste meets the refusal on every page and says it once.
    chunks.push_back(&image);
    m_clipboard.Offer(g_cfKestrinMultipleObjects, MakeObjectsBlock(elsewhere, chunks));
    Run(ID_PASTE_GLOBALLY);
    EXPECT_TRUE(m_imagesOn.empty());
    size_t refusals = 0;
    for (const platform::MessageBoxRequest& request : m_messages.Requests())
        refusals += request.text.rfind("The clipboard holds 2,001 objects", 0) == 0;
    EXPECT_EQ(refusals, 2u) << "one before, one for the five pages";
}

TEST_F(ViewPasteTest, ALockedClipboardPastesAndCopiesNothing)
{
    const std::vector<uint8_t> offered = MakeObjectBlock(CGuid(TRUE), ImageChunk());
    m_clipboard.Offer(g_cfKestrinImage, offered);
    m_clipboard.m_bLocked = true;
    Run(ID_EDIT_PASTE);
    EXPECT_TRUE(m_imagesOn.empty());
    CDataChunk other = ImageChunk("OTHER.GIF");
    View().CopyObjectToClipboard(g_cfKestrinImage, other);
    m_clipboard.m_bLocked = false;
    EXPECT_EQ(Block(g_cfKestrinImage), offered);
}

} // namespace
