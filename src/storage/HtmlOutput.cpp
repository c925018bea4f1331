/*
 * Turns caller text, sizes and colours into fragments of exported pages. Caller text first passes
 * through the escaper that fits its destination, then into a format string; the result is either
 * returned, as for image tags, or written line by line through a CTextLine. The escapers build on
 * each other: the XML, script-attribute and unquoted-attribute forms all include EscapeHtmlText,
 * and the order of the passes matters because each pass would also escape what an earlier one
 * added. Global settings influence two places: the cleaning of names and the registration of short
 * script names.
 */
#include "storage/HtmlOutput.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/File.h"
#include "storage/MessageBox.h"
#include "storage/ProgramSettings.h"
#include "storage/TextLine.h"

namespace {

constexpr int kMaxIndent = 255;

std::string Indent(int n)
{
    // The clamp has to come before the cast, since a negative count turned into size_t would ask
    // for an enormous string. An n of -4 gives no blanks, 300 gives 255.
    return std::string(static_cast<size_t>(std::clamp(n, 0, kMaxIndent)), ' ');
}

// Unquoted attribute values end at white space: blanks, "=" and "`" become references too.
std::string EscapeUnquotedAttribute(const std::string& text)
{
    std::string out;
    // The general escaping runs first. The other way round, the "&" of a fresh "&#32;" would
    // itself be escaped, giving "&amp;#32;", and the reader would see the reference instead of a
    // blank.
    for (char c : EscapeHtmlText(text)) {
        switch (c) {
        case ' ': out += "&#32;"; break;
        case '\t': out += "&#9;"; break;
        case '\r': out += "&#13;"; break;
        case '\n': out += "&#10;"; break;
        case '\f': out += "&#12;"; break;
        case '=': out += "&#61;"; break;
        case '`': out += "&#96;"; break;
        default: out += c;
        }
    }
    return out;
}

// The language of the system's locale is English ("C" and "POSIX" are).
bool SystemLanguageIsEnglish()
{
    // The variables are tried in the order of precedence POSIX gives them, and the first one that
    // is set and not empty decides alone. With LC_ALL=de_DE and LANG=en_US the answer is FALSE,
    // because LANG is never reached.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        std::string_view locale(value);
        return locale == "C" || locale.rfind("C.", 0) == 0 || locale == "POSIX" ||
               locale.rfind("en", 0) == 0;
    }
    // With none of the variables set, the system runs in the "C" locale, which counts as English.
    return true;
}

// Compares plain ranges instead of calling isalnum, so the answer does not depend on the C locale
// and is false for every byte of 128 and above.
bool IsAsciiAlnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

void WriteText(CFile* file, const std::string& text)
{
    CTextLine line;
    line.SetText(text).WriteLine(file);
}

void WriteTexts(CFile* file, std::initializer_list<std::string_view> texts)
{
    // One line object serves all texts. The views may point into temporary strings that the caller
    // formats inside the argument list; these live until the call's full expression ends, so the
    // views must not be kept longer.
    CTextLine line;
    for (std::string_view text : texts)
        line.SetText(std::string(text)).WriteLine(file);
}

unsigned int Unsigned(int value)
{
    // Makes the argument match the "%u" it is printed with. Negative values wrap: -1 is written as
    // 4294967295.
    return static_cast<unsigned int>(value);
}

// Shared body of the two image-tag functions. The format must take its arguments in exactly this
// order: indent, source, alternative text, width, height, map, name. A format that leaves one out
// or swaps two would read the wrong argument.
std::string ImageTag(const char* format, int n, const std::string& source, int width, int height,
                     const std::string& mapName, const std::string& name, const std::string& altText)
{
    std::string htmlSource = source;
    // Works on a copy because MakeHtmlName changes its argument in place. With keepPathChars
    // FALSE, backslashes on an English system become "_" too, so source should be a bare file
    // name. Escaping still follows, as on other systems the cleaned name can keep quotes or "&".
    MakeHtmlName(htmlSource, FALSE, FALSE, FALSE);
    // Brings its own blank on both sides, because the formats put nothing between this part and
    // WIDTH. A tag with alternative text therefore has two blanks before ALT, one without it has a
    // single blank before WIDTH.
    const std::string alt = altText.empty() ? "" : " ALT='" + EscapeHtmlText(altText) + "' ";
    const std::string map =
        mapName.empty() ? "" : " USEMAP='#" + EscapeHtmlText(mapName) + "' oncontextmenu='return false;'";
    const std::string nameAttribute = name.empty() ? "" : " NAME='" + EscapeHtmlText(name) + "'";
    return FormatText(format, Indent(n).c_str(), EscapeHtmlText(htmlSource).c_str(), alt.c_str(),
                      Unsigned(width), Unsigned(height), map.c_str(), nameAttribute.c_str());
}

