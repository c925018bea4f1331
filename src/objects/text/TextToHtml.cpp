/*
 * Turns a folder of ".ter" documents into ".htm" files and then merges those into exported pages.
 * Each document is read, written as HTML and rewritten twice in place, after which its source is
 * removed; the file on disk carries the text from one step to the next. InlineConvertedTextBoxes
 * belongs after the conversion, since it reads the finished ".htm" files and takes only their
 * bodies. Converted text is handled as single bytes until that merge, where it becomes UTF-8.
 */
#include "objects/text/TextToHtml.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "objects/text/TerDocument.h"
#include "objects/text/TerHtml.h"
#include "objects/text/TerRead.h"
#include "platform/ReplacementFile.h"
#include "platform/TextEncoding.h"
#include "storage/MessageBox.h"
#include "storage/TextConversions.h"

namespace fs = std::filesystem;

namespace {

void Report(const TextToHtmlCallbacks& callbacks, const std::string& message)
{
    // Calling an empty std::function throws, so the callback is tested first.
    if (callbacks.report)
        callbacks.report(message);
}

bool ReadLines(const std::string& path, std::vector<std::string>& lines)
{
    // Binary mode leaves line ends as they are stored, and the loop strips a trailing carriage
    // return, so "\n" and "\r\n" files give the same lines. A last line without a line end is
    // still returned.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    lines.clear();
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return true;
}

// A page or a converted text box takes its name only when whole, so that a write that fails
// leaves the file as it was.
bool WriteText(const std::string& path, const std::string& text)
{
    return platform::ReplaceFileContents(path, text.data(), text.size());
}

bool ReadWhole(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

// The step that reads the written file again line by line and writes it back after the given
// change; a file that cannot be opened or written again is reported and the conversion goes on,
// to fail at its end (false): the file lacks the change.
bool RewriteFile(const std::string& path, const TextToHtmlCallbacks& callbacks,
                 const std::function<std::string(const std::vector<std::string>&)>& change)
{
    std::vector<std::string> lines;
    if (!ReadLines(path, lines)) {
        Report(callbacks, FormatText("Cannot open %s", QuoteDiskName(path).c_str()));
        return false;
    }
    // The lines are all in memory and the reading stream is closed by now, so the same path can be
    // replaced.
    if (!WriteText(path, change(lines))) {
        Report(callbacks, FormatText("Cannot create [%s]", QuoteDiskName(path).c_str()));
        return false;
    }
    return true;
}

} // namespace

std::string DecodeTextReferences(const std::string& line)
{
    std::string out;
    out.reserve(line.size());
    size_t i = 0;
    while (i < line.size()) {
        // "&#233;" becomes the single byte 233, while "&#60;" stays because 60 is '<'. "&#8364;"
        // stays too: the scan stops after 836 and finds '4' where the semicolon must be. Zero and
        // values from 256 up have no single-byte character to become and are kept as written.
        if (line[i] == '&' && i + 2 < line.size() && line[i + 1] == '#') {
            size_t j = i + 2;
            int value = 0;
            while (j < line.size() && j < i + 5 && std::isdigit(static_cast<unsigned char>(line[j]))) {
                value = value * 10 + (line[j] - '0');
                ++j;
            }
            const size_t digits = j - (i + 2);
            const bool markup = value == '&' || value == '<' || value == '>' || value == '"' || value == '\'';
            if (digits >= 1 && digits <= 3 && j < line.size() && line[j] == ';' && value > 0 && value < 256 &&
                !markup) {
                out += static_cast<char>(value);
                i = j + 1;
                continue;
            }
        }
        // A rejected reference loses nothing: only its '&' is copied here, and the following
        // characters pass through the loop as ordinary text.
        out += line[i++];
    }
    return out;
}

std::string AddStyleSheetLink(const std::vector<std::string>& lines)
{
    static const char kLink[] = "<LINK href='kestrin.css' rel='stylesheet' type='text/css'>\n";
    std::string text;
    bool placed = false;
    for (const std::string& line : lines) {
        text += line + "\n";
        // The match is case-sensitive and works on whole lines, so the link follows everything
        // else on the line that holds the tag. Later matches are ignored.
        if (!placed && line.find("<head>") != std::string::npos) {
            text += kLink;
            placed = true;
        }
    }
    return placed ? text : kLink + text;
}

std::string BlankKeyboardEndTags(std::string line)
{
    // Six blanks replace six characters, so the line keeps its length and the search can go on at
    // the offset just past the replacement.
    for (size_t at = line.find("</kbd>"); at != std::string::npos; at = line.find("</kbd>", at + 6))
        line.replace(at, 6, "      ");
    return line;
}

TextToHtmlResult ConvertTextFilesToHtml(const std::string& folder, const TextToHtmlCallbacks& callbacks)
{
    // The names are gathered before any file is touched, because the loop below adds and removes
    // files in this same folder. A folder that cannot be opened sets the error code, gives no
    // entries and so ends as failed.
    std::vector<std::string> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string path = entry.path().string();
        if (entry.is_regular_file(error) && EndsWithNoCase(path, ".ter"))
            files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    if (files.empty())
        return kTextToHtmlFailed;

    const int total = static_cast<int>(files.size());
    bool whole = true;
    for (int done = 0; done < total; ++done) {
        // Asked before the next file is touched, so a cancel never leaves a document half
        // converted.
        if (callbacks.cancelled && callbacks.cancelled())
            return kTextToHtmlCancelled;
        const std::string& path = files[static_cast<size_t>(done)];
        // The suffix was matched without regard to case and is four characters long, so "BOX1.TER"
        // gives "BOX1.htm".
        const std::string htmlPath = path.substr(0, path.size() - 4) + ".htm";
        // An earlier result goes first, so that a document that fails to read does not leave an
        // old page under its name.
        fs::remove(htmlPath, error);

        CTerDocument document;
        if (TerReadFile(document, path) != TRUE) {
            Report(callbacks, "ReadTerFile Failed.");
            return kTextToHtmlFailed;
        }
        const std::string name = fs::path(htmlPath).filename().string();
        const bool styled = name.find("X_") != std::string::npos || name.find("x_") != std::string::npos;
        TerHtmlOptions options;
        if (!WriteText(htmlPath, TerToHtml(document, options))) {
            Report(callbacks, FormatText("Cannot save text to html file [%s]", QuoteDiskName(htmlPath).c_str()));
            return kTextToHtmlFailed;
        }
        // The call stands to the left of "&& whole" so that it runs even after an earlier failure;
        // the other way round, one failed rewrite would skip all later ones. This pass decodes the
        // references and, for styled files, adds the link.
        whole = RewriteFile(htmlPath, callbacks, [styled](const std::vector<std::string>& lines) {
            std::vector<std::string> decoded;
            for (const std::string& line : lines)
                decoded.push_back(DecodeTextReferences(line));
            if (styled)
                return AddStyleSheetLink(decoded);
            std::string text;
            for (const std::string& line : decoded)
                text += line + "\n";
            return text;
        }) && whole;
        // Reading drops the line ends, so this last pass settles them as "\r\n".
        whole = RewriteFile(htmlPath, callbacks, [](const std::vector<std::string>& lines) {
            std::string text;
            for (const std::string& line : lines)
                text += BlankKeyboardEndTags(DecodeTextReferences(line)) + "\r\n";
            return text;
        }) && whole;
        fs::remove(path, error);
        if (callbacks.progress)
            callbacks.progress(done + 1, total);
    }
    // A failed rewrite did not stop the loop, so the other files are converted even when the
    // answer is failed.
    return whole ? kTextToHtmlDone : kTextToHtmlFailed;
}

namespace {

// The part between the body's start tag and its end tag (the whole text when it has none).
std::string BodyOf(const std::string& html)
{
    // The lower-case copy serves only for searching. It is changed byte by byte and keeps its
    // length, so offsets found in it hold in the original text.
    std::string lower = html;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    size_t start = lower.find("<body");
    if (start == std::string::npos)
        return html;
    // Attributes of the start tag are skipped up to its '>'. A start tag that is never closed
    // gives an empty body.
    start = lower.find('>', start);
    if (start == std::string::npos)
        return {};
    ++start;
    const size_t end = lower.find("</body>", start);
    return html.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool IsPlainFileName(const std::string& name)
{
    // The name comes from the page's text and is joined to a folder path. Separators and colons
    // fail the character test and ".." fails here, so "BOX1.htm" passes and "../BOX1.htm" does
    // not.
    if (name.empty() || name.find("..") != std::string::npos)
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

} // namespace

bool InlineConvertedTextBoxes(const std::string& pagePath, const std::string& boxFolder)
{
    std::string page;
    if (!ReadWhole(pagePath, page))
        return false;
    static const std::string kOpen = "<KESTRIN_EDITOR SRC='";
    static const std::string kClose = "</KESTRIN_EDITOR>";
    const fs::path folder(boxFolder);
    std::string out;
    // Marks the first character of the page not yet dealt with; text before it is either copied to
    // the output or replaced.
    size_t at = 0;
    for (;;) {
        const size_t open = page.find(kOpen, at);
        if (open == std::string::npos)
            break;
        const size_t nameEnd = page.find("'>", open + kOpen.size());
        const size_t close = nameEnd == std::string::npos ? std::string::npos : page.find(kClose, nameEnd);
        // An element without its closing parts ends the search, and the rest of the page from
        // there is copied unchanged after the loop.
        if (close == std::string::npos)
            break;
        out.append(page, at, open - at);
        const std::string name = page.substr(open + kOpen.size(), nameEnd - open - kOpen.size());
        std::string html;
        // When the name is refused or the file cannot be read, nothing is added, but the element's
        // own tags are still dropped.
        if (IsPlainFileName(name) && ReadWhole((folder / name).string(), html))
            out += platform::Cp1252ToUtf8(BodyOf(html));
        at = close + kClose.size();
    }
    out.append(page, at, std::string::npos);
    return WriteText(pagePath, out);
}
