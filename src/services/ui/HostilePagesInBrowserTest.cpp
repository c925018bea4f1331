// The hostile course of the export fixtures (every stored text one of a table of hard values:
// markup and script breakers, control bytes, letters above 0x80, names that meet once the export
// names its files, words the score library renames, "javascript:" addresses; font faces from a
// table of short values that fit the 31 bytes a face is stored in), exported as html, as html for
// AICC and as a SCORM package, and every page loaded in one web view as a browser loads it. Each
// page is read twice: as written (its source, parsed as the browser parses it, before any of its
// scripts ran) and after its scripts ran and the learner pressed every answer, button, picture
// hotspot and script link. A page fails when a script error is raised, a canary is set, an
// element or handler a value carried appears, a press leaves the page, or a value does not read
// back from the element that shows it: the page's title, each answer's button or radio label and
// the face it is shown in, the function button's caption, the text box, each question's retry
// message. Every address each page holds must name a file of the export (ExportedPageCheck).
// Without a web view backend the test skips.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/log.h>
#include <wx/webview.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/CourseWriting.h"
#include "export/ExportFixtureCourses.h"
#include "export/ExportedPageCheck.h"
#include "platform/TestFolder.h"
#include "platform/TextEncoding.h"
#include "platform/ui/WxTestEnvironment.h"
#include "platform/ui/WxText.h"
#include "objects/text/TerRead.h"
#include "objects/text/TerSave.h"
#include "scoring/NetworkTestSupport.h"
#include "storage/AppFile.h"
#include "storage/PmtFile.h"

static ::testing::Environment* const g_wxHostilePages =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::RunEventsUntil;
using corvanta::testing::TemporaryFolder;

namespace {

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

// A course text as the page shows it: in UTF-8, as a script's string.
std::string Shown(const std::string& courseText)
{
    return ScriptString(platform::Cp1252ToUtf8(courseText));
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

// What a value that escaped its place left in a document: an element it marked, or a handler
// of its own.
const char kMarks[] = R"(function(d) {
  var out = [];
  Array.prototype.forEach.call(d.querySelectorAll('[data-pwn], [onload*=pwned], [onerror*=pwned]'), function(e) {
    out.push('element ' + e.outerHTML.slice(0, 60)); });
  return out;
})";

// The page and its frames, once all have loaded: what went wrong in any of them, the texts each
// shows (whitespace folded as the browser shows it) and the messages it gave.
const char kReadPage[] = R"((function(marks) {
  var out = [], shown = [], alerts = [];
  var fold = function(s) { return String(s).replace(/[ \t\n\r\f]+/g, ' ').trim(); };
  var walk = function(w, path) {
    var d = w.document;
    if (d.readyState != 'complete' || w.oldPage) { out.push('loading'); return; }
    if (w.pwned) out.push(path + ': canary ' + w.pwned);
    (w.scriptErrors || []).forEach(function(m) { out.push(path + ': script error ' + m); });
    marks(d).forEach(function(m) { out.push(path + ': ' + m); });
    shown.push(fold(d.title));
    (w.alerts || []).forEach(function(m) { shown.push(fold(m)); alerts.push(fold(m)); });
    if (d.body) shown.push(fold(d.body.innerText));
    Array.prototype.forEach.call(d.querySelectorAll('input[type=button], input[type=submit], button'), function(e) {
      shown.push(fold(e.value || e.textContent)); });
    for (var i = 0; i < w.frames.length; ++i) walk(w.frames[i], path + '/' + i);
  };
  walk(window, 'top');
  return JSON.stringify({faults: out, shown: shown.join('\n'), alerts: alerts});
}))";

