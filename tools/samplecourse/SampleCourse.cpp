// Writes the sample courses: the tour (two books with chapters, pages whose captions say where
// the learner is, one hidden page, pages that show the backgrounds and effects, a page of
// formatted text with a hyperlink that jumps and one that opens a pop-up, a book with a picture,
// its hotspots and markers, a book of function buttons, a book with a page for each kind of
// question and a page whose button starts a timed test of two questions with its certificates,
// and a page with a web widget;
// given the folder of the media fixtures, a further book shows sound, video and a web page of the
// course), and with --login the login course that asks the learner's first and last name when it
// opens and records the session.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ButtonBook.h"
#include "PictureBook.h"
#include "QuestionBook.h"
#include "WidgetBook.h"
#include "app/CourseWriting.h"
#include "course/NavObjArray.h"
#include "objects/text/TextBoxChunk.h"
#include "objects/text/TextObjects.h"
#include "services/IndexBuilder.h"
#include "storage/PmtFile.h"
#include "objects/image/GradientWnd.h"
#include "objects/image/ObjectEffect.h"
#include "objects/text/Editor.h"
#include "objects/text/HyperTextList.h"
#include "objects/text/TerRead.h"
#include "objects/text/TerSave.h"
#include "platform/WinTypes.h"
#include "platform/MessageSink.h"
#include "platform/TestRegistry.h"
#include "storage/DataChunk.h"
#include "scoring/LoginList.h"

namespace {

// A gradient background: its colour (RGB bits), direction, and whether it is one solid colour.
CDataChunk Background(int colorMask, int direction, int solid, COLORREF colour)
{
    CDataChunk chunk;
    chunk.SetName("GRADIENT");
    chunk.SetInt(GRADIENT_KEY_COLOR_MASK, colorMask);
    chunk.SetInt(GRADIENT_KEY_DIRECTION, direction);
    chunk.SetInt(GRADIENT_KEY_STEPS, 220);
    chunk.SetInt(GRADIENT_KEY_SOLID, solid);
    chunk.SetInt(GRADIENT_KEY_SOLID_COLOR, static_cast<int>(colour));
    chunk.SetInt(GRADIENT_KEY_BACKGROUND_TYPE, solid);
    return chunk;
}

// An object that stays hidden for a second, then flies in from the left and stays. The Flash
// object is the one page object of this program that draws something of its own today.
CDataChunk FlyingObject()
{
    CDataChunk chunk;
    chunk.SetName("FLASH");
    chunk.SetInt(0, 60);   // left
    chunk.SetInt(1, 140);  // top
    chunk.SetInt(2, 320);  // width
    chunk.SetInt(3, 180);  // height
    chunk.SetInt(EFFECT_KEY_HIDDEN_TIME, 1000);
    chunk.SetInt(EFFECT_KEY_DISPLAY_TIME, -1);
    chunk.SetInt(EFFECT_KEY_RESET_TIME, -1);
    chunk.SetInt(EFFECT_KEY_IN_DIRECTION, EFFECT_LEFT);
    chunk.SetInt(EFFECT_KEY_OUT_DIRECTION, EFFECT_NONE);
    chunk.SetInt(EFFECT_KEY_FLY_PIXELS, 20);
    chunk.SetInt(EFFECT_KEY_SLIDE_TIME, 20);
    return chunk;
}

// The page the text page's first hyperlink jumps to, known before the course is written.
CGuid LinkTargetGuid()
{
    CGuid guid;
    guid.SetParts(0x7E47A6E1u, 0x1D2B4C3Au, 0x9F8E7D6Cu, 0x00000021u);
    return guid;
}
constexpr int kMoreBookId = 2;

// The text page's formatted text: fonts, colours, a dot leader to a right tab and a 2 x 2
// table, written in RTF and read by the text engine.
const char* const kTextPageRtf =
    R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}{\f1\froman Times New Roman;}{\f2\fmodern Courier New;}})"
    R"({\colortbl;\red0\green0\blue0;\red180\green30\blue30;\red20\green90\blue160;})"
    R"(\pard\qc\f1\fs40\b\cf3 Formatted text\b0\cf0\par)"
    R"(\pard\f0\fs24 Text boxes show their own fonts: \b bold\b0 , \i italic\i0 , \ul underlined\ulnone , )"
    R"({\f2 Courier}, {\cf2 red} and E = mc{\super 2}.\par)"
    R"(\pard\tqr\tldot\tx5200 Contents\tab 12\par)"
    R"(\pard\tqr\tldot\tx5200 Index\tab 27\par)"
    R"(\trowd\trgaph60\cellx2600\cellx5200)"
    R"(\pard\intbl\b Key\b0\cell\b Does\b0\cell\row)"
    R"(\trowd\trgaph60\cellx2600\cellx5200)"
    R"(\pard\intbl PageDown\cell Next page\cell\row)"
    R"(\pard\par})";

