// A monitor for the failure tests, created before the first report of the process.
#pragma once

#include "support/trace_capture.h"

#include <gtest/gtest.h>

namespace krs::test {

inline TraceCapture& failureMonitor() {
    static auto* capture = new TraceCapture;
    return *capture;
}

class FailureTest : public ::testing::Test {
protected:
    void SetUp() override { failureMonitor().Clear(); }
    static std::vector<CapturedTrace> Records() { return failureMonitor().Records(); }
    static std::vector<std::wstring> Texts() { return failureMonitor().Texts(); }
};

} // namespace krs::test
