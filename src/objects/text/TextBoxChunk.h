// A text box's page chunk made from plain text or a document: what the sample course, the
// benchmarks and the tests put on their pages.
#pragma once

#include <string_view>

#include "objects/text/TerDocument.h"
#include "platform/WinTypes.h"
#include "storage/DataChunk.h"

// One paragraph of the text (Windows-1252) in Arial at 14 points, in the rectangle, transparent.
CDataChunk MakeTextBoxChunk(std::string_view text, const RECT& rect);
// The document in the rectangle, transparent.
CDataChunk MakeTextBoxChunk(const CTerDocument& doc, const RECT& rect);
