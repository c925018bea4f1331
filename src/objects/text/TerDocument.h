// The editor kit's document, as the program holds it: paragraphs of single-byte text (in the
// code page of each character's font) with a font table id, a tag id and a lead byte per
// character, and the format tables of the kit's native file format as records that keep every
// byte they were read with. The reader (TerRead.h) fills it from any form the kit reads; the
// writer (TerSave.h) writes it as a version 52 document; the text engine lays it out.
//
// Kit lines are a matter of the file only: the reader joins the lines of a paragraph and the
// writer cuts them again, so a paragraph has no length limit here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PictureMemory.h"

// Characters with a meaning of their own inside the text.
constexpr uint8_t TER_PARA_CHAR = 0x15;    // ends a paragraph
constexpr uint8_t TER_CELL_CHAR = 0x13;    // ends a table cell
constexpr uint8_t TER_ROW_CHAR = 0x12;     // a line of this one character ends a table row
constexpr uint8_t TER_SECT_CHAR = 0x14;    // a section break at the end of a line
constexpr uint8_t TER_PAGE_CHAR = 0x0C;    // a page break
constexpr uint8_t TER_LINE_CHAR = 0x0F;    // a line break inside a paragraph
constexpr uint8_t TER_OLD_PARA_CHAR = 0xB6; // the paragraph mark of versions below 9
constexpr uint8_t TER_OLD_CELL_CHAR = 0xA4; // the cell mark of versions below 9

// Character style bits (font table records, style records).
constexpr int32_t TER_ULINE = 0x1;
constexpr int32_t TER_BOLD = 0x2;
constexpr int32_t TER_ITALIC = 0x4;
constexpr int32_t TER_STRIKE = 0x8;
constexpr int32_t TER_SUPSCR = 0x10;
constexpr int32_t TER_SUBSCR = 0x20;
constexpr int32_t TER_HIDDEN = 0x40;
constexpr int32_t TER_PICT = 0x80;
constexpr int32_t TER_ULINED = 0x100;
constexpr int32_t TER_PROTECT = 0x200;
constexpr int32_t TER_CHAR_BOX = 0x2000;
constexpr int32_t TER_HLINK = 0x4000;
constexpr int32_t TER_CAPS = 0x10000;
constexpr int32_t TER_SCAPS = 0x20000;

// Paragraph flag bits (paragraph records, offset 12).
constexpr int32_t TER_PARA_CENTER = 0x1;
constexpr int32_t TER_PARA_RIGHT = 0x2;
constexpr int32_t TER_PARA_DOUBLE = 0x4;
constexpr int32_t TER_PARA_BULLET = 0x8;
constexpr int32_t TER_PARA_LEFT = 0x400;
constexpr int32_t TER_PARA_JUSTIFY = 0x800;
constexpr int32_t TER_PARA_KEEP = 0x4000;
constexpr int32_t TER_PARA_KEEP_NEXT = 0x8000;

// Picture kinds of the font table.
constexpr int32_t TER_PICT_DIB = 0;
constexpr int32_t TER_PICT_METAFILE = 1;
constexpr int32_t TER_PICT_CONTROL = 6;
constexpr int32_t TER_PICT_ENHMETAFILE = 9;

constexpr int32_t TER_AUTO_COLOR = 0x010101;
constexpr int32_t TER_WHITE = 0xFFFFFF;

// Save-format selectors, also the input format that the reader detects.
constexpr int SAVE_TER = 0;
constexpr int SAVE_TEXT = 1;
constexpr int SAVE_TEXT_LINES = 2;
constexpr int SAVE_RTF = 3;
constexpr int SAVE_DEFAULT = 4;
constexpr int SAVE_HTML = 5;
constexpr int SAVE_UTF16 = 6;

// The version that the writer stamps.
constexpr int TER_CURRENT_VERSION = 52;

// A record of fixed size with little-endian fields at byte offsets. The bytes are the whole
// truth: named accessors of the record types read and write them, and every field the program
// does not use is kept as it was read.
template <size_t N>
struct TerRecord {
    static constexpr size_t kSize = N;
    std::array<uint8_t, N> bytes{};

