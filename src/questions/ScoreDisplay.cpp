/*
 * Composes one line of facts about a test in two ways: as window text taken from the live tracker,
 * and as page script that builds the line in the browser. Both read the same int flags, where 1
 * alone means shown. Loading the data chunk sets the flags, then the player's look, then the text,
 * and starts a one-second timer if a count-down is due; each tick composes the text anew. The HTML
 * writer needs the flags and font but no tracker. The settings dialog edits a copy that goes back
 * into the flags when accepted.
 */
#include "questions/ScoreDisplay.h"

#include <algorithm>
#include <ctime>

#include "app/KestrinView.h"
#include "course/CourseView.h"
#include "course/Edition.h"
#include "course/HtmlHelpers.h"
#include "course/NavObjBase.h"
#include "course/PageObjectWindow.h"
#include "objects/image/TrackingButton.h"
#include "platform/Canvas.h"
#include "platform/MessageLoop.h"
#include "storage/DialogLayout.h"
#include "scoring/ScoreTracker.h"
#include "storage/HtmlOutput.h"
#include "storage/MessageBox.h"
#include "storage/TextConversions.h"
#include "storage/TextLine.h"

namespace {

constexpr UINT kScoreTemplate = 327;
constexpr UINT kRefreshMs = 1000;
constexpr UINT kMasterElementMessage = 3200;
constexpr UINT kConfirmDeleteMessage = 94001;

// The editor lives in a function-local static, built on first use, so a caller that sets it during
// static initialisation does not depend on file order. It stays empty until
// SetScoreDisplayConfigEditor fills it, and OnConfigure tests for that.
ScoreDisplayConfigEditor& ConfigEditor()
{
    static ScoreDisplayConfigEditor editor;
    return editor;
}

struct SpanParts {
    int64_t days;
    int64_t hours;
    int64_t minutes;
    int64_t seconds;
};

// Negative spans count as zero. Days are whole, the other parts are remainders: 93903 seconds give
// 1 day, 2 hours (26 % 24), 5 minutes (1565 % 60) and 3 seconds.
SpanParts Split(int64_t span)
{
    span = std::max<int64_t>(span, 0);
    return SpanParts{span / 86400, span / 3600 % 24, span / 60 % 60, span % 60};
}

// The display's font as the screen draws it: a font left at "Default" takes the button face.
LOGFONT ScreenFont(const CFontSpec& font)
{
    LOGFONT logFont = font.GetLogFont();
    if (font.IsDefault()) {
        logFont.lfFaceName = "Arial";
        // A height the author did set is kept even with the default face. A negative height asks
        // for a character height, not a cell height.
        if (logFont.lfHeight == 0)
            logFont.lfHeight = -13;
    }
    return logFont;
}

} // namespace

// A null view fails both casts and gives null. The program view's own book may be null too, so
// callers must test the result, which they do not own.
CNavObjBase* GetViewTestBook(CourseView* view)
{
    if (auto* programView = dynamic_cast<CKestrinView*>(view))
        return programView->m_pTestBook;
    if (auto* source = dynamic_cast<ScoreDisplayTestBookSource*>(view))
        return source->GetTestBook();
    return nullptr;
}

void SetScoreDisplayConfigEditor(ScoreDisplayConfigEditor editor) { ConfigEditor() = std::move(editor); }

std::string FormatElapsedSpan(int64_t seconds)
{
    const SpanParts p = Split(seconds);
    // Whole days are folded into the hours: 2 days and 3 hours are written as 51 Hours.
    // FormatTimeLimitSpan names the days instead.
    if (p.days >= 1)
        return FormatText("%lld Hours, %02lld Minutes, %02lld Seconds", static_cast<long long>(p.days * 24 + p.hours),
                     static_cast<long long>(p.minutes), static_cast<long long>(p.seconds));
    if (p.hours >= 1)
        return FormatText("%02lld Hours, %02lld Minutes, %02lld Seconds", static_cast<long long>(p.hours),
                     static_cast<long long>(p.minutes), static_cast<long long>(p.seconds));
    return FormatText("%02lld Minutes, %02lld Seconds", static_cast<long long>(p.minutes),
                 static_cast<long long>(p.seconds));
}

