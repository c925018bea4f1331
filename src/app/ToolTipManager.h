// The tool-tip texts of every dialog and page as the Tool Tip Manager edits them: the list of
// "name:<tab>text" lines read from the profile's "ToolTips" key, one line saved under the
// current language, tip files exported and imported, and the list written back on OK. The
// window (ui/ToolTipDlgs) only shows the list and the edit.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

class CToolTipManager {
public:
    // The profile's "ToolTips" section as the manager reaches it in the registry; the store
    // ignores letter case, so "Corvanta8" and the profile's "CorVanta8" are one key.
    static constexpr const char* kKey = "Software\\Corvanta8\\Corvanta\\ToolTips";
    static constexpr const char* kFilter = "Tip Files (*.tip)|*.tip|All Files (*.*)|*.*||";
    static constexpr size_t kMaxTipChars = 79;

    // Fills the list from the registry; FALSE (after its message) when the registry cannot be
    // reached at all, and the dialog then ends.
    BOOL Load();
    // The text a line shows in the edit: what follows its tab.
    static std::string TextOf(const std::string& line);
    // "name:<tab>text".
    static std::string LineOf(const std::string& name, const std::string& text);
    // Adds a line in sorted order; its index.
    int AddLine(const std::string& line);

    // A line was selected: it is the one being edited; the edit shows its text.
    std::string Select(int index);
    // "Save Item": the line being edited gets the text under the current language's name;
    // the new line's index, -1 when nothing changed.
    int SaveItem(int selected, const std::string& text);
    // "Delete": reported incomplete; the line leaves the list, the registry keeps the value.
    void Delete(int selected);
    // "Import" and "Export" with their questions and file dialogs; TRUE when the list or the
    // file changed.
    BOOL Import();
    BOOL Export() const;
    BOOL ImportFile(const std::string& path);
    BOOL ExportFile(const std::string& path) const;
    // "OK": every line with ":" before its tab is written; FALSE (after its message) when the
    // key cannot be opened.
    BOOL Apply() const;

    std::vector<std::string> m_lines;
    int m_nEditing = -1;
};

// "Edit Tool Tip": the tip of one control written under "%s-%u" (language, control id), at most
// 79 characters, in the profile section.
BOOL WriteControlToolTip(UINT controlId, const std::string& text, const std::string& section = "ToolTips");
