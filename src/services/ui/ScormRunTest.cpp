// The sample course's SCORM package, as coursetool writes it, run in the web view inside a page
// that stands in for a learning management system's run-time interface: answering the questions
// of the exported pages reports the score and the result against the course's passing
// percentage without a script error on any page, and leaving the course reports the session's
// time. Outside a package the pages score as before. Without a web view backend the test skips.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/log.h>
#include <wx/webview.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/CourseWriting.h"
#include "platform/TestFolder.h"
#include "platform/ui/WxTestEnvironment.h"
#include "platform/ui/WxText.h"
#include "questions/QuestionData.h"
#include "scoring/NetworkTestSupport.h"
#include "storage/DataChunk.h"

static ::testing::Environment* const g_wxScormRun =
    ::testing::AddGlobalTestEnvironment(new corvanta::testing::WxTestEnvironment);

using corvanta::testing::RunEventsUntil;
using corvanta::testing::TemporaryFolder;

namespace {

// The run-time interface of SCORM 1.2 as a learning management system offers it to the package
// in its frame: every value set is kept, every call listed.
const char kLmsPage[] = R"(<!DOCTYPE html>
<html><head><script>
var lmsValues = { "cmi.core.lesson_status": "not attempted", "cmi.core.score.raw": "" };
var lmsCalls = [];
var API = {
  LMSInitialize: function(s) { lmsCalls.push("LMSInitialize"); return "true"; },
  LMSFinish: function(s) { lmsCalls.push("LMSFinish"); return "true"; },
  LMSGetValue: function(n) { lmsCalls.push("LMSGetValue"); return n in lmsValues ? lmsValues[n] : ""; },
  LMSSetValue: function(n, v) { lmsCalls.push("LMSSetValue " + n); lmsValues[n] = String(v); return "true"; },
  LMSCommit: function(s) { lmsCalls.push("LMSCommit"); return "true"; },
  LMSGetLastError: function() { return "0"; },
  LMSGetErrorString: function(c) { return ""; },
  LMSGetDiagnostic: function(c) { return ""; }
};
</script></head>
<body><iframe name="sco" src="sco/scolaunch.htm" width="800" height="600"></iframe></body></html>
)";

// The web view reports what it cannot do as log messages; a message left for the end would be
// shown in a modal box when the test program ends.
struct LogToStandardError {
    wxLog* previous = wxLog::SetActiveTarget(new wxLogStderr);
    ~LogToStandardError() { delete wxLog::SetActiveTarget(previous); }
};

// The script's value as text, "" while the page that would give it is not there yet.
std::string ScriptValue(wxWebView* view, const std::string& script)
{
    wxString result;
    view->RunScript(platform::WxFromUtf8("(function() { try { return String(" + script + "); } catch (e) { return ''; } })()"),
                    &result);
    return result.utf8_string();
}

// The value of the script once it is not empty; "" when it stays so.
std::string WaitForValue(wxWebView* view, const std::string& script, int timeoutMs = 20000)
{
    std::string value;
    RunEventsUntil(
        [&] {
            value = ScriptValue(view, script);
            return !value.empty();
        },
        timeoutMs);
    return value;
}

std::string LmsValue(wxWebView* view, const std::string& name)
{
    return ScriptValue(view, "lmsValues['" + name + "'] || ''");
}

// The answers of one question that answer it right, in the order they are to be pressed: the
// correct ones, or for an ordered question every answer in its order; and all of its answers.
struct QuestionOnPage {
    std::string page;
    std::vector<std::string> presses;
    std::vector<std::string> answers;
};

// The name of an answer's function ("Q0A2") starting at the text, or "".
std::string AnswerFunctionName(const std::string& text, size_t at)
{
    size_t end = at;
    if (end >= text.size() || text[end] != 'Q')
        return {};
    auto digits = [&] {
        const size_t from = ++end;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        return end > from;
    };
    if (!digits() || end >= text.size() || text[end] != 'A' || !digits() || text.compare(end, 2, "()") != 0)
        return {};
    return text.substr(at, end - at);
}

// The kind of answer a function scores: the digit it first sets iAnswerType to, or 0.
char AnswerType(const std::string& body)
{
    for (size_t at = body.find("iAnswerType"); at != std::string::npos; at = body.find("iAnswerType", at + 1)) {
        size_t next = at + 11;
        while (next < body.size() && body[next] == ' ')
            ++next;
        if (next >= body.size() || body[next] != '=')
            continue;
        ++next;
        while (next < body.size() && body[next] == ' ')
            ++next;
        if (next < body.size() && std::isdigit(static_cast<unsigned char>(body[next])))
            return body[next];
    }
    return 0;
}