// Appends a paragraph that holds a hyperlink: the text before it, the link (the action's code
// hidden, then the visible text) and the text after it.
void AppendLink(CTerDocument& doc, const CAction& action, const std::string& before, const std::string& text,
                const std::string& after)
{
    TerFontEntry hidden = MakeTextFont("Arial", 240);
    hidden.format.SetStyle(TER_HIDDEN | TER_PROTECT);
    TerFontEntry link = MakeTextFont("Arial", 240);
    link.format.SetStyle(TER_HLINK | TER_PROTECT | TER_ULINE);
    link.format.SetTextColor(RGB(0, 0, 255));
    TerParagraph para;
    para.Append(before, 0);
    para.Append(HyperlinkCode(action), doc.AddFont(hidden));
    para.Append(text, doc.AddFont(link));
    para.Append(after + "\x15", 0);
    doc.paragraphs.push_back(para);
}

std::vector<uint8_t> Native(const CTerDocument& doc)
{
    std::vector<uint8_t> bytes;
    TerSave(doc, SAVE_TER, bytes);
    return bytes;
}

void AddHyperlinkAction(CDataChunk& chunk, int index, const CAction& action)
{
    CDataChunk nested;
    nested.SetName("ACTHYPERTXT");
    CAction copy = action;
    copy.ExchangeChunk(1, &nested);
    chunk.SetDataChunk(CHyperTextList::kFirstId + index, &nested);
}