// Leading units that are zero are dropped down to the minutes, so 65 seconds read "01 Minutes, 05
// Seconds" and 0 still gives "00 Minutes, 00 Seconds".
std::string FormatTimeLimitSpan(int64_t seconds)
{
    const SpanParts p = Split(seconds);
    if (p.days >= 1)
        return FormatText("%lld Days, %02lld Hours, %02lld Minutes, %02lld Seconds", static_cast<long long>(p.days),
                     static_cast<long long>(p.hours), static_cast<long long>(p.minutes),
                     static_cast<long long>(p.seconds));
    if (p.hours >= 1)
        return FormatText("%02lld Hours, %02lld Minutes, %02lld Seconds", static_cast<long long>(p.hours),
                     static_cast<long long>(p.minutes), static_cast<long long>(p.seconds));
    return FormatText("%02lld Minutes, %02lld Seconds", static_cast<long long>(p.minutes),
                 static_cast<long long>(p.seconds));
}

std::string FormatClockSpan(int64_t seconds)
{
    // Only the hours of the last day: a limit over a day shows as its hours past whole days.
    const SpanParts p = Split(seconds);
    return FormatText("%02lld:%02lld:%02lld", static_cast<long long>(p.hours), static_cast<long long>(p.minutes),
                 static_cast<long long>(p.seconds));
}

std::string FormatLongDateTime(int64_t seconds)
{
    const std::time_t moment = static_cast<std::time_t>(seconds);
    std::tm local{};
    // localtime_r fails when the year does not fit the tm field; the caller then gets an empty
    // string.
    if (!localtime_r(&moment, &local))
        return {};
    char buffer[128];
    // strftime returns 0 when the text does not fit, and the buffer's contents are then
    // unspecified. Building the string from the returned length gives an empty one in that case.
    const size_t length = std::strftime(buffer, sizeof buffer, "%A, %B %d, %Y %X", &local);
    return std::string(buffer, length);
}

// ---- the text control

