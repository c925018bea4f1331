// Splitting an HTML or ASP page into the five code parts of a web widget: the text above
// <HTML>, the inside of <HEAD>, the body tag's onLoad and onUnload scripts and the inside of
// <BODY>. Tags are found in any case; every part is cut from the page with its case kept.
// Malformed pages are reported in plain message boxes and the parts they concern come out empty.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

struct WidgetHtmlParts {
    std::string top;
    std::string head;
    std::string onLoad;
    std::string onUnload;
    std::string body;
};

// FALSE when the file cannot be read (the outputs are then untouched); TRUE otherwise, whatever
// the messages shown.
BOOL SplitWidgetHtml(const std::string& path, std::string& top, std::string& head, std::string& onLoad,
                     std::string& onUnload, std::string& body);
// The same on a page already read: its lines, without their line ends.
WidgetHtmlParts SplitWidgetHtmlLines(const std::vector<std::string>& lines);
// The same on a page's bytes, split into lines as a text file is read.
WidgetHtmlParts SplitWidgetHtmlText(const std::string& bytes);
