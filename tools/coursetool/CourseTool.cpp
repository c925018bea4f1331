// coursetool: a small command line over the course container.
//   coursetool list COURSE.aqc                  the directory: name, size, time
//   coursetool extract COURSE.aqc NAME OUTFILE  copies one internal file out
//   coursetool check COURSE.aqc                 every finding of the container and of the pages
//                                               its books list; exit status 1 when damaged
//   coursetool create COURSE.aqc FILE...        a new container holding the files by name
//   coursetool dump COURSE.aqc NAME             a chunk file's chunks as course-template text
//   coursetool scores FILE                      a score file's text, unscrambled
//   coursetool text dump FILE                   a formatted text (.ter, RTF, UTF-16, text) item by item
//   coursetool text dump COURSE.aqc PAGE        the same for every text box and text action of a page
//   coursetool text convert IN OUT              any of those forms written as a version 52 document
//   coursetool export COURSE.aqc OUT.zip        the content package (Ctrl+C cancels)
//   coursetool cv COURSE.aqc OUT.xml            the cv document of the course
//   coursetool html COURSE.aqc OUTDIR           the browsable HTML pages (Ctrl+C cancels)
//   coursetool rewrite COURSE.aqc NEW.aqc [DIR] a new course file written from the export model,
//                                               media from DIR (default: the course's own)
//   coursetool import COURSE.aqc TEMPLATE.TXF   builds the template's pages into the course
//                                               (TEMP.PG, TEMP2.PG, ...), the log on stdout
//   coursetool bundle COURSE OUT [--player P]   a copy of the player (default: corvanta beside
//                                               this tool) that opens COURSE by itself
#include "ExportCommands.h"
#include "ScormCommands.h"
#include "ToolOutput.h"

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MessageSink.h"
#include "platform/File.h"
#include "platform/ReplacementFile.h"
#include "platform/TextEncoding.h"
#include "scoring/ScoreFile.h"
#include "storage/AppFile.h"
#include "storage/ChunkFile.h"
#include "storage/DataChunk.h"
#include "storage/MessageBox.h"
#include "storage/ContainerCheck.h"
#include "storage/ExeHeader.h"
#include "storage/PmtFile.h"
#include "storage/PmtSubFile.h"
#include "objects/image/TextPictures.h"
#include "objects/text/TerDump.h"
#include "objects/text/TerPageTexts.h"
#include "objects/text/TerRead.h"
#include "objects/text/TextObjects.h"
#include "course/NavObjArray.h"
#include "course/templates/TemplateBuilder.h"
#include "services/IndexBuilder.h"
#include "objects/text/TerSave.h"

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: coursetool list COURSE.aqc\n"
                 "       coursetool extract COURSE.aqc NAME OUTFILE\n"
                 "       coursetool check COURSE.aqc\n"
                 "       coursetool create COURSE.aqc FILE...\n"
                 "       coursetool dump COURSE.aqc NAME\n"
                 "       coursetool scores FILE\n"
                 "       coursetool text dump FILE\n"
                 "       coursetool text dump COURSE.aqc PAGEFILE\n"
                 "       coursetool text convert IN OUT\n"
                 "       coursetool index [--build] COURSE.aqc\n"
                 "       coursetool export COURSE.aqc OUT.zip\n"
                 "       coursetool cv COURSE.aqc OUT.xml\n"
                 "       coursetool html [--aicc] COURSE.aqc OUTDIR\n"
                 "       coursetool scorm COURSE.aqc OUT.zip\n"
                 "       coursetool rewrite COURSE.aqc NEW.aqc [MEDIAFOLDER]\n"
                 "       coursetool import COURSE.aqc TEMPLATE.TXF\n"
                 "       coursetool bundle COURSE.aqc OUT [--player PROGRAM]\n"
                 "\n"
                 "text dump prints a formatted text (the editor kit's document of any version, RTF,\n"
                 "UTF-16 or plain text) one item per line: the version, page setup and line ends;\n"
                 "each paragraph with its format (alignment, indents, spacing, tabs with their\n"
                 "leaders, bullet, cell, frame) and under it each run (font, size in twips, styles,\n"
                 "colours, hidden, protected, hyperlink, and its text with \\xNN for bytes outside\n"
                 "printable ASCII); then sections, table rows and cells, frames, pictures, tags,\n"
                 "bullets, lists and the document information. With a course and a page file it\n"
                 "does so for every text box and text action of the page. text convert writes any\n"
                 "of those forms as a version 52 document. The kit's messages go to standard error\n"
                 "and the exit status is then 1.\n"
                 "\n"
                 "index prints each book's name and then its indexed words, one a line with its\n"
                 "pages (\"word<TAB>3,7,12\"), or \"Index has not been built.\"; --build first builds\n"
                 "and stores every book's index from the text of its pages.\n");
    return 2;
}

