// The document as HTML, in place of the kit's HTML add-on: paragraphs with their alignment,
// indents and spacing, runs as font, bold, italic and underline tags, tables, and the visible
// text of hyperlinks as links named by their hidden link code, pictures as PNG images carried
// in the page (data URIs). Hidden text is left out; characters beyond ASCII are written as
// character references, so the HTML holds the same text whatever code page its fonts use.
#pragma once

#include <string>

#include "objects/text/TerDocument.h"

struct TerHtmlOptions {
    // Only the body's content, on one line: no prologue, no html, head or body tags and no
    // line breaks, as the export takes it.
    bool fragment = false;
    std::string title; // the page's title (Windows-1252)
};

std::string TerToHtml(const CTerDocument& doc, const TerHtmlOptions& options = {});
