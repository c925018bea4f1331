// Feeds arbitrary bytes to the translation table as a TRANSLATION.DAT image and as a delimited
// text file for import: counts and text sizes that run past the data must be refused whole.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/MessageSink.h"
#include "storage/TranslationData.h"

namespace {

class QuietSink : public platform::MessageSink {
public:
    platform::MessageBoxAnswer Show(const platform::MessageBoxRequest& request) override
    {
        return {platform::DefaultAnswerForStyle(request.style), false};
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QuietSink sink;
    platform::SetMessageSink(&sink);
    CTranslationData table;
    const std::vector<uint8_t> image = size ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
    if (table.LoadImage(image)) {
        for (int i = 0; i < table.GetSize(); ++i)
            table.Find(table.GetAt(i).language, table.GetAt(i).dialog, table.GetAt(i).id);
        table.MakeImage();
    }

    static const std::string path = "/tmp/corvanta-fuzz-translation-" + std::to_string(::getpid()) + ".txt";
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, file);
        std::fclose(file);
        CTranslationData imported;
        imported.ImportDelimited(path);
        std::remove(path.c_str());
    }
    platform::SetMessageSink(nullptr);
    return 0;
}
