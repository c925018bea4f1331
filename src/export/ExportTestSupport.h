#pragma once
// Test support: the fixed clock and address of ids, and XML parsing of written fragments.

#include "export/ExportFileMaps.h"
#include "export/ExportHelpers.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

// 2026-12-16 12:00:00 UTC and a fixed adapter address, counters and maps empty.
class ExportFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetExportClock([] { return static_cast<time_t>(0x69414B40); });
        SetExportAddressText("00-1A-2B-3C-4D-5E");
        ResetExportNumbers();
        ResetExportFileMaps();
        g_bExportTextAsHtml = 0;
    }
    void TearDown() override
    {
        SetExportClock({});
        SetExportAddressText("");
        ResetExportNumbers();
        ResetExportFileMaps();
        g_pExportCourseFile = nullptr;
    }
};

// Parses the fragment under a wrapper root with no network and no entity loading; the
// document, or null when it is not well formed.
inline xmlDocPtr ParseFragment(const std::string& fragment)
{
    const std::string text = "<root>" + fragment + "</root>";
    return xmlReadMemory(text.data(), static_cast<int>(text.size()), "fragment.xml", nullptr,
                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

inline bool ParsesAsXml(const std::string& fragment)
{
    xmlDocPtr doc = ParseFragment(fragment);
    if (!doc) return false;
    xmlFreeDoc(doc);
    return true;
}

// The text contents of the elements of that name in document order, at most `most` of them.
inline std::vector<std::string> ElementTexts(xmlDocPtr doc, const char* element,
                                             size_t most = std::numeric_limits<size_t>::max())
{
    std::vector<std::string> out;
    for (xmlNodePtr node = xmlDocGetRootElement(doc); node && out.size() < most;) {
        if (node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST element)) {
            xmlChar* content = xmlNodeGetContent(node);
            out.push_back(content ? reinterpret_cast<const char*>(content) : "");
            xmlFree(content);
        }
        if (node->children) node = node->children;
        else {
            while (node && !node->next) node = node->parent;
            if (node) node = node->next;
        }
    }
    return out;
}

// The text content of the first element of that name, or "(missing)".
inline std::string ParsedText(const std::string& fragment, const char* element)
{
    xmlDocPtr doc = ParseFragment(fragment);
    if (!doc) return "(not xml)";
    const std::vector<std::string> texts = ElementTexts(doc, element, 1);
    xmlFreeDoc(doc);
    return texts.empty() ? "(missing)" : texts.front();
}
