/*
 * Holds the two clipboard hooks, a registry of private format names and the in-memory clipboard.
 * The hooks are atomic pointers swapped whole, while the registry's two maps change together under
 * one mutex. On the memory clipboard, Empty, SetData and GetData fail unless Open has succeeded
 * first.
 */
#include "platform/Clipboard.h"

#include <atomic>
#include <mutex>

namespace platform {

namespace {
std::atomic<ClipboardPictureSource*> g_source{nullptr};
std::atomic<ObjectClipboard*> g_objects{nullptr};
constexpr UINT kFirstRegisteredFormat = 0xC000;

struct FormatNames {
    std::mutex mutex;
    std::map<std::string, UINT> ids;
    std::map<UINT, std::string> names;
};

FormatNames& Formats()
{
    static FormatNames formats;
    return formats;
}
} // namespace

ClipboardPictureSource* GetClipboardPictureSource() { return g_source.load(); }

ClipboardPictureSource* SetClipboardPictureSource(ClipboardPictureSource* source)
{
    return g_source.exchange(source);
}

UINT RegisterClipboardFormat(const std::string& name)
{
    FormatNames& formats = Formats();
    std::lock_guard lock(formats.mutex);
    // The new id is the base plus the count of names so far: the first name gets 0xC000, the
    // second 0xC001. A known name keeps its id, because emplace leaves an existing entry alone.
    auto [it, added] = formats.ids.emplace(name, kFirstRegisteredFormat + static_cast<UINT>(formats.ids.size()));
    if (added)
        formats.names.emplace(it->second, name);
    return it->second;
}

std::string GetClipboardFormatName(UINT format)
{
    FormatNames& formats = Formats();
    std::lock_guard lock(formats.mutex);
    auto it = formats.names.find(format);
    return it == formats.names.end() ? std::string() : it->second;
}

ObjectClipboard* GetObjectClipboard() { return g_objects.load(); }

ObjectClipboard* SetObjectClipboard(ObjectClipboard* clipboard) { return g_objects.exchange(clipboard); }

bool MemoryClipboard::Open()
{
    // A second Open before Close fails too, so opens do not nest.
    if (m_bLocked || m_bOpen)
        return false;
    m_bOpen = true;
    return true;
}

bool MemoryClipboard::Empty()
{
    if (!m_bOpen)
        return false;
    m_data.clear();
    return true;
}

bool MemoryClipboard::SetData(UINT format, const std::vector<uint8_t>& data)
{
    if (!m_bOpen)
        return false;
    m_data[format] = data;
    return true;
}

bool MemoryClipboard::GetData(UINT format, std::vector<uint8_t>& data)
{
    auto it = m_data.find(format);
    if (!m_bOpen || it == m_data.end())
        return false;
    data = it->second;
    return true;
}

} // namespace platform
