#include "app/ScopeTrace.h"

#include "storage/TraceClient.h"

// Each scope has a client of its own, so a monitor started while the program runs is found by
// the next handler that traces. The lines go out as ready text: a "%" in a name is no format.
CScopeTrace::CScopeTrace(std::string name)
    : m_strName(std::move(name)), m_pTrace(std::make_unique<CTraceClient>())
{
    m_pTrace->Trace(m_strName + ": Entered");
}

CScopeTrace::~CScopeTrace()
{
    m_pTrace->Trace(m_strName + ": Exited");
}
