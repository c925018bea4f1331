#pragma once
// Test support: the courses of the export fixtures, as plans for WriteCourseFile. Each is
// exported by the checks of the exporters' output (ExportedOutputTest), of their pages in a
// browser (HostilePagesInBrowserTest) and of exports into folders that hold other files
// (tools/coursetool/CourseToolFolderTest.sh, which has them written by
// ExportedOutput.WritesTheFixtureCourses).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/CourseWriting.h"
#include "export/ExportFixturePage.h"
#include "objects/image/ImageTestSupport.h"
#include "objects/media/FlashWindow.h"
#include "objects/media/WebBrowserWindow.h"

namespace export_fixture {

// A 2 x 2 BMP of one grey.
inline std::vector<uint8_t> GreyBmp(uint8_t grey = 90)
{
    const std::vector<uint8_t> bits(16, grey);
    return corvanta::testing::MakeBmpFile(corvanta::testing::MakePackedDib(40, 2, 2, 24, platform::BI_RGB, {}, bits),
                                          40);
}

// A 2 x 2 PNG of one grey.
inline std::vector<uint8_t> GreyPng(uint8_t grey)
{
    corvanta::testing::PngSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.rows.assign(12, grey);
    return corvanta::testing::MakePng(spec);
}

// One page holding every page object of the fixtures, with the files they name stored under
// their names without folders.
inline CoursePlan FixtureObjectsCourse()
{
    PagePlan page;
    page.caption = "Fixtures " + kHostileText;
    for (const ExportFixtureEntry& entry : FixturePage())
        page.objects.push_back(entry.chunk);
    CoursePlan plan;
    plan.books.push_back(BookPlan{"MAIN.NAV", 3, "Main " + kHostileText, {page}});
    for (const char* name : {"map.bmp", "face.bmp"})
        plan.media.push_back({name, GreyBmp()});
    for (const char* name : {"intro.wav", "intro.swf", "tour.MOV"})
        plan.media.push_back({name, {'R', 'I', 'F', 'F'}});
    return plan;
}

inline CDataChunk BrowserChunk(const std::string& url, int top)
{
    CWebBrowserWindow window;
    window.url = url;
    window.UpdateDataChunk(1);
    CDataChunk chunk = *window.GetDataChunk();
    chunk.SetName("EXPLORER");
    SetRect(chunk, 10, top, 300, 100);
    return chunk;
}

// The Windows-1252 web page of the file names course, its picture and its movie.
inline const std::string kNamesWebPage = "<html><head><title>caf\xE9</title>"
                                         "<link rel='stylesheet' href='sub/inner/look.css'></head>"
                                         "<body><p>caf\xE9 cr\xE8me</p><img src='caf\xE9.png'><img src='UPPER.PNG'>"
                                         "<img src='upper.png'><img src=\"sub/deep.png\"></body></html>";
inline const std::vector<uint8_t> kNamesMovie = {'F', 'W', 'S', 6, 0x20, 0, 0, 0};

// Files named as pages name them: web pages framed under names with accents and "#", a web page
// in Windows-1252 without a word of its charset, naming an accented picture, one picture in two
// letter cases, and files in folders and a style sheet's picture below them; and a Flash movie
// held under the author's path.
inline CoursePlan FileNamesCourse()
{
    PagePlan page;
    page.caption = "Caf\xE9";
    page.objects.push_back(BrowserChunk("caf\xE9.html", 10));
    page.objects.push_back(BrowserChunk("w\xE9" "b #2.HTM", 120));
    CFlashWindow flashWindow;
    flashWindow.swfPath = "C:\\movies\\Intro.swf";
    flashWindow.UpdateDataChunk(1);
    CDataChunk flash = flashWindow.m_chunk;
    flash.SetName("FLASH");
    SetRect(flash, 10, 230, 300, 100);
    page.objects.push_back(flash);
    CoursePlan plan;
    plan.books.push_back(BookPlan{"MAIN.NAV", 3, "Main", {page}});
    const std::string css = "body { background: url(\"bg.png\") }";
    plan.media = {{"caf\xE9.html", {kNamesWebPage.begin(), kNamesWebPage.end()}},
                  {"caf\xE9.png", GreyPng(10)},
                  {"UPPER.PNG", GreyPng(20)},
                  {"upper.png", GreyPng(30)},
                  {"sub/deep.png", GreyPng(40)},
                  {"sub/inner/look.css", {css.begin(), css.end()}},
                  {"sub/inner/bg.png", GreyPng(50)},
                  {"w\xE9" "b #2.HTM", {'<', 'p', '>', '2'}},
                  {"C:\\movies\\Intro.swf", kNamesMovie}};
    return plan;
}

// The hard values of the hostile course. A markup value that escapes its place either runs its
// script, which sets the global "pwned" of its frame, or adds an element marked data-pwn; a
// "javascript:" value given as an address runs when followed.
struct HardValue {
    const char* what;
    std::string text;
};

inline const std::vector<HardValue>& HardValues()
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
        {"javascript address", "javascript:pwned=20"},
        {"javascript address in other letters and blanks", " \tJaVa\nScRiPt:pwned=21"},
    };
    return values;
}

