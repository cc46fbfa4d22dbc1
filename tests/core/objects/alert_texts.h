// The monitor that runs while these tests load, and what it received since a test started.
#pragma once

#include "support/assertion_report.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krs::test {

// Clears the load-time monitor when the test starts; Texts() lists what came since.
class AlertTexts {
public:
    AlertTexts() { loadTimeMonitor().Clear(); }
    std::vector<std::wstring> Texts() const { return loadTimeMonitor().Texts(); }
    std::vector<CapturedTrace> Records() const { return loadTimeMonitor().Records(); }
};

} // namespace krs::test

// The assertion text of a site in the KRSTypes header.
inline std::wstring krsTypesAssertion(const char* expression, int line) {
    return krs::test::AssertionReport(expression, "KRSTypes", line);
}
