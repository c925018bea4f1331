// media.xml and externalcontent.xml: every file the course's pages refer to goes into the
// package once, described in one of the two catalogues.

#include "export/ExportAction.h"
#include "export/ExportContext.h"
#include "export/ExportHelpers.h"
#include "export/ExportZip.h"
#include "objects/buttons/ReplicorImport.h"
#include "objects/image/ImagePicture.h"
#include "platform/TextEncoding.h"
#include "storage/AppFile.h"
#include "storage/MessageBox.h"
#include "storage/PathHelpers.h"

#include <unzip.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// Copies the files a course uses into the export package and writes the two XML catalogues that
// describe them. WriteMediaXml goes through the media map, and WriteExternalContentXml through the
// document, simulation and text maps, so these maps must be filled before either runs. For an
// item, the data goes into the zip first, then its entry name joins the caller's list and its XML
// lines are written, so that a failed copy leaves no description behind. The first failure ends
// the export with its status. Names from the course pass through EntryPart before they name
// anything in the package, while the untouched name opens the file in the course.
const char* const kMediaTypeId = "00000000000000000000001200000001";
// Shared by the copy loops below. The size has to fit the UINT and unsigned arguments of the read
// calls and the int that unzReadCurrentFile returns.
constexpr size_t kCopyBuffer = 65536;

// Gives local time as weekday, month, day, clock, zone and year. Weekday and month names follow
// the process's locale, so callers wrap the result with CdataText.
std::string PackageTime()
{
    const time_t now = ExportNow();
    tm local{};
    localtime_r(&now, &local);
    char text[128] = {};
    std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Z %Y", &local);
    return text;
}

