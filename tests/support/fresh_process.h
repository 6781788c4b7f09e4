#pragma once
// A fresh process for each test, and its console captured.
//
// `FreshProcess` resets the process context (every process value back to its
// start: console, settings, store, random, registries, screen, the modules'
// and the game's instances), then captures the console with the echo to
// stderr off. When it goes, it stops the capture and resets again, so the
// next test and the leak checker find nothing left over.
//
// Make it the first thing a fixture holds (a base class, or the first
// member): it then starts before the fixture's Worlds and ends after them.
#include <gtest/gtest.h>

#include "platform/core/console.h"
#include "platform/core/process_context.h"

namespace test_support {

inline void resetProcess() {
    platform::ProcessContext::current().reset();
}

class FreshProcess {
public:
    FreshProcess() {
        resetProcess();
        platform::Console::setEchoToStderr(false);
        platform::Console::startCapture();
    }
    ~FreshProcess() {
        platform::Console::stopCapture();
        resetProcess();
    }
    FreshProcess(const FreshProcess&) = delete;
    FreshProcess& operator=(const FreshProcess&) = delete;
};

// A gtest fixture that is a fresh process with its console captured.
class ProcessTest : public ::testing::Test {
private:
    FreshProcess process_;
};

} // namespace test_support
