// A course whose every stored text is one of a table of hard values (markup and script breakers,
// control bytes, letters above 0x80, names that meet once the export names its files, words the
// score library renames), exported as html, as html for AICC and as a SCORM package, and every
// page of each loaded in turn in one web view as a browser loads it. Each markup value sets a
// canary global or marks the element it would add: a page fails when a script error is raised,
// a canary is set, a marked element or handler appears, or a course text shown as text does not
// read back as the course holds it. Without a web view backend the test skips.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/log.h>
#include <wx/webview.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CourseWriting.h"
#include "export/ExportFixturePage.h"
#include "platform/TestFolder.h"
#include "platform/TextEncoding.h"
#include "platform/ui/WxTestEnvironment.h"
#include "platform/ui/WxText.h"
#include "scoring/NetworkTestSupport.h"

static ::testing::Environment* const g_wxHostilePages =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::RunEventsUntil;
using corvanta::testing::TemporaryFolder;

namespace {

// The hard values. A markup value that escapes its place either runs its script, which sets the
// global "pwned" of its frame, or adds an element marked data-pwn.
struct HardValue {
    const char* what;
    std::string text;
};

const std::vector<HardValue>& HardValues()
{
    static const std::vector<HardValue> values = {
        {"attribute breaker", "\"><svg data-pwn=1 onload=pwned=1>"},
        {"quote breaker", "'><img data-pwn=2 src=x onerror=pwned=2>"},
        {"script end", "</script><script data-pwn=3>pwned=3</script>"},
        {"script string breaker", "';pwned=4;//\\';pwned=5;//"},
        {"raw text end", "</title></style></textarea><svg data-pwn=7 onload=pwned=7>"},
        {"cdata and comment", "]]><!--<b data-pwn=6>x</b>"},
        {"control bytes", "C0\x01\x02\x1b\x7f end"},
        {"c1 and cp1252 letters", "C1\x80\x85\x8a\x9c\x9f \xe9\xf6\xff"},
        {"utf-8 cyrillic", "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 caf\xc3\xa9"},
        {"blanks and signs", "  A & B %20 %41 # c / d\\e  "},
        {"colliding name", "a/b"},
        {"colliding name", "a\\b"},
        {"colliding name", "A_B"},
        {"score library words", "ScorePoints Randomizer iAnswerType"},
    };
    return values;
}

// A 2 by 2 picture of 24 bits per pixel.
std::vector<uint8_t> SmallBitmap()
{
    std::vector<uint8_t> bmp = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0,
                                0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0};
    bmp.resize(54, 0);
    for (int row = 0; row < 2; ++row)
        bmp.insert(bmp.end(), {0, 0, 255, 0, 255, 0, 0, 0});
    return bmp;
}

// The media name of the value's picture, as a course stores it.
std::string PictureName(size_t n, const std::string& value)
{
    return "pictures\\" + value + (n % 2 ? ".BMP" : ".bmp");
}

std::string FontText(const std::string& face)
{
    CFontSpec font;
    font.lfHeight = -16;
    font.lfFaceName = face;
    return font.ToString();
}

