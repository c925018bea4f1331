// The dial-up library loader. The machine's dial-up connection is the system's business here:
// no library is carried, written or loaded, and the connection counts as open, so a mail
// sender that dials first goes straight on to send.
#pragma once

#include <string>

class CAutoDial {
public:
    explicit CAutoDial(const std::string& libraryName = "VYRAutoDial.dll") : m_strLibraryName(libraryName) {}
    virtual ~CAutoDial() { Unload(); }
    CAutoDial(const CAutoDial&) = delete;
    CAutoDial& operator=(const CAutoDial&) = delete;

    int IsInstalled() const { return 1; }
    int Install() { return 1; }
    int Load()
    {
        m_bLoaded = true;
        return 1;
    }
    int Unload()
    {
        m_bLoaded = false;
        return 1;
    }
    // 0: the connection is open.
    int Connect() { return 0; }
    void Disconnect() {}
    std::string GetVersionText() const { return "Not implemented"; }
    std::string GetWinInetVersionText() const { return "Not implemented"; }
    const std::string& GetLibraryName() const { return m_strLibraryName; }

private:
    std::string m_strLibraryName;
    bool m_bLoaded = false;
};
