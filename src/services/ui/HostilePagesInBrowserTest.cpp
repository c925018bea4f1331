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
#include "export/ExportFixtureCourses.h"
#include "platform/TestFolder.h"
#include "platform/TextEncoding.h"
#include "platform/ui/WxTestEnvironment.h"
#include "scoring/NetworkTestSupport.h"

static ::testing::Environment* const g_wxHostilePages =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::RunEventsUntil;
using corvanta::testing::TemporaryFolder;

namespace {

using export_fixture::HardValue;
using export_fixture::HardValues;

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
    view->RunScript(wxString::FromUTF8("(function() { try { return String(" + script + "); } catch (e) { return ''; } })()"),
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
    if (!wxWebView::IsBackendAvailable(wxWebViewBackendDefault))
        GTEST_SKIP() << "no web view backend";
    LogToStandardError log;
    TemporaryFolder folder;
    const std::string course = folder / "hostile.aqc";
    ASSERT_TRUE(WriteCourseFile(course, export_fixture::HostileCourse()));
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

    auto* frame = new wxFrame(nullptr, wxID_ANY, "Pages", wxPoint(0, 0), wxSize(840, 660));
    wxWebView* view = wxWebView::New(frame, wxID_ANY);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->AddUserScript(kWatchPage));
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
            view->RunScript("window.oldPage = 1;");
            view->LoadURL(wxString::FromUTF8(address + url));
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
