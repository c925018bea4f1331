/*
 * Both overloads end in one kind of chunk: plain text is first wrapped in a one-paragraph
 * document, and the document is then saved to bytes that the chunk carries beside its rectangle
 * and look.
 */
#include "objects/text/TextBoxChunk.h"

#include <vector>

#include "objects/text/Editor.h"
#include "objects/text/TerDocument.h"
#include "objects/text/TerSave.h"

CDataChunk MakeTextBoxChunk(std::string_view text, const RECT& rect)
{
    CTerDocument doc("Arial", 280);
    doc.paragraphs.clear();
    TerParagraph para;
    para.Append(text, 0);
    doc.paragraphs.push_back(para);
    return MakeTextBoxChunk(doc, rect);
}

CDataChunk MakeTextBoxChunk(const CTerDocument& doc, const RECT& rect)
{
    std::vector<uint8_t> bytes;
    TerSave(doc, SAVE_TER, bytes);

    CDataChunk chunk;
    chunk.SetName("TERTEXT");
    chunk.SetInt(0, rect.left);
    chunk.SetInt(1, rect.top);
    // Keys 2 and 3 hold a size, not edges: 10, 10, 610, 460 is stored as 10, 10, 600, 450.
    chunk.SetInt(2, rect.right - rect.left);
    chunk.SetInt(3, rect.bottom - rect.top);
    chunk.SetInt(EDITOR_KEY_BACKGROUND, static_cast<int>(RGB(255, 255, 255)));
    chunk.SetInt(EDITOR_KEY_TRANSPARENT, 1);
    chunk.SetCharArray(EDITOR_KEY_DOCUMENT, static_cast<uint32_t>(bytes.size()), bytes.data());
    return chunk;
}
