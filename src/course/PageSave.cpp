// Page saving, plain or compressed, and the page's part of a course-template text. A played
// course is never changed: the save returns before it opens any file unless the edition allows
// authoring.
#include <zlib.h>

#include <algorithm>
#include <string_view>

#include "course/CourseSettings.h"
#include "course/Edition.h"
#include "course/Page.h"
#include "course/PageView.h"
#include "platform/ByteOrder.h"
#include "platform/File.h"
#include "storage/ChunkFile.h"
#include "storage/MessageBox.h"
#include "storage/PmtFile.h"

namespace {

// The place of a chunk in the page file: the object kinds follow one another in this order.
enum SaveBand {
    // The numbers are only compared for equality. The order in the file comes from the sequence of
    // calls in WritePageFile, so a new band needs its own writeKept call there or its chunks are
    // lost on saving.
    BAND_BACKGROUND = 2,
    BAND_GRADIENT = 3,
    BAND_IMAGES = 4,
    BAND_VIDEOS = 5,
    BAND_HOSTS = 6,
    BAND_BUTTONS = 7,
    BAND_OTHER = 8,
};

// A name that no test recognises falls into BAND_OTHER, so unknown kept chunks are still written,
// at the end of the file.
SaveBand BandOf(const std::string& name)
{
    if (name == "BKGIMG")
        return BAND_BACKGROUND;
    if (name == "GRADIENT")
        return BAND_GRADIENT;
    if (name == "IMAGE")
        return BAND_IMAGES;
    if (name == "VIDEO")
        return BAND_VIDEOS;
    if (name == "FCNBT")
        return BAND_BUTTONS;
    if (FindPageObjectTypeByChunk(name))
        return BAND_HOSTS;
    return BAND_OTHER;
}

constexpr int kMaxTemplateIndent = 49;

}  // namespace

void CPage::Save(int flag)
{
    SaveAs(m_strFileName, flag);
}

void CPage::SaveAs(const std::string& fileName, int flag)
{
    // This program plays courses: a page is never written back.
    if (!kEditionFlag)
        return;
    WritePageFile(fileName);
}

// A null memory file means the plain path, where the chunk goes straight to m_file, which must be
// open by then.
BOOL CPage::WriteChunkTo(CDataChunk& chunk, CFile* memory)
{
    return memory ? chunk.WriteChecked(*memory) : chunk.Write(m_file);
}

