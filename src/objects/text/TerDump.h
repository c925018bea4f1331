// The document as text, one item per line, for `coursetool text dump`: the version, page setup
// and line mode; each paragraph with its format and under it each run with its font, size,
// styles, colours and text (bytes outside printable ASCII as \xNN); then the tables, pictures,
// tags, lists and document information. The form is stable: tests and scripts compare it.
#pragma once

#include <string>

#include "objects/text/TerDocument.h"

std::string TerDumpText(const CTerDocument& doc);
// A text with \xNN for every byte outside printable ASCII and for '"' and '\', in quotes.
std::string TerQuote(const std::string& text);
