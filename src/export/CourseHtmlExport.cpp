#include "export/CourseHtmlExport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <system_error>

#include <stdlib.h>

#include "course/Action.h"
#include "course/CourseFile.h"
#include "course/CourseOutputs.h"
#include "course/CourseSettings.h"
#include "course/HostedObject.h"
#include "course/HotspotArray.h"
#include "course/HtmlHelpers.h"
#include "course/HtmlSupport.h"
#include "course/HtmlTemplate.h"
#include "course/NavObjArray.h"
#include "course/NavObjBase.h"
#include "course/Page.h"
#include "course/PageObject.h"
#include "course/PageHtml.h"
#include "course/PageObjectTypes.h"
#include "course/PageView.h"
#include "export/ExportHelpers.h"
#include "export/ExportSetup.h"
#include "objects/image/Image.h"
#include "objects/image/ImagePicture.h"
#include "objects/media/FlashWindow.h"
#include "objects/media/StreamingMediaWindow.h"
#include "objects/media/WebBrowserWindow.h"
#include "objects/text/TextToHtml.h"
#include "platform/Canvas.h"
#include "platform/File.h"
#include "platform/MessageSink.h"
#include "platform/ReplacementFile.h"
#include "platform/TextEncoding.h"
#include "platform/Window.h"
#include "questions/QuestionPropertyPage.h"
#include "scoring/TestConfig.h"
#include "storage/AppFile.h"
#include "storage/HtmlOutput.h"
#include "storage/MessageBox.h"
#include "storage/PathHelpers.h"
#include "storage/PmtFile.h"
#include "storage/PmtSubFile.h"
#include "storage/ProgramSettings.h"
#include "storage/TextConversions.h"
#include "storage/TextLine.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPageWidth = 800;
constexpr int kPageHeight = 600;

void Report(const CourseHtmlOptions& options, const std::string& message)
{
    if (options.report)
        options.report(message);
}

// While an export runs, every plain message the course's objects raise as they load and write
// themselves (a picture of a kind a page cannot show, objects past what a page holds) says that
// something of the course is left out, as the player says it when it shows the page: it is
// passed on and the export fails. Questions and confirmations are answered as before.
class LeftOutWatch : public platform::MessageSink {
public:
    explicit LeftOutWatch(bool& leftOut) : m_leftOut(leftOut), m_previous(platform::SetMessageSink(this)) {}
    ~LeftOutWatch() override { platform::SetMessageSink(m_previous); }
    LeftOutWatch(const LeftOutWatch&) = delete;
    LeftOutWatch& operator=(const LeftOutWatch&) = delete;

    platform::MessageBoxAnswer Show(const platform::MessageBoxRequest& request) override
    {
        if (!request.confirmation && (request.style & MB_TYPEMASK) == MB_OK)
            m_leftOut = true;
        if (m_previous)
            return m_previous->Show(request);
        // No sink of the program's own: the default one, which this watch stands in front of.
        platform::SetMessageSink(nullptr);
        const platform::MessageBoxAnswer answer = platform::GetMessageSink().Show(request);
        platform::SetMessageSink(this);
        return answer;
    }

private:
    bool& m_leftOut;
    platform::MessageSink* m_previous;
};

bool HasTemplate(const std::string& folder)
{
    std::error_code error;
    return !folder.empty() && fs::is_regular_file(fs::path(folder) / "Resources.htm", error);
}

// The addresses markup names files by, as written (quoted or not), wherever they stand (inside a
// script that writes markup too): the src, href, background and data attributes, the values of
// PARAM elements (a movie's) and the addresses of style sheets' url().
std::vector<std::string> ReferencedValues(const std::string& markup)
{
    static const char* const kAttributes[] = {"src", "href", "background", "data", "value"};
    std::vector<std::string> values;
    const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    const auto isNameChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':';
    };
    const auto startsHere = [&](size_t at, const char* word) {
        const size_t length = std::strlen(word);
        return at + length <= markup.size() &&
               std::equal(word, word + length, markup.begin() + static_cast<std::ptrdiff_t>(at),
                          [&](char a, char b) { return a == lower(b); });
    };
    // A value is a file's address only on the element whose value names its movie or source.
    bool inParam = false;
    for (size_t at = 0; at < markup.size(); ++at) {
        if (markup[at] == '<')
            inParam = startsHere(at + 1, "param") && (at + 6 >= markup.size() || !isNameChar(markup[at + 6]));
        if (at > 0 && isNameChar(markup[at - 1]))
            continue;
        if (startsHere(at, "url(")) {
            size_t i = at + 4;
            while (i < markup.size() && (markup[i] == ' ' || markup[i] == '\t'))
                ++i;
            const bool quoted = i < markup.size() && (markup[i] == '\'' || markup[i] == '"');
            const size_t end = quoted ? markup.find(markup[i], i + 1) : markup.find_first_of(") \t\r\n", i);
            if (end == std::string::npos)
                continue;
            if (quoted)
                ++i;
            values.push_back(markup.substr(i, end - i));
            at = end;
            continue;
        }
        for (const char* attribute : kAttributes) {
            if (!startsHere(at, attribute) || (attribute == std::string("value") && !inParam))
                continue;
            size_t i = at + std::strlen(attribute);
            while (i < markup.size() && (markup[i] == ' ' || markup[i] == '\t'))
                ++i;
            if (i >= markup.size() || markup[i] != '=')
                continue;
            ++i;
            while (i < markup.size() && (markup[i] == ' ' || markup[i] == '\t'))
                ++i;
            if (i >= markup.size())
                break;
            size_t end;
            if (markup[i] == '\'' || markup[i] == '"') {
                end = markup.find(markup[i], i + 1);
                if (end == std::string::npos)
                    break;
                ++i;
            } else {
                end = markup.find_first_of(" \t\r\n>", i);
                if (end == std::string::npos)
                    end = markup.size();
            }
            values.push_back(markup.substr(i, end - i));
            at = end;
            break;
        }
    }
    return values;
}

// How a browser reads the bytes of a web page the course holds: in the charset its first bytes
// declare (a byte-order mark, or a charset in its first 1,024 bytes, where browsers look);
// Undeclared leaves it to the browser, which reads it as Windows-1252 on its own and as its
// frame's UTF-8 inside an exported page.
enum class PageCharset { Undeclared, Utf8, Cp1252, Other };

