#pragma once
// Test support: the chunks of a fixture page holding every kind of page object the export
// reads, in the formats the page objects store, with hostile values in names, answers, widget
// code, font faces and link texts. The expected files of src/export/testdata and the seeds of
// the record fuzz harness are made from it.

#include "course/PointArray.h"
#include "objects/image/Marker.h"
#include "objects/media/FlashWindow.h"
#include "objects/media/StreamingMediaWindow.h"
#include "objects/media/VideoWindow.h"
#include "objects/media/WebBrowserWindow.h"
#include "objects/text/TerRead.h"
#include "objects/text/TerSave.h"
#include "storage/DataChunk.h"
#include "storage/FontSpec.h"

#include <string>
#include <vector>

// Markup, CDATA's end, an ampersand, é, a control byte and a tab.
inline const std::string kHostileText = "A]]>B&C<D\xE9\x01\tE";

struct ExportFixtureEntry {
    std::string name;   // file name of its expected files
    std::string tag;
    CDataChunk chunk;
};

namespace export_fixture {

// Plain text read by the kit and saved in its own format, as text boxes and actions store it.
inline std::vector<uint8_t> KitBytes(const std::string& plain)
{
    CTerDocument doc;
    TerOptions options;
    options.suppressMessages = true;
    const std::vector<uint8_t> source(plain.begin(), plain.end());
    TerRead(doc, source, options);
    std::vector<uint8_t> out;
    TerSave(doc, 0, out, options);
    return out;
}

inline void SetRect(CDataChunk& chunk, int left, int top, int width, int height)
{
    chunk.SetInt(0, left);
    chunk.SetInt(1, top);
    chunk.SetInt(2, width);
    chunk.SetInt(3, height);
}

inline void SetGuid(CDataChunk& chunk, const int32_t (&ids)[4], int32_t seed)
{
    for (int i = 0; i < 4; ++i) chunk.SetInt(ids[i], seed + i);
}

// The variables of an action: function, file or address, a fixed GUID, optional text.
inline void SetAction(CDataChunk& chunk, int function, const std::string& media,
                      const std::string& exe, int32_t guidSeed, const std::string& text = "")
{
    chunk.SetInt(14000, function);
    if (!media.empty()) chunk.SetString(25, media);
    if (!exe.empty()) chunk.SetString(14012, exe);
    SetGuid(chunk, {14015, 14016, 14017, 14018}, guidSeed);
    if (!text.empty()) {
        const auto bytes = KitBytes(text);
        chunk.SetCharArray(1401, static_cast<uint32_t>(bytes.size()), bytes.data());
    }
}

inline CDataChunk ActionChunk(const char* name, int function, const std::string& media,
                              const std::string& exe, int32_t guidSeed,
                              const std::string& text = "")
{
    CDataChunk chunk;
    chunk.SetName(name);
    SetAction(chunk, function, media, exe, guidSeed, text);
    return chunk;
}

inline std::string HostileFontText()
{
    CFontSpec font;
    font.lfHeight = -16;
    font.lfWeight = 700;
    font.lfFaceName = "Ar<i>&l]]>\xE9";
    font.m_crColor = 0x0000FF;
    return font.ToString();
}

inline void SetQuestionBase(CDataChunk& chunk, const std::string& name, int32_t guidSeed)
{
    SetRect(chunk, 40, 300, 400, 180);
    chunk.SetString(13008, name);
    chunk.SetInt(13013, 2);
    chunk.SetInt(13028, 10);
    chunk.SetString(13026, "Try again & again");
    SetGuid(chunk, {13022, 13023, 13024, 13025}, guidSeed);
    CFontSpec font;
    font.FromString(HostileFontText());
    const auto bytes = font.ToBytes();
    chunk.SetCharArray(13016, 60, bytes.data());   // the question objects store 60 bytes
    chunk.SetInt(13014, 1);
}

// Answer i of a kind: text, points, type, fixed identity, optional feedback2 text.
inline void SetAnswer(CDataChunk& chunk, int32_t textId, int32_t pointsId, int32_t typeId,
                      int32_t dateId, int32_t randomId, int32_t feedback2Id, int i,
                      const std::string& text, int points, int type, const std::string& feedback)
{
    chunk.SetString(textId + i, text);
    chunk.SetInt(pointsId + i, points);
    chunk.SetInt(typeId + i, type);
    chunk.SetInt(dateId + i, 0x69400000 + i);
    chunk.SetInt(randomId + i, 1000 + i);
    if (!feedback.empty()) {
        CDataChunk action = ActionChunk("ACTFEED", 10, "", "", 0x500 + 16 * i, feedback);
        chunk.SetDataChunk(feedback2Id + i, &action);
    }
}

inline void SetFinalAction(CDataChunk& chunk, int row, double percentage)
{
    chunk.SetInt(12008, row + 1);
    chunk.SetDouble(13400 + row, percentage);
    CDataChunk jump = ActionChunk("ACTJMP", 258, "", "", 0x700 + 16 * row);
    chunk.SetDataChunk(13700 + row, &jump);
}

inline CDataChunk ChoiceChunk(const char* tag, int type, const std::string& name)
{
    CDataChunk chunk;
    chunk.SetName(tag);
    SetQuestionBase(chunk, name, 0x100 + type);
    chunk.SetInt(12004, type);
    chunk.SetInt(12003, 3);
    const char* texts[] = {"Paris", "Lyon", "Nice"};
    for (int i = 0; i < 3; ++i)
        SetAnswer(chunk, 12200, 12100, 12300, 12700, 12800, 12600, i,
                  i == 1 ? kHostileText : texts[i], i == 0 ? 10 : 0, i == 0 ? 1 : 0,
                  i == 0 ? "Right!" : "");
    SetFinalAction(chunk, 0, 75.0);
    return chunk;
}

inline CDataChunk TypedChunk(const char* tag, bool essay)
{
    CDataChunk chunk;
    chunk.SetName(tag);
    SetQuestionBase(chunk, essay ? "Essay question" : "Blank question", essay ? 0x200 : 0x300);
    if (essay) chunk.SetInt(9603, 200);
    chunk.SetInt(9601, 1);
    SetAnswer(chunk, 9100, 9200, 9700, 9800, 9900, 9500, 0, "alpha", 5, 1, "Well done");
    SetAnswer(chunk, 9100, 9200, 9700, 9800, 9900, 9500, 1, "beta", 0, 0, "");
    SetAnswer(chunk, 9100, 9200, 9700, 9800, 9900, 9500, 2, kHostileText, 3, 1, "");
    return chunk;
}

inline CDataChunk MatchingChunk()
{
    CDataChunk chunk;
    chunk.SetName("MATCH");
    SetQuestionBase(chunk, kHostileText, 0x400);
    chunk.SetInt(203001, 1);
    chunk.SetInt(203002, 2);
    const char* left[] = {"Cat", "Dog"};
    const std::string right[] = {"Meow", kHostileText};
    for (int i = 0; i < 2; ++i) {
        chunk.SetString(203200 + i, left[i]);
        chunk.SetString(203300 + i, right[i]);
        chunk.SetInt(204200 + i, 5 * (i + 1));
        chunk.SetInt(204000 + i, 0x69400100 + i);
        chunk.SetInt(204100 + i, 2000 + i);
    }
    return chunk;
}

// One hotspot record of a block: points, then the action image or a 0.
inline void AppendHotspot(std::vector<uint8_t>& block, int32_t id,
                          const std::vector<std::pair<int32_t, int32_t>>& points,
                          const std::vector<uint8_t>& action)
{
    const auto put = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) block.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(static_cast<uint32_t>(20 + 8 * points.size() + action.size()));
    put(static_cast<uint32_t>(points.size()));
    put(static_cast<uint32_t>(id));
    put(1);
    for (const auto& [x, y] : points) {
        put(static_cast<uint32_t>(x));
        put(static_cast<uint32_t>(y));
    }
    put(static_cast<uint32_t>(action.size()));
    block.insert(block.end(), action.begin(), action.end());
}