// Yields only digits, dashes, colons and a space, so callers can place it in a CDATA section as it
// is.
std::string ImportDate()
{
    const time_t now = ExportNow();
    tm local{};
    localtime_r(&now, &local);
    char text[64] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// The part of a course-given name that goes into an entry name: folder separators, control
// bytes and ".." cannot survive into the archive.
std::string EntryPart(const std::string& text)
{
    std::string out;
    // The loop variable is unsigned so that bytes above 127 do not count as negative and fall
    // under the test for control bytes. They are kept as they are.
    for (unsigned char c : text)
        out += (c < 32 || c == '/' || c == '\\' || c == ':') ? '_' : static_cast<char>(c);
    // Resuming at the replaced spot is enough, because the underscores cannot form a new pair of
    // dots. For example, "a...b" becomes "a__.b".
    size_t at = 0;
    while ((at = out.find("..", at)) != std::string::npos) out.replace(at, 2, "__");
    return out;
}

std::string FileTitle(const std::string& name)
{
    std::string title = name;
    return GetFileTitleOnly(title);
}

// The extension without its dot, upper case as the path helpers give it.
std::string UpperExtension(const std::string& name)
{
    std::string ext = GetUpperExtension(name);
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    return ext;
}

// ProbeImageSize compares with lower-case literals, so it depends on this form. The cast to
// unsigned char is needed because tolower is undefined for negative values other than EOF.
std::string LowerExtension(const std::string& name)
{
    std::string ext = UpperExtension(name);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// The course file's name is the file system's UTF-8; as a course text it is in the course's
// code page, as every other text of the package.
std::string CourseTitle(const std::string& courseFile)
{
    // The title is cut out while the text is still UTF-8 and converted afterwards, so an "é"
    // stored as the bytes C3 A9 ends up as the single byte E9.
    std::string title = courseFile;
    return platform::Utf8ToCp1252(GetFileTitleOnly(title));
}

}  // namespace

// Streams one file of the course into a new zip entry. It succeeds only if the entry opened, each
// write worked, the byte count matches the directory's length and the entry closed. After a
// failure the zip may hold a partial entry, so the caller has to abandon the export. Failures are
// already reported when it returns.
int CCmsExportContext::CopyCourseFileToZip(CExportZip& zip, const std::string& entry,
                                           const std::string& name, uint64_t* size)
{
    CAppFile file;
    if (!m_pCourseFile ||
        !file.OpenInContainer(m_pCourseFile, name, CFile::modeRead | CFile::shareDenyNone)) {
        Report("Error opening file in AQC: " + name);
        return kExportCannotOpen;
    }
    const uint64_t length = file.GetLength();
    // Set before anything is copied, so the value means something only when the call succeeds.
    // Callers that do not need it pass null.
    if (size) *size = length;
    // The zip functions return an error text, and an empty string means success.
    std::string error = zip.OpenEntry(entry);
    if (!error.empty()) {
        file.Close();
        Report(error);
        return kExportWriteFailed;
    }
    std::vector<uint8_t> buffer(kCopyBuffer);
    uint64_t copied = 0;
    for (;;) {
        // A read shorter than the buffer ends the loop: 70000 bytes arrive as 65536 and 4464. A
        // file of exactly 65536 bytes needs a second read of 0 bytes, for which nothing is written
        // and the error stays empty.
        const UINT got = file.Read(buffer.data(), static_cast<UINT>(buffer.size()));
        if (got > 0) error = zip.Write(buffer.data(), got);
        if (!error.empty()) {
            file.Close();
            zip.CloseEntry();
            Report(error + ": " + entry);
            return kExportWriteFailed;
        }
        copied += got;
        if (got < buffer.size()) break;
    }
    file.Close();
    // A damaged course holds less of a file than its directory gives: the package would
    // carry the cut file under the whole file's size.
    if (copied != length) {
        // The entry is closed even though the copy has failed. The result of closing is dropped
        // because the short file is the error to report.
        zip.CloseEntry();
        Report("Unable to read file in AQC: " + name);
        return kExportCannotOpen;
    }
    // Closing can fail as well, so success is returned only after it.
    error = zip.CloseEntry();
    if (!error.empty()) {
        Report(error + ": " + entry);
        return kExportWriteFailed;
    }
    return kExportOk;
}

// Simulations take this detour because the unzip library opens its archive by a path on disk. An
// existing file at that path is overwritten. Unlike the copy into the zip, this loop runs until a
// read returns nothing.
int CCmsExportContext::CopyCourseFileToDisk(const std::string& name, const std::string& path)
{
    CAppFile file;
    if (!m_pCourseFile ||
        !file.OpenInContainer(m_pCourseFile, name, CFile::modeRead | CFile::shareDenyNone)) {
        Report("Error opening file in AQC: " + name);
        return kExportCannotOpen;
    }
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        file.Close();
        Report("Error saving file to disk: " + path);
        return kExportWriteFailed;
    }
    std::vector<uint8_t> buffer(kCopyBuffer);
    const uint64_t length = file.GetLength();
    uint64_t copied = 0;
    bool ok = true;
    for (;;) {
        const UINT got = file.Read(buffer.data(), static_cast<UINT>(buffer.size()));
        if (got == 0) break;
        if (std::fwrite(buffer.data(), 1, got, out) != got) {
            ok = false;
            break;
        }
        copied += got;
    }
    file.Close();
    // The order of the operands matters: fclose runs even after a failed write, so the handle is
    // released. Its result counts because buffered data may reach the disk only at this point.
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        Report("Error saving file to disk: " + path);
        return kExportWriteFailed;
    }
    // Tested after the disk errors, because a write that failed also leaves the count short and
    // would otherwise be blamed on the course.
    if (copied != length) {
        Report("Unable to read file in AQC: " + name);
        return kExportCannotOpen;
    }
    return kExportOk;
}