void CScoreText::OnPaint(platform::Canvas& canvas)
{
    RECT client = GetClientRect();
    if (!m_bClear)
        canvas.FillSolidRect(client, RGB(255, 255, 255));
    // The canvas belongs to the caller, so its font, colour and background mode are kept here and
    // put back after drawing.
    const LOGFONT previousFont = canvas.SelectFont(ScreenFont(m_font));
    const COLORREF previousColour = canvas.SetTextColor(m_font.m_crColor);
    const int previousMode = canvas.SetBkMode(TRANSPARENT);
    // DT_NOPREFIX draws an ampersand in a title or name as it is; without it the character would
    // be taken as a mark to underline the next letter.
    canvas.DrawText(GetWindowText(), &client, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    canvas.SetBkMode(previousMode);
    canvas.SetTextColor(previousColour);
    canvas.SelectFont(previousFont);
}

// ---- the display

CDBScoreDisplay::CDBScoreDisplay(CPageObjectWindow* host) : CQuestionPropertyPage(host, kScoreTemplate, "SCORE")
{
    m_bTransparent = 0;
}

CDBScoreDisplay::~CDBScoreDisplay()
{
    // The id is nonzero only once UpdateDataChunk has started the timer, and the timer belongs to
    // the window, so both are checked.
    if (m_nTimerId && IsWindow())
        KillTimer(kRefreshTimer);
}

RECT CDBScoreDisplay::TemplateRect() const
{
    const DialogLayout layout = LoadDialogLayout(kScoreTemplate);
    return RECT{0, 0, DialogUnitsToPixelsX(layout.width), DialogUnitsToPixelsY(layout.height)};
}

// Builds the controls from the template's items by id; an item with another id is passed over. The
// template holds dialog units, so both corners are converted to pixels.
void CDBScoreDisplay::OnInitDialog()
{
    const DialogLayout layout = LoadDialogLayout(kScoreTemplate);
    for (const DialogLayoutItem& item : layout.items) {
        const RECT rect{DialogUnitsToPixelsX(item.x), DialogUnitsToPixelsY(item.y),
                        DialogUnitsToPixelsX(item.x + item.width), DialogUnitsToPixelsY(item.y + item.height)};
        if (item.id == kEditId) {
            // Hidden and read-only: the player never shows it.
            m_edit.Create(this, rect, WS_CHILD, item.id, 0, "EDIT");
        } else if (item.id == kConfigButtonId) {
            m_configButton = std::make_unique<CTrackingButton>(FALSE, 0);
            m_configButton->m_pView = m_pView;
            m_configButton->Create(item.caption, WS_CHILD | WS_VISIBLE, rect, this, item.id);
        } else if (item.id == kTextId) {
            // Hidden in the template; the player shows it.
            m_text.Create(this, rect, WS_CHILD, item.id, 0, "STATIC", item.caption);
        }
    }
    // Without the edition flag the button and edit field give way to the text. With it, the text
    // stays hidden, since it was created without WS_VISIBLE, and the button stays in view.
    if (!kEditionFlag) {
        m_edit.ShowWindow(SW_HIDE);
        if (m_configButton)
            m_configButton->ShowWindow(SW_HIDE);
        m_text.ShowWindow(SW_SHOW);
    }
    // This is the font held at creation; UpdateDataChunk hands the control the stored one after a
    // load in the player.
    m_text.m_font = font;
}

// IsOpaque also holds before a chunk is loaded and while the edition flag is set, because
// m_bClearBackground is still 0 then.
void CDBScoreDisplay::OnPaint(platform::Canvas& canvas)
{
    if (IsOpaque())
        canvas.FillSolidRect(GetClientRect(), RGB(255, 255, 255));
}

// Takes a zero-based index, so 0 is loginField1. An index outside 0 to 7 is clamped to the nearest
// end and does not leave the array. The pointer lets callers both read and set the flag.
int* CDBScoreDisplay::LoginFlag(int i)
{
    int* flags[8] = {&loginField1, &loginField2, &loginField3, &loginField4,
                     &loginField5, &loginField6, &loginField7, &loginField8};
    return flags[std::clamp(i, 0, 7)];
}

// Direction 1 stores the members in the chunk; any other value loads them. Only a load goes on to
// the look, the text and the timer.
void CDBScoreDisplay::UpdateDataChunk(int direction)
{
    // The variables in the order they are stored.
    struct Variable {
        int id;
        int* member;
    };
    // One table serves storing and loading, so an id cannot mean one member in one direction and
    // another in the other. 202019 is absent because it holds the font as a string and is handled
    // apart. A new flag needs a row here as well as a line in GetSettings and SetSettings.
    const Variable variables[] = {
        {202003, &loginField1},   {202004, &loginField2},     {202005, &loginField3},    {202006, &loginField4},
        {202007, &loginField5},   {202008, &loginField6},     {202009, &loginField7},    {202010, &loginField8},
        {202011, &filename},      {202012, &pctCorect},       {202013, &pointsEarned},   {202014, &questionsSeen},
        {202015, &startTime},     {202016, &timeLimit},       {202017, &title},          {202018, &totalQuestions},
        {202001, &elapsed},       {202002, &answeredCorrectly}, {202020, &testCountDown}, {202021, &useCommas},
        {202022, &version},       {202023, &lmsUserName},     {202024, &lmsUserID},
    };
    if (direction == 1) {
        for (const Variable& v : variables)
            m_dataChunk.SetInt(v.id, *v.member);
        m_dataChunk.SetString(202019, font.ToString());
        return;
    }
    for (const Variable& v : variables)
        m_dataChunk.GetInt(v.id, *v.member);
    const std::string fontText = m_dataChunk.GetString(202019);
    if (!fontText.empty())
        font.FromString(fontText);

    // With the edition flag set, or with no view, a load changes the members only: no text is
    // composed and no timer starts.
    if (m_pView && !kEditionFlag) {
        m_text.m_font = font;
        m_text.m_bHasFont = 1;
        // Any nonzero testCountDown makes the background opaque, though the time left itself is
        // shown only for exactly 1.
        m_bClearBackground = testCountDown == 0 ? 1 : 0;
        m_text.m_bClear = m_bClearBackground;
        if (m_bClearBackground == 1) {
            ModifyStyleEx(0, WS_EX_TRANSPARENT);
            m_text.ModifyStyleEx(0, WS_EX_TRANSPARENT);
            m_edit.ModifyStyleEx(0, WS_EX_TRANSPARENT);
        } else {
            ModifyStyleEx(WS_EX_TRANSPARENT, 0);
            m_text.ModifyStyleEx(WS_EX_TRANSPARENT, 0);
        }
        // Composed at once, so the text does not wait a second for the first tick.
        UpdateDisplay();
        // Testing for id 0 keeps a second load from starting another timer. The view is asked
        // here, at load, so a display loaded before the test begins gets no timer until its chunk
        // is loaded again.
        if (m_pView->IsTestRunning() && m_nTimerId == 0 && testCountDown == 1 && IsWindow())
            m_nTimerId = SetTimer(kRefreshTimer, kRefreshMs);
    }
    if (m_pHost)
        m_pHost->SetTransparent(1, 0);
    if (IsWindow())
        Invalidate(TRUE);
}

// Rebuilds the whole text on each call, in a fixed order that does not depend on the chunk. The
// two LMS flags play no part here; they matter only to WriteDisplayHtml.
void CDBScoreDisplay::UpdateDisplay()
{
    std::string text = "No Test Nav Object";
    const std::string separator = Separator();
    CNavObjBase* book = GetViewTestBook(m_pView);
    // The tracker is looked up afresh each time, since the view may have moved to another book. A
    // book whose list is not a score tracker gives null, and the placeholder text stays.
    m_pTracker = book ? dynamic_cast<CScoreTracker*>(&book->GetQuestionList()) : nullptr;
    if (m_pTracker) {
        text.clear();
        // The separator goes in only before a later item, so items that are left out leave no
        // stray commas: "Ann", nothing and "42" give "Ann, 42".
        auto append = [&](const std::string& item) {
            if (!text.empty())
                text += separator;
            text += item;
        };
        const CScoreTracker& t = *m_pTracker;
        for (int i = 0; i < 8; ++i) {
            const size_t s = static_cast<size_t>(i);
            // The size is tested before the value is read, as a test may have fewer login fields
            // than the eight flags. A value with no caption is shown, as there is no caption to
            // compare.
            if (*LoginFlag(i) != 1 || t.m_loginValues.size() <= s || t.m_loginValues[s].empty())
                continue;
            // A password typed at login is never shown.
            if (s < t.m_loginCaptions.size() && FindTextNoCase(t.m_loginCaptions[s].c_str(), "PASSWORD"))
                continue;
            append(t.m_loginValues[s]);
        }
        if (filename == 1 && !t.m_strFileName.empty())
            append(t.m_strFileName);
        if (title == 1 && !t.m_strTitle.empty())
            append(t.m_strTitle);
        // For the start time and the spans below, 0 stands for not known and the item is left out.
        if (startTime == 1 && t.m_startTime != 0)
            append(FormatLongDateTime(t.m_startTime));
        if (elapsed == 1 && t.m_elapsed != 0)
            append(FormatElapsedSpan(t.m_elapsed));
        if (timeLimit == 1 && t.m_timeLimit != 0)
            append(FormatTimeLimitSpan(t.m_timeLimit));
        // The array fixes the order of the counts; a count of 0 is left out.
        const std::pair<int, uint32_t> counts[] = {{totalQuestions, t.m_nQuestionCount},
                                                   {answeredCorrectly, t.m_nCorrect},
                                                   {pointsEarned, t.m_nPointsEarned},
                                                   {questionsSeen, t.m_nSeen}};
        for (const auto& [flag, count] : counts)
            if (flag == 1 && count != 0)
                append(FormatText("%u", count));
        // Zero is a real result here and appears as "0%", while a negative score is left out. The
        // format rounds, so 66.6 becomes "67%".
        if (pctCorect == 1 && t.m_dScore >= 0.0)
            append(FormatText("%0.0f%%", t.m_dScore));
        // The view cannot be null here: a null view yields no book, hence no tracker, and this
        // branch is not reached.
        if (testCountDown == 1 && !kEditionFlag && m_pView->IsTestRunning()) {
            // On the view's test clock, so a manual clock drives both.
            const int64_t limit = t.m_timeLimit;
            // The clock runs in milliseconds and the limit in seconds. With a limit of 90 and 1000
            // ms gone, span is 1 and 89 seconds show as "00:01:29". Once span reaches the limit,
            // or when the limit is 0, the clock stays at zero.
            const int64_t span = (platform::MessageLoop::Current().Now() - t.GetStartTime()) / 1000;
            append(FormatClockSpan(span >= limit ? 0 : limit - span));
        }
    }
    m_text.SetWindowText(text);
    if (m_text.IsWindow())
        m_text.Invalidate(TRUE);
}

// Ticks do not stop when the test ends; UpdateDisplay asks the view each time and then leaves the
// count-down out.
void CDBScoreDisplay::OnTimer(UINT_PTR id)
{
    if (id == kRefreshTimer && m_nTimerId != 0)
        UpdateDisplay();
}

// The low word carries the control's id and the high word the notification. TRUE reports the
// command as handled; anything else is left to the caller.
BOOL CDBScoreDisplay::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kConfigButtonId && HIWORD(wParam) == BN_CLICKED) {
        OnConfigure();
        return TRUE;
    }
    return FALSE;
}