// The learner presses every answer and button of the page and of its frames, each as a task of
// its own as a click is: the retry messages, feedback and addresses they use run. The wrong
// answers, which come later, go first: a right one would close the question. A radio answer
// is chosen and then its form's OK pressed. A matching question's scoring (its applet's) is
// called with no points. With links, every picture hotspot and every link that runs a script
// or stays on its page is clicked too (a link to a file would leave the page, and is the address
// check's).
const char kPressAll[] = R"((function(links) {
  var presses = [];
  var downById = function(a, b) { return a.id < b.id ? 1 : a.id > b.id ? -1 : 0; };
  var walk = function(w) {
    var d = w.document;
    Array.prototype.slice.call(d.querySelectorAll('button')).filter(function(b) {
      return /^(Q[0-9]+A[0-9]+B|BTN[0-9]+B)$/.test(b.id); }).sort(downById).forEach(function(b) {
      presses.push(function() { b.click(); }); });
    Array.prototype.forEach.call(d.forms, function(form) {
      var submit = form.querySelector('input[type=submit]');
      Array.prototype.slice.call(form.querySelectorAll('input[type=radio]')).sort(downById).forEach(function(r) {
        presses.push(function() { r.click(); if (submit) submit.click(); }); });
    });
    for (var name in w)
      if (/^Q[0-9]+$/.test(name) && typeof w[name] == 'function' && w[name].length == 1)
        (function(f) { presses.push(function() { f(0); }); })(w[name]);
    if (links)
      Array.prototype.forEach.call(d.querySelectorAll('area, a[href]'), function(e) {
        var href = (e.getAttribute('href') || '').replace(/[\t\n\r]/g, '').trim().toLowerCase();
        if (e.tagName == 'AREA' || href.indexOf('javascript:') == 0 || href == '#') presses.push(function() { e.click(); });
      });
    for (var i = 0; i < w.frames.length; ++i) walk(w.frames[i]);
  };
  walk(window);
  presses.forEach(function(press) {
    setTimeout(function() { press(); window.pressed = (window.pressed || 0) + 1; }, 0); });
  window.pressing = presses.length;
  return presses.length;
}))";

// One thing a page must show: in the page as written ("source") or after its scripts ran
// ("dom"), the text or an attribute of the element a selector finds, or a text among the
// messages the page gave ("alerts", no selector) or in its body ("body").
struct ReadBack {
    const char* phase;
    std::string selector;
    std::string what; // "text", "attr:NAME"
    std::string expected;
};

// The text a text box shows of a plain text: what the text kit stores of it, but for the
// control characters (a tab aside), which a page does not show.
std::string ShownText(const std::string& plain)
{
    CTerDocument doc;
    TerOptions options;
    options.suppressMessages = true;
    const std::vector<uint8_t> bytes = export_fixture::KitBytes(plain);
    TerRead(doc, bytes, options);
    std::string text = TerToPlainText(doc);
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t'; }),
               text.end());
    return text;
}

// What the page of hard value n must show, as the course stores it.
std::vector<ReadBack> ReadBacks(size_t n)
{
    const export_fixture::HostilePage page = export_fixture::HostilePageOf(n);
    const std::string& value = page.value;
    // The objects' prefixes follow the page's host objects: the text box (0), the choice
    // question (Q1), the radio question (Q2), the matching question (Q3).
    std::vector<ReadBack> checks = {
        {"dom", "title", "text", value},
        {"body", "", "", ShownText("Text " + value + "\r\n")},
        {"dom", "#BTN0B", "text", "Go " + value},
        {"source", "#Q2A0D font[class=Q2A0T5B]", "attr:face", page.face},
        {"dom", "#Q2A0D font[class=Q2A0T5B]", "attr:face", page.face},
        {"dom", "#Q2A0D", "text", value},
        {"dom", "#Q2A1D", "text", "Other " + value},
        {"alerts", "", "", "Retry radio " + value},
        {"alerts", "", "", "Retry matching " + value},
    };
    if (!page.choiceHidden) {
        checks.push_back({"source", "#Q1A0D param[name=TEXT]", "attr:value", value});
        checks.push_back({"source", "#Q1A1D param[name=TEXT]", "attr:value", "Other " + value});
        checks.push_back({"source", "#Q1A0D param[name=FACE]", "attr:value", page.face});
        checks.push_back({"source", "#Q1A1D param[name=FACE]", "attr:value", page.face});
        checks.push_back({"dom", "#Q1A0B", "text", value});
        checks.push_back({"dom", "#Q1A1B", "text", "Other " + value});
        checks.push_back({"alerts", "", "", "Retry choice " + value});
    }
    return checks;
}

