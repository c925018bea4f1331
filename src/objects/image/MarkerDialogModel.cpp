/*
 * Edits the markers of an image on a preview picture. Open gives each stored record a window on
 * the preview, while Add starts a rubber-band capture that EndDefine turns into one more marker.
 * New markers copy a template, which FontChosen and BackgroundChosen change and partly save as
 * settings. Until the end the windows hold the true positions; TakeMarkers reads them back,
 * converts them to picture pixels and returns plain records. SetUpPreview has to load the picture
 * before Open, whose mapping goes through the preview.
 */
#include "objects/image/MarkerDialogModel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>
#include <unistd.h>

#include "objects/image/Image.h"
#include "platform/Launcher.h"
#include "storage/MessageBox.h"
#include "storage/ProfileSetting.h"

namespace {

constexpr int kTinyMarker = 2;
// A side that is too small is replaced outright by the span 2 to 100, in preview window pixels, so
// the marker also moves towards the top left corner.
constexpr int kWidenedFrom = 2;
constexpr int kWidenedTo = 100;

// The program of that name on PATH, or "".
std::string FindOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    if (!path)
        return {};
    std::string_view rest(path);
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string folder(rest.substr(0, colon));
        // Without a further colon the rest becomes empty, which ends the loop after the last
        // folder. Empty entries are skipped: "/usr/bin::/bin" tries two folders.
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (folder.empty())
            continue;
        const std::string candidate = folder + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

RECT NormalisedRect(const RECT& r)
{
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

} // namespace

void MarkerDialogModel::SetUpPreview(CImage& preview, CPmtFile* container, const std::string& fileName)
{
    preview.m_bMenuEnabled = 0;
    preview.m_pContainer = container;
    preview.m_nPaletteMode = 0;
    preview.m_bPageObject = 0;
    preview.m_bKeepAspect = 1;
    preview.m_bScale = 1;
    preview.m_bCenter = 0;
    preview.m_bTile = 0;
    preview.m_bEraseRequest = 1;
    preview.ShowWindow(SW_SHOW);
    // The flags make the four zeros count for nothing: only the stacking order changes, putting
    // the preview beneath its sibling windows.
    preview.SetWindowPos(HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    preview.FreePicture();
    preview.LoadPicture(fileName);
}

// A null list adds no markers and returns FALSE. The result tells whether any marker was widened;
// the user gets one message however many there were.
BOOL MarkerDialogModel::Open(const std::vector<CMarker>* markers)
{
    BOOL widened = FALSE;
    if (markers) {
        for (const CMarker& source : *markers) {
            CMarker marker = source;
            // The copied pointer would refer to a window owned by the source's array, so the copy
            // starts without one.
            marker.m_pWindow = nullptr;
            RECT r = m_preview.PictureRectToWindow(marker.m_rect);
            // Each side is tested alone, and an inverted one counts as too small: a 1 x 50 marker
            // becomes 98 x 50. The record's m_rect is left as it was, so TakeMarkers sees that the
            // window differs from it and maps the widened rectangle back.
            if (r.right - r.left < kTinyMarker) {
                r.left = kWidenedFrom;
                r.right = kWidenedTo;
                widened = TRUE;
            }
            if (r.bottom - r.top < kTinyMarker) {
                r.top = kWidenedFrom;
                r.bottom = kWidenedTo;
                widened = TRUE;
            }
            marker.m_rcWindow = r;
            marker.m_dFontScale = 0;
            auto window = std::make_unique<CTextMarkerWindow>(marker, &m_preview.GetMarkers());
            window->m_bShowTracker = TRUE;
            window->Create(marker.m_strText, WS_CHILD | WS_VISIBLE, r, &m_preview, kMarkerWindowId);
            m_preview.GetMarkers().Add(marker, std::move(window));
        }
    }
    if (widened)
        MLMessageBox(51001,
                     "Some of the markers on this image were too small to be seen.\nThey have been expanded and moved "
                     "so that you can delete them.",
                     MB_ICONEXCLAMATION);
    m_preview.Invalidate(TRUE);
    return widened;
}

void MarkerDialogModel::Add()
{
    m_preview.BeginMarkerCapture(IDC_MARKER_END_DEFINE, m_template.m_nShape);
}

void MarkerDialogModel::EndDefine()
{
    const RECT drag = m_preview.m_rcMarkerRubber;
    RECT r = drag;
    // The differences keep their sign, because the direction of a line is read from it;
    // normalising has to wait until that is done.
    const int dx = drag.right - drag.left, dy = drag.bottom - drag.top;
    const bool line = m_template.m_nShape == MARKER_SHAPE_LINE;
    // A click rather than a drag gives a marker large enough to be seen. A line keeps a drag
    // that is thin on one side: that is what a straight line is.
    const bool thinX = std::abs(dx) <= kTinyMarker, thinY = std::abs(dy) <= kTinyMarker;
    // A rectangle dragged 1 x 60 becomes 98 x 60, while a line dragged so keeps its shape. A mere
    // click with the line tool widens both sides and gives a diagonal down to the right.
    if (thinX && (!line || thinY)) {
        r.left = kWidenedFrom;
        r.right = kWidenedTo;
    }
    if (thinY && (!line || thinX)) {
        r.top = kWidenedFrom;
        r.bottom = kWidenedTo;
    }
    if (line) {
        const int rx = r.right - r.left, ry = r.bottom - r.top;
        int direction = m_template.m_nDirection;
        if (rx > 0 && ry > 0)
            direction = MARKER_DOWN_RIGHT;
        else if (rx > 0 && ry < 0)
            direction = MARKER_UP_RIGHT;
        else if (rx < 0 && ry > 0)
            direction = MARKER_DOWN_LEFT;
        else if (rx < 0 && ry < 0)
            direction = MARKER_UP_LEFT;
        // An upright line from (50,80) to (50,20) has ry = -60, so it points up, and its rectangle
        // becomes 50,20,51,80. The extra pixel keeps the width from being zero. Both differences
        // cannot be zero here, since a click was widened above.
        if (rx == 0) {
            direction = ry > 0 ? MARKER_DOWN : MARKER_UP;
            r = NormalisedRect(r);
            r.right += 1;
        }
        if (ry == 0) {
            direction = rx > 0 ? MARKER_RIGHT : MARKER_LEFT;
            r = NormalisedRect(r);
            r.bottom += 1;
        }
        m_template.m_nDirection = direction;
    }
    r = NormalisedRect(r);
    CMarker marker = m_template;
    marker.m_pWindow = nullptr;
    if (marker.m_strText.empty())
        marker.m_strText = " ";
    // Only the window rectangle is set here; m_rect still holds the template's value until
    // TakeMarkers works it out.
    marker.m_rcWindow = r;
    marker.m_nBitmap = std::max(m_nBitmapChoice, 0);
    auto window = std::make_unique<CTextMarkerWindow>(marker, &m_preview.GetMarkers());
    window->m_bShowTracker = TRUE;
    window->Create(marker.m_strText, WS_CHILD | WS_VISIBLE, r, &m_preview, kMarkerWindowId);
    m_preview.GetMarkers().Add(marker, std::move(window));
    m_preview.Invalidate(TRUE);
}

// Positions come from the live windows, not from the rectangles stored when they were made. The
// returned records carry no window pointer, as the windows stay with the preview's array.
std::vector<CMarker> MarkerDialogModel::TakeMarkers()
{
    CMarkerArray& markers = m_preview.GetMarkers();
    std::vector<CMarker> records;
    for (int i = 0; i < markers.GetSize(); ++i) {
        CMarker& marker = markers[i];
        if (marker.m_pWindow) {
            marker.m_rcWindow = marker.m_pWindow->GetWindowRectInParent();
            // A marker still where its picture rectangle puts it keeps that rectangle: on a
            // picture shown smaller than its size a window pixel covers several picture pixels,
            // and mapping it back would move the marker a little at every OK.
            if (marker.m_rcWindow != m_preview.PictureRectToWindow(marker.m_rect))
                marker.m_rect = m_preview.WindowRectToPicture(marker.m_rcWindow);
            // Dividing by the window-to-picture ratio expresses the font height in picture pixels:
            // height -20 in a window 50 high, over 200 picture pixels, gives 20 / 0.25 = 80. The
            // sign is dropped because a LOGFONT height may be negative.
            const double windowHeight = marker.m_rcWindow.bottom - marker.m_rcWindow.top;
            const double pictureHeight = marker.m_rect.bottom - marker.m_rect.top;
            // The font grows and shrinks with the picture from here on.
            if (windowHeight != 0 && pictureHeight != 0)
                marker.m_dFontScale = std::abs(marker.m_font.lfHeight) / (windowHeight / pictureHeight);
            else
                marker.m_dFontScale = 0;
        }
        records.push_back(marker);
        records.back().m_pWindow = nullptr;
    }
    return records;
}

// Face, weight, height and italic are saved as settings; colour and point size are kept in the
// template alone.
void MarkerDialogModel::FontChosen(const LOGFONT& font, COLORREF colour, int pointSize)
{
    m_template.m_font.SetLogFont(font);
    m_template.m_font.SetFaceName(font.lfFaceName);
    m_template.m_font.m_crColor = colour;
    m_template.m_crText = colour;
    m_template.m_nPointSize = pointSize;
    WriteProfileString(kMarkerSettingsSection, "DefaultFont", m_template.m_font.lfFaceName);
    WriteProfileInt(kMarkerSettingsSection, "Weight", m_template.m_font.lfWeight);
    WriteProfileInt(kMarkerSettingsSection, "Height", m_template.m_font.lfHeight);
    WriteProfileInt(kMarkerSettingsSection, "Italic", m_template.m_font.lfItalic);
}

void MarkerDialogModel::BackgroundChosen(COLORREF colour)
{
    m_template.m_crBackground = colour;
    WriteProfileInt(kMarkerSettingsSection, "BkgColor", static_cast<int>(colour));
}

std::string MarkerDialogModel::FontButtonText(const CMarker& marker)
{
    std::string styles;
    if (marker.m_font.lfWeight > 699)
        styles += "Bold ";
    if (marker.m_font.lfItalic)
        styles += "Italic ";
    std::string text = marker.m_font.lfFaceName + " " + styles;
    // Whole points only, as the division drops the tenths: bold Arial at 125 reads "Arial Bold 12
    // pt.". A size of -1 is left out.
    if (marker.m_nPointSize >= 0)
        text += std::to_string(marker.m_nPointSize / 10) + " pt.";
    return text;
}

std::array<COLORREF, 16> MarkerDialogModel::LoadCustomColours()
{
    std::array<COLORREF, 16> colours{};
    char key[32];
    for (unsigned i = 0; i < colours.size(); ++i) {
        std::snprintf(key, sizeof key, "CustomColor%u", i);
        // A colour not yet saved reads as white. The keys run from CustomColor0 to CustomColor15
        // and must match those SaveCustomColours writes.
        colours[i] = static_cast<COLORREF>(GetProfileInt("Settings", key, 0xFFFFFF));
    }
    return colours;
}

void MarkerDialogModel::SaveCustomColours(const std::array<COLORREF, 16>& colours)
{
    char key[32];
    for (unsigned i = 0; i < colours.size(); ++i) {
        std::snprintf(key, sizeof key, "CustomColor%u", i);
        WriteProfileInt("Settings", key, static_cast<int>(colours[i]));
    }
}

void MarkerDialogModel::StartCharacterMap()
{
    // Tried in this order. A program that is found but does not start, by a nonzero result, gives
    // way to the next, and the message appears only when neither has started.
    for (const char* program : {"gnome-characters", "gucharmap"}) {
        const std::string found = FindOnPath(program);
        if (!found.empty() && platform::GetLauncher().StartProgram(found, {}) == 0)
            return;
    }
    MLMessageBox(51002, "No character map program is available.", MB_ICONINFORMATION);
}
