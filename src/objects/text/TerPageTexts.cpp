/*
 * Loads the chunks of a page from the container and walks them depth first, appending a text dump
 * of each formatted document found. One walk serves the whole page, so the documents are numbered
 * across all its chunks. A failure in one document or in loading does not stop the walk; it shows
 * in the result.
 */
#include "objects/text/TerPageTexts.h"

#include <memory>

#include "course/Action.h"
#include "objects/text/TerDump.h"
#include "objects/text/TerRead.h"
#include "storage/AppFile.h"
#include "storage/ChunkFile.h"
#include "storage/DataChunk.h"
#include "storage/MessageBox.h"

namespace {

// Chunks nest inside chunks (hyperlink actions inside text boxes, actions inside buttons); a
// damaged page could nest them without end.
constexpr int kMaxNesting = 32;

// Holds the output and the message list by reference or pointer, so both must outlive the walk.
// The link loader is made once and used for each document.
class PageWalk {
public:
    PageWalk(CPmtFile* container, const std::string& coursePath, std::string& out, std::vector<TerMessage>* messages)
        : m_out(out), m_messages(messages)
    {
        m_options.linkLoader = MakeCourseLinkLoader(container, coursePath);
    }

    // Dumps the chunk's own text first, then its inner chunks, so a text box gets a lower number
    // than the actions inside it.
    void Visit(const CDataChunk& chunk, const std::string& where, int depth)
    {
        DWORD length = 0;
        const BYTE* data = nullptr;
        const std::string name = chunk.GetName();
        int code = 0;
        const bool textAction = chunk.GetInt(ACTION_KEY_CODE, code) &&
                                (code == ACTION_POPUP_TEXT || code == ACTION_EXTENDED_TEXT);
        if ((name == "TERTEXT" || textAction) && chunk.GetCharArray(ACTION_KEY_DATA, length, data)) {
            ++m_count;
            m_out += FormatText("document %d: %s %s\n", m_count, textAction ? FormatText("text action %d in", code).c_str() : "text box",
                                where.c_str());
            CTerDocument doc;
            // A document that reported a failure is still dumped below, with whatever could be
            // read of it.
            if (!TerRead(doc, std::span<const uint8_t>(data, length), m_options, m_messages))
                m_failed = true;
            m_out += TerDumpText(doc);
        }
        // The top chunks have depth 0, so a chunk at depth 32 still has its own text dumped but
        // its inner chunks are not entered.
        if (depth >= kMaxNesting)
            return;
        const std::optional<std::vector<uint32_t>> ids = chunk.GetVariableIds();
        if (!ids)
            return;
        for (uint32_t id : *ids) {
            // The document bytes under this key were handled above and are not tried as a nested
            // chunk.
            if (static_cast<int32_t>(id) == ACTION_KEY_DATA)
                continue;
            std::unique_ptr<CDataChunk> inner = chunk.GetDataChunk(static_cast<int32_t>(id));
            if (inner)
                Visit(*inner, FormatText("%s/%s %u", where.c_str(), inner->GetName().c_str(), id), depth + 1);
        }
    }

    bool Failed() const { return m_failed; }

private:
    TerOptions m_options;
    std::string& m_out;
    std::vector<TerMessage>* m_messages;
    int m_count = 0;
    bool m_failed = false;
};

} // namespace

BOOL DumpPageTexts(CPmtFile* container, const std::string& coursePath, const std::string& pageName,
                   std::string& out, std::vector<TerMessage>* messages)
{
    CDataChunkArray chunks;
    // The chunks that did load are walked even when the page was not read whole; the result is
    // then FALSE.
    const BOOL whole = chunks.LoadFile(pageName, container, CAppFile::modeInternal);
    PageWalk walk(container, coursePath, out, messages);
    for (int i = 0; i < chunks.GetCount(); ++i) {
        const CDataChunk* chunk = chunks.GetAt(i);
        if (chunk)
            walk.Visit(*chunk, FormatText("%s %d", chunk->GetName().c_str(), i), 0);
    }
    return whole && !walk.Failed() ? TRUE : FALSE;
}
