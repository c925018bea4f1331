// The sample course's button book: a page of function buttons (one of each border, a coloured
// one, one with a picture face that changes under the pointer) with First, Previous and Next on
// the hot keys F, P and N, and a second page to turn to.
#pragma once

#include <string>

#include "platform/WinTypes.h"

class CDataChunk;
struct CoursePlan;

// Draws the face pictures into the plan's media and adds the book "Buttons".
bool AddButtonBook(CoursePlan& plan);
// A button in the look of the book's buttons that starts the configured test of the file named.
CDataChunk TestButton(const RECT& rect, const std::string& caption, const std::string& testFile,
                      const std::string& toolTip);
// A button in the same look that opens the current book's word index (Find).
CDataChunk WordIndexButton(const RECT& rect, const std::string& caption, const std::string& toolTip);
