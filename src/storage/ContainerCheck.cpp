/*
 * Examines a course container and returns each inconsistency as a line of text, repairing nothing.
 * The container is opened and its tables loaded first; the sector chains are then walked from the
 * page table, and the directory's entries are compared with those pages and chains. Both passes
 * append to one shared list and carry on after most findings, so a single run can report several
 * problems.
 */
#include "storage/ContainerCheck.h"

#include "platform/MessageSink.h"
#include "storage/MessageBox.h"
#include "storage/PmtFile.h"
#include "storage/PmtSubFile.h"

using namespace pmt_directory;

namespace {

// Walks every chain once; a sector may belong to one chain only.
void CheckChains(CPmtFile& container, std::vector<std::string>& findings)
{
    const uint32_t pages = container.GetPageCount();
    const uint32_t sectors = container.GetSectorCount();
    const uint64_t dataLength = container.GetDataLength();
    // Sector data starts after the header and both tables, at four bytes an entry: 16 pages and
    // 128 sectors take 576 bytes. The sum is 64-bit so that large counts don't wrap.
    const uint64_t firstSector = CPmtFile::kHeaderSize + 4 * (uint64_t(pages) + sectors);
    // Holds the page whose chain claimed each sector, or -1. Every step of a walk claims an
    // unclaimed sector or stops, so even a looping chain ends.
    std::vector<int32_t> owner(sectors, -1);
    for (uint32_t s = 0; s < sectors; ++s) {
        const int32_t next = container.GetSectorEntry(int32_t(s));
        if (next < CPmtFile::kChainEnd || (next >= 0 && uint32_t(next) >= sectors))
            findings.push_back(FormatText("sector %u links to %d, outside the table", s, next));
    }
    for (uint32_t p = 0; p < pages; ++p) {
        int32_t s = container.GetPageEntry(int32_t(p));
        if (s == CPmtFile::kFree)
            continue;
        while (s != CPmtFile::kChainEnd) {
            if (s < 0 || uint32_t(s) >= sectors) {
                findings.push_back(FormatText("page %u: chain reaches %d, outside the table", p, s));
                break;
            }
            if (owner[size_t(s)] == int32_t(p)) {
                findings.push_back(FormatText("page %u: chain loops at sector %d", p, s));
                break;
            }
            // The sector was claimed by an earlier page, whose walk already went on from here, so
            // this one stops.
            if (owner[size_t(s)] != -1) {
                findings.push_back(FormatText("page %u: sector %d also belongs to page %d", p, s,
                                              owner[size_t(s)]));
                break;
            }
            owner[size_t(s)] = int32_t(p);
            // Reported without stopping: the next link is looked up by sector number, not in the
            // sector's data.
            if (firstSector + (uint64_t(s) + 1) * container.GetSectorSize() > dataLength)
                findings.push_back(FormatText("page %u: sector %d lies beyond the end of the file", p, s));
            const int32_t next = container.GetSectorEntry(s);
            if (next == CPmtFile::kFree) {
                findings.push_back(FormatText("page %u: chain meets free sector after %d", p, s));
                break;
            }
            s = next;
        }
    }
    // Sectors behind a break in a damaged chain count here too, unless another page's chain
    // reached them.
    uint32_t lost = 0;
    for (uint32_t s = 0; s < sectors; ++s)
        if (owner[s] == -1 && container.GetSectorEntry(int32_t(s)) != CPmtFile::kFree)
            ++lost;
    if (lost)
        findings.push_back(FormatText("%u sectors are in use but belong to no page", lost));
}

// Reads entries in slot order up to the end entry, the one exit from the loop that adds no
// finding. Running out of slots or failing to read one leads to the last line.
void CheckDirectory(CPmtFile& container, std::vector<std::string>& findings)
{
    const int32_t directory = container.GetDirectoryPage();
    if (directory == -1)
        return; // a container that was never opened for writing has none yet
    uint32_t chainSectors = 0;
    if (!container.MeasureChain(directory, chainSectors) || chainSectors == 0) {
        findings.push_back("the directory page has no sound chain");
        return;
    }
    std::vector<int32_t> pageOwner(container.GetPageCount(), -1);
    // The chain's capacity in whole entries, which bounds the loop when no end entry turns up.
    const uint64_t slots = uint64_t(chainSectors) * container.GetSectorSize() / kEntrySize;
    CPmtSubFile walker(&container);
    for (int32_t slot = 0; uint64_t(slot) < slots && walker.ReadEntry(slot); ++slot) {
        const Entry& e = walker.GetEntry();
        const int32_t state = GetInt(e, kStateOffset);
        if (state == kStateEnd)
            return;
        if (state != kStateInUse) {
            if (state != kStateDeleted)
                findings.push_back(FormatText("entry %d: unknown state %d", slot, state));
            continue;
        }
        const std::string name = GetName(e);
        if (name.empty() || name.size() >= kNameSize)
            findings.push_back(FormatText("entry %d: name is empty or unterminated", slot));
        const int32_t page = GetInt(e, kPageOffset);
        // The range is tested before the page number is used as an index. The directory's own page
        // can't belong to a file.
        if (page < 0 || uint32_t(page) >= container.GetPageCount() ||
            container.GetPageEntry(page) == CPmtFile::kFree || page == directory) {
            findings.push_back(FormatText("entry %d (%s): page %d holds no file", slot, name.c_str(), page));
            continue;
        }
        if (pageOwner[size_t(page)] != -1)
            findings.push_back(FormatText("entry %d (%s): page %d also belongs to entry %d", slot,
                                          name.c_str(), page, pageOwner[size_t(page)]));
        // The latest entry takes the page over, so a third one sharing it is reported against the
        // second.
        pageOwner[size_t(page)] = slot;
        uint32_t sectors = 0;
        container.MeasureChain(page, sectors);
        // Read as unsigned, so a stored -1 becomes 4,294,967,295. Three sectors of 512 bytes allow
        // a size up to 1,536.
        const uint32_t size = uint32_t(GetInt(e, kSizeOffset));
        if (uint64_t(size) > uint64_t(sectors) * container.GetSectorSize())
            findings.push_back(FormatText("entry %d (%s): size %u exceeds its %u sectors", slot,
                                          name.c_str(), size, sectors));
    }
    findings.push_back("the directory has no end entry");
}

} // namespace

std::vector<std::string> CheckCourseContainer(const std::string& path)
{
    std::vector<std::string> findings;
    // Must exist before Open, so that messages raised while opening are recorded as well.
    platform::ScopedMessageRecorder messages; // the container's own messages become findings
    CPmtFile container;
    if (!container.Open(path, FALSE)) {
        findings.push_back("cannot open " + path);
    } else if (container.LoadTables()) {
        CheckChains(container, findings);
        CheckDirectory(container, findings);
    }
    // Each message goes to the front, ahead of the checks' findings, so messages A and B end up as
    // B, A.
    for (const auto& message : messages.Requests())
        findings.insert(findings.begin(), message.text);
    return findings;
}
