// Entry and exit lines of a handler for the trace monitor: declare one at the top of the
// handler with the handler's class-qualified name, as in "CKestrinView::OnClose()".
#pragma once

#include <memory>
#include <string>

class CTraceClient;

class CScopeTrace {
public:
    explicit CScopeTrace(std::string name);
    ~CScopeTrace();
    CScopeTrace(const CScopeTrace&) = delete;
    CScopeTrace& operator=(const CScopeTrace&) = delete;

private:
    std::string m_strName;
    std::unique_ptr<CTraceClient> m_pTrace;
};