// Runs the same chunk sequence for both formats. Plain chunks go directly into the opened page
// file; compressed ones gather in memory and are packed and stored as one body at the end.
void CPage::WritePageFile(const std::string& fileName)
{
    CMemFile memory;
    if (m_pParent)
        m_pParent->ScrollToOrigin();

    CCourseSettings* settings = m_pParent ? m_pParent->GetCourseSettings() : nullptr;
    // Without a view or course settings the page is saved plain.
    const bool compressed = settings && settings->m_bUsePageCompression != 0;
    CFile* target = compressed ? static_cast<CFile*>(&memory) : nullptr;

    if (!compressed) {
        if (!m_file.OpenInContainer(m_pContainer, fileName, CFile::modeCreate | CFile::modeReadWrite,
                                    nullptr)) {
            MLMessageBoxF(168021, MB_ICONERROR, "Cannot save page file %s", QuoteDiskName(m_strFileName).c_str());
            return;
        }
    }

    bool written = true;
    // Writes the kept chunks of one band, called after the live objects of that band. A failure is
    // remembered in written but does not stop the remaining chunks.
    auto writeKept = [&](SaveBand band) {
        for (auto& chunk : m_keptChunks) {
            if (BandOf(chunk->GetName()) == band)
                written &= WriteChunkTo(*chunk, target) != FALSE;
        }
    };
    // Master objects are left out of the page's file. The chunk is brought up to date before it is
    // fetched, or the object's old state would be saved.
    auto writeObject = [&](CPageObject& object) {
        if (object.IsMasterObject())
            return;
        object.UpdateDataChunk(1);
        if (CDataChunk* chunk = object.GetDataChunk())
            written &= WriteChunkTo(*chunk, target) != FALSE;
    };

    ExchangePageData(1);
    written &= WriteChunkTo(m_pageData, target) != FALSE;

    if (m_pBackground)
        writeObject(*m_pBackground);
    writeKept(BAND_BACKGROUND);
    if (m_pGradient)
        writeObject(*m_pGradient);
    writeKept(BAND_GRADIENT);
    for (auto& image : m_images)
        writeObject(*image);
    writeKept(BAND_IMAGES);
    for (auto& video : m_videos)
        writeObject(*video);
    writeKept(BAND_VIDEOS);
    // Hosted objects write their own chunks, so they bypass writeObject and repeat its master test
    // and its update.
    for (auto& host : m_hosts) {
        if (host->m_bMasterElement != 0)
            continue;
        host->UpdateDataChunk(1);
        if (compressed)
            written &= host->WriteChunkChecked(memory) != FALSE;
        else
            written &= host->WriteChunk(m_file) != FALSE;
    }
    writeKept(BAND_HOSTS);
    for (auto& button : m_buttons)
        writeObject(*button);
    writeKept(BAND_BUTTONS);
    writeKept(BAND_OTHER);

    if (compressed) {
        std::vector<uint8_t> image = memory.Detach();
        // A buffer of zlib's bound always holds the packed stream; whatever zlib answers is
        // checked, so that no truncated body is ever stored.
        uLongf packedSize = compressBound(static_cast<uLong>(image.size()));
        std::vector<uint8_t> packed(packedSize);
        // A chunk that failed to reach memory ends the save here, before compress is tried. On
        // success compress replaces the bound in packedSize with the real length.
        if (!written ||
            compress(packed.data(), &packedSize, image.data(), static_cast<uLong>(image.size())) !=
                Z_OK) {
            MLMessageBoxF(168023, MB_ICONERROR, "Cannot save page file %s", QuoteDiskName(m_strFileName).c_str());
            return;
        }
        // The file is opened only now, so a failure while gathering or packing leaves the stored
        // page as it was.
        if (!m_file.OpenInContainer(m_pContainer, fileName, CFile::modeCreate | CFile::modeReadWrite,
                                    nullptr)) {
            MLMessageBoxF(168023, MB_ICONERROR, "Cannot save page file %s", QuoteDiskName(m_strFileName).c_str());
            return;
        }
        // The header is '!', the unpacked size and the packed size, 1 + 4 + 4 bytes. For 1000
        // bytes packed into 300, the sizes are stored as E8 03 00 00 and 2C 01 00 00.
        uint8_t head[9];
        head[0] = '!';
        platform::WriteLittleEndian32(head + 1, static_cast<uint32_t>(image.size()));
        platform::WriteLittleEndian32(head + 5, static_cast<uint32_t>(packedSize));
        // The vector still has the length of the bound, so packedSize and not packed.size() limits
        // the write.
        written = m_file.Write(head, sizeof head) == sizeof head &&
                  m_file.Write(packed.data(), static_cast<UINT>(packedSize)) == packedSize;
    }
    // Closed even after a failed write, and a failing close counts as a failed save.
    if (!m_file.CloseChecked())
        written = false;
    if (!written)
        MLMessageBoxF(168021, MB_ICONERROR, "Cannot save page file %s", QuoteDiskName(m_strFileName).c_str());
    if (m_pContainer)
        m_pContainer->WriteTables();
}

// The chunks are read back from the stored file, so object changes not yet saved do not appear in
// them. When that file cannot be loaded, nothing is written to the text and the result is 0.
int CPage::WriteTemplateText(CFile& file, int indent, int recurse)
{
    CDataChunkArray chunks;
    if (!chunks.LoadFile(m_strFileName, m_pContainer, CAppFile::modeInternalOrDisk)) {
        chunks.DeleteAll();
        MLMessageBox(118015, "Cannot create data chunk array.", MB_ICONERROR);
        return 0;
    }
    // An indent of -3 becomes 0 and one of 80 becomes 49; the chunks inside the braces stand two
    // columns further in.
    indent = std::clamp(indent, 0, kMaxTemplateIndent);
    const std::string pad(static_cast<size_t>(indent), ' ');
    auto line = [&file](const std::string& text) {
        const std::string withEnd = text + "\n";
        file.Write(withEnd.data(), static_cast<UINT>(withEnd.size()));
    };
    line(pad + "OBJECT:PAGE");
    line(pad + "{");
    // The page's current settings first, then every chunk of its file, its own PAGEDATA too.
    m_pageData.DumpText(file, recurse, 0, indent + 2, 0);
    for (int i = 0; i < chunks.GetCount(); ++i) {
        CDataChunk chunk;
        // A chunk that cannot be fetched is skipped, and the text goes on with the next.
        if (chunks.GetChunk(i, chunk))
            chunk.DumpText(file, recurse, 1, indent + 2, 0);
    }
    line(pad + "};");
    line("");
    chunks.DeleteAll();
    return 1;
}
