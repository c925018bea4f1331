// Small pieces the media objects share: the grey placeholder of objects that only exported
// pages play, and the absolutely placed DIV opener of their exported tags.
#pragma once

#include <string>

#include "platform/WinTypes.h"

namespace platform {
class Canvas;
}

// Fills the client rectangle grey, writes three white lines at x = 20 (y = 45, 65, 85) and
// draws a raised frame around it.
void PaintMediaPlaceholder(platform::Canvas& canvas, const RECT& client, const std::string& first,
                           const std::string& second, const std::string& third);

// "%s<DIV %s STYLE='position:absolute;left:%i;top:%i;width:%i;height:%i;z-index:%i%s%s'>": the
// indent (at most 255 blanks), the id attribute when there is one (escaped), ";visibility:hidden",
// the extra style, and "\r\n" when asked.
std::string FormatHtmlDiv(int indent, int left, int top, int width, int height, int zIndex,
                          const std::string& id, BOOL hidden, const std::string& extraStyle, BOOL lineEnd);
