// The single-instance check: the first running copy of the program holds a named lock that
// names the executable's file title; a later copy finds it held at start-up and refuses to run.
#pragma once

#include <mutex>
#include <string>

#include "platform/WinTypes.h"

// Owns one system handle (a descriptor here); -1 is the null handle.
class CAutoHandle {
public:
    CAutoHandle() = default;
    ~CAutoHandle() { Close(); }
    CAutoHandle(const CAutoHandle&) = delete;
    CAutoHandle& operator=(const CAutoHandle&) = delete;

    void Close();
    void Attach(int handle)
    {
        Close();
        m_hHandle = handle;
    }
    int Get() const { return m_hHandle; }
    bool IsNull() const { return m_hHandle < 0; }

private:
    int m_hHandle = -1;
};

// Holds the first instance's lock for the rest of the program's life.
extern CAutoHandle g_instanceMappingHandle;

class CInstanceChecker {
public:
    CInstanceChecker() = default;
    virtual ~CInstanceChecker();
    CInstanceChecker(const CInstanceChecker&) = delete;
    CInstanceChecker& operator=(const CInstanceChecker&) = delete;

    // "CInstanceChecker_MMF_" and the executable's file title.
    std::string GetMappingName() const;
    // TRUE when a running instance holds the lock; keeps the handle for ActivateOtherInstance.
    BOOL OtherInstanceExists();
    // Takes the lock and stores the main window's id in it; FALSE when another instance holds
    // it or it cannot be made.
    BOOL RegisterFirstInstance(DWORD mainWindow = 0);
    // The first instance's main window id, or 0 when no instance was found. Windows of another
    // process cannot be brought forward from here, so nothing more happens.
    DWORD ActivateOtherInstance();

    // The executable whose title names the lock; the running program's own unless set (tests).
    void SetExecutablePath(const std::string& path) { m_strExecutablePath = path; }

private:
    std::mutex m_mutex;
    int m_hOpened = -1;
    std::string m_strExecutablePath;
};
