// The text-to-HTML conversion of an HTML export, without any window: every text-box document
// that the page writer left in the export's work folder (".ter") becomes an ".htm" file through our
// HTML writer (TerHtml.h), is tidied (decimal character references decoded but for the five
// markup characters, a style-sheet link in styled files, keyboard end tags blanked) and the
// ".ter" file goes. Afterwards the converted text boxes are put in place of the KESTRIN_EDITOR
// elements of the exported pages.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct TextToHtmlCallbacks {
    // After each file: files done, files in all.
    std::function<void(int done, int total)> progress;
    // Asked between files; true stops the conversion (the files done stay converted).
    std::function<bool()> cancelled;
    // Messages; none: they are dropped.
    std::function<void(const std::string&)> report;
};

enum TextToHtmlResult { kTextToHtmlFailed = 0, kTextToHtmlDone = 1, kTextToHtmlCancelled = 2 };

// Converts every "*.ter" file of the folder (full paths, in name order). Failed when there is
// none or a file cannot be read or written (after a message).
TextToHtmlResult ConvertTextFilesToHtml(const std::string& folder, const TextToHtmlCallbacks& callbacks = {});

// One line of converted HTML with its decimal character references of one to three digits
// turned into the character, except & < > " ', which stay references so that text never
// turns into markup.
std::string DecodeTextReferences(const std::string& line);
// The whole file text with the style-sheet link put after the first line holding "<head>"
// (or in front of everything when no line does); lines end in "\n".
std::string AddStyleSheetLink(const std::vector<std::string>& lines);
// Every "</kbd>" overwritten by six blanks.
std::string BlankKeyboardEndTags(std::string line);

// Puts each converted text box (the body of the ".htm" file in boxFolder that a KESTRIN_EDITOR
// element names) in place of that element, in the page file at pagePath. A missing or unsafe
// name leaves the element empty. FALSE when the page cannot be read or written.
bool InlineConvertedTextBoxes(const std::string& pagePath, const std::string& boxFolder);
