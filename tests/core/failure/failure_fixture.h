// The failure tests read the shared monitor, started before the first report of the process.
#pragma once

#include "support/trace_capture.h"
#include "support/trace_records.h"

#include <gtest/gtest.h>

namespace krs::test {

class FailureTest : public ::testing::Test {
protected:
    void SetUp() override { SharedMonitor().Clear(); }
    static std::vector<CapturedTrace> Records() { return SharedMonitor().Records(); }
    static std::vector<std::wstring> Texts() { return SharedMonitor().Texts(); }
};

} // namespace krs::test