// The page of one value: a text box with the value as its text and its link's address,
// a picture, a button, a multiple choice question and a score display in the value's font, and a
// web browser object at the value as its address; each named, addressed and answered with it.
// (A streaming media object would load a player per page, too dear for a check of every change.)
std::vector<CDataChunk> PageObjects(size_t n, const std::string& value)
{
    using namespace export_fixture;
    std::vector<CDataChunk> objects;
    const int32_t seed = static_cast<int32_t>(0x1000 + 0x100 * n);

    CDataChunk text;
    text.SetName("TERTEXT");
    SetRect(text, 20, 30, 400, 80);
    const auto bytes = KitBytes("Text " + value + "\r\n");
    text.SetCharArray(1401, static_cast<uint32_t>(bytes.size()), bytes.data());
    text.SetInt(15006, 1);
    CDataChunk link = ActionChunk("ACTHYPERTXT", 21, "", value, seed);
    text.SetDataChunk(15500, &link);
    objects.push_back(std::move(text));

    CDataChunk image;
    image.SetName("IMAGE");
    SetRect(image, 450, 30, 40, 40);
    image.SetString(25, PictureName(n, value));
    objects.push_back(std::move(image));

    CDataChunk button;
    button.SetName("FCNBT");
    SetRect(button, 600, 400, 90, 30);
    button.SetString(116, "Go " + value);
    button.SetString(26, PictureName(n, value));
    button.SetInt(121, 0x10041);
    button.SetInt(122, 2);
    SetAction(button, 21, "", value, seed + 0x10);
    objects.push_back(std::move(button));

    CDataChunk question;
    question.SetName("MC");
    SetRect(question, 40, 120, 400, 180);
    question.SetString(13008, value);
    question.SetInt(13013, 2);
    question.SetInt(13028, 10);
    question.SetString(13026, value);
    SetGuid(question, {13022, 13023, 13024, 13025}, seed + 0x20);
    CFontSpec questionFont;
    questionFont.FromString(FontText(value));
    const auto fontBytes = questionFont.ToBytes();
    question.SetCharArray(13016, 60, fontBytes.data());
    question.SetInt(13014, 1);
    question.SetInt(12004, 0);
    question.SetInt(12003, 2);
    SetAnswer(question, 12200, 12100, 12300, 12700, 12800, 12600, 0, value, 10, 1, value);
    SetAnswer(question, 12200, 12100, 12300, 12700, 12800, 12600, 1, "Other " + value, 0, 0, "");
    objects.push_back(std::move(question));

    CDataChunk score;
    score.SetName("SCORE");
    SetRect(score, 500, 10, 120, 60);
    score.SetInt(202003, 1);
    score.SetInt(202013, 1);
    score.SetString(202019, FontText(value));
    objects.push_back(std::move(score));

    CWebBrowserWindow browserWindow;
    browserWindow.url = value;
    browserWindow.UpdateDataChunk(1);
    CDataChunk browser = *browserWindow.GetDataChunk();
    browser.SetName("EXPLORER");
    SetRect(browser, 450, 300, 160, 80);
    objects.push_back(std::move(browser));

    return objects;
}

CoursePlan HostilePlan()
{
    CoursePlan plan;
    const auto& values = HardValues();
    for (size_t n = 0; n < values.size(); ++n) {
        const std::string& value = values[n].text;
        plan.title += value;
        BookPlan book{"B" + std::to_string(n) + ".NAV", static_cast<int>(n + 1), value, {}};
        PagePlan page;
        page.caption = value;
        page.chapter = value;
        page.chapterStart = 1;
        page.objects = PageObjects(n, value);
        book.pages.push_back(std::move(page));
        plan.books.push_back(std::move(book));
        plan.media.push_back({PictureName(n, value), SmallBitmap()});
    }
    return plan;
}

