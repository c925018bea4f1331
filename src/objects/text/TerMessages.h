// The editor kit's failure reports: a code, the kit's text for it and a caption that names the
// failing operation. Each report is shown as a message box, or only kept for the caller when
// the messages are suppressed; the caller's list keeps every report either way.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

struct TerMessage {
    UINT code = 0;
    std::string text;
    std::string caption;
    friend bool operator==(const TerMessage&, const TerMessage&) = default;
};

// The kit's text for a code; empty for a code it has no text for (34).
std::string TerMessageText(UINT code);

class TerReporter {
public:
    TerReporter(bool suppress, std::vector<TerMessage>* kept) : m_suppress(suppress), m_kept(kept) {}

    void Report(UINT code, const std::string& caption);
    bool Failed() const { return m_failed; }

private:
    bool m_suppress;
    std::vector<TerMessage>* m_kept;
    bool m_failed = false;
};