// The version is not among the settings, so the dialog cannot change it and SetSettings leaves it
// alone.
ScoreDisplaySettings CDBScoreDisplay::GetSettings() const
{
    ScoreDisplaySettings s;
    s.elapsed = elapsed;
    s.answeredCorrectly = answeredCorrectly;
    const int logins[8] = {loginField1, loginField2, loginField3, loginField4,
                           loginField5, loginField6, loginField7, loginField8};
    std::copy(std::begin(logins), std::end(logins), s.loginField);
    s.lmsUserName = lmsUserName;
    s.lmsUserID = lmsUserID;
    s.filename = filename;
    s.pctCorect = pctCorect;
    s.pointsEarned = pointsEarned;
    s.questionsSeen = questionsSeen;
    s.startTime = startTime;
    s.timeLimit = timeLimit;
    s.title = title;
    s.totalQuestions = totalQuestions;
    s.testCountDown = testCountDown;
    s.useCommas = useCommas;
    s.font = font;
    return s;
}

// Changes the members only. The chunk, the text control and the timer keep their state until
// UpdateDataChunk runs.
void CDBScoreDisplay::SetSettings(const ScoreDisplaySettings& s)
{
    elapsed = s.elapsed;
    answeredCorrectly = s.answeredCorrectly;
    for (int i = 0; i < 8; ++i)
        *LoginFlag(i) = s.loginField[i];
    lmsUserName = s.lmsUserName;
    lmsUserID = s.lmsUserID;
    filename = s.filename;
    pctCorect = s.pctCorect;
    pointsEarned = s.pointsEarned;
    questionsSeen = s.questionsSeen;
    startTime = s.startTime;
    timeLimit = s.timeLimit;
    title = s.title;
    totalQuestions = s.totalQuestions;
    testCountDown = s.testCountDown;
    useCommas = s.useCommas;
    font = s.font;
}