// The text as a script's string literal, whatever bytes it holds.
std::string ScriptString(const std::string& text)
{
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f || c == '<' || c == '>') {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

struct LogToStandardError {
    wxLog* previous = wxLog::SetActiveTarget(new wxLogStderr);
    ~LogToStandardError() { delete wxLog::SetActiveTarget(previous); }
};

std::string ScriptValue(wxWebView* view, std::string script)
{
    std::replace(script.begin(), script.end(), '\n', ' ');
    wxString result;
    view->RunScript(platform::WxFromUtf8("(function() { try { return String(" + script + "); } catch (e) { return ''; } })()"),
                    &result);
    return result.utf8_string();
}

// Every frame keeps its script errors; a message box would wait for a click.
const char kWatchPage[] =
    "window.scriptErrors = [];"
    "window.addEventListener('error', function(e) { window.scriptErrors.push(String(e.message)); });"
    "window.alerts = []; window.alert = function(m) { window.alerts.push(String(m)); };"
    "window.confirm = function() { return false; };"
    "window.open = function() { return null; };";

// The page and its frames, once all have loaded: what went wrong in any of them, and the texts
// each shows, whitespace folded as the browser shows it.
const char kReadPage[] = R"((function() {
  var out = [], shown = [];
  var fold = function(s) { return String(s).replace(/[ \t\n\r\f]+/g, ' ').trim(); };
  var walk = function(w, path) {
    var d = w.document;
    if (d.readyState != 'complete' || w.oldPage) { out.push('loading'); return; }
    if (w.pwned) out.push(path + ': canary ' + w.pwned);
    (w.scriptErrors || []).forEach(function(m) { out.push(path + ': script error ' + m); });
    Array.prototype.forEach.call(d.querySelectorAll('[data-pwn]'), function(e) {
      out.push(path + ': element ' + e.outerHTML.slice(0, 60)); });
    shown.push(fold(d.title));
    (w.alerts || []).forEach(function(m) { shown.push(fold(m)); });
    if (d.body) shown.push(fold(d.body.innerText));
    Array.prototype.forEach.call(d.querySelectorAll('input[type=button], input[type=submit], button'), function(e) {
      shown.push(fold(e.value || e.textContent)); });
    for (var i = 0; i < w.frames.length; ++i) walk(w.frames[i], path + '/' + i);
  };
  walk(window, 'top');
  return JSON.stringify({faults: out, shown: shown.join('\n')});
})())";

// The learner presses every answer and button of the page, each as a task of its own as a click
// is: the retry messages, feedback and addresses they use run. The wrong answers, which come
// last, go first: a right one would close the question.
const char kPressAll[] = R"((function() {
  var names = [];
  for (var name in window)
    if (/^(Q[0-9]+A[0-9]+|BTN[0-9]+)$/.test(name) && typeof window[name] == 'function') names.push(name);
  names.sort().reverse().forEach(function(name) {
    setTimeout(function() { window[name](); window.pressed = (window.pressed || 0) + 1; }, 0); });
  window.pressing = names.length;
  return names.length;
})())";

} // namespace

