/*
 * Loads pen-plotter command text from disk and draws it on a canvas. ReadFile keeps the text in
 * one memory block; Convert, which needs that block, paints the target white, sets up a mapping in
 * plot units and runs one PlotWalk over the text. Position, pen state and coordinate mode live in
 * the walk and start afresh each time, while character size and direction are stored in the CPlt
 * and outlast it. Text that is no command is stepped over without an error, until a NUL, a 0x1A or
 * the end of the text stops the walk.
 */
#include "objects/image/Plt.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/Canvas.h"
#include "storage/MessageBox.h"
#include "storage/WindowFunctions.h"

namespace {

// The window extent at the start of a pass. The height is also what y is subtracted from, because
// plots count y upwards and the window downwards: y 0 lands at 11042 and y 11042 at 0.
constexpr int kPlotWidth = 16640;
constexpr int kPlotHeight = 11042;

// One pass over the plot text: the walk position and the drawing state of the Part's table.
class PlotWalk {
public:
    PlotWalk(CPlt& plot, platform::Canvas& dc, const char* text, size_t length)
        : m_plot(plot), m_dc(dc), m_text(text), m_length(length)
    {
    }

    void Run();

private:
    // Reads as NUL past the end, so callers can look one or two characters ahead without checking
    // the length.
    char At(size_t i) const { return i < m_length ? m_text[i] : '\0'; }
    bool Command(const char* name) const { return At(m_pos) == name[0] && At(m_pos + 1) == name[1]; }
    // strchr also finds the list's own terminator, so a NUL must be ruled out first.
    static bool IsIn(const char* list, char c) { return c && std::strchr(list, c); }

    // Takes up to `width` characters, cuts them at the first of the cut characters, converts
    // them and moves past the cut character; `cut` tells which one ended the number (0: none).
    std::string TakeNumber(size_t width, const char* cuts, char& cut)
    {
        // With width 8, "1200,340" gives "1200", sets the cut to ',' and leaves the position on
        // the 3.
        size_t k = 0;
        while (k < width && m_pos + k < m_length && m_text[m_pos + k])
            ++k;
        std::string piece(m_text + m_pos, k);
        size_t at = piece.find_first_of(cuts);
        if (at != std::string::npos) {
            cut = piece[at];
            piece.resize(at);
            m_pos += at + 1;
        } else {
            // With no cut character inside the width, the position stops right after the piece:
            // "123456789;" at width 8 gives "12345678" and leaves the 9 unread.
            cut = '\0';
            m_pos += k;
        }
        return piece;
    }
    // A piece without digits counts as 0 and a fraction is dropped, so "12.7" gives 12.
    long Number(char& cut) { return std::strtol(TakeNumber(8, ",;", cut).c_str(), nullptr, 10); }

    // Whether numbers follow the command letters (else a ';' after them is stepped over).
    bool ParametersFollow()
    {
        const char c = At(m_pos);
        if (c == ';') {
            ++m_pos;
            return false;
        }
        return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.' || c == ' ';
    }

    // Pairs of coordinates, absolute or relative by the mode; lines while the pen is down.
    void Pairs()
    {
        if (!ParametersFollow())
            return;
        // Starts as a comma only to enter the loop; afterwards it tells what ended the last
        // number, and a list goes on only after a comma. "PA10,20,30,40;" visits (10, 11022) and
        // (30, 11002) at the starting height. An x with no comma after it is consumed but moves
        // nothing.
        char cut = ',';
        while (cut == ',') {
            const long x = Number(cut);
            if (cut != ',')
                break;
            const long y = Number(cut);
            const POINT from = m_current;
            if (m_absolute)
                m_current = POINT{static_cast<LONG>(x), static_cast<LONG>(m_height - y)};
            else
                m_current = POINT{static_cast<LONG>(from.x + x), static_cast<LONG>(from.y - y)};
            // Moves with the pen up change only m_current, so the canvas is brought to the start
            // point before each line.
            if (m_penDown) {
                m_dc.MoveTo(from.x, from.y);
                m_dc.LineTo(m_current.x, m_current.y);
            }
        }
    }

    // Takes the colour from the selected pen, so dots follow SP as lines do.
    void Dot() { m_dc.SetPixel(m_current.x, m_current.y, m_dc.GetPen().color); }