void CDBScoreDisplay::OnConfigure()
{
    if (!kEditionFlag)
        return;
    if (m_pHost && m_pHost->m_bMasterElement) {
        MLMessageBox(kMasterElementMessage, "This is a master page element,\nand cannot be edited here.",
                     MB_ICONEXCLAMATION);
        return;
    }
    if (!ConfigEditor())
        return;
    // The editor gets a copy, so leaving it with anything but IDOK changes nothing in the display.
    ScoreDisplaySettings settings = GetSettings();
    int deleteDisplay = 0;
    if (ConfigEditor()(settings, &deleteDisplay) != IDOK)
        return;
    if (deleteDisplay) {
        // The code goes on to SetSettings after PostDelete, so this object has to outlive that
        // call.
        m_bDeleted = 1;
        if (m_pHost)
            m_pHost->PostDelete();
    }
    // The new settings take effect when the page is next loaded.
    SetSettings(settings);
}

// Writes a layer and a div holding an optional count-down script and a script that builds the text
// in the browser. The values come from the page's parent['SCORE'] object, so no tracker or running
// test is needed here.
void CDBScoreDisplay::WriteDisplayHtml(CFile* file, int left, int top, int width, int height, int number)
{
    if (!file)
        return;
    const std::string separator = Separator();
    CTextLine line;
    // The line is prepared once, before the first write, and both lambdas below reuse it.
    WriteScoreArrays(&line);
    auto write = [&](const std::string& text) { line.SetText(text).WriteLine(file); };
    // The course's texts (the face, the separator) go out as they are: the line's renames are
    // for the script's own names.
    auto writeWithText = [&](const std::string& before, const std::string& text, const std::string& after) {
        line.SetText(before).AppendVerbatim(text).Append(after).WriteLine(file);
    };
    // Each font tag, opening or closing, depends on this one flag, so the tags stay paired; a
    // default font writes none.
    const bool styled = !font.IsDefault();
    // The face goes into an HTML attribute, and the tags into a script string.
    CFontSpec safeFont = font;
    safeFont.lfFaceName = EscapeHtmlText(font.lfFaceName);

    // CLIP takes edges, not a size: left 40, top 50, width 300 and height 60 give 40,50,340,110.
    write(FormatText("<LAYER PAGEX=0 PAGEY=0 CLIP=%u,%u,%u,%u zIndex=100>", static_cast<unsigned>(left),
                static_cast<unsigned>(top), static_cast<unsigned>(left + width), static_cast<unsigned>(top + height)));
    write(FormatHtmlDiv(0, left, top + 3, width, height, number, std::string(), FALSE, std::string(), FALSE));
    if (version > 0)
        write("<CENTER>");
    if (testCountDown == 1) {
        // The number keeps the ids of several displays on one page apart; display 3 gets TIMER3.
        const std::string spanId = FormatText("TIMER%u", static_cast<unsigned>(number));
        WriteScriptBegin(file);
        for (const char* text : {" if(parent['SCORE'])", "  {", "    parent['SCORE'].CheckTimeLimit();",
                                 "    if(parent['SCORE'].iTimeLimitSeconds != 0)",
                                 "     { iTimeLeft = parent['SCORE'].iTimeLeft;", "       iTimeLeft = Math.floor(iTimeLeft);",
                                 "\t      if(is_ie != 0)", "\t       {"})
            write(text);
        write(FormatText("\t         document.writeln(\"<TABLE style='width:%i;height:%i;background:#c0c0c0;'><TR><TD "
                    "ALIGN=CENTER>\");",
                    width, height));
        // The face was escaped for HTML in safeFont, and the whole tag is now escaped for the
        // script string. The browser undoes them in the opposite order, script first, so the two
        // steps must not be swapped.
        writeWithText("             document.writeln(\"", styled ? EscapeScriptText(safeFont.GetHtmlStyleOpen()) : "",
                      "\");");
        write("             document.writeln(\"<SPAN  ID='" + spanId + "'></SPAN>\");");
        write("             document.writeln(\"" + (styled ? EscapeScriptText(safeFont.GetHtmlStyleClose()) : "") +
              "</TD></TR></TABLE>\");");
        // The inner end tag is written as <\/SCRIPT>, since a plain one would end the surrounding
        // script in the HTML parser. The escaped quotes come out as \" and so stay inside the
        // writeln string.
        write("\t\t     document.writeln(\"<SCRIPT Language='Javascript'>setInterval('UpdateTimeLeft(\\\"" + spanId +
              "\\\");', 1000);<\\/SCRIPT>\");");
        write("\t       }");
        write("\t      else");
        write(FormatText("           { document.writeln(\"<applet name='CDT' ARCHIVE='timer.jar' code='TimeLeft.class' "
                    "width=%i height=%i MAYSCRIPT>\");",
                    width, height));
        write(FormatText("             document.writeln(\" <param name=height value=%i>\");", height));
        write(FormatText("             document.writeln(\" <param name=width  value=%i>\");", width));
        // The applet is given iTimeLeft once, as a parameter. The last three strings close the
        // else branch, the time limit check and the parent check, in that order.
        for (const char* text : {"             document.writeln(\" <param name=time   value='\" + iTimeLeft + \"'>\");",
                                 "             document.writeln(\" <param name=border value='1'>\");",
                                 "             document.writeln(\" <param name=NUMCOLOR value='000000'>\");",
                                 "             document.writeln(\" <param name=BACKGROUND value='c0c0c0'>\");",
                                 "             document.writeln(\"</applet>\");", "           }", "     }", "  };"})
            write(text);
        WriteScriptEnd(file);
    }
    // This tag goes straight into the page, not into a script string, so it has the HTML escaping
    // alone.
    if (styled)
        writeWithText("", safeFont.GetHtmlFontTag(version <= 0 ? TRUE : FALSE), "");
    WriteScriptBegin(file);
    write(" { var strWork; var strScoreItem;");
    write("   strWork = '';");
    write(" if(parent['SCORE'])");
    writeWithText("  { strSep = '", EscapeScriptText(separator), "'; ");
    // The separator test is written into the script, because only the browser knows whether
    // strWork already holds something.
    auto item = [&](int flag, std::initializer_list<const char*> lines) {
        if (flag != 1)
            return;
        write(" if(strWork.length > 0) { strWork += strSep; };");
        for (const char* text : lines)
            write(text);
    };
    item(lmsUserName, {" parent.parent.GetAICCLMSData();", " strWork += parent.parent.GetLMSUserName();"});
    item(lmsUserID, {" parent.parent.GetAICCLMSData();", " strWork += parent.parent.GetLMSUserID();"});
    for (int i = 0; i < 8; ++i) {
        const std::string indent = i < 2 ? "     " : "   ";
        // The script's names count from 0 and the members from 1, so loginField1 writes strLogin0.
        const std::string text = indent + "strWork += parent['SCORE'].strLogin" + std::to_string(i) + ";";
        item(*LoginFlag(i), {text.c_str()});
    }
    item(filename, {" strWork += parent['SCORE'].strTestFileName;"});
    item(title, {" strWork += parent['SCORE'].strTestTitle;"});
    item(startTime, {" var startTime = parent['SCORE'].startTime;", " var strMonth  = startTime.getMonth() + 1;",
                     " var strTime   = startTime.getHours() + ':' + startTime.getMinutes()+ ':' + "
                     "startTime.getSeconds();",
                     " strWork += startTime.getYear()  + '/' + strMonth+ '/' + startTime.getDate() + ' ' + strTime;"});
    // The page shows a bare number of seconds: a difference of 65000 ms gives 65, where the window
    // would write minutes and seconds.
    item(elapsed, {" var startTime = parent['SCORE'].startTime;", " var endTime   = parent['SCORE'].endTime;",
                   " strWork += ((endTime.getTime() - startTime.getTime())/1000);"});
    item(timeLimit, {" strWork += 'N/A'"});
    item(totalQuestions, {" strWork += parent['SCORE'].iTotalQuestions;"});
    item(answeredCorrectly, {" strWork += parent['SCORE'].iAnsweredCorrectly;"});
    item(pointsEarned, {" strWork += parent['SCORE'].iPoints;"});
    item(questionsSeen, {" strWork += parent['SCORE'].iSeen;"});
    item(pctCorect, {" strWork += parent['SCORE'].iPctCorrect;"});
    // The learner's name, the test's title and the other texts are the learner's or the
    // course's: written into the page as text, never as markup of their own.
    write(" document.writeln(String(strWork).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;'));");
    // Closes the parent['SCORE'] check. The writeln stands inside it, so a page without that
    // object shows no text.
    write("  }");
    write("};");
    WriteScriptEnd(file);
    if (version > 0)
        write("</CENTER>");
    if (styled)
        write("</font>");
    write("</DIV>");
    write("</LAYER>");
}