// The page that scores the question and what answers it right, read from the page's script.
QuestionOnPage FindQuestion(const std::string& folder, const std::string& id)
{
    const std::string call = "('" + id + "'";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".htm")
            continue;
        const std::string text = TemporaryFolder::Read(entry.path().string());
        if (text.find("<body") == std::string::npos || text.find(call) == std::string::npos)
            continue;
        QuestionOnPage found{entry.path().filename().string(), {}};
        for (size_t at = text.find("function "); at != std::string::npos; at = text.find("function ", at + 1)) {
            const std::string name = AnswerFunctionName(text, at + 9);
            if (name.empty())
                continue;
            const std::string body = text.substr(at, text.find("function ", at + 1) - at);
            const char type = AnswerType(body);
            if (body.find(call) == std::string::npos || !type)
                continue;
            found.answers.push_back(name);
            if (body.find("Sequence") != std::string::npos || type == '1' || type == '3')
                found.presses.push_back(name);
        }
        return found;
    }
    return {};
}

// The question ids of the package's CourseScores.js, one "  'id': points" line each.
std::vector<std::string> ScoredQuestions(const std::string& scores)
{
    std::vector<std::string> ids;
    for (size_t at = scores.find("\n  '"); at != std::string::npos; at = scores.find("\n  '", at + 1)) {
        const size_t start = at + 4;
        const size_t end = scores.find('\'', start);
        if (end != std::string::npos)
            ids.push_back(scores.substr(start, end - start));
    }
    return ids;
}

// "00:00:07.25": hours (two to four digits), minutes, seconds and hundredths.
bool IsTimespan(const std::string& text)
{
    const size_t colon = text.find(':');
    if (colon < 2 || colon > 4 || text.size() != colon + 9)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool separator = i == colon || i == colon + 3 || i == colon + 6;
        const char expected = i == colon + 6 ? '.' : ':';
        if (separator ? text[i] != expected : !std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

// Every frame of the web view keeps the script errors and the messages of its page: a message
// box would wait for a click.
const char kWatchPage[] =
    "window.scriptErrors = []; window.alerts = [];"
    "window.addEventListener('error', function(e) { window.scriptErrors.push(String(e.message)); });"
    "window.alert = function(m) { window.alerts.push(String(m)); };";

// One answer of a planned question: its text, its kind (ANSWER_...) and its points.
struct PlannedAnswer {
    const char* text;
    int type;
    int points;
};

// The chunk of a choice question of the kind (0 multiple choice, 1 true or false, 2 ordered,
// 3 every correct answer, 5 radio buttons), alone on its page, with the retry message "Again".
CDataChunk ChoiceChunk(int kind, const std::vector<PlannedAnswer>& answers, int retries, int retryType, int hideOk = 1,
                       int hidden = 0, int trackScore = 1)
{
    static const char* const kChunkNames[] = {"MC", "TF", "ORDER", "MMC", "", "RADIO"};
    CChoiceQuestionData data;
    data.type = kind;
    data.columns = 1;
    data.randomized = 0;
    data.hideOk = hideOk;
    data.hidden = hidden;
    data.answerCount = static_cast<int>(answers.size());
    for (size_t i = 0; i < answers.size(); ++i) {
        data.answers[i].answerText = answers[i].text;
        data.answers[i].answerType = answers[i].type;
        data.answers[i].points = answers[i].points;
    }
    data.retries = retries;
    data.retryType = retryType;
    data.retryMessage = "Again";
    data.trackScore = trackScore;
    data.ComputeMaxPoints();
    CDataChunk chunk;
    chunk.SetName(kChunkNames[kind]);
    data.Exchange(1, &chunk);
    const int rows = static_cast<int>(answers.size()) + 1;
    for (const auto& [key, value] : {std::pair{0, 60}, {1, 60}, {2, 360}, {3, 40 * rows}, {302, 1}, {13001, 0}})
        chunk.SetInt(key, value);
    return chunk;
}

// The exported page whose title is the caption.
std::string PageFile(const std::string& folder, const std::string& caption)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".htm" &&
            TemporaryFolder::Read(entry.path().string()).find("<title>" + caption + "</title>") != std::string::npos)
            return entry.path().filename().string();
    return {};
}

} // namespace

