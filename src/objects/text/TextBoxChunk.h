// A text box's page chunk made from plain text: what the sample course and the benchmarks put
// on their pages.
#pragma once

#include <string_view>

#include "platform/WinTypes.h"
#include "storage/DataChunk.h"

// One paragraph of the text (Windows-1252) in Arial at 14 points, in the rectangle, transparent.
CDataChunk MakeTextBoxChunk(std::string_view text, const RECT& rect);
