/*
 * Exercises the chunk exchange, the ".wid" files and the commands on real files in a temporary
 * folder, with recorders standing in for file dialogs and message boxes. FullWidget supplies the
 * reference chunk, and ImageOf and Save turn a chunk into bytes or a file. Tests that expect
 * nothing to change compare the whole content before and after, which catches damage to keys they
 * do not name. The last test produces fuzz seeds and is skipped unless an environment variable
 * asks for them.
 */
#include "objects/buttons/WebWidgetEditing.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "objects/buttons/WebWidgetWnd.h"
#include "platform/File.h"
#include "platform/FileDialogs.h"
#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "platform/ByteOrder.h"
#include "storage/DataChunk.h"
#include "storage/ProgramSettings.h"

using namespace corvanta::testing;

namespace {

CDataChunk FullWidget()
{
    CDataChunk chunk;
    chunk.SetName("WEBWIDGET");
    chunk.SetInt(0, 10);
    chunk.SetInt(302, 1);
    // The initializers follow the declaration order in WebWidgetEditorValues: head, body, name,
    // onLoad, onUnload, the DIV switch, top. Swapping two string members there would still compile
    // but put these texts under the wrong keys.
    WebWidgetEditorValues values{"<title>T</title>", "<p>X</p>", "Clock", "init()", "done()", 1, "<%@ x %>"};
    values.ExchangeChunk(chunk, 1);
    // The editor values carry neither the description nor the disabled flag, so both are set
    // directly.
    chunk.SetString(WIDGET_KEY_DESCRIPTION, "Shows the time");
    chunk.SetInt(WIDGET_KEY_DISABLED, 0);
    return chunk;
}

// Takes the chunk by value, so writing works on a copy and temporaries can be passed. The check is
// an EXPECT because the ASSERT macros cannot be used in a function that returns a value.
std::vector<uint8_t> ImageOf(CDataChunk chunk)
{
    CMemFile file;
    EXPECT_TRUE(chunk.WriteToFile(file));
    return file.Bytes();
}

std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::vector<uint8_t> ReadWholeFileBytes(const std::string& path)
{
    const std::string text = TemporaryFolder::Read(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The compressed chunk-file form: "!", the unpacked and packed sizes, a zlib stream.
std::vector<uint8_t> Compressed(const std::vector<uint8_t>& plain)
{
    // compressBound gives an upper limit for the buffer; compress then overwrites packedSize with
    // the length really used, which is why the vector is shrunk afterwards.
    uLongf packedSize = compressBound(plain.size());
    std::vector<uint8_t> packed(packedSize);
    EXPECT_EQ(compress(packed.data(), &packedSize, plain.data(), plain.size()), Z_OK);
    packed.resize(packedSize);
    // The header takes 1 + 4 + 4 = 9 bytes: the mark at 0, the unpacked size at 1 to 4 and the
    // packed size at 5 to 8, so the stream starts at 9.
    std::vector<uint8_t> compressed(9 + packed.size());
    compressed[0] = '!';
    platform::WriteLittleEndian32(compressed.data() + 1, static_cast<uint32_t>(plain.size()));
    platform::WriteLittleEndian32(compressed.data() + 5, static_cast<uint32_t>(packedSize));
    std::copy(packed.begin(), packed.end(), compressed.begin() + 9);
    return compressed;
}

class WebWidgetEditingTest : public ::testing::Test {
protected:
    // SetUp runs after the members are constructed, so the temporary registry and folder both
    // exist when the setting is assigned. The "widgets" folder made here shows up in later
    // listings of the temporary folder.
    void SetUp() override { g_SettingsWidgetDirectory = m_folder.MakeFolder("widgets"); }
    std::string Save(const std::string& name, CDataChunk chunk)
    {
        const std::string path = m_folder / name;
        EXPECT_TRUE(SaveWidgetFile(path, chunk));
        return path;
    }

    TemporaryRegistry m_registry;
    TemporaryFolder m_folder;
    platform::ScopedMessageRecorder m_messages;
};

} // namespace

TEST_F(WebWidgetEditingTest, PageValuesReadOnlyWhatTheChunkHolds)
{
    CDataChunk empty;
    empty.SetName("WEBWIDGET");
    // The values start away from the struct defaults, with the flags at 1 instead of 0, so a read
    // that reset absent keys would be noticed.
    WebWidgetSettingsValues settings{"n", "d", 1};
    settings.ExchangeChunk(empty, 0);
    WebWidgetBodyValues body{1, "b"};
    body.ExchangeChunk(empty, 0);
    // The three texts are joined to "ndb" and the two flags add up to 1 + 1 = 2, so one lost value
    // breaks the check.
    EXPECT_EQ(settings.name + settings.description + body.body, "ndb");
    EXPECT_EQ(settings.disabled + body.generateDivTags, 2);

    CDataChunk chunk = FullWidget();
    settings.ExchangeChunk(chunk, 0);
    WebWidgetTopValues top;
    top.ExchangeChunk(chunk, 0);
    WebWidgetHeadValues head;
    head.ExchangeChunk(chunk, 0);
    WebWidgetLoadValues load;
    load.ExchangeChunk(chunk, 0);
    body.ExchangeChunk(chunk, 0);
    EXPECT_EQ(settings.name, "Clock");
    EXPECT_EQ(settings.description, "Shows the time");
    // The flag was 1 before this read, so a stored 0 is shown to count as a value and not as an
    // absent key.
    EXPECT_EQ(settings.disabled, 0);
    EXPECT_EQ(top.top, "<%@ x %>");
    EXPECT_EQ(head.head, "<title>T</title>");
    EXPECT_EQ(load.onLoad + "|" + load.onUnload, "init()|done()");
    EXPECT_EQ(body.body, "<p>X</p>");
    EXPECT_EQ(body.generateDivTags, 1);
}

TEST_F(WebWidgetEditingTest, LoadChangeHeadSaveDiffersOnlyInTheHeadAndTheCrc)
{
    const std::string original = Save("clock.wid", FullWidget());
    const std::vector<uint8_t> before = ReadWholeFileBytes(original);

    // The editor dialog's round: its own chunk, a load, the head changed, Save As.
    CDataChunk dialogChunk;
    dialogChunk.SetName("WEBWIDGET");
    ASSERT_EQ(LoadWidgetFile(original, dialogChunk), WidgetFileLoad::Loaded);
    EXPECT_FALSE(dialogChunk.IsModified());
    WebWidgetEditorValues values;
    values.ExchangeChunk(dialogChunk, 0);
    EXPECT_EQ(values.head, "<title>T</title>");
    // The new head has the same 16 characters in length as the old one. That keeps every later
    // byte at its offset, which the comparison below depends on.
    values.head = "<title>U</title>";
    values.ExchangeChunk(dialogChunk, 1);
    const std::string changed = Save("changed.wid", dialogChunk);
    const std::vector<uint8_t> after = ReadWholeFileBytes(changed);

    ASSERT_EQ(after.size(), before.size());
    const std::string head = "<title>T</title>";
    const size_t headAt = AsText(before).find(head);
    ASSERT_NE(headAt, std::string::npos);
    constexpr size_t kCrcOffset = 40;
    for (size_t i = 0; i < before.size(); ++i) {
        // Bytes 40 to 43 and the 16 bytes of the head are allowed to differ, not required to. The
        // search for the new title after the loop proves that the change was really saved.
        const bool inCrc = i >= kCrcOffset && i < kCrcOffset + 4;
        const bool inHead = i >= headAt && i < headAt + head.size();
        if (!inCrc && !inHead) {
            EXPECT_EQ(before[i], after[i]) << "byte " << i;
        }
    }
    EXPECT_NE(AsText(after).find("<title>U</title>"), std::string::npos);
}

TEST_F(WebWidgetEditingTest, LoadTakesTheFirstWidgetChunkOfPlainAndCompressedFiles)
{
    CDataChunk other;
    other.SetName("IMAGE");
    other.SetInt(1, 2);
    CDataChunk second = FullWidget();
    second.SetString(WIDGET_KEY_NAME, "Second");
    // A plain file is chunk images placed one after another. The order IMAGE, "Clock", "Second"
    // shows both that a leading foreign chunk is skipped and that the first widget wins over a
    // later one.
    std::vector<uint8_t> plain = ImageOf(other);
    for (const auto& image : {ImageOf(FullWidget()), ImageOf(second)})
        plain.insert(plain.end(), image.begin(), image.end());
    const std::string plainPath = m_folder.Write("two.wid", AsText(plain));

    const std::string compressedPath = m_folder.Write("packed.wid", AsText(Compressed(plain)));

    for (const std::string& path : {plainPath, compressedPath}) {
        CDataChunk target;
        target.SetName("WEBWIDGET");
        // A name that differs from the file's makes it visible that the load replaced the old
        // content.
        target.SetString(WIDGET_KEY_NAME, "before");
        ASSERT_EQ(LoadWidgetFile(path, target), WidgetFileLoad::Loaded) << path;
        EXPECT_EQ(target.GetString(WIDGET_KEY_NAME), "Clock") << path;
        EXPECT_EQ(target.GetString(WIDGET_KEY_BODY), "<p>X</p>") << path;
    }
    EXPECT_TRUE(m_messages.Requests().empty());
}

TEST_F(WebWidgetEditingTest, FilesWithoutAWidgetOrUnreadableChangeNothing)
{
    CDataChunk other;
    other.SetName("NOTWIDGET");
    other.SetString(WIDGET_KEY_NAME, "Other");
    const std::string noWidget = m_folder.Write("other.wid", AsText(ImageOf(other)));
    const std::vector<uint8_t> image = ImageOf(FullWidget());
    // Cutting off the last 5 bytes leaves the chunk incomplete, so the file can be opened but not
    // read as a chunk.
    const std::string damaged = m_folder.Write("damaged.wid", AsText(image).substr(0, image.size() - 5));
    CDataChunk target = FullWidget();
    const std::vector<uint8_t> before = target.GetHandle();

    EXPECT_EQ(LoadWidgetFile(noWidget, target), WidgetFileLoad::NoWidget);
    EXPECT_TRUE(m_messages.Requests().empty());
    EXPECT_EQ(LoadWidgetFile(damaged, target), WidgetFileLoad::NotLoaded);
    EXPECT_EQ(LoadWidgetFile(m_folder / "missing.wid", target), WidgetFileLoad::NotLoaded);
    EXPECT_EQ(target.GetHandle(), before);
    // The damaged file is also reported by the chunk reader itself.
    int cannotCreate = 0;
    // Only this one message is counted, since the total would include the chunk reader's own
    // report. One comes from the damaged file and one from the missing file, which makes 2.
    for (const auto& request : m_messages.Requests())
        if (request.id == 118015u && request.text == "Cannot create data chunk array.")
            ++cannotCreate;
    EXPECT_EQ(cannotCreate, 2);
}

TEST_F(WebWidgetEditingTest, AFailingSaveLeavesTheOldFileAsItWas)
{
    const std::string path = Save("clock.wid", FullWidget());
    const std::vector<uint8_t> before = ReadWholeFileBytes(path);

    // An unnamed chunk is refused by the chunk writer before anything is written.
    CDataChunk unnamed;
    unnamed.SetString(WIDGET_KEY_HEAD, "new");
    EXPECT_FALSE(SaveWidgetFile(path, unnamed));
    EXPECT_EQ(ReadWholeFileBytes(path), before);
    ASSERT_FALSE(m_messages.Requests().empty());
    // The last message is the chunk writer's own, which shows that SaveWidgetFile adds no second
    // report when the image cannot be built.
    EXPECT_EQ(m_messages.Requests().back().text, "About to write out UNDEF chunk!");

    // A target that cannot be replaced is reported, and no temporary file is left behind.
    const std::string folderTarget = m_folder.MakeFolder("taken.wid");
    m_folder.Write("taken.wid/inside", "x");
    CDataChunk chunk = FullWidget();
    EXPECT_FALSE(SaveWidgetFile(folderTarget, chunk));
    EXPECT_EQ(m_messages.Requests().back().text, "Cannot write " + folderTarget + ".");
    // The iterator does not descend, so "taken.wid/inside" is not counted, and the two folders are
    // not regular files. The 1 that remains is "clock.wid"; a leftover temporary file would make
    // it 2.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST_F(WebWidgetEditingTest, WidgetOfTheLongestNameIsSaved)
{
    // 251 + 4 = 255 characters, the usual limit for one file name on Linux. A temporary file named
    // by adding something to the target's name would be too long here.
    const std::string name = std::string(251, 'w') + ".wid";
    const std::string path = Save(name, FullWidget());
    // The first save creates the file and this one replaces it, so both cases run with the longest
    // name.
    Save(name, FullWidget());
    EXPECT_TRUE(m_messages.Requests().empty());
    CDataChunk read;
    EXPECT_EQ(LoadWidgetFile(path, read), WidgetFileLoad::Loaded);
    EXPECT_EQ(m_folder.Names(), (std::vector<std::string>{"widgets", name}));
}

TEST_F(WebWidgetEditingTest, CommandsAskInTheWidgetFolderWithTheWidgetFilter)
{
    platform::ScopedFileDialogRecorder dialogs;
    CDataChunk chunk = FullWidget();
    const std::vector<uint8_t> before = chunk.GetHandle();
    // No answer has been queued yet, and the recorder then answers as a cancelled dialog does.
    EXPECT_EQ(LoadWidgetCommand(chunk), IDCANCEL);
    EXPECT_EQ(chunk.GetHandle(), before);

    // Save As with a name typed without extension gets ".wid".
    dialogs.QueueAnswer(m_folder / "widgets/typed");
    EXPECT_EQ(SaveWidgetCommand(chunk), IDOK);
    EXPECT_TRUE(std::filesystem::exists(m_folder / "widgets/typed.wid"));

    CDataChunk target;
    target.SetName("WEBWIDGET");
    dialogs.QueueAnswer(m_folder / "widgets/typed.wid");
    EXPECT_EQ(LoadWidgetCommand(target), IDOK);
    EXPECT_EQ(target.GetString(WIDGET_KEY_NAME), "Clock");

    // The requests are, in order, the cancelled load, the save and the second load, so index 1
    // must be a save and index 2 must not.
    ASSERT_EQ(dialogs.Requests().size(), 3u);
    for (const auto& request : dialogs.Requests()) {
        EXPECT_EQ(request.filter, "Widgets (*.wid)|*.wid|All Files (*.*)|*.*||");
        EXPECT_EQ(request.initialPath, m_folder / "widgets");
    }
    EXPECT_TRUE(dialogs.Requests()[1].save);
    EXPECT_FALSE(dialogs.Requests()[2].save);
}

TEST_F(WebWidgetEditingTest, HtmlImportReplacesEveryCodePart)
{
    platform::ScopedFileDialogRecorder dialogs;
    const std::string page = m_folder.Write(
        "page.htm", "<html><head><title>T</title></head><body onload=\"init()\" onunload=\"done()\">X</body></html>");
    CDataChunk chunk = FullWidget();
    dialogs.QueueAnswer(page);
    EXPECT_EQ(ImportWidgetHtmlCommand(chunk, "Imported", "From a page"), IDOK);
    EXPECT_EQ(dialogs.Requests().front().filter,
              "Html (*.htm)|*.htm|Active Server Pages (*.asp)|*.asp|All Files (*.*)|*.*||");
    // FullWidget filled this part and the page has nothing before its html tag, so an empty text
    // proves that the import clears what the page lacks.
    EXPECT_EQ(chunk.GetString(WIDGET_KEY_TOP), "");
    EXPECT_EQ(chunk.GetString(WIDGET_KEY_HEAD), "<title>T</title>");
    EXPECT_EQ(chunk.GetString(WIDGET_KEY_ONLOAD), "init()");
    EXPECT_EQ(chunk.GetString(WIDGET_KEY_ONUNLOAD), "done()");
    EXPECT_EQ(chunk.GetString(WIDGET_KEY_BODY), "X");
    EXPECT_EQ(chunk.GetString(WIDGET_KEY_NAME), "Imported");
    EXPECT_EQ(chunk.GetString(WIDGET_KEY_DESCRIPTION), "From a page");

    // An unreadable file and a cancelled dialog store nothing.
    const std::vector<uint8_t> before = chunk.GetHandle();
    dialogs.QueueAnswer(m_folder / "missing.htm");
    EXPECT_EQ(ImportWidgetHtmlCommand(chunk, "x", "y"), IDCANCEL);
    // The missing file used up the queued answer, so this second identical call meets a cancelled
    // dialog instead.
    EXPECT_EQ(ImportWidgetHtmlCommand(chunk, "x", "y"), IDCANCEL);
    EXPECT_EQ(chunk.GetHandle(), before);
}

// CORVANTA_WRITE_SEEDS=folder writes the widget harness's seeds (fuzz/corpus/widget).
TEST_F(WebWidgetEditingTest, WritesTheFuzzSeeds)
{
    // The named folder has to exist already, because ofstream creates files but not folders. Seeds
    // of the same name are overwritten.
    const char* folder = std::getenv("CORVANTA_WRITE_SEEDS");
    if (!folder)
        GTEST_SKIP() << "CORVANTA_WRITE_SEEDS not set";
    const std::string base = folder;
    CDataChunk other;
    other.SetName("IMAGE");
    other.SetInt(1, 2);
    CDataChunk disabled = FullWidget();
    disabled.SetInt(WIDGET_KEY_DISABLED, 1);
    disabled.SetInt(WIDGET_KEY_GENERATE_DIV, 0);
    // The same two chunks, a foreign one and then the widget, are written plain and compressed, so
    // both file forms start from equal content.
    std::vector<uint8_t> two = ImageOf(other);
    const std::vector<uint8_t> full = ImageOf(FullWidget());
    two.insert(two.end(), full.begin(), full.end());
    const std::pair<const char*, std::vector<uint8_t>> seeds[] = {
        {"full.wid", full},
        {"disabled-no-div.wid", ImageOf(disabled)},
        {"after-another-chunk.wid", two},
        {"compressed.wid", Compressed(two)},
        {"no-widget.wid", ImageOf(other)},
    };
    for (const auto& [name, bytes] : seeds)
        std::ofstream(base + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                  static_cast<std::streamsize>(bytes.size()));
}