// Messages of the libraries go to standard error, never to a dialog; the editor kit's own
// captions name the operation that failed.
class StandardErrorSink : public platform::MessageSink {
public:
    platform::MessageBoxAnswer Show(const platform::MessageBoxRequest& request) override
    {
        // Course text reaches these messages in the course's code page.
        if (request.caption != g_strMessageCaption && !request.caption.empty())
            PrintMessage(platform::EscapeControlCharacters(request.caption) + ": " + request.text);
        else
            PrintMessage(request.text);
        return {platform::DefaultAnswerForStyle(request.style), false};
    }
};

bool OpenCourse(CPmtFile& container, const std::string& path)
{
    if (!container.Open(path, FALSE)) {
        std::fprintf(stderr, "coursetool: cannot open %s\n", path.c_str());
        return false;
    }
    return container.LoadTables();
}

std::string TimeText(int64_t time)
{
    if (time < 0)
        return "-";
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

int List(const std::string& path)
{
    CPmtFile container;
    if (!OpenCourse(container, path))
        return 1;
    CPmtSubFile walker(&container);
    for (int32_t slot = walker.FindFirst(); slot >= 0; slot = walker.FindNext(slot))
        std::printf("%-40s %10u  %s\n", platform::EscapeControlCharacters(walker.GetName()).c_str(),
                    walker.GetSize(), TimeText(walker.GetTime()).c_str());
    return container.DamageFound() ? 1 : 0;
}

// Opens the course and makes sure it holds the internal file.
bool OpenCourseFile(CPmtFile& container, const std::string& path, const std::string& name)
{
    if (!OpenCourse(container, path))
        return false;
    if (!CAppFile::ExistsInContainer(&container, name)) {
        std::fprintf(stderr, "coursetool: %s holds no file %s\n", path.c_str(), name.c_str());
        return false;
    }
    return true;
}

int Extract(const std::string& path, const std::string& name, const std::string& out)
{
    CPmtFile container;
    if (!OpenCourseFile(container, path, name))
        return 1;
    // The copy takes the name only when whole: a failed one leaves an earlier file as it was.
    platform::ReplacementFile replacement(out);
    if (!replacement.IsCreated() || !replacement.Close() || !container.ExtractFile(name, replacement.Path()) ||
        container.DamageFound() || !replacement.Commit()) {
        std::fprintf(stderr, "coursetool: cannot extract %s to %s\n", name.c_str(), out.c_str());
        return 1;
    }
    return 0;
}

// Every chunk of an internal chunk file, sub-chunks included, in the template text form.
int Dump(const std::string& path, const std::string& name)
{
    CPmtFile container;
    if (!OpenCourseFile(container, path, name))
        return 1;
    CDataChunkArray chunks;
    // A damaged chunk ends the file; the chunks before it are still shown. A chunk that could
    // not be taken or dumped whole (damaged records, no memory for it) makes the file damaged.
    BOOL whole = chunks.LoadFile(name, &container, CAppFile::modeInternal);
    CMemFile text;
    for (int i = 0; i < chunks.GetCount(); ++i) {
        CDataChunk chunk;
        if (!chunks.GetChunk(i, chunk) || !chunk.DumpText(text, 1, 1, 0, 0))
            whole = FALSE;
    }
    chunks.DeleteAll();
    // The course's texts go out with their control characters written out, as check and
    // scores write them; only the dump's own line ends stay line ends.
    const std::vector<uint8_t>& bytes = text.Bytes();
    const std::string_view dump(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    for (size_t begin = 0; begin < dump.size();) {
        size_t end = dump.find("\r\n", begin);
        const bool lineEnd = end != std::string_view::npos;
        if (!lineEnd) end = dump.size();
        const std::string line = platform::EscapeControlCharacters(dump.substr(begin, end - begin));
        std::fwrite(line.data(), 1, line.size(), stdout);
        if (lineEnd) std::fputs("\r\n", stdout);
        begin = lineEnd ? end + 2 : end;
    }
    if (!whole) {
        std::fprintf(stderr, "coursetool: %s in %s is damaged\n", name.c_str(), path.c_str());
        return 1;
    }
    return 0;
}

int Check(const std::string& path)
{
    std::vector<std::string> findings = CheckCourseContainer(path);
    // Then every page the books list, hidden ones too, read as the player and the exports read
    // them: a page they find damaged is damage here as well.
    CPmtFile container;
    if (findings.empty() && container.Open(path, FALSE) && container.LoadTables()) {
        const std::vector<std::string> pages = CheckCoursePages(&container);
        findings.insert(findings.end(), pages.begin(), pages.end());
    }
    for (const std::string& finding : findings)
        std::printf("%s\n", platform::EscapeControlCharacters(finding).c_str());
    if (findings.empty())
        std::printf("%s: no damage found\n", path.c_str());
    return findings.empty() ? 0 : 1;
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The course is built beside its name and takes it only when whole, so that a failed create
// leaves a file of that name as it was.
int Create(const std::string& path, const std::vector<std::string>& files)
{
    platform::ReplacementFile replacement(path);
    CPmtFile container;
    if (!replacement.IsCreated() || !replacement.Close() || !container.CreateNew(replacement.Path()) ||
        !container.Open(replacement.Path(), TRUE) || !container.LoadTables()) {
        std::fprintf(stderr, "coursetool: cannot create %s\n", path.c_str());
        return 1;
    }
    for (const std::string& file : files) {
        CAppFile importer;
        if (!importer.ImportFile(&container, file, BaseName(file).c_str())) {
            std::fprintf(stderr, "coursetool: cannot add %s\n", file.c_str());
            return 1;
        }
        CFileStatus status;
        if (CFile::GetStatus(file.c_str(), status))
            importer.SetLastWriteTime(status.m_mtime);
        importer.Close();
    }
    if (!container.Close() || !replacement.Commit()) {
        std::fprintf(stderr, "coursetool: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}

// A score file as the program wrote it, plain or scrambled, printed as its text.
int Scores(const std::string& path)
{
    std::string text;
    if (!ReadScoreFileText(path, text)) {
        std::fprintf(stderr, "coursetool: cannot read score file %s\n", path.c_str());
        return 1;
    }
    // Line by line, each with its control characters written out as list writes names: a score
    // file holds what learners typed.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::printf("%s\n", platform::EscapeControlCharacters(line).c_str());
        start = end + 1;
    }
    return 0;
}

// The formatted text of a file, read as the text box reads it; linked pictures are looked for
// beside the file.
int TextDump(const std::string& path)
{
    CTerDocument doc;
    TerOptions options;
    options.linkLoader = MakeCourseLinkLoader(nullptr, path);
    const BOOL read = TerReadFile(doc, path, options);
    const std::string dump = TerDumpText(doc);
    std::fwrite(dump.data(), 1, dump.size(), stdout);
    return read ? 0 : 1;
}

int TextDumpPage(const std::string& path, const std::string& name)
{
    CPmtFile container;
    if (!OpenCourseFile(container, path, name))
        return 1;
    std::string out;
    const BOOL whole = DumpPageTexts(&container, path, name, out);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return whole ? 0 : 1;
}

// What could be read is written, whatever the reader reported.
int TextConvert(const std::string& in, const std::string& out)
{
    CTerDocument doc;
    TerOptions options;
    options.linkLoader = MakeCourseLinkLoader(nullptr, in);
    const BOOL read = TerReadFile(doc, in, options);
    // The output is the file the user named: a file beside it whose name differs in letter case
    // alone is another of the user's files.
    options.exactPath = true;
    if (!TerSaveFile(doc, SAVE_TER, out, options)) {
        std::fprintf(stderr, "coursetool: cannot write %s\n", out.c_str());
        return 1;
    }
    return read ? 0 : 1;
}

} // namespace

// Prints every book's stored word index; with build, first builds and stores them all as the
// view's Build All Indexes does.
int Index(const std::string& path, bool build)
{
    CPmtFile container;
    if (!container.Open(path, build ? TRUE : FALSE)) {
        std::fprintf(stderr, "coursetool: cannot open %s\n", path.c_str());
        return 1;
    }
    if (!container.LoadTables())
        return 1;
    RegisterTextObjects();
    CNavObjArray books;
    LoadCourseBooks(books, &container);
    if (build && BuildCourseIndexes(books, &container) != 0) {
        std::fprintf(stderr, "coursetool: Cannot create index.\n");
        return 1;
    }
    std::fputs(DescribeCourseIndexes(books, &container).c_str(), stdout);
    return 0;
}

// The template builder's log, a line at a time on standard output. The lines carry the
// template's own texts, which are written out as the other commands write a course's texts.
class StandardOutputLog : public CTemplateLog {
public:
    void AddLine(const std::string& line) override { std::printf("%s\n", TerminalMessage(line).c_str()); }
};

// Builds a course template's page blocks into internal page files of the course, as the
// template import does.
int ImportCourseTemplate(const std::string& path, const std::string& templatePath)
{
    CPmtFile container;
    if (!container.Open(path, TRUE) || !container.LoadTables()) {
        std::fprintf(stderr, "coursetool: cannot open %s\n", path.c_str());
        return 1;
    }
    StandardOutputLog log;
    g_templateLogList = &log;
    std::string message;
    const int built = ImportTemplate(templatePath, "TEMP.PG", &container, message);
    g_templateLogList = nullptr;
    std::fflush(stdout);
    const bool closed = container.Close() != FALSE;
    if (!built) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
    }
    return closed ? 0 : 1;
}

// The player beside this tool, where the build puts both.
std::string PlayerBesideTool()
{
    std::string self;
    if (!GetModuleExePath(self))
        return "corvanta";
    const size_t slash = self.rfind('/');
    return (slash == std::string::npos ? std::string() : self.substr(0, slash + 1)) + "corvanta";
}

// Writes a copy of the player carrying the course under its file name. The copy is made beside
// OUT under a temporary name and renamed when complete, so OUT is never a half-written program.
int Bundle(const std::string& course, const std::string& out, const std::string& player)
{
    const size_t slash = course.find_last_of('/');
    const std::string name = slash == std::string::npos ? course : course.substr(slash + 1);
    if (name.size() < 4 || strcasecmp(name.c_str() + name.size() - 4, ".aqc") != 0) {
        std::fprintf(stderr, "coursetool: %s: the player opens only a course whose name ends in .aqc\n",
                     course.c_str());
        return 1;
    }
    if (RefuseOutputOverInput(out, {course, player})) return 1;
    CFileStatus playerStatus;
    if (!CFile::GetStatus(player.c_str(), playerStatus)) {
        std::fprintf(stderr, "coursetool: cannot find the player %s\n", player.c_str());
        return 1;
    }
    platform::ReplacementFile replacement(out);
    if (!replacement.IsCreated() || !replacement.Close()) {
        std::fprintf(stderr, "coursetool: cannot write beside %s\n", out.c_str());
        return 1;
    }
    const std::string& temporary = replacement.Path();
    auto fail = [&](const std::string& message) {
        std::fprintf(stderr, "coursetool: %s\n", message.c_str());
        return 1;
    };
    std::error_code error;
    std::filesystem::copy_file(player, temporary, std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        return fail("cannot copy the player " + player + ": " + error.message());
    std::filesystem::permissions(temporary, std::filesystem::status(player, error).permissions(), error);
    CExeHeader writer;
    if (const UINT code = writer.Load(temporary); code != CExeHeader::kOk)
        return fail(player + " cannot carry files (code " + std::to_string(code) + ")");
    if (const UINT code = writer.AddAFile(course); code != CExeHeader::kOk)
        return fail("cannot append " + course + " (code " + std::to_string(code) + ")");
    writer.Reset();
    if (!replacement.Commit())
        return fail("cannot write " + out);
    return 0;
}

int main(int argc, char** argv)
{
    StandardErrorSink sink;
    platform::SetMessageSink(&sink);
    InstallTextPictureDecoders();
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "list")
        return List(args[1]);
    if (args.size() == 4 && args[0] == "extract")
        return Extract(args[1], args[2], args[3]);
    if (args.size() == 2 && args[0] == "check")
        return Check(args[1]);
    if (args.size() == 3 && args[0] == "dump")
        return Dump(args[1], args[2]);
    if (args.size() == 2 && args[0] == "scores")
        return Scores(args[1]);
    if (args.size() == 3 && args[0] == "text" && args[1] == "dump")
        return TextDump(args[2]);
    if (args.size() == 4 && args[0] == "text" && args[1] == "dump")
        return TextDumpPage(args[2], args[3]);
    if (args.size() == 4 && args[0] == "text" && args[1] == "convert")
        return TextConvert(args[2], args[3]);
    if (args.size() >= 2 && args[0] == "create")
        return Create(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
    if (args.size() == 2 && args[0] == "index")
        return Index(args[1], false);
    if (args.size() == 3 && args[0] == "index" && args[1] == "--build")
        return Index(args[2], true);
    if (args.size() == 3 && args[0] == "export")
        return ExportPackage(args[1], args[2]);
    if (args.size() == 3 && args[0] == "cv")
        return ExportCv(args[1], args[2]);
    if (args.size() == 4 && args[0] == "html" && args[1] == "--aicc")
        return ExportHtmlWithAicc(args[2], args[3]);
    if (args.size() == 3 && args[0] == "scorm")
        return ExportScorm(args[1], args[2]);
    if (args.size() == 3 && args[0] == "html")
        return ExportHtml(args[1], args[2]);
    if ((args.size() == 3 || args.size() == 4) && args[0] == "rewrite")
        return RewriteCourse(args[1], args[2], args.size() == 4 ? args[3] : std::string());
    if (args.size() == 3 && args[0] == "import")
        return ImportCourseTemplate(args[1], args[2]);
    if ((args.size() == 3 || (args.size() == 5 && args[3] == "--player")) && args[0] == "bundle")
        return Bundle(args[1], args[2], args.size() == 5 ? args[4] : PlayerBesideTool());
    return Usage();
}
