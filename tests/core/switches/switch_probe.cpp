// Reports what the support library took from krcore.ini while this executable loaded and checks
// it against the case's expectations (compile definitions). Needs no krcore: switches, assertion
// reports and the element fill work without it.
#include "KRSTypes/KrsFailure.h"
#include "krstempl/KrsElements.h"
#include "support/assertion_report.h"
#include "support/trace_capture.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {
int failures = 0;

void check(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    if (!ok)
        ++failures;
}

struct Plain {
    int value;
};
} // namespace

int main() {
    constexpr bool kAssertions = KRS_PROBE_ASSERTIONS != 0;
    constexpr int kSwitches = KRS_PROBE_SWITCHES;

    check(krsAssertionsOn() == kAssertions, "assertion copy taken at load");
    check(krsIsAssertEnabled() == kAssertions, "assertion state");
    check(krsGetDebugSwitches() == kSwitches, "switch word");
    check(krsJumpArrOnAdd() == ((kSwitches & 1) != 0), "JumpArrOnAdd copy");
    check(krsJumpArrOnRemove() == ((kSwitches & 2) != 0), "JumpArrOnRemove copy");
    check(krsDefecateMem() == ((kSwitches & 4) != 0), "DefecateMem copy");

    // A monitor started now does not turn assertion reports on; one running at load does.
    std::unique_ptr<krs::test::TraceCapture> startedNow;
    krs::test::TraceCapture* monitor = krs::test::loadTimeMonitorSlot();
    if (!monitor) {
        startedNow = std::make_unique<krs::test::TraceCapture>();
        monitor = startedNow.get();
    }
    monitor->Clear();
    int evaluated = 0;
    KRSASSERT((++evaluated, false));
    check(evaluated == (kAssertions ? 1 : 0), "assertion site evaluates only with assertions on");
    auto records = monitor->Records();
    check(records.size() == (kAssertions ? 1u : 0u), "assertion reports");
    if (kAssertions && records.size() == 1)
        check(krs::test::IsAssertionReportOf(records[0].text, "((++evaluated, false))"), "assertion text");

    // Destroyed elements read 0xFC only with DefecateMem.
    Plain block[2] = {{0x11111111}, {0x22222222}};
    KrsDestructElements(block, 2);
    bool filled = true;
    for (unsigned char byte : std::string(reinterpret_cast<const char*>(block), sizeof block))
        filled = filled && byte == 0xFC;
    check(filled == ((kSwitches & 4) != 0), "DefecateMem fill");

    if (failures == 0)
        std::printf("switch probe passed\n");
    return failures == 0 ? 0 : 1;
}
