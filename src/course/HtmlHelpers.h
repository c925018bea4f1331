#pragma once
// The common pieces of the markup every page object writes when a course is exported as HTML:
// an absolutely positioned DIV opener, a LAYER opener, a font style sheet, a centred text, a
// button, a Flash movie and two three-dimensional push buttons built from stacked layers.
// "Format" functions return text; "Write" functions write lines to an open file. Texts from the
// course (captions, tooltips, movie paths) are escaped for where they land.

#include "platform/WinTypes.h"

#include <string>

class CFile;
class CFontSpec;

std::string FormatHtmlDiv(UINT indent, int left, int top, int width, int height, int zIndex,
                          const std::string& id, BOOL hidden, const std::string& extraStyle,
                          BOOL lineEnd);
std::string FormatHtmlPercentDiv(UINT indent, double widthPercent, double heightPercent,
                                 int zIndex, const std::string& id, BOOL hidden,
                                 const std::string& extraStyle);
std::string FormatHtmlLayer(int left, int top, int width, int height, const std::string& id,
                            const std::string& bgColor, int zIndex, BOOL close);
std::string FormatHtmlFontStyle(const std::string& className, UINT sizePoints,
                                const std::string& color);
std::string FormatHtmlCenteredText(const std::string& text, const std::string& face,
                                   const std::string& className, int ignored, BOOL bold,
                                   BOOL italic);
std::string FormatHtmlButton(const std::string& caption, const std::string& onClickFunction,
                             BOOL useFont, const CFontSpec& font, UINT width, UINT height,
                             COLORREF background, const std::string& id);
std::string FormatHtmlEmptyText(const std::string&, const std::string&, const std::string&,
                                const std::string&);

void WriteHtmlFlashObject(CFile* file, const std::string& moviePath, UINT width, UINT height,
                          COLORREF background, BOOL menu);
// The template's "Sniffer" section, which defines the browser variables the buttons test.
void WriteHtmlSniffer(CFile* file);
void WriteHtmlLayerButton(CFile* file, const std::string& caption, int left, int top, int width,
                          int height, const std::string& id, const std::string& face,
                          UINT fontSize, COLORREF textColor);
void WriteHtmlScriptButton(CFile* file, const std::string& caption, int left, int top, int width,
                           int height, const std::string& id, const std::string& face,
                           UINT fontSize, COLORREF textColor, BOOL bold, BOOL italic,
                           COLORREF background, BOOL hidden, const std::string& tooltip);
