/*
 * Paints the placeholder for media that does not play in place, and builds the opening DIV tag for
 * exported pages. The two functions are independent and keep no state; the caller supplies the
 * canvas or the values and has to close the DIV itself.
 */
#include "objects/media/MediaHtml.h"

#include <algorithm>

#include "platform/Canvas.h"
#include "storage/HtmlOutput.h"
#include "storage/MessageBox.h"

// The fill comes first because it would cover the text and the frame. The text background is the
// same grey, so the cells behind the letters do not stand out.
void PaintMediaPlaceholder(platform::Canvas& canvas, const RECT& client, const std::string& first,
                           const std::string& second, const std::string& third)
{
    constexpr COLORREF kGrey = RGB(128, 128, 128);
    canvas.FillSolidRect(client, kGrey);
    canvas.SetTextColor(RGB(255, 255, 255));
    canvas.SetBkColor(kGrey);
    canvas.TextOut(20, 45, first);
    canvas.TextOut(20, 65, second);
    canvas.TextOut(20, 85, third);
    canvas.Draw3dRect(client, RGB(255, 255, 255), RGB(64, 64, 64));
}

std::string FormatHtmlDiv(int indent, int left, int top, int width, int height, int zIndex,
                          const std::string& id, BOOL hidden, const std::string& extraStyle, BOOL lineEnd)
{
    // Clamping keeps a negative indent from turning into a huge size_t: -3 gives no blanks, 300
    // gives 255.
    const std::string spaces(static_cast<size_t>(std::clamp(indent, 0, 255)), ' ');
    const std::string idText = id.empty() ? std::string() : "ID='" + EscapeHtmlText(id) + "'";
    // The flags count as set only when they equal 1, so another nonzero BOOL such as -1 adds
    // nothing. An empty id leaves two blanks after "<DIV". The temporary string behind the extra
    // style lives until the whole call has returned, so its c_str() stays valid here.
    return FormatText("%s<DIV %s STYLE='position:absolute;left:%i;top:%i;width:%i;height:%i;z-index:%i%s%s'>%s",
                      spaces.c_str(), idText.c_str(), left, top, width, height, zIndex,
                      hidden == 1 ? ";visibility:hidden" : "",
                      extraStyle.empty() ? "" : (";" + EscapeHtmlText(extraStyle)).c_str(), lineEnd == 1 ? "\r\n" : "");
}