// The read-backs that fail, given the page as written, the page's read and the checks.
const char kReadBack[] = R"((function(source, read, checks, marks) {
  var bad = [];
  var fold = function(s) { return String(s).replace(/[ \t\n\r\f]+/g, ' ').trim(); };
  var written = new DOMParser().parseFromString(source, 'text/html');
  marks(written).forEach(function(m) { bad.push('as written: ' + m); });
  checks.forEach(function(c) {
    var phase = c[0], selector = c[1], what = c[2], expected = fold(c[3]), got;
    if (phase == 'alerts') {
      if (read.alerts.indexOf(expected) < 0) bad.push('no message ' + JSON.stringify(expected) + ' among ' + JSON.stringify(read.alerts));
      return;
    }
    if (phase == 'body') {
      if (fold(document.body.innerText).indexOf(expected) < 0) bad.push('the page does not show ' + JSON.stringify(expected));
      return;
    }
    var d = phase == 'source' ? written : document;
    if (selector == 'title') { got = d.title; }
    else {
      var e = d.querySelector(selector);
      if (!e) { bad.push(phase + ': no ' + selector); return; }
      got = what == 'text' ? (phase == 'dom' ? e.innerText : e.textContent) : e.getAttribute(what.slice(5));
    }
    if (fold(got) != expected) bad.push(phase + ': ' + selector + ' ' + what + ' reads ' + JSON.stringify(fold(got)) + ' for ' + JSON.stringify(expected));
  });
  return bad.join(' | ') || 'none';
}))";

std::string ShellWord(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The address of a file below the site's folder.
std::string AddressOf(const std::string& path)
{
    std::string url;
    for (const unsigned char c : path) {
        char escaped[4];
        std::snprintf(escaped, sizeof(escaped), "%%%02X", c);
        url += std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' ? std::string(1, char(c)) : escaped;
    }
    return url;
}

// Whitespace folded as the browser folds a title.
std::string Fold(const std::string& text)
{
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
}

} // namespace

