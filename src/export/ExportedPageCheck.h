#pragma once
// Test support: the pages an export wrote, read as a browser loads them. Every ".htm" and
// ".html" file below the output folder is parsed with libxml2's HTML parser, and every address
// a page holds that names a file must name a file of the output, inside it; each picture must
// decode. The addresses are those of the elements a browser fetches or follows (the rules
// below: sources, links and image map areas, a movie's PARAM), the url() of style sheets and
// style attributes, and those inside the page's scripts: in script elements, event handler
// attributes and "javascript:" links, a string that is markup is read as markup, and a string
// given where a script names an address (a page to go to, a source, a link, a player's file)
// as an address.
// Addresses with a scheme, and fragments, are the web's, not files.

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "objects/image/ImagePicture.h"
#include "platform/MessageSink.h"

namespace corvanta::testing {

// An element's attribute that names a file the browser loads with the page or follows ("*":
// any element).
struct PageReferenceRule {
    const char* element;
    const char* attribute;
    bool picture;
};

inline const PageReferenceRule kPageReferenceRules[] = {
    {"img", "src", true},      {"input", "src", true},    {"*", "background", true}, {"frame", "src", false},
    {"iframe", "src", false},  {"script", "src", false},  {"link", "href", false},     {"embed", "src", false},
    {"object", "data", false}, {"layer", "src", false},    {"ilayer", "src", false},    {"video", "src", false},
    {"video", "poster", true},  {"audio", "src", false},   {"source", "src", false},    {"track", "src", false},
    {"a", "href", false},      {"area", "href", false},
};

// The PARAM names whose value is the address of an object's file (a movie's, a player's).
inline const char* const kFileParams[] = {"movie", "src", "filename", "url", "data"};


inline std::string LowerText(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

inline std::string PercentDecoded(const std::string& path)
{
    std::string bytes;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '%' && i + 2 < path.size() && std::isxdigit(static_cast<unsigned char>(path[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(path[i + 2]))) {
            bytes += static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            bytes += path[i];
        }
    }
    return bytes;
}

// The path an address names below the page's folder, percent escapes decoded; "" for an
// address of the web or of the page itself. A browser drops the blanks around an address.
inline std::string ReferencedPath(const std::string& raw)
{
    const size_t first = raw.find_first_not_of(" \t\r\n\f");
    const std::string address = first == std::string::npos ? std::string() : raw.substr(first);
    const std::string path = address.substr(0, address.find_first_of("?#"));
    const size_t colon = path.find(':');
    if (path.empty() || (colon != std::string::npos && colon < path.find('/')))
        return {};
    return PercentDecoded(path);
}

inline bool PictureDecodes(const std::filesystem::path& file)
{
    platform::ScopedMessageRecorder quiet;
    CImagePicture picture;
    return picture.LoadFile(file.string(), TRUE) && picture.HasPicture();
}

// The content of a script's string literal, its escapes taken back.
inline std::string UnescapedScriptString(const std::string& literal)
{
    std::string out;
    const auto appendUtf8 = [&out](unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    };
    for (size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] != '\\' || i + 1 == literal.size()) {
            out += literal[i];
            continue;
        }
        const char c = literal[++i];
        const auto hex = [&](size_t digits) {
            for (size_t k = 1; k <= digits; ++k)
                if (i + k >= literal.size() || !std::isxdigit(static_cast<unsigned char>(literal[i + k])))
                    return false;
            appendUtf8(static_cast<unsigned>(std::stoul(literal.substr(i + 1, digits), nullptr, 16)));
            i += digits;
            return true;
        };
        switch (c) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x':
            if (!hex(2))
                out += c;
            break;
        case 'u':
            if (!hex(4))
                out += c;
            break;
        case '\r':
        case '\n': break;
        default: out += c;
        }
    }
    return out;
}

// A string literal of a script and the script's text before it.
struct ScriptString {
    std::string text;
    std::string before;
};

// The string literals of a script, in order; comments are passed over.
inline std::vector<ScriptString> ScriptStrings(const std::string& script)
{
    std::vector<ScriptString> strings;
    for (size_t i = 0; i < script.size(); ++i) {
        const char c = script[i];
        if (c == '/' && i + 1 < script.size() && script[i + 1] == '/') {
            i = std::min(script.find('\n', i), script.size());
        } else if (c == '/' && i + 1 < script.size() && script[i + 1] == '*') {
            const size_t end = script.find("*/", i + 2);
            i = end == std::string::npos ? script.size() : end + 1;
        } else if (c == '\'' || c == '"') {
            std::string literal;
            size_t k = i + 1;
            for (; k < script.size() && script[k] != c && script[k] != '\n'; ++k) {
                if (script[k] == '\\' && k + 1 < script.size())
                    literal += script[k++];
                literal += script[k];
            }
            strings.push_back({UnescapedScriptString(literal), script.substr(i > 40 ? i - 40 : 0, i > 40 ? 40 : i)});
            i = k;
        }
    }
    return strings;
}

// Where a check stands: the output folder, the page read, what was found; and which missing
// files are not the export's to write (an element's name and the path it names; none: all are).
struct PageCheck {
    std::filesystem::path root;
    std::filesystem::path page;
    std::vector<std::string>& findings;
    std::function<bool(const std::string& element, const std::string& path)> mayBeMissing;
};

inline void CheckElement(xmlNode* node, PageCheck& check);

