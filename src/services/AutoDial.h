// The dial-up library loader. The machine's dial-up connection is the system's business here:
// no library is carried, written or loaded, and the connection counts as open, so a mail
// sender that dials first goes straight on to send.
#pragma once

#include <string>

class CAutoDial {
public:
    explicit CAutoDial(const std::string& libraryName = "VYRAutoDial.dll");
    virtual ~CAutoDial();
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
    // 0: the connection is open; 0xFFFF before Load, when there is nothing to connect with.
    int Connect() { return m_bLoaded ? 0 : 0xFFFF; }
    void Disconnect() {}
    std::string GetVersionText() const { return "Not implemented"; }
    std::string GetWinInetVersionText() const { return "Not implemented"; }
    const std::string& GetLibraryName() const { return m_strLibraryName; }

private:
    std::string m_strLibraryName;
    bool m_bLoaded = false;
};

// The loader the program keeps from its start to its end for the same library; nothing uses it
// in between.
extern CAutoDial g_autoDial;
