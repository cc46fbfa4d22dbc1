/*
 * Sends alert texts through krsTraceExW in the error colour.
 */
#include "KRSTypes/KrsSafePtr.h"

#include "KRSTypes/KrsTrace.h"

void krsTraceAlert(const wchar_t* text) {
    krsTraceExW(text, KRS_TRACE_FLAGS_PLAIN, KRS_COLOUR_ERROR, nullptr, 0);
}
