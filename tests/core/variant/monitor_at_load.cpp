/*
 * Expands the macro behind the load-time monitor that the test fixtures read.
 */
#include "support/trace_capture.h"

KRS_TEST_MONITOR_AT_LOAD()
