/*
 * Converts between logical fonts, measured in screen pixels, and wx fonts, measured in points, and
 * runs the wx font dialog between the two conversions. The caller's font and colour are written
 * only after OK, so a cancelled dialog leaves both untouched.
 */
#include "storage/ui/FontChooserDialog.h"

#include <wx/app.h>
#include <wx/colour.h>
#include <wx/fontdata.h>
#include <wx/fontdlg.h>

#include <algorithm>
#include <cmath>

#include "platform/MulDiv.h"
#include "platform/ui/WxText.h"
#include "storage/FontSpec.h"

wxFont FontFromLogFont(const LOGFONT& font)
{
    // A character height is the size proper; a cell height holds some leading too, which the
    // size in points leaves to the face, as the screen font would.
    const LONG height = font.lfHeight == 0 ? -13 : font.lfHeight;
    // At 96 pixels per inch a height of -16 gives 16 * 72 / 96 = 12 points; the -13 used for a
    // height of 0 gives 9.75.
    const double points = std::abs(height) * 72.0 / CFontSpec::kScreenPixelsPerInch;
    wxFontInfo info(points > 0 ? points : 10.0);
    if (!font.lfFaceName.empty() && font.lfFaceName != "Default")
        info.FaceName(platform::WxFromCourseText(font.lfFaceName));
    info.Italic(font.lfItalic != 0).Underlined(font.lfUnderline != 0).Strikethrough(font.lfStrikeOut != 0);
    wxFont result(info);
    // A weight of 0 or less counts as normal; the clamp below keeps the rest within the 1 to 1000
    // that wx accepts.
    const int weight = font.lfWeight <= 0 ? wxFONTWEIGHT_NORMAL : static_cast<int>(font.lfWeight);
    result.SetNumericWeight(std::clamp(weight, 1, 1000));
    return result;
}

void LogFontFromFont(const wxFont& chosen, LOGFONT& font)
{
    const double points = chosen.GetFractionalPointSize();
    // The minus sign marks a character height: 12 points become 16 pixels, stored as -16.
    font.lfHeight = -static_cast<LONG>(std::lround(points * CFontSpec::kScreenPixelsPerInch / 72.0));
    font.lfWeight = chosen.GetNumericWeight();
    // A slanted style counts as italic too.
    font.lfItalic = chosen.GetStyle() == wxFONTSTYLE_NORMAL ? 0 : 1;
    font.lfUnderline = chosen.GetUnderlined() ? 1 : 0;
    font.lfStrikeOut = chosen.GetStrikethrough() ? 1 : 0;
    const std::string face = platform::CourseTextFromWx(chosen.GetFaceName());
    // The cut leaves one byte of kFaceNameBytes for a terminating null. An empty face name keeps
    // the old one.
    if (!face.empty())
        font.lfFaceName = face.substr(0, CFontSpec::kFaceNameBytes - 1);
}

bool ChooseFontWithDialog(LOGFONT& font, COLORREF& color)
{
    wxFontData data;
    data.EnableEffects(true);
    data.SetInitialFont(FontFromLogFont(font));
    data.SetColour(wxColour(GetRValue(color), GetGValue(color), GetBValue(color)));
    wxFontDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    const wxFontData& result = dialog.GetFontData();
    LogFontFromFont(result.GetChosenFont(), font);
    const wxColour chosen = result.GetColour();
    if (chosen.IsOk())
        color = RGB(chosen.Red(), chosen.Green(), chosen.Blue());
    return true;
}

void InstallWxFontChooser()
{
    SetFontChooser(ChooseFontWithDialog);
}
