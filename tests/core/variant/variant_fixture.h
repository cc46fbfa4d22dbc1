// Shared pieces of the variant tests: the assertion reports of the monitor started at load, and
// small geometry builders.
#pragma once

#include "KRSGeometry/KrsEntityGeometry.h"
#include "KRSGeometry/krsHatch.h"
#include "KRSGeometry/krsText.h"
#include "KRSTypes/KrsFailure.h"
#include "support/assertion_report.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace variant_test {

class ReportingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(krsAssertionsOn()) << "krcore.ini beside the test and a monitor at load";
        krs::test::loadTimeMonitor().Clear();
    }
    static std::vector<krs::test::CapturedTrace> Reports() { return krs::test::loadTimeMonitor().Records(); }
    static void ClearReports() { krs::test::loadTimeMonitor().Clear(); }
    // The text of an assertion report of the geometry header, up to its line number.
    static std::wstring ReportStart(const char* expression) {
        return krs::test::AssertionReportStart(expression, "KRSGeometry");
    }
};

inline krsText MakeText(const wchar_t* content, const wchar_t* style) {
    krsText t;
    t.text() = content;
    t.textStyleName() = style;
    t.position() = KrGePoint3d(1, 2, 3);
    t.height() = 2.5;
    t.flags() = krsText::kFrameFlag;
    t.geometry().Add(KrsEntityGeometry(KrGeLineSeg3d(KrGePoint3d(0, 0, 0), KrGePoint3d(1, 0, 0))));
    return t;
}

inline krsHatch MakeHatch(const wchar_t* pattern) {
    krsHatch h;
    h.patternName() = pattern;
    krsGeomEntArray loop;
    loop.Add(KrsEntityGeometry(KrGeCircArc3d(KrGePoint3d(0, 0, 0), KrGeVector3d::kZAxis, 5.0)));
    h.addLoop(loop);
    return h;
}

} // namespace variant_test