TEST(HostilePagesInBrowser, NoCourseTextRunsOrAddsMarkupAndEachReadsBack)
{
    if (!wxWebView::IsBackendAvailable(wxASCII_STR(wxWebViewBackendDefault)))
        GTEST_SKIP() << "no web view backend";
    LogToStandardError log;
    TemporaryFolder folder;
    const std::string course = folder / "hostile.aqc";
    ASSERT_TRUE(WriteCourseFile(course, HostilePlan()));
    const std::string tool = CORVANTA_COURSETOOL;
    struct Export {
        const char* name;
        std::string command;
    };
    const Export exports[] = {
        {"html", "'" + tool + "' html '" + course + "' '" + (folder / "html") + "'"},
        {"aicc", "'" + tool + "' html --aicc '" + course + "' '" + (folder / "aicc") + "'"},
        {"scorm", "'" + tool + "' scorm '" + course + "' '" + (folder / "sco.zip") + "' && unzip -q '" +
                      (folder / "sco.zip") + "' -d '" + (folder / "scorm") + "'"},
    };
    for (const Export& e : exports)
        EXPECT_EQ(std::system((e.command + " >/dev/null").c_str()), 0) << e.name;

    // The course's texts as a page that shows them is to show them.
    std::string everywhere = "[";
    for (const HardValue& value : HardValues())
        everywhere += ScriptString(platform::Cp1252ToUtf8(value.text)) + ",";
    everywhere.back() = ']';

    auto* frame = new wxFrame(nullptr, wxID_ANY, L"Pages", wxPoint(0, 0), wxSize(840, 660));
    wxWebView* view = wxWebView::New(frame, wxID_ANY);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->AddUserScript(platform::WxFromUtf8(kWatchPage)));
    frame->Show();
    corvanta::testing::LoopbackPeer site({"site", folder.Path()});
    ASSERT_NE(site.Port(), 0);
    const std::string address = "http://" + site.Address() + "/";

    // Every page's title, whitespace folded as the browser folds it.
    const auto fold = [](const std::string& text) {
        std::string out;
        for (const char c : text) {
            const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
            if (!blank)
                out += c;
            else if (!out.empty() && out.back() != ' ')
                out += ' ';
        }
        if (!out.empty() && out.back() == ' ')
            out.pop_back();
        return out;
    };
    for (const Export& e : exports) {
        std::set<std::string> titles;
        std::vector<std::string> pages;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / e.name))
            if (entry.path().extension() == ".htm" || entry.path().extension() == ".html")
                pages.push_back(std::filesystem::relative(entry.path(), folder.Path()).string());
        std::sort(pages.begin(), pages.end());
        EXPECT_GT(pages.size(), HardValues().size()) << e.name;
        for (const std::string& page : pages) {
            SCOPED_TRACE(page);
            std::string url;
            for (const unsigned char c : page) {
                char escaped[4];
                std::snprintf(escaped, sizeof(escaped), "%%%02X", c);
                url += std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' ? std::string(1, char(c)) : escaped;
            }
            // The page before is marked, so that it is not read for the new one.
            view->RunScript(L"window.oldPage = 1;");
            view->LoadURL(platform::WxFromUtf8(address + url));
            std::string read;
            const auto loaded = [&] {
                read = ScriptValue(view, kReadPage);
                return !read.empty() && read.find("\"loading\"") == std::string::npos;
            };
            ASSERT_TRUE(RunEventsUntil(loaded, 10000));
            // Handlers that run late (a picture that fails, a timer) have had their turn.
            RunEventsUntil(nullptr, 50);
            ASSERT_TRUE(RunEventsUntil(loaded, 10000));
            // Each press ends (or raises its error) before the page is read again.
            const std::string presses = ScriptValue(view, kPressAll);
            ASSERT_FALSE(presses.empty());
            if (presses != "0") {
                RunEventsUntil([&] { return ScriptValue(view, "window.pressed >= window.pressing") == "true"; }, 2000);
                RunEventsUntil(nullptr, 50);
            }
            if (view->GetCurrentURL().utf8_string().find(url) == std::string::npos)
                ADD_FAILURE() << "a press left the page for " << view->GetCurrentURL().utf8_string();
            read = ScriptValue(view, kReadPage);
            titles.insert(ScriptValue(view, "document.title"));
            EXPECT_EQ(ScriptValue(view, "JSON.parse(" + ScriptString(read) + ").faults.join(' | ') || 'none'"), "none");
            // A page that names a value in its text shows the whole of it: a value cut short or
            // shown as its markup's escapes is the course's text changed.
            const std::string partial =
                ScriptValue(view, "(function(shown, values) { var fold = function(s) { return s.replace(/[ \\t\\n\\r\\f]+/g,"
                                  " ' ').trim(); }; var bad = []; values.forEach(function(v) { var f = fold(v);"
                                  " var head = f.slice(0, 6); if (head.length < 4 || shown.indexOf(head) < 0) return;"
                                  " if (shown.indexOf(f) < 0) bad.push(JSON.stringify(f)); }); return bad.join(' ') ||"
                                  " 'none'; })(JSON.parse(" + ScriptString(read) + ").shown, " + everywhere + ")");
            EXPECT_EQ(partial, "none");
        }
        // Each page's caption is its page's title.
        for (const HardValue& value : HardValues())
            EXPECT_EQ(titles.count(fold(platform::Cp1252ToUtf8(value.text))), 1u) << e.name << ": " << value.what << " among " << [&] {
                std::string all;
                for (const std::string& title : titles)
                    all += "[" + title + "] ";
                return all;
            }();
    }
    frame->Destroy();
    RunEventsUntil(nullptr, 100);
}