    int32_t Int(size_t at) const
    {
        return static_cast<int32_t>(static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
                                    static_cast<uint32_t>(bytes[at + 2]) << 16 |
                                    static_cast<uint32_t>(bytes[at + 3]) << 24);
    }
    void SetInt(size_t at, int32_t value)
    {
        const uint32_t v = static_cast<uint32_t>(value);
        bytes[at] = static_cast<uint8_t>(v);
        bytes[at + 1] = static_cast<uint8_t>(v >> 8);
        bytes[at + 2] = static_cast<uint8_t>(v >> 16);
        bytes[at + 3] = static_cast<uint8_t>(v >> 24);
    }
    int16_t Short(size_t at) const
    {
        return static_cast<int16_t>(static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8));
    }
    void SetShort(size_t at, int16_t value)
    {
        bytes[at] = static_cast<uint8_t>(static_cast<uint16_t>(value));
        bytes[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
    }
    float Float(size_t at) const
    {
        const uint32_t v = static_cast<uint32_t>(Int(at));
        float f;
        std::memcpy(&f, &v, sizeof f);
        return f;
    }
    void SetFloat(size_t at, float value)
    {
        uint32_t v;
        std::memcpy(&v, &value, sizeof v);
        SetInt(at, static_cast<int32_t>(v));
    }
    // A zero-terminated text in a field of n bytes.
    std::string Text(size_t at, size_t n) const
    {
        const char* p = reinterpret_cast<const char*>(bytes.data() + at);
        return std::string(p, strnlen(p, n));
    }
    // Cut to n - 1 characters so the terminating 0 always fits; the rest of the field is zero.
    void SetText(size_t at, size_t n, std::string_view text)
    {
        const size_t length = text.size() < n ? text.size() : n - 1;
        std::memset(bytes.data() + at, 0, n);
        std::memcpy(bytes.data() + at, text.data(), length);
    }
    friend bool operator==(const TerRecord&, const TerRecord&) = default;
};

// A character format of the font table: a font, or a picture or object shown by one character.
struct TerCharFormat : TerRecord<219> {
    int32_t Style() const { return Int(0); }
    void SetStyle(int32_t v) { SetInt(0, v); }
    int32_t TwipsSize() const { return Int(4); }
    void SetTwipsSize(int32_t v) { SetInt(4, v); }
    uint8_t CharSet() const { return bytes[39]; }
    void SetCharSet(uint8_t v) { bytes[39] = v; }
    int32_t PictureKind() const { return Int(40); }
    void SetPictureKind(int32_t v) { SetInt(40, v); }
    int32_t TextColor() const { return Int(44); }
    void SetTextColor(int32_t v) { SetInt(44, v); }
    int32_t PictureWidth() const { return Int(48); }
    void SetPictureWidth(int32_t v) { SetInt(48, v); }
    int32_t PictureHeight() const { return Int(52); }
    void SetPictureHeight(int32_t v) { SetInt(52, v); }
    int32_t ObjectKind() const { return Int(56); }
    void SetObjectKind(int32_t v) { SetInt(56, v); }
    int32_t ObjectSize() const { return Int(60); }
    int32_t BackColor() const { return Int(64); }
    void SetBackColor(int32_t v) { SetInt(64, v); }
    int32_t FieldKind() const { return Int(68); }
    void SetFieldKind(int32_t v) { SetInt(68, v); }
    int32_t PictureAlign() const { return Int(72); }
    int32_t AuxId() const { return Int(76); }
    int32_t CharStyleId() const { return Int(80); }
    void SetCharStyleId(int32_t v) { SetInt(80, v); }
    int32_t LinkNameLength() const { return Int(88); }
    int32_t FloatAlign() const { return Int(92); }
    int32_t FrameId() const { return Int(96); }
    void SetFrameId(int32_t v) { SetInt(96, v); }
    int32_t Expand() const { return Int(100); }
    void SetExpand(int32_t v) { SetInt(100, v); }
    std::string FaceName() const { return Text(104, 32); }
    void SetFaceName(std::string_view v) { SetText(104, 32, v); }
    int32_t Language() const { return Int(136); }
    void SetLanguage(int32_t v) { SetInt(136, v); }
    int32_t Offset() const { return Int(140); }
    void SetOffset(int32_t v) { SetInt(140, v); }
    int32_t SourceFormat() const { return Int(151); }
    int32_t SourceSize() const { return Int(155); }
    int32_t CropLeft() const { return Int(167); }
    int32_t CropRight() const { return Int(171); }
    int32_t CropTop() const { return Int(175); }
    int32_t CropBottom() const { return Int(179); }
    void SetCrop(int32_t left, int32_t right, int32_t top, int32_t bottom)
    {
        SetInt(167, left);
        SetInt(171, right);
        SetInt(175, top);
        SetInt(179, bottom);
    }
};

