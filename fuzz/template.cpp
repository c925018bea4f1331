// Feeds arbitrary bytes to the course-template reader as template text, through a builder that
// only records what it is given, and to the readers of a group's cache file and of a group list
// file: any text ends in a result, never a crash or a hang.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "course/templates/TemplateGroup.h"
#include "course/templates/TemplateParser.h"

namespace {

class CountingScope : public CTemplateScope {
public:
    explicit CountingScope(size_t& values) : m_values(values) {}
    int WriteData(int32_t, const char*, const uint8_t*, uint32_t length) override
    {
        m_values += length;
        return 1;
    }
    int WriteData(int32_t, const char*, double) override { return ++m_values, 1; }
    int WriteData(int32_t, const char*, int) override { return ++m_values, 1; }
    int WriteData(int32_t, const char*, const std::string& text) override
    {
        m_values += text.size();
        return 1;
    }

private:
    size_t& m_values;
};

class RecordingParser : public CTemplateParser {
public:
    CTemplateScope* CreateCourse() override { return new CountingScope(values); }
    CTemplateScope* CreateBook(CTemplateScope*) override { return new CountingScope(values); }
    CTemplateScope* CreatePage(CTemplateScope*) override { return new CountingScope(values); }
    CTemplateScope* CreateObject(CTemplateScope*, const std::string&) override { return new CountingScope(values); }
    CTemplateScope* CreateSubObject(CTemplateScope*, const std::string&) override
    {
        return new CountingScope(values);
    }
    size_t values = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    RecordingParser parser;
    size_t errorIndex = 0;
    parser.PutText(text.data(), text.size(), &errorIndex);
    parser.IsComplete();
    parser.Reset();
    std::vector<uint8_t> bytes;
    UnescapeTemplateString(text, bytes);
    TemplateVariable variable{};
    ParseTemplateVariableType(text, variable);

    static const std::string path = "/tmp/corvanta-fuzz-template-" + std::to_string(::getpid()) + ".dat";
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fputs(text.c_str(), file);
        std::fclose(file);
        CTemplateGroup group;
        group.ReadCache(path);
        CTemplateGroupList list;
        list.ReadGroupFile(path);
        for (int i = 0; i < list.GetCount(); ++i) {
            for (int t = 0; t < list.GetTemplateCount(i); ++t)
                list.GetTemplateFile(i, t);
        }
        std::remove(path.c_str());
    }
    return 0;
}