// The text box of the text page: the formatted text over the page's colour, a hyperlink that
// jumps to the next page but one, and one that opens a pop-up text on the page.
CDataChunk TextBox()
{
    CTerDocument doc;
    TerOptions options;
    options.suppressMessages = true;
    TerRead(doc, std::span(reinterpret_cast<const uint8_t*>(kTextPageRtf), std::strlen(kTextPageRtf)), options);
    // A thin rule round every cell of the table.
    for (TerCell& cell : doc.cells)
        for (int side = 0; side < 4; ++side)
            cell.SetInt(TER_CELL_BORDER_TOP + 4 * side, 15);

    CAction jump;
    jump.m_guid = CGuid(TRUE);
    jump.m_nCode = 0;
    jump.m_jumpPageGuid = LinkTargetGuid();
    jump.m_nJumpBookId = kMoreBookId;
    AppendLink(doc, jump, "Links run actions: ", "jump to the linked page", ".");

    CTerDocument popupText("Arial", 240);
    popupText.paragraphs.clear();
    TerParagraph line;
    line.Append("A pop-up text.\x15", 0);
    popupText.paragraphs.push_back(line);
    line = {};
    line.Append("It closes by itself after five seconds.", 0);
    popupText.paragraphs.push_back(line);
    CAction popup;
    popup.m_guid = CGuid(TRUE);
    popup.m_nCode = ACTION_POPUP_TEXT;
    popup.m_nWindowWidth = 260;
    popup.m_nWindowHeight = 90;
    popup.m_nWindowLeft = 330;
    popup.m_nWindowTop = 300;
    popup.m_bCenterText = 0;
    popup.m_nDuration = 5;
    const std::vector<uint8_t> popupBytes = Native(popupText);
    popup.m_data.Assign(popupBytes.data(), popupBytes.size());
    AppendLink(doc, popup, "Or ", "open a pop-up text", " on this page.");

    CDataChunk chunk;
    chunk.SetName("TERTEXT");
    chunk.SetInt(0, 40);   // left
    chunk.SetInt(1, 30);   // top
    chunk.SetInt(2, 400);  // width
    chunk.SetInt(3, 260);  // height
    chunk.SetInt(EDITOR_KEY_TOOL_BAR, 0);
    chunk.SetInt(EDITOR_KEY_STATUS_RIBBON, 0);
    chunk.SetInt(EDITOR_KEY_RULER, 0);
    chunk.SetInt(EDITOR_KEY_BACKGROUND, static_cast<int>(RGB(255, 255, 255)));
    chunk.SetInt(EDITOR_KEY_TRANSPARENT, 0);
    chunk.SetInt(EDITOR_KEY_GRIDLINES, 0);
    const std::vector<uint8_t> bytes = Native(doc);
    chunk.SetCharArray(EDITOR_KEY_DOCUMENT, static_cast<uint32_t>(bytes.size()), bytes.data());
    AddHyperlinkAction(chunk, 0, jump);
    AddHyperlinkAction(chunk, 1, popup);
    chunk.SetInt(CHyperTextList::kCountId, 2);
    return chunk;
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// A media window of the page ("VIDEO"): where it stands, its file, its play bar and auto-play.
CDataChunk MediaWindow(RECT rect, const std::string& file, int autoPlay)
{
    CDataChunk chunk;
    chunk.SetName("VIDEO");
    chunk.SetChunkId(11000);
    chunk.SetInt(0, rect.left);
    chunk.SetInt(1, rect.top);
    chunk.SetInt(2, rect.right - rect.left);
    chunk.SetInt(3, rect.bottom - rect.top);
    chunk.SetInt(11010, 0);     // repeat
    chunk.SetInt(11008, autoPlay);
    chunk.SetInt(11003, 1);     // play bar
    chunk.SetInt(11011, 0);     // inside the course
    chunk.SetString(25, file);
    return chunk;
}

// A web browser of the page ("EXPLORER") on a course file, with jumps off.
CDataChunk WebBrowser(RECT rect, const std::string& url)
{
    CDataChunk chunk;
    chunk.SetName("EXPLORER");
    chunk.SetInt(0, rect.left);
    chunk.SetInt(1, rect.top);
    chunk.SetInt(2, rect.right - rect.left);
    chunk.SetInt(3, rect.bottom - rect.top);
    chunk.SetInt(16001, 0); // no reload
    chunk.SetInt(16002, 0); // jumps off
    chunk.SetInt(16004, 1);
    chunk.SetString(16003, url);
    return chunk;
}

const char* const kTourPage =
    "<html><head><title>Corvanta Tour</title></head>"
    "<body style='font-family:sans-serif;background:#f4f8ff'>"
    "<h1>A web page of the course</h1>"
    "<p>This page and its picture are files inside the course file.</p>"
    "<img src='picture.png' width='160' height='120' alt='Test pattern'>"
    "<p><a href='https://www.example.com/'>Links lead nowhere here: jumps are off.</a></p>"
    "</body></html>";

// The media book; false when a fixture is missing.
bool AddMediaBook(const std::string& folder, CoursePlan& plan)
{
    for (const char* name : {"tone.wav", "tune.mid", "clip640.avi", "picture.png"}) {
        std::vector<uint8_t> bytes;
        if (!ReadFile(folder + "/" + name, &bytes))
            return false;
        plan.media.emplace_back(name, std::move(bytes));
    }
    plan.media.emplace_back("tour.html", std::vector<uint8_t>(kTourPage, kTourPage + std::char_traits<char>::length(kTourPage)));

    PagePlan sound{"Sound - Media, chapter 1, page 1", "Sound, video and the web", 1, 0, RGB(236, 244, 236)};
    sound.objects.push_back(MediaWindow(RECT{40, 60, 440, 86}, "tone.wav", 1));
    sound.objects.push_back(MediaWindow(RECT{40, 120, 440, 146}, "tune.mid", 0));
    PagePlan video{"Video - Media, chapter 1, page 2", "Sound, video and the web", 0, 0, RGB(24, 24, 32)};
    video.objects.push_back(MediaWindow(RECT{20, 20, 660, 526}, "clip640.avi", 0));
    PagePlan web{"Web page - Media, chapter 1, page 3", "Sound, video and the web", 0, 0, RGB(244, 244, 244)};
    web.objects.push_back(WebBrowser(RECT{20, 20, 620, 420}, "tour.html"));
    plan.books.push_back({"MEDIA.NAV", 3, "Media", {sound, video, web}});
    return true;
}

CoursePlan TourPlan()
{
    CoursePlan plan;
    plan.title = "Corvanta Tour";
    // Each page has a colour of its own, so that a turned page shows at a glance.
    plan.books.push_back({"TOUR.NAV", 1, "Tour",
                          {{"Welcome - Tour, chapter 1, page 1", "Getting started", 1, 0, RGB(224, 236, 255)},
                           {"Turning pages - Tour, chapter 1, page 2", "Getting started", 0, 0, RGB(255, 240, 214)},
                           {"Backstage - a hidden page", "Getting started", 0, 1, RGB(64, 64, 64)},
                           {"Books and chapters - Tour, chapter 2, page 1", "Finding your way", 1, 0,
                            RGB(222, 246, 222)},
                           {"Keys - Tour, chapter 2, page 2", "Finding your way", 0, 0, RGB(246, 226, 246)}}});
    plan.books.push_back({"MORE.NAV", kMoreBookId, "More",
                          {{"More - chapter 1, page 1", "Going further", 1, 0, RGB(255, 252, 212)},
                           {"A gradient - More, chapter 2, page 1", "Backgrounds and effects", 1, 0, -1,
                            {Background(6, 0, 0, RGB(128, 128, 128))}},
                           {"A solid colour - More, chapter 2, page 2", "Backgrounds and effects", 0, 0,
                            RGB(255, 228, 196), {Background(4, 1, 1, RGB(255, 228, 196))}},
                           {"Flying in - More, chapter 2, page 3", "Backgrounds and effects", 0, 0,
                            RGB(236, 244, 255), {FlyingObject()}},
                           {"Formatted text - More, chapter 3, page 1", "Text", 1, 0, RGB(214, 232, 214),
                            {TextBox()}},
                           {"Between - More, chapter 3, page 2", "Text", 0, 0, RGB(240, 240, 200)},
                           {"Reached by a link - More, chapter 3, page 3", "Text", 0, 0, RGB(200, 224, 240), {},
                            LinkTargetGuid()},
                           {"The end - More, chapter 3, page 4", "Text", 0, 0, RGB(232, 232, 232)}}});
    // Texts for the word index: Find looks their words up.
    const RECT textBox{40, 220, 600, 330};
    plan.books[0].pages[0].objects.push_back(
        MakeTextBoxChunk("Welcome to the tour. Find looks up every word of this book and goes to its pages.", textBox));
    plan.books[0].pages[0].objects.push_back(
        WordIndexButton(RECT{40, 350, 220, 386}, "Find a word", "Looks a word up in the tour's word index"));
    plan.books[0].pages[1].objects.push_back(
        MakeTextBoxChunk("Turn the pages of the tour with PageDown and PageUp, not with the arrow keys.", textBox));
    plan.books[0].pages[4].objects.push_back(
        MakeTextBoxChunk("Keys: PageDown and PageUp turn the pages of the tour, even while an answer box has the "
                         "keyboard; there the arrow keys, Home and End move in the typed text.",
                         textBox));
    plan.books[1].pages[0].objects.push_back(
        MakeTextBoxChunk("More pages: backgrounds, effects and the end of the tour. Markup typed into a text box, "
                         "such as <script>, shows as text.",
                         textBox));
    return plan;
}

// The login course: "TrackCourse" on, the first and last name asked and required, the other
// fields hidden, every learner admitted; the session's score file goes beside the course.
CoursePlan LoginPlan()
{
    CoursePlan plan;
    plan.title = "Corvanta Login";
    plan.trackCourse = 1;
    plan.includeKeyLines = 1;
    plan.books.push_back({"MAIN.NAV", 1, "Welcome",
                          {{"Signed in - your name goes into the score file when the course closes", "Login", 1,
                            0, RGB(224, 236, 255)}}});
    const std::string none = CLoginList::FormatRecord({});
    const std::string firstTwo = CLoginList::FormatRecord({"1", "1"});
    plan.media.push_back({kLoginConfigFile,
                          Bytes(Lines({CLoginList::FormatRecord({"First Name", "Last Name", "Department", "ID Number",
                                                                  "Field Five", "Field Six", "Field Seven",
                                                                  "Field Eight"}),
                                       firstTwo, firstTwo, none}))});
    plan.media.push_back({kLoginUsersFile, Bytes(Lines({CLoginList::FormatRecord({"Ada", "Lovelace"})}))});
    return plan;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool login = !args.empty() && args[0] == "--login";
    if (login)
        args.erase(args.begin());
    if (args.empty() || args.size() > 2 || (login && args.size() != 1)) {
        std::fprintf(stderr, "usage: samplecourse [--login] OUTPUT.aqc [MEDIA-FOLDER]\n");
        return 2;
    }
    const std::string& output = args[0];
    // The writer reads profile defaults; a private registry keeps the build from touching the
    // user's settings.
    corvanta::testing::TemporaryRegistry registry;
    platform::ScopedMessageRecorder messages;
    CoursePlan plan = login ? LoginPlan() : TourPlan();
    if (args.size() == 2 && !AddMediaBook(args[1], plan)) {
        std::fprintf(stderr, "samplecourse: the media files in %s are missing\n", args[1].c_str());
        return 1;
    }
    if (!login && (!AddPictureBook(plan) || !AddButtonBook(plan))) {
        std::fprintf(stderr, "samplecourse: cannot draw the pictures\n");
        return 1;
    }
    if (!login) {
        AddQuestionBook(plan);
        AddQuizBooks(plan);
        AddWidgetBook(plan);
    }
    if (!WriteCourseFile(output, plan) || (!login && !AddPictureObjects(output))) {
        std::fprintf(stderr, "samplecourse: cannot write %s\n", output.c_str());
        return 1;
    }
    // Every book stores its word index, so that Find works on the course.
    {
        RegisterTextObjects();
        CPmtFile container;
        CNavObjArray books;
        if (!container.Open(output, TRUE) || !container.LoadTables() || LoadCourseBooks(books, &container) == 0 ||
            BuildCourseIndexes(books, &container) != 0) {
            std::fprintf(stderr, "samplecourse: cannot store the indexes of %s\n", output.c_str());
            return 1;
        }
    }
    for (const auto& request : messages.Requests())
        std::fprintf(stderr, "samplecourse: %s\n", request.text.c_str());
    return 0;
}
