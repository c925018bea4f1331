#include "course/ScormPackage.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/TextEncoding.h"
#include "storage/HtmlOutput.h"

std::vector<std::string> g_simulationFiles;

namespace {

using Replacements = std::vector<std::pair<std::string, std::string>>;

std::string ReplaceAll(std::string line, const std::string& what, const std::string& with)
{
    for (size_t at = line.find(what); at != std::string::npos; at = line.find(what, at + with.size()))
        line.replace(at, what.size(), with);
    return line;
}

bool ReadLines(const std::string& path, std::vector<std::string>& lines)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return !in.bad();
}

// The template's lines with their placeholders replaced in one pass (a replacement is never
// looked at again, so a course title holding a placeholder stays as it is), each line ending in
// CR LF as the files have always been written.
std::string Expand(const std::vector<std::string>& lines, const Replacements& replacements)
{
    std::string out;
    for (const std::string& line : lines) {
        size_t at = 0;
        while (at < line.size()) {
            size_t next = std::string::npos;
            const std::pair<std::string, std::string>* found = nullptr;
            for (const auto& replacement : replacements) {
                const size_t where = line.find(replacement.first, at);
                if (where < next) {
                    next = where;
                    found = &replacement;
                }
            }
            if (!found) {
                out.append(line, at, std::string::npos);
                break;
            }
            out.append(line, at, next - at);
            out += found->second;
            at = next + found->first.size();
        }
        out += "\r\n";
    }
    return out;
}

size_t CountOf(const std::vector<std::string>& lines, const std::string& what)
{
    size_t count = 0;
    for (const std::string& line : lines)
        for (size_t at = line.find(what); at != std::string::npos; at = line.find(what, at + what.size())) ++count;
    return count;
}

std::string Slashed(std::string path)
{
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// A file's path below the package as a manifest's href: an address of the file's own bytes.
std::string Href(const std::string& path) { return EscapeXmlText(EscapeUrlPath(path)); }

}  // namespace

bool ExportScormPackage(const std::string& courseTitle, const std::string& outputFolder, const std::string& mainPage,
                        std::vector<std::string>& files, const std::string& resourceFolder,
                        const std::function<void(const std::string&)>& report)
{
    const std::filesystem::path output(outputFolder);
    const std::filesystem::path resources(resourceFolder);
    for (const char* name : {"imsmanifest.xml", "course.xml", "scolaunch.htm"})
        files.push_back((output / name).string());

    // Course text goes into XML and HTML attribute values, as UTF-8.
    const std::string title = EscapeXmlText(platform::Cp1252ToUtf8(courseTitle));
    const std::string page = EscapeXmlText(platform::Cp1252ToUtf8(mainPage));

    auto fail = [&](const std::string& path) {
        if (report) report("Error generating SCORM files: Unable to open file '" + path + "'");
        return false;
    };
    // Writes the whole text, or reports the file.
    auto write = [&](const std::filesystem::path& path, const std::string& text) {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) return fail(path.string());
        const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        const bool closed = std::fclose(file) == 0;
        if (written && closed) return true;
        if (report) report("Error generating SCORM files: Unable to write file '" + path.string() + "'");
        return false;
    };

    std::vector<std::string> lines;
    if (!ReadLines((resources / "imsmanifest.xml").string(), lines)) return fail((resources / "imsmanifest.xml").string());
    // A file below the output folder is listed by its path there, so that pages written into
    // subfolders are found; any other by its file name.
    const std::string prefix = Slashed(outputFolder) + "/";
    auto href = [&prefix](const std::string& file) {
        const std::string slashed = Slashed(file);
        if (slashed.size() > prefix.size() && slashed.compare(0, prefix.size(), prefix) == 0)
            return slashed.substr(prefix.size());
        return std::filesystem::path(slashed).filename().string();
    };
    std::string fileList;
    for (const std::string& file : files) fileList += "\t<file href=\"" + Href(href(file)) + "\" />\r\n";
    for (const std::string& simulation : g_simulationFiles)
        fileList += "\t<file href=\"" + Href(ReplaceAll(Slashed(simulation), prefix, "")) + "\" />\r\n";
    if (!write(output / "imsmanifest.xml",
               Expand(lines, {{"[COURSETITLE]", title}, {"[MAINPAGE]", page}, {"[FILELIST]", fileList}})))
        return false;

    // [FILESIZE] is the byte size of the course description as written, its own digits
    // included: the smallest digit count that agrees with the size it gives.
    lines.clear();
    if (!ReadLines((resources / "course.xml").string(), lines)) return fail((resources / "course.xml").string());
    const size_t placeholders = CountOf(lines, "[FILESIZE]");
    const size_t base = Expand(lines, {{"[COURSETITLE]", title}, {"[FILESIZE]", ""}}).size();
    size_t size = base;
    for (size_t digits = 1; digits < 24; ++digits) {
        const size_t candidate = base + placeholders * digits;
        if (std::to_string(candidate).size() == digits) {
            size = candidate;
            break;
        }
    }
    if (!write(output / "course.xml", Expand(lines, {{"[COURSETITLE]", title}, {"[FILESIZE]", std::to_string(size)}})))
        return false;

    lines.clear();
    if (!ReadLines((resources / "scolaunch.htm").string(), lines)) return fail((resources / "scolaunch.htm").string());
    return write(output / "scolaunch.htm", Expand(lines, {{"[MAINPAGE]", page}}));
}