TEST(ScormRun, ThePackageTellsTheLmsTheScoreAndTheResult)
{
    if (!wxWebView::IsBackendAvailable(wxASCII_STR(wxWebViewBackendDefault)))
        GTEST_SKIP() << "no web view backend";
    LogToStandardError log;
    TemporaryFolder folder;
    const std::string package = folder / "tour.zip";
    ASSERT_EQ(std::system(("'" CORVANTA_COURSETOOL "' scorm '" CORVANTA_SAMPLE_COURSE "' '" + package + "'").c_str()), 0);
    const std::string sco = folder.MakeFolder("sco");
    ASSERT_EQ(std::system(("unzip -q '" + package + "' -d '" + sco + "'").c_str()), 0);
    folder.Write("lms.htm", kLmsPage);

    // The course's scored questions, as the package tells its launch page.
    const std::string scores = TemporaryFolder::Read(folder / "sco/CourseScores.js");
    const std::vector<std::string> ids = ScoredQuestions(scores);
    ASSERT_FALSE(ids.empty()) << scores;
    EXPECT_NE(scores.find("var iCoursePassingPercent = 70;"), std::string::npos) << scores;

    auto* frame = new wxFrame(nullptr, wxID_ANY, L"LMS", wxPoint(0, 0), wxSize(840, 660));
    wxWebView* view = wxWebView::New(frame, wxID_ANY);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->AddUserScript(platform::WxFromUtf8(kWatchPage)));
    frame->Show();
    // Served as a learning management system serves its packages: pages of one site reach each
    // other's frames.
    corvanta::testing::LoopbackPeer site({"site", folder.Path()});
    ASSERT_NE(site.Port(), 0);
    const std::string address = "http://" + site.Address() + "/";
    view->LoadURL(platform::WxFromUtf8(address + "lms.htm"));
    EXPECT_EQ(WaitForValue(view, "lmsValues['cmi.core.lesson_status'] == 'incomplete' ? 'started' : ''"), "started");
    EXPECT_EQ(LmsValue(view, "cmi.core.score.raw"), "");

    // The table of contents beside the pages shows the page chosen in it.
    const std::string pageFrame = "frames['sco'].frames['course'].frames['PAGE']";
    const std::string toc = "frames['sco'].frames['course'].frames['TOC']";
    ASSERT_EQ(WaitForValue(view, toc + ".document.getElementsByTagName('a').length > 0 ? 'drawn' : ''"), "drawn");
    view->RunScript(platform::WxFromUtf8(
        toc + ".eval(\"setTimeout(function() { var a = document.getElementsByTagName('a'); for (var i = 0; i < a.length;"
              " i++) { if (a[i].textContent.indexOf('Radio buttons') == 0) { a[i].click(); } } }, 0)\")"));
    EXPECT_EQ(WaitForValue(view, pageFrame + ".document.title.indexOf('Radio buttons') == 0 ? 'shown' : ''", 5000), "shown");
    EXPECT_EQ(ScriptValue(view, toc + ".scriptErrors.join(' | ') || 'none'"), "none");
    for (size_t n = 0; n < ids.size(); ++n) {
        const QuestionOnPage question = FindQuestion(sco, ids[n]);
        ASSERT_FALSE(question.page.empty()) << ids[n];
        ASSERT_FALSE(question.presses.empty()) << question.page;
        view->RunScript(platform::WxFromUtf8(pageFrame + ".location.href = '" + address + "sco/" + question.page + "'"));
        const std::string first = question.presses.front() + "B";
        ASSERT_EQ(WaitForValue(view, pageFrame + ".location.href.indexOf('" + question.page + "') >= 0 && " + pageFrame +
                                         ".document.readyState == 'complete' && " + pageFrame +
                                         ".document.getElementById('" + first + "') ? 'ready' : ''"),
                  "ready")
            << question.page;
        // A retry message would wait for a click. The web view tells no one of a script error in
        // a click's handler (neither the caller of click() nor the page's error event hear of it),
        // so each answer's function is watched on its way.
        std::string presses = "var w = " + pageFrame + "; w.alert = function() {}; w.scriptErrors = [];";
        for (const std::string& answer : question.answers)
            presses += " (function(n) { var f = w[n]; w[n] = function() { try { return f.apply(this, arguments); }"
                       " catch (e) { w.scriptErrors.push(n + ': ' + e.message); } }; })('" + answer + "');";
        for (const std::string& press : question.presses)
            presses += " w.document.getElementById('" + press + "B').click();";
        // A question with OK answers when it is pressed.
        presses += " var ok = w.document.querySelector('input[type=submit]'); if (ok) { ok.click(); }";
        // Then the learner tries the others: the last try turns the answers off, without a script
        // error, whatever kind of answer they are.
        for (const std::string& answer : question.answers)
            presses += " w.document.getElementById('" + answer + "B').click();";
        view->RunScript(platform::WxFromUtf8(presses));
        EXPECT_EQ(ScriptValue(view, pageFrame + ".scriptErrors.join(' | ') || 'none'"), "none") << question.page;
        EXPECT_EQ(ScriptValue(view, "Array.prototype.filter.call(" + pageFrame + ".document.querySelectorAll("
                                    "'button, input[type=radio]'), function(a) { return !a.disabled; }).length"),
                  "0")
            << question.page;
        // Until the last question is answered the course has no result.
        if (n + 1 < ids.size()) {
            EXPECT_EQ(LmsValue(view, "cmi.core.lesson_status"), "incomplete") << question.page;
        }
    }
    // The score is the share of the course's possible points that the answers earned, and the
    // result is taken against the course's lowest certificate, 70 percent.
    const std::string earned =
        ScriptValue(view, "(function() { var course = frames['sco'].aCourseQuestions, scored = frames['sco'].scoScores;"
                          "  var possible = 0, points = 0;"
                          "  for (var id in course) {"
                          "    if (!scored[id] || !scored[id].answered) return 'unanswered ' + id;"
                          "    possible += course[id]; points += Math.min(scored[id].points, course[id]);"
                          "  }"
                          "  return Math.round(points * 100 / possible); })()");
    const int score = std::atoi(earned.c_str());
    EXPECT_GT(score, 0) << earned;
    EXPECT_EQ(LmsValue(view, "cmi.core.score.raw"), earned);
    EXPECT_EQ(LmsValue(view, "cmi.core.score.min"), "0");
    EXPECT_EQ(LmsValue(view, "cmi.core.score.max"), "100");
    const std::string result = score >= 70 ? "passed" : "failed";
    EXPECT_EQ(LmsValue(view, "cmi.core.lesson_status"), result);

    // Leaving the course finishes the session with its time.
    view->RunScript(L"document.getElementsByName('sco')[0].src = 'about:blank'");
    EXPECT_EQ(WaitForValue(view, "lmsCalls.indexOf('LMSFinish') >= 0 ? 'finished' : ''"), "finished");
    EXPECT_TRUE(IsTimespan(LmsValue(view, "cmi.core.session_time"))) << LmsValue(view, "cmi.core.session_time");
    EXPECT_EQ(LmsValue(view, "cmi.core.lesson_status"), result);

    // A page opened on its own scores its answers as before, with nobody to tell: the course's
    // first question (multiple choice, one retry) asks again after a wrong answer and is scored
    // by the right one.
    const QuestionOnPage alone = FindQuestion(sco, ids.front());
    std::string wrong;
    for (const std::string& answer : alone.answers)
        if (wrong.empty() && std::find(alone.presses.begin(), alone.presses.end(), answer) == alone.presses.end())
            wrong = answer + "B";
    ASSERT_FALSE(wrong.empty()) << alone.page;
    view->LoadURL(platform::WxFromUtf8(address + "sco/" + alone.page));
    const std::string first = alone.presses.front() + "B";
    ASSERT_EQ(WaitForValue(view, "document.readyState == 'complete' && document.getElementById('" + first +
                                     "') ? 'ready' : ''"),
              "ready");
    const std::string record = "aScores['" + ids.front() + "']";
    view->RunScript(platform::WxFromUtf8("window.alerts = []; window.alert = function(m) { alerts.push(m); };"
                                       " document.getElementById('" + wrong + "').click();"));
    EXPECT_EQ(WaitForValue(view, record + " ? " + record + ".tries + ' ' + " + record + ".points : ''"), "1 0");
    EXPECT_EQ(ScriptValue(view, "alerts.join(' | ')"), "Not quite. Try again.");
    EXPECT_EQ(ScriptValue(view, "document.getElementById('" + first + "').disabled"), "false");
    view->RunScript(platform::WxFromUtf8("document.getElementById('" + first + "').click();"));
    EXPECT_EQ(ScriptValue(view, record + ".tries + ' ' + " + record + ".points"), "2 1");
    EXPECT_EQ(ScriptValue(view, "alerts.length"), "1");
    frame->Destroy();
    RunEventsUntil(nullptr, 100);
}

