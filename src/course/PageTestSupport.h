// Test support for pages: a view without a shell, object kinds of the test's own, and page
// files written into a small container made by the test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "course/CourseSettings.h"
#include "course/HostedObject.h"
#include "course/NavObjArray.h"
#include "course/NavObjBase.h"
#include "course/Page.h"
#include "course/PageObject.h"
#include "course/PageView.h"
#include "platform/File.h"
#include "platform/Window.h"
#include "storage/ContainerTestSupport.h"
#include "storage/DataChunk.h"
#include "storage/ChunkFile.h"

namespace corvanta::testing {

// The smallest view a page can work with: a real window for the object windows, settings and a
// book list. The members are public so that a test can change what the page will be told, or read
// what the page reported.
class TestPageView : public CPageView {
public:
    TestPageView()
    {
        m_window.Create(nullptr, RECT{0, 0, 800, 600}, WS_VISIBLE);
        // An unusual colour, so that a page which took its default from these settings can be told
        // from one that started with 0.
        m_settings.m_crBkgColor = RGB(1, 2, 3);
    }
    platform::Window* GetWindow() override { return &m_window; }
    CCourseSettings* GetCourseSettings() override { return &m_settings; }
    std::string GetDocumentPath() override { return m_strDocumentPath; }
    void SetModifiedFlag(int modified) override { m_nModified = modified; }
    CNavObjArray* GetBookList() override { return &m_books; }

    platform::Window m_window;
    CCourseSettings m_settings;
    CNavObjArray m_books;
    std::string m_strDocumentPath = "course.aqc";
    // Holds the last value passed, not the number of calls.
    int m_nModified = 0;
};

// A page object of the test: a plain window with a chunk that keeps its media name under 25.
class TestPageObject : public CPageObject {
public:
    explicit TestPageObject(const char* chunkName) { m_chunk.SetName(chunkName); }
    // Null until CreateObjectWindow has succeeded, so callers can tell an object without a window
    // from one that has it.
    platform::Window* GetWindow() override { return m_window.IsWindow() ? &m_window : nullptr; }
    BOOL CreateObjectWindow(UINT style, const RECT& rect, platform::Window* parent,
                            UINT id) override
    {
        return m_window.Create(parent, rect, style, id);
    }
    CDataChunk* GetDataChunk() override { return &m_chunk; }
    void UpdateDataChunk(int direction) override
    {
        // Direction 1 copies the member into the chunk, as before a save; any other value copies
        // the chunk into the member, as after a load.
        if (direction == 1)
            m_chunk.SetString(CHUNK_KEY_MEDIA_NAME, m_strFile);
        else
            m_strFile = m_chunk.GetString(CHUNK_KEY_MEDIA_NAME);
    }
    std::string GetFileName() const override { return m_strFile; }
    void SetFileName(const std::string& name) override { m_strFile = name; }
    void ShowObject(int command) override { m_window.ShowWindow(command); }
    void SetPaletteMode(int mode) override { m_nPaletteMode = mode; }

    platform::Window m_window;
    CDataChunk m_chunk;
    std::string m_strFile;
    // Starts at -1, which differs from the modes 0 and 1 the tests expect, so a page that never
    // sets the mode is noticed.
    int m_nPaletteMode = -1;
};

// A hosted object of the test: a question-like object with a chunk of its own.
class TestHostedObject : public CHostedObject {
public:
    explicit TestHostedObject(const char* chunkName) { m_chunk.SetName(chunkName); }
    // Makes no window of its own and reports success, which leaves the host's window as the only
    // one to check.
    BOOL Create(CPageObjectWindow& host, const RECT& rect) override { return TRUE; }
    CDataChunk* GetDataChunk() override { return &m_chunk; }
    void UpdateDataChunk(int direction) override {}
    BOOL IsQuestionObject() const override { return TRUE; }
    BOOL IsHidden() const override { return m_chunk.GetString(13008) == "hidden"; }

    CDataChunk m_chunk;
};

// Registers the test's kinds for the life of the object.
class TestKinds {
public:
    // The creators go into a registry that outlives this object, so the lambdas capture name and
    // type by value. Keep the object alive while pages load, and declare it before them.
    explicit TestKinds(std::vector<std::string> pageObjects, std::vector<int> hostTypes = {})
        : m_pageObjects(std::move(pageObjects)), m_hostTypes(std::move(hostTypes))
    {
        for (const std::string& name : m_pageObjects) {
            RegisterPageObjectCreator(name, [name](CPage&) {
                return std::make_unique<TestPageObject>(name.c_str());
            });
        }
        for (int type : m_hostTypes) {
            RegisterHostedObjectCreator(type, [type](CPageObjectWindow&) {
                // The chunk name is derived from the type, so the object saves under the name its
                // kind is loaded by.
                return std::make_unique<TestHostedObject>(GetPageObjectChunkName(type));
            });
        }
    }
    ~TestKinds()
    {
        // Puts in empty creators instead of restoring earlier ones, so a kind registered here has
        // none afterwards.
        for (const std::string& name : m_pageObjects)
            RegisterPageObjectCreator(name, nullptr);
        for (int type : m_hostTypes)
            RegisterHostedObjectCreator(type, nullptr);
    }

private:
    std::vector<std::string> m_pageObjects;
    std::vector<int> m_hostTypes;
};

inline CDataChunk MakeChunk(const char* name, std::initializer_list<std::pair<int, int>> ints,
                            const char* media = nullptr)
{
    CDataChunk chunk;
    chunk.SetName(name);
    for (const auto& [key, value] : ints)
        chunk.SetInt(key, value);
    // Without a media name the key is left out altogether, which is not the same as storing an
    // empty string.
    if (media)
        chunk.SetString(CHUNK_KEY_MEDIA_NAME, media);
    return chunk;
}

// The plain chunk-file form of the chunks.
inline std::vector<uint8_t> ChunkFileBytes(std::vector<CDataChunk> chunks)
{
    // The chunks are written one after another with nothing before or between them, so their order
    // in the vector is their order in the file.
    CMemFile file;
    for (CDataChunk& chunk : chunks)
        chunk.WriteChecked(file);
    return file.Detach();
}

inline std::vector<std::string> ChunkNames(CDataChunkArray& chunks)
{
    std::vector<std::string> names;
    for (int i = 0; i < chunks.GetCount(); ++i) {
        CDataChunk chunk;
        // A chunk that cannot be fetched is skipped, so the result can be shorter than GetCount.
        // The names are copies and stay valid after the array is emptied.
        if (chunks.GetChunk(i, chunk))
            names.push_back(chunk.GetName());
    }
    return names;
}

}  // namespace corvanta::testing
