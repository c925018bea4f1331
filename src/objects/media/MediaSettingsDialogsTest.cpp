// The settings dialogs' decisions without their windows: filters, the enable rule of the Flash
// dialog, the questions of Delete and what the objects keep after them, the movie copied into
// the course, and what the Web Browser dialog shows for the URL it is given.
#include "objects/media/MediaSettingsDialogs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "storage/PmtFile.h"

namespace {

using corvanta::testing::TemporaryFolder;

// The dialog as the author works it: the model's Delete, ended as the window ends it.
int DeleteServerMedia(ServerMediaSettings& settings, platform::Window*)
{
    // The path is edited before Delete is asked, so both outcomes carry a change that Configure
    // must either take or drop.
    ServerMediaDlgModel model(settings);
    model.m_settings.altMediaPath = "mms://changed.example.com/x.wmv";
    const bool deleted = model.Delete();
    settings = model.m_settings;
    // A confirmed Delete ends as IDCANCEL, yet settings already holds deleted = 1; Configure has
    // to look at that flag even though the dialog was cancelled.
    return deleted ? IDCANCEL : IDOK;
}

int DeleteFlashMedia(FlashMediaSettings& settings, platform::Window*)
{
    FlashMediaDlgModel model(settings);
    // Unlike DeleteServerMedia, this writes settings back only after a confirmed Delete, so the OK
    // path hands the object its own values again.
    if (!model.Delete())
        return IDOK;
    settings = model.m_settings;
    return IDCANCEL;
}

} // namespace

TEST(MediaSettingsDialogs, FiltersOfferEachPatternInBothCases)
{
    // "*.*" has no letters and so gains no second form. The last two entries hold no complete
    // pair: "" splits into one empty part, and "Broken|" has a label with an empty pattern.
    const struct {
        const char* windows;
        const char* wx;
    } cases[] = {
        {FlashMediaDlgModel::kFilter, "Flash Media Files (*.swf)|*.swf;*.SWF"},
        {BrowserConfigDlgModel::kFilter, "HTML Documents (*.htm;*.html)|*.htm;*.HTM;*.html;*.HTML"},
        {"All (*.*)|*.*|Text (*.txt)|*.txt||", "All (*.*)|*.*|Text (*.txt)|*.txt;*.TXT"},
        {"", ""},
        {"Broken|", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileDialogWildcard(c.windows), c.wx) << c.windows;
}

TEST(MediaSettingsDialogs, ServerMediaControlsAndDelete)
{
    // 3 and -1 are values no button stands for; both must show as -1.
    for (const auto& [stored, radio] : std::initializer_list<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {3, -1}, {-1, -1}}) {
        ServerMediaSettings settings;
        settings.controls = stored;
        ServerMediaDlgModel model(settings);
        EXPECT_EQ(model.ControlsRadio(), radio) << stored;
        // No button checked keeps what the chunk held.
        model.TakeControlsRadio(-1);
        EXPECT_EQ(model.m_settings.controls, stored);
        // A checked button replaces even a stored value that no button stands for.
        model.TakeControlsRadio(2);
        EXPECT_EQ(model.m_settings.controls, 2);
    }

    platform::ScopedMessageRecorder messages;
    ServerMediaSettings settings;
    ServerMediaDlgModel model(settings);
    // A queued answer serves one question. The first Delete uses it up, so the second gets the
    // recorder's default.
    messages.QueueAnswer(IDCANCEL);
    EXPECT_FALSE(model.Delete());
    EXPECT_EQ(model.m_settings.deleted, 0);
    EXPECT_TRUE(model.Delete()); // the default answer is OK
    EXPECT_EQ(model.m_settings.deleted, 1);
    // The cancelled question counts as well, so both calls must have asked.
    ASSERT_EQ(messages.Count(), 2u);
    EXPECT_EQ(messages.Last().text, "Confirm deletion of streaming media.");
    // The low four bits of a message box style hold its button set; the mask keeps icon or
    // default-button flags from mattering.
    EXPECT_EQ(messages.Last().style & 0xF, static_cast<UINT>(MB_OKCANCEL));

    // A confirmed Delete leaves the object's settings as they were and marks it deleted.
    CStreamingMediaWindow object;
    object.m_strAltMediaPath = "mms://media.example.com/intro.wmv";
    const ServerMediaDialog previous = SetServerMediaDialog(DeleteServerMedia);
    // No answer is queued, so Delete is confirmed. DeleteServerMedia hands back deleted = 1
    // together with the changed path, and the object must take only the flag.
    object.Configure();
    EXPECT_EQ(object.m_bDeleted, 1);
    EXPECT_EQ(object.m_strAltMediaPath, "mms://media.example.com/intro.wmv");
    // Delete answered Cancel: the dialog goes on and ends with OK, the change is taken.
    messages.QueueAnswer(IDCANCEL);
    CStreamingMediaWindow kept;
    kept.Configure();
    EXPECT_EQ(kept.m_bDeleted, 0);
    EXPECT_EQ(kept.m_strAltMediaPath, "mms://changed.example.com/x.wmv");
    // The setter returned the handler that was in place before. Without putting it back,
    // DeleteServerMedia would stay installed after this test.
    SetServerMediaDialog(previous);
}