// The animation record of a picture that is a frame of an animated picture.
struct TerAnimation : TerRecord<52> {
    int32_t FirstFrame() const { return Int(0); }
    int32_t NextFrame() const { return Int(4); }
    int32_t Loops() const { return Int(12); }
    int32_t Delay() const { return Int(16); }
};

// An entry of the font table: the record and what follows it in the file.
struct TerFontEntry {
    TerCharFormat format;
    std::string fieldName;          // form-field name (form-field kind above 0)
    std::string linkName;           // a linked picture's file name; written back unchanged
    int32_t displayHeight = 0;      // pictures: the size shown, in twips
    int32_t displayWidth = 0;
    std::vector<uint8_t> imageData; // pixels, or the metafile bits
    std::vector<uint8_t> imageInfo; // bitmap header and colours, or a control's description
    std::vector<uint8_t> objectData;
    bool animated = false;
    TerAnimation animation;
    std::vector<uint8_t> sourceData; // the picture's source image (JPEG when SourceFormat is 5)
    // The bytes of a linked picture's file as they were loaded; never written.
    std::vector<uint8_t> linkedData;

    bool IsPicture() const { return (format.Style() & TER_PICT) != 0; }
    friend bool operator==(const TerFontEntry&, const TerFontEntry&) = default;
};

// A paragraph format.
struct TerParaFormat : TerRecord<72> {
    int32_t LeftIndent() const { return Int(0); }
    void SetLeftIndent(int32_t v) { SetInt(0, v); }
    int32_t RightIndent() const { return Int(4); }
    void SetRightIndent(int32_t v) { SetInt(4, v); }
    int32_t FirstIndent() const { return Int(8); }
    void SetFirstIndent(int32_t v) { SetInt(8, v); }
    int32_t Flags() const { return Int(12); }
    void SetFlags(int32_t v) { SetInt(12, v); }
    int32_t TabId() const { return Int(16); }
    void SetTabId(int32_t v) { SetInt(16, v); }
    int32_t BulletId() const { return Int(20); }
    void SetBulletId(int32_t v) { SetInt(20, v); }
    int32_t Shading() const { return Int(24); }
    int32_t MoreFlags() const { return Int(28); }
    void SetMoreFlags(int32_t v) { SetInt(28, v); }
    int32_t SpaceBefore() const { return Int(32); }
    void SetSpaceBefore(int32_t v) { SetInt(32, v); }
    int32_t SpaceAfter() const { return Int(36); }
    void SetSpaceAfter(int32_t v) { SetInt(36, v); }
    int32_t LineSpacing() const { return Int(40); }
    void SetLineSpacing(int32_t v) { SetInt(40, v); }
    int32_t StyleId() const { return Int(48); }
    void SetStyleId(int32_t v) { SetInt(48, v); }
    int32_t BackColor() const { return Int(52); }
    void SetBackColor(int32_t v) { SetInt(52, v); }
    int32_t SpacingPercent() const { return Int(60); }
    void SetSpacingPercent(int32_t v) { SetInt(60, v); }
    int32_t Direction() const { return Int(64); }
};

// A tab set of up to 20 stops.
struct TerTabSet : TerRecord<184> {
    static constexpr int kMaxStops = 20;
    // The stored number; one above 20 counts as none.
    int32_t Count() const
    {
        const int32_t n = Int(0);
        return n < 0 || n > kMaxStops ? 0 : n;
    }
    void SetCount(int32_t v) { SetInt(0, v); }
    int32_t Position(int i) const { return Int(4 + 4 * static_cast<size_t>(i)); }
    int32_t Kind(int i) const { return Int(84 + 4 * static_cast<size_t>(i)); }
    uint8_t Leader(int i) const { return bytes[164 + static_cast<size_t>(i)]; }
    void SetStop(int i, int32_t position, int32_t kind, uint8_t leader)
    {
        SetInt(4 + 4 * static_cast<size_t>(i), position);
        SetInt(84 + 4 * static_cast<size_t>(i), kind);
        bytes[164 + static_cast<size_t>(i)] = leader;
    }
};

