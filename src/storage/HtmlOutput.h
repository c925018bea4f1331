// Recurring pieces of the exported HTML and JavaScript: web-safe names, image tags, layer
// openers, script blocks, a cache-suppressing head, the button applet, simple forms, a hidden
// media-player object, colour values, point sizes, and the short script names that compact
// output uses. Writers go line by line through CTextLine; the image-tag helpers return text.
// Text from callers (names, captions, alternative texts, file names) is escaped for where it
// lands, so that it can never close the attribute, element or script it stands in.
#pragma once

#include <string>

#include "platform/WinTypes.h"

class CFile;
class CTextLine;

// Text for an HTML attribute value or element content: & < > " ' become entities.
std::string EscapeHtmlText(const std::string& text);
// Text for an XML attribute value or element content: EscapeHtmlText, tab, line feed and
// carriage return as character references (so that an attribute keeps them and no reader
// folds them), and every other control character, which XML cannot hold at all, as "?". Bytes
// of 128 and above are left to the caller's encoding.
std::string EscapeXmlText(const std::string& text);
// A file's path as a relative address that names exactly its bytes: every byte but the ASCII
// letters and digits, "/" and the marks "-._~!$&'()*+,;=@" is written "%XX". A control
// character, a name that is not UTF-8, or a "%", "#", "?", blank or ":" (which would make the
// first part a scheme) can then neither break the markup nor change what the address names.
std::string EscapeUrlPath(const std::string& path);
// "%41" becomes "A"; a "%" without two hexadecimal digits stays as it is.
std::string PercentDecode(const std::string& text);
// Text for a JavaScript string literal of either quote: backslash, quotes, line ends and the
// other control characters get a backslash escape, and "<" and ">" are written "\x3C" and
// "\x3E", so that the text can neither end its script block nor open the comment that would
// hide the block's end from the browser.
std::string EscapeScriptText(const std::string& text);
// A script string literal inside an event-handler attribute: escaped for the script, then for
// the attribute, whose value the browser decodes before it runs the script.
std::string EscapeScriptAttribute(const std::string& text);
// Text for a CSS string (in either quote) in a style sheet or a style attribute: every ASCII
// character but letters, digits, blanks, "-" and "_" becomes a CSS escape ("\27 "), so that
// the text ends neither the string, the declaration, the attribute nor the style sheet. NUL,
// which CSS cannot hold, is dropped; bytes of 128 and above are left to the caller's encoding.
std::string EscapeCssString(const std::string& text);
// A number from the course as script source: six decimals with a point whatever the locale;
// NaN and the infinities by their script names, so that the script compares with the number the
// course holds.
std::string FormatScriptNumber(double value);

// Turns a text into a name for an exported file or a script identifier, in place: blanks,
// dashes, points (but the one of a three-letter extension) and colons become "_", on an English
// system every other character that is no letter or digit too, and the result is lower case.
std::string& MakeHtmlName(std::string& name, BOOL keepPathChars = FALSE, BOOL keepSpaces = FALSE,
                          BOOL keepDashes = FALSE);

// "#RRGGBB".
std::string ColorToHtml(COLORREF colour);
// |pixels| x 72 / 96, rounded to the nearest point.
int PixelsToPoints(int pixels);
// TRUE while the text-to-HTML conversion is running.
BOOL IsTextConversionRunning();

// "<IMG ...>" with its line end, after an indent of n blanks (at most 255). The alternative
// text, map and name are left out when empty; x and y are not written.
std::string WriteImageTag(int n, const std::string& source, int x, int y, int width, int height,
                          const std::string& mapName, const std::string& name,
                          const std::string& altText);
// The same without the BORDER attribute.
std::string WriteImageTagNoBorder(int n, const std::string& source, int width, int height,
                                  const std::string& mapName, const std::string& name,
                                  const std::string& altText);

// "<LAYER [NAME=name ]PAGEX=0 PAGEY=0 CLIP=x,y,x+width,y+height>".
void WriteLayerTag(CFile* file, int x, int y, int width, int height, const std::string& name);
void WriteScriptBegin(CFile* file);
void WriteScriptEnd(CFile* file);
// The separator line through the caller's line object, once or twice.
void WriteScriptSeparator(CFile* file, CTextLine* line, BOOL once);
void WriteNoCacheHead(CFile* file, BOOL withHead);
// The applet element of one push button of an exported page; the applet's class is
// g_strButtonApplet.
void WriteAppletButton(CFile* file, const std::string& text, int width, int height,
                       const std::string& name, const std::string& face, int fontSize,
                       int textColour, int backColour);
void WriteFormButton(CFile* file, const std::string& label, UINT x, UINT y, UINT width, UINT height,
                     int style, const std::string& function);
void WriteTextFormField(CFile* file, const std::string& formName, const std::string& fieldName,
                        UINT width, UINT height);
// A hidden media-player object playing source; extra is not written.
void WriteMediaPlayerObject(CFile* file, const std::string& id, const std::string& source,
                            const std::string& extra, const std::string& autoStart);

// While Debug/StripJSWhiteSpace is 1, registers on the line the pairs that shorten the long
// names of the exported score library; otherwise adds nothing.
void AddScriptRenames(CTextLine* line);
// The name the question writers use for AddScriptRenames.
inline void WriteScoreArrays(CTextLine* line)
{
    AddScriptRenames(line);
}
