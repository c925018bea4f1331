#pragma once
// Test support: the pages an export wrote, read as a browser loads them. Every ".htm" and
// ".html" file below the output folder is parsed with libxml2's HTML parser, and each file an
// element makes the browser fetch (the rules below) must be a file of the output, inside it;
// each picture must decode. Addresses with a scheme, and fragments, are the web's, not files.

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "objects/image/ImagePicture.h"
#include "platform/MessageSink.h"

namespace corvanta::testing {

// An element's attribute that names a file the browser loads with the page ("*": any element).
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
};

// The path an address names below the page's folder, percent escapes decoded; "" for an
// address of the web or of the page itself.
inline std::string ReferencedPath(const std::string& address)
{
    const std::string path = address.substr(0, address.find_first_of("?#"));
    const size_t colon = path.find(':');
    if (path.empty() || (colon != std::string::npos && colon < path.find('/')))
        return {};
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

inline bool PictureDecodes(const std::filesystem::path& file)
{
    platform::ScopedMessageRecorder quiet;
    CImagePicture picture;
    return picture.LoadFile(file.string(), TRUE) && picture.HasPicture();
}

inline void CheckElement(xmlNode* node, const std::filesystem::path& root, const std::filesystem::path& page,
                         std::vector<std::string>& findings)
{
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) {
            const std::string element = reinterpret_cast<const char*>(node->name);
            for (const PageReferenceRule& rule : kPageReferenceRules) {
                if (rule.element != std::string("*") && element != rule.element)
                    continue;
                xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(rule.attribute));
                if (!value)
                    continue;
                const std::string address = reinterpret_cast<const char*>(value);
                xmlFree(value);
                const std::string path = ReferencedPath(address);
                if (path.empty())
                    continue;
                const std::filesystem::path file = (page.parent_path() / path).lexically_normal();
                const std::string what = page.filename().string() + ": <" + element + " " + rule.attribute + "='" +
                                         address + "'>";
                const auto relative = file.lexically_relative(root);
                std::error_code error;
                if (relative.empty() || *relative.begin() == ".." || !std::filesystem::is_regular_file(file, error))
                    findings.push_back(what + " names a file the export did not write");
                else if (rule.picture && !PictureDecodes(file))
                    findings.push_back(what + " names a picture that does not decode");
            }
        }
        CheckElement(node->children, root, page, findings);
    }
}

// What is wrong with the pages below folder, one line per finding; none when every file each
// page names is there and every picture decodes.
inline std::vector<std::string> CheckExportedPages(const std::string& folder)
{
    std::vector<std::string> findings;
    const std::filesystem::path root = std::filesystem::path(folder).lexically_normal();
    std::vector<std::filesystem::path> pages;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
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
        CheckElement(xmlDocGetRootElement(document), root, page, findings);
        xmlFreeDoc(document);
    }
    return findings;
}

} // namespace corvanta::testing
