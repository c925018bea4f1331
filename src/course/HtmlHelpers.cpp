/*
 * Turns positions, texts, colours and fonts into HTML and script text. The functions that return
 * strings build single pieces with the local printf-style Format; the functions that take a CFile
 * put such pieces in order through Line, which ends the line, or Text, which leaves it open. The
 * layer and DIV builders escape the id they are given, so the button writers hand them the raw id
 * and keep an escaped copy for the text they format themselves. Openers and closers are often
 * written by different calls, so the order of the calls is what keeps the elements nested.
 */
#include "course/HtmlHelpers.h"

#include "course/HtmlTemplate.h"
#include "platform/File.h"
#include "storage/FontSpec.h"
#include "storage/HtmlOutput.h"
#include "storage/PathHelpers.h"
#include "storage/TextLine.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// The attribute makes the compiler check the arguments against the format string: parameter 1 is
// the format and the values start at parameter 2. It stands on a declaration of its own because a
// definition does not accept it in this position.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Works in two passes: the first only measures, the second prints into a string of exactly that
// length, so no text is cut off. A zero length or a negative result, which signals an error, gives
// an empty string.
std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Printing uses up a va_list, so the measuring pass needs its own copy; reading args twice
    // would be undefined.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    // The extra byte in the size is for the terminating null, which falls on the string's own
    // terminator.
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return text;
}

// Ends the text with CR LF, so it must not be used in the middle of a script string.
void Line(CFile* file, const std::string& text)
{
    CTextLine line;
    line.SetText(text).WriteLine(file);
}

// Adds no line end, so the next piece continues on the same line.
void Text(CFile* file, const std::string& text)
{
    CTextLine line;
    line.SetText(text).Write(file);
}

std::string FaceName(const CFontSpec& font)
{
    return font.lfFaceName;
}

// Matches the %u in the formats. The conversion works modulo 2 to the 32nd, so -1 would print as
// 4294967295.
unsigned U(int value) { return static_cast<unsigned>(value); }

}  // namespace

// Returns the opening tag only; the caller writes the closing one. The extra style goes in
// unescaped inside a single-quoted attribute, so it must be plain CSS without single quotes. Its
// leading semicolon is added here.
std::string FormatHtmlDiv(UINT indent, int left, int top, int width, int height, int zIndex,
                          const std::string& id, BOOL hidden, const std::string& extraStyle,
                          BOOL lineEnd)
{
    // The indent is capped: 1000 gives 255 blanks.
    const std::string spaces(std::min<UINT>(indent, 255), ' ');
    const std::string idPart = id.empty() ? "" : "ID='" + EscapeHtmlText(id) + "'";
    // Only the value 1 hides the element; other nonzero values do not. The same test for 1 is used
    // for the flags of most functions below.
    const std::string visibility = hidden == 1 ? ";visibility:hidden" : "";
    const std::string extra = extraStyle.empty() ? "" : ";" + extraStyle;
    std::string text = Format(
        "%s<DIV %s STYLE='position:absolute;left:%i;top:%i;width:%i;height:%i;z-index:%i%s%s'>",
        spaces.c_str(), idPart.c_str(), left, top, width, height, zIndex, visibility.c_str(),
        extra.c_str());
    if (lineEnd == 1) text += "\r\n";
    return text;
}

// Differs from FormatHtmlDiv in two ways that matter to callers: the extra style is appended
// without a semicolon, so it has to bring its own, and the id is written without quotes, so it
// must not contain blanks. The sizes print with six decimals, so 50 becomes 50.000000%.
std::string FormatHtmlPercentDiv(UINT indent, double widthPercent, double heightPercent,
                                 int zIndex, const std::string& id, BOOL hidden,
                                 const std::string& extraStyle)
{
    const std::string spaces(std::min<UINT>(indent, 255), ' ');
    const std::string idPart = id.empty() ? "" : "ID=" + EscapeHtmlText(id) + " ";
    const std::string visibility = hidden == 1 ? ";visibility:hidden" : "";
    return Format("%s<DIV %s STYLE=\"position:absolute;left:0;top:0;width:%f%%;height:%f%%;"
                  "z-index:%i%s%s\">",
                  spaces.c_str(), idPart.c_str(), widthPercent, heightPercent, zIndex,
                  visibility.c_str(), extraStyle.c_str());
}