// Values for the fields a course stores in 31 bytes and in a font's text form (a face, which
// that form ends at a ";"): markup and script breakers that fit whole.
inline const std::vector<std::string>& ShortHardValues()
{
    static const std::vector<std::string> values = {
        "'><b data-pwn=31>x</b>",
        "\"><b data-pwn=32>x</b>",
        "'><svg/onload=pwned=33>",
        "\"><svg/onload=pwned=34>",
        "'-(pwned=35)-'",
        "\"-(pwned=36)-\"",
        "</style><b data-pwn=37>",
        "</script><b data-pwn=38>",
        "\\'-(pwned=39)-'",
        "}</style><svg/onload=pwned=40>",
        "C1\x80\x9f \xe9\xf6 a&b<c",
    };
    return values;
}

// The media name of the value's picture, as a course stores it.
inline std::string HostilePictureName(size_t n, const std::string& value)
{
    return "pictures\\" + value + (n % 2 ? ".BMP" : ".bmp");
}

inline std::string FontTextOf(const std::string& face)
{
    CFontSpec font;
    font.lfHeight = -16;
    font.lfFaceName = face;
    return font.ToString();
}

// Where the objects of a hostile page hold the value, so that a check finds what each shows.
struct HostilePage {
    std::string value;     // the page's hard value
    std::string face;      // the font face of its questions and score display
    const char* choiceTag; // the multiple-choice family's kind on the page
    bool choiceHidden;
    bool radioOk;          // the radio question shows its OK button
};

inline HostilePage HostilePageOf(size_t n)
{
    static const char* const kChoiceTags[] = {"MC", "TF", "ORDER", "MMC"};
    return HostilePage{HardValues()[n].text, ShortHardValues()[n % ShortHardValues().size()], kChoiceTags[n % 4],
                       n % 8 == 7, n % 2 == 0};
}

// A question of the value: named, answered (the first answer right) and retried with it, in the
// page's font.
inline CDataChunk HostileQuestion(const char* tag, int type, const HostilePage& page, const std::string& retry,
                                  int32_t seed)
{
    CDataChunk question;
    question.SetName(tag);
    question.SetString(13008, page.value);
    question.SetInt(13013, 2);
    question.SetInt(13028, 10);
    question.SetString(13026, retry);
    SetGuid(question, {13022, 13023, 13024, 13025}, seed);
    CFontSpec font;
    font.FromString(FontTextOf(page.face));
    const auto fontBytes = font.ToBytes();
    question.SetCharArray(13016, 60, fontBytes.data());
    question.SetInt(13014, 1);
    question.SetInt(12004, type);
    question.SetInt(12003, 2);
    return question;
}

