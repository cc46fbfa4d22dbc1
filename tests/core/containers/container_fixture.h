// Shared by the container tests: the monitor started at load (assertion reports and traces), the
// tracking memory object's checkpoint, and readers of what the monitor received.
#pragma once

#include "krcore_testing.h"
#include "support/assertion_report.h"
#include "support/trace_capture.h"
#include "support/trace_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace krs::test {

inline std::wstring widen(const char* text) {
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

class ContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(krsAssertionsOn());
        krcore_testing::ClearAllocationFailures();
        loadTimeMonitor().Clear();
    }
    void TearDown() override {
        krcore_testing::ClearAllocationFailures();
        EXPECT_TRUE(checkpoint_.NewFindings().empty());
        EXPECT_EQ(checkpoint_.LiveSinceMark(), 0u) << krcore_testing::LeakReport();
    }

    static std::vector<CapturedTrace> Records() { return loadTimeMonitor().Records(); }
    static void ClearRecords() { loadTimeMonitor().Clear(); }
    // Assertion reports of this expression.
    static int Reports(const char* expression) {
        int n = 0;
        for (const auto& r : Records())
            n += IsAssertionReportOf(r.text, expression);
        return n;
    }
    static int AllReports() {
        int n = 0;
        for (const auto& r : Records())
            n += IsAssertionReport(r.text);
        return n;
    }
    // Plain traces with exactly this text.
    static std::vector<CapturedTrace> Traces(const char* text) {
        std::vector<CapturedTrace> found;
        for (const auto& r : Records())
            if (r.text == widen(text))
                found.push_back(r);
        return found;
    }

    krcore_testing::MemoryCheckpoint checkpoint_;
};

// Live blocks of the memory object with this file tag allocated since the mark.
inline std::vector<krcore_testing::LiveBlock> BlocksTagged(uint64_t mark, const std::string& tag) {
    std::vector<krcore_testing::LiveBlock> found;
    for (auto& b : krcore_testing::LiveBlocks(mark))
        if (b.file == tag)
            found.push_back(b);
    return found;
}

} // namespace krs::test
