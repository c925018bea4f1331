// A font with its text colour: the logical font of the Windows design followed by a COLORREF.
// Markers, questions, the score display, function buttons and the tracking button keep their
// fonts in it, store it in their chunks (as its one-line text form, or as its 64-byte binary
// form: the 60-byte logical font, then the colour) and write it into generated HTML.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/GdiTypes.h"
#include "platform/WinTypes.h"

class CFile;

class CFontSpec : public LOGFONT {
public:
    static constexpr size_t kLogFontBytes = 60;  // the logical font part of the binary form
    static constexpr size_t kBytes = 64;         // logical font and colour
    static constexpr size_t kFaceNameBytes = 32; // 31 characters and their terminating 0
    static constexpr int kScreenPixelsPerInch = 96;

    CFontSpec();

    // Copies every field of the logical font; the colour stays.
    void SetLogFont(const LOGFONT& font);
    // The face name, cut to the 31 characters the binary form holds.
    void SetFaceName(const std::string& faceName);
    const LOGFONT& GetLogFont() const { return *this; }

    // The size in points on a 96 pixels-per-inch screen, whichever sign the height has.
    int GetPointSize() const;

    // "height;width;escapement;orientation;weight;italic;underline;strike-out;charset;
    // out-precision;clip-precision;quality;pitch-and-family;face;colour".
    std::string ToString() const;
    // Reads the text form field by field. An empty field keeps its place (a number reads as 0,
    // the face as ""); a text of fewer fields sets only the fields it has; fields beyond the
    // fifteenth are ignored. An empty text changes nothing.
    void FromString(const std::string& text);

    // The text form from the application profile; FALSE, and nothing changed, when the value
    // is missing or empty.
    BOOL ReadProfile(const std::string& section, const std::string& key);
    BOOL WriteProfile(const std::string& section, const std::string& key) const;

    // The face name, a blank, then "Bold " from weight 700 and "Italic " when italic.
    std::string GetDisplayName() const;
    // TRUE when no face was chosen: the face is exactly "Default".
    BOOL IsDefault() const;

    // The font dialog on this description; OK takes the chosen font and colour, Cancel
    // changes nothing.
    void ChooseFont();

    // <FONT FACE='face' CLASS='Fsize' COLOR=#RRGGBB>; the size class is the absolute height
    // when sizeFromHeight is TRUE, else the point size.
    void WriteHtmlFontTag(CFile* file, BOOL sizeFromHeight, BOOL lineEnd) const;
    // <FONT face='face' style='font-size:Npt;color:#RRGGBB'> and <B>, <I>, <U> as set.
    void WriteHtmlStyleOpen(CFile* file, BOOL lineEnd) const;
    // </U>, </I>, </B> as set, then </FONT>; never a line end.
    void WriteHtmlStyleClose(CFile* file) const;

    // The texts the HTML writers write.
    std::string GetHtmlFontTag(BOOL sizeFromHeight) const;
    std::string GetHtmlStyleOpen() const;
    std::string GetHtmlStyleClose() const;
    // "#RRGGBB" of the colour.
    std::string GetHtmlColor() const;

    // The binary form that buttons store whole and questions store the first 60 bytes of.
    std::array<uint8_t, kBytes> ToBytes() const;
    // Lays up to 64 stored bytes over this description's own binary form, so a shorter record
    // (the 60-byte logical font of a question) keeps the fields it does not reach.
    void FromBytes(const uint8_t* data, size_t size);

    friend bool operator==(const CFontSpec&, const CFontSpec&) = default;

    COLORREF m_crColor = 0;
};

// The font dialog the description opens: a wx font dialog in the program, scripted answers in
// tests. It returns true on OK after changing the font and colour in place. Without a chooser
// installed every choice is cancelled, so tools and tests never block.
using FontChooser = std::function<bool(LOGFONT& font, COLORREF& color)>;
// Installs a chooser and returns the previous one; an empty one restores the default.
FontChooser SetFontChooser(FontChooser chooser);
// Runs the installed chooser on a font and colour; false when cancelled or when none is
// installed (nothing changed then).
bool RunFontChooser(LOGFONT& font, COLORREF& color);