TEST(MediaSettingsDialogs, FlashUseServerRuleEmptiesThePathNotInUse)
{
    FlashMediaSettings settings;
    // Both paths are filled, so each half of the test shows which one is emptied and which one
    // stays.
    settings.swfPath = "/movies/intro.swf";
    settings.altSwfPath = "http://media.example.com/intro.swf";

    settings.useAltPath = 1;
    // The model copies settings, so emptying swfPath in server leaves it intact for the file model
    // built from the same variable below.
    FlashMediaDlgModel server(settings);
    const FlashControlStates onServer = server.ApplyUseServer();
    EXPECT_FALSE(onServer.fileEnabled);
    EXPECT_FALSE(onServer.browseEnabled);
    EXPECT_TRUE(onServer.serverEnabled);
    EXPECT_EQ(server.m_settings.swfPath, "");
    EXPECT_EQ(server.m_settings.altSwfPath, "http://media.example.com/intro.swf");

    settings.useAltPath = 0;
    FlashMediaDlgModel file(settings);
    const FlashControlStates onFile = file.ApplyUseServer();
    EXPECT_TRUE(onFile.fileEnabled);
    EXPECT_TRUE(onFile.browseEnabled);
    EXPECT_FALSE(onFile.serverEnabled);
    EXPECT_EQ(file.m_settings.swfPath, "/movies/intro.swf");
    EXPECT_EQ(file.m_settings.altSwfPath, "");

    // Browse starts on the name, or on the pattern when there is none; a cancelled browse keeps it.
    EXPECT_EQ(file.BrowseRequest().startName, "/movies/intro.swf");
    EXPECT_TRUE(file.BrowseRequest().mustExist);
    // ApplyUseServer emptied this model's swfPath above, which is why the pattern appears here.
    EXPECT_EQ(server.BrowseRequest().startName, "*.swf");
    file.TakeBrowsedFile("");
    EXPECT_EQ(file.m_settings.swfPath, "/movies/intro.swf");
    // A chosen name longer than the field takes is kept whole: the field shows it and OK refuses it.
    file.TakeBrowsedFile(std::string(300, 'm'));
    EXPECT_EQ(file.m_settings.swfPath.size(), 300u);

    EXPECT_EQ(FlashMediaDlgModel::SwatchRect(RECT{10, 20, 50, 40}), (RECT{11, 21, 49, 39}));
    EXPECT_EQ(FlashMediaDlgModel::SwatchRect(RECT{10, 20, 11, 21}), (RECT{11, 21, 11, 21}));
}

TEST(MediaSettingsDialogs, FlashDeleteAndTheMovieCopiedIntoTheCourse)
{
    platform::ScopedMessageRecorder messages;
    CFlashWindow object;
    object.swfPath = "intro.swf";
    const FlashMediaDialog previousDialog = SetFlashMediaDialog(DeleteFlashMedia);
    messages.QueueAnswer(IDCANCEL); // Delete's question answered Cancel: OK with nothing changed
    object.Configure();
    EXPECT_EQ(object.m_bDeleted, 0);
    EXPECT_EQ(object.swfPath, "intro.swf");
    // The queued Cancel is used up, so this second Configure gets the default OK and the object is
    // marked deleted.
    object.Configure();
    EXPECT_EQ(object.m_bDeleted, 1);
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"Confirm deletion of Flash media.",
                                                          "Confirm deletion of Flash media."}));
    SetFlashMediaDialog(previousDialog);

    TemporaryFolder folder;
    const std::string movie = folder.Write("movies/intro.swf", "FWS movie bytes");
    CPmtFile container;
    // The container is created, opened and has its tables loaded before anything is copied in.
    // These are ASSERTs because the rest of the test cannot run without it.
    ASSERT_TRUE(container.CreateNew(folder / "course.aqc"));
    ASSERT_TRUE(container.Open(folder / "course.aqc", TRUE));
    ASSERT_TRUE(container.LoadTables());
    // The refusals come before the real copy: no container, a missing file and a folder. The
    // single name counted afterwards thus also proves that none of them left an entry behind.
    EXPECT_FALSE(CopyFlashMovieIntoCourse(nullptr, movie));
    EXPECT_FALSE(CopyFlashMovieIntoCourse(&container, folder / "movies/missing.swf"));
    EXPECT_FALSE(CopyFlashMovieIntoCourse(&container, folder / "movies"));
    ASSERT_TRUE(CopyFlashMovieIntoCourse(&container, movie));
    const std::vector<std::string> names = container.GetFileNames();
    ASSERT_EQ(names.size(), 1u);
    const std::string copy = folder / "copy.swf";
    // The name is taken from the container's own list, so the test does not depend on the form in
    // which the container keeps it.
    ASSERT_TRUE(container.ExtractFile(names.front(), copy));
    std::vector<uint8_t> bytes;
    // ReadServedFile serves here as a plain file reader; it wants the folder and the bare name
    // apart, not the joined path in copy.
    ASSERT_TRUE(ReadServedFile(folder.Path(), "copy.swf", &bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "FWS movie bytes");
    container.Close();
}