PageCharset DeclaredCharset(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        return PageCharset::Utf8;
    if (bytes.size() >= 2 && ((bytes[0] == 0xFE && bytes[1] == 0xFF) || (bytes[0] == 0xFF && bytes[1] == 0xFE)))
        return PageCharset::Other;
    std::string head(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(bytes.size(), 1024)));
    for (char& c : head)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (size_t at = head.find("charset"); at != std::string::npos; at = head.find("charset", at + 7)) {
        size_t i = at + 7;
        while (i < head.size() && std::isspace(static_cast<unsigned char>(head[i])))
            ++i;
        if (i >= head.size() || head[i] != '=')
            continue;
        ++i;
        while (i < head.size() && (std::isspace(static_cast<unsigned char>(head[i])) || head[i] == '"' || head[i] == '\''))
            ++i;
        const size_t end = head.find_first_of(" \t\r\n\"';/>", i);
        const std::string name = head.substr(i, end == std::string::npos ? std::string::npos : end - i);
        if (name == "utf-8" || name == "utf8")
            return PageCharset::Utf8;
        for (const char* label : {"windows-1252", "cp1252", "x-cp1252", "iso-8859-1", "iso8859-1", "latin1", "l1",
                                  "us-ascii", "ascii"})
            if (name == label)
                return PageCharset::Cp1252;
        return PageCharset::Other;
    }
    return PageCharset::Undeclared;
}

// A page of the course's text that says nothing of its charset says Windows-1252, as the
// player's browser reads it: framed in an exported page, which is UTF-8, it would be read in its
// frame's charset and lose its letters. The declaration goes after a document type, which must
// come first. A page of ASCII alone reads the same in both and stays as it is.
void DeclareCp1252(std::vector<uint8_t>& bytes)
{
    if (DeclaredCharset(bytes) != PageCharset::Undeclared ||
        std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b < 0x80; }))
        return;
    static const std::string kDeclaration =
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">";
    size_t at = 0;
    std::string head(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(bytes.size(), 1024)));
    for (char& c : head)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (const size_t doctype = head.find("<!doctype"); doctype != std::string::npos)
        if (const size_t end = head.find('>', doctype); end != std::string::npos)
            at = end + 1;
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), kDeclaration.begin(), kDeclaration.end());
}

// An attribute value as the browser reads it: the character references our writers and
// authors use for markup characters replaced.
std::string DecodeAttribute(const std::string& value)
{
    static const std::pair<const char*, char> kReferences[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}, {"&#34;", '"'},
    };
    std::string out;
    for (size_t i = 0; i < value.size();) {
        bool replaced = false;
        for (const auto& [reference, c] : kReferences)
            if (value.compare(i, std::strlen(reference), reference) == 0) {
                out += c;
                i += std::strlen(reference);
                replaced = true;
                break;
            }
        if (!replaced)
            out += value[i++];
    }
    return out;
}

// The course file a relative address names, as bytes of its path below the page's folder ("" for
// an address with a scheme, a fragment or query alone, an absolute path, or a path that leaves
// the folder).
std::string RelativeFilePath(const std::string& address)
{
    const std::string path = address.substr(0, address.find_first_of("?#"));
    if (path.empty() || path[0] == '/' || path[0] == '\\')
        return {};
    const size_t colon = path.find(':');
    if (colon != std::string::npos && colon < path.find('/'))
        return {};
    const std::string bytes = PercentDecode(path);
    // Every part of the path is a plain name: nothing climbs out of the folder or names a
    // hidden file, and no byte could end the name early.
    size_t start = 0;
    for (;;) {
        const size_t slash = bytes.find('/', start);
        const std::string part = bytes.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part[0] == '.' ||
            std::any_of(part.begin(), part.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == ':'; }))
            return {};
        if (slash == std::string::npos)
            return bytes;
        start = slash + 1;
    }
}