// CLIP takes edges, not sizes: left 1, top 2, width 3, height 4 gives 1,2,4,6. The page offset
// stays 0,0, so the clip rectangle alone places the layer. A zIndex of -1 or an empty colour
// leaves that attribute out. With close at 1 the layer is complete and empty; otherwise the caller
// writes its content and the closing tag.
std::string FormatHtmlLayer(int left, int top, int width, int height, const std::string& id,
                            const std::string& bgColor, int zIndex, BOOL close)
{
    const std::string idPart = id.empty() ? "" : "ID=" + EscapeHtmlText(id);
    const std::string colour = bgColor.empty() ? "" : "bgcolor='" + EscapeHtmlText(bgColor) + "'";
    const std::string z = zIndex == -1 ? "" : Format("zIndex=%i", zIndex);
    std::string text = Format("<LAYER %s PAGEX=0 PAGEY=0 CLIP=%u,%u,%u,%u %s %s>", idPart.c_str(),
                              U(left), U(top), U(left + width), U(top + height), colour.c_str(),
                              z.c_str());
    if (close == 1) text += "</LAYER>";
    return text;
}

// The class name and colour go in as given, so callers escape them first. The class only takes
// effect on a FONT element whose CLASS has the same name.
std::string FormatHtmlFontStyle(const std::string& className, UINT sizePoints,
                                const std::string& color)
{
    return Format("<STYLE TYPE='text/css'>\nFONT.%s { font-size:%upt;color:%s; };\n</STYLE>",
                  className.c_str(), sizePoints, color.c_str());
}

// Returns a complete paragraph. The italic tag is opened last and closed first, so the two styles
// nest properly.
std::string FormatHtmlCenteredText(const std::string& text, const std::string& face,
                                   const std::string& className, int /*ignored*/, BOOL bold,
                                   BOOL italic)
{
    // The course's text is shown as text: markup characters become entities, which also
    // keeps its quotes from closing anything.
    const std::string shown = EscapeHtmlText(text);
    std::string out = "<p align=center><FONT FACE='" + EscapeHtmlText(face) + "' CLASS='" +
                      EscapeHtmlText(className) + "'>";
    if (bold == 1) out += "<B>";
    if (italic == 1) out += "<I>";
    out += shown;
    if (italic == 1) out += "</I>";
    if (bold == 1) out += "</B>";
    return out + "</FONT></p>";
}

// Takes the bare name of the click function and adds the argument itself: Next becomes
// Next(this.form), so the function must accept the form.
std::string FormatHtmlButton(const std::string& caption, const std::string& onClickFunction,
                             BOOL useFont, const CFontSpec& font, UINT width, UINT height,
                             COLORREF background, const std::string& id)
{
    // All bits set cannot be a real colour, which uses only the low 24 bits, so this value stands
    // for no background.
    const std::string backgroundPart =
        background != static_cast<COLORREF>(-1) ? "background=" + ColorToHtml(background) : "";
    const std::string fontPart =
        // The face is a CSS string: nothing of it reads as a declaration of its own.
        useFont == 1 ? Format(";font:'%s';font-size:%upt;color:%s", EscapeCssString(FaceName(font)).c_str(),
                              U(font.GetPointSize()), ColorToHtml(font.m_crColor).c_str())
                     : "";
    std::string text = "     <INPUT TYPE='BUTTON'\n";
    text += "            VALUE='" + EscapeHtmlText(caption) + "'\n";
    if (!id.empty()) text += "            ID='" + EscapeHtmlText(id) + "'\n";
    text += Format("            WIDTH=%u HEIGHT=%u\n", width, height);
    text += Format("            style='width=%u;height=%u;%s%s'\n", width, height,
                   backgroundPart.c_str(), fontPart.c_str());
    text += "            onClick=\"JavaScript:" + EscapeHtmlText(onClickFunction) + "(this.form)\"\r\n";
    return text + ">\n</FONT>";
}

// Ignores its arguments, so appending the result to a page adds nothing.
std::string FormatHtmlEmptyText(const std::string&, const std::string&, const std::string&,
                                const std::string&)
{
    return "";
}