TEST(MediaSettingsDialogs, BrowserConfigBrowseTakesTheChosenPage)
{
    BrowserConfigSettings settings;
    settings.url = "http://example.com/";
    BrowserConfigDlgModel model(settings);
    EXPECT_EQ(model.BrowseRequest().filter, BrowserConfigDlgModel::kFilter);
    // Unlike the Flash dialog, this request leaves mustExist at its default.
    EXPECT_FALSE(model.BrowseRequest().mustExist);
    model.TakeBrowsedFile("");
    EXPECT_EQ(model.m_settings.url, "http://example.com/");
    model.TakeBrowsedFile("/pages/tour.html");
    EXPECT_EQ(model.m_settings.url, "/pages/tour.html");
    // 400 characters exceed kMostUrlChars, which is 256. The model does not cut the text or refuse
    // it.
    model.TakeBrowsedFile(std::string(400, 'p'));
    EXPECT_EQ(model.m_settings.url.size(), 400u);
}

TEST(MediaSettingsDialogs, WebBrowserDialogShowsTheWebOrAPageOnDiskOnly)
{
    TemporaryFolder folder;
    const std::string page = folder.Write("preview/page.htm", "<html>page</html>");
    folder.Write("preview/logo.png", "png");
    // This file lies one level above the served folder, and link.png inside the folder points to
    // it. That gives two ways out to test: by name and by link.
    folder.Write("secret.txt", "secret");
    ASSERT_EQ(::symlink((folder / "secret.txt").c_str(), (folder / "preview/link.png").c_str()), 0);

    // Upper-case "HTTPS" is recognised and kept as written. The folder exists but is no regular
    // file, and "page.htm" is not an absolute path, so both end at the empty page with nothing
    // served.
    const struct {
        std::string url;
        std::string address;
        std::string folder;
    } cases[] = {
        {"http://example.com/a.html", "http://example.com/a.html", ""},
        {"HTTPS://example.com/", "HTTPS://example.com/", ""},
        {"about:blank", "about:blank", ""},
        {page, "course:///page.htm", folder / "preview"},
        {"javascript:alert(1)", "about:blank", ""},
        {"file:///etc/hostname", "about:blank", ""},
        {folder / "preview", "about:blank", ""},
        {folder / "preview/missing.htm", "about:blank", ""},
        {"page.htm", "about:blank", ""},
        {"", "about:blank", ""},
    };
    for (const auto& c : cases) {
        const WebBrowserDialogSource source = ResolveWebBrowserDialogUrl(c.url);
        EXPECT_EQ(source.address, c.address) << c.url;
        EXPECT_EQ(source.servedFolder, c.folder) << c.url;
    }

    const std::string served = folder / "preview";
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ReadServedFile(served, "logo.png", &bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "png");
    // The names with a slash or backslash, ".." and "" fail the name check before the disk is
    // touched. link.png passes it and counts as a regular file, but its resolved parent is the
    // temporary folder, not preview. missing.png fails as no regular file.
    for (const char* name : {"../secret.txt", "sub/logo.png", "..\\secret.txt", "link.png", "..", "", "missing.png"})
        EXPECT_FALSE(ReadServedFile(served, name, &bytes)) << name;
    // An empty folder is what ResolveWebBrowserDialogUrl leaves for web addresses and the empty
    // page.
    EXPECT_FALSE(ReadServedFile("", "logo.png", &bytes));

    // The height of 0 still gives a dialog 490 high. The expected sizes come from
    // LayOutWebBrowserDialog and must follow it if that layout changes.
    const WebBrowserDlgModel model(page, 640, 0);
    EXPECT_EQ(model.Title(), page);
    EXPECT_EQ(model.Layout().dialog.cx, 641);
    EXPECT_EQ(model.Layout().dialog.cy, 490);
    EXPECT_EQ(model.Layout().browser, (RECT{0, 0, 634, 464}));
    EXPECT_EQ(model.Source().address, "course:///page.htm");
}
