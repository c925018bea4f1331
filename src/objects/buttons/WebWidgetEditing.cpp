/*
 * Moves a widget's values between plain structs, a chunk and files on disk. Each ExchangeChunk
 * pairs struct members with chunk keys through two small helpers, so one list of calls serves both
 * storing and reading. The load, save and import commands ask for a file and then work only on the
 * chunk they are given. A caller therefore has to store its edited values in the chunk before a
 * save, and read them back after a load or import.
 */
#include "objects/buttons/WebWidgetEditing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "objects/buttons/WebWidgetWnd.h"
#include "objects/buttons/WidgetHtml.h"
#include "platform/DiskPath.h"
#include "platform/File.h"
#include "platform/FileDescriptor.h"
#include "platform/FileDialogs.h"
#include "platform/ReplacementFile.h"
#include "storage/ChunkFile.h"
#include "storage/DataChunk.h"
#include "storage/MessageBox.h"
#include "storage/PathHelpers.h"
#include "storage/ProgramSettings.h"

namespace {

void ExchangeText(CDataChunk& chunk, int key, std::string& value, int direction)
{
    // Only 1 stores; 0 and every other number reads. A key the chunk lacks leaves value alone, so
    // the caller's default survives a read.
    if (direction == 1)
        chunk.SetString(key, value);
    else
        chunk.GetString(key, value);
}

void ExchangeInt(CDataChunk& chunk, int key, int& value, int direction)
{
    if (direction == 1)
        chunk.SetInt(key, value);
    else
        chunk.GetInt(key, value);
}

std::string WidgetFilter() { return MLGetString(3075, "Widgets (*.wid)|*.wid|All Files (*.*)|*.*||"); }

platform::FileDialogAnswer AskForFile(bool save, const std::string& filter)
{
    platform::FileDialogRequest request;
    request.save = save;
    request.filter = filter;
    request.initialPath = g_SettingsWidgetDirectory.GetValue();
    return platform::GetFileDialogService().ChooseFile(request);
}

// A name typed without an extension gets the default one, as the file dialog's default
// extension does.
std::string WithDefaultExtension(const std::string& path, const char* extension)
{
    // "clock" becomes "clock.wid", while "clock.txt" and "clock.2" stay as typed because anything
    // after the last dot counts as an extension. A path ending in a slash has an empty file name
    // and is returned unchanged.
    const std::filesystem::path name(path);
    if (name.has_extension() || name.filename().empty())
        return path;
    return path + extension;
}

} // namespace

void WebWidgetSettingsValues::ExchangeChunk(CDataChunk& chunk, int direction)
{
    ExchangeText(chunk, WIDGET_KEY_NAME, name, direction);
    ExchangeText(chunk, WIDGET_KEY_DESCRIPTION, description, direction);
    ExchangeInt(chunk, WIDGET_KEY_DISABLED, disabled, direction);
}

void WebWidgetTopValues::ExchangeChunk(CDataChunk& chunk, int direction)
{
    ExchangeText(chunk, WIDGET_KEY_TOP, top, direction);
}

void WebWidgetHeadValues::ExchangeChunk(CDataChunk& chunk, int direction)
{
    ExchangeText(chunk, WIDGET_KEY_HEAD, head, direction);
}

void WebWidgetLoadValues::ExchangeChunk(CDataChunk& chunk, int direction)
{
    ExchangeText(chunk, WIDGET_KEY_ONLOAD, onLoad, direction);
    ExchangeText(chunk, WIDGET_KEY_ONUNLOAD, onUnload, direction);
}

void WebWidgetBodyValues::ExchangeChunk(CDataChunk& chunk, int direction)
{
    ExchangeText(chunk, WIDGET_KEY_BODY, body, direction);
    ExchangeInt(chunk, WIDGET_KEY_GENERATE_DIV, generateDivTags, direction);
}

void WebWidgetEditorValues::ExchangeChunk(CDataChunk& chunk, int direction)
{
    // These are the same keys the page structs use, so what the dialog stores is what the pages
    // read next. A new code part needs its key in both places.
    ExchangeText(chunk, WIDGET_KEY_TOP, top, direction);
    ExchangeText(chunk, WIDGET_KEY_BODY, body, direction);
    ExchangeText(chunk, WIDGET_KEY_HEAD, head, direction);
    ExchangeText(chunk, WIDGET_KEY_NAME, name, direction);
    ExchangeText(chunk, WIDGET_KEY_ONLOAD, onLoad, direction);
    ExchangeText(chunk, WIDGET_KEY_ONUNLOAD, onUnload, direction);
    ExchangeInt(chunk, WIDGET_KEY_GENERATE_DIV, generateDivTags, direction);
}