// Long names of the exported score library and their short forms; a function's name keeps its
// opening parenthesis. The short forms start with "_q" or "_f", which no exported script uses.
const char* const kScriptRenames[][2] = {
    {"ScoreMaxTries", "_q0"},        {"ScoreTriesUsed", "_q1"},      {"ScoreAnswerId", "_q2"},
    {"ScoreAnswered", "_q3"},        {"ScorePoints", "_q4"},         {"ScoreSeen", "_q5"},
    {"ScoreIncluded", "_q6"},        {"ScoreRetryFormula", "_q7"},   {"ScoreUrl", "_q8"},
    {"ScoreReportName", "_q9"},      {"LastQuestionInBook", "_q10"}, {"FirstQuestionInBook", "_q11"},
    {"BookQuestionOrder", "_q12"},   {"QuestionsToAsk", "_q13"},     {"Randomizer", "_q14"},
    {"LoginFieldNames", "_q15"},     {"LoginPassword", "_q16"},      {"AltJumpUrl", "_q17"},
    {"AltJumpScore", "_q18"},        {"iCurrentQuestion", "_q19"},   {"iBookIdx", "_q20"},
    {"iRandomIdx", "_q21"},          {"iQuestionsAnswered", "_q22"}, {"strLogin", "_q23"},
    {"strGuid", "_q24"},             {"iTriesLeft", "_q25"},         {"GetTriesLeft(", "_f0("},
    {"LogAttempt(", "_f1("},         {"AnsweredCorrectly(", "_f2("}, {"RegisterScore(", "_f3("},
    {"GetQuestionsAnswered(", "_f4("}, {"GetNextBookFirstPage(", "_f5("},
    {"GetPrevBookLastPage(", "_f6("}, {"ScoreIt(", "_f7("},          {"GetFirstPage(", "_f8("},
    {"GetNextPage(", "_f9("},        {"GetPrevPage(", "_f10("},      {"ConvertQuotes(", "_f11("},
};

} // namespace

// A single pass over the input, so the "&" of an added entity is not escaped again. Calling it
// twice on the same text does double the escaping: "&" becomes "&amp;amp;". The apostrophe gets a
// numeric reference because HTML 4 defines no named one.
std::string EscapeHtmlText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string EscapeXmlText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : EscapeHtmlText(text)) {
        switch (c) {
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        // The cast matters where char is signed: a byte such as 0xE9 would otherwise be negative,
        // count as less than 0x20 and turn into "?".
        default: out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
        }
    }
    return out;
}

// "%41" becomes "A"; a "%" without two hexadecimal digits stays as it is.
std::string PercentDecode(const std::string& text)
{
    // Expects a hexadecimal digit, which the caller has checked: "F" is lowered to "f" and gives
    // 15.
    auto hex = [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                                           : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The bound i + 2 < size makes sure that both digits exist, so a "%4" at the end of the
        // text is copied as it stands. Decoding happens once only: "%2541" gives "%41", not "A".
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            // Skips the two digits; the loop's own step passes the "%".
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string EscapeUrlPath(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    static const std::string_view kKept = "-._~!$&'()*+,;=@/";
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        // The digits are looked up by shifting and masking, which needs an unsigned value: 0xE9
        // gives "E" for 14 and "9" for 9, while a negative char would index outside the table.
        const auto byte = static_cast<unsigned char>(c);
        // The view excludes the literal's terminating NUL, so a NUL byte in the path is not found
        // among the kept marks and is written "%00". Since "%" is not kept either, PercentDecode
        // restores the original bytes.
        if (IsAsciiAlnum(byte) || kKept.find(c) != std::string_view::npos) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

std::string EscapeScriptText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\'': out += "\\'"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '<': out += "\\x3C"; break;
        case '>': out += "\\x3E"; break;
        default:
            // The escape has a fixed two digits, as JavaScript requires after "\x", so a digit
            // that follows in the text stays separate. A tab becomes "\x09". Bytes of 128 and
            // above pass through unchanged.
            if (static_cast<unsigned char>(c) < 0x20)
                out += FormatText("\\x%02X", static_cast<unsigned>(c));
            else
                out += c;
        }
    }
    return out;
}