// Names compare as a server on a case-blind file system would see them.
std::string FoldedName(const std::string& name)
{
    std::string folded = name;
    for (char& c : folded)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

bool IsHtmlName(const std::string& name)
{
    const std::string folded = FoldedName(name);
    return EndsWithNoCase(folded, ".htm") || EndsWithNoCase(folded, ".html");
}

std::string LowerExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string ext = name.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

bool WriteBytes(const std::string& path, const void* data, size_t size)
{
    // A link the user left under a name the export writes is replaced, not written through;
    // the file takes its name only when whole, so that a write that fails leaves the file an
    // earlier export wrote there as it was.
    return platform::RemoveLinkAt(path) && platform::ReplaceFileContents(path, data, size);
}

// A view without a shell: the page's objects are made as windows of our own under it, which
// needs no display.
class ExportPageView : public CPageView {
public:
    ExportPageView(CNavObjArray& books, CCourseSettings& settings, const std::string& path)
        : m_books(books), m_settings(settings), m_strPath(path)
    {
        m_window.Create(nullptr, RECT{0, 0, kPageWidth, kPageHeight}, WS_VISIBLE);
    }
    platform::Window* GetWindow() override { return &m_window; }
    CCourseSettings* GetCourseSettings() override { return &m_settings; }
    std::string GetDocumentPath() override { return m_strPath; }
    CNavObjArray* GetBookList() override { return &m_books; }
    BOOL SetPendingJump(int, const CGuid&, const std::string&, int, int) override { return FALSE; }
    void PostPendingJump() override {}
    void ApplyScreenSize(int, int, int) override {}
    CPage* GetCurrentPage() override { return m_pPage; }
    // The pages are written, never shown: their sounds and videos are neither opened nor played
    // (the player opens them from its media cache, which an export has none of).
    BOOL OpensPageMedia() override { return FALSE; }

    platform::Window m_window;
    CNavObjArray& m_books;
    CCourseSettings& m_settings;
    std::string m_strPath;
    CPage* m_pPage = nullptr;
};

struct ExportedPage {
    CNavObjBase* book = nullptr;
    int index = 0;
    std::string name;
};

// Writes text through a line object of its own with all options off.
void Line(CFile* file, const std::string& text)
{
    CTextLine line;
    line.SetText(text).WriteLine(file);
}

class CourseHtmlWriter {
public:
    CourseHtmlWriter(const CourseHtmlWriter&) = delete;
    CourseHtmlWriter& operator=(const CourseHtmlWriter&) = delete;
    ~CourseHtmlWriter()
    {
        std::error_code error;
        if (!m_strTextFolder.empty())
            fs::remove_all(m_strTextFolder, error);
    }
    CourseHtmlWriter(CPmtFile* container, const std::string& coursePath, const std::string& folder,
                     const CourseHtmlOptions& options, CourseHtmlResult& result)
        : m_pContainer(container), m_strCoursePath(coursePath), m_strFolder(folder), m_options(options),
          m_result(result)
    {
    }

    int Run()
    {
        LeftOutWatch watch(m_bIncomplete);
        const int status = RunSteps();
        return status == 0 && m_bIncomplete ? kHtmlExportFailed : status;
    }

private:
    int RunSteps();
    bool Cancelled() const { return m_options.progress && m_options.progress->IsCancelled(); }
    void Step()
    {
        if (m_options.progress)
            m_options.progress->Step();
    }
    std::string Path(const std::string& name) const { return (fs::path(m_strFolder) / name).string(); }
    // Where a page is written before it takes its place in the output folder.
    fs::path StagedPage(const std::string& name) const { return fs::path(m_strTextFolder) / "pages" / name; }
    // Renames the pages, whole, into the output folder.
    bool PlacePages();
    bool WriteFile(const std::string& name, const std::string& text);
    // Writes bytes under a name of the folder (UTF-8, may hold subfolders) and notes the name
    // as taken by source, the course file it holds.
    bool WriteNamedFile(const std::string& diskName, const std::string& source, const std::vector<uint8_t>& bytes);
    // Whether the name is free for the course file source: no other file of this export took
    // it, and no other file of the course would be copied out under it.
    bool IsNameFree(const std::string& diskName, const std::string& source) const;
    // Says what of the course cannot go into the export; the export then fails.
    void Missing(const std::string& message);
    // Whether a read of the course met damage (the container said so); reported once.
    bool CourseDamaged();
    void CollectPages();
    std::string TargetOf(const CAction& action, size_t current) const;
    std::string ExportPicture(const std::string& name, int width, int height);
    bool WritePage(size_t n);
    // The course's own files a page's markup names by a plain name (a web page a browser
    // object shows, a movie) are copied out beside the page; markup is text in charset.
    void CopyReferencedFiles(const std::string& markup, PageCharset charset);
    // The addresses of the markup that name files below the folder, as UTF-8, joined to it.
    static void AddReferences(const std::string& markup, PageCharset charset, const std::string& folder,
                              std::vector<std::string>& pending);
    // Copies the course files the addresses name, and those the copied pages name in turn.
    void CopyFiles(std::vector<std::string> pending);
    // Writes the course file internal under diskName, once; a copied page or style sheet adds
    // the addresses it holds to pending.
    void CopyCourseFile(const std::string& internal, const std::string& diskName, std::vector<std::string>& pending);
    // A media file an object names by its stored path, which the page gives by pageName: the
    // course holds it under that path, or under its file name alone.
    void CopyMediaFile(const std::string& stored, const std::string& pageName);
    // A streaming media object's play list, and the media file it names, beside the page.
    void WritePlayList(const CStreamingMediaWindow& media);
    void WritePageBody(CPage& page, CFile* file, size_t n, std::string& script);
    // The script function a button or hotspot named id runs: a jump to an exported page or a
    // web address; empty for every other action.
    std::string ActionFunction(const std::string& id, const CAction* action, size_t n) const;
    // The image map of a picture's hotspots (id + "M") over the picture as the page shows it,
    // their click handlers and their action functions.
    void WriteHotspotMap(CFile* file, CImage& image, const CHotspotArray& hotspots, const std::string& id,
                         int width, int height, size_t n, std::string& script);
    bool WriteTocPage();
    bool WriteIndexPage();
    // CourseScores.js: what the launch page of a SCORM package tells the learning management
    // system the learner's score and result against.
    bool WriteCourseScores();

    CPmtFile* m_pContainer;
    std::string m_strCoursePath;
    std::string m_strFolder;
    const CourseHtmlOptions& m_options;
    CourseHtmlResult& m_result;
    CNavObjArray m_books;
    CCourseSettings m_settings;
    std::vector<ExportedPage> m_pages;
    std::vector<std::string> m_pageFiles;
    // The export's name of each picture already written out, by the picture's course name.
    std::map<std::string, std::string> m_pictureNames;
    // Every name this export wrote (folded), with the course file it holds ("" for the export's
    // own files).
    std::map<std::string, std::string> m_takenNames;
    // The same names as written: names that differ in letter case alone are other files to a
    // web server and are kept apart.
    std::map<std::string, std::string> m_writtenNames;
    // Set when something the pages name could not be written: the export fails.
    bool m_bIncomplete = false;
    // The private folder where the text boxes are converted; never the user's.
    std::string m_strTextFolder;
    // The questions the pages let the learner answer, in page order, with their possible points.
    std::vector<std::pair<std::string, int>> m_scoredQuestions;
    std::string m_strTitle;
};

bool CourseHtmlWriter::WriteFile(const std::string& name, const std::string& text)
{
    const std::string path = Path(name);
    if (!WriteBytes(path, text.data(), text.size())) {
        Report(m_options, FormatText("Cannot create [%s]", QuoteDiskName(path).c_str()));
        return false;
    }
    m_result.files.push_back(path);
    m_takenNames[FoldedName(name)];
    m_writtenNames[name];
    return true;
}

bool CourseHtmlWriter::WriteNamedFile(const std::string& diskName, const std::string& source,
                                      const std::vector<uint8_t>& bytes)
{
    const std::string path = Path(diskName);
    // A link left under the name of a folder the file goes into is replaced as well.
    bool linksGone = true;
    fs::path folder = m_strFolder;
    for (const fs::path& part : fs::path(diskName).parent_path())
        linksGone = platform::RemoveLinkAt((folder /= part).string()) && linksGone;
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    if (!linksGone || !WriteBytes(path, bytes.data(), bytes.size())) {
        Report(m_options, FormatText("Cannot create [%s]", QuoteDiskName(path).c_str()));
        return false;
    }
    m_result.files.push_back(path);
    m_takenNames[FoldedName(diskName)] = source;
    m_writtenNames[diskName] = source;
    return true;
}

bool CourseHtmlWriter::IsNameFree(const std::string& diskName, const std::string& source) const
{
    if (m_takenNames.count(FoldedName(diskName)))
        return false;
    const std::string internal = platform::Utf8ToCp1252(diskName);
    return FoldedName(internal) == FoldedName(source) || !CAppFile::ExistsInContainer(m_pContainer, internal);
}

void CourseHtmlWriter::Missing(const std::string& message)
{
    Report(m_options, message);
    m_bIncomplete = true;
}

bool CourseHtmlWriter::CourseDamaged()
{
    if (!m_pContainer->DamageFound())
        return false;
    if (!m_bIncomplete)
        Report(m_options, "The course is damaged: its pages cannot be exported whole.");
    m_bIncomplete = true;
    return true;
}

void CourseHtmlWriter::CollectPages()
{
    for (int b = 0; b < m_books.GetSize(); ++b) {
        CNavObjBase* book = m_books.GetBook(b);
        if (!book)
            break;
        for (int i = 0; i < book->GetPageCount(); ++i) {
            if (!book->IsValidPage(i) || book->IsHidden(i))
                continue;
            m_pages.push_back(ExportedPage{book, i, ExportPageName(*book, i)});
        }
    }
}

std::string CourseHtmlWriter::TargetOf(const CAction& action, size_t current) const
{
    if (m_pages.empty())
        return {};
    switch (action.m_nCode) {
    case 256: return m_pages.front().name;
    case 257: return current > 0 ? m_pages[current - 1].name : std::string();
    case 258: return current + 1 < m_pages.size() ? m_pages[current + 1].name : std::string();
    case 259: return m_pages.back().name;
    case 0:
    case 1:
        for (const ExportedPage& page : m_pages)
            if (page.book->GetBookId() == action.m_nJumpBookId &&
                page.book->GetPageGuid(page.index) == action.m_jumpPageGuid)
                return page.name;
        return {};
    default: return {};
    }
}

// The picture as a file a browser shows: GIF, JPEG, PNG and BMP files are copied as they are,
// every other kind is drawn and written as PNG. "" when the course does not hold it; a picture
// it holds and that cannot be read whole is reported and fails the export.
std::string CourseHtmlWriter::ExportPicture(const std::string& name, int width, int height)
{
    if (name.empty())
        return {};
    if (const auto found = m_pictureNames.find(name); found != m_pictureNames.end())
        return found->second;
    if (!CAppFile::ExistsInContainer(m_pContainer, name))
        return {};
    const std::string ext = LowerExtension(name);
    const bool web = ext == "gif" || ext == "jpg" || ext == "jpeg" || ext == "png" || ext == "bmp";
    std::vector<uint8_t> bytes;
    if (web) {
        // Copied as it is, but only when it shows: the player reports a picture it cannot
        // decode as damaged, and a browser would show it broken.
        CImagePicture picture(m_pContainer);
        if (picture.LoadFile(name, TRUE) != TRUE || !picture.HasPicture() ||
            ReadInternalFile(m_pContainer, name, 0, bytes) != InternalFileRead::Ok) {
            Missing(FormatText("Unable to read file in AQC: %s", name.c_str()));
            return {};
        }
    } else {
        CImagePicture picture(m_pContainer);
        if (picture.LoadFile(name, TRUE) != TRUE || !picture.HasPicture()) {
            Missing(FormatText("Unable to read file in AQC: %s", name.c_str()));
            return {};
        }
        const RECT rect = picture.GetPictureRect();
        const int w = picture.IsVector() ? std::max(width, 1) : std::max<int>(rect.right, 1);
        const int h = picture.IsVector() ? std::max(height, 1) : std::max<int>(rect.bottom, 1);
        platform::Canvas canvas(w, h);
        canvas.FillSolidRect(RECT{0, 0, w, h}, RGB(255, 255, 255));
        if (picture.IsVector())
            picture.DrawVectorPicture(canvas, RECT{0, 0, w, h}, 0, RGB(255, 255, 255));
        else
            picture.DrawDib(canvas, 0, 0);
        if (!canvas.EncodePng(bytes)) {
            Missing(FormatText("Unable to read file in AQC: %s", name.c_str()));
            return {};
        }
    }
    // The page's image tag passes the name through MakeHtmlName again: the name is made one that
    // the conversion keeps as it is, flat beside the page, with the extension of what it holds.
    // A picture drawn anew keeps its own extension in its name, so that "a.tif" and "a.pcx" stay
    // apart.
    std::string stem = web ? name.substr(0, name.size() - ext.size() - 1) : name;
    for (char& c : stem)
        if (static_cast<unsigned char>(c) < 0x20 || c == '%' || c == '#' || c == '?' || c == '/' || c == '\\' ||
            c == '.')
            c = '_';
    if (stem.empty())
        stem = "_";
    const std::string type = !web ? "png" : ext == "jpeg" ? "jpg" : ext;
    std::string htmlName;
    // Two pictures whose names turn into one name each keep a file of their own.
    for (int n = 1;; ++n) {
        htmlName = (n == 1 ? stem : stem + "_" + std::to_string(n)) + "." + type;
        MakeHtmlName(htmlName, FALSE, FALSE, FALSE);
        if (IsNameFree(platform::Cp1252ToUtf8(htmlName), name))
            break;
    }
    // The page names the picture in its own text, which reaches the disk as UTF-8: so does the
    // picture's file name.
    if (!WriteNamedFile(platform::Cp1252ToUtf8(htmlName), name, bytes)) {
        m_bIncomplete = true;
        return {};
    }
    m_pictureNames[name] = htmlName;
    return htmlName;
}

void CourseHtmlWriter::WritePageBody(CPage& page, CFile* file, size_t n, std::string& script)
{
    CTextLine line;
    int z = 1;
    if (page.m_pBackground) {
        const std::string picture = ExportPicture(page.m_pBackground->GetFileName(), kPageWidth, kPageHeight);
        if (!picture.empty()) {
            line.SetText(FormatHtmlDiv(0, 0, 0, kPageWidth, kPageHeight, 0, "BKG", FALSE, std::string(), FALSE))
                .Write(file);
            line.SetText(WriteImageTagNoBorder(0, picture, kPageWidth, kPageHeight, std::string(), std::string(),
                                               std::string()))
                .Write(file);
            Line(file, "</DIV>");
        }
    }
    int imageIndex = 0;
    for (const auto& image : page.m_images) {
        platform::Window* window = image ? image->GetWindow() : nullptr;
        if (!window)
            continue;
        const RECT r = window->GetWindowRectInParent();
        const int width = r.right - r.left;
        const int height = r.bottom - r.top;
        const std::string picture = ExportPicture(image->GetFileName(), width, height);
        if (picture.empty())
            continue;
        const std::string id = FormatText("IMG%d", imageIndex++);
        auto* cimage = dynamic_cast<CImage*>(image.get());
        const CHotspotArray* hotspots = cimage ? image->GetHotspots() : nullptr;
        const bool mapped = hotspots && hotspots->GetSize() > 0;
        line.SetText(FormatHtmlDiv(0, r.left, r.top, width, height, 100 + z++, id, FALSE, std::string(), FALSE))
            .Write(file);
        line.SetText(WriteImageTag(0, picture, r.left, r.top, width, height, mapped ? id + "M" : std::string(),
                                   id + "P", std::string()))
            .Write(file);
        Line(file, "</DIV>");
        if (mapped)
            WriteHotspotMap(file, *cimage, *hotspots, id, width, height, n, script);
    }
    for (size_t i = 0; i < page.m_hosts.size(); ++i) {
        CPageObjectWindow* host = page.m_hosts[i].get();
        CHostedObject* object = host ? host->GetHostedObject() : nullptr;
        if (!object || host->m_nType == PAGE_OBJECT_TEXT_BOX)
            continue;
        const std::string prefix = FormatText(g_strQuestionFilePattern.c_str(), static_cast<unsigned>(i));
        const int left = host->m_rect[0];
        const int top = host->m_rect[1];
        const int width = host->m_rect[2];
        const int height = host->m_rect[3];
        if (auto* question = dynamic_cast<CQuestionPropertyPage*>(object))
            question->WriteHtml(file, prefix, left, top, 300 + z++);
        else if (auto* flash = dynamic_cast<CFlashWindow*>(object)) {
            flash->WriteHtml(file, prefix, left, top, width, height);
            if (!flash->useAltPath)
                CopyMediaFile(flash->swfPath, flash->GetHtmlMovieName());
        } else if (auto* media = dynamic_cast<CStreamingMediaWindow*>(object)) {
            media->WriteHtml(file, prefix, left, top, width, height);
            if (!media->m_bUseAltPath)
                WritePlayList(*media);
        } else if (auto* browser = dynamic_cast<CWebBrowserWindow*>(object)) {
            browser->WriteHtml(file, left, top, width, height, 300 + z++, [this](const std::string& name) {
                return CAppFile::ExistsInContainer(m_pContainer, name) != FALSE;
            });
        }
        else if (host->m_nType == PAGE_OBJECT_WEB_WIDGET)
            object->WriteBodyHtml(*file, prefix, left, top, width, height, 300 + z++);
    }
    int buttonIndex = 0;
    for (const auto& button : page.m_buttons) {
        platform::Window* window = button ? button->GetWindow() : nullptr;
        CAction* action = button ? button->GetAction() : nullptr;
        if (!window)
            continue;
        const RECT r = window->GetWindowRectInParent();
        const std::string id = FormatText("BTN%d", buttonIndex++);
        WriteHtmlScriptButton(file, button->GetCaption(), r.left, r.top, r.right - r.left, r.bottom - r.top, id,
                              "Arial", 10, RGB(0, 0, 0), FALSE, FALSE, static_cast<COLORREF>(-1), FALSE,
                              std::string());
        script += ActionFunction(id, action, n);
    }
    WritePageHtml(page, file, (fs::path(m_strTextFolder) / "").string());
}

std::string CourseHtmlWriter::ActionFunction(const std::string& id, const CAction* action, size_t n) const
{
    const std::string target = action ? TargetOf(*action, n) : std::string();
    std::string script = "function " + id + "() { ";
    if (!target.empty())
        script += "GoToPage('" + EscapeScriptText(target) + "'); ";
    else if (action && action->m_nCode == 21 && !action->m_strExeName.empty())
        script += "OpenAddress('" + EscapeScriptText(action->m_strExeName) + "'); ";
    script += "}\r\n";
    return script;
}

void CourseHtmlWriter::WriteHotspotMap(CFile* file, CImage& image, const CHotspotArray& hotspots,
                                       const std::string& id, int width, int height, size_t n, std::string& script)
{
    // The hotspots' points are in the picture's own pixels; the page shows the picture
    // stretched to the image's place.
    const int pictureWidth = image.m_nPictureWidth > 0 ? image.m_nPictureWidth : width;
    const int pictureHeight = image.m_nPictureHeight > 0 ? image.m_nPictureHeight : height;
    Line(file, "<MAP NAME='" + id + "M'>");
    for (int i = 0; i < hotspots.GetSize(); ++i) {
        const CPointArray* hotspot = hotspots.GetAt(i);
        // Fewer than three points enclose nothing, as in the player.
        if (!hotspot || hotspot->GetSize() < 3)
            continue;
        std::string coords;
        for (int p = 0; p < hotspot->GetSize(); ++p) {
            const POINT point = hotspot->GetAt(p);
            const long long x = static_cast<long long>(point.x) * width / pictureWidth;
            const long long y = static_cast<long long>(point.y) * height / pictureHeight;
            coords += (p ? "," : "") + std::to_string(x) + "," + std::to_string(y);
        }
        // Each event goes to the click handler, which runs the action only for the hotspot's own
        // button, click kind and keys.
        const std::string call = FormatText("%sH%u_Click(event); return false;", id.c_str(), static_cast<unsigned>(i));
        Line(file, "<AREA SHAPE='poly' COORDS='" + coords + "' HREF='#' onclick='" + call + "' ondblclick='" + call +
                       "' oncontextmenu='" + call + "' onauxclick='" + call + "'>");
    }
    Line(file, "</MAP>");
    CMemFile handlers;
    image.WriteHotspotHtmlActions(&handlers, id, std::string());
    image.WriteHotspotHtmlClickHandlers(&handlers, id, 0);
    script.append(handlers.Bytes().begin(), handlers.Bytes().end());
    for (int i = 0; i < hotspots.GetSize(); ++i)
        if (const CPointArray* hotspot = hotspots.GetAt(i))
            script += ActionFunction(FormatText("%sH%u", id.c_str(), static_cast<unsigned>(i)), &hotspot->m_action, n);
}

void CourseHtmlWriter::AddReferences(const std::string& markup, PageCharset charset, const std::string& folder,
                                     std::vector<std::string>& pending)
{
    for (const std::string& value : ReferencedValues(markup)) {
        // A browser reads the letters of an address in the page's charset and asks for the
        // file by their UTF-8 bytes, as the export names files; escapes in it are those bytes.
        const std::string address = charset == PageCharset::Utf8    ? value
                                    : charset == PageCharset::Other ? platform::DiskNameToUtf8(value)
                                                                    : platform::Cp1252ToUtf8(value);
        if (!RelativeFilePath(DecodeAttribute(address)).empty())
            pending.push_back(folder + address);
    }
}

void CourseHtmlWriter::CopyReferencedFiles(const std::string& markup, PageCharset charset)
{
    std::vector<std::string> pending;
    AddReferences(markup, charset, std::string(), pending);
    CopyFiles(std::move(pending));
}

void CourseHtmlWriter::CopyFiles(std::vector<std::string> pending)
{
    // The course's web pages name pictures and pages of the course in their turn: each file is
    // copied once, and the walk ends when no copied page names a new one.
    while (!pending.empty()) {
        const std::string path = RelativeFilePath(DecodeAttribute(pending.back()));
        pending.pop_back();
        if (path.empty())
            continue;
        // Escaped bytes that are no UTF-8 are taken as the course's own letters.
        const std::string diskName = platform::DiskNameToUtf8(path);
        const std::string internal = platform::Utf8ToCp1252(diskName);
        if (const auto written = m_writtenNames.find(diskName);
            written != m_writtenNames.end() && written->second == internal)
            continue;
        if (!CAppFile::ExistsInContainer(m_pContainer, internal))
            continue;
        CopyCourseFile(internal, diskName, pending);
    }
}

void CourseHtmlWriter::CopyCourseFile(const std::string& internal, const std::string& diskName,
                                      std::vector<std::string>& pending)
{
    const auto written = m_writtenNames.find(diskName);
    if (written != m_writtenNames.end() && written->second == internal)
        return;
    // The export's own files keep their names, on a file system blind to letter case too.
    const auto taken = m_takenNames.find(FoldedName(diskName));
    if (written != m_writtenNames.end() || (taken != m_takenNames.end() && taken->second.empty())) {
        Missing(FormatText("Cannot copy %s: the export writes another file of that name.", internal.c_str()));
        return;
    }
    std::vector<uint8_t> bytes;
    if (ReadInternalFile(m_pContainer, internal, 0, bytes) != InternalFileRead::Ok) {
        Missing(FormatText("Unable to read file in AQC: %s", internal.c_str()));
        return;
    }
    const bool page = IsHtmlName(diskName);
    const PageCharset charset = page ? DeclaredCharset(bytes) : PageCharset::Other;
    std::vector<uint8_t> text = bytes;
    if (page)
        DeclareCp1252(text);
    if (!WriteNamedFile(diskName, internal, text)) {
        m_bIncomplete = true;
        return;
    }
    if (page || LowerExtension(diskName) == "css") {
        // Addresses in a page below a folder are relative to that folder.
        const size_t slash = diskName.rfind('/');
        const std::string folder = slash == std::string::npos ? std::string() : diskName.substr(0, slash + 1);
        AddReferences(std::string(bytes.begin(), bytes.end()), charset, folder, pending);
    }
}

void CourseHtmlWriter::CopyMediaFile(const std::string& stored, const std::string& pageName)
{
    std::string nameAlone = stored;
    StripDirectory(nameAlone);
    const std::string diskName = platform::Cp1252ToUtf8(pageName);
    for (const std::string& internal : {stored, nameAlone}) {
        if (internal.empty() || !CAppFile::ExistsInContainer(m_pContainer, internal))
            continue;
        std::vector<std::string> pending;
        CopyCourseFile(internal, diskName, pending);
        CopyFiles(std::move(pending));
        return;
    }
}

void CourseHtmlWriter::WritePlayList(const CStreamingMediaWindow& media)
{
    const std::string diskName = platform::Cp1252ToUtf8(media.GetAsxName());
    if (diskName.empty() || m_writtenNames.count(diskName))
        return;
    const std::string list = media.AsxPlayList();
    if (!WriteNamedFile(diskName, std::string(), std::vector<uint8_t>(list.begin(), list.end()))) {
        m_bIncomplete = true;
        return;
    }
    CopyMediaFile(media.m_strMediaPath, media.GetAsxReference());
}

bool CourseHtmlWriter::WritePage(size_t n)
{
    const ExportedPage& entry = m_pages[n];
    // The page is loaded as the view shows it, its book and its entry current: that entry names
    // its master page.
    m_books.m_pCurrentBook = entry.book;
    entry.book->SetCurrentPage(entry.index);
    ExportPageView view(m_books, m_settings, m_strCoursePath);
    CPage page(&view, entry.book, entry.book->GetPageGuid(entry.index), entry.book->GetPageFileName(entry.index),
               m_pContainer, entry.book->GetPageId(entry.index));
    view.m_pPage = &page;
    // A page the course cannot give whole is refused, as the content package refuses it: an
    // export without it would quietly lose the page.
    const std::string pageFile = entry.book->GetPageFileName(entry.index);
    if (!CAppFile::ExistsInContainer(m_pContainer, pageFile)) {
        Report(m_options, FormatText("Unable to read the page \"%s\" (%s).",
                                     entry.book->GetPageCaption(entry.index).c_str(), pageFile.c_str()));
        return false;
    }
    // A page or master page that does not read whole is damaged, as the content package judges
    // it: the page would lose what the damage hides.
    const bool whole = page.LoadWithMaster();
    if (CourseDamaged())
        return false;
    if (!whole) {
        Report(m_options, FormatText("Unable to read the page \"%s\" (%s).",
                                     entry.book->GetPageCaption(entry.index).c_str(), pageFile.c_str()));
        m_bIncomplete = true;
        return false;
    }

    CMemFile body;
    std::string script;
    WritePageBody(page, &body, n, script);
    // The page's markup is the course's text until the page is written out as UTF-8.
    CopyReferencedFiles(std::string(body.Bytes().begin(), body.Bytes().end()), PageCharset::Cp1252);
    if (m_bIncomplete || CourseDamaged())
        return false;

    // What the page's web widgets add: text above <html>, markup in the head, and the scripts
    // run when the page loads and unloads.
    CMemFile top, head, onLoad, onUnload;
    for (size_t i = 0; i < page.m_hosts.size(); ++i) {
        CPageObjectWindow* host = page.m_hosts[i].get();
        CHostedObject* object = host ? host->GetHostedObject() : nullptr;
        if (!object || host->m_nType != PAGE_OBJECT_WEB_WIDGET)
            continue;
        object->WriteHtmlTop(top);
        object->WriteHtmlHead(head);
        object->WriteHtmlOnLoad(onLoad);
        object->WriteHtmlOnUnload(onUnload);
    }
    const auto append = [](CMemFile& to, const CMemFile& from) {
        to.Write(from.Bytes().data(), static_cast<UINT>(from.Bytes().size()));
    };

    CMemFile file;
    append(file, top);
    Line(&file, "<html>");
    Line(&file, "<head>");
    Line(&file, "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">");
    std::string caption = entry.book->GetPageCaption(entry.index);
    Line(&file, "<title>" + EscapeHtmlText(caption.empty() ? m_strTitle : caption) + "</title>");
    Line(&file, "<LINK href='kestrin.css' rel='stylesheet' type='text/css'>");
    CHtmlTemplate& html = HtmlTemplate();
    if (html.IsLoaded()) {
        const std::string sniffer = html.GetSection("Sniffer");
        file.Write(sniffer.data(), static_cast<UINT>(sniffer.size()));
        const std::string library = html.GetSection("ScoreLibrary");
        file.Write(library.data(), static_cast<UINT>(library.size()));
    }
    WriteScriptBegin(&file);
    Line(&file, FormatText("var sCourseTitle = '%s';", EscapeScriptText(m_strTitle).c_str()));
    for (size_t i = 0; i < page.m_hosts.size(); ++i) {
        CPageObjectWindow* host = page.m_hosts[i].get();
        CHostedObject* object = host ? host->GetHostedObject() : nullptr;
        auto* question = dynamic_cast<CQuestionPropertyPage*>(object);
        if (!question)
            continue;
        const std::string prefix = FormatText(g_strQuestionFilePattern.c_str(), static_cast<unsigned>(i));
        question->WriteScoreScript(&file, prefix);
        std::string id;
        int points = 0;
        if (!question->GetHtmlScore(&id, &points))
            continue;
        // A question done on an earlier visit of the page comes back closed.
        Line(&file, "CloseWhenDone('" + EscapeScriptText(id) + "', '" + EscapeScriptText(prefix) + "');");
        // An untracked question still asks again and gives its feedback, but the course's score
        // knows nothing of it, as in the player's totals.
        if (!question->IsScoreTracked()) {
            Line(&file, "LeaveOutOfScore('" + EscapeScriptText(id) + "');");
            continue;
        }
        if (std::none_of(m_scoredQuestions.begin(), m_scoredQuestions.end(),
                         [&](const auto& scored) { return scored.first == id; }))
            m_scoredQuestions.emplace_back(id, std::max(points, 0));
    }
    Line(&file, "function ResetPage()");
    Line(&file, "{");
    for (size_t i = 0; i < page.m_hosts.size(); ++i) {
        CPageObjectWindow* host = page.m_hosts[i].get();
        CHostedObject* object = host ? host->GetHostedObject() : nullptr;
        if (auto* question = dynamic_cast<CQuestionPropertyPage*>(object))
            question->WriteResetScript(&file, FormatText(g_strQuestionFilePattern.c_str(), static_cast<unsigned>(i)));
    }
    Line(&file, "}");
    file.Write(script.data(), static_cast<UINT>(script.size()));
    const bool widgetLoad = !onLoad.Bytes().empty();
    const bool widgetUnload = !onUnload.Bytes().empty();
    if (widgetLoad) {
        Line(&file, "function WidgetsLoad()");
        Line(&file, "{");
        append(file, onLoad);
        Line(&file, "}");
    }
    if (widgetUnload) {
        Line(&file, "function WidgetsUnload()");
        Line(&file, "{");
        append(file, onUnload);
        Line(&file, "}");
    }
    WriteScriptEnd(&file);
    append(file, head);
    Line(&file, "</head>");
    const COLORREF background = page.m_crBackground;
    Line(&file, "<body bgcolor='" + ColorToHtml(background) + "' onload='PageLoad();" +
                    (widgetLoad ? " WidgetsLoad();" : "") + "'" +
                    (widgetUnload ? " onunload='WidgetsUnload();'" : "") + ">");
    file.Write(body.Bytes().data(), static_cast<UINT>(body.Bytes().size()));
    Line(&file, "</body>");
    Line(&file, "</html>");

    const std::vector<uint8_t>& bytes = file.Bytes();
    const std::string text = platform::Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                                     bytes.size()));
    // The page waits in the export's own folder until its text boxes are in it: the output
    // folder never holds a page without them.
    std::error_code error;
    fs::create_directories(StagedPage(entry.name).parent_path(), error);
    if (!WriteBytes(StagedPage(entry.name).string(), text.data(), text.size())) {
        Report(m_options, FormatText("Cannot create [%s]", QuoteDiskName(Path(entry.name)).c_str()));
        return false;
    }
    m_pageFiles.push_back(entry.name);
    return true;
}