// The page of one value: a text box with the value as its text and its link's address, a picture
// whose hotspot goes to the value as an address, a button captioned with it and going to it, a
// question of the multiple-choice family (its kind and layout changing from page to page), a
// radio question (with and without its OK button), a matching question, a fill-in or essay
// question, a score display in the page's short font, and a web browser object at the value as
// its address. (A streaming media object would load a player per page, too dear for a check of
// every change.)
inline std::vector<CDataChunk> HostilePageObjects(size_t n)
{
    const HostilePage page = HostilePageOf(n);
    const std::string& value = page.value;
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
    image.SetString(25, HostilePictureName(n, value));
    CPointArray hotspot;
    for (const POINT point : {POINT{0, 0}, POINT{2, 0}, POINT{1, 2}})
        hotspot.Add(point);
    hotspot.m_nId = 1;
    hotspot.m_action.m_nCode = 21;
    hotspot.m_action.m_strExeName = value;
    hotspot.m_action.m_guid.SetParts(seed + 0x40, 1, 2, 3);
    const auto block = HotspotBlock({hotspot.WriteFlat()}, 1);
    image.SetCharArray(10100, static_cast<uint32_t>(block.size()), block.data());
    objects.push_back(std::move(image));

    CDataChunk button;
    button.SetName("FCNBT");
    SetRect(button, 600, 400, 90, 30);
    button.SetString(116, "Go " + value);
    button.SetString(26, HostilePictureName(n, value));
    button.SetInt(121, 0x10041);
    button.SetInt(122, 2);
    SetAction(button, 21, "", value, seed + 0x10);
    objects.push_back(std::move(button));

    const int choiceType = static_cast<int>(n % 4);
    CDataChunk choice = HostileQuestion(page.choiceTag, choiceType, page, "Retry choice " + value, seed + 0x20);
    SetRect(choice, 40, 120, 400, 180);
    choice.SetInt(12005, static_cast<int>(n / 4 % 2));
    choice.SetInt(13018, page.choiceHidden ? 1 : 0);
    SetAnswer(choice, 12200, 12100, 12300, 12700, 12800, 12600, 0, value, 10, 1, value);
    SetAnswer(choice, 12200, 12100, 12300, 12700, 12800, 12600, 1, "Other " + value, 0, 0, "");
    if (n % 3 == 0)
        SetFinalAction(choice, 0, 50.0);
    objects.push_back(std::move(choice));

    CDataChunk radio = HostileQuestion("RADIO", 0, page, "Retry radio " + value, seed + 0x30);
    SetRect(radio, 40, 310, 400, 120);
    radio.SetInt(12005, n % 3 == 1 ? 1 : 0);
    radio.SetInt(12007, page.radioOk ? 0 : 1);
    SetAnswer(radio, 12200, 12100, 12300, 12700, 12800, 12600, 0, value, 10, 1, value);
    SetAnswer(radio, 12200, 12100, 12300, 12700, 12800, 12600, 1, "Other " + value, 0, 0, "");
    objects.push_back(std::move(radio));

    CDataChunk matching = HostileQuestion("MATCH", 0, page, "Retry matching " + value, seed + 0x50);
    SetRect(matching, 450, 120, 300, 150);
    matching.SetInt(203001, 1);
    matching.SetInt(203002, 2);
    for (int i = 0; i < 2; ++i) {
        matching.SetString(203200 + i, i ? "Left " + value : value);
        matching.SetString(203300 + i, i ? "Right " + value : value);
        matching.SetInt(204200 + i, 5);
        matching.SetInt(204000 + i, 0x69400100 + i);
        matching.SetInt(204100 + i, 2000 + i);
    }
    objects.push_back(std::move(matching));

    const bool essay = n % 2 == 1;
    CDataChunk typed = HostileQuestion(essay ? "ESSAY" : "FIB", 0, page, "Retry typed " + value, seed + 0x60);
    SetRect(typed, 450, 280, 300, 100);
    typed.SetInt(9601, 1);
    if (essay)
        typed.SetInt(9603, 200);
    SetAnswer(typed, 9100, 9200, 9700, 9800, 9900, 9500, 0, value, 5, 1, value);
    objects.push_back(std::move(typed));

    CDataChunk score;
    score.SetName("SCORE");
    SetRect(score, 500, 10, 120, 60);
    score.SetInt(202003, 1);
    score.SetInt(202013, 1);
    score.SetString(202019, FontTextOf(page.face));
    objects.push_back(std::move(score));

    CWebBrowserWindow browserWindow;
    browserWindow.url = value;
    browserWindow.UpdateDataChunk(1);
    CDataChunk browser = *browserWindow.GetDataChunk();
    browser.SetName("EXPLORER");
    SetRect(browser, 450, 400, 160, 80);
    objects.push_back(std::move(browser));

    return objects;
}

// A course whose every stored text is one of the hard values, a book of one page per value.
inline CoursePlan HostileCourse()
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
        page.objects = HostilePageObjects(n);
        book.pages.push_back(std::move(page));
        plan.books.push_back(std::move(book));
        plan.media.push_back({HostilePictureName(n, value), GreyBmp()});
    }
    return plan;
}

} // namespace export_fixture