std::string EscapeScriptAttribute(const std::string& text)
{
    // The inner call must be the script one. "It's" becomes "It\'s" and then "It\&#39;s", which
    // the browser decodes back to "It\'s". In the reverse order it would decode to a bare
    // apostrophe that ends the string.
    return EscapeHtmlText(EscapeScriptText(text));
}

std::string EscapeCssString(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0)
            continue;
        // A CSS escape has no fixed length and takes in the hexadecimal digits that follow. An
        // apostrophe before "a" is written "\27 a"; without the blank it would read as the single
        // character 27A.
        if (byte >= 0x80 || IsAsciiAlnum(byte) || c == ' ' || c == '-' || c == '_')
            out += c;
        else
            out += FormatText("\\%X ", static_cast<unsigned>(byte)); // the blank ends the escape
    }
    return out;
}

std::string FormatScriptNumber(double value)
{
    // NaN and the infinities are handled first because to_chars would write "nan" and "inf", which
    // are not JavaScript names.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char text[400]; // the largest double has 309 digits before the point
    // to_chars ignores the locale, so the decimal mark is a point everywhere. The longest result
    // is a sign, 309 digits, a point and six decimals, 317 characters, so the buffer suffices for
    // every finite value. No terminator is written, hence the string is built up to result.ptr.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return std::string(text, result.ptr);
}

// Every replacement is one character for one, so the length stays fixed while the name is changed
// in place. Different inputs can end up equal: "a b" and "a-b" both give "a_b", so a caller that
// needs unique names has to check for that.
std::string& MakeHtmlName(std::string& name, BOOL keepPathChars, BOOL keepSpaces, BOOL keepDashes)
{
    const size_t length = name.size();
    for (size_t i = 0; i < length; ++i) {
        char& c = name[i];
        if (c == ' ' && !keepSpaces)
            c = '_';
        else if (c == '-' && !keepDashes)
            c = '_';
        else if (c == '.' && !(length >= 4 && i == length - 4))
            c = '_'; // the point of a three-letter extension stays
        else if (c == ':')
            c = '_';
    }
    // Under any other language setting or locale, letters outside ASCII and the remaining marks
    // stay as they are. Blanks, dashes and points pass this second loop because the first has
    // already settled which of them remain.
    if (g_SettingsCurrentLanguage == 0 && SystemLanguageIsEnglish()) {
        for (char& c : name) {
            const auto u = static_cast<unsigned char>(c);
            const bool kept = IsAsciiAlnum(u) || c == ' ' || c == '-' || c == '.' ||
                              (keepPathChars && (c == '\\' || c == ':'));
            if (!kept)
                c = '_';
        }
    }
    // Lowers ASCII letters only, so the bytes of a multi-byte character are not altered.
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name;
}