// A hotspot block with the given records; count and block size in its header.
inline std::vector<uint8_t> HotspotBlock(const std::vector<std::vector<uint8_t>>& records,
                                         uint32_t count)
{
    std::vector<uint8_t> block(12);
    for (const auto& record : records) block.insert(block.end(), record.begin(), record.end());
    const auto store = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) block[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    store(0, static_cast<uint32_t>(block.size()));
    store(4, count);
    store(8, 7);
    return block;
}

inline std::vector<uint8_t> HotspotRecord(int32_t id,
                                          const std::vector<std::pair<int32_t, int32_t>>& points,
                                          const std::vector<uint8_t>& action)
{
    std::vector<uint8_t> record;
    AppendHotspot(record, id, points, action);
    return record;
}

inline CDataChunk ImageChunk()
{
    CDataChunk chunk;
    chunk.SetName("IMAGE");
    SetRect(chunk, 10, 20, 300, 200);
    chunk.SetString(25, "pictures\\map.bmp");
    chunk.SetInt(10008, 2);
    chunk.SetInt(10004, 1);
    // The hotspot with an action is stored by the course model's own hotspot writer; the
    // one without is stored as the export writes it (action size 0).
    CPointArray withAction;
    for (const POINT point : {POINT{10, 20}, POINT{50, 20}, POINT{30, 80}}) withAction.Add(point);
    withAction.m_nId = 1;
    withAction.m_action.m_nCode = 4;
    withAction.m_action.m_strMediaName = "sounds\\click.wav";
    withAction.m_action.m_guid.SetParts(0x600, 0x601, 0x602, 0x603);
    const auto block =
        HotspotBlock({withAction.WriteFlat(), HotspotRecord(2, {{100, 100}, {140, 130}}, {})}, 2);
    chunk.SetCharArray(10100, static_cast<uint32_t>(block.size()), block.data());
    // The marker is stored by the image window's own marker writer.
    CMarker source;
    source.m_rect = RECT{10, 20, 110, 70};
    source.m_strText = kHostileText;
    source.m_font.FromString(HostileFontText());
    source.m_crBackground = 0xFFFF00;
    source.m_bBorder = 0;   // not the profile's setting
    CDataChunk marker;
    source.ExchangeChunk(1, marker);
    chunk.SetInt(19001, 0);
    chunk.SetDataChunk(19200, &marker);
    chunk.SetInt(200001, 3);
    chunk.SetDouble(200003, 1.25);
    chunk.SetInt(205001, 500);
    return chunk;
}

