#pragma once
// The page's share of an exported web page: the layers that carry its text boxes, each text
// box written beside the page as a document of the editor kit's own format with a small style
// file, and the script call that selects a question's answer. The text box is the rich-text
// layer's, which gives its look and writes its document through the writer it sets here.

#include <functional>
#include <string>

#include "platform/WinTypes.h"

class CFile;
class CHostedObject;
class CPage;

// The number of text-box documents the page HTML writer left in the output folder for the
// text-to-HTML conversion; the preview resets and reads it.
extern int g_nHtmlTextFiles;

// For a text box: its background colour and transparency, and its document written in the
// kit's own format to the path. FALSE when the object is no text box with an editor.
using TextBoxHtmlWriter = std::function<BOOL(CHostedObject& object, const std::string& documentPath,
                                             COLORREF* background, BOOL* transparent)>;
// Sets the writer; returns the one set before.
TextBoxHtmlWriter SetTextBoxHtmlWriter(TextBoxHtmlWriter writer);

// Writes the layers of the page's text boxes: each box's document goes beside them as
// "<prefix><base>_<index>.ter" with its style file, the layer names "<base>_<index>.htm" in a
// KESTRIN_EDITOR element for the conversion to fill. Returns 1.
int WritePageHtml(CPage& page, CFile* file, const std::string& prefix);
// The style file of one text box: the document file's name with ".sty" (".STY" unless the
// setting "UseLowerCaseHtmlFileNames" is on) holding "BGCOLOR = RRGGBB"; nothing when the name
// has no extension or the file cannot be made.
void WritePageStyleFile(const std::string& documentFile, COLORREF background);
// The script call that selects the answer of the first question on the page with the id ("").
std::string GetPageAnswerScriptCall(const CPage& page, const std::string& questionId, const std::string& answerId);
// The page GUID as the names of its exported text boxes start.
std::string PageTextBoxBaseName(const CPage& page);