std::string ColorToHtml(COLORREF colour)
{
    // A COLORREF keeps red in its lowest byte, so printing it whole as hexadecimal would swap red
    // and blue.
    return FormatText("#%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

int PixelsToPoints(int pixels)
{
    // A multiply-divide rounds halves away from zero; the sign goes anyway.
    const int64_t magnitude = std::llabs(static_cast<int64_t>(pixels));
    // Adding 48, half of the divisor, rounds to nearest: 10 pixels give 768 / 96 = 8 for 7.5
    // points. The 64-bit width lets even the smallest int be negated and multiplied without
    // overflow.
    return static_cast<int>((magnitude * 72 + 48) / 96);
}

BOOL IsTextConversionRunning()
{
    // The conversion runs as a worker of its progress dialog, and no window of this system is
    // titled "Text Conversion".
    return FALSE;
}

std::string WriteImageTag(int n, const std::string& source, int x, int y, int width, int height,
                          const std::string& mapName, const std::string& name,
                          const std::string& altText)
{
    return ImageTag("%s<IMG SRC=\"%s\" %sWIDTH=%u HEIGHT=%u BORDER='0'%s%s>\r\n", n, source, width,
                    height, mapName, name, altText);
}

std::string WriteImageTagNoBorder(int n, const std::string& source, int width, int height,
                                  const std::string& mapName, const std::string& name,
                                  const std::string& altText)
{
    return ImageTag("%s<IMG SRC=\"%s\" %sWIDTH=%u HEIGHT=%u%s%s>\r\n", n, source, width, height,
                    mapName, name, altText);
}

void WriteLayerTag(CFile* file, int x, int y, int width, int height, const std::string& name)
{
    CTextLine line;
    line.SetText("<LAYER ").Write(file);
    // The name stands without quotes, so it needs the stricter escaper; a blank in it would
    // otherwise start a new attribute.
    if (!name.empty())
        line.SetText("NAME=" + EscapeUnquotedAttribute(name) + " ").Write(file);
    // CLIP takes edges, not a size: x 10 and width 100 give a right edge of 110. This call ends
    // the line that the Write calls began.
    line.SetText(FormatText("PAGEX=0 PAGEY=0 CLIP=%u,%u,%u,%u>", Unsigned(x), Unsigned(y),
                            Unsigned(x + width), Unsigned(y + height)))
        .WriteLine(file);
}

// Opens both the script element and an HTML comment, which WriteScriptEnd closes again, so the two
// must be called as a pair around the script.
void WriteScriptBegin(CFile* file)
{
    WriteTexts(file, {"<SCRIPT Language=\"JAVASCRIPT\">", "<!--// Hide from old browsers"});
}

void WriteScriptEnd(CFile* file)
{
    WriteTexts(file, {"", "//-->", "</SCRIPT>", ""});
}

// Goes through the caller's line object, so replacements registered on it apply here too, and the
// text it held is replaced. A null line writes nothing.
void WriteScriptSeparator(CFile* file, CTextLine* line, BOOL once)
{
    if (!line)
        return;
    const char* separator = "//---------------------------------------------------//";
    for (int i = once ? 1 : 2; i > 0; --i)
        line->SetText(separator).WriteLine(file);
}

void WriteNoCacheHead(CFile* file, BOOL withHead)
{
    // With FALSE just the two META lines are written, so the caller must already be inside a head.
    if (withHead)
        WriteText(file, "<HEAD>");
    WriteTexts(file, {"<META HTTP-EQUIV='pragma' Content='no-cache'>",
                      "<META HTTP-EQUIV=\"Expires\" CONTENT=\"-1\">"});
    if (withHead)
        WriteText(file, "</HEAD>");
}

void WriteAppletButton(CFile* file, const std::string& text, int width, int height,
                       const std::string& name, const std::string& face, int fontSize,
                       int textColour, int backColour)
{
    // The name is used twice: as the applet's NAME and, with "()" added, as its EVAL call. For
    // "Btn1" that call is "Btn1()", so the page's script needs a function of that name.
    const std::string htmlName = EscapeHtmlText(name);
    WriteTexts(file, {FormatText("<Applet Code='%s' width='%u' height='%u' NAME='%s' MAYSCRIPT>",
                                 EscapeHtmlText(g_strButtonApplet).c_str(), Unsigned(width),
                                 Unsigned(height), htmlName.c_str()),
                      FormatText("<PARAM name='EVAL'      value='%s()'>", htmlName.c_str()),
                      FormatText("<PARAM name='TEXT'      value=\"%s\">", EscapeHtmlText(text).c_str()),
                      FormatText("<PARAM name='WIDTH'     value='%u'>", Unsigned(width)),
                      FormatText("<PARAM name='HEIGHT'    value='%u'>", Unsigned(height)),
                      FormatText("<PARAM name='FONTSIZE'  value='%u'>", Unsigned(fontSize)),
                      FormatText("<PARAM name='FACE'      value='%s'>", EscapeHtmlText(face).c_str()),
                      FormatText("<PARAM name='TEXTCOLOR' value='%u'>", Unsigned(textColour)),
                      FormatText("<PARAM name='BKGCOLOR'  value='%u'>", Unsigned(backColour)),
                      "</APPLET>"});
}

void WriteFormButton(CFile* file, const std::string& label, UINT x, UINT y, UINT width, UINT height,
                     int style, const std::string& function)
{
    WriteScriptBegin(file);
    // Label and function are escaped for script, not HTML, because browsers do not decode entities
    // inside a script element. The function is passed as text, "f" becoming "f()".
    // OutputFormButton has to be defined by the page's script.
    WriteText(file, FormatText("    OutputFormButton(\"%s\",%u,%u,%u,%u,%i,\"%s()\");",
                               EscapeScriptText(label).c_str(), x, y, width, height, style,
                               EscapeScriptText(function).c_str()));
    WriteScriptEnd(file);
}

void WriteTextFormField(CFile* file, const std::string& formName, const std::string& fieldName,
                        UINT width, UINT height)
{
    WriteTexts(file, {FormatText(" <FORM NAME='%s' METHOD='POST'>", EscapeHtmlText(formName).c_str()),
                      FormatText("    <INPUT TYPE='TEXT' NAME='%s' style='width=%u;HEIGHT=%u'>",
                                 EscapeHtmlText(fieldName).c_str(), width, height),
                      "  </FORM>"});
}

// Writes an EMBED nested in an OBJECT, both named id plus "O". The source and the start setting
// therefore appear twice, once as EMBED attributes and once as PARAM values, and must stay the
// same in both.
void WriteMediaPlayerObject(CFile* file, const std::string& id, const std::string& source,
                            const std::string& extra, const std::string& autoStart)
{
    const std::string htmlId = EscapeHtmlText(id);
    const std::string htmlSource = EscapeHtmlText(source);
    const std::string htmlAutoStart = EscapeHtmlText(autoStart);
    WriteTexts(file,
               {FormatText("<OBJECT ID='%sO'", htmlId.c_str()),
                "        CLASSID='CLSID:22d6f312-b0f6-11d0-94ab-0080c74c7e95'",
                "        22d6f312-b0f6-11d0-94ab-0080c74c7e95",
                "        CODEBASE='http://activex.microsoft.com/activex/controls/mplayer/en/"
                "nsmp2inf.cab#Version=5,1,52,701'",
                "        standby='Loading Microsoft Windows Media Player components...'",
                "        TYPE='application/x-oleobject'",
                "        WIDTH=0 HEIGHT=0",
                ">",
                "  <EMBED MASTERSOUND ",
                FormatText("         AUTOSTART='%s'", htmlAutoStart.c_str()),
                FormatText("         NAME='%sO'", htmlId.c_str()),
                "         HIDDEN='true'",
                FormatText("         SRC ='%s'", htmlSource.c_str()),
                "         HEIGHT=0",
                "         WIDTH=0",
                "  >",
                FormatText("  <PARAM NAME='FILENAME'           VALUE='%s'>", htmlSource.c_str()),
                FormatText("  <PARAM NAME='AutoStart'          VALUE='%s'>", htmlAutoStart.c_str()),
                "  <PARAM NAME='TransparentAtStart' VALUE='True'>",
                "  <PARAM NAME='ControlType'        VALUE='1'>",
                "  <PARAM NAME='ShowControls'       VALUE='0'>",
                "  <PARAM NAME='ShowDisplay'        VALUE='0'>",
                "  <PARAM NAME='ShowStatusBar'      VALUE='0'>",
                "  <PARAM NAME='AutoSize'           VALUE='1'>"});
    CTextLine line;
    // The text carries its own two line ends, so Write is used rather than WriteLine.
    line.SetText("</OBJECT>\r\n\r\n").Write(file);
}

void AddScriptRenames(CTextLine* line)
{
    if (!line || g_DebugStripJSWhiteSpace != 1)
        return;
    // The pairs are only registered here; they take effect when the line is written, so this has
    // to be called before the text that needs shortening goes out.
    for (const auto& pair : kScriptRenames)
        line->AddReplacement(pair[0], pair[1]);
}
