// Diagnostic lines for an outside monitor ("DBMonitor"). When no monitor answers the first
// attempt, the client stays quiet for the rest of its life, so tracing costs one look and a
// flag test afterwards. Level-filtered lines go out only for levels switched on.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

#include "platform/TraceSocket.h"
#include "platform/WinTypes.h"

class CTraceClient {
public:
    CTraceClient();
    ~CTraceClient() = default;
    CTraceClient(const CTraceClient&) = delete;
    CTraceClient& operator=(const CTraceClient&) = delete;

    // Finds the monitor; after the first miss it answers FALSE without looking again.
    BOOL Connect();
    // Sends the current text; 1 when the monitor took it, 0 otherwise.
    LRESULT Send();

    int Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int PrintfLevel(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // A ready text is sent as it is; a "%" in it is no format.
    int Trace(const char* text);
    int Trace(const std::string& text);

    int TraceValue(int value);
    int TraceValue(unsigned int value);
    int TraceValue(const char* text);
    int TraceValue(long value);
    int TraceValue(double value);
    int TraceValue(char value);
    int TraceValue(const std::string& text);
    int TraceValue(const RECT& rect);
    int TraceValue(const POINT& point);
    int TraceValue(const void* pointer);
    int TraceValue(const char* label, int value);
    int TraceValue(const char* label, unsigned int value);
    int TraceValue(const char* label, const char* text);
    int TraceValue(const char* label, long value);
    int TraceValue(const char* label, double value);
    int TraceValue(const char* label, char value);
    int TraceValue(const char* label, const RECT& rect);
    int TraceValue(const char* label, const POINT& point);
    int TraceValue(const char* label, const void* pointer);

    // Sends the name of a window message as a text value.
    int TraceMessage(UINT message);

    BOOL EnableLevel(int level);
    void DisableLevel(int level);
    void ClearLevels();
    BOOL IsLevelEnabled(int level) const;
    int GetLevelCount() const { return static_cast<int>(m_levels.size()); }

    // Forgets an earlier miss and connection, so that the next line looks for the monitor
    // again (tests that start their own monitor).
    void ResetConnection()
    {
        m_monitor.Disconnect();
        m_bMonitorMissing = 0;
    }

    // The text of the last line built.
    const std::string& GetText() const { return m_text; }

private:
    int FormatAndSend(const char* format, va_list args);

    std::string m_text;
    platform::TraceSender m_monitor;
    int m_bMonitorMissing = 0;
    std::vector<int> m_levels;
};

// The name of a window message as the monitor shows it ("WM_COMMAND", "WM_? 0401").
std::string WindowMessageName(UINT message);

// The program's one trace client.
extern CTraceClient g_trace;