WidgetFileLoad LoadWidgetFile(const std::string& path, CDataChunk& target)
{
    CDataChunkArray chunks;
    if (!chunks.LoadFile(path, nullptr, 3)) {
        MLMessageBox(118015, "Cannot create data chunk array.", MB_ICONHAND);
        return WidgetFileLoad::NotLoaded;
    }
    // A file without a widget chunk is reported by the return value alone, with no message box;
    // the target keeps its old content.
    if (!chunks.FindChunk("WEBWIDGET", target))
        return WidgetFileLoad::NoWidget;
    target.SetModified(FALSE);
    return WidgetFileLoad::Loaded;
}

BOOL SaveWidgetFile(const std::string& path, CDataChunk& chunk)
{
    // The whole image is built in memory first, so a chunk that the writer refuses never gets as
    // far as creating a file.
    CMemFile image;
    if (!chunk.WriteToFile(image))
        return FALSE;
    platform::ReplacementFile file(platform::ResolveDiskPath(path));
    const std::vector<uint8_t>& bytes = image.Bytes();
    // The order matters: the bytes are written and flushed to disk before Commit puts them in the
    // target's place, and the first step that fails skips the rest, Commit included.
    const bool written = file.IsCreated() && platform::WriteFully(file.Descriptor(), bytes.data(), bytes.size()) &&
                         ::fsync(file.Descriptor()) == 0 && file.Commit();
    if (!written)
        MLMessageBoxF(118016, MB_ICONHAND, "Cannot write %s.", QuoteDiskName(path).c_str());
    return written ? TRUE : FALSE;
}

int LoadWidgetCommand(CDataChunk& chunk)
{
    const std::string folder = g_SettingsWidgetDirectory.GetValue();
    ChangeToDirectory(folder);
    const platform::FileDialogAnswer answer = AskForFile(false, WidgetFilter());
    // Runs before the answer is looked at, so a cancelled dialog passes through it too.
    RestoreDirectory();
    if (answer.result != IDOK)
        return IDCANCEL;
    // The outcome is not passed on: IDOK says that a file was chosen, and after a failed load the
    // caller simply reads the old values back.
    LoadWidgetFile(answer.path, chunk);
    return IDOK;
}

int SaveWidgetCommand(CDataChunk& chunk)
{
    ChangeToDirectory(g_SettingsWidgetDirectory.GetValue());
    const platform::FileDialogAnswer answer = AskForFile(true, WidgetFilter());
    // SaveWidgetFile reports its own failure, so the command still returns IDOK for a chosen file
    // that could not be written.
    if (answer.result == IDOK)
        SaveWidgetFile(WithDefaultExtension(answer.path, ".wid"), chunk);
    RestoreDirectory();
    return answer.result == IDOK ? IDOK : IDCANCEL;
}

void StoreWidgetHtml(CDataChunk& chunk, const std::string& top, const std::string& head, const std::string& onLoad,
                     const std::string& onUnload, const std::string& body, const std::string& name,
                     const std::string& description)
{
    // The keys for the DIV switch and the disabled flag are not written here, so both keep their
    // values through an import.
    chunk.SetString(WIDGET_KEY_TOP, top);
    chunk.SetString(WIDGET_KEY_BODY, body);
    chunk.SetString(WIDGET_KEY_HEAD, head);
    chunk.SetString(WIDGET_KEY_ONLOAD, onLoad);
    chunk.SetString(WIDGET_KEY_ONUNLOAD, onUnload);
    chunk.SetString(WIDGET_KEY_NAME, name);
    chunk.SetString(WIDGET_KEY_DESCRIPTION, description);
}

int ImportWidgetHtmlCommand(CDataChunk& chunk, const std::string& name, const std::string& description)
{
    const platform::FileDialogAnswer answer = AskForFile(
        false, MLGetString(3076, "Html (*.htm)|*.htm|Active Server Pages (*.asp)|*.asp|All Files (*.*)|*.*||"));
    if (answer.result != IDOK)
        return IDCANCEL;
    // The parts are collected in locals first, so a page that cannot be split leaves the chunk
    // untouched.
    std::string top, head, onLoad, onUnload, body;
    if (!SplitWidgetHtml(answer.path, top, head, onLoad, onUnload, body))
        return IDCANCEL;
    StoreWidgetHtml(chunk, top, head, onLoad, onUnload, body, name, description);
    return IDOK;
}
