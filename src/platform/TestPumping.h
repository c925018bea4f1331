// Test support: running the program's message loop until something has happened.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/MessageLoop.h"

namespace corvanta::testing {

// Pumps posted messages until `done` holds or `ms` milliseconds have passed; whether it holds.
// The default limit is generous: under a loaded machine a sound font or a pipeline can take long
// to start.
inline bool PumpUntil(const std::function<bool()>& done, int ms = 120000)
{
    for (int waited = 0; waited < ms; waited += 10) {
        platform::MessageLoop::Current().Pump();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

} // namespace corvanta::testing
