// The writer of the editor kit's forms: the native document format (always the version 52
// layout), plain text, text with line breaks, RTF (TerRtfWriter.cpp), UTF-16 text and HTML.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects/text/TerDocument.h"
#include "objects/text/TerMessages.h"
#include "objects/text/TerRead.h"
#include "platform/WinTypes.h"

// Writes the document in the form the selector names (SAVE_TER ... SAVE_UTF16; SAVE_DEFAULT is
// the form it was read in).
BOOL TerSave(const CTerDocument& doc, int selector, std::vector<uint8_t>& out, const TerOptions& options = {},
             std::vector<TerMessage>* messages = nullptr);

// The same into a disk file: written beside it and renamed over it when complete, the file it
// replaces kept under its name with ".BU" for its extension. A read-only file is refused (163)
// and left untouched; so is every file when the save fails. Lines always end with CR LF. An
// empty name is refused: asking for one is the caller's business.
BOOL TerSaveFile(const CTerDocument& doc, int selector, const std::string& path, const TerOptions& options = {},
                 std::vector<TerMessage>* messages = nullptr);

// The format part, the end byte and the info block, appended to out.
BOOL SaveCfmt(const CTerDocument& doc, std::vector<uint8_t>& out, const TerOptions& options = {},
              std::vector<TerMessage>* messages = nullptr);

// The name of the backup that a file save keeps: the extension (up to three characters after
// the last dot of the name) replaced by ".BU", or ".BU" appended.
std::string TerBackupName(const std::string& path);

// One kit line of the file: a piece of a paragraph.
struct TerLinePiece {
    size_t paragraph = 0;
    size_t start = 0;
    size_t length = 0;
};
// How the writer cuts the paragraphs into kit lines: pieces of at most 298 characters, an empty
// paragraph as one empty line, and never a line that the reader would take for the separator.
std::vector<TerLinePiece> CutIntoLines(const CTerDocument& doc);

// The document as RTF: its text with fonts, sizes, styles and colours, and the paragraphs'
// alignment, indents and spacing; a table row becomes one line of its cells apart by tabs, and
// pictures and embedded objects are left out.
std::string TerToRtf(const CTerDocument& doc);

// Plain text with the paragraph marks as line ends (selector 1 in a wrapping window), the
// line ends being "\r\n".
std::string TerToPlainText(const CTerDocument& doc);
