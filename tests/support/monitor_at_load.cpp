// The debug monitor started while the executable loads, before the support library takes its
// switches (assertion reports need a monitor then). A test program links krs_test_monitor_at_load
// and reads the monitor through krs::test::loadTimeMonitor().
#include "support/trace_capture.h"

__attribute__((constructor(101))) static void krsTestStartMonitorAtLoad() {
    krs::test::loadTimeMonitorSlot() = new krs::test::TraceCapture;
}