bool CourseHtmlWriter::PlacePages()
{
    for (const std::string& name : m_pageFiles) {
        // As every file of the export: a link at the name is replaced, a file that may not be
        // written is kept.
        const std::string path = Path(name);
        if (!platform::RemoveLinkAt(path) || platform::MayNotBeWritten(path) ||
            std::rename(StagedPage(name).c_str(), path.c_str()) != 0) {
            Report(m_options, FormatText("Cannot create [%s]", QuoteDiskName(Path(name)).c_str()));
            return false;
        }
        m_result.files.push_back(Path(name));
    }
    return true;
}

bool CourseHtmlWriter::WriteTocPage()
{
    CMemFile file;
    WriteTocHtmlPage(m_books, &file, m_strTitle);
    const std::vector<uint8_t>& bytes = file.Bytes();
    return WriteFile("toc.htm", platform::Cp1252ToUtf8(std::string_view(
                                    reinterpret_cast<const char*>(bytes.data()), bytes.size())));
}

bool CourseHtmlWriter::WriteCourseScores()
{
    // The course passes at its lowest certificate: the least score any of its tests certifies.
    double passing = -1;
    std::vector<std::string> tests;
    CPmtSubFile directory(m_pContainer);
    for (int32_t slot = directory.FindFirst(); slot >= 0; slot = directory.FindNext(slot)) {
        const std::string name = directory.GetEntryName();
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".TST") == 0)
            tests.push_back(name);
    }
    for (const std::string& name : tests) {
        CTestConfig test;
        test.m_pmtData = m_pContainer;
        if (!test.Load(name))
            continue;
        for (const CNavBookInfo& certificate : test.m_certificates)
            if (passing < 0 || certificate.m_dMinScore < passing)
                passing = std::clamp(certificate.m_dMinScore, 0.0, 100.0);
    }
    std::string text = "// The course's scored questions with their possible points, and its passing percentage\r\n"
                       "// (-1: none).\r\nvar aCourseQuestions = {";
    for (size_t i = 0; i < m_scoredQuestions.size(); ++i)
        text += (i ? ",\r\n  '" : "\r\n  '") + EscapeScriptText(m_scoredQuestions[i].first) + "': " +
                std::to_string(m_scoredQuestions[i].second);
    // A certificate's stored score may be no number at all: written so that the script reads it.
    const std::string percent = std::isnan(passing) ? FormatScriptNumber(passing) : ExportFormat("%g", passing);
    text += "\r\n};\r\nvar iCoursePassingPercent = " + percent + ";\r\n";
    return WriteFile("CourseScores.js", text);
}

