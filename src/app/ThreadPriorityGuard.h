// Runs a stretch of the calling thread at below-normal priority, so that reading a large course
// does not starve the rest of the desktop, and restores the priority once when it goes.
#pragma once

class CThreadPriorityGuard {
public:
    CThreadPriorityGuard();
    ~CThreadPriorityGuard();
    CThreadPriorityGuard(const CThreadPriorityGuard&) = delete;
    CThreadPriorityGuard& operator=(const CThreadPriorityGuard&) = delete;

    // Whether the thread runs lowered now (FALSE when its priority could not be read, or could
    // not be given back afterwards and so was left alone).
    bool IsLowered() const { return m_bLowered; }

private:
    int m_nThread = 0;
    int m_nRemembered = 0;
    bool m_bLowered = false;
};