// One address the page holds: what is the element or script that holds it, element its name.
inline void CheckAddress(const std::string& address, bool picture, const std::string& element, const std::string& what,
                         PageCheck& check)
{
    const std::string path = ReferencedPath(address);
    if (path.empty())
        return;
    const std::filesystem::path file = (check.page.parent_path() / path).lexically_normal();
    const auto relative = file.lexically_relative(check.root);
    std::error_code error;
    if (relative.empty() || *relative.begin() == ".." || !std::filesystem::is_regular_file(file, error)) {
        if (!check.mayBeMissing || !check.mayBeMissing(element, path))
            check.findings.push_back(check.page.filename().string() + ": " + what + " names a file the export did not write");
    } else if (picture && !PictureDecodes(file)) {
        check.findings.push_back(check.page.filename().string() + ": " + what + " names a picture that does not decode");
    }
}

// The url() addresses of style sheet text.
inline void CheckStyle(const std::string& style, const std::string& what, PageCheck& check)
{
    static const std::regex kUrl(R"(url\(\s*(['"]?)([^'")]*)\1\s*\))", std::regex::icase);
    for (auto it = std::sregex_iterator(style.begin(), style.end(), kUrl); it != std::sregex_iterator(); ++it)
        CheckAddress((*it)[2].str(), false, "style", what + " url(" + (*it)[2].str() + ")", check);
}

// The markup and file names a script's strings hold.
inline void CheckScript(const std::string& script, const std::string& what, PageCheck& check)
{
    // Where a string is an address: the page a call goes to or opens, a source or link set, the
    // file of a streaming media object's player (its second argument).
    static const std::regex kAddressPlace(
        R"(((GoToPage|showIt|showPage|open)\s*\(|(src|href|location)\s*=|OutputVideo\s*\([^,()]*,)\s*$)");
    // Where a string is markup the page is given: what document.write writes.
    static const std::regex kMarkupPlace(R"((document\.write(ln)?\s*\(|innerHTML\s*=)\s*$)");
    for (const auto& [text, before] : ScriptStrings(script)) {
        if (std::regex_search(before, kMarkupPlace)) {
            // Markup a script writes: read as the browser reads what document.write gives it.
            const std::string markup = "<html><body>" + text + "</body></html>";
            htmlDocPtr fragment = htmlReadMemory(markup.data(), static_cast<int>(markup.size()), nullptr, "utf-8",
                                                 HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                                     HTML_PARSE_NONET);
            if (fragment) {
                CheckElement(xmlDocGetRootElement(fragment), check);
                xmlFreeDoc(fragment);
            }
            continue;
        }
        if (std::regex_search(before, kAddressPlace))
            CheckAddress(text, false, "script", what + " '" + text + "'", check);
    }
}

inline std::string Attribute(xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value)
        return {};
    std::string text = reinterpret_cast<const char*>(value);
    xmlFree(value);
    return text;
}

inline void CheckElement(xmlNode* node, PageCheck& check)
{
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) {
            const std::string element = LowerText(reinterpret_cast<const char*>(node->name));
            for (const PageReferenceRule& rule : kPageReferenceRules) {
                if (rule.element != std::string("*") && element != rule.element)
                    continue;
                if (!xmlHasProp(node, reinterpret_cast<const xmlChar*>(rule.attribute)))
                    continue;
                const std::string address = Attribute(node, rule.attribute);
                CheckAddress(address, rule.picture, element, "<" + element + " " + rule.attribute + "='" + address + "'>",
                             check);
            }
            if (element == "param") {
                const std::string name = LowerText(Attribute(node, "name"));
                if (std::any_of(std::begin(kFileParams), std::end(kFileParams),
                                [&](const char* file) { return name == file; }))
                    CheckAddress(Attribute(node, "value"), false, element,
                                 "<param " + name + "='" + Attribute(node, "value") + "'>", check);
            }
            for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
                const std::string name = LowerText(reinterpret_cast<const char*>(attribute->name));
                const std::string value = Attribute(node, reinterpret_cast<const char*>(attribute->name));
                const std::string what = "<" + element + " " + name + ">";
                if (name == "style")
                    CheckStyle(value, what, check);
                else if (name.rfind("on", 0) == 0)
                    CheckScript(value, what, check);
                else if ((name == "href" || name == "src") && LowerText(value.substr(0, 11)) == "javascript:")
                    CheckScript(PercentDecoded(value.substr(11)), what, check);
            }
            if (element == "style" || element == "script") {
                std::string text;
                for (xmlNode* child = node->children; child; child = child->next)
                    if (child->content)
                        text += reinterpret_cast<const char*>(child->content);
                if (element == "style")
                    CheckStyle(text, "<style>", check);
                else
                    CheckScript(text, "<script>", check);
            }
        }
        CheckElement(node->children, check);
    }
}

// What is wrong with the pages below folder, one line per finding; none when every file each
// page names is there (or mayBeMissing excuses it) and every picture decodes.
inline std::vector<std::string> CheckExportedPages(
    const std::string& folder,
    const std::function<bool(const std::string& element, const std::string& path)>& mayBeMissing = {})
{
    std::vector<std::string> findings;
    const std::filesystem::path root = std::filesystem::path(folder).lexically_normal();
    std::vector<std::filesystem::path> pages;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string ext = LowerText(entry.path().extension().string());
        if (entry.is_regular_file() && (ext == ".htm" || ext == ".html"))
            pages.push_back(entry.path());
    }
    std::sort(pages.begin(), pages.end());
    for (const auto& page : pages) {
        htmlDocPtr document = htmlReadFile(page.c_str(), nullptr,
                                           HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                               HTML_PARSE_NONET);
        if (!document) {
            findings.push_back(page.filename().string() + ": not read as HTML");
            continue;
        }
        PageCheck check{root, page, findings, mayBeMissing};
        CheckElement(xmlDocGetRootElement(document), check);
        xmlFreeDoc(document);
    }
    return findings;
}

} // namespace corvanta::testing