bool CourseHtmlWriter::WriteIndexPage()
{
    std::string text;
    text += "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n";
    text += "<title>" + EscapeHtmlText(platform::Cp1252ToUtf8(m_strTitle)) + "</title>\r\n";
    text += "<script language='JavaScript'>\r\n";
    // The page frame is this page's own: in a SCORM package this page is itself a frame of the
    // launch page, whose frames have no page frame.
    text += "function showPage(page) { if (/^[A-Za-z0-9_.-]+$/.test(page)) { frames['PAGE'].location.href = page; } }\r\n";
    text += "</script>\r\n</head>\r\n";
    text += "<frameset cols='220,*'>\r\n";
    text += "  <frame name='TOC' src='toc.htm'>\r\n";
    text += "  <frame name='PAGE' src='" + EscapeHtmlText(m_result.firstPage) + "'>\r\n";
    text += "</frameset>\r\n</html>\r\n";
    return WriteFile("Indexp.htm", text);
}

int CourseHtmlWriter::RunSteps()
{
    std::error_code error;
    if (!fs::is_directory(m_strFolder, error) && !fs::create_directory(m_strFolder, error)) {
        Report(m_options, FormatText("Cannot create the folder %s.", QuoteDiskName(m_strFolder).c_str()));
        return kHtmlExportFailed;
    }
    // The file's name is the file system's UTF-8; the title is a course text like the others.
    std::string title = platform::Utf8ToCp1252(fs::path(m_strCoursePath).stem().string());
    m_strTitle = title.empty() ? "Untitled" : title;

    m_settings.m_pContainer = m_pContainer;
    m_settings.Load();
    m_settings.ExchangeChunk(0);
    LoadCourseBooks(m_books, m_pContainer);
    if (CourseDamaged())
        return kHtmlExportFailed;

    const std::string resources = m_options.resourceFolder.empty() ? HtmlResourceFolder() : m_options.resourceFolder;
    if (HasTemplate(resources))
        HtmlTemplate().Load((fs::path(resources) / "Resources.htm").string());
    else
        Report(m_options, FormatText("Cannot open html template file %s.",
                                     QuoteDiskName((fs::path(resources) / "Resources.htm").string()).c_str()));
    if (m_options.copySupportFiles) {
        const std::string refused =
            RefusedUserFunctionsMessage(m_settings.m_strUserFunctions, m_settings.m_nUserFunctionsSrc);
        if (!refused.empty())
            Report(m_options, refused);
        const auto list = HtmlSupportFiles(resources, m_settings.m_strUserFunctions, m_settings.m_nUserFunctionsSrc,
                                           1);
        if (!CopyHtmlSupportFiles(list, m_strFolder, m_result.files, m_options.report))
            return kHtmlExportFailed;
        for (const std::string& file : m_result.files)
            m_takenNames[FoldedName(fs::path(file).lexically_relative(m_strFolder).string())];
    }
    if (Cancelled())
        return kHtmlExportCancelled;

    CollectPages();
    if (m_pages.empty()) {
        Report(m_options, "The course has no page to export.");
        return kHtmlExportFailed;
    }
    m_result.firstPage = m_pages.front().name;
    // The export's own files keep their names: the course's pictures and web files take others.
    for (const ExportedPage& page : m_pages)
        m_takenNames[FoldedName(page.name)];
    for (const char* name : {"toc.htm", "Indexp.htm", "CourseScores.js", "MetaTags.txt"})
        m_takenNames[FoldedName(name)];
    // The text boxes are written and converted in a folder of the export's own, made new
    // and removed whole at the end: the user's files in the output folder are never read as
    // text boxes, converted or removed.
    std::string textFolder = (fs::path(m_strFolder) / ".text-XXXXXX").string();
    if (!::mkdtemp(textFolder.data())) {
        Report(m_options, "Cannot create a temporary folder.");
        return kHtmlExportFailed;
    }
    m_strTextFolder = textFolder;
    g_nHtmlTextFiles = 0;
    for (size_t n = 0; n < m_pages.size(); ++n) {
        if (Cancelled())
            return kHtmlExportCancelled;
        if (!WritePage(n))
            return kHtmlExportFailed;
        Step();
    }
    if (g_nHtmlTextFiles > 0) {
        TextToHtmlResult converted = kTextToHtmlFailed;
        if (m_options.convertTextFiles) {
            converted = m_options.convertTextFiles(m_strTextFolder);
        } else {
            TextToHtmlCallbacks callbacks;
            callbacks.report = m_options.report;
            callbacks.cancelled = [this] { return Cancelled(); };
            converted = ConvertTextFilesToHtml(m_strTextFolder, callbacks);
        }
        if (converted == kTextToHtmlCancelled)
            return kHtmlExportCancelled;
        if (converted != kTextToHtmlDone)
            return kHtmlExportFailed;
        for (const std::string& page : m_pageFiles)
            if (!InlineConvertedTextBoxes(StagedPage(page).string(), m_strTextFolder)) {
                Report(m_options, FormatText("Cannot create [%s]", QuoteDiskName(Path(page)).c_str()));
                return kHtmlExportFailed;
            }
    }
    if (m_bIncomplete || !PlacePages())
        return kHtmlExportFailed;
    if (!WriteTocPage() || !WriteIndexPage() || !WriteCourseScores() || CourseDamaged())
        return kHtmlExportFailed;
    if (m_settings.m_astrMetaTags.size() > 0) {
        CMemFile tags;
        m_settings.WriteHtmlMetaTags(&tags);
        const std::vector<uint8_t>& bytes = tags.Bytes();
        if (!WriteFile("MetaTags.txt", std::string(bytes.begin(), bytes.end())))
            return kHtmlExportFailed;
    }
    m_result.mainPage = "Indexp.htm";
    return 0;
}

} // namespace

CourseHtmlResult ExportCourseHtml(CPmtFile* container, const std::string& coursePath, const std::string& folder,
                                  const CourseHtmlOptions& options)
{
    CExportSetup setup;
    CourseHtmlResult result;
    CourseHtmlWriter writer(container, coursePath, folder, options, result);
    result.status = writer.Run();
    return result;
}

CourseHtmlResult ExportCourseHtml(const std::string& coursePath, const std::string& folder,
                                  const CourseHtmlOptions& options)
{
    CPmtFile container;
    if (!container.Open(coursePath, FALSE) || !container.LoadTables()) {
        container.Close();
        CourseHtmlResult result;
        result.status = kHtmlExportFailed;
        if (options.report)
            options.report(FormatText("Unable to load course: %s", QuoteDiskName(coursePath).c_str()));
        return result;
    }
    CourseHtmlResult result = ExportCourseHtml(&container, coursePath, folder, options);
    container.Close();
    return result;
}