// Describes the movie twice, in an OBJECT and in an EMBED nested in it for browsers that do not
// handle the OBJECT. Path, size, menu and colour therefore have to be changed in both places.
void WriteHtmlFlashObject(CFile* file, const std::string& moviePath, UINT width, UINT height,
                          COLORREF background, BOOL menu)
{
    // GetFileTitleOnly changes the string it is given, so it works on a copy and the full path
    // stays available for the movie. A path of movies/intro.swf gives the id intro.
    std::string title = moviePath;
    GetFileTitleOnly(title);
    const std::string id = EscapeHtmlText(title);
    const std::string movie = EscapeHtmlText(moviePath);
    // Here each nonzero value counts as true, unlike the flags that are compared with 1.
    const std::string menuValue = menu ? "true" : "false";
    const std::string colour = ColorToHtml(background);
    Line(file, "<OBJECT classid='clsid:D27CDB6E-AE6D-11cf-96B8-444553540000'");
    Line(file, "codebase='http://download.macromedia.com/pub/shockwave/cabs/flash/swflash.cab#version=4,0,0,0'");
    Line(file, "ID='" + id + "'");
    Line(file, Format(" WIDTH=%u", width));
    Line(file, Format(" HEIGHT=%u", height));
    // Ends the opening tag whose attributes were spread over the lines above; the PARAM elements
    // must come after it.
    Line(file, ">");
    Line(file, " <PARAM NAME=movie   VALUE='" + movie + "'>");
    Line(file, " <PARAM NAME=menu    VALUE=" + menuValue + ">");
    Line(file, " <PARAM NAME=quality VALUE=high>");
    Line(file, " <PARAM NAME=bgcolor VALUE=" + colour + ">");
    Line(file, " <PARAM NAME=salign  VALUE='TL'>");
    Line(file, " <EMBED src='" + movie + "'");
    Line(file, "        menu=" + menuValue);
    Line(file, "        quality=high");
    Line(file, "        bgcolor=" + colour);
    Line(file, Format("        WIDTH=%u", width));
    Line(file, Format("        HEIGHT=%u", height));
    Line(file, "        TYPE='application/x-shockwave-flash'");
    Line(file, "        PLUGINSPAGE='http://www.macromedia.com/go/getflashplayer'");
    Line(file, " >");
    Line(file, " </EMBED>");
    Line(file, "</OBJECT>");
}

// WriteHtmlScriptButton's script tests variables that this section defines, so a page needs it
// ahead of such a button.
void WriteHtmlSniffer(CFile* file) { Text(file, HtmlTemplate().GetSection("Sniffer")); }