inline CDataChunk TextBoxChunk()
{
    CDataChunk chunk;
    chunk.SetName("TERTEXT");
    SetRect(chunk, 20, 30, 400, 150);
    const auto text = KitBytes("First paragraph " + kHostileText + "\r\nSecond paragraph\r\n");
    chunk.SetCharArray(1401, static_cast<uint32_t>(text.size()), text.data());
    chunk.SetInt(205004, 2);
    chunk.SetInt(205007, 35);
    chunk.SetInt(15006, 1);
    CDataChunk link = ActionChunk("ACTHYPERTXT", 6, "", "http://example.com/?a=1&b=]]>\xE9", 0x800);
    chunk.SetDataChunk(15500, &link);
    return chunk;
}

inline std::vector<ExportFixtureEntry> FixturePage()
{
    std::vector<ExportFixtureEntry> page;
    const auto add = [&](const char* name, CDataChunk chunk) {
        page.push_back({name, chunk.GetName(), std::move(chunk)});
    };
    add("textbox", TextBoxChunk());
    add("image", ImageChunk());
    add("action", ActionChunk("ACTION", 21, "", "mailto:\\\\help]]>&desk", 0x900, "Pop " + kHostileText));
    add("choice-mc", ChoiceChunk("MC", 0, "Capital " + kHostileText));
    add("choice-tf", ChoiceChunk("TF", 1, "True or false"));
    add("choice-order", ChoiceChunk("ORDER", 2, "Put in order"));
    add("essay", TypedChunk("ESSAY", true));
    add("fib", TypedChunk("FIB", false));
    add("matching", MatchingChunk());

    CDataChunk score;
    score.SetName("SCORE");
    SetRect(score, 500, 10, 120, 60);
    score.SetInt(202003, 1);
    score.SetInt(202013, 1);
    score.SetString(202019, HostileFontText());
    add("score", std::move(score));

    CDataChunk button;
    button.SetName("FCNBT");
    SetRect(button, 600, 400, 90, 30);
    button.SetString(26, "buttons\\face.bmp");
    button.SetString(116, "Listen " + kHostileText);
    button.SetInt(121, 0x10041);
    button.SetInt(122, 2);
    SetAction(button, 4, "sounds\\intro.wav", "", 0xA00);
    add("button", std::move(button));

    CDataChunk widget;
    widget.SetName("WEBWIDGET");
    SetRect(widget, 10, 400, 300, 100);
    widget.SetString(207003, "Widget " + kHostileText);
    widget.SetString(207001, "<div>" + kHostileText + "</div><script>x()</script>");
    widget.SetString(207002, "<style>p{}</style>");
    widget.SetString(207004, "init();");
    add("webwidget", std::move(widget));

    // The media objects store their chunks with their own writers; the object host adds the
    // rectangle of those that leave it out.
    CStreamingMediaWindow streaming;
    streaming.m_strMediaPath = "http://media.example.com/a.asx";
    streaming.m_bUseAltPath = 0;
    streaming.UpdateDataChunk(1);
    CDataChunk media = streaming.m_chunk;
    media.SetName("WEBMEDIA");
    add("webmedia", std::move(media));

    CWebBrowserWindow browserWindow;
    browserWindow.url = "http://example.com/?q=" + kHostileText;
    browserWindow.UpdateDataChunk(1);
    CDataChunk browser = *browserWindow.GetDataChunk();
    browser.SetName("EXPLORER");
    add("browser", std::move(browser));

    CFlashWindow flashWindow;
    flashWindow.swfPath = "movies\\intro.swf";
    flashWindow.UpdateDataChunk(1);
    CDataChunk flash = flashWindow.m_chunk;
    flash.SetName("FLASH");
    add("flash", std::move(flash));

    CVideoWindow videoWindow;
    videoWindow.SetFileName("videos\\tour.MOV");
    videoWindow.m_bAutoPlay = 1;
    videoWindow.UpdateDataChunk(1);
    CDataChunk video = *videoWindow.GetDataChunk();
    video.SetName("VIDEO");
    add("video", std::move(video));

    CDataChunk gradient;
    gradient.SetName("GRADIENT");
    gradient.SetInt(17005, 0x123456);
    add("gradient", std::move(gradient));
    return page;
}

// A background image whose one hotspot shows a pop-up text.
inline CDataChunk BackgroundChunk(const std::string& text, int32_t guidSeed)
{
    CDataChunk chunk;
    chunk.SetName("BKGIMG");
    SetRect(chunk, 0, 0, 640, 480);
    const CDataChunk action = ActionChunk("ACTION", 2, "", "", guidSeed, text);
    const auto block = HotspotBlock({HotspotRecord(1, {{0, 0}, {40, 0}, {20, 30}}, action.GetHandle())}, 1);
    chunk.SetCharArray(10100, static_cast<uint32_t>(block.size()), block.data());
    return chunk;
}

// The chunks of a page holding every kind of the fixture page twice, with two background
// images that each show a text: the second replaces the first, so a record read and then
// dropped still stands behind whatever it registered.
inline std::vector<CDataChunk> TwiceOnOnePage()
{
    std::vector<CDataChunk> chunks{BackgroundChunk("First background text", 0xB00),
                                   BackgroundChunk("Second background text", 0xB10)};
    for (int round = 0; round < 2; ++round)
        for (ExportFixtureEntry& entry : FixturePage()) chunks.push_back(std::move(entry.chunk));
    return chunks;
}

}  // namespace export_fixture
