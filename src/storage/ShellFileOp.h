// The shell's file operation on lists of paths: move, copy, delete and rename, with deleting
// into the desktop's trash when undo is allowed. A list holds its paths one after another, each
// ending with a zero byte, and ends with one more zero byte.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

// Operations and flags of the shell's file operation.
constexpr int FO_MOVE = 1;
constexpr int FO_COPY = 2;
constexpr int FO_DELETE = 3;
constexpr int FO_RENAME = 4;
constexpr WORD FOF_MULTIDESTFILES = 0x0001;
constexpr WORD FOF_SILENT = 0x0004;
constexpr WORD FOF_RENAMEONCOLLISION = 0x0008;
constexpr WORD FOF_NOCONFIRMATION = 0x0010;
constexpr WORD FOF_ALLOWUNDO = 0x0040;
constexpr WORD FOF_FILESONLY = 0x0080;

class CShellFileOp {
public:
    CShellFileOp() = default;
    // Fills the record and runs the operation at once; *result gets the shell's answer (0 is
    // success). Operations other than 1 to 4 run nothing and leave *result alone.
    CShellFileOp(void* owner, int operation, const std::string& from, const std::string& to, WORD flags,
                 const std::string& title, int* result);
    virtual ~CShellFileOp() = default;

    void AddPath(BOOL targetList, const std::string& path);
    void Reserve(BOOL targetList, int size);
    void ClearList(BOOL targetList);
    void SetTitle(const std::string& title) { m_strTitle = title; }
    void SetOwner(void* owner) { m_pOwner = owner; }
    void SetFlags(WORD flags) { m_wFlags = flags; }
    WORD GetFlags() const { return m_wFlags; }
    // Nothing here lets the user stop an operation half-way.
    BOOL WasAborted() const { return m_bAborted; }
    const std::string& GetTitle() const { return m_strTitle; }

    int Copy();
    int Delete();
    int Move();
    int Rename();

    // The paths of a list, in order.
    std::vector<std::string> GetPaths(BOOL targetList) const;
    int GetCapacity(BOOL targetList) const { return targetList ? m_nTargetCapacity : m_nSourceCapacity; }

private:
    int Run(int operation);

    int m_nSourceCapacity = 0;
    int m_nTargetCapacity = 0;
    int m_nSourceUsed = 0;
    int m_nTargetUsed = 0;
    void* m_pOwner = nullptr;
    int m_nOperation = 0;
    WORD m_wFlags = 0;
    BOOL m_bAborted = FALSE;
    std::vector<char> m_targets;
    std::vector<char> m_sources;
    std::string m_strTitle;
};

// Deletes the file into the trash without asking; TRUE when that worked.
BOOL MoveFileToRecycleBin(const char* path);
