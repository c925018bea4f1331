// Feeds arbitrary bytes to the learners' bookmark file as "KestrinBookMark.ini" and to the reader
// of ".bmk" bookmark files. A read tree is written back (small trees only: every password kept
// in the clear is hashed on the way) and read again; every bookmark text splits back into the
// fields it was made of, and a ".bmk" list writes back to bytes that read as the same list.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/MessageSink.h"
#include "platform/TestFolder.h"
#include "platform/TestRegistry.h"
#include "scoring/BookMark.h"
#include "scoring/BookmarkLogin.h"
#include "scoring/BookmarkTree.h"

using namespace corvanta::testing;

namespace {

constexpr size_t kUsersWrittenBack = 2;

void CheckEntry(const CBookmarkEntry& entry)
{
    CBookmarkEntry again;
    again.Parse(entry.Format());
    if (again.m_strCourse != entry.m_strCourse || again.m_strBook != entry.m_strBook ||
        again.m_strPage != entry.m_strPage || again.m_strTarget != entry.m_strTarget)
        std::abort();
}

void RunBmk(const std::vector<uint8_t>& bytes)
{
    std::vector<std::unique_ptr<CBookMark>> list;
    ReadBookmarkFile(bytes, list);
    const std::vector<uint8_t> image = MakeBookmarkFile(list);
    std::vector<std::unique_ptr<CBookMark>> again;
    if (!ReadBookmarkFile(image, again) || again.size() != list.size())
        std::abort();
    for (size_t i = 0; i < list.size(); ++i)
        if (again[i]->m_strBookName != list[i]->m_strBookName || again[i]->m_strPageName != list[i]->m_strPageName)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TemporaryRegistry registry;
    static TemporaryFolder folder;
    static ScopedEnvironment dataHome("XDG_DATA_HOME", folder.Path());
    platform::ScopedMessageRecorder messages;
    const std::vector<uint8_t> bytes(data, data + size);
    const std::string path = folder / "KestrinBookMark.ini";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        CBookmarkTree tree(path);
        for (const auto& user : tree.m_users)
            for (const auto& entry : user->m_entries)
                CheckEntry(*entry);
        if (tree.m_users.size() <= kUsersWrittenBack && tree.Save()) {
            CBookmarkTree again(path);
            if (again.m_users.size() != tree.m_users.size())
                std::abort();
        }
        // The dialog over the file: a login by the first user's name, an added page.
        if (!tree.m_users.empty() && tree.m_users.size() <= kUsersWrittenBack) {
            CBookmarkLogin dialog;
            dialog.m_strPath = path;
            dialog.m_current = CBookmarkEntry(tree.m_users[0]->m_strName, "b|", "p%", "1:x");
            dialog.OnInitDialog();
            dialog.m_strUserName = tree.m_users[0]->m_strName;
            dialog.OnLogin();
            dialog.OnAdd();
            dialog.OnDelete(0);
            dialog.OnGoTo(0);
        }
    }
    std::remove(path.c_str());
    RunBmk(bytes);
    return 0;
}
