#pragma once
// The hidden editor through which the export converts formatted text: kit document bytes in,
// plain text or a one-line HTML fragment out. Nothing is drawn.

#include "objects/text/TerDocument.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class CExportEditor {
public:
    // Loads a document in the kit's own format; an empty or unreadable block gives an empty
    // document, never the one loaded before.
    void LoadDocument(std::span<const uint8_t> bytes);
    // The document as plain text, lines ending in CR LF.
    std::string SaveAsPlainText() const;
    // The document's body as HTML on one line.
    std::string SaveAsHtml() const;

private:
    CTerDocument m_document;
};

// The kit's plain text as "<p>" paragraphs: "\r\n" between them, no empty last paragraph.
std::string PlainTextToParagraphs(const std::string& plain);

std::unique_ptr<CExportEditor> CreateHiddenEditor();
// Makes the editor the one every record converts through (none: texts convert to nothing).
void SetExportEditor(CExportEditor* editor);
