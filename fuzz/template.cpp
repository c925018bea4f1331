// Feeds arbitrary bytes to the course-template reader as template text, through a builder that
// only records what it is given: any text ends in a result, never a crash or a hang.
#include <cstdint>
#include <string>
#include <vector>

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
    return 0;
}
