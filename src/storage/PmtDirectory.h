// The maintenance view of an open course container that the "PMT Directory" window shows: its
// internal files as rows (name, size, last write time), the container's figures, and the
// commands over them: delete, extract, replace by a disk file of the same type, refresh from the
// disk files beside the course, a listing written to a text file or a printer, and a compacted
// copy. The window only shows the rows and passes the commands on.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

class CPmtFile;
namespace platform {
class PrinterDC;
}

struct PmtDirectoryRow {
    std::string name;
    std::string size;  // unsigned decimal
    std::string time;  // "%Y-%m-%d %H:%M:%S" local time, empty when unset
    int data = 0;      // the row's position when the list was filled
};

// The list control's text of a row: the three fields separated by its field delimiter (0x08).
std::string PmtDirectoryRowText(const PmtDirectoryRow& row);
// "%Y-%m-%d %H:%M:%S" in local time; empty for an unset time (not above 0).
std::string FormatPmtFileTime(int64_t time);
// "%4i  %9s   %s": the row number counted from 1, the size and the name.
std::string PmtListingLine(int number, const PmtDirectoryRow& row);
// The eight lines of the container's figures, without line ends.
std::vector<std::string> PmtContainerFigures(CPmtFile& container);
// "%u bytes" with the container's capacity.
std::string PmtCapacityText(CPmtFile& container);
// Internal files that are never refreshed from disk: pages, index, books, course settings and
// the book list.
bool IsRefreshedFromDisk(const std::string& name);
// Where a picture of the printout is drawn: the line height, margins and page break of the
// printed listing for a printer of dpiX x dpiY dots per inch.
struct PmtPrintLayout {
    int lineHeight = 0;
    int left = 0;
    int top = 0;
    int ruleRight = 0;
    static constexpr int kPageBreak = 3125;
    static PmtPrintLayout For(int dpiX, int dpiY);
};

class CPmtDirectory {
public:
    explicit CPmtDirectory(CPmtFile* container = nullptr) : m_pContainer(container) {}

    void SetContainer(CPmtFile* container) { m_pContainer = container; }
    CPmtFile* GetContainer() const { return m_pContainer; }

    // Reads the container's entries in use into the rows.
    void Fill();
    const std::vector<PmtDirectoryRow>& Rows() const { return m_rows; }
    // The rows ordered by one column's text (0 name, 1 size, 2 time), case-insensitively.
    void Sort(int column);

    // Each command takes the row's index in Rows(); an index out of range, or no container, does
    // nothing. Delete asks first and refills the rows on OK.
    bool Delete(int row);
    // Extracts the internal file to a disk file chosen in a save dialog.
    bool SaveFile(int row);
    // Replaces the internal file by a disk file of the same extension chosen in an open dialog.
    bool Replace(int row);
    // Refreshes the internal file from the disk file of that name in the course's folder.
    bool Update(int row);
    // Update for every row, then "Update Complete"; returns the number of files refreshed.
    int UpdateAll();
    // The figures and the listing into a text file chosen in a save dialog.
    bool SaveListing();
    // The figures and the listing on the printer chosen in the print dialog.
    bool Print();
    // Draws the printout on a started printer; now is the time printed in the headers. Returns
    // the number of pages, 0 when a page could not be started.
    int PrintOn(platform::PrinterDC& printer, std::time_t now);
    // A compacted copy of the container named "COPY.AQC" beside the course.
    bool Copy();

    std::vector<std::string> ListingLines() const;
    // The folder the disk files of Update come from (the course's folder, or the current one).
    std::string DiskFolder() const;

private:
    bool ValidRow(int row) const { return m_pContainer && row >= 0 && row < static_cast<int>(m_rows.size()); }
    // Deletes the internal file and imports the disk file under its name, once the disk file
    // is known to open and to fit in the container in the internal file's place.
    bool ReplaceFrom(const std::string& internalName, const std::string& diskPath);

    CPmtFile* m_pContainer;
    std::vector<PmtDirectoryRow> m_rows;
};

constexpr UINT kPmtCopyBufferSize = 32768;