// Repacks the elements of a simulation archive as entries numbered from 1. After success, names[k]
// is the original path of the entry numbered k + 1, and the caller rebuilds entry names and
// element numbers from that order. An archive without entries succeeds and adds no names.
int CCmsExportContext::CopySimulationArchiveToZip(CExportZip& zip, const std::string& path,
                                                  const std::string& containerId,
                                                  std::vector<std::string>& names)
{
    unzFile archive = unzOpen64(path.c_str());
    unz_global_info64 info{};
    // Two failures share this branch, so the handle is closed only if opening worked and reading
    // the archive's totals did not.
    if (!archive || unzGetGlobalInfo64(archive, &info) != UNZ_OK) {
        if (archive) unzClose(archive);
        Report("Error opening file: " + path);
        return kExportCannotOpen;
    }
    std::vector<uint8_t> buffer(kCopyBuffer);
    int status = kExportOk;
    // Opening the archive already places it on its first entry, so the loop moves on only at its
    // end. Errors leave by break rather than return, so that the archive is closed in one place.
    for (uint64_t i = 0; i < info.number_entry && status == kExportOk; ++i) {
        const std::string target = "ce{" + containerId + "}{" + std::to_string(i + 1) + "}.bin";
        char name[1025] = {};
        unz_file_info64 entry{};
        // minizip adds no terminator when a name fills the space it is given. Passing one byte
        // less than the zeroed array keeps a zero at the end.
        if (unzGetCurrentFileInfo64(archive, &entry, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK) {
            Report("Error opening file: " + path);
            status = kExportCannotOpen;
            break;
        }
        // The element's path reaches whoever unpacks the package: a name that would place the
        // file outside the simulation's own folder refuses the archive, as importing it does.
        if (SafeEntryPath(name).empty()) {
            Report(std::string("The simulation holds a file outside its folder: ") + name);
            status = kExportCannotOpen;
            break;
        }
        if (unzOpenCurrentFile(archive) != UNZ_OK) {
            Report(std::string("Unable open file in zip: ") + name);
            status = kExportCannotOpen;
            break;
        }
        std::string error = zip.OpenEntry(target);
        if (!error.empty()) {
            unzCloseCurrentFile(archive);
            Report(error);
            status = kExportWriteFailed;
            break;
        }
        uint64_t copied = 0;
        for (;;) {
            const int got = unzReadCurrentFile(archive, buffer.data(), static_cast<unsigned>(buffer.size()));
            // Compressed data that ends before the entry's size is no error to the archive
            // library (nor is its checksum then looked at): the entry is cut.
            if (got < 0 || (got == 0 && copied != entry.uncompressed_size)) {
                Report(std::string("Unable to read file in zip: ") + name);
                status = kExportCannotOpen;
                break;
            }
            // Reaching 0 here means the full size has arrived, since the check above has ruled out
            // a cut entry. An empty entry gets here on its first read.
            if (got == 0) break;
            copied += static_cast<uint64_t>(got);
            error = zip.Write(buffer.data(), static_cast<size_t>(got));
            if (!error.empty()) {
                Report(error + ": " + QuoteDiskName(target));
                status = kExportWriteFailed;
                break;
            }
        }
        // Both sides are closed after a failed copy too. The earlier error text may be overwritten
        // because it has been reported, and the status tests below keep a second report from
        // following the first.
        error = zip.CloseEntry();
        // The close call stands before the status test so that it runs in either case. For an
        // entry read to its end, this is also where minizip reports a wrong checksum.
        if (unzCloseCurrentFile(archive) != UNZ_OK && status == kExportOk) {
            Report(std::string("Error closing file in zip: ") + name);
            status = kExportWriteFailed;
        }
        if (!error.empty() && status == kExportOk) {
            Report(error + ": " + QuoteDiskName(target));
            status = kExportWriteFailed;
        }
        if (status != kExportOk) break;
        // Added only after the entry is complete, which keeps the list in step with the numbers in
        // the entry names.
        names.push_back(name);
        // Moving on from the last entry returns an end-of-list code, which would count as a
        // failure here, so that step is left out.
        if (i + 1 < info.number_entry && unzGoToNextFile(archive) != UNZ_OK) {
            Report("Error opening file: " + path);
            status = kExportCannotOpen;
        }
    }
    unzClose(archive);
    return status;
}

// Leaves width and height untouched if the extension is not listed or the picture does not load,
// so the caller has to set them beforehand. The extension must be lower case and without its dot.
// A picture that cannot be read is not an error for the export.
void CCmsExportContext::ProbeImageSize(const std::string& name, const std::string& extension,
                                       int& width, int& height)
{
    static const char* const kPictures[] = {"gif", "jpg", "tif", "bmp", "pcx",
                                            "png", "plt", "wmf", "emf"};
    if (std::none_of(std::begin(kPictures), std::end(kPictures),
                     [&](const char* e) { return extension == e; }))
        return;
    CImagePicture picture(m_pCourseFile);
    if (picture.LoadFile(name, TRUE) != TRUE) return;
    const RECT rect = picture.GetPictureRect();
    // The right and bottom edges are taken as the size, which assumes a rectangle that starts at
    // 0, 0.
    width = rect.right;
    height = rect.bottom;
}

// Writes media.xml to out while the media files go into the zip. The entry names are appended to
// files, for the caller to use.
int CCmsExportContext::WriteMediaXml(CExportOutput& out, const std::string& /*workFolder*/,
                                     CExportZip& zip, std::vector<std::string>& files)
{
    const std::string categoryId = MakeExportObjectId(17, 1);
    // Already wrapped by CdataText, which is why the lines using it add no CDATA marks of their
    // own. The same goes for the other texts passed through that function.
    const std::string title = CdataText(CourseTitle(m_strCourseFile));
    CExportLines lines(out, 0);
    lines("<export>\n");
    lines("\t<file_information>\n");
    lines("\t\t<version><![CDATA[2.1.0]]></version>\n");
    lines("\t\t<time>" + CdataText(PackageTime()) + "</time>\n");
    lines("\t\t<num_exports><![CDATA[0]]></num_exports>\n");
    lines("\t</file_information>\n");
    lines("\t<media>\n");
    lines("\t\t<media_types>\n");
    lines("\t\t\t<media_type>\n");
    lines(std::string("\t\t\t\t<media_type_id><![CDATA[") + kMediaTypeId + "]]></media_type_id>\n");
    lines("\t\t\t\t<media_type_desc><![CDATA[Web - Default]]></media_type_desc>\n");
    lines("\t\t\t\t<media_type_label><![CDATA[Web]]></media_type_label>\n");
    lines("\t\t\t</media_type>\n");
    lines("\t\t</media_types>\n");
    lines("\t\t<media_categories>\n");
    lines("\t\t\t<media_category>\n");
    lines("\t\t\t\t<media_category_id><![CDATA[" + categoryId + "]]></media_category_id>\n");
    lines("\t\t\t\t<media_category_desc>" + title + "</media_category_desc>\n");
    lines("\t\t\t\t<media_category_name>" + title + "</media_category_name>\n");
    lines("\t\t\t</media_category>\n");
    lines("\t\t</media_categories>\n");
    lines("\t\t<media_items>\n");
    // The status is looked at once for the whole head, so that no file is copied when the
    // catalogue cannot be written.
    if (lines.Status() != kExportOk) return lines.Status();
    for (const auto& [name, mediaId] : g_mapMediaFiles.Entries()) {
        const std::string fileTitle = EntryPart(FileTitle(name));
        const std::string extension = EntryPart(LowerExtension(name));
        // Zero stands for an unknown size and leaves out the width or height line further down, as
        // for a sound file.
        int width = 0, height = 0;
        ProbeImageSize(name, extension, width, height);
        // The entry is named as media.xml and the manifest name it, read as text: the escaped
        // spelling of a name's bytes above 127 is plain ASCII, the same to every zip reader,
        // where the course's own bytes would read as another code page's letters.
        const std::string entry = "{" + std::string(kMediaTypeId) + "}{" + mediaId + "}" +
                                  XmlEscapeText(fileTitle) + "." + XmlEscapeText(extension);
        // The copy runs before the item's lines because media_size needs the length it returns.
        uint64_t size = 0;
        int status = CopyCourseFileToZip(zip, entry, name, &size);
        if (status != kExportOk) return status;
        files.push_back(entry);
        lines("\t\t\t<media_item>\n");
        lines("\t\t\t\t<media_keys>\n");
        lines("\t\t\t\t\t<media_key>\n");
        lines("\t\t\t\t\t\t<media_id><![CDATA[" + mediaId + "]]></media_id>\n");
        lines("\t\t\t\t\t\t<media_alias>" + CdataText(fileTitle) + "</media_alias>\n");
        lines("\t\t\t\t\t\t<media_category_id><![CDATA[" + categoryId + "]]></media_category_id>\n");
        lines("\t\t\t\t\t\t<lock_flag><![CDATA[0]]></lock_flag>\n");
        lines("\t\t\t\t\t</media_key>\n");
        lines("\t\t\t\t</media_keys>\n");
        lines("\t\t\t\t<media_data_items>\n");
        lines("\t\t\t\t\t<media_data_item>\n");
        lines("\t\t\t\t\t\t<media_id><![CDATA[" + mediaId + "]]></media_id>\n");
        lines(std::string("\t\t\t\t\t\t<media_type_id><![CDATA[") + kMediaTypeId + "]]></media_type_id>\n");
        lines("\t\t\t\t\t\t<media_filename>" + CdataText(fileTitle + "." + extension) + "</media_filename>\n");
        if (width != 0) lines(ExportFormat("\t\t\t\t\t\t<media_width><![CDATA[%d]]></media_width>\n", width));
        if (height != 0) lines(ExportFormat("\t\t\t\t\t\t<media_height><![CDATA[%d]]></media_height>\n", height));
        // The cast matches %llu on platforms where uint64_t is unsigned long.
        lines(ExportFormat("\t\t\t\t\t\t<media_size><![CDATA[%llu]]></media_size>\n", static_cast<unsigned long long>(size)));
        lines("\t\t\t\t\t\t<extension>" + CdataText(extension) + "</extension>\n");
        lines("\t\t\t\t\t\t<media_version><![CDATA[1]]></media_version>\n");
        lines("\t\t\t\t\t\t<dots_per_inch><![CDATA[72]]></dots_per_inch>\n");
        lines("\t\t\t\t\t</media_data_item>\n");
        lines("\t\t\t\t</media_data_items>\n");
        lines("\t\t\t</media_item>\n");
        if (lines.Status() != kExportOk) return lines.Status();
        status = StepProgress();
        if (status != kExportOk) return status;
    }
    lines("\t\t</media_items>\n");
    lines("\t</media>\n");
    lines("</export>\n");
    return lines.Status();
}

namespace {

// Describes a container with a single element. The element number 1 must agree with the "{1}" in
// the entry name the caller has used. File name and label are wrapped by CdataText, but the ids
// and the date are inserted raw and so must not contain "]]>". Write errors stay in lines, where
// the caller checks them.
void WriteSingleContainer(CExportLines& lines, const std::string& containerId,
                          const std::string& fileName, const std::string& label,
                          const std::string& categoryId, const std::string& importDate,
                          bool cachedFirst)
{
    lines("\t\t<container>\n");
    lines("\t\t\t<container_id><![CDATA[" + containerId + "]]></container_id>\n");
    lines("\t\t\t<command>" + CdataText("\\" + fileName) + "</command>\n");
    lines("\t\t\t<container_desc>" + CdataText(label) + "</container_desc>\n");
    lines("\t\t\t<container_label>" + CdataText(label) + "</container_label>\n");
    lines("\t\t\t<media_category_id><![CDATA[" + categoryId + "]]></media_category_id>\n");
    // Exactly one of the two cached_ind lines is written. The flag only decides its place: before
    // import_date for text containers, after it for documents.
    if (cachedFirst) lines("\t\t\t<cached_ind><![CDATA[0]]></cached_ind>\n");
    lines("\t\t\t<import_date><![CDATA[" + importDate + "]]></import_date>\n");
    if (!cachedFirst) lines("\t\t\t<cached_ind><![CDATA[0]]></cached_ind>\n");
    lines("\t\t\t<lock_flag><![CDATA[0]]></lock_flag>\n");
    lines("\t\t\t<container_elements>\n");
    lines("\t\t\t\t<container_element>\n");
    lines("\t\t\t\t\t<container_id><![CDATA[" + containerId + "]]></container_id>\n");
    lines("\t\t\t\t\t<element_number><![CDATA[1]]></element_number>\n");
    lines("\t\t\t\t\t<path><![CDATA[\\]]></path>\n");
    lines("\t\t\t\t\t<element_name>" + CdataText(fileName) + "</element_name>\n");
    lines("\t\t\t\t</container_element>\n");
    lines("\t\t\t</container_elements>\n");
    lines("\t\t</container>\n");
}

}  // namespace

int CCmsExportContext::WriteExternalContentXml(CExportOutput& out, const std::string& workFolder,
                                               CExportZip& zip, std::vector<std::string>& files)
{
    // Taken once, so that all containers of a run carry the same import date.
    const std::string importDate = ImportDate();
    const std::string categoryId = MakeExportObjectId(17, 1);
    const std::string title = CdataText(CourseTitle(m_strCourseFile));
    CExportLines lines(out, 0);
    lines("<export>\n");
    lines("\t<file_information>\n");
    lines("\t\t<version><![CDATA[2.1.0]]></version>\n");
    lines("\t\t<time>" + CdataText(PackageTime()) + "</time>\n");
    lines("\t\t<num_exports><![CDATA[0]]></num_exports>\n");
    lines("\t</file_information>\n");
    lines("\t<media_categories>\n");
    lines("\t\t<media_category>\n");
    lines("\t\t\t<media_category_id><![CDATA[" + categoryId + "]]></media_category_id>\n");
    lines("\t\t\t<media_category_name>" + title + "</media_category_name>\n");
    lines("\t\t\t<media_category_desc>" + title + "</media_category_desc>\n");
    lines("\t\t</media_category>\n");
    lines("\t</media_categories>\n");
    lines("\t<containers>\n");
    if (lines.Status() != kExportOk) return lines.Status();

    for (const auto& [name, containerId] : g_mapDocumentFiles.Entries()) {
        const std::string fileTitle = EntryPart(FileTitle(name));
        // Extensions stay upper case in this catalogue, unlike in media.xml.
        const std::string extension = EntryPart(UpperExtension(name));
        const std::string entry = "ce{" + containerId + "}{1}.bin";
        int status = CopyCourseFileToZip(zip, entry, name, nullptr);
        if (status != kExportOk) return status;
        files.push_back(entry);
        WriteSingleContainer(lines, containerId, fileTitle + "." + extension, fileTitle,
                             categoryId, importDate, false);
        if (lines.Status() != kExportOk) return lines.Status();
        status = StepProgress();
        if (status != kExportOk) return status;
    }

    for (const auto& [name, containerId] : g_mapSimulationFiles.Entries()) {
        const std::string fileTitle = EntryPart(FileTitle(name));
        // The same temporary name serves one simulation after another, which works because they
        // are handled in turn and the file is rewritten for each.
        const std::string temp = workFolder + "/simulation.zip";
        int status = CopyCourseFileToDisk(name, temp);
        if (status != kExportOk) return status;
        // Fresh for each simulation, because the element numbers start again at 1 in every
        // container.
        std::vector<std::string> names;
        status = CopySimulationArchiveToZip(zip, temp, containerId, names);
        // Removed before the status is tested, so a failed repacking does not leave it behind. The
        // archive has been closed by then on every path.
        std::remove(temp.c_str());
        // A simulation the package cannot hold whole is a failed export, not a partial one.
        if (status != kExportOk) return status;
        lines("\t\t<container>\n");
        lines("\t\t\t<container_id><![CDATA[" + containerId + "]]></container_id>\n");
        lines("\t\t\t<command><![CDATA[\\index.htm]]></command>\n");
        lines("\t\t\t<container_desc>" + CdataText(fileTitle) + "</container_desc>\n");
        lines("\t\t\t<container_label>" + CdataText(fileTitle) + "</container_label>\n");
        lines("\t\t\t<media_category_id><![CDATA[" + categoryId + "]]></media_category_id>\n");
        lines("\t\t\t<cached_ind><![CDATA[0]]></cached_ind>\n");
        lines("\t\t\t<import_date><![CDATA[" + importDate + "]]></import_date>\n");
        lines("\t\t\t<lock_flag><![CDATA[0]]></lock_flag>\n");
        lines("\t\t\t<container_elements>\n");
        // Counts as the repacking loop did, so element n describes the entry that was written with
        // number n.
        int n = 0;
        for (const std::string& element : names) {
            ++n;
            // Both copies get backslashes before they are split into folder and file. An element
            // "img/b.gif" is thus split as "img\b.gif", and the leading backslash added below
            // makes its path start at the container's root.
            std::string directory = element, file = element;
            for (char& c : directory) if (c == '/') c = '\\';
            for (char& c : file) if (c == '/') c = '\\';
            GetDirectoryOnly(directory);
            StripDirectory(file);
            lines("\t\t\t\t<container_element>\n");
            lines("\t\t\t\t\t<container_id><![CDATA[" + containerId + "]]></container_id>\n");
            lines(ExportFormat("\t\t\t\t\t<element_number><![CDATA[%d]]></element_number>\n", n));
            lines("\t\t\t\t\t<path>" + CdataText("\\" + directory) + "</path>\n");
            lines("\t\t\t\t\t<element_name>" + CdataText(file) + "</element_name>\n");
            lines("\t\t\t\t</container_element>\n");
            // Must be spelled exactly like the target name in CopySimulationArchiveToZip, because
            // the two are built separately.
            files.push_back("ce{" + containerId + "}{" + std::to_string(n) + "}.bin");
        }
        lines("\t\t\t</container_elements>\n");
        lines("\t\t</container>\n");
        if (lines.Status() != kExportOk) return lines.Status();
        status = StepProgress();
        if (status != kExportOk) return status;
    }

    // Here the key is the container id and the value the text, whereas the maps above lead from a
    // file name to an id.
    for (const auto& [containerId, text] : g_mapTextContainers.Entries()) {
        // An entry without text gets no file and no container, but it still counts as a progress
        // step below.
        if (text) {
            const std::string entry = "ce{" + containerId + "}{1}.bin";
            const std::string page = "<HTML>" +
                                     (g_bExportTextAsHtml == 1 ? ExportTextToHtml(*text)
                                                               : ExportTextToParagraphs(*text)) +
                                     "</HTML>";
            // The page exists only in memory, so it is added in one call, without the open, write
            // and close sequence of the file copies.
            const std::string error = zip.AddBytes(entry, page.data(), page.size());
            if (!error.empty()) {
                Report(error);
                return kExportWriteFailed;
            }
            files.push_back(entry);
            // All text containers use the same file name and label; only the container id tells
            // them apart.
            WriteSingleContainer(lines, containerId, "text_data.htm", "text_data", categoryId,
                                 importDate, true);
            if (lines.Status() != kExportOk) return lines.Status();
        }
        const int status = StepProgress();
        if (status != kExportOk) return status;
    }
    lines("\t</containers>\n");
    lines("</export>\n");
    return lines.Status();
}
