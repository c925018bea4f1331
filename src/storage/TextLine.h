// The one writer of every generated HTML and JavaScript file: a caller fills the line, then
// writes it to an open file. On the way out the line may lose its // comments and surrounding
// white space, have its script white space compacted and its find-and-replace pairs applied;
// with compaction on, short script lines are joined into longer output lines. The object also
// treats its line as a path for a few file and folder helpers.
#pragma once

#include <string>
#include <vector>

#include "platform/DiskPath.h"
#include "platform/WinTypes.h"

class CFile;

class CTextLine {
public:
    CTextLine() = default;
    virtual ~CTextLine() = default;

    CTextLine& SetText(const std::string& text);
    CTextLine& SetText(const char* text);
    CTextLine& Append(const std::string& text);
    // Appends a text from the course (already escaped for where it stands), which goes out as
    // it is: no option and no replacement of the line changes it or reads it as script.
    CTextLine& AppendVerbatim(const std::string& text);

    CTextLine& SetStripComments(BOOL on);
    CTextLine& SetSkipBlankLines(BOOL on);
    CTextLine& SetTrimLeft(BOOL on);
    CTextLine& SetTrimRight(BOOL on);
    CTextLine& SetCompactScript(BOOL on);
    // All five options at once; script writers turn them all on before their first line.
    CTextLine& SetAllOptions(BOOL on);
    // Skip blank lines and trim left as given; the other three off.
    CTextLine& SetTrimOptions(BOOL on);

    // A pair applied to every later line, in the order added. A pair whose replacement holds
    // its own search text replaces each occurrence once instead of feeding on its own output;
    // an empty search text matches nothing.
    void AddReplacement(const std::string& find, const std::string& replace);
    // Replaces the first occurrence; FALSE and the line untouched when there is none.
    BOOL ReplaceFirst(const std::string& find, const std::string& replace);

    // Cleans the line by the options, applies the replacements and writes it without a line
    // end; m_strLine then holds what was written. Always TRUE.
    BOOL Write(CFile* file);
    // Write, then the line end ("\n" while Debug/StripJSWhiteSpace is on, else "\r\n"), which
    // compaction may hold back to join the next line on. Always TRUE.
    BOOL WriteLine(CFile* file);

    // The line as a path or pattern (wildcards allowed where a file search allows them).
    BOOL Exists();
    BOOL RemoveFile();
    BOOL MakeDirectory();
    BOOL RemoveDirectory();
    // Makes every missing folder of the path; with confirm, asks first unless the folder is
    // already there.
    BOOL MakeDirectoryTree(BOOL confirm);
    // A file search on the pattern: the full path of the first (then the next) match, or empty.
    std::string StartFind();
    std::string ContinueFind();
    void EndFind();

    std::string GetExtension() const;   // after the last ".", empty without one
    std::string GetFileTitle() const;   // the last component up to its first "."
    std::string GetParentFolder() const; // the separator and name of the folder holding it
    std::string GetDrive() const;       // up to and including the first ":"

    // Shows the line in a message box; the button pressed.
    int ShowMessage(UINT type, UINT helpId);
    // Prints the line on a page of its own; FALSE when it could not be printed.
    BOOL Print();

    std::string m_strLine;

private:
    void StripComments();
    void TrimLeft();
    void TrimRight();
    void CompactScript();
    void ApplyReplacements();
    void Output(CFile* file, const std::string& text);

    bool IsVerbatim(size_t at) const { return at < m_verbatim.size() && m_verbatim[at] != 0; }
    // The first occurrence of find at or after from that lies wholly outside verbatim text.
    size_t FindOutsideVerbatim(const std::string& find, size_t from) const;
    void ReplaceAt(size_t at, size_t length, const std::string& replace);

    // One mark per character of m_strLine, 1 for verbatim text; empty while the line has none.
    std::vector<char> m_verbatim;
    std::vector<std::string> m_findTexts;
    std::vector<std::string> m_replaceTexts;
    int m_nPairCount = 0;
    int m_nOutputLength = 0;
    int m_bSearchActive = 0;
    std::vector<platform::DiskEntry> m_searchEntries;
    size_t m_nSearchIndex = 0;
    int m_bStripComments = 0;
    int m_bSkipBlankLines = 0;
    int m_bTrimLeft = 0;
    int m_bTrimRight = 0;
    int m_bCompact = 0;
};