// Draws the button as six stacked layers: four plain rectangles whose uncovered edges form the
// raised border, then the caption, then a transparent picture in a link that takes the click. Each
// rectangle is written as a LAYER with a DIV inside it. For an 80 by 20 button at 10,10 the clip
// edges are 10,10,90,31 for white, 11,11,90,31 for black, 11,11,89,30 for dark grey and
// 11,11,88,29 for light grey.
void WriteHtmlLayerButton(CFile* file, const std::string& caption, int left, int top, int width,
                          int height, const std::string& rawId, const std::string& face,
                          UINT fontSize, COLORREF textColor)
{
    const std::string id = EscapeHtmlText(rawId);
    // Points into id, so id must stay unchanged as long as i is used.
    const char* i = id.c_str();
    const int h = height + 1;
    // Left open because the DIV goes inside it; the closing tag is written two lines further on.
    Line(file, FormatHtmlLayer(left, top, width, h, rawId + "L1", "#ffffff", 101, FALSE));
    Line(file, Format("<DIV ID='%sD1' style='position:absolute;left:%u;top:%u;height:%u;width:%u;background:#ffffff;z-index:101'></DIV>", i, U(left), U(top), U(h), U(width)));
    Line(file, "</LAYER>");
    // Black starts one pixel right and down but ends at the same edges as white, which leaves a
    // white line at the left and top.
    Line(file, Format("<LAYER ID='%sL2' PAGEX=0 PAGEY=0 CLIP=%u,%u,%u,%u bgcolor='#000000' zIndex=202>", i, U(left + 1), U(top + 1), U(left + width), U(top + h)));
    Line(file, Format("<DIV ID='%sD2' style='position:absolute;left:%u;top:%u;height:%u;width:%u;background:#000000;z-index:202'></DIV>", i, U(left + 1), U(top + 1), U(height), U(width - 1)));
    Line(file, "</LAYER>");
    // Ends one pixel short of black at the right and bottom, so a black line stays visible there.
    Line(file, Format("<LAYER ID='%sL3' PAGEX=0 PAGEY=0 CLIP=%u,%u,%u,%u bgcolor='#808080' zIndex=303>", i, U(left + 1), U(top + 1), U(left + width - 1), U(top + height)));
    Line(file, Format("<DIV ID='%sD3' style='position:absolute;left:%u;top:%u;height:%u;width:%u;background:#808080;z-index:303'></DIV>", i, U(left + 1), U(top + 1), U(height - 1), U(width - 2)));
    Line(file, "</LAYER>");
    // Again one pixel shorter, which leaves a dark grey line inside the black one.
    Line(file, Format("<LAYER ID='%sL4' PAGEX=0 PAGEY=0 CLIP=%u,%u,%u,%u bgcolor='#c0c0c0' zIndex=404>", i, U(left + 1), U(top + 1), U(left + width - 2), U(top + height - 1)));
    Line(file, Format("<DIV ID='%sD4' style='position:absolute;left:%u;top:%u;height:%u;width:%u;background:#c0c0c0;z-index:404'></DIV>", i, U(left + 1), U(top + 1), U(height - 2), U(width - 3)));
    Line(file, "</LAYER>");
    Line(file, Format("<LAYER ID='%sL5' PAGEX=0 PAGEY=0 CLIP=%u,%u,%u,%u zIndex=505>", i, U(left), U(top), U(left + width - 2), U(top + height - 2)));
    // Defines the class that the caption's FONT element names below; both are built from the id
    // plus T5.
    Line(file, FormatHtmlFontStyle(id + "T5", fontSize, ColorToHtml(textColor)));
    // Centres the caption vertically. With height 20 and font size 10, h is 21, half of 11 rounds
    // down to 5, and less 2 the text starts 3 below the top in a DIV 15 high. The cast keeps the
    // subtraction signed when the font is larger than the button.
    Text(file, Format("<DIV ID='%sD5' style='position:absolute;left:%u;top:%u;height:%u;width:%u;z-index:505;overflow:clip'>", i, U(left), U(top + (h - static_cast<int>(fontSize)) / 2 - 2), fontSize + 5, U(width - 3)));
    Text(file, "<p align=center>");
    Text(file, "<FONT FACE='" + EscapeHtmlText(face) + "' CLASS='" + id + "T5'>" + EscapeHtmlText(caption) + "</FONT>");
    Text(file, "</p>");
    Line(file, "</DIV>");
    Line(file, "</LAYER>");
    // Has the same z-index as the caption layer, so it lies above it only because it comes later
    // in the page. Keep this order, or the caption covers the link.
    Line(file, Format("<LAYER ID='%sL6' PAGEX=0 PAGEY=0 CLIP=%u,%u,%u,%u zIndex=505>", i, U(left + 2), U(top + 2), U(left + width - 4), U(top + height - 3)));
    Line(file, Format("<DIV ID='%sD6' style='position:absolute;left:%u;top:%u;height:%u;width:%u;z-index:505'>", i, U(left + 2), U(top + 2), U(height - 3), U(width - 4)));
    // The id doubles as the name of the script function to call: b1 gives b1(). It must therefore
    // be a valid function name that the page defines.
    Line(file, Format("<A ID='%sT6' href='JavaScript:%s();'>", i, i));
    // The picture is stretched over the button to give the link an area to click. The file is
    // among those listed by HtmlSupportFiles.
    Line(file, Format("<IMG SRC='transparent.gif' BORDER='0' WIDTH=%u HEIGHT=%u>", U(width), U(h)));
    Line(file, "</A>");
    Line(file, "</DIV>");
    Line(file, "</LAYER>");
}