TEST(HostilePagesInBrowser, NoCourseTextRunsOrAddsMarkupAndEachReadsBackWhereItIsShown)
{
    if (!wxWebView::IsBackendAvailable(wxASCII_STR(wxWebViewBackendDefault)))
        GTEST_SKIP() << "no web view backend";
    LogToStandardError log;
    TemporaryFolder folder;
    const std::string course = folder / "hostile.aqc";
    ASSERT_TRUE(WriteCourseFile(course, export_fixture::HostileCourse()));
    const std::string tool = ShellWord(CORVANTA_COURSETOOL);
    struct Export {
        const char* name;
        std::string command;
    };
    const Export exports[] = {
        {"html", tool + " html " + ShellWord(course) + " " + ShellWord(folder / "html")},
        {"aicc", tool + " html --aicc " + ShellWord(course) + " " + ShellWord(folder / "aicc")},
        {"scorm", tool + " scorm " + ShellWord(course) + " " + ShellWord(folder / "sco.zip") + " && unzip -q " +
                      ShellWord(folder / "sco.zip") + " -d " + ShellWord(folder / "scorm")},
    };
    // Every address names a file the export wrote, but a frame's file the course does not hold:
    // the player shows nothing there either.
    CPmtFile container;
    ASSERT_TRUE(container.Open(course, FALSE) && container.LoadTables());
    const auto notHeld = [&](const std::string& element, const std::string& path) {
        return (element == "iframe" || element == "layer") &&
               !CAppFile::ExistsInContainer(&container, platform::Utf8ToCp1252(path));
    };
    for (const Export& e : exports) {
        ASSERT_EQ(std::system((e.command + " >/dev/null").c_str()), 0) << e.name;
        for (const std::string& finding : corvanta::testing::CheckExportedPages(folder / e.name, notHeld))
            ADD_FAILURE() << e.name << ": " << finding;
    }
    container.Close();

    // The course's texts as a page that shows them is to show them, and the hard value of each
    // page by its title.
    std::string everywhere = "[";
    std::map<std::string, size_t> pageOfTitle;
    for (size_t n = 0; n < export_fixture::HardValues().size(); ++n) {
        const std::string& text = export_fixture::HardValues()[n].text;
        everywhere += Shown(text) + ",";
        pageOfTitle[Fold(platform::Cp1252ToUtf8(text))] = n;
    }
    everywhere.back() = ']';

    auto* frame = new wxFrame(nullptr, wxID_ANY, L"Pages", wxPoint(0, 0), wxSize(840, 660));
    wxWebView* view = wxWebView::New(frame, wxID_ANY);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->AddUserScript(platform::WxFromUtf8(kWatchPage)));
    frame->Show();
    corvanta::testing::LoopbackPeer site({"site", folder.Path()});
    ASSERT_NE(site.Port(), 0);
    const std::string address = "http://" + site.Address() + "/";

    // The exports write the same course pages and support pages: each page is loaded once.
    std::set<std::string> loaded;
    for (const Export& e : exports) {
        std::set<size_t> pagesSeen;
        std::vector<std::string> pages;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / e.name))
            if (entry.path().extension() == ".htm" || entry.path().extension() == ".html")
                pages.push_back(std::filesystem::relative(entry.path(), folder.Path()).string());
        std::sort(pages.begin(), pages.end());
        for (const std::string& page : pages) {
            SCOPED_TRACE(page);
            const std::string source = TemporaryFolder::Read(folder / page);
            if (!loaded.insert(source).second)
                continue;
            const std::string url = AddressOf(page);
            // The page before is marked, so that it is not read for the new one.
            view->RunScript(L"window.oldPage = 1;");
            view->LoadURL(platform::WxFromUtf8(address + url));
            std::string read;
            const std::string readPage = std::string(kReadPage) + "(" + kMarks + ")";
            const auto hasLoaded = [&] {
                read = ScriptValue(view, readPage);
                return !read.empty() && read.find("\"loading\"") == std::string::npos;
            };
            ASSERT_TRUE(RunEventsUntil(hasLoaded, 10000));
            // Handlers that run late (a picture that fails, a timer) have had their turn.
            RunEventsUntil(nullptr, 50);
            ASSERT_TRUE(RunEventsUntil(hasLoaded, 10000));
            // Each press ends (or raises its error) before the page is read again. Links are
            // followed on the course's pages and in the frameset of its table of contents, whose
            // links go to its frames.
            const std::string title = ScriptValue(view, "document.title");
            const auto hostile = pageOfTitle.find(title);
            const bool links = hostile != pageOfTitle.end() || std::filesystem::path(page).filename() == "Indexp.htm";
            const std::string presses = ScriptValue(view, std::string(kPressAll) + (links ? "(true)" : "(false)"));
            ASSERT_FALSE(presses.empty());
            if (presses != "0") {
                RunEventsUntil([&] { return ScriptValue(view, "window.pressed >= window.pressing") == "true"; }, 2000);
                RunEventsUntil(nullptr, 50);
                ASSERT_TRUE(RunEventsUntil(hasLoaded, 10000));
            }
            if (view->GetCurrentURL().utf8_string().find(url) == std::string::npos)
                ADD_FAILURE() << "a press left the page for " << view->GetCurrentURL().utf8_string();
            read = ScriptValue(view, readPage);
            const std::string parsed = "JSON.parse(" + ScriptString(read) + ")";
            EXPECT_EQ(ScriptValue(view, parsed + ".faults.join(' | ') || 'none'"), "none");
            // A page that names a value in its text shows the whole of it: a value cut short or
            // shown as its markup's escapes is the course's text changed.
            const std::string partial =
                ScriptValue(view, "(function(shown, values) { var fold = function(s) { return s.replace(/[ \\t\\n\\r\\f]+/g,"
                                  " ' ').trim(); }; var bad = []; values.forEach(function(v) { var f = fold(v);"
                                  " var head = f.slice(0, 6); if (head.length < 4 || shown.indexOf(head) < 0) return;"
                                  " if (shown.indexOf(f) < 0) bad.push(JSON.stringify(f)); }); return bad.join(' ') ||"
                                  " 'none'; })(" + parsed + ".shown, " + everywhere + ")");
            EXPECT_EQ(partial, "none");
            // Each value of a course page, read from the element that shows it.
            std::string checks = "[";
            if (hostile != pageOfTitle.end()) {
                pagesSeen.insert(hostile->second);
                for (const ReadBack& c : ReadBacks(hostile->second))
                    checks += std::string("[\"") + c.phase + "\"," + ScriptString(c.selector) + "," + ScriptString(c.what) +
                              "," + Shown(c.expected) + "],";
            }
            if (checks.back() == ',')
                checks.pop_back();
            checks += "]";
            EXPECT_EQ(ScriptValue(view, std::string(kReadBack) + "(" + ScriptString(source) + ", " + parsed + ", " + checks +
                                            ", " + kMarks + ")"),
                      "none");
        }
        // Every page of the course was a page of this export (its first loading read it).
        if (e.name == std::string("html")) {
            EXPECT_EQ(pagesSeen.size(), export_fixture::HardValues().size());
        }
    }
    frame->Destroy();
    RunEventsUntil(nullptr, 100);
}
