// The progress meter: quiet for the first 500 milliseconds of changes, only the outermost progress
// object on the status bar, percentages clamped, and the edge cases of ranges and captions.
#include "native/CKrNativeGate.h"
#include "native/CKrsProgress.h"

#include "cadhost_ui.h"
#include "host/common/host_fixture.h"
#include "krs_win_ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krs::test {
namespace {

class Progress : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // Fixes the clock at 1000, so time moves only when a test moves it and the limits can be
        // checked to the millisecond.
        tick(1000);
    }
    void TearDown() override {
        // Drops the fixed tick count, so that no later test inherits a clock that stands still.
        KrsWinSetTickCount(std::nullopt);
        HostTest::TearDown();
    }
    static void tick(DWORD ms) { KrsWinSetTickCount(ms); }
    static std::vector<std::string> calls() { return cadhost::statusBarCalls(); }
    // The caller owns the returned object and must release it.
    static CKrsProgress* make() { return static_cast<CKrsProgress*>(gKrNativeGate.GetProgress()); }
};

// The loop's changes run from 1100 to 1500, all within the quiet time. The meter first appears at
// 1601 with the caption set long before, and starts at the current 60 without replaying earlier
// positions; step(10) then makes it 70.
TEST_F(Progress, TheMeterAppearsOnlyAfterHalfASecondOfChanges) {
    CKrsProgress* progress = make();
    progress->setText(L"Copying");
    for (int i = 1; i <= 5; ++i) {
        tick(1000 + 100 * i);
        progress->setPos(i * 10);
    }
    EXPECT_TRUE(calls().empty());
    // The first change was at 1100: 500 milliseconds later is still quiet, 501 is not.
    tick(1600);
    progress->setPos(55);
    tick(1601);
    progress->setPos(60);
    tick(1700);
    progress->step(10);
    progress->stop();
    EXPECT_EQ(calls(), (std::vector<std::string>{"meter(Copying, 0, 100)", "meterPos(60)", "meterPos(70)",
                                                 "restore()"}));
    progress->Release();
}

// The inner object's changes lie 4000 milliseconds apart, well past the quiet time, so its silence
// comes from being nested. The outer one is never changed and adds no calls of its own.
TEST_F(Progress, ANestedProgressNeverTouchesTheStatusBar) {
    CKrsProgress* outer = make();
    CKrsProgress* inner = make();
    EXPECT_TRUE(outer->enabled());
    EXPECT_FALSE(inner->enabled());
    tick(1000);
    inner->setPos(10);
    tick(5000);
    inner->setPos(20);
    inner->setText(L"Inner");
    inner->stop();
    inner->Release();
    EXPECT_TRUE(calls().empty());
    outer->Release();
}

TEST_F(Progress, PositionsOutsideTheRangeAndEmptyRangesAreClamped) {
    struct Case {
        double minimum, maximum, value;
        int percent;
    };
    // In an empty range a value at the bound counts as 100 and one below it as 0. The huge values
    // would not fit an int, and -1e300 / 1e-300 overflows even a double, yet both must clamp. The
    // last row is plain arithmetic: 50 of 200 is 25.
    const Case cases[] = {
        {0, 100, 250, 100}, {0, 100, -40, 0},       {10, 10, 10, 100}, {10, 10, 5, 0},
        {0, 1, 1e300, 100}, {0, 1e-300, -1e300, 0}, {0, 200, 50, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CKrsProgress* progress = make();
        // Half way through a first range starts the clock; a new range keeps percent and clock.
        tick(1000);
        progress->setPos(50);
        progress->setRange(c.minimum, c.maximum);
        tick(2000);
        progress->setPos(c.value);
        EXPECT_EQ(progress->percent(), c.percent);
        // Released in each round, so that the next object is again the outermost.
        progress->Release();
    }
}

// Setting the same caption again makes no calls. A different one restores the bar, opens a new
// meter and repeats position 40, because the host's meter takes its caption when it is opened.
TEST_F(Progress, ANewCaptionKeepsTheMeterWhereItStood) {
    CKrsProgress* progress = make();
    progress->setText(L"First");
    progress->setPos(10);
    tick(2000);
    progress->setPos(40);
    progress->setText(L"First");
    progress->setText(L"Second");
    EXPECT_EQ(calls(), (std::vector<std::string>{"meter(First, 0, 100)", "meterPos(40)", "restore()",
                                                 "meter(Second, 0, 100)", "meterPos(40)"}));
    EXPECT_EQ(progress->percent(), 40);
    progress->Release();
    // Releasing without stop() still gives the status bar back.
    EXPECT_EQ(calls().back(), "restore()");
}

} // namespace
} // namespace krs::test
