/*
 * Holds one formatted text document in memory and turns it into plain text or HTML. LoadDocument
 * comes first; the two save methods only read the document, so they can run in any order.
 * PlainTextToParagraphs needs no document and works on a string alone.
 */
#include "export/ExportEditor.h"

#include "export/ExportHelpers.h"
#include "objects/text/TerHtml.h"
#include "objects/text/TerRead.h"
#include "objects/text/TerSave.h"

void CExportEditor::LoadDocument(std::span<const uint8_t> bytes)
{
    // The old document goes before the empty check, so empty bytes leave an empty document.
    m_document = CTerDocument();
    if (bytes.empty()) return;
    TerOptions options;
    options.suppressMessages = true;
    std::vector<TerMessage> messages;
    CTerDocument read;
    TerRead(read, bytes, options, &messages);
    m_document = std::move(read);
}

std::string CExportEditor::SaveAsPlainText() const
{
    std::vector<uint8_t> out;
    TerOptions options;
    options.suppressMessages = true;
    if (!TerSave(m_document, 1, out, options)) return {};
    return std::string(out.begin(), out.end());
}

std::string CExportEditor::SaveAsHtml() const
{
    TerHtmlOptions options;
    options.fragment = true;
    std::string html = TerToHtml(m_document, options);
    std::string out;
    out.reserve(html.size());
    // Line breaks are dropped, not replaced by blanks: "a\r\nb" becomes "ab".
    for (char ch : html)
        if (ch != '\r' && ch != '\n') out += ch;
    return out;
}

std::string PlainTextToParagraphs(const std::string& plain)
{
    // The paragraphs are read as HTML: a "<" or "&" the author typed must stay text, not become
    // markup (or script) on the content platform.
    std::string html = "<p>";
    for (size_t i = 0; i < plain.size(); ++i) {
        // Only the pair CR LF splits paragraphs; a lone CR or LF is copied.
        if (plain[i] == '\r' && i + 1 < plain.size() && plain[i + 1] == '\n') {
            html += "</p><p>";
            ++i;
        } else if (plain[i] == '<') {
            html += "&lt;";
        } else if (plain[i] == '>') {
            html += "&gt;";
        } else if (plain[i] == '&') {
            html += "&amp;";
        } else {
            html += plain[i];
        }
    }
    html += "</p>";
    // "a\r\n" leaves an empty paragraph at the end, which is cut, and empty input gives an empty
    // string. Only one is cut: "a\r\n\r\n" keeps the other.
    if (html.size() >= 7 && html.compare(html.size() - 7, 7, "<p></p>") == 0)
        html.erase(html.size() - 7);
    return html;
}

std::unique_ptr<CExportEditor> CreateHiddenEditor() { return std::make_unique<CExportEditor>(); }

// Only the pointer is kept, so the caller must keep the editor alive while it is set.
void SetExportEditor(CExportEditor* editor) { g_pExportEditor = editor; }