// A document section; page geometry in inches.
struct TerSection : TerRecord<150> {
    int32_t InUse() const { return Int(0); }
    float LeftMargin() const { return Float(4); }
    float RightMargin() const { return Float(8); }
    float TopMargin() const { return Float(12); }
    float BottomMargin() const { return Float(16); }
    int32_t Columns() const { return Int(20); }
    int32_t Orientation() const { return Int(36); }
    int32_t Flags() const { return Int(40); }
    int32_t PaperSize() const { return Int(114); }
    float PageWidth() const { return Float(118); }
    float PageHeight() const { return Float(122); }
    // The paragraph whose break starts this section, or -1. The file holds the index of a line
    // at offset 32; for a section that the reader binds to its break (one in use, from the
    // second on) the paragraph is kept here and offset 32 is 0 in the model, and the writer
    // stores the index of the paragraph's last line. A break line outside the document is kept
    // as -1. Other sections keep offset 32 as read.
    int32_t breakParagraph = -1;
    friend bool operator==(const TerSection&, const TerSection&) = default;
};

// A table row.
struct TerRow : TerRecord<104> {
    int32_t InUse() const { return Int(0); }
    int32_t FirstCell() const { return Int(8); }
    void SetFirstCell(int32_t v) { SetInt(8, v); }
    int32_t LeftPosition() const { return Int(32); }
    int32_t Flags() const { return Int(36); }
    int32_t HalfGap() const { return Int(40); }
    int32_t Border() const { return Int(44); }
    int32_t LeftOffset() const { return Int(72); }
    int32_t Height() const { return Int(76); }
};

// A table cell.
struct TerCell : TerRecord<132> {
    int32_t InUse() const { return Int(0); }
    int32_t Row() const { return Int(4); }
    void SetRow(int32_t v) { SetInt(4, v); }
    int32_t NextCell() const { return Int(8); }
    void SetNextCell(int32_t v) { SetInt(8, v); }
    int32_t Left() const { return Int(16); }
    int32_t Width() const { return Int(20); }
    int32_t Flags() const { return Int(64); }
    int32_t RowSpan() const { return Int(68); }
    int32_t ColumnSpan() const { return Int(72); }
    int32_t BackColor() const { return Int(76); }
    int32_t Level() const { return Int(84); }
    int32_t ParentCell() const { return Int(88); }
    void SetParentCell(int32_t v) { SetInt(88, v); }
};

// A frame: a positioned block of paragraphs, a text box or a drawing object.
struct TerFrame : TerRecord<108> {
    int32_t InUse() const { return Int(0); }
    int32_t X() const { return Int(4); }
    int32_t Y() const { return Int(12); }
    int32_t Width() const { return Int(16); }
    int32_t Height() const { return Int(28); }
    int32_t Flags() const { return Int(40); }
};

// A character or paragraph style.
struct TerStyle : TerRecord<224> {
    int32_t InUse() const { return Int(0); }
    std::string Name() const { return Text(4, 64); }
    int32_t Kind() const { return Int(68); }
    int32_t TwipsSize() const { return Int(104); }
    int32_t FontId() const { return Int(168); }
    void SetFontId(int32_t v) { SetInt(168, v); }
    std::string FaceName() const { return Text(188, 36); }
};

// A bullet or numbering definition.
struct TerBullet : TerRecord<55> {
    int32_t IsBullet() const { return Int(0); }
    int32_t Start() const { return Int(8); }
    int32_t Level() const { return Int(12); }
    int32_t NumberStyle() const { return Int(16); }
    uint8_t BulletChar() const { return bytes[24]; }
    int32_t ListId() const { return Int(41); }
    int32_t ListLevel() const { return Int(45); }
};

// A named mark on a character: a bookmark or a section mark.
struct TerTag {
    TerRecord<28> record;
    std::string name;
    std::string text;
    int32_t InUse() const { return record.Int(0); }
    int32_t Kind() const { return record.Int(8); }
    int32_t Value() const { return record.Int(20); }
    int32_t NextTag() const { return record.Int(24); }
    void SetNextTag(int32_t v) { record.SetInt(24, v); }
    friend bool operator==(const TerTag&, const TerTag&) = default;
};

constexpr int32_t TER_TAG_BOOKMARK = 1;
constexpr int32_t TER_TAG_SECTION = 4;

using TerListLevel = TerRecord<130>;
constexpr size_t TER_LEVEL_FONT_ID = 32;

struct TerList {
    TerRecord<72> record;
    std::string name;
    std::vector<TerListLevel> levels;
    int32_t InUse() const { return record.Int(0); }
    int32_t ListId() const { return record.Int(4); }
    int32_t LevelCount() const { return record.Int(16); }
    friend bool operator==(const TerList&, const TerList&) = default;
};