// Builds the same kind of stack, but lets the browser choose the top layer: a script writes a real
// BUTTON where the browser can show one and otherwise a transparent picture in a link. The caption
// is written both in the fifth layer and in the BUTTON.
void WriteHtmlScriptButton(CFile* file, const std::string& caption, int left, int top, int width,
                           int height, const std::string& rawId, const std::string& face,
                           UINT fontSize, COLORREF textColor, BOOL bold, BOOL italic,
                           COLORREF background, BOOL hidden, const std::string& tooltip)
{
    const std::string id = EscapeHtmlText(rawId);
    const char* i = id.c_str();
    const std::string tip = EscapeHtmlText(tooltip);
    // The picture carries the tip as ALT and the BUTTON carries it as TITLE. An empty tooltip
    // leaves out both attributes.
    const std::string alt = tip.empty() ? "" : " ALT='" + tip + "' ";
    const std::string title = tip.empty() ? "" : " TITLE='" + tip + "' ";
    const std::string colour = ColorToHtml(textColor);
    // Without a background the fourth layer falls back to light grey and the BUTTON gets no
    // background declaration.
    const bool hasBackground = background != static_cast<COLORREF>(-1);
    const std::string backgroundPart = hasBackground ? ";background:" + ColorToHtml(background) : "";
    // The four coloured layers are closed at once, with no DIV inside, unlike those of
    // WriteHtmlLayerButton.
    Line(file, FormatHtmlLayer(left, top, width, height, rawId + "L1", "#ffffff", 101, TRUE));
    Line(file, FormatHtmlLayer(left + 1, top + 1, width, height, rawId + "L2", "#000000", 202, TRUE));
    Line(file, FormatHtmlLayer(left + 1, top + 1, width - 1, height - 1, rawId + "L3", "#C0C0C0", 303, TRUE));
    Line(file, FormatHtmlLayer(left + 1, top + 1, width - 2, height - 2, rawId + "L4",
                               hasBackground ? ColorToHtml(background) : "#c0c0c0", 404, TRUE));
    Line(file, FormatHtmlLayer(left, top, width - 2, height - 3, rawId + "L5", "", 505, FALSE));
    Line(file, FormatHtmlFontStyle(id + "T5A", fontSize, colour));
    // Uses the same centring as WriteHtmlLayerButton: height 20 and font size 10 put the text 3
    // below the top.
    Text(file, FormatHtmlDiv(0, left, top + (height + 1 - static_cast<int>(fontSize)) / 2 - 2, width - 3,
                             static_cast<int>(fontSize) + 5, 505, rawId + "D5", FALSE,
                             std::string("overflow:clip") + (hidden == 1 ? ";visibility:hidden" : ""), FALSE));
    Text(file, "<p align=center>");
    if (bold == 1) Text(file, "<B>");
    if (italic == 1) Text(file, "<I>");
    Text(file, FormatHtmlCenteredText(caption, face, id + "T5A", 1, bold, italic));
    Text(file, "</p>");
    if (italic == 1) Text(file, "</I>");
    if (bold == 1) Text(file, "</B>");
    Line(file, "</DIV>");
    Line(file, "</LAYER>");
    Line(file, FormatHtmlLayer(left + 2, top + 2, width - 4, height - 3, rawId + "L6", "", 606, FALSE));
    // A second class with the same size and colour: T5A styles the caption layer, T5B the text
    // inside the BUTTON.
    Line(file, FormatHtmlFontStyle(id + "T5B", fontSize, colour));
    Line(file, FormatHtmlDiv(0, left, top, width - 4, height - 3, 606, rawId + "D6", FALSE, "", TRUE));
    // The caption goes into script strings that write markup: escaped as HTML, then as script.
    std::string shown = EscapeHtmlText(caption);
    // Runs after the HTML escaping, which would otherwise turn the new tags into visible text, and
    // before the script escaping further down. The step of 4 skips the inserted tag: in "a", CR
    // LF, "b" the break is found at 1 and the search goes on at 5.
    for (size_t at = 0; (at = shown.find("\r\n", at)) != std::string::npos; at += 4)
        shown.replace(at, 2, "<BR>");
    Line(file, "<SCRIPT Language='JavaScript'>");
    Line(file, "if((is_ie != 0) || (is_nav && (is_major >= 5))) {");
    // The script string is delimited by double quotes, so the markup in it uses single ones. The
    // title was already escaped as HTML and is escaped again for the script, because the script
    // reads it first and the browser parses the result.
    Line(file, Format("document.write(\"<BUTTON ID='%sB' %s onClick='JavaScript:%s();' style='width:%u;height:%u;color:%s%s'>\");",
                      i, EscapeScriptText(title).c_str(), i, U(width), U(height), colour.c_str(), backgroundPart.c_str()));
    // Written with Text up to the closing quote, because a script string cannot run over a line
    // end.
    Text(file, "document.write(\"<FONT FACE='" + EscapeScriptText(EscapeHtmlText(face)) + "' CLASS='" + id + "T5B'>");
    if (bold == 1) Text(file, "<B>");
    if (italic == 1) Text(file, "<I>");
    Line(file, "\");");
    Line(file, "document.write(\"" + EscapeScriptText(shown) + "\");");
    Text(file, "document.write(\"");
    if (bold == 1) Text(file, "</B>");
    if (italic == 1) Text(file, "</I>");
    Line(file, "</FONT></BUTTON>\");");
    Line(file, "} else { ");
    // The fallback for other browsers. The link calls the same function as the BUTTON, so both
    // ways of clicking end in one place.
    Line(file, Format("document.write(\"<A ID='%sT6' href='JavaScript:%s();'>\");", i, i));
    Line(file, Format("document.write(\"<IMG SRC='transparent.gif' %s BORDER='0' WIDTH=%u HEIGHT=%u></A>\");",
                      EscapeScriptText(alt).c_str(), U(width), U(height + 1)));
    Line(file, "};");
    Line(file, "</SCRIPT>");
    // Closes the DIV and the layer that were opened before the script.
    Line(file, "</DIV>");
    Line(file, "</LAYER>");
}
