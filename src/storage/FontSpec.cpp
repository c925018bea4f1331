/*
 * Keeps a font with its colour and carries it between four forms: LOGFONT fields, a line of text
 * for the profile, a fixed little-endian record, and HTML tags. The text and the record each have
 * a writer and a reader that must list the fields in the same order. Face names pass through one
 * cutting function on the way in, so they fit the record's fixed field. The font dialog is a
 * replaceable function shared by the whole program behind a mutex.
 */
#include "storage/FontSpec.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/ByteOrder.h"
#include "platform/MulDiv.h"
#include "storage/MessageBox.h"
#include "storage/ProfileSetting.h"
#include "storage/TextLine.h"

namespace {

// Five long numbers, eight byte values, the face name and the colour: 5 + 8 + 1 + 1 = 15.
constexpr int kTextFields = 15;
// One byte of the record's face field stays free for the closing zero.
constexpr size_t kFaceNameCharacters = CFontSpec::kFaceNameBytes - 1;

std::mutex g_chooserMutex;
FontChooser g_chooser;

// atoi's reading: leading blanks, an optional sign, digits; anything else ends the number. The
// value wraps at 32 bits, so a colour written as an unsigned number reads back unchanged.
int32_t ReadNumber(const std::string& field)
{
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || (field[i] >= '\t' && field[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-'))
        negative = field[i++] == '-';
    // Unsigned arithmetic makes the wrap well defined; a signed overflow would not be.
    // "4294967295" becomes -1 here, and the cast back to a colour gives FFFFFFFF again.
    uint32_t value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
        value = value * 10u + static_cast<uint32_t>(field[i] - '0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

std::string CutFaceName(const std::string& faceName)
{
    // Without a zero character find returns npos, and substr then takes the whole name.
    std::string face = faceName.substr(0, faceName.find('\0'));
    if (face.size() > kFaceNameCharacters)
        face.resize(kFaceNameCharacters);
    return face;
}

// The size the HTML writers give: a character height is turned into points at the screen's
// resolution (rounded as MulDiv rounds), a cell height is taken as it stands. In 64 bits: a
// stored height at the end of the range has no negative of its own.
unsigned int HtmlPointSize(LONG height)
{
    constexpr int64_t dpi = CFontSpec::kScreenPixelsPerInch;
    // Adding half the divisor rounds to the nearest point. At 96 pixels per inch a height of -16
    // would give (1152 + 48) / 96 = 12.
    if (height < 0)
        return static_cast<unsigned int>((-int64_t{height} * 72 + dpi / 2) / dpi);
    return static_cast<unsigned int>(height);
}

void WriteTag(CFile* file, const std::string& text, BOOL lineEnd)
{
    // With no file open the tag is dropped silently, so the HTML writers may be called with null.
    if (!file)
        return;
    CTextLine line;
    line.SetText(text);
    if (lineEnd)
        line.WriteLine(file);
    else
        line.Write(file);
}

} // namespace

// Character set 1 is DEFAULT_CHARSET in Windows. The face name "Default" is the mark that
// IsDefault tests for, so the two must change together.
CFontSpec::CFontSpec()
{
    lfCharSet = 1;
    lfFaceName = "Default";
}

// Replaces only the LOGFONT part; the colour is no part of it and keeps its value.
void CFontSpec::SetLogFont(const LOGFONT& font)
{
    static_cast<LOGFONT&>(*this) = font;
    lfFaceName = CutFaceName(font.lfFaceName);
}

void CFontSpec::SetFaceName(const std::string& faceName)
{
    lfFaceName = CutFaceName(faceName);
}

// The sign is dropped after the conversion, so cell heights are converted too, whereas
// HtmlPointSize takes them unchanged.
int CFontSpec::GetPointSize() const
{
    return std::abs(MulDiv(lfHeight, 72, kScreenPixelsPerInch));
}

// The order is the stored format and must match FromString. A red 12-point Arial might read
// "-16;0;0;0;400;0;0;0;1;0;0;0;0;Arial;255".
std::string CFontSpec::ToString() const
{
    return FormatText("%ld;%ld;%ld;%ld;%ld;%u;%u;%u;%u;%u;%u;%u;%u;%s;%u", static_cast<long>(lfHeight),
                      static_cast<long>(lfWidth), static_cast<long>(lfEscapement),
                      static_cast<long>(lfOrientation), static_cast<long>(lfWeight), lfItalic,
                      lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision, lfQuality,
                      lfPitchAndFamily, lfFaceName.c_str(), static_cast<unsigned int>(m_crColor));
}

// Fields absent from the end keep their present values: "-16;0;0;0;700" sets the five long numbers
// and leaves face and colour alone. An empty field between semicolons is different and reads as 0.
void CFontSpec::FromString(const std::string& text)
{
    if (text.empty())
        return;
    std::vector<std::string> fields;
    size_t start = 0;
    // Stops after the fifteenth field, so anything behind it is ignored and the index below cannot
    // run past the colour.
    while (static_cast<int>(fields.size()) < kTextFields) {
        const size_t end = text.find(';', start);
        fields.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    LONG* const longs[] = {&lfHeight, &lfWidth, &lfEscapement, &lfOrientation, &lfWeight};
    BYTE* const byteFields[] = {&lfItalic,       &lfUnderline,     &lfStrikeOut, &lfCharSet,
                                &lfOutPrecision, &lfClipPrecision, &lfQuality,   &lfPitchAndFamily};
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i < 5)
            *longs[i] = ReadNumber(fields[i]);
        else if (i < 13)
            *byteFields[i - 5] = static_cast<BYTE>(ReadNumber(fields[i]) & 0xFF);
        else if (i == 13)
            lfFaceName = CutFaceName(fields[i]);
        else
            m_crColor = static_cast<COLORREF>(ReadNumber(fields[i]));
    }
}

// A missing or empty entry gives FALSE and changes nothing, so values set beforehand serve as
// defaults.
BOOL CFontSpec::ReadProfile(const std::string& section, const std::string& key)
{
    const std::string text = GetProfileString(section, key, "");
    if (text.empty())
        return FALSE;
    FromString(text);
    return TRUE;
}

BOOL CFontSpec::WriteProfile(const std::string& section, const std::string& key) const
{
    return WriteProfileString(section, key, ToString());
}

// The name keeps a trailing space, as in "Arial Bold ".
std::string CFontSpec::GetDisplayName() const
{
    std::string name = lfFaceName + " ";
    if (lfWeight > 699)
        name += "Bold ";
    if (lfItalic)
        name += "Italic ";
    return name;
}

BOOL CFontSpec::IsDefault() const
{
    return lfFaceName == "Default" ? TRUE : FALSE;
}

void CFontSpec::ChooseFont()
{
    FontChooser chooser;
    {
        // The function is copied under the lock and called after its release. Held during the
        // call, the lock would block other threads while the dialog is open and deadlock a chooser
        // that calls SetFontChooser.
        std::lock_guard<std::mutex> lock(g_chooserMutex);
        chooser = g_chooser;
    }
    if (!chooser)
        return;
    // The chooser works on copies, so a cancelled dialog leaves font and colour untouched.
    LOGFONT font = GetLogFont();
    COLORREF color = m_crColor;
    if (!chooser(font, color))
        return;
    SetLogFont(font);
    m_crColor = color;
}

// A COLORREF holds red in its lowest byte, so 0x0000FF is written as "#FF0000".
std::string CFontSpec::GetHtmlColor() const
{
    return FormatText("#%02X%02X%02X", GetRValue(m_crColor), GetGValue(m_crColor), GetBValue(m_crColor));
}

std::string CFontSpec::GetHtmlFontTag(BOOL sizeFromHeight) const
{
    // With the flag the class number is the bare height, so -16 gives F16. The 64-bit step is
    // needed because the lowest 32-bit height has no positive counterpart.
    const unsigned int size =
        sizeFromHeight ? static_cast<unsigned int>(std::abs(int64_t{lfHeight})) : HtmlPointSize(lfHeight);
    return FormatText("<FONT FACE='%s' CLASS='F%u' COLOR=%s>", lfFaceName.c_str(), size,
                      GetHtmlColor().c_str());
}

std::string CFontSpec::GetHtmlStyleOpen() const
{
    return FormatText("<FONT face='%s' style='font-size:%upt;color:%s'>%s%s%s", lfFaceName.c_str(),
                      HtmlPointSize(lfHeight), GetHtmlColor().c_str(), lfWeight >= FW_BOLD ? "<B>" : "",
                      lfItalic ? "<I>" : "", lfUnderline ? "<U>" : "");
}

// Closes in the reverse order of GetHtmlStyleOpen and reads the same fields again, so weight,
// italic and underline must not change between the two calls.
std::string CFontSpec::GetHtmlStyleClose() const
{
    return FormatText("%s%s%s</FONT>", lfUnderline ? "</U>" : "", lfItalic ? "</I>" : "",
                      lfWeight >= FW_BOLD ? "</B>" : "");
}

void CFontSpec::WriteHtmlFontTag(CFile* file, BOOL sizeFromHeight, BOOL lineEnd) const
{
    WriteTag(file, GetHtmlFontTag(sizeFromHeight), lineEnd);
}

void CFontSpec::WriteHtmlStyleOpen(CFile* file, BOOL lineEnd) const
{
    WriteTag(file, GetHtmlStyleOpen(), lineEnd);
}

void CFontSpec::WriteHtmlStyleClose(CFile* file) const
{
    WriteTag(file, GetHtmlStyleClose(), FALSE);
}

// The numbers take bytes 0 to 19, the byte values 20 to 27, and the face starts at 28. The array
// starts zeroed, which ends and pads a shorter face name.
std::array<uint8_t, CFontSpec::kBytes> CFontSpec::ToBytes() const
{
    std::array<uint8_t, kBytes> out{};
    uint8_t* p = out.data();
    const LONG longs[] = {lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight};
    for (LONG value : longs) {
        platform::WriteLittleEndian32(p, static_cast<uint32_t>(value));
        p += 4;
    }
    const BYTE bytes[] = {lfItalic,       lfUnderline,     lfStrikeOut, lfCharSet,
                          lfOutPrecision, lfClipPrecision, lfQuality,   lfPitchAndFamily};
    for (BYTE value : bytes)
        *p++ = value;
    const std::string face = CutFaceName(lfFaceName);
    std::copy(face.begin(), face.end(), p);
    platform::WriteLittleEndian32(out.data() + kLogFontBytes, m_crColor);
    return out;
}

void CFontSpec::FromBytes(const uint8_t* data, size_t size)
{
    if (!data || size == 0)
        return;
    // The given bytes are laid over the present record, so short data changes only what it covers:
    // 20 bytes replace the five long numbers and nothing else. Bytes beyond the record are
    // ignored.
    std::array<uint8_t, kBytes> record = ToBytes();
    std::copy(data, data + std::min(size, kBytes), record.begin());
    const uint8_t* p = record.data();
    LONG* const longs[] = {&lfHeight, &lfWidth, &lfEscapement, &lfOrientation, &lfWeight};
    for (LONG* field : longs) {
        *field = static_cast<LONG>(platform::ReadLittleEndian32(p));
        p += 4;
    }
    BYTE* const bytes[] = {&lfItalic,       &lfUnderline,     &lfStrikeOut, &lfCharSet,
                           &lfOutPrecision, &lfClipPrecision, &lfQuality,   &lfPitchAndFamily};
    for (BYTE* field : bytes)
        *field = *p++;
    // The explicit length bounds the read to the field even if no zero ends it; CutFaceName then
    // drops the padding.
    lfFaceName = CutFaceName(std::string(reinterpret_cast<const char*>(p), kFaceNameBytes));
    m_crColor = platform::ReadLittleEndian32(record.data() + kLogFontBytes);
}

// Does the same for a loose font and colour, and writes to the caller's variables only when the
// chooser accepts. False means cancelled or no chooser set.
bool RunFontChooser(LOGFONT& font, COLORREF& color)
{
    FontChooser chooser;
    {
        std::lock_guard<std::mutex> lock(g_chooserMutex);
        chooser = g_chooser;
    }
    LOGFONT chosenFont = font;
    COLORREF chosenColor = color;
    if (!chooser || !chooser(chosenFont, chosenColor))
        return false;
    font = chosenFont;
    color = chosenColor;
    return true;
}

// Hands back the previous chooser so that a caller can restore it later. An empty one switches the
// dialog off.
FontChooser SetFontChooser(FontChooser chooser)
{
    std::lock_guard<std::mutex> lock(g_chooserMutex);
    return std::exchange(g_chooser, std::move(chooser));
}
