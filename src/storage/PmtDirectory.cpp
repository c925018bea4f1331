/*
 * Lists the files held in a course container and carries out the author's commands on them:
 * delete, save to disk, replace, update, list, print and copy. Fill reads the container into
 * m_rows, and the row numbers given to the commands index those rows in their present order, so
 * they hold only until the next Fill or Sort. Replace and Update both end in ReplaceFrom, which
 * checks the room before it deletes anything. Saving a listing and printing share the same text
 * lines, built from the container's figures and the rows.
 */
#include "storage/PmtDirectory.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <strings.h>

#include "platform/FileDialogs.h"
#include "platform/PrinterDC.h"
#include "storage/AppFile.h"
#include "storage/FileHelpers.h"
#include "storage/MessageBox.h"
#include "storage/PathHelpers.h"
#include "storage/PmtFile.h"
#include "storage/PmtSubFile.h"

namespace {

// Results are cut to 511 characters, so text of unknown length, such as a file name, is better
// appended outside, as PmtListingLine does.
std::string Format(const char* format, auto... values)
{
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string UpperCase(std::string text)
{
    // Only a to z change, whatever the locale; other bytes pass through as they are.
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // end.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A name that stays inside the folder it is taken from: not absolute, no drive, no "..".
bool IsNameInsideFolder(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    // Each component is looked at by itself, so "a\..\b" is refused while "a..b" passes. With <=,
    // a name that ends in a separator gets one last, empty component, after which start is past
    // the size and the loop ends.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

std::string NowText(std::time_t now, const char* format)
{
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

void DrawRule(platform::Canvas& canvas, const PmtPrintLayout& layout, int y)
{
    // The rule is a stack of single lines an eighth of a text line thick: a line height of 100
    // gives 12 of them.
    for (int i = 0; i < layout.lineHeight / 8; ++i) {
        canvas.MoveTo(layout.left, y + i);
        canvas.LineTo(layout.ruleRight, y + i);
    }
}

} // namespace

std::string PmtDirectoryRowText(const PmtDirectoryRow& row)
{
    // The backspace character separates the three fields, so whoever takes the text apart must
    // split at it and expect name, size, time in that order.
    return row.name + '\b' + row.size + '\b' + row.time;
}

std::string FormatPmtFileTime(int64_t time)
{
    // Zero and negative times count as no time and give an empty text rather than a date around
    // 1970.
    if (time <= 0)
        return {};
    const std::time_t value = static_cast<std::time_t>(time);
    std::tm local{};
    if (!localtime_r(&value, &local))
        return {};
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::string PmtListingLine(int number, const PmtDirectoryRow& row)
{
    // The number, the size and the gaps fill 18 characters, so names line up as long as the number
    // has at most four digits and the size at most nine. The name is added outside Format, whose
    // buffer would cut a long one.
    return Format("%4i  %9s   ", number, row.size.c_str()) + row.name;
}

std::vector<std::string> PmtContainerFigures(CPmtFile& container)
{
    // Label and number width add up to 28 in each line, as in "version " with 8 + 20 and "sector
    // size " with 12 + 16, so the figures end in one column. A changed label needs its width
    // changed with it.
    return {
        Format("version %20u", container.GetVersion()),
        Format("sector count %15d", static_cast<int>(container.GetTopSector())),
        Format("max page count %13d", static_cast<int>(container.GetPageCount())),
        Format("max sector count %11d", static_cast<int>(container.GetSectorCount())),
        Format("sector size %16d", static_cast<int>(container.GetSectorSize())),
        Format("Unused Sectors %13d", static_cast<int>(container.CountFreeSectors())),
        Format("Wasted Sectors %13d", static_cast<int>(container.CountWastedSectors())),
        Format("Unused Dir Entries %9d", static_cast<int>(container.CountFreePages())),
    };
}

std::string PmtCapacityText(CPmtFile& container)
{
    // The capacity is sectors x sector size, each up to 32 bits: whole in 64 bits, where a
    // 32-bit number or a double would cut or round it.
    const unsigned long long capacity =
        static_cast<unsigned long long>(container.GetSectorCount()) * container.GetSectorSize();
    // The text asks for a 32-bit number, so its placeholder is widened to match capacity: "%u
    // bytes" becomes "%llu bytes". For example, 100000 sectors of 65536 bytes make 6553600000,
    // which is more than 32 bits can hold.
    std::string format = MLGetString(3060, "%u bytes");
    if (const size_t at = format.find("%u"); at != std::string::npos)
        format.replace(at, 2, "%llu");
    return Format(format.c_str(), capacity);
}

bool IsRefreshedFromDisk(const std::string& name)
{
    const std::string upper = UpperCase(name);
    // The first three are compared with the end of the name, so they also apply in subfolders, as
    // with "unit\a.pg". The last two must be the entire name.
    return !(EndsWith(upper, ".PG") || EndsWith(upper, ".IDX") || EndsWith(upper, ".NAV") ||
             upper == "COURSESETTINGS.CFG" || upper == "NAV.LST");
}

PmtPrintLayout PmtPrintLayout::For(int dpiX, int dpiY)
{
    PmtPrintLayout layout;
    // Derives positions in device dots from dots per inch: six lines to the inch, a half-inch left
    // margin, a quarter-inch top margin and a rule that ends at 7.75 inches. At 600 by 600 this
    // gives 100, 300, 150 and 4650.
    layout.lineHeight = dpiY / 6;
    layout.left = dpiX / 2;
    layout.top = dpiY / 4;
    layout.ruleRight = 8 * dpiX - dpiX / 4;
    return layout;
}

void CPmtDirectory::Fill()
{
    m_rows.clear();
    if (!m_pContainer)
        return;
    CPmtSubFile walker(m_pContainer);
    // A negative slot ends the walk. The name and the entry belong to the slot the walker stands
    // on, so they are read before FindNext moves it.
    for (int32_t slot = walker.FindFirst(); slot >= 0; slot = walker.FindNext(slot)) {
        PmtDirectoryRow row;
        row.name = walker.GetEntryName();
        // The cast to unsigned shows a stored size above 2147483647 as a positive number.
        row.size = Format("%u", static_cast<unsigned>(pmt_directory::GetInt(walker.GetEntry(), pmt_directory::kSizeOffset)));
        row.time = FormatPmtFileTime(pmt_directory::GetInt(walker.GetEntry(), pmt_directory::kTimeOffset));
        // Holds the row's position in container order, starting at 0. Sort moves it along with its
        // row, so afterwards it may differ from the row's index.
        row.data = static_cast<int>(m_rows.size());
        m_rows.push_back(std::move(row));
    }
}

void CPmtDirectory::Sort(int column)
{
    if (column < 0 || column > 2)
        return;
    // Column 0 is the name, 1 the size and 2 the time. The reference return type avoids copying a
    // string for every comparison.
    auto field = [column](const PmtDirectoryRow& row) -> const std::string& {
        return column == 0 ? row.name : column == 1 ? row.size : row.time;
    };
    // All fields compare as text without regard to letter case; times still come out in date order
    // because they begin with the year. The stable sort keeps the earlier order among equal rows,
    // so sorting by name and then by time leaves names in order within one time.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const PmtDirectoryRow& a, const PmtDirectoryRow& b) {
        return strcasecmp(field(a).c_str(), field(b).c_str()) < 0;
    });
}

bool CPmtDirectory::Delete(int row)
{
    if (!ValidRow(row))
        return false;
    // The name is copied because Fill empties m_rows, which would leave a reference dangling.
    const std::string name = m_rows[static_cast<size_t>(row)].name;
    if (MLMessageBoxF(184004, MB_OKCANCEL, "Confirm Deletion of %s", name.c_str()) != IDOK)
        return false;
    CPmtSubFile file(m_pContainer);
    const BOOL deleted = file.Delete(name);
    // The rows are read again even if the deletion failed, which also undoes any sorting, so
    // earlier row numbers no longer apply.
    Fill();
    return deleted != FALSE;
}

bool CPmtDirectory::SaveFile(int row)
{
    if (!ValidRow(row))
        return false;
    const std::string name = m_rows[static_cast<size_t>(row)].name;
    CAppFile source;
    source.m_nMode = CAppFile::modeInternal;
    if (!source.OpenInContainer(m_pContainer, name, CFile::modeRead))
        return false;
    std::string proposed = name;
    const size_t slash = name.rfind('\\');
    // Only a name with a dot loses its folders: "media\intro.wav" is proposed as "intro.wav". One
    // without a dot is proposed whole.
    if (slash != std::string::npos && name.find('.') != std::string::npos)
        proposed = name.substr(slash + 1);
    // A name such as "a.b\" leaves nothing after its last backslash, so the dialog gets a pattern
    // instead.
    if (proposed.empty())
        proposed = "*.*";
    platform::FileDialogRequest request;
    request.save = true;
    request.filter = MLGetString(3077, "All Files (*.*)|*.*||");
    request.initialPath = proposed;
    const platform::FileDialogAnswer answer = platform::GetFileDialogService().ChooseFile(request);
    if (answer.result != IDOK)
        return false;
    CFile target;
    if (!target.Open(answer.path, CFile::modeCreate | CFile::modeReadWrite))
        return false;
    // The nothrow form gives null when memory runs out, so this can be reported as a message
    // instead of an exception.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kPmtCopyBufferSize]);
    if (!buffer) {
        MLMessageBox(184001, "Copy buffer allocation failed.", MB_ICONERROR);
        return false;
    }
    bool ok = true;
    uint64_t copied = 0;
    for (;;) {
        // A read of zero bytes ends the loop whatever its cause, so the total in copied decides
        // below whether the file came out whole.
        const UINT read = source.Read(buffer.get(), kPmtCopyBufferSize);
        if (read == 0)
            break;
        if (target.Write(buffer.get(), read) != read) {
            ok = false;
            break;
        }
        copied += read;
    }
    // A file the damaged course holds less of than its entry gives is no copy of it.
    if (copied != source.GetLength())
        ok = false;
    // Closing is checked as well, because a write error may show only then. It runs after an
    // earlier failure too, so the target is closed either way.
    if (!target.CloseChecked())
        ok = false;
    source.Close();
    return ok;
}

bool CPmtDirectory::ReplaceFrom(const std::string& internalName, const std::string& diskPath)
{
    uint64_t length = 0;
    {
        // Only a regular file replaces an internal one: a pipe of that name would hold the
        // dialog waiting for a writer.
        CFile disk;
        if (!disk.Open(diskPath, CFile::modeRead | CFile::modeRegularOnly))
            return false;
        length = disk.GetLength();
    }
    // The internal file goes first, so that its replacement may take its room; it goes only
    // once the replacement is known to fit there, or the author would lose the file they had.
    if (GrowthInSectors(m_pContainer, internalName, length) > m_pContainer->CountFreeSectors()) {
        MLMessageBox(203001, "File is Full", MB_ICONERROR);
        return false;
    }
    CPmtSubFile file(m_pContainer);
    // The result is not needed, as the import goes ahead whether or not an old file was there.
    // m_rows is left alone, so UpdateAll can keep counting through it, but sizes and times in the
    // rows stay old until the next Fill.
    file.Delete(internalName);
    CAppFile imported;
    const BOOL ok = imported.ImportFile(m_pContainer, diskPath, internalName.c_str());
    imported.Close();
    return ok != FALSE;
}

bool CPmtDirectory::Replace(int row)
{
    if (!ValidRow(row))
        return false;
    const std::string name = m_rows[static_cast<size_t>(row)].name;
    const std::string extension = GetUpperExtension(name);
    platform::FileDialogRequest request;
    // For "intro.wav" the dialog starts with "*.WAV".
    request.initialPath = "*" + extension;
    const platform::FileDialogAnswer answer = platform::GetFileDialogService().ChooseFile(request);
    if (answer.result != IDOK)
        return false;
    // The dialog lets the author pick another type, so the choice is checked again. Both sides are
    // in upper case, and an internal file without an extension accepts only a disk file without
    // one.
    if (GetUpperExtension(answer.path) != extension) {
        MLMessageBox(184006, "The files must be of the same type.", MB_OK);
        return false;
    }
    return ReplaceFrom(name, answer.path);
}

std::string CPmtDirectory::DiskFolder() const
{
    if (m_pContainer && !m_pContainer->GetFilePath().empty()) {
        std::string folder = m_pContainer->GetFilePath();
        GetDirectoryOnly(folder);
        // A container opened by a bare name such as "c.aqc" has no folder part, and its files are
        // then looked for in the current folder. JoinPath needs a folder that is not empty.
        if (!folder.empty())
            return folder;
    }
    return GetCurrentDirectoryText();
}

bool CPmtDirectory::Update(int row)
{
    if (!ValidRow(row))
        return false;
    const std::string name = m_rows[static_cast<size_t>(row)].name;
    // The name comes out of the container and is about to become part of a disk path, so one that
    // would lead out of the course's folder is refused before the disk is touched.
    if (!IsRefreshedFromDisk(name) || !IsNameInsideFolder(name))
        return false;
    const std::string diskPath = JoinPath(DiskFolder(), name);
    if (!FileExists(diskPath))
        return false;
    return ReplaceFrom(name, diskPath);
}

int CPmtDirectory::UpdateAll()
{
    if (!m_pContainer)
        return 0;
    int refreshed = 0;
    // Update also gives false for names that are skipped or have no file on disk, so the count
    // covers replaced files only. The message appears even when it is zero.
    for (int row = 0; row < static_cast<int>(m_rows.size()); ++row)
        refreshed += Update(row) ? 1 : 0;
    MLMessageBox(184005, "Update Complete", MB_OK);
    return refreshed;
}

std::vector<std::string> CPmtDirectory::ListingLines() const
{
    std::vector<std::string> lines;
    // Numbers start at 1 and follow the present order of the rows, so a sorted view is listed and
    // printed sorted.
    for (size_t i = 0; i < m_rows.size(); ++i)
        lines.push_back(PmtListingLine(static_cast<int>(i) + 1, m_rows[i]));
    return lines;
}

bool CPmtDirectory::SaveListing()
{
    if (!m_pContainer)
        return false;
    platform::FileDialogRequest request;
    request.save = true;
    const platform::FileDialogAnswer answer = platform::GetFileDialogService().ChooseFile(request);
    if (answer.result != IDOK)
        return false;
    std::string text;
    for (const std::string& line : PmtContainerFigures(*m_pContainer))
        text += line + "\r\n";
    text += std::string(54, '-') + "\r\n";
    for (const std::string& line : ListingLines())
        text += line + "\r\n";
    // The author chose to save it: a listing that was not written must not pass for saved.
    CFile file;
    const bool written = file.Open(answer.path, CFile::modeCreate | CFile::modeWrite) &&
                         file.Write(text.data(), static_cast<UINT>(text.size())) == text.size();
    // CloseChecked stands on the left so that it runs even when written is false; the other way
    // round, && would skip it.
    const bool ok = file.CloseChecked() && written;
    if (!ok)
        MLMessageBoxF(0, MB_ICONERROR, "Cannot write %s.", QuoteDiskName(answer.path).c_str());
    return ok;
}

// Prints the container's figures and then the rows, and returns the number of pages, or 0 when the
// job could not be started or carried through. The time is passed in, so the heading depends only
// on the arguments.
int CPmtDirectory::PrintOn(platform::PrinterDC& printer, std::time_t now)
{
    if (!m_pContainer)
        return 0;
    const PmtPrintLayout layout =
        PmtPrintLayout::For(printer.GetDeviceCaps(platform::PRINTER_LOGPIXELSX), printer.GetDeviceCaps(platform::PRINTER_LOGPIXELSY));
    const int h = layout.lineHeight;
    const std::string stamp = NowText(now, "%m/%d/%Y, %H:%M:%S");
    if (printer.StartDoc("File list") <= 0) {
        MLMessageBox(184003, "STARTDOC escape problem!", MB_ICONERROR);
        printer.EndDoc();
        return 0;
    }
    LOGFONT font;
    // By the GDI convention a negative height asks for the height of the characters themselves.
    // Three quarters of the line leaves the rest as spacing: a line of 100 gives -75.
    font.lfHeight = -(h * 3 / 4);
    font.lfFaceName = "Courier New";
    // The canvas is fetched and the font selected anew for every page. Null means that the page
    // did not start or has no canvas, and the caller must then abort the document.
    auto startPage = [&]() -> platform::Canvas* {
        if (printer.StartPage() <= 0)
            return nullptr;
        platform::Canvas* canvas = printer.GetCanvas();
        if (canvas)
            canvas->SelectFont(font);
        return canvas;
    };
    platform::Canvas* canvas = startPage();
    if (!canvas) {
        printer.AbortDoc();
        return 0;
    }
    int pages = 1;
    int y = layout.top;
    canvas->TextOut(layout.left, y, stamp);
    y += h;
    DrawRule(*canvas, layout, y);
    y += h;
    for (const std::string& line : PmtContainerFigures(*m_pContainer)) {
        canvas->TextOut(layout.left, y, line);
        y += h;
    }
    DrawRule(*canvas, layout, y);
    y += h;
    for (const std::string& line : ListingLines()) {
        canvas->TextOut(layout.left, y, line);
        y += h;
        // By now y is the position of the next line, so the break is decided before anything is
        // drawn there.
        if (y > PmtPrintLayout::kPageBreak) {
            printer.EndPage();
            canvas = startPage();
            if (!canvas) {
                // A failure on a later page gives up the whole document, so 0 is returned even if
                // pages were finished before it.
                printer.AbortDoc();
                return 0;
            }
            ++pages;
            y = layout.top;
            // Later pages carry a short heading only. At 600 dots per inch it stands at 150, its
            // rule starts at 250 and the next row at 300.
            canvas->TextOut(layout.left, y, Format("page:%i     %s     %s", pages, "File List", stamp.c_str()));
            y += h;
            DrawRule(*canvas, layout, y);
            y += h / 2;
        }
    }
    printer.EndPage();
    printer.EndDoc();
    return pages;
}

bool CPmtDirectory::Print()
{
    if (!m_pContainer)
        return false;
    std::unique_ptr<platform::PrinterDC> printer;
    // Cancelling the choice ends quietly; a message appears only if a printer was chosen but no
    // device came back.
    if (platform::ChoosePrinter(printer) != IDOK)
        return false;
    if (!printer) {
        MLMessageBox(184002, "GetPrinterDC Failed!", MB_ICONERROR);
        return false;
    }
    return PrintOn(*printer, std::time(nullptr)) > 0;
}

bool CPmtDirectory::Copy()
{
    if (!m_pContainer)
        return false;
    // The copy goes next to the course file, with the separator in that folder's style:
    // "C:\c\x.aqc" leads to "C:\c\COPY.AQC".
    return m_pContainer->Optimize(JoinPath(DiskFolder(), "COPY.AQC"), FALSE) != FALSE;
}