// Each kind of exported question, driven under the LMS through wrong answers, retries, right
// answers, OK pressed twice, a reload, Back and a later visit: no script error, each submission
// scored once with the tries and the retry credit the player gives, and never more than the
// question's possible points, in the page's score library and in what the launch page tells the
// LMS, which lists every question with those points.
TEST(ScormRun, EachSubmissionScoresOnceWithinThePossiblePoints)
{
    if (!wxWebView::IsBackendAvailable(wxASCII_STR(wxWebViewBackendDefault)))
        GTEST_SKIP() << "no web view backend";
    LogToStandardError log;
    TemporaryFolder folder;
    const std::vector<PlannedAnswer> planets = {
        {"Mercury", ANSWER_INCORRECT, 0}, {"Venus", ANSWER_INCORRECT, 0}, {"Jupiter", ANSWER_CORRECT, 3}};
    BookPlan book{"MAIN.NAV", 1, "Main", {}};
    const auto page = [&](const char* caption, CDataChunk chunk) {
        PagePlan plan;
        plan.caption = caption;
        plan.objects.push_back(std::move(chunk));
        book.pages.push_back(std::move(plan));
    };
    page("Choice", ChoiceChunk(0, {{"Alpha", ANSWER_INCORRECT, 0}, {"Beta", ANSWER_CORRECT, 2}, {"Gamma", ANSWER_INCORRECT, 0}},
                               1, 1));
    page("TrueFalse", ChoiceChunk(1, {{"True", ANSWER_CORRECT, 1}, {"False", ANSWER_INCORRECT, 0}}, 0, 1));
    // Half the points less for each retry.
    page("Radio", ChoiceChunk(5, planets, 1, 2, 1));
    page("RadioOk", ChoiceChunk(5, planets, 1, 2, 0));
    page("RadioAlone", ChoiceChunk(5, {{"Yes", ANSWER_CORRECT, 1}}, 0, 1, 0));
    // The player shows and counts a radio question whatever its hidden flag says.
    page("RadioHidden", ChoiceChunk(5, planets, 1, 2, 1, 1));
    // The player hides a hidden question of the multiple-choice family and counts it all the same.
    page("ChoiceHidden", ChoiceChunk(0, planets, 1, 1, 1, 1));
    // The player leaves a question whose score is not tracked out of its totals.
    page("Untracked", ChoiceChunk(0, planets, 1, 1, 1, 0, 0));
    page("Ordered", ChoiceChunk(2, {{"One", ANSWER_CORRECT, 1}, {"Two", ANSWER_CORRECT, 1}, {"Three", ANSWER_CORRECT, 1}},
                                1, 1));
    page("Colours", ChoiceChunk(3, {{"Red", ANSWER_CORRECT, 1}, {"Bread", ANSWER_INCORRECT, 0}, {"Blue", ANSWER_CORRECT, 2},
                                    {"Stone", ANSWER_INCORRECT, 0}},
                                1, 0));
    page("Survey", ChoiceChunk(0, {{"Yes", ANSWER_SURVEY, 0}, {"Read more", ANSWER_LINK, 0}}, 1, 1));
    // A server's video, shown with its controls.
    CDataChunk media;
    media.SetName("WEBMEDIA");
    for (const auto& [key, value] : {std::pair{0, 60}, {1, 60}, {2, 320}, {3, 240}, {206001, 1}, {206004, 1}, {206005, 0}})
        media.SetInt(key, value);
    media.SetString(206003, "clip.mp4");
    page("Media", std::move(media));
    CoursePlan plan;
    plan.books.push_back(book);
    const std::string course = folder / "questions.aqc";
    ASSERT_TRUE(WriteCourseFile(course, plan));
    const std::string package = folder / "questions.zip";
    ASSERT_EQ(std::system(("'" CORVANTA_COURSETOOL "' scorm '" + course + "' '" + package + "' >/dev/null").c_str()), 0);
    const std::string sco = folder.MakeFolder("sco");
    ASSERT_EQ(std::system(("unzip -q '" + package + "' -d '" + sco + "'").c_str()), 0);
    folder.Write("lms.htm", kLmsPage);
    // The launch page counts every question of the course with its possible points, as the
    // player's score records do, the hidden one whose page shows no button of it included.
    const std::string scores = TemporaryFolder::Read(sco + "/CourseScores.js");
    EXPECT_EQ(ScoredQuestions(scores).size(), 10u) << scores;
    const std::string hiddenPage = TemporaryFolder::Read(sco + "/" + PageFile(sco, "ChoiceHidden"));
    const size_t seen = hiddenPage.find("SetSeen('");
    ASSERT_NE(seen, std::string::npos);
    const std::string hiddenId = hiddenPage.substr(seen + 9, hiddenPage.find('\'', seen + 9) - seen - 9);
    EXPECT_NE(scores.find("'" + hiddenId + "': 3"), std::string::npos) << hiddenId << "\n" << scores;
    const std::string untrackedPage = TemporaryFolder::Read(sco + "/" + PageFile(sco, "Untracked"));
    const size_t untrackedSeen = untrackedPage.find("SetSeen('");
    ASSERT_NE(untrackedSeen, std::string::npos);
    const std::string untrackedId = untrackedPage.substr(
        untrackedSeen + 9, untrackedPage.find('\'', untrackedSeen + 9) - untrackedSeen - 9);
    EXPECT_EQ(scores.find("'" + untrackedId + "'"), std::string::npos) << untrackedId << "\n" << scores;

    auto* frame = new wxFrame(nullptr, wxID_ANY, L"LMS", wxPoint(0, 0), wxSize(840, 660));
    wxWebView* view = wxWebView::New(frame, wxID_ANY);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->AddUserScript(platform::WxFromUtf8(kWatchPage)));
    frame->Show();
    corvanta::testing::LoopbackPeer site({"site", folder.Path()});
    ASSERT_NE(site.Port(), 0);
    const std::string address = "http://" + site.Address() + "/";
    view->LoadURL(platform::WxFromUtf8(address + "lms.htm"));
    ASSERT_EQ(WaitForValue(view, "lmsValues['cmi.core.lesson_status'] == 'incomplete' ? 'started' : ''"), "started");
    // The table of contents lists every page, though the book starts with no chapter.
    std::string contents = "questions|Main";
    for (const PagePlan& shown : book.pages)
        contents += "|" + shown.caption;
    EXPECT_EQ(WaitForValue(view, "Array.prototype.map.call(frames['sco'].frames['course'].frames['TOC'].document."
                                 "getElementsByTagName('a'), function(a) { return a.textContent; }).join('|')",
                           5000),
              contents);

    const std::string w = "frames['sco'].frames['course'].frames['PAGE']";
    const auto run = [&](const std::string& script) { view->RunScript(platform::WxFromUtf8(script)); };
    // The page in the frame once it has loaded (and has its answers when it asks), a new
    // document when the old one was marked.
    const auto shown = [&](const std::string& file, bool fresh, bool answers = true) {
        return WaitForValue(view, std::string("(") + (fresh ? "!" + w + ".oldPage && " : "") + w +
                                      ".location.href.indexOf('" + file + "') >= 0 && " + w +
                                      ".document.readyState == 'complete'" +
                                      (answers ? " && " + w + ".document.getElementById('Q0A0B')" : "") +
                                      ") ? 'shown' : ''") == "shown";
    };
    // Every page (and the table of contents) loads without a script error.
    for (const auto& entry : std::filesystem::directory_iterator(sco)) {
        const std::string file = entry.path().filename().string();
        const bool written = entry.path().extension() == ".htm" &&
                             TemporaryFolder::Read(entry.path().string()).find("<body bgcolor=") != std::string::npos;
        if (!written)
            continue;
        run(w + ".oldPage = 1; " + w + ".location.href = '" + address + "sco/" + file + "'");
        ASSERT_TRUE(shown(file, true, false)) << file;
        const std::string title = ScriptValue(view, w + ".document.title");
        EXPECT_EQ(ScriptValue(view, w + ".scriptErrors.join(' | ') || 'none'"), "none") << title;
        if (title == "Media") {
            EXPECT_EQ(ScriptValue(view, "(function(v) { return v.tagName + ' ' + v.getAttribute('src') + ' ' +"
                                        " v.controls + ' ' + v.autoplay; })(" + w + ".document.getElementById('Q0O'))"),
                      "VIDEO clip.mp4 true false");
        }
    }
    // Runs the code in the page as its own task, as a click of the learner's would, and waits
    // for it to end.
    const auto inPage = [&](const std::string& code) {
        const int before = std::atoi(ScriptValue(view, w + ".stepsDone || 0").c_str());
        run(w + ".eval(\"setTimeout(function() { try { " + code +
            " } finally { window.stepsDone = (window.stepsDone || 0) + 1; } }, 0)\")");
        return WaitForValue(view, w + ".stepsDone > " + std::to_string(before) + " ? 'done' : ''") == "done";
    };

    struct Case {
        const char* page;
        const char* steps; // an answer's position (a click), ok, callN (its function called), reload, back,
                           // again (the page left and shown anew)
        const char* record; // the score library's tries, points, state and answers
        const char* alerts;
        const char* lms; // what the launch page holds of the question: points/possible and state
    };
    const Case cases[] = {
        // A wrong answer with a try left asks again; the last wrong answer closes the question.
        {"Choice", "0", "1 0 open Alpha", "Again", "0/2 open"},
        {"Choice", "0 2", "2 0 done AlphaGamma", "Again", "0/2 done"},
        // Right at the second try, with full credit; the answer called again once the question is
        // done changes nothing.
        {"Choice", "0 1 call1", "2 2 done AlphaBeta", "Again", "2/2 done"},
        {"TrueFalse", "1", "1 0 done False", "", "0/1 done"},
        // Right at the second try of a radio button's click, with half the points.
        {"Radio", "0 2", "2 2 done MercuryJupiter", "Again", "2/3 done"},
        {"Radio", "2", "1 3 done Jupiter", "", "3/3 done"},
        // While OK is shown a click on a radio button only chooses; OK answers, once.
        {"RadioOk", "0", "0 0 open ", "", "-"},
        {"RadioOk", "ok", "0 0 open ", "", "-"},
        {"RadioOk", "0 ok 2 ok ok", "2 2 done MercuryJupiter", "Again", "2/3 done"},
        {"RadioOk", "2 ok ok", "1 3 done Jupiter", "", "3/3 done"},
        {"RadioAlone", "0 ok", "1 1 done Yes", "", "1/1 done"},
        {"RadioHidden", "0 2", "2 2 done MercuryJupiter", "Again", "2/3 done"},
        // A question whose score is not tracked asks again and closes as any other, and the LMS
        // hears nothing of it: neither its points nor its possible points.
        {"Untracked", "0 2", "2 3 done MercuryJupiter", "Again", "-"},
        // In order: a wrong press uses a try and starts the order over.
        {"Ordered", "0 1 2", "1 3 done ABC", "", "3/3 done"},
        {"Ordered", "0 2 0 1 2", "2 3 done AABC", "Again", "3/3 done"},
        // Every correct answer: a wrong press with a try left asks again; one without counts once
        // as a choice.
        {"Colours", "1 0 2", "1 3 done AC", "Again", "3/3 done"},
        {"Colours", "1 3 3 0", "2 1 done DA", "Again", "1/3 done"},
        // A link uses a try and records nothing; a survey choice closes the question.
        {"Survey", "1 0", "2 0 done Yes", "", "0/0 done"},
        // A page shown again within the session goes on where the learner left it: the tries
        // used stay used, a done question comes back closed and takes no answer, and the LMS
        // keeps the points it earned, not a sum. (The alerts are the last showing's.)
        {"Choice", "1 reload 1", "1 2 done Beta", "", "2/2 done"},
        {"Choice", "1 back 1", "1 2 done Beta", "", "2/2 done"},
        {"Choice", "0 2 reload 1", "2 0 done AlphaGamma", "", "0/2 done"},
        {"Choice", "0 2 again 1", "2 0 done AlphaGamma", "", "0/2 done"},
        {"Choice", "1 reload 0", "1 2 done Beta", "", "2/2 done"},
        {"Choice", "1 again 0", "1 2 done Beta", "", "2/2 done"},
        {"Choice", "1 back 0", "1 2 done Beta", "", "2/2 done"},
        {"Choice", "0 reload 1", "2 2 done AlphaBeta", "", "2/2 done"},
        {"Radio", "0 reload 2", "2 2 done MercuryJupiter", "", "2/3 done"},
        {"RadioOk", "2 ok reload 0 ok", "1 3 done Jupiter", "", "3/3 done"},
        // An order left unfinished starts over; its wrong press stays a used try.
        {"Ordered", "0 2 reload 0 1 2", "2 3 done AABC", "", "3/3 done"},
        {"Ordered", "0 1 2 reload 1", "1 3 done ABC", "", "3/3 done"},
        {"Colours", "1 0 reload 0 2", "1 3 done AC", "", "3/3 done"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + ": " + c.steps);
        const std::string file = PageFile(sco, c.page);
        ASSERT_FALSE(file.empty());
        run("frames['sco'].scoScores = {}; frames['sco'].scoAnswers = {}; " + w + ".oldPage = 1; " + w +
            ".location.href = '" + address + "sco/" + file + "'");
        ASSERT_TRUE(shown(file, true));
        std::istringstream steps(c.steps);
        for (std::string step; steps >> step;) {
            if (step == "reload") {
                run(w + ".oldPage = 1; " + w + ".location.reload()");
                ASSERT_TRUE(shown(file, true));
            } else if (step == "back" || step == "again") {
                run(w + ".location.href = '" + address + "sco/toc.htm'");
                ASSERT_EQ(WaitForValue(view, w + ".location.href.indexOf('toc.htm') >= 0 && " + w +
                                                 ".document.readyState == 'complete' ? 'left' : ''"),
                          "left");
                if (step == "back") {
                    run(w + ".history.back()");
                    ASSERT_TRUE(shown(file, false));
                } else {
                    run(w + ".oldPage = 1; " + w + ".location.href = '" + address + "sco/" + file + "'");
                    ASSERT_TRUE(shown(file, true));
                }
            } else if (step == "ok") {
                ASSERT_TRUE(inPage("document.querySelector('input[type=submit]').click();"));
            } else if (step.rfind("call", 0) == 0) {
                ASSERT_TRUE(inPage("Q0A" + step.substr(4) + "();"));
            } else {
                ASSERT_TRUE(inPage("document.getElementById('Q0A" + step + "B').click();"));
            }
        }
        EXPECT_EQ(ScriptValue(view, w + ".scriptErrors.join(' | ') || 'none'"), "none");
        const std::string record = "(function(w) { var r = w.aScores[Object.keys(w.aScores)[0]]; return ";
        const std::string state =
            ScriptValue(view, record + "[r.tries, r.points, r.done ? 'done' : 'open', r.answers].join(' '); })(" + w + ")");
        EXPECT_EQ(state, c.record);
        EXPECT_EQ(ScriptValue(view, w + ".alerts.join(' | ')"), c.alerts);
        EXPECT_EQ(ScriptValue(view, record + "(function(s) { return s ? s.points + '/' + s.max + ' ' + "
                                             "(s.answered ? 'done' : 'open') : '-'; })(frames['sco'].scoScores["
                                             "Object.keys(w.aScores)[0]]); })(" + w + ")"),
                  c.lms);
        const std::string lms = c.lms;
        if (lms != "-") {
            const size_t slash = lms.find('/');
            EXPECT_EQ(ScriptValue(view, record + "String(frames['sco'].aCourseQuestions[Object.keys(w.aScores)[0]]); })(" +
                                            w + ")"),
                      lms.substr(slash + 1, lms.find(' ') - slash - 1));
        }
        // A question closes when it is done, and not before.
        EXPECT_EQ(ScriptValue(view, "Array.prototype.filter.call(" + w + ".document.querySelectorAll('[id^=Q0A]'), "
                                    "function(a) { return /^Q0A[0-9]+B$/.test(a.id) && !a.disabled; }).length == 0"),
                  state.find(" done ") != std::string::npos ? "true" : "false");
    }

    // An every-correct question left half answered comes back with the answers it counted off,
    // as they were when the learner left it: only the others still answer.
    {
        const std::string file = PageFile(sco, "Colours");
        run("frames['sco'].scoScores = {}; frames['sco'].scoAnswers = {}; " + w + ".oldPage = 1; " + w +
            ".location.href = '" + address + "sco/" + file + "'");
        ASSERT_TRUE(shown(file, true));
        ASSERT_TRUE(inPage("document.getElementById('Q0A0B').click();"));
        run(w + ".oldPage = 1; " + w + ".location.reload()");
        ASSERT_TRUE(shown(file, true));
        EXPECT_EQ(ScriptValue(view, "['0', '1', '2', '3'].map(function(a) { return " + w +
                                        ".document.getElementById('Q0A' + a + 'B').disabled ? 'off' : 'on'; }).join(' ')"),
                  "off on on on");
        ASSERT_TRUE(inPage("document.getElementById('Q0A2B').click();"));
        EXPECT_EQ(ScriptValue(view, "(function(r) { return [r.points, r.done ? 'done' : 'open', r.answers].join(' '); })(" +
                                        w + ".aScores[Object.keys(" + w + ".aScores)[0]])"),
                  "3 done AC");
    }

    // Outside a package (an html export, a page opened on its own) the browser tab's session
    // keeps the answers: the tries two wrong answers used stay used across a reload, and the
    // question comes back closed.
    const std::string alone = PageFile(sco, "Choice");
    const auto ready = [&] {
        return WaitForValue(view, "!window.oldPage && document.readyState == 'complete' && "
                                  "document.getElementById('Q0A0B') ? 'ready' : ''") == "ready";
    };
    const std::string aloneRecord =
        "(function(r) { return [r.tries, r.points, r.done ? 'done' : 'open', r.answers].join(' '); })"
        "(aScores[Object.keys(aScores)[0]])";
    view->LoadURL(platform::WxFromUtf8(address + "sco/" + alone));
    ASSERT_TRUE(ready());
    run("window.alert = function() {}; document.getElementById('Q0A0B').click(); document.getElementById('Q0A2B').click();");
    EXPECT_EQ(ScriptValue(view, aloneRecord), "2 0 done AlphaGamma");
    run("window.oldPage = 1; location.reload();");
    ASSERT_TRUE(ready());
    EXPECT_EQ(ScriptValue(view, "document.getElementById('Q0A1B').disabled"), "true");
    run("document.getElementById('Q0A1B').click();");
    EXPECT_EQ(ScriptValue(view, aloneRecord), "2 0 done AlphaGamma");
    EXPECT_EQ(ScriptValue(view, "scriptErrors.join(' | ') || 'none'"), "none");
    // The same course published a second time on the site (a pre-test and a post-test, or a copy
    // of the course file) holds the same questions: in the same tab its pages start afresh.
    std::filesystem::copy(sco, folder / "again", std::filesystem::copy_options::recursive);
    run("window.oldPage = 1;");
    view->LoadURL(platform::WxFromUtf8(address + "again/" + alone));
    ASSERT_TRUE(ready());
    EXPECT_EQ(ScriptValue(view, "document.getElementById('Q0A1B').disabled"), "false");
    EXPECT_EQ(ScriptValue(view, aloneRecord), "0 0 open ");
    run("document.getElementById('Q0A1B').click();");
    EXPECT_EQ(ScriptValue(view, aloneRecord), "1 2 done Beta");
    // Each keeps its own: the first publication's question is still closed as it was left.
    run("window.oldPage = 1;");
    view->LoadURL(platform::WxFromUtf8(address + "sco/" + alone));
    ASSERT_TRUE(ready());
    EXPECT_EQ(ScriptValue(view, aloneRecord), "2 0 done AlphaGamma");
    EXPECT_EQ(ScriptValue(view, "scriptErrors.join(' | ') || 'none'"), "none");
    frame->Destroy();
    RunEventsUntil(nullptr, 100);
}
