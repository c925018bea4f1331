// Reads arbitrary bytes as a course container into the export model, then writes content.xml
// and the cv document in memory, and media.xml and externalcontent.xml with their files into a
// scratch archive; every one must parse as XML whatever the course holds.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <libxml/parser.h>

#include "export/ExportContext.h"
#include "export/ExportSetup.h"
#include "export/ExportFileMaps.h"
#include "export/ExportHelpers.h"
#include "export/ExportZip.h"
#include "platform/MessageSink.h"
#include "storage/PmtFile.h"

namespace {

std::string ScratchFile(const char* extension)
{
    return "/tmp/corvanta-fuzz-exportcourse-" + std::to_string(::getpid()) + extension;
}

void MustParse(const std::string& text)
{
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "export.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                                      XML_PARSE_HUGE);
    if (!doc) std::abort();
    xmlFreeDoc(doc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::ScopedMessageRecorder messages;
    const std::string path = ScratchFile(".aqc");
    const std::string work = ScratchFile(".d");
    ::mkdir(work.c_str(), 0700);
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    SetExportClock([] { return static_cast<time_t>(0x69414B40); });
    SetExportAddressText("00-1A-2B-3C-4D-5E");
    {
        CExportSetup setup;
        CPmtFile container;
        if (container.Open(path, FALSE) && container.LoadTables()) {
            CCmsExportContext context;
            context.LoadFromCourseFile(&container);
            for (int mapping : {1, 0}) {
                CExportStringOutput content;
                std::string curriculum;
                if (context.WriteContentXml(content, curriculum, mapping) == kExportOk)
                    MustParse(content.Text());
            }
            CExportStringOutput cv;
            if (context.WriteCvXml(cv) == kExportOk) MustParse(cv.Text());
            // The catalogues are written from the file maps, after the records that filled
            // them may have been replaced; the archive is dropped unfinished.
            CExportZip zip;
            std::vector<std::string> files;
            if (zip.Create(ScratchFile(".zip"))) {
                CExportStringOutput media, external;
                if (context.WriteMediaXml(media, work, zip, files) == kExportOk) MustParse(media.Text());
                if (context.WriteExternalContentXml(external, work, zip, files) == kExportOk)
                    MustParse(external.Text());
                zip.Abandon();
            }
        }
        container.Close();
    }
    ResetExportFileMaps();
    std::remove(path.c_str());
    ::rmdir(work.c_str());
    return 0;
}