struct TerListOverride {
    TerRecord<60> record;
    std::vector<TerListLevel> levels;
    int32_t InUse() const { return record.Int(0); }
    int32_t ListId() const { return record.Int(4); }
    int32_t LevelCount() const { return record.Int(8); }
    friend bool operator==(const TerListOverride&, const TerListOverride&) = default;
};

// The names of the ten document information strings, by index.
extern const char* const kTerInfoNames[10];

// A paragraph: its text with its terminating mark (the last paragraph may have none), and per
// character the font table id; tag ids and lead bytes are empty when the paragraph has none.
struct TerParagraph {
    std::string text;
    std::vector<uint16_t> formats;
    std::vector<uint16_t> tags;
    std::vector<uint8_t> leadBytes;
    uint16_t emptyFormat = 0; // the format of an empty paragraph
    int32_t paraId = 0;       // paragraph table
    int32_t cellId = 0;       // cell table, 0 outside tables
    int32_t frameId = 0;      // frame table, 0 outside frames

    uint8_t LastChar() const { return text.empty() ? 0 : static_cast<uint8_t>(text.back()); }
    bool IsRowEnd() const { return text.size() == 1 && text[0] == static_cast<char>(TER_ROW_CHAR); }
    bool IsCellEnd() const { return LastChar() == TER_CELL_CHAR; }
    // Appends text in one format.
    void Append(std::string_view more, uint16_t format);
    friend bool operator==(const TerParagraph&, const TerParagraph&) = default;
};

// The page setup of the info block.
struct TerPageSetup {
    int32_t paperHeight = 15840; // twips; US Letter portrait
    int32_t paperWidth = 12240;
    int32_t paperSize = 1;
    int32_t orientation = 1; // 1 portrait, 2 landscape
    friend bool operator==(const TerPageSetup&, const TerPageSetup&) = default;
};

class CTerDocument {
public:
    // A new document: one empty paragraph in the default font, and the least tables the
    // format holds.
    CTerDocument();
    explicit CTerDocument(std::string_view defaultFace, int32_t defaultTwips = 240);

    // Back to a new document in the given default font.
    void Reset(std::string_view defaultFace = "Arial", int32_t defaultTwips = 240);

    // The whole text, paragraphs one after another.
    std::string GetText() const;
    size_t GetTextLength() const;

    // A format entry by id; any id outside the table gives entry 0.
    const TerFontEntry& Font(int id) const;
    const TerParaFormat& ParaFormat(int id) const;

    // Finds or adds a text format; returns its id.
    uint16_t AddFont(const TerFontEntry& entry);

    // The chains of the tables, each walked with a visited mark so that a damaged chain ends:
    // the cells of a row from its first cell, the tags on a character from its tag id, and the
    // frames of an animated picture from its first frame.
    std::vector<int32_t> CellsOfRow(int32_t row) const;
    std::vector<int32_t> TagChain(int32_t tag) const;
    std::vector<int32_t> AnimationFrames(int32_t entry) const;

    friend bool operator==(const CTerDocument&, const CTerDocument&) = default;

    int version = TER_CURRENT_VERSION; // the version read; the writer always stamps 52
    int inputFormat = SAVE_TER;        // what the reader found: SAVE_TER, SAVE_TEXT, SAVE_RTF, SAVE_UTF16
    bool crLf = true;                  // lines end with CR LF, else with a bare CR
    TerPageSetup page;

    std::vector<TerParagraph> paragraphs;
    std::vector<TerFontEntry> fonts;
    std::vector<TerParaFormat> paraFormats;
    std::vector<TerTabSet> tabs;
    std::vector<TerSection> sections;
    std::vector<TerRow> rows;
    std::vector<TerCell> cells;
    std::vector<TerFrame> frames;
    std::vector<TerStyle> styles;
    std::vector<TerBullet> bullets;
    std::vector<TerTag> tagTable;
    std::array<std::string, 10> info;
    std::vector<TerList> lists;
    std::vector<TerListOverride> listOverrides;
    // What its pictures take among the pictures held for showing, as the reader counted it.
    platform::HeldPictureBytes heldPictures;
};

// Counts what the document's pictures take (their data, linked files and sources) in its held
// pictures.
void CountHeldPictures(CTerDocument& doc);

// The default records of a new table entry.
TerFontEntry MakeTextFont(std::string_view face, int32_t twips);
TerParaFormat MakeDefaultParaFormat();
TerSection MakeDefaultSection();
TerStyle MakeDefaultStyle(std::string_view name);
TerCell MakeDefaultCell();
TerFrame MakeDefaultFrame();