    // Steps over the two command letters and then the parameters, stopping at the next letter, a
    // NUL or the end.
    void SkipToLetter()
    {
        m_pos += 2;
        while (m_pos < m_length && m_text[m_pos] && !std::isalpha(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
    }

    // The text runs up to a 0x03 character, so a ';' inside it is drawn like any other. The pen is
    // up afterwards and the current position stays where the label began.
    void Label()
    {
        m_pos += 2;
        size_t end = m_pos;
        while (end < m_length && m_text[end] && m_text[end] != '\x03')
            ++end;
        m_dc.TextOut(m_current.x, m_current.y, std::string_view(m_text + m_pos, end - m_pos));
        m_penDown = false;
        m_pos = end < m_length && m_text[end] == '\x03' ? end + 1 : end;
    }

    void SelectPen()
    {
        m_pos += 2;
        long n = 0;
        if (At(m_pos) == ';')
            ++m_pos;
        else {
            char cut;
            n = Number(cut);
        }
        // Pens without a case of their own, such as 1 and 4, draw black. Pen 0 is white like the
        // page, and "SP;" selects it because n stays 0.
        COLORREF color = RGB(0, 0, 0);
        switch (n) {
        case 0: color = RGB(255, 255, 255); break;
        case 2: color = RGB(255, 0, 0); break;
        case 3: color = RGB(0, 0, 255); break;
        case 5: color = RGB(0, 255, 0); break;
        default: break;
        }
        m_dc.SelectPen(platform::Pen{PS_SOLID, 1, color});
        m_dc.SetTextColor(color);
    }

    void ArcAbsolute()
    {
        // Each further number is read only if the one before ended in a comma; a missing y or
        // angle counts as 0.
        m_pos += 2;
        char cut = '\0';
        const long x = Number(cut);
        const long y = cut == ',' ? Number(cut) : 0;
        const long angle = cut == ',' ? Number(cut) : 0;
        if (cut == ',')
            Number(cut); // the chord tolerance is not used
        // Tested after the parameters are read, so that a pen-up arc still moves the walk past
        // them.
        if (!m_penDown)
            return;
        const POINT centre{static_cast<LONG>(x), static_cast<LONG>(m_height - y)};
        if (angle == 360 || angle == -360) {
            const double dx = double(m_current.x) - centre.x, dy = double(m_current.y) - centre.y;
            // The radius is the distance from the current position to the centre: offsets of 300
            // and 400 give 500. The cap keeps a huge distance within what the cast to LONG can
            // hold. Equal start and end points ask for the full circle.
            const LONG r = static_cast<LONG>(std::min(std::hypot(dx, dy), 1.0e9));
            m_dc.Arc(centre.x - r, centre.y - r, centre.x + r, centre.y + r, centre.x + r, centre.y, centre.x + r,
                     centre.y);
        } else {
            // Any other angle leaves a dot at the current position and sounds the beep, if one is
            // set.
            Dot();
            if (m_plot.m_beep)
                m_plot.m_beep();
        }
    }

    void PaperSize()
    {
        m_pos += 2;
        long n = 0;
        if (At(m_pos) == ';')
            ++m_pos;
        else {
            char cut;
            n = Number(cut);
            if (cut == ',')
                Number(cut);
        }
        // Window extent and m_height have to change together, or y would be flipped about the
        // wrong line. "PS;" leaves n at 0 and so takes the larger sheet. A second number is read
        // only to get past it, and the current position is not converted.
        if (n < 4) {
            m_dc.SetWindowExt(kPlotWidth, 11043);
            m_height = kPlotHeight;
        } else {
            m_dc.SetWindowExt(11040, 7965);
            m_height = 7964;
        }
    }

    void CharacterSize()
    {
        m_pos += 2;
        if (At(m_pos) == ';') {
            ++m_pos;
            m_plot.m_dCharWidth = 0.187;
            m_plot.m_dCharHeight = 0.285;
            return;
        }
        char cut;
        m_plot.m_dCharWidth = std::strtod(TakeNumber(12, ",", cut).c_str(), nullptr);
        // Without a comma among the characters taken, the height keeps its earlier value.
        if (cut == ',')
            m_plot.m_dCharHeight = std::strtod(TakeNumber(12, ",", cut).c_str(), nullptr);
    }

    void Direction()
    {
        m_pos += 2;
        if (At(m_pos) == ';') {
            ++m_pos;
            // "DI;" goes back to horizontal: one across, none up.
            m_plot.m_nRun = 1;
            m_plot.m_nRise = 0;
            return;
        }
        char cut;
        m_plot.m_nRun = static_cast<int>(std::strtol(TakeNumber(12, ",", cut).c_str(), nullptr, 10));
        if (cut == ',')
            m_plot.m_nRise = static_cast<int>(std::strtol(TakeNumber(12, ",", cut).c_str(), nullptr, 10));
    }

    // A character pair that is no command: what its first character asks.
    bool Other()
    {
        // False ends the whole walk, which happens at a NUL or 0x1A.
        const char c = At(m_pos);
        if (c == '\0' || c == '\x1A')
            return false;
        if (c == '\n' || c == '\r') {
            ++m_pos;
            // A CR LF pair, in either order, is taken as one line end.
            if (At(m_pos) == '\r' || At(m_pos) == '\n')
                ++m_pos;
        } else if (c == ' ') {
            ++m_pos;
        } else if (c == '\x1B') {
            // A device-control sequence.
            if (At(m_pos + 1) == '.' && IsIn("(Y)ZBEJKLOR", At(m_pos + 2))) {
                // These sequences are three characters long: escape, dot and letter.
                m_pos += 3;
            } else if (At(m_pos + 1) == '.' && IsIn("@HIMN", At(m_pos + 2))) {
                // These carry parameters, so everything up to and including the ':' goes.
                while (m_pos < m_length && m_text[m_pos] && m_text[m_pos] != ':')
                    ++m_pos;
                if (At(m_pos) == ':')
                    ++m_pos;
            } else {
                // Only the escape character is dropped here; what follows is read as plot text.
                ++m_pos;
            }
        } else {
            // Resumes after the next ';', so "ZZ12;PA" goes on at PA. A lone ';' is simply stepped
            // over.
            while (m_pos < m_length && m_text[m_pos] && m_text[m_pos] != ';')
                ++m_pos;
            if (At(m_pos) == ';')
                ++m_pos;
        }
        return true;
    }

    CPlt& m_plot;
    platform::Canvas& m_dc;
    const char* m_text;
    size_t m_length;
    size_t m_pos = 0;
    // Held in window units with y already flipped, so the starting (0, 0) is the top left corner,
    // not the plot's origin.
    POINT m_current{};
    bool m_penDown = false;
    bool m_absolute = true;
    // Must match the window extent in force, as every absolute y is subtracted from it.
    int m_height = kPlotHeight;
};

// Commands that are skipped to the next letter: first those the plotter language gives an
// effect this renderer leaves out, then those it only recognises.
const char* const kSkipped[] = {"AR", "CI", "EA", "ER", "EW", "FT", "IM", "IN", "IP", "IW", "LT", "OH", "OP", "OW",
                                "PT", "RA", "RO", "RR", "SC", "SL", "SM", "SR", "TL", "UC", "VS", "WG", "XT", "YT",
                                "AS", "BF", "BL", "CM", "CT", "CV", "DL", "DS", "DV", "EC", "EP", "ES", "FP", "FR",
                                "FS", "GC", "GM", "GP", "IC", "IV", "OB", "OG", "OT", "PC", "PG"};

// Tries the two letters at the position against the drawing commands, then the skipped ones, and
// leaves the rest to Other. Each handler moves m_pos past what it used. Letters must match
// exactly, so lower-case commands are not recognised.
void PlotWalk::Run()
{
    // Every step moves the walk on, so no text can hold the paint.
    while (m_pos < m_length) {
        const size_t before = m_pos;
        if (Command("PA")) {
            m_absolute = true;
            m_pos += 2;
            Pairs();
        } else if (Command("PR")) {
            m_absolute = false;
            m_pos += 2;
            Pairs();
        } else if (Command("PD")) {
            m_pos += 2;
            // The dot is set only when the pen goes from up to down, so "PD;" alone leaves a mark
            // but a second PD adds none.
            if (!m_penDown) {
                m_dc.MoveTo(m_current.x, m_current.y);
                Dot();
            }
            m_penDown = true;
            Pairs();
        } else if (Command("PU")) {
            m_pos += 2;
            m_penDown = false;
            Pairs();
        } else if (Command("SP")) {
            SelectPen();
        } else if (Command("AA")) {
            ArcAbsolute();
        } else if (Command("LB") || Command("SA") || Command("SS") || Command("CA") || Command("CS") ||
                   Command("DT")) {
            Label();
        } else if (Command("PS")) {
            PaperSize();
        } else if (Command("DF")) {
            // Of the walk's state only the coordinate mode is reset; pen, position and sheet stay.
            m_absolute = true;
            SkipToLetter();
        } else if (Command("SI")) {
            CharacterSize();
        } else if (Command("DI")) {
            Direction();
        } else if (Command("CP") || Command("DR")) {
            m_pos += 1;
        } else {
            bool skipped = false;
            for (const char* name : kSkipped)
                if (Command(name)) {
                    SkipToLetter();
                    skipped = true;
                    break;
                }
            if (!skipped) {
                if (!Other())
                    return;
                if (m_pos == before)
                    ++m_pos;
                // Passes by the counter below, so m_nCommands counts recognised commands, skipped
                // ones included, but not stray text.
                continue;
            }
        }
        ++m_plot.m_nCommands;
        if (m_pos == before)
            ++m_pos;
    }
}

} // namespace

// The walk tests m_beep before calling it, so an empty function keeps it silent.
CPlt::CPlt() : m_beep([] { PlayMessageBeep(MB_OK); }) {}

CPlt::~CPlt() { Free(); }

void CPlt::Free()
{
    m_hText.reset();
    m_pText = nullptr;
    m_nCommands = 0;
}

BOOL CPlt::ReadFile(const std::string& path)
{
    Free();
    // Only the kept name is cut to 255 characters; the file is opened by the full path.
    m_strFileName = path.substr(0, 255);
    // Plot files are read from disk only, never from the course container.
    if (!m_file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite))
        return 0;
    const uint64_t size = m_file.GetLength();
    HGLOBAL text = platform::GlobalBlock::Allocate(size + 16);
    if (!text) {
        m_file.Close();
        MLMessageBox(47001, "Cannot allocate RAM PLT data", MB_ICONERROR);
        return 0;
    }
    size_t got = 0;
    while (got < size) {
        // The size is 64-bit but Read takes a UINT, so each call asks for at most 1 GiB.
        UINT n = m_file.Read(text->Data() + got, static_cast<UINT>(std::min<uint64_t>(size - got, 1u << 30)));
        if (n == 0)
            break;
        got += n;
    }
    m_file.Close();
    // A short read fails without a message. The block becomes m_hText only after this check, so
    // the object stays empty on failure; a file of no bytes passes.
    if (got != size)
        return 0;
    m_hText = std::move(text);
    return 1;
}

BOOL CPlt::Convert(platform::Canvas* dc, int left, int top, int right, int bottom)
{
    if (!m_hText || !dc)
        return 0;
    m_pText = reinterpret_cast<const char*>(m_hText->Data());
    // The text need not contain a NUL, so the search is bounded by the block's size.
    const size_t length = strnlen(m_pText, m_hText->Size());
    m_nCommands = 0;

    // The fill comes before the mapping is set, so the rectangle is in the caller's own
    // coordinates.
    dc->FillSolidRect(RECT{left, top, right, bottom}, RGB(255, 255, 255));
    dc->MoveTo(0, 0);
    // Mapping, font, colours and pen set from here on are undone by the RestoreState after the
    // walk.
    const int depth = dc->SaveState();
    dc->SetTextAlign(TA_LEFT | TA_TOP);
    dc->SetBkMode(TRANSPARENT);
    // In GDI the window and viewport extents count only in a mode such as this one, so it is set
    // before them.
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetViewportOrg(left, top);
    dc->SetViewportExt(right, bottom);
    dc->SetWindowOrg(0, 0);
    dc->SetWindowExt(kPlotWidth, kPlotHeight);
    LOGFONT font;
    font.lfHeight = 8;
    font.lfWeight = FW_BOLD;
    font.lfCharSet = ANSI_CHARSET;
    font.lfOutPrecision = 4;  // TrueType output
    font.lfQuality = 2;       // proof quality
    font.lfFaceName = "Arial";
    dc->SelectFont(font);
    dc->SetTextColor(RGB(0, 0, 0));
    dc->SelectPen(platform::Pen{PS_SOLID, 1, RGB(0, 0, 0)});

    PlotWalk(*this, *dc, m_pText, length).Run();

    dc->RestoreState(depth);
    // The pointer looks into m_hText and is kept only for the length of the pass.
    m_pText = nullptr;
    return 1;
}
